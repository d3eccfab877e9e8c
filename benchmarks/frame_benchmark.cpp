// The record-module frame at scale, on the believer roster with a JPEG
// photograph of about 8 KiB per row, from 1,000 to 100,000 believers:
// opening the roster (its main window shown, the first rows of its list
// painted), a modify saved, a row click, and a keystroke in the find window
// while it reads ahead and after. Beside each figure: the same work done
// with plain SQLCipher calls in the same run (plain_ms) and the ratio.
//
//   build/bin/frame_benchmark [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "benchmarks/believers.h"
#include "benchmarks/figures.h"
#include "modules/frame/find_window.h"
#include "modules/frame/main_window.h"
#include "modules/rosters/roster_module/roster_module.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"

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
const hv::frame::RecordModule& roster() {
    static const hv::rosters::ServiceRoster module(
        {.design = {.name = QStringLiteral("信徒人员管理"),
                    .table = kBelievers,
                    .addTitle = QStringLiteral("信徒人员增加"),
                    .modifyTitle = QStringLiteral("信徒人员修改"),
                    .findTitle = QStringLiteral("信徒人员信息查找"),
                    .reportTemplate = QStringLiteral("信徒人员信息表.grf")},
         .groupTitle = QStringLiteral("信徒人员信息"),
         .photoReportTemplate = QStringLiteral("信徒人员信息表_带照片.grf")});
    return module;
}

void reportAgainstPlain(benchmark::State& state, double frameMs, double plainMs) {
    hv::bench::reportAgainstPlain(state, "frame_ms", frameMs, plainMs);
}

// The find window's search done with plain SQLCipher calls: the query the
// window runs, read as its list reads it (the rowids of every row found, the
// text fields of the rows it shows first).
class PlainFind {
  public:
    explicit PlainFind(const hv::frame::查找窗口& find) : query_(roster().findQuery(find)) {
        const QString from =
            query_.sql.mid(query_.sql.indexOf(QStringLiteral(" FROM "), Qt::CaseInsensitive));
        found_ = QStringLiteral("SELECT rowid") + from;
        shown_ = textFieldSelect() + QStringLiteral(" WHERE rowid IN (SELECT rowid") + from +
                 QStringLiteral(" LIMIT 64)");
    }
    // On a new connection each time: nothing of the table decrypted before.
    double cold() {
        double ms = 0;
        for (int i = 0; i < 3; ++i) {
            PlainDatabase plain;
            ms += millisecondsOf(1, [&](int) { run(plain); });
        }
        return ms / 3;
    }
    // With every page kept in memory and read once before, as the window's
    // cache keeps them.
    double held() {
        PlainDatabase plain;
        plain.holdPages(hv::frame::查找窗口::kPageCacheBytes);
        run(plain);
        return millisecondsOf(3, [&](int) { run(plain); });
    }
    qint64 found() const { return foundRows_; }

  private:
    void run(PlainDatabase& plain) {
        foundRows_ = plain.readAll(found_, query_.values);
        plain.readAll(shown_, query_.values);
    }
    hv::kit::BoundQuery query_;
    QString found_;
    QString shown_;
    qint64 foundRows_ = -1;
};

// What a list reads to show a table: the count of its rows with their lowest
// and highest rowid, then the text fields of the rows it shows first.
void readAsAList(PlainDatabase& plain) {
    plain.readAll(QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT min(rowid) FROM "
                                 "%1), (SELECT max(rowid) FROM %1)")
                      .arg(kBelievers));
    plain.readAll(textFieldSelect() + QStringLiteral(" LIMIT 64"));
}
double plainListRead(PlainDatabase& plain) {
    return millisecondsOf(3, [&](int) { readAsAList(plain); });
}

// The roster's main window made, shown and painted, in milliseconds.
double openAndPaint(std::unique_ptr<hv::frame::主窗口>& window) {
    QElapsedTimer timer;
    timer.start();
    window = std::make_unique<hv::frame::主窗口>(roster());
    window->show();
    window->grab();
    return millisecondsSince(timer);
}

// Opening the roster as a user waits for it: from the click until its main
// window is shown with the first rows of its list painted (offscreen).
// Plain: what the list reads, the count and the first rows. fixed_ms is the
// window over no believers (its controls, toolbar and pictures), which no
// row count changes.
void OpenRoster(benchmark::State& state) {
    std::unique_ptr<hv::frame::主窗口> window;
    hv::bench::useBelieverFolder(0);
    openAndPaint(window);
    const double fixedMs = millisecondsOf(3, [&](int) { openAndPaint(window); });
    window.reset();
    hv::bench::useBelieverFolder(static_cast<int>(state.range(0)));
    double frameMs = 0;
    for (auto _ : state) {
        const double ms = openAndPaint(window);
        state.SetIterationTime(ms / 1000);
        frameMs += ms;
        benchmark::DoNotOptimize(window->超级列表框1().rowCount());
        window.reset();
    }
    PlainDatabase plain;
    reportAgainstPlain(state, frameMs / static_cast<double>(state.iterations()),
                       plainListRead(plain));
    state.counters["fixed_ms"] = fixedMs;
    state.counters["peak_MB"] = peakMegabytes();
}

// The row of the n-th modify or click, spread over the table.
int rowOf(qint64 n, int rows) {
    return static_cast<int>(n * 7919 % rows);
}

// A modify saved as the user waits for it: from the click on the edit
// window's save until the main window shows the list refilled, standing on
// the row. The save reads the record again to check it is the one shown,
// writes every input and the photograph in one transaction, and reads the
// record it left; then the list is refilled and the window painted. Plain:
// the same statements in a transaction (the record by rowid, the UPDATE of
// every field with the photograph, the record again), then what the list
// reads, the count and the first rows.
void ModifySave(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    hv::bench::useBelieverFolder(rows);
    std::unique_ptr<hv::frame::主窗口> window;
    openAndPaint(window);
    hv::forms::setMessageResponder(
        [](const hv::forms::MessageRecord&) { return hv::forms::MessageAnswer::Ok; });
    int modifies = 0;
    double frameMs = 0;
    for (auto _ : state) {
        const int row = rowOf(modifies, rows);
        window->超级列表框1().selectRow(row);
        double ms = -1;
        hv::forms::setModalHook([&](QDialog& edit) {
            edit.findChild<QLineEdit*>(QStringLiteral("编辑框_家庭住址"))
                ->setText(QStringLiteral("教堂路%1号").arg(++modifies));
            QElapsedTimer timer;
            timer.start();
            edit.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
            window->grab();
            ms = millisecondsSince(timer);
            edit.reject();
        });
        window->主窗口_修改数据();
        hv::forms::setModalHook(nullptr);
        if (ms < 0 || window->超级列表框1().currentIndex().row() != row) {
            state.SkipWithError("the modify was not saved on its row");
            break;
        }
        state.SetIterationTime(ms / 1000);
        frameMs += ms;
    }
    hv::forms::setMessageResponder(nullptr);

    PlainDatabase plain;
    const QString fields = hv::bench::kTextFields.join(QLatin1Char(',')) + QStringLiteral(",照片");
    const QString read = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") +
                         kBelievers + QStringLiteral(" WHERE rowid=?");
    const QString update = QStringLiteral("UPDATE ") + kBelievers + QStringLiteral(" SET ") +
                           fields.split(QLatin1Char(',')).join(QStringLiteral("=?,")) +
                           QStringLiteral("=? WHERE rowid=?");
    const qsizetype address = hv::bench::kTextFields.indexOf(QStringLiteral("家庭住址"));
    const double plainMs = millisecondsOf(3, [&](int i) {
        const qint64 rowid = rowOf(i, rows) + 1;
        QVariantList record;
        plain.readAll(QStringLiteral("BEGIN"));
        plain.readEach(read, {rowid}, [&](int column, QByteArrayView text) {
            record << (column < hv::bench::kTextFields.size() ? QVariant(QString::fromUtf8(text))
                                                              : QVariant(text.toByteArray()));
        });
        record[address] = QStringLiteral("教堂路p%1号").arg(i);
        plain.readAll(update, record << rowid);
        plain.readAll(read, {rowid});
        plain.readAll(QStringLiteral("COMMIT"));
        readAsAList(plain);
    });
    reportAgainstPlain(state, frameMs / static_cast<double>(state.iterations()), plainMs);
}

// Paints what a list's viewport shows of `texts`, rows of cells in the
// list's column widths and row height, the first row selected.
void paintRows(const hv::forms::ReportList& list, const std::vector<QStringList>& texts) {
    QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(list.palette().base().color());
    QPainter painter(&image);
    painter.setFont(list.font());
    const int height = list.verticalHeader()->defaultSectionSize();
    for (size_t r = 0; r < texts.size(); ++r) {
        const int y = static_cast<int>(r) * height;
        if (r == 0) {
            painter.fillRect(0, y, image.width(), height, list.palette().highlight());
        }
        int x = 0;
        for (int c = 0; c < texts[r].size() && c < list.columnCount(); ++c) {
            const QRect cell(x, y, list.columnWidth(c), height);
            painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignVCenter, texts[r][c]);
            painter.drawRect(cell);
            x += cell.width();
        }
    }
}

// A row click as the user sees it: the main window stands on the clicked
// believer and its list is painted with the row selected. Plain: the text
// fields of as many rows as the list shows from the clicked one, by rowid,
// painted in the list's columns.
void RowClick(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    hv::bench::useBelieverFolder(rows);
    hv::frame::主窗口 window(roster());
    window.show();
    hv::forms::ReportList& list = window.超级列表框1();
    qint64 clicks = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        list.selectRow(rowOf(clicks++, rows));
        benchmark::DoNotOptimize(window.记录集1().text(QStringLiteral("姓名")));
        list.viewport()->grab();
    }
    const double frameMs = millisecondsSince(timer) / static_cast<double>(clicks);
    if (window.记录集1().position() != list.selectedRow()) {
        state.SkipWithError("the record set does not stand on the clicked row");
    }
    const int shown = list.viewport()->height() / list.verticalHeader()->defaultSectionSize() + 1;
    PlainDatabase plain;
    const double plainMs = millisecondsOf(1000, [&](int i) {
        std::vector<QStringList> texts;
        plain.readRows(hv::bench::textFieldSelect() + QStringLiteral(" WHERE rowid>=? LIMIT ?"),
                       {qint64{rowOf(i, rows) + 1}, qint64{shown}}, &texts);
        paintRows(list, texts);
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
    auto* name = find.controls().get<QLineEdit>(QStringLiteral("编辑框_姓名"));
    // The window reads the searched fields into its page cache while it
    // waits for the first key: the idle time a user takes to type.
    const double before = residentMegabytes();
    QElapsedTimer warm;
    warm.start();
    while (!find.readAheadDone()) {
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

    PlainFind plain(find);
    state.counters["plain_cold_ms"] = plain.cold();
    reportAgainstPlain(state, frameMs, plain.held());
    if (plain.found() != find.超级列表框1().rowCount()) {
        state.SkipWithError("the find window found other rows than the query");
    }
}

// A key typed while the find window reads ahead: the window opened, a
// moment later (while its idle read runs) a surname typed into 姓名, from
// the key's arrival until the results are painted. Plain: the same LIKE
// query read as the list reads it, on a new connection (plain_cold_ms's
// work). during is the share of keys that came while the idle read ran;
// kept_MB the memory the window left behind once closed (open_MB while open).
void FindKeystrokeDuringReadAhead(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    hv::bench::useBelieverFolder(rows);
    hv::frame::主窗口 window(roster());
    window.show();
    int keys = 0;
    int during = 0;
    double frameMs = 0;
    double keptMB = 0;
    double openMB = 0;
    std::unique_ptr<PlainFind> plain;
    double coldMs = 0;
    for (auto _ : state) {
        const double before = residentMegabytes();
        {
            hv::frame::查找窗口 find(window);
            find.show();
            find.grab();
            auto* name = find.controls().get<QLineEdit>(QStringLiteral("编辑框_姓名"));
            // The key comes from outside while the window is busy with
            // whatever it does then, as a user's does.
            QElapsedTimer clock;
            clock.start();
            std::atomic<qint64> typedAt{-1};
            auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                                      hv::bench::kSurnames[0]);
            const int wait = 20 + keys * 7 % 30;
            std::thread user([&, key, wait] {
                std::this_thread::sleep_for(std::chrono::milliseconds(wait));
                typedAt = clock.nsecsElapsed();
                QCoreApplication::postEvent(name, key);
            });
            bool readingAhead = true;
            while (name->text().isEmpty()) {
                readingAhead = !find.readAheadDone();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            find.超级列表框1().grab();
            const double ms = static_cast<double>(clock.nsecsElapsed() - typedAt) / 1e6;
            user.join();
            state.SetIterationTime(ms / 1000);
            frameMs += ms;
            during += readingAhead ? 1 : 0;
            ++keys;
            openMB = residentMegabytes() - before;
            if (!plain) {
                plain = std::make_unique<PlainFind>(find);
                coldMs = plain->cold();
            }
            if (plain->found() != find.超级列表框1().rowCount()) {
                state.SkipWithError(QStringLiteral("the find window found %1 rows, the query %2")
                                        .arg(find.超级列表框1().rowCount())
                                        .arg(plain->found())
                                        .toStdString()
                                        .c_str());
            }
        }
        keptMB = residentMegabytes() - before;
    }
    state.counters["during"] = static_cast<double>(during) / keys;
    state.counters["open_MB"] = openMB;
    state.counters["kept_MB"] = keptMB;
    reportAgainstPlain(state, frameMs / keys, coldMs);
}

// Long work as a user does it with the roster open: 打印 with photographs,
// the preview's first page shown and the whole report saved from it as a
// PDF, then 导出数据 to a workbook; then the window closed. kept_MB is the
// memory the process holds then above what it held with the roster open,
// kept_anon_MB its own (the heap) and kept_file_MB the pages of files it
// maps (the code of the libraries the work used the first time, fonts), of
// which font_MB those of font files. Plain: the same rows read with plain
// SQLCipher calls (every row with its photograph, twice, as the PDF and the
// export read them) on a connection then closed, and the memory that leaves
// (plain_kept_MB); plain_ms its time.
void MemoryAfterLongWork(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    hv::bench::useBelieverFolder(rows);
    QTemporaryDir out;
    hv::forms::setMessageResponder(
        [](const hv::forms::MessageRecord&) { return hv::forms::MessageAnswer::Yes; });
    hv::forms::setFileDialogResponder([&](bool, const QString& filter) {
        return out.filePath(filter.contains(QStringLiteral("pdf")) ? QStringLiteral("名册.pdf")
                                                                   : QStringLiteral("名册.xls"));
    });
    double workMs = 0;
    for (auto _ : state) {
        auto window = std::make_unique<hv::frame::主窗口>(roster());
        window->show();
        window->grab();
        hv::forms::通用_整理内存();
        const double before = residentMegabytes();
        const double anonBefore = hv::bench::statusMegabytes("RssAnon:");
        const double fontsBefore = hv::bench::fontFileMegabytes();
        QElapsedTimer timer;
        timer.start();
        hv::forms::setModalHook([&](QDialog& preview) {
            preview.findChild<QAbstractScrollArea*>(QStringLiteral("页面"))->viewport()->grab();
            preview.findChild<QAction*>(QStringLiteral("保存为PDF"))->trigger();
            preview.reject();
        });
        window->run(hv::frame::Command::Print);
        hv::forms::setModalHook(nullptr);
        window->run(hv::frame::Command::Export);
        workMs = millisecondsSince(timer);
        state.SetIterationTime(workMs / 1000);
        // What the work left to be deleted goes as the event loop lets it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window->close();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.counters["kept_MB"] = residentMegabytes() - before;
        state.counters["kept_anon_MB"] = hv::bench::statusMegabytes("RssAnon:") - anonBefore;
        state.counters["kept_file_MB"] =
            residentMegabytes() - before - state.counters["kept_anon_MB"];
        state.counters["font_MB"] = hv::bench::fontFileMegabytes() - fontsBefore;
        if (QFileInfo(out.filePath(QStringLiteral("名册.pdf"))).size() == 0 ||
            QFileInfo(out.filePath(QStringLiteral("名册.xls"))).size() == 0) {
            state.SkipWithError("the PDF or the workbook was not written");
        }
    }
    hv::forms::setFileDialogResponder(nullptr);
    hv::forms::setMessageResponder(nullptr);

    hv::forms::通用_整理内存();
    const double before = residentMegabytes();
    const double plainMs = millisecondsOf(1, [](int) {
        PlainDatabase plain;
        for (int pass = 0; pass < 2; ++pass) {
            plain.readAll(QStringLiteral("SELECT * FROM ") + kBelievers);
        }
    });
    hv::forms::通用_整理内存();
    state.counters["plain_kept_MB"] = residentMegabytes() - before;
    reportAgainstPlain(state, workMs, plainMs);
}

BENCHMARK(OpenRoster)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ModifySave)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RowClick)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindKeystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindKeystrokeDuringReadAhead)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(MemoryAfterLongWork)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
