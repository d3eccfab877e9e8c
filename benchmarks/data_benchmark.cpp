// How the record set scales with the rows of a table that has photographs:
// opening by table name, reading every text field of every row (a list
// fill), and positioning on one row (a row selection).
//
//   build/bin/data_benchmark [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"

namespace {

using hv::data::OpenKind;
using hv::data::数据库连接;
using hv::data::记录集;

const QString kTable = QStringLiteral("人员管理_信徒人员管理");

// One database per row count, filled once and shared by the benchmarks.
class Fixture {
  public:
    static Fixture& of(int rows) {
        static std::map<int, std::unique_ptr<Fixture>> made;
        auto& slot = made[rows];
        if (!slot) {
            slot.reset(new Fixture(rows));
        }
        return *slot;
    }
    数据库连接& connection() { return connection_; }

  private:
    explicit Fixture(int rows) {
        const QString path = dir_.path() + QStringLiteral("/data.dll");
        QFile::copy(QStringLiteral(HV_PRISTINE_DATABASE), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        connection_.open(path, settingsPassword());
        const QByteArray photo(8 * 1024, 'p');
        connection_.execute(QStringLiteral("BEGIN"));
        for (int n = 1; n <= rows; ++n) {
            connection_.execute(
                QStringLiteral("insert into 人员管理_信徒人员管理 values "
                               "(?, ?, '男', '无', '40', '13800000000', '教堂路1号', '已婚', "
                               "'本地', '高中', '工人', '诗班', '已受洗', '2000年', ?)"),
                {n, QStringLiteral("信徒%1").arg(n), photo});
        }
        connection_.execute(QStringLiteral("COMMIT"));
    }

    // The pristine file is keyed with the settings template's password.
    static QString settingsPassword() {
        QFile settings(QStringLiteral(HV_SETTINGS_TEMPLATE));
        settings.open(QIODevice::ReadOnly);
        for (const QByteArray& line : settings.readAll().split('\n')) {
            if (line.startsWith("password=")) {
                return QString::fromUtf8(line.mid(9).trimmed());
            }
        }
        return {};
    }

    QTemporaryDir dir_;
    数据库连接 connection_;
};

void FillList(benchmark::State& state) {
    数据库连接& connection = Fixture::of(static_cast<int>(state.range(0))).connection();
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
    数据库连接& connection = Fixture::of(static_cast<int>(state.range(0))).connection();
    for (auto _ : state) {
        记录集 records;
        records.bind(connection);
        records.open(kTable, OpenKind::Table);
        records.move(state.range(0) / 2);
        benchmark::DoNotOptimize(records.bytes(QStringLiteral("照片")).size());
    }
}

void Search(benchmark::State& state) {
    数据库连接& connection = Fixture::of(static_cast<int>(state.range(0))).connection();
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
