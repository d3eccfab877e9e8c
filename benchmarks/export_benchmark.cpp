// How the export of a table to a workbook (导出数据) scales with its rows:
// the time and the process's peak memory of the export, beside the same
// rows read with plain SQLCipher calls (read_ms) and the workbook's bytes
// written to a file with plain calls (write_ms), in the same run; the ratio
// is the export against the two together.
//
//   build/bin/export_benchmark [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "benchmarks/believers.h"
#include "benchmarks/figures.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/catalog.h"
#include "runtime/data/connection.h"
#include "runtime/data/connection_texts.h"
#include "runtime/data/record_set.h"
#include "runtime/excel/record_set_export.h"

namespace {

using hv::bench::millisecondsSince;
using hv::bench::peakMegabytes;
using hv::bench::resetPeakMegabytes;
using hv::bench::residentMegabytes;

// The bytes of a file of `size` written with plain calls, in blocks of
// 64 KB, and synced, as the export's file is.
double plainWriteMs(const QString& path, qint64 size) {
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const QByteArray block(64 * 1024, 'x');
    for (qint64 done = 0; fd >= 0 && done < size;) {
        const ssize_t wrote =
            ::write(fd, block.constData(),
                    static_cast<size_t>(std::min<qint64>(block.size(), size - done)));
        if (wrote <= 0) {
            break;
        }
        done += wrote;
    }
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    const double ms = millisecondsSince(timer);
    QFile::remove(path);
    return ms;
}

void TableExport(benchmark::State& state) {
    hv::bench::useBelieverFolder(static_cast<int>(state.range(0)));
    QTemporaryDir out;
    const QString workbook = out.filePath(QStringLiteral("信徒.xls"));
    double exportMs = 0;
    for (auto _ : state) {
        const double before = residentMegabytes();
        resetPeakMegabytes();
        QElapsedTimer timer;
        timer.start();
        // As 导出数据 does: a connection of its own, the table by name.
        hv::data::数据库连接 exporting;
        exporting.openText(
            hv::data::tableExportConnectionText(hv::databasePath(), hv::databasePassword()));
        hv::data::记录集 records;
        records.bind(exporting);
        records.open(hv::bench::kBelievers, hv::data::OpenKind::Table);
        const bool written =
            hv::excel::writeRecordSet(records, workbook, hv::bench::kBelievers,
                                      hv::data::fieldKinds(exporting, hv::bench::kBelievers));
        records.close();
        exporting.close();
        exportMs = millisecondsSince(timer);
        state.SetIterationTime(exportMs / 1000);
        state.counters["peak_MB"] = peakMegabytes() - before;
        state.counters["after_MB"] = residentMegabytes() - before;
        if (!written) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    const qint64 size = QFileInfo(workbook).size();
    hv::bench::PlainDatabase plain;
    QElapsedTimer read;
    read.start();
    plain.readAll(hv::bench::textFieldSelect());
    const double readMs = millisecondsSince(read);
    const double writeMs = plainWriteMs(out.filePath(QStringLiteral("plain")), size);
    state.counters["export_ms"] = exportMs;
    state.counters["read_ms"] = readMs;
    state.counters["write_ms"] = writeMs;
    state.counters["ratio"] = exportMs / (readMs + writeMs);
    state.counters["file_MB"] = static_cast<double>(size) / (1024 * 1024);
}

BENCHMARK(TableExport)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
