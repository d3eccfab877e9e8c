// The record-module frame at scale, on the believer roster with an 8 KiB
// photograph per row, from 1,000 to 100,000 believers: opening the roster
// (its main window shown, the first rows of its list painted), a row click,
// a keystroke in the find window, and the report with photographs. Beside
// each figure: the same work done with plain SQLCipher calls in the same run
// (plain_ms) and the ratio.
//
//   build/bin/frame_benchmark [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <memory>

#include "benchmarks/believers.h"
#include "benchmarks/figures.h"
#include "modules/frame/find_window.h"
#include "modules/frame/main_window.h"
#include "modules/rosters/roster_module/roster_module.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection_texts.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/report_list.h"
#include "runtime/report/report.h"

namespace {

using hv::bench::kBelievers;
using hv::bench::millisecondsOf;
using hv::bench::millisecondsSince;
using hv::bench::peakMegabytes;
using hv::bench::PlainDatabase;
using hv::bench::residentMegabytes;
using hv::bench::textFieldSelect;

// The believer roster as the frame sees it: the believer layout over the
// believer table.
const hv::frame::记录模块& roster() {
    static const hv::rosters::服务名册 module(
        {.design = {.name = QStringLiteral("信徒人员管理"),
                    .table = kBelievers,
                    .addTitle = QStringLiteral("信徒人员增加"),
                    .modifyTitle = QStringLiteral("信徒人员修改"),
                    .findTitle = QStringLiteral("信徒人员信息查找")},
         .信息 = QStringLiteral("信徒人员信息")});
    return module;
}

void reportAgainstPlain(benchmark::State& state, double frameMs, double plainMs) {
    hv::bench::reportAgainstPlain(state, "frame_ms", frameMs, plainMs);
}

// Opening the roster as a user waits for it: from the click until its main
// window is shown with the first rows of its list painted (offscreen).
// Plain: reading every text field of the table.
void OpenRoster(benchmark::State& state) {
    hv::bench::useBelieverFolder(static_cast<int>(state.range(0)));
    double frameMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<hv::frame::主窗口>(roster());
        window->show();
        window->grab();
        const double ms = millisecondsSince(timer);
        state.SetIterationTime(ms / 1000);
        frameMs += ms;
        benchmark::DoNotOptimize(window->超级列表框1().rowCount());
    }
    PlainDatabase plain;
    const double plainMs =
        millisecondsOf(3, [&](int) { plain.readAll(hv::bench::textFieldSelect()); });
    reportAgainstPlain(state, frameMs / static_cast<double>(state.iterations()), plainMs);
    state.counters["peak_MB"] = peakMegabytes();
}

// A row click: the main window stands on the clicked believer. Plain: one
// believer's text fields by rowid.
void RowClick(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    hv::bench::useBelieverFolder(rows);
    hv::frame::主窗口 window(roster());
    hv::forms::ReportList& list = window.超级列表框1();
    qint64 clicks = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        list.selectRow(static_cast<int>(clicks++ * 7919 % rows));
        benchmark::DoNotOptimize(window.记录集1().text(QStringLiteral("姓名")));
    }
    const double frameMs = millisecondsSince(timer) / clicks;
    if (window.记录集1().position() != list.selectedRow()) {
        state.SkipWithError("the record set does not stand on the clicked row");
    }
    PlainDatabase plain;
    const double plainMs = millisecondsOf(1000, [&](int i) {
        plain.readAll(hv::bench::textFieldSelect() + QStringLiteral(" WHERE rowid=?"),
                      {static_cast<qint64>(i) * 7919 % rows + 1});
    });
    reportAgainstPlain(state, frameMs, plainMs);
}

// A keystroke in the find window: a surname typed into 姓名 (2% of the
// believers), the search and its results shown, after the window's idle
// read of the searched fields into its page cache (warm_ms, and warm_MB
// the memory it took); first_ms is the first keystroke. Plain: the same
// LIKE query read as the list reads it (the rowids of every row found, the
// text fields of the rows it shows first), with every page kept in memory
// and read once before, as the window's cache is (plain_ms), and with the
// usual cache (plain_cold_ms).
void FindKeystroke(benchmark::State& state) {
    hv::bench::useBelieverFolder(static_cast<int>(state.range(0)));
    hv::frame::主窗口 window(roster());
    hv::frame::查找窗口 find(window);
    auto* name = find.控件().get<QLineEdit>(QStringLiteral("编辑框_姓名"));
    // The window reads the searched fields into its page cache while it
    // waits for the first key: the idle time a user takes to type.
    const double before = residentMegabytes();
    QElapsedTimer warm;
    warm.start();
    while (!find.已预读()) {
        QCoreApplication::processEvents();
    }
    state.counters["warm_ms"] = millisecondsSince(warm);
    state.counters["warm_MB"] = residentMegabytes() - before;
    QElapsedTimer first;
    first.start();
    name->setText(hv::bench::kSurnames[0]);
    state.counters["first_ms"] = millisecondsSince(first);
    qint64 keystrokes = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        name->setText(hv::bench::kSurnames[++keystrokes % 2]);
    }
    const double frameMs = millisecondsSince(timer) / keystrokes;
    state.counters["found"] = find.超级列表框1().rowCount();

    const hv::kit::BoundQuery query = roster().查询(find);
    const QString from =
        query.sql.mid(query.sql.indexOf(QStringLiteral(" FROM "), Qt::CaseInsensitive));
    const QString found = QStringLiteral("SELECT rowid") + from;
    const QString shown = textFieldSelect() + QStringLiteral(" WHERE rowid IN (SELECT rowid") +
                          from + QStringLiteral(" LIMIT 64)");
    qint64 plainFound = 0;
    const auto plainFind = [&](PlainDatabase& plain) {
        return millisecondsOf(3, [&](int) {
            plainFound = plain.readAll(found, query.values);
            plain.readAll(shown, query.values);
        });
    };
    PlainDatabase cold;
    state.counters["plain_cold_ms"] = plainFind(cold);
    PlainDatabase held;
    held.holdPages();
    plainFind(held);
    reportAgainstPlain(state, frameMs, plainFind(held));
    if (plainFound != find.超级列表框1().rowCount()) {
        state.SkipWithError("the find window found other rows than the query");
    }
}

// A roster report with photographs rendered to PDF, as the preview makes it.
void RenderPhotoReport(benchmark::State& state) {
    hv::bench::useBelieverFolder(static_cast<int>(state.range(0)));
    const QString pdf = QDir::tempPath() + QStringLiteral("/halvorin_benchmark.pdf");
    for (auto _ : state) {
        hv::report::Report report;
        report.loadFromFile(QStringLiteral(HV_APP_DIR "/报表/信徒人员信息表_带照片.grf"));
        report.setConnectionText(
            hv::data::reportConnectionText(hv::programFolder(), hv::databasePassword()));
        report.setQuery(QStringLiteral("select * from 人员管理_信徒人员管理 "));
        report.renderToPdf(pdf);
    }
    QFile::remove(pdf);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(OpenRoster)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RowClick)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindKeystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderPhotoReport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
