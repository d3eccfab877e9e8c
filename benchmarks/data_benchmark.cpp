// How the record set scales with the rows of a table that has photographs:
// opening by table name and reading every text field of every row (a list
// fill), opening and standing on one row for its photograph (a row
// selection), and a LIKE search. Beside each figure (data_ms): the same
// rows read with plain SQLCipher calls in the same run (plain_ms) and the
// ratio.
//
//   build/bin/data_benchmark [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <map>
#include <memory>

#include "benchmarks/believers.h"
#include "benchmarks/figures.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"

namespace {

using hv::bench::millisecondsOf;
using hv::bench::PlainDatabase;
using hv::data::OpenKind;
using hv::data::数据库连接;
using hv::data::记录集;

const QString kTable = hv::bench::kBelievers;

// Times each iteration of a benchmark's loop: `time(state, work)` runs one
// and reports it as the iteration's time; msPer() is their mean.
class LoopTimer {
  public:
    template <class Work>
    void time(benchmark::State& state, Work work) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = hv::bench::millisecondsSince(timer);
        state.SetIterationTime(ms / 1000);
        totalMs_ += ms;
    }
    double msPer(const benchmark::State& state) const {
        return totalMs_ / static_cast<double>(state.iterations());
    }

  private:
    double totalMs_ = 0;
};

void report(benchmark::State& state, const LoopTimer& loop, double plainMs) {
    hv::bench::reportAgainstPlain(state, "data_ms", loop.msPer(state), plainMs);
}

// A connection on the believer folder of `rows`, kept for the benchmarks.
数据库连接& connectionOf(int rows) {
    static std::map<int, std::unique_ptr<数据库连接>> made;
    hv::bench::useBelieverFolder(rows);
    auto& slot = made[rows];
    if (!slot) {
        slot = std::make_unique<数据库连接>();
        slot->open(hv::databasePath(), hv::databasePassword());
    }
    return *slot;
}

// Runs `work` once an iteration on a new record set bound to the
// connection of the benchmark's rows, each run timed.
template <class Work>
LoopTimer timeOnRecordSet(benchmark::State& state, Work work) {
    数据库连接& connection = connectionOf(static_cast<int>(state.range(0)));
    LoopTimer loop;
    for (auto _ : state) {
        loop.time(state, [&] {
            记录集 records;
            records.bind(connection);
            work(records);
        });
    }
    return loop;
}

// Reads every field of every row from where the record set stands, as text,
// as a list shows them (a photograph reads as no text).
void readEveryField(记录集& records) {
    qint64 cells = 0;
    for (; !records.eof(); records.next()) {
        for (int field = 0; field < records.fieldCount(); ++field) {
            cells += records.text(field).size();
        }
    }
    benchmark::DoNotOptimize(cells);
}

void FillList(benchmark::State& state) {
    const LoopTimer loop = timeOnRecordSet(state, [](记录集& records) {
        records.open(kTable, OpenKind::Table);
        readEveryField(records);
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
    PlainDatabase plain;
    report(state, loop,
           millisecondsOf(3, [&](int) { plain.readAll(hv::bench::textFieldSelect()); }));
}

void SelectRow(benchmark::State& state) {
    const LoopTimer loop = timeOnRecordSet(state, [&](记录集& records) {
        records.open(kTable, OpenKind::Table);
        records.move(state.range(0) / 2);
        benchmark::DoNotOptimize(records.bytes(QStringLiteral("照片")).size());
    });
    // Plain: the count of the rows with their lowest and highest rowid (the
    // table has no gaps, so the middle row's rowid follows), then the one
    // row's photograph; timed once its pages are in the cache, as the
    // program's are.
    PlainDatabase plain;
    const auto selectMiddleRow = [&](int) {
        plain.readAll(QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT "
                                     "min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                          .arg(kTable));
        plain.readAll(
            QStringLiteral("SELECT 照片 FROM ") + kTable + QStringLiteral(" WHERE rowid = ?"),
            {static_cast<qint64>(state.range(0) / 2 + 1)});
    };
    selectMiddleRow(0);
    report(state, loop, millisecondsOf(20, selectMiddleRow));
}

// A LIKE search, every field of the rows found read as text on both sides.
void Search(benchmark::State& state) {
    const LoopTimer loop = timeOnRecordSet(state, [](记录集& records) {
        records.open(
            QStringLiteral("select * from ") + kTable + QStringLiteral(" where 姓名 like ?"),
            OpenKind::Sql, {QStringLiteral("%99%")});
        readEveryField(records);
    });
    PlainDatabase plain;
    report(state, loop, millisecondsOf(3, [&](int) {
               plain.readAll(hv::bench::textFieldSelect() + QStringLiteral(" WHERE 姓名 LIKE ?"),
                             {QStringLiteral("%99%")});
           }));
}

#define HV_DATA_BENCHMARK(name)                                                 \
    BENCHMARK(name)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit( \
        benchmark::kMillisecond)
HV_DATA_BENCHMARK(FillList);
HV_DATA_BENCHMARK(SelectRow);
HV_DATA_BENCHMARK(Search);

}  // namespace

BENCHMARK_MAIN();
