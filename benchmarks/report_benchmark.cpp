// Reports at scale, from 1,000 to 100,000 rows: the believer roster's photo
// report with and without photographs stored (click 打印 → first page shown),
// the income category summary over every income (first page shown), and the
// whole photo report written to a PDF (its photographs real JPEGs of about
// 8 KiB, varied). Beside each figure: plain SQLCipher doing the same work in
// the same run (plain_ms) and the ratio: for a first page, the query's rows
// a first page can hold read with every field; for the PDF every row with
// its photograph, written to a file of the PDF's size. Then the process's
// peak memory during the work and its memory after the preview closed,
// beside its memory before; for the PDF its size beside the photographs'
// bytes and the text's.
//
//   build/bin/report_benchmark [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

#include "benchmarks/believers.h"
#include "benchmarks/figures.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection.h"
#include "runtime/data/connection_texts.h"
#include "runtime/forms/program.h"
#include "runtime/report/report.h"
#include "runtime/report/report_template.h"
#include "tests/support/build_paths.h"

namespace {

using hv::bench::millisecondsOf;
using hv::bench::millisecondsSince;
using hv::bench::peakMegabytes;
using hv::bench::PlainDatabase;
using hv::bench::resetPeakMegabytes;
using hv::bench::residentMegabytes;

hv::report::Report makeReport(const QString& templateName, const QString& query) {
    hv::report::Report report;
    report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/") + templateName);
    report.setConnectionText(
        hv::data::reportConnectionText(hv::programFolder(), hv::databasePassword()));
    report.setTitle(QStringLiteral("信徒人员管理"));
    report.setQuery(query);
    return report;
}

// The preview as a user opens it: from the click until its first page is
// painted; then it is closed. Gives the milliseconds to the first page.
double firstPageShown(benchmark::State& state, const QString& templateName, const QString& query) {
    const double before = residentMegabytes();
    resetPeakMegabytes();
    double shownMs = 0;
    QElapsedTimer timer;
    hv::forms::setModalHook([&](QDialog& preview) {
        auto* pages = preview.findChild<QAbstractScrollArea*>(QStringLiteral("页面"));
        pages->viewport()->grab();
        shownMs = millisecondsSince(timer);
        preview.reject();
    });
    timer.start();
    hv::report::Report report = makeReport(templateName, query);
    report.showPreview(nullptr);
    hv::forms::setModalHook(nullptr);
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["before_MB"] = before;
    state.counters["after_close_MB"] = residentMegabytes();
    return shownMs;
}

void report(benchmark::State& state, double ms, double plainMs) {
    hv::bench::reportAgainstPlain(state, "report_ms", ms, plainMs);
}

// The most rows the first page of a template can hold: the printable height
// of its A4 page (10 mm margins) over the least height of a row, a photo
// row's picture and its padding where it has one. A first page's plain work
// reads that many rows of the query, no fewer than the page shows.
qint64 firstPageRows(const QString& templateName) {
    hv::report::ReportTemplate layout;
    QString error;
    hv::report::loadTemplate(hv::test::appDir() + QStringLiteral("/报表/") + templateName, &layout,
                             &error);
    const bool photo = std::any_of(layout.columns.begin(), layout.columns.end(), [](const auto& c) {
        return c.kind == hv::report::Column::Kind::Photo;
    });
    const double height = (layout.landscape ? 210.0 : 297.0) - 20.0;
    return static_cast<qint64>(height / (photo ? layout.photoHeight + 2 : layout.rowHeight));
}

// The rows of a first page read with plain SQLCipher calls, the mean of
// three runs; `rows` (a counter) says how many.
double plainFirstPage(benchmark::State& state, const QString& templateName, const QString& query) {
    const qint64 rows = firstPageRows(templateName);
    state.counters["rows"] = static_cast<double>(rows);
    PlainDatabase plain;
    return millisecondsOf(
        3, [&](int) { plain.readAll(query + QStringLiteral(" LIMIT ?"), {QVariant(rows)}); });
}

void RosterPreview(benchmark::State& state, bool photographs) {
    hv::bench::useBelieverFolder(static_cast<int>(state.range(0)), photographs);
    const QString photoReport = QStringLiteral("信徒人员信息表_带照片.grf");
    double ms = 0;
    for (auto _ : state) {
        ms = firstPageShown(state, photoReport,
                            QStringLiteral("select * from 人员管理_信徒人员管理 "));
        state.SetIterationTime(ms / 1000);
    }
    report(
        state, ms,
        plainFirstPage(state, photoReport, QStringLiteral("select * from 人员管理_信徒人员管理")));
}
void PhotoRosterPreview(benchmark::State& state) {
    RosterPreview(state, true);
}
void RosterPreviewWithoutPhotographs(benchmark::State& state) {
    RosterPreview(state, false);
}

// The category summary's first way over every income, grouped by source.
void CategorySummaryPreview(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    hv::bench::useBelieverFolder(rows, false);
    {
        hv::data::数据库连接 db;
        db.open(hv::databasePath(), hv::databasePassword());
        db.execute(QStringLiteral("delete from 收入管理"));
        db.execute(QStringLiteral("BEGIN"));
        const QStringList sources = {"奉献", "什一", "感恩", "建堂", "其他"};
        for (int n = 1; n <= rows; ++n) {
            db.execute(QStringLiteral("insert into 收入管理 (编号, 收入日期, 收入金额, 收入来源, "
                                      "经手人, 审核, 备注) values (?, ?, ?, ?, '张三', '李四', "
                                      "'主日奉献')"),
                       {n, QDate(2009, 1, 1).addDays(n % 3650).toString(Qt::ISODate),
                        QStringLiteral("%1.%2").arg(n % 1000).arg(n % 100, 2, 10, QLatin1Char('0')),
                        sources[n % sources.size()]});
        }
        db.execute(QStringLiteral("COMMIT"));
    }
    double ms = 0;
    for (auto _ : state) {
        ms = firstPageShown(state, QStringLiteral("财务收入分类汇总表.grf"),
                            QStringLiteral("select * from 收入管理 where 收入日期 > #2008-12-31# "
                                           "and 收入日期 < #2030-1-1# order by 收入来源"));
        state.SetIterationTime(ms / 1000);
    }
    report(state, ms,
           plainFirstPage(state, QStringLiteral("财务收入分类汇总表.grf"),
                          QStringLiteral("select * from 收入管理 where 收入日期 > '2008-12-31' "
                                         "and 收入日期 < '2030-01-01' order by 收入来源")));
}

// Plain: the same rows read with their photographs, their values written to
// a file as they are read, the file filled up to `size` bytes and synced to
// disk, as the PDF is; gives the bytes of the values read.
qint64 plainReadAndWrite(PlainDatabase& plain, const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return -1;
    }
    qint64 bytes = 0;
    plain.readEach(QStringLiteral("SELECT %1, 照片 FROM %2")
                       .arg(hv::bench::kTextFields.join(QLatin1Char(',')), hv::bench::kBelievers),
                   {}, [&](int, QByteArrayView text) {
                       file.write(text.data(), text.size());
                       bytes += text.size();
                   });
    if (file.size() < size) {
        file.write(QByteArray(static_cast<qsizetype>(size - file.size()), ' '));
    }
    file.flush();
    ::fsync(file.handle());
    return bytes;
}

// The whole photo report written to a PDF, as 保存为PDF and printing write it,
// beside plain calls reading the same rows with their photographs and writing
// as many bytes to a file: its time (ratio: the PDF's time over the plain
// work's), the PDF's size, the photographs' bytes and the text's, and
// size_ratio: the PDF's size over the photographs' and the text's bytes
// together.
void PhotoRosterPdf(benchmark::State& state) {
    hv::bench::useBelieverFolder(static_cast<int>(state.range(0)));
    const QString pdf = QDir::tempPath() + QStringLiteral("/halvorin_benchmark.pdf");
    resetPeakMegabytes();
    double ms = 0;
    for (auto _ : state) {
        hv::report::Report report =
            makeReport(QStringLiteral("信徒人员信息表_带照片.grf"),
                       QStringLiteral("select * from 人员管理_信徒人员管理 "));
        ms = millisecondsOf(1, [&](int) {
            if (!report.renderToPdf(pdf)) {
                state.SkipWithError("the PDF was not written");
            }
        });
        state.SetIterationTime(ms / 1000);
    }
    state.counters["peak_MB"] = peakMegabytes();
    const double pdfBytes = static_cast<double>(QFile(pdf).size());
    QFile::remove(pdf);
    PlainDatabase plain;
    qint64 allBytes = 0;
    const double plainMs = millisecondsOf(
        1, [&](int) { allBytes = plainReadAndWrite(plain, pdf, static_cast<qint64>(pdfBytes)); });
    QFile::remove(pdf);
    qint64 photoBytes = 0;
    plain.readAll(QStringLiteral("SELECT 照片 FROM ") + hv::bench::kBelievers, {}, &photoBytes);
    const double megabyte = 1024.0 * 1024.0;
    state.counters["pdf_MB"] = pdfBytes / megabyte;
    state.counters["photo_MB"] = static_cast<double>(photoBytes) / megabyte;
    state.counters["text_MB"] = static_cast<double>(allBytes - photoBytes) / megabyte;
    state.counters["size_ratio"] = allBytes > 0 ? pdfBytes / static_cast<double>(allBytes) : 0;
    report(state, ms, plainMs);
}

#define HV_REPORT_BENCHMARK(name)                                                              \
    BENCHMARK(name)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit( \
        benchmark::kMillisecond)
HV_REPORT_BENCHMARK(PhotoRosterPreview);
HV_REPORT_BENCHMARK(RosterPreviewWithoutPhotographs);
HV_REPORT_BENCHMARK(CategorySummaryPreview);
HV_REPORT_BENCHMARK(PhotoRosterPdf);

}  // namespace
