// How the record set scales with the rows of a table that has photographs:
// opening by table name, reading every text field of every row (a list
// fill), and positioning on one row (a row selection).
//
//   build/bin/data_benchmark [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "benchmarks/believers.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"

namespace {

using hv::data::OpenKind;
using hv::data::数据库连接;
using hv::data::记录集;

const QString kTable = hv::bench::kBelievers;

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

void FillList(benchmark::State& state) {
    数据库连接& connection = connectionOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        记录集 records;
        records.bind(connection);
        records.open(kTable, OpenKind::Table);
        const qint64 count = records.recordCount();
        qint64 cells = 0;
        for (qint64 row = 0; row < count; ++row) {
            for (int field = 0; field < records.fieldCount(); ++field) {
                cells += records.text(field).size();
            }
            records.next();
        }
        benchmark::DoNotOptimize(cells);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SelectRow(benchmark::State& state) {
    数据库连接& connection = connectionOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        记录集 records;
        records.bind(connection);
        records.open(kTable, OpenKind::Table);
        records.move(state.range(0) / 2);
        benchmark::DoNotOptimize(records.bytes(QStringLiteral("照片")).size());
    }
}

void Search(benchmark::State& state) {
    数据库连接& connection = connectionOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        记录集 records;
        records.bind(connection);
        records.open(QStringLiteral("select * from 人员管理_信徒人员管理 where 姓名 like ?"),
                     OpenKind::Sql, {QStringLiteral("%99%")});
        qint64 cells = 0;
        for (; !records.eof(); records.next()) {
            cells += records.text(1).size();
        }
        benchmark::DoNotOptimize(cells);
    }
}

BENCHMARK(FillList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectRow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Search)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
