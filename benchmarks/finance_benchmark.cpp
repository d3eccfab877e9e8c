// The finance work that grows with the records: the totals line of the
// incomes (the exact sum of 收入金额, added by the database), and the
// maturity marking the host does at every start over 30,036 deposits.
// Beside each figure: the plain SQLCipher statement in the same run
// (plain_ms) and the ratio.
//
//   build/bin/finance_benchmark [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "benchmarks/believers.h"
#include "benchmarks/figures.h"
#include "host/main_window.h"
#include "modules/finance/finance_module/finance_module.h"
#include "runtime/core/clock.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "runtime/text/dates.h"

namespace {

using hv::bench::millisecondsSince;
using hv::bench::PlainDatabase;

constexpr int kDeposits = 30036;
const QDate kToday(2025, 6, 30);

// The figures of one run: `ms` and `plainMs` are those of every run together.
void reportAgainstPlain(benchmark::State& state, double ms, double plainMs) {
    const double runs = static_cast<double>(state.iterations());
    hv::bench::reportAgainstPlain(state, "ms", ms / runs, plainMs / runs);
}

// Amounts of every usual shape: cents, whole yuan, an occasional large gift.
QString amountOf(int n) {
    const qint64 cents =
        (static_cast<qint64>(n) * 7919 % 1000000) + (n % 97 == 0 ? 10000000000 : 0);
    return n % 3 == 0
               ? QString::number(cents / 100)
               : QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

void useIncomeFolder(int rows) {
    hv::bench::useFolder(QStringLiteral("incomes %1").arg(rows), [rows](hv::data::数据库连接& db) {
        for (int n = 1; n <= rows; ++n) {
            db.execute(QStringLiteral("insert into 收入管理 values (?, '2009-11-08', ?, '奉献', "
                                      "'张三', '李四', '无')"),
                       {n, amountOf(n)});
        }
    });
}

// Maturities spread from 2000 to 2049, written as the deposits module
// writes them.
void useDepositFolder() {
    hv::bench::useFolder(QStringLiteral("deposits"), [](hv::data::数据库连接& db) {
        const QDate first(2000, 1, 1);
        for (int n = 0; n < kDeposits; ++n) {
            const QDate matures = first.addDays(n * 18263LL / kDeposits);
            db.execute(QStringLiteral("insert into 存款管理 (支票编号, 是否已到期, 存款日期, "
                                      "存入金额, 存入年限, 存款银行, 利率, 存款人, 到期日期, "
                                      "到期利息, 存款帐号, 备注) values (?, '', ?, '10000', '3', "
                                      "'银行', '2.25%', '甲', ?, '225', '1', '无')"),
                       {QString::number(n), hv::isoDateText(matures.addYears(-3)),
                        hv::年月日文本(matures)});
        }
    });
}

// The totals line's sum. Plain: select sum(收入金额).
void TotalsLine(benchmark::State& state) {
    useIncomeFolder(static_cast<int>(state.range(0)));
    hv::data::数据库连接 connection;
    connection.open(hv::databasePath(), hv::databasePassword());
    hv::data::记录集 records;
    PlainDatabase plain;
    double ms = 0;
    double plainMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const hv::finance::FieldSum sum = hv::finance::通用_取字段合计(
            connection, records, QStringLiteral("收入管理"), QStringLiteral("收入金额"));
        ms += millisecondsSince(timer);
        benchmark::DoNotOptimize(sum.sum.size());
        timer.restart();
        plain.readAll(QStringLiteral("select sum(收入金额) from 收入管理"));
        plainMs += millisecondsSince(timer);
    }
    reportAgainstPlain(state, ms, plainMs);
}

// 到期日期 (a 年月日文本, "2009年11月8日") as the number 20091108, so that
// maturities compare as the days they name, in plain SQL.
const QString kMaturityAsNumber = QStringLiteral(
    "(substr(到期日期, 1, instr(到期日期, '年') - 1) * 10000 + "
    "substr(到期日期, instr(到期日期, '年') + 1, instr(到期日期, '月') - instr(到期日期, '年') - 1)"
    " * 100 + "
    "substr(到期日期, instr(到期日期, '月') + 1, instr(到期日期, '日') - instr(到期日期, '月') - "
    "1))");

// The marking at start, every deposit unmarked before it (not timed).
// Plain: the same update, each 到期日期 read as the day it names with SQL's
// own text functions (a text that is no 年月日文本 left alone), compared
// with today; both must mark the same deposits.
void MarkDeposits(benchmark::State& state) {
    // How many deposits are marked, and the last of them.
    const auto marks = [](PlainDatabase& plain) {
        std::vector<QStringList> rows;
        plain.readRows(QStringLiteral("select count(*), max(支票编号 + 0) from 存款管理 "
                                      "where 是否已到期 = '√'"),
                       {}, &rows);
        return rows.empty() ? QStringList() : rows[0];
    };
    useDepositFolder();
    hv::setTodayForTests(kToday);
    hv::data::数据库连接 connection;
    connection.open(hv::databasePath(), hv::databasePassword());
    PlainDatabase plain;
    const QString unmark = QStringLiteral("update 存款管理 set 是否已到期 = ''");
    double ms = 0;
    double plainMs = 0;
    for (auto _ : state) {
        plain.readAll(unmark);
        QElapsedTimer timer;
        timer.start();
        hv::host::主窗口::主程序_标记存款到期(connection, QStringLiteral("存款管理"),
                                              QStringLiteral("到期日期"),
                                              QStringLiteral("是否已到期"));
        ms += millisecondsSince(timer);
        const QStringList marked = marks(plain);
        plain.readAll(unmark);
        timer.restart();
        plain.readAll(QStringLiteral("update 存款管理 set 是否已到期 = '√' where 到期日期 like "
                                     "'%年%月%日' and ") +
                          kMaturityAsNumber + QStringLiteral(" <= ? and 是否已到期 is not '√'"),
                      {kToday.year() * 10000 + kToday.month() * 100 + kToday.day()});
        plainMs += millisecondsSince(timer);
        if (marks(plain) != marked || marked.value(0) == QStringLiteral("0")) {
            state.SkipWithError("the plain update marks other deposits than the program");
        }
    }
    reportAgainstPlain(state, ms, plainMs);
    state.counters["deposits"] = kDeposits;
}

BENCHMARK(TotalsLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkDeposits)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
