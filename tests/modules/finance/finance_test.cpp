/*
 * Drives the finance libraries in-process: the income and expense ledgers as one parameterised
 * suite, then deposits, the combined query window and the category summary report. Edit windows
 * open modally from toolbar buttons, so each test registers its handler with inNextModal before
 * clicking, and saveIn saves one input set after another in that single window while user records
 * every message in order. Amounts must add exactly, digit by digit, both in the totals label under
 * the list and in the reports, which are rendered to PDF from the program folder's templates and
 * read back as text. Rows are often inserted directly through db() to set up boundaries.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "runtime/core/clock.h"
#include "runtime/data/connection_texts.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/tool_bar.h"
#include "runtime/report/report.h"
#include "tests/support/module_fixture.h"
#include "tests/support/printed_reports.h"
#include "tests/support/user_input.h"

namespace {

using hv::forms::MessageIcon;
using hv::test::ModuleTest;

using Inputs = QList<std::pair<QString, QString>>;

// Asserts that each control exists before setting it, so a misspelled name fails the test; a
// failed ASSERT here only returns from fill, and the calling test goes on.
void fill(QWidget& window, const Inputs& inputs) {
    for (const auto& [control, text] : inputs) {
        ASSERT_NE(window.findChild<QWidget*>(control), nullptr) << control.toStdString();
        hv::forms::setControlText(&window, control, text);
    }
}

// The line of a report's text that holds `label`, blanks simplified.
QString lineWith(const QString& text, const char* label) {
    // The first line containing label wins, and no match gives an empty text; simplified collapses
    // inner blanks, so "合计：2 条    0.30" becomes "合计：2 条 0.30" and endsWith checks do not depend on
    // spacing.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QString::fromUtf8(label))) {
            return line.simplified();
        }
    }
    return {};
}

QList<int> listWidths(const hv::forms::ReportList& list) {
    QList<int> widths;
    for (int j = 0; j < list.columnCount(); ++j) {
        widths << list.columnWidth(j);
    }
    return widths;
}

// A finance library driven in-process, and the reports it prints.
class FinanceTest : public ModuleTest {
  public:
    using ModuleTest::ModuleTest;

    // Renders a template of the program folder over a query; the PDF's text.
    QString renderReport(const char* templateName, const QString& query) {
        // The folder, with the PDF in it, is removed when the function returns; only the extracted
        // text survives.
        QTemporaryDir out;
        hv::report::Report report;
        EXPECT_TRUE(report.loadFromFile(folder() + QStringLiteral("/报表/") +
                                        QString::fromUtf8(templateName)));
        // Built from the same folder and password as the fixture's database, so the template's
        // query runs on the test's rows.
        report.setConnectionText(hv::data::reportConnectionText(folder(), password()));
        report.setQuery(query);
        const QString pdf = out.path() + QStringLiteral("/r.pdf");
        EXPECT_TRUE(report.renderToPdf(pdf));
        return hv::test::pdfText(pdf);
    }

    // Saves in the edit window opened by a toolbar button, once per input set.
    void saveIn(const char* button, const QList<Inputs>& saves) {
        // Registered before clickTool because the button opens the edit window modally; every
        // input set is filled and saved in that one window, so a later set sees what earlier saves
        // left in any box it does not name.
        inNextModal([&](QDialog& window) {
            for (const Inputs& inputs : saves) {
                fill(window, inputs);
                click(&window, "超级按钮1");
            }
        });
        clickTool(QString::fromUtf8(button));
    }
};

// ---------------------------------------------------------------- income, expenses

struct Ledger {
    // One ledger library and the names that differ between the two; countWords and totalWords are
    // the fixed parts of the totals label, widths the list's expected column widths.
    const char* library;
    const char* table;
    const char* dateField;
    const char* amountField;
    const char* category;  // its combo: 组合框_ + field
    const char* countWords;
    const char* totalWords;
    QList<int> widths;
    const char* reportTemplate;
    const char* summaryTemplate;
};

// Lets gtest print a parameter as its library name.
void PrintTo(const Ledger& ledger, std::ostream* out) {
    *out << ledger.library;
}

// The expense ledger lists one more column, hence eight widths against seven.
const Ledger kLedgers[] = {
    {"mod_income.so",
     "收入管理",
     "收入日期",
     "收入金额",
     "收入来源",
     "收入笔数为：",
     " 笔     收入总金额为：",
     {60, 100, 100, 100, 100, 100, 220},
     "财务收入信息表.grf",
     "财务收入分类汇总表.grf"},
    {"mod_expense.so",
     "支出管理",
     "支出日期",
     "支出金额",
     "支出分类",
     "支出笔数为：",
     " 笔     支出总金额为：",
     {50, 100, 100, 100, 100, 100, 100, 220},
     "财务支出信息表.grf",
     "财务支出分类汇总表.grf"},
};

class LedgerTest : public FinanceTest, public ::testing::WithParamInterface<Ledger> {
  public:
    LedgerTest() : FinanceTest(GetParam().library) {}

    QString field(const char* name) const { return QString::fromUtf8(name); }
    QString table() const { return field(GetParam().table); }
    QString amountBox() const { return QStringLiteral("编辑框_") + field(GetParam().amountField); }

    QString totals() const {
        return mainWindow()->findChild<QLabel*>(QStringLiteral("透明标签1"))->text();
    }
    // Example: totalsOf(2, "0.30") on the income ledger gives 收入笔数为：2 笔     收入总金额为：0.30 元.
    QString totalsOf(int rows, const char* sum) const {
        return field(GetParam().countWords) + QString::number(rows) + field(GetParam().totalWords) +
               QString::fromUtf8(sum) + QStringLiteral(" 元");
    }

    // Number, date and amount are bound; the category is always 奉献, so every such row falls into
    // the one group 奉献 in a summary.
    void insert(int number, const char* date, const QString& amount) {
        ASSERT_TRUE(db().execute(
            QStringLiteral("insert into ") + table() + " (编号, " + field(GetParam().dateField) +
                ", " + field(GetParam().amountField) + ", " + field(GetParam().category) +
                ", 经手人, 审核, 备注) " + "values (?, ?, ?, '奉献', '甲', '乙', '丙')",
            {number, QString::fromUtf8(date), amount}));
    }

    // Every input of the edit window, filled.
    Inputs complete(const QString& number, const QString& amount) const {
        // Seven pairs in this order, which callers rely on by index: 0 the number, 1 the date, 6
        // the remark.
        return {{"编辑框_编号", number},
                {"日期框1", "2009-11-08"},
                {amountBox(), amount},
                {QStringLiteral("组合框_") + field(GetParam().category), "什一"},
                {"组合框_经手人", "张三"},
                {"组合框_审核", "李四"},
                {"编辑框_备注", "无"}};
    }
};

TEST_P(LedgerTest, TotalsLineCountsTheRowsAndAddsEveryCent) {
    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), table());
    EXPECT_EQ(totals(), totalsOf(0, "0"));
    EXPECT_EQ(listWidths(list()), GetParam().widths);
    // Each row adds to an exact running total: 0.10 + 0.20 prints 0.30, 100.30 - 0.3 prints 100,
    // and 0.005 then gives 100.005.
    const struct {
        const char* amount;
        const char* total;
    } steps[] = {{"0.10", "0.10"},
                 {"0.20", "0.30"},
                 {"100", "100.30"},
                 {"-0.3", "100"},
                 {"0.005", "100.005"}};
    int number = 0;
    for (const auto& step : steps) {
        insert(++number, "2009-11-08", QString::fromUtf8(step.amount));
        // 恢复显示 reloads the list and the totals label after the direct insert.
        clickTool(QStringLiteral("恢复显示"));
        EXPECT_EQ(totals(), totalsOf(number, step.total)) << step.amount;
    }
    // Dates stored as 2009-11-08 are listed as 2009年11月8日.
    EXPECT_EQ(column(1).first(), QStringLiteral("2009年11月8日"));
    // The list follows the window's height, the totals line under it.
    mainWindow()->resize(800, 700);
    EXPECT_EQ(list().height(), 580);
    EXPECT_EQ(mainWindow()->findChild<QLabel*>(QStringLiteral("透明标签1"))->y(), 647);
}

// Amounts as a treasurer's table holds them: the totals line and the
// summary's subtotal add every number to its last digit, whatever its size,
// and say how many values were left out because they are no number.
TEST_P(LedgerTest, TotalsAndSubtotalsAddAmountsOfAnySizeAndCountWhatIsNoNumber) {
    // Four of these are no number: the full-width digits, the exponent, the empty text and 十元; the
    // other eight add up to exact. Signs, a leading plus and surrounding blanks are accepted.
    const char* amounts[] = {
        "12345678901234567890.12",  // many digits
        "0.1234567",                // many decimals
        // A zero as wide as the report's sums, so that they print on one line.
        "0.000000000000000000000000000000000000000000",
        "-0.0000001",  // signs
        "+5.5", "-250.75",
        " 1000 ",  // blanks around
        "-99999999999999999999999.000000001",
        "１２",  // full-width digits: no number
        "1e3",   // an exponent: no number
        "",      // empty
        "十元",  // text
    };
    // The numbers among them, added by hand.
    const char* exact = "-99987654321098765431354.006543401";
    int number = 0;
    for (const char* amount : amounts) {
        insert(++number, "2009-11-08", QString::fromUtf8(amount));
    }
    ASSERT_NE(openModule(), nullptr);
    // The label counts all twelve rows but adds only the eight numbers, then states how many were
    // left out.
    EXPECT_EQ(totals(),
              totalsOf(number, exact) + QStringLiteral("（其中4笔金额不是数字，未计入）"));

    // Every inserted row has category 奉献, so the summary's single subtotal must equal the totals
    // label's sum.
    const QString summary =
        renderReport(GetParam().summaryTemplate,
                     "select * from " + table() + " order by " + field(GetParam().category));
    EXPECT_TRUE(
        lineWith(summary, "奉献 小计").endsWith(QLatin1Char(' ') + QString::fromUtf8(exact)))
        << summary.toStdString();
}

TEST_P(LedgerTest, SavesRefuseWhatIsNotANumberOrEmptyAndSaySuccessOnlyWhenStored) {
    ASSERT_NE(openModule(), nullptr);
    // Seven saves in one window; the first, with an empty remark, is refused before its amount is
    // looked at, and 第一 as number is refused though its amount is fine.
    Inputs noRemark = complete("1", "5");
    noRemark[6].second = "";
    Inputs notANumber = complete("1", "五元");
    Inputs badNumber = complete("第一", "5");
    saveIn("增加", {noRemark, notANumber, complete("1", "0.10"), complete("2", " 0.20"), badNumber,
                    complete("3", "0.1234567"), complete("4", "1234567890123456")});
    EXPECT_EQ(
        user.texts(),
        QStringList({"输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！",
                     "“" + field(GetParam().amountField) + "”必须是数字！", "添加数据成功！",
                     "添加数据成功！", "“编号”必须是整数！", "添加数据成功！", "添加数据成功！"}));
    EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Stop);
    EXPECT_EQ(user.boxes()[4].icon, MessageIcon::Stop);
    // Only the four successes are stored, amounts as typed: " 0.20" keeps its leading blank.
    EXPECT_EQ(values("select 编号 || '|' || " + field(GetParam().dateField) + " || '|' || " +
                     field(GetParam().amountField) + " from " + table()),
              QStringList({"1|2009-11-08|0.10", "2|2009-11-08| 0.20", "3|2009-11-08|0.1234567",
                           "4|2009-11-08|1234567890123456"}));
    // 0.10 + 0.20 + 0.1234567 + 1234567890123456 = 1234567890123456.4234567: large and
    // many-decimal amounts add without rounding.
    EXPECT_EQ(totals(), totalsOf(4, "1234567890123456.4234567"));
}

// A date typed into the edit window's date box after a click into it is
// the date saved.
TEST_P(LedgerTest, ADateTypedAfterAClickIsSaved) {
    ASSERT_NE(openModule(), nullptr);
    Inputs inputs = complete("1", "5");
    // Index 1 is the date, removed so fill leaves the typed one in place.
    inputs.removeAt(1);  // the date: typed
    inNextModal([&](QDialog& window) {
        auto* date = window.findChild<QWidget*>(QStringLiteral("日期框1"));
        // The click and the typing are posted and then delivered by processEvents before fill
        // runs; 20261103 is saved as 2026-11-03.
        hv::test::postClick(date);
        hv::test::postText(date, QStringLiteral("20261103"));
        QApplication::processEvents();
        fill(window, inputs);
        click(&window, "超级按钮1");
    });
    clickTool(QStringLiteral("增加"));
    EXPECT_EQ(user.texts(), QStringList{"添加数据成功！"});
    EXPECT_EQ(values("select " + field(GetParam().dateField) + " from " + table()),
              QStringList{"2026-11-03"});
}

// The add window stays open after a save: each further record gets the
// next number, as its note says.
TEST_P(LedgerTest, EachAddInAnOpenWindowGetsTheNextNumber) {
    // The highest stored number is 8, so the window offers 9 first.
    insert(8, "2009-11-08", "1");
    ASSERT_NE(openModule(), nullptr);
    QStringList offered;
    inNextModal([&](QDialog& window) {
        for (const char* amount : {"2", "3"}) {
            offered << hv::forms::controlText(&window, "编辑框_编号");
            Inputs inputs = complete(QString(), QString::fromUtf8(amount));
            // The number is dropped from the inputs so the offered one is saved; after each save
            // the box shows the next, 10 and then 11.
            inputs.removeFirst();  // the number offered
            fill(window, inputs);
            click(&window, "超级按钮1");
        }
        offered << hv::forms::controlText(&window, "编辑框_编号");
    });
    clickTool("增加");
    EXPECT_EQ(offered, QStringList({"9", "10", "11"}));
    EXPECT_EQ(values("select 编号 || '/' || " + field(GetParam().amountField) + " from " + table()),
              QStringList({"8/1", "9/2", "10/3"}));
}

TEST_P(LedgerTest, ModifyShowsTheSelectedRecordAndNeedsOne) {
    insert(1, "2009-01-05", "10");
    insert(2, "2009-02-06", "20");
    ASSERT_NE(openModule(), nullptr);
    // With no row selected, modify shows a refusal.
    clickTool(QStringLiteral("修改"));
    EXPECT_EQ(user.texts(), QStringList{"请选择要修改的数据！"});
    user.clear();
    selectRow(1);
    QStringList shown;
    // Number 2 with an empty amount is refused; the same record is then saved with 20 and again
    // with 20.5.
    Inputs emptied = complete("2", "");
    inNextModal([&](QDialog& window) {
        shown << hv::forms::controlText(&window, "编辑框_编号")
              << hv::forms::controlText(&window, "日期框1")
              << hv::forms::controlText(&window, amountBox());
        fill(window, emptied);
        click(&window, "超级按钮1");
        fill(window, complete("2", "20"));
        click(&window, "超级按钮1");
        // The refill left no row selected: a second modify saves the same
        // record again.
        fill(window, complete("2", "20.5"));
        click(&window, "超级按钮1");
    });
    clickTool(QStringLiteral("修改"));
    EXPECT_EQ(shown, QStringList({"2", "2009-02-06", "20"}));
    EXPECT_EQ(user.texts(),
              QStringList({"输入的信息不能有空！若信息不确定，则可用[无]或[未知]填写！",
                           "修改数据成功！", "修改数据成功！"}));
    EXPECT_EQ(values("select " + field(GetParam().amountField) + " from " + table()),
              QStringList({"10", "20.5"}));
    // 10 + 20.5 is shown as 30.50.
    EXPECT_EQ(totals(), totalsOf(2, "30.50"));
}

TEST_P(LedgerTest, TheRemarkIsAMultiLineBoxThatKeepsItsLineBreaks) {
    ASSERT_NE(openModule(), nullptr);
    Inputs inputs = complete("1", "10");
    // The last pair is the remark; here it carries a line break.
    inputs.last().second = QStringLiteral("第一行\n第二行");
    saveIn("增加", {inputs});
    EXPECT_EQ(values("select 备注 from " + table()), QStringList{"第一行\n第二行"});
    selectRow(0);
    QString shown;
    bool multiLine = false;
    inNextModal([&](QDialog& window) {
        // The remark box must be a QPlainTextEdit, which holds several lines, and must show the
        // stored text with its break.
        multiLine = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框_备注")) != nullptr;
        shown = hv::forms::controlText(&window, "编辑框_备注");
        click(&window, "超级按钮1");
    });
    clickTool(QStringLiteral("修改"));
    EXPECT_TRUE(multiLine);
    EXPECT_EQ(shown, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(values("select 备注 from " + table()), QStringList{"第一行\n第二行"});
}

TEST_P(LedgerTest, HasNoFindButtonAndItsReportAddsEveryCent) {
    insert(1, "2009-11-08", "0.10");
    insert(2, "2009-11-09", "0.20");
    ASSERT_NE(openModule(), nullptr);
    auto* toolbar = mainWindow()->findChild<hv::forms::ToolBar*>(QStringLiteral("工具条"));
    QStringList captions;
    for (int i = 0; i < toolbar->buttonCount(); ++i) {
        captions << toolbar->caption(i);
    }
    EXPECT_EQ(captions, QStringList({"增加", "修改", "删除", "缩放显示", "恢复显示", "打印",
                                     "导出数据", "退出"}));
    const QString text = renderReport(GetParam().reportTemplate, "select * from " + table());
    EXPECT_TRUE(text.contains(QStringLiteral("2009年11月9日"))) << text.toStdString();
    // The report's total line for two rows must end with the exact 0.10 + 0.20 = 0.30.
    EXPECT_TRUE(lineWith(text, "合计：2 条").endsWith(QStringLiteral(" 0.30")))
        << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ledgers, LedgerTest, ::testing::ValuesIn(kLedgers));

}  // namespace

namespace {

// ---------------------------------------------------------------- deposits

class DepositsTest : public FinanceTest {
  public:
    DepositsTest() : FinanceTest("mod_deposits.so") {}

    static Inputs deposit(const char* date, const char* amount, const char* term,
                          const char* rate) {
        // Nine pairs in a fixed order; index 4 is the bank combo, which one test empties.
        return {
            {"编辑框_支票编号", "Z1"}, {"日期框_存款日期", date},       {"编辑框_存入金额", amount},
            {"编辑框_存入年限", term}, {"组合框_存款银行", "工商银行"}, {"编辑框_利率", rate},
            {"组合框_存款人", "张三"}, {"组合框_存款帐号", "6222"},     {"编辑框_备注", "无"}};
    }

    // 是否已到期 comes first, so an unmarked row's text begins with |.
    QStringList worked() {
        return values(
            "select 是否已到期 || '|' || 存款日期 || '|' || 到期日期 || '|' || 到期利息 "
            "from 存款管理");
    }
};

TEST_F(DepositsTest, MaturityAndOneYearsInterestAsWorkedOutAtEverySave) {
    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("存款管理"));
    // Interest is for one year whatever the term: 10000 at 2.25, with or without %, gives 225, and
    // 1000 at 3% gives 30 for 1 or 4 years. Maturity adds the term in years: 2020-02-29 plus 1 is
    // 2021年2月28日, plus 4 is 2024年2月29日; a term of 0 matures the same day, and 0.10 at 10% gives
    // 0.01.
    const struct {
        const char* date;
        const char* amount;
        const char* term;
        const char* rate;
        const char* stored;  // 是否已到期|存款日期|到期日期|到期利息
    } cases[] = {
        {"2009-11-08", "10000", "3", "2.25%", "|2009-11-08|2012年11月8日|225"},
        {"2009-11-08", "10000", "3", "2.25", "|2009-11-08|2012年11月8日|225"},  // every digit
        {"2009-11-08", "10000.50", "1", " 2.25% ", "|2009-11-08|2010年11月8日|225.01125"},
        {"2020-02-29", "1000", "1", "3%", "|2020-02-29|2021年2月28日|30"},
        {"2020-02-29", "1000", "4", "3%", "|2020-02-29|2024年2月29日|30"},
        {"2009-11-08", "0.10", "0", "10%", "|2009-11-08|2009年11月8日|0.01"},
        {"2009-12-31", "100", "2", "1.5", "|2009-12-31|2011年12月31日|1.50"},
    };
    QList<Inputs> saves;
    QStringList expected;
    for (const auto& c : cases) {
        saves << deposit(c.date, c.amount, c.term, c.rate);
        expected << QString::fromUtf8(c.stored);
    }
    saveIn("增加", saves);
    EXPECT_EQ(worked(), expected);
    EXPECT_EQ(user.texts(), QStringList(saves.size(), QStringLiteral("添加数据成功！")));
    // 10000 + 10000 + 10000.50 + 1000 + 1000 + 0.10 + 100 = 32100.60 over seven rows.
    EXPECT_EQ(mainWindow()->findChild<QLabel*>(QStringLiteral("透明标签1"))->text(),
              QStringLiteral("存款笔数为：7 笔     存款总金额为：32100.60 元"));
    // Column 3 shows the first row's deposit date in 年月日 form.
    EXPECT_EQ(list().cell(0, 3), QStringLiteral("2009年11月8日"));
}

TEST_F(DepositsTest, WhatIsNoNumberIsRefusedBeforeAnythingIsWritten) {
    ASSERT_NE(openModule(), nullptr);
    Inputs noBank = deposit("2009-11-08", "1", "1", "1%");
    // Index 4 is 组合框_存款银行; emptied, the set is refused as having a blank input.
    noBank[4].second = "";
    saveIn("增加",
           {deposit("2009-11-08", "一万", "1", "2%"), deposit("2009-11-08", "1", "1.5", "2%"),
            deposit("2009-11-08", "1", "三", "2%"), deposit("2009-11-08", "1", "1", "2%%"),
            deposit("2009-11-08", "1", "1", "abc"), noBank, deposit("2009-11-08", "1", "-1", "2%"),
            deposit("2009-11-08", "1", "7991", "2%"),
            deposit("2009-11-08", "1", "99999999999999999999", "2%")});
    // One refusal per set, in order, each before anything is written: 1.5 and 三 are no whole term,
    // 2%% and abc no rate. 2009 + 7990 = 9999 is the latest maturity, so 7991 is refused by the
    // limit, and so is a twenty-digit term, with the same message rather than the integer one.
    EXPECT_EQ(
        user.texts(),
        QStringList({"“存入金额”必须是数字！", "“存入年限”必须是整数！", "“存入年限”必须是整数！",
                     "“利率”必须是数字！", "“利率”必须是数字！",
                     "输入的信息不能有空！若信息不确定，则可用“无”或“未知”"
                     "填写！",
                     "“存入年限”不能小于0！", "“存入年限”不能超过7990年：到期日期最晚为9999年！",
                     "“存入年限”不能超过7990年：到期日期最晚为9999年！"}));
    for (const auto& box : user.boxes()) {
        EXPECT_EQ(box.icon, MessageIcon::Stop);
    }
    EXPECT_TRUE(worked().isEmpty());
}

// Amounts, rates and terms of any size within what a date can hold.
TEST_F(DepositsTest, AmountsAndRatesOfAnySizeAndLongTermsAreSaved) {
    ASSERT_NE(openModule(), nullptr);
    // 1234567890123456 at 0.0000001% gives 1234567.890123456; 0.1234567 at 123456789.5% gives
    // 152415.6782426465; a term of 7990 from 2009 reaches 9999.
    saveIn("增加", {deposit("2009-11-08", "1234567890123456", "1000", "0.0000001%"),
                    deposit("2009-11-08", "0.1234567", "7990", "123456789.5%")});
    EXPECT_EQ(user.texts(), QStringList(2, QStringLiteral("添加数据成功！")));
    EXPECT_EQ(worked(), QStringList({"|2009-11-08|3009年11月8日|1234567.890123456",
                                     "|2009-11-08|9999年11月8日|152415.6782426465"}));
    EXPECT_EQ(mainWindow()->findChild<QLabel*>(QStringLiteral("透明标签1"))->text(),
              QStringLiteral("存款笔数为：2 笔     存款总金额为：1234567890123456.1234567 元"));
}

TEST_F(DepositsTest, ModifyClearsTheMarkAndShowsTheSelectedDeposit) {
    ASSERT_NE(openModule(), nullptr);
    saveIn("增加",
           {deposit("2001-05-01", "500", "1", "2%"), deposit("2002-06-02", "600", "2", "3%")});
    // Marks every deposit as matured, outside the window.
    ASSERT_TRUE(db().execute("update 存款管理 set 是否已到期 = '√'"));
    user.clear();
    clickTool(QStringLiteral("恢复显示"));
    selectRow(1);
    QStringList shown;
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("存款信息修改"));
        for (const char* box : {"日期框_存款日期", "编辑框_存入金额", "编辑框_利率"}) {
            shown << hv::forms::controlText(&window, QString::fromUtf8(box));
        }
        // Only the term changes, from 2 to 5: maturity moves to 2007 and interest stays 600 × 3% =
        // 18, while the saved row's mark is cleared and the other row keeps √.
        hv::forms::setControlText(&window, "编辑框_存入年限", "5");
        click(&window, "超级按钮1");
    });
    clickTool(QStringLiteral("修改"));
    EXPECT_EQ(shown, QStringList({"2002-06-02", "600", "3%"}));
    EXPECT_EQ(user.texts(), QStringList{"修改数据成功！"});
    EXPECT_EQ(worked(),
              QStringList({"√|2001-05-01|2002年5月1日|10", "|2002-06-02|2007年6月2日|18"}));
}

TEST_F(DepositsTest, FindMatchesAnExactDayAndSubstringsAndSaysWhenNothingIsFound) {
    ASSERT_NE(openModule(), nullptr);
    saveIn("增加",
           {deposit("2009-11-08", "1000", "1", "2%"), deposit("2009-11-09", "1500", "1", "2%"),
            deposit("2009-11-08", "2000", "1", "3%")});
    user.clear();
    // seen collects column 4, the amount, after each step; dates holds column 3 after the amount
    // search.
    QList<QStringList> seen;
    QList<int> widthsBefore;
    QList<int> widthsAfter;
    QStringList dates;
    inNextModal([&](QDialog& window) {
        auto& results = list(&window);
        widthsBefore = listWidths(results);
        seen << column(4, &window);
        // The typed date runs no search by itself...
        type(&window, "编辑框_存款日期", "2009年11月8日");
        seen << column(4, &window);
        // ...it takes part in the next one another criterion starts.
        type(&window, "编辑框_存入金额", "0");
        // Amount 0 matches all three amounts as part of their text, and the typed date then limits
        // them to the two of 2009-11-08.
        seen << column(4, &window);
        dates = column(3, &window);
        widthsAfter = listWidths(results);
        // Rate 3 leaves only the deposit at 3%.
        type(&window, "编辑框_利率", "3");
        seen << column(4, &window);
        type(&window, "编辑框_存款日期", "2009-2-30");
        // Clearing the rate searches again, now with the impossible day 2009-2-30: nothing
        // matches, which gives the first of the two failure messages.
        type(&window, "编辑框_利率", "");
        seen << column(4, &window);
        EXPECT_EQ(results.columnCount(), 13);
        // Emptying the date runs no search; typing Z into 编辑框_支票编号 then finds all three.
        type(&window, "编辑框_存款日期", "");
        type(&window, "编辑框_支票编号", "Z");
        seen << column(4, &window);
        // A remark with SQL in it matches no row, giving the second failure message; the table
        // still holds three rows afterwards.
        type(&window, "编辑框_备注", "'; drop table 存款管理; --");
        seen << column(4, &window);
    });
    clickTool(QStringLiteral("查找"));
    EXPECT_EQ(seen, QList<QStringList>({{"1000", "1500", "2000"},
                                        {"1000", "1500", "2000"},
                                        {"1000", "2000"},
                                        {"2000"},
                                        {},
                                        {"1000", "1500", "2000"},
                                        {}}));
    EXPECT_EQ(dates, QStringList({"2009年11月8日", "2009年11月8日"}));
    // 存款编号 is as wide as its caption.
    EXPECT_EQ(widthsBefore, QList<int>({52, 60, 80, 100, 60, 60, 80, 40, 60, 100, 60, 100, 60}));
    // After a search every column but the first is 100 wide.
    EXPECT_EQ(widthsAfter,
              QList<int>({52, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}));
    EXPECT_EQ(user.texts(), QStringList(2, QStringLiteral("查询失败！共查到：0条记录！")));
    EXPECT_EQ(values("select count(*) from 存款管理"), QStringList{"3"});
}

TEST_F(DepositsTest, ReportTotalsTheAmountsExactly) {
    ASSERT_NE(openModule(), nullptr);
    saveIn("增加",
           {deposit("2009-11-08", "0.10", "1", "2%"), deposit("2009-11-09", "0.20", "1", "2%")});
    // The deposit report's total for two rows must be exactly 0.30.
    const QString text = renderReport("财务存款信息表.grf", "select * from 存款管理");
    EXPECT_TRUE(text.contains(QStringLiteral("2009年11月9日"))) << text.toStdString();
    EXPECT_TRUE(lineWith(text, "合计：2 条").endsWith(QStringLiteral(" 0.30")))
        << text.toStdString();
}

}  // namespace

namespace {

// ---------------------------------------------------------------- ledger query

class LedgerQueryTest : public FinanceTest {
  public:
    LedgerQueryTest() : FinanceTest("mod_ledgerquery.so") {}

    // Four complete income rows, one remark with an apostrophe, then a row with only number, date
    // and amount, and two expenses on different days.
    void SetUp() override {
        FinanceTest::SetUp();
        const char* income[][7] = {
            {"1", "2008-11-02", "5", "奉献", "张三", "李四", "主日"},
            {"2", "2008-11-02", "15", "什一", "王五", "李四", "O'Neil"},
            {"3", "2008-11-03", "25.5", "奉献", "张三", "赵六", "感恩"},
            {"4", "2008-11-04", "7", "奉献", "张三", "李四", "无"},
        };
        for (const auto& row : income) {
            QVariantList values;
            values << QString::fromUtf8(row[0]).toInt();
            for (int k = 1; k < 7; ++k) {
                values << QString::fromUtf8(row[k]);
            }
            ASSERT_TRUE(db().execute("insert into 收入管理 values (?, ?, ?, ?, ?, ?, ?)", values));
        }
        ASSERT_TRUE(
            db().execute("insert into 收入管理 (编号, 收入日期, 收入金额) "
                         "values (5, '2008-11-02', '50')"));  // NULLs: never listed
        ASSERT_TRUE(
            db().execute("insert into 支出管理 values (1, '2008-11-02', '30', '灯油', "
                         "'日常', '张三', '李四', '无'), (2, '2008-12-01', '40', '诗本', "
                         "'圣工', '王五', '李四', '无')"));
    }

    // A category not in the box gives findText -1, which clears the selection.
    void choose(const char* category) {
        auto* box = mainWindow()->findChild<QComboBox*>(QStringLiteral("组合框_查询分类"));
        box->setCurrentIndex(box->findText(QString::fromUtf8(category)));
    }

    // Runs one query with these inputs (the others emptied) and gives the
    // 编号 column of the result.
    QStringList query(const Inputs& inputs) {
        // Empties every input of both categories first, so each call searches with its own inputs
        // only; the result is column 0, the numbers.
        for (const char* box :
             {"编辑框_收入编号", "编辑框_收入日期", "编辑框_收入金额", "组合框_收入来源",
              "组合框_收入经手人", "组合框_收入审核", "编辑框_收入备注", "编辑框_支出编号",
              "编辑框_支出日期", "编辑框_支出金额", "组合框_支出分类", "编辑框_支出用途",
              "组合框_支出经手人", "组合框_支出审核", "编辑框_支出备注"}) {
            hv::forms::setControlText(mainWindow(), QString::fromUtf8(box), {});
        }
        fill(*mainWindow(), inputs);
        click(mainWindow(), "超级按钮1");
        return column(0);
    }
};

TEST_F(LedgerQueryTest, CriteriaPerCategoryWithAnExactDay) {
    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("收支查询"));
    // No category chosen yet: refused.
    query({});
    EXPECT_EQ(user.texts(), QStringList{"请选择相应的分类！"});
    choose("收入管理");
    // Choosing income disables the expense inputs.
    EXPECT_FALSE(mainWindow()->findChild<QWidget*>(QStringLiteral("编辑框_支出编号"))->isEnabled());
    // Both date forms match the exact day; amount 5 matches 5, 15 and 25.5 as text but not 7; 张
    // and 李 match as parts; O'Neil matches with its apostrophe; an expense input changes nothing.
    // Row 5 never appears.
    const struct {
        Inputs inputs;
        QStringList found;
    } incomeCases[] = {
        {{}, {"1", "2", "3", "4"}},
        {{{"编辑框_收入日期", "2008-11-2"}}, {"1", "2"}},
        {{{"编辑框_收入日期", "2008年11月2日"}}, {"1", "2"}},
        {{{"编辑框_收入日期", "2008-11-02"}, {"组合框_收入来源", "奉献"}}, {"1"}},
        {{{"编辑框_收入金额", "5"}}, {"1", "2", "3"}},
        {{{"组合框_收入经手人", "张"}, {"组合框_收入审核", "李"}}, {"1", "4"}},
        {{{"编辑框_收入备注", "O'Neil"}}, {"2"}},
        {{{"编辑框_支出编号", "2"}}, {"1", "2", "3", "4"}},  // the other category's inputs
    };
    for (const auto& c : incomeCases) {
        user.clear();
        EXPECT_EQ(query(c.inputs), c.found) << c.found.join(',').toStdString();
        // The success message counts the rows found.
        EXPECT_EQ(user.texts(),
                  QStringList{QStringLiteral("查询成功！共查到：%1条记录！").arg(c.found.size())});
    }
    EXPECT_EQ(captions(),
              QStringList({"编号", "收入日期", "收入金额", "收入来源", "经手人", "审核", "备注"}));
    EXPECT_EQ(listWidths(list()), QList<int>({50, 100, 100, 100, 100, 100, 230}));
    EXPECT_EQ(column(1).first(), QStringLiteral("2008年11月2日"));

    choose("支出管理");
    // For expenses the exact day finds number 2, and 灯 with 日 finds number 1.
    EXPECT_EQ(query({{"编辑框_支出日期", "2008年12月1日"}}), QStringList{"2"});
    EXPECT_EQ(query({{"编辑框_支出用途", "灯"}, {"组合框_支出分类", "日"}}), QStringList{"1"});
    EXPECT_EQ(listWidths(list()), QList<int>({40, 100, 100, 100, 100, 100, 100, 140}));

    // No match, a blank or impossible day, a value with SQL in it: nothing
    // listed, the columns kept.
    for (const Inputs& inputs : QList<Inputs>{{{"编辑框_支出金额", "999"}},
                                              {{"编辑框_支出日期", " "}},
                                              {{"编辑框_支出日期", "2008-2-30"}},
                                              {{"编辑框_支出备注", "' or '1'='1"}}}) {
        user.clear();
        EXPECT_EQ(query(inputs), QStringList());
        EXPECT_EQ(user.texts(), QStringList{"查询失败！共查到：0条记录！"});
        EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
        // An empty result keeps the expense columns: eight captions.
        EXPECT_EQ(captions().size(), 8);
    }
    // Both expense rows are still there after the remark with SQL in it.
    EXPECT_EQ(values("select count(*) from 支出管理"), QStringList{"2"});
}

}  // namespace

namespace {

// ---------------------------------------------------------------- category summary

class SummaryTest : public FinanceTest {
  public:
    SummaryTest() : FinanceTest("mod_financereport.so") {}

    void SetUp() override {
        FinanceTest::SetUp();
        // Income rows on both sides of each bound: the ends of 2019 and 2020, the last day of
        // January, 29 February and the first of March.
        const char* income[][4] = {
            {"2019-12-31", "100", "奉献", "乙"},  {"2020-01-01", "0.10", "奉献", "乙"},
            {"2020-01-15", "0.20", "什一", "甲"}, {"2020-01-31", "0.20", "奉献", "乙"},
            {"2020-02-01", "0.70", "奉献", "乙"}, {"2020-02-29", "1", "什一", "甲"},
            {"2020-03-01", "2", "奉献", "乙"},    {"2020-04-01", "3", "奉献", "乙"},
            {"2021-01-01", "100", "奉献", "乙"},
        };
        int number = 0;
        for (const auto& row : income) {
            ASSERT_TRUE(
                db().execute("insert into 收入管理 (编号, 收入日期, 收入金额, 收入来源, "
                             "经手人) values (?, ?, ?, ?, ?)",
                             {++number, QString::fromUtf8(row[0]), QString::fromUtf8(row[1]),
                              QString::fromUtf8(row[2]), QString::fromUtf8(row[3])}));
        }
        // Expenses, one on 29 February and three in March, added out of date order.
        ASSERT_TRUE(
            db().execute("insert into 支出管理 (编号, 支出日期, 支出金额, 支出分类) values "
                         "(1, '2020-02-29', '9', '日常'), (2, '2020-03-01', '1.5', '日常'), "
                         "(3, '2020-03-31', '2.5', '圣工'), (4, '2020-03-15', '0.25', "
                         "'日常')"));
    }

    void choose(const char* combo, const char* item) {
        auto* box = mainWindow()->findChild<QComboBox*>(QString::fromUtf8(combo));
        box->setCurrentIndex(box->findText(QString::fromUtf8(item)));
    }

    // Presses a way's button and gives the text of the report it printed.
    QString press(const char* button) {
        // Counts printed reports first, so a press that prints nothing gives an empty text.
        const qsizetype before = printed.texts.size();
        click(mainWindow(), button);
        return printed.texts.size() > before ? printed.texts.last() : QString();
    }

    // Checks a summary: its subtitle, each group's subtotal in order, and
    // the totals line.
    static void expectSummary(const QString& text, const char* subtitle,
                              const QList<std::pair<const char*, const char*>>& groups,
                              const char* totals, const char* sum) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(subtitle))) << subtitle << "\n"
                                                                << text.toStdString();
        // Each group's 小计 must come after the one before; the count below then allows no group
        // beyond those listed.
        qsizetype at = -1;
        for (const auto& [group, subtotal] : groups) {
            const QString line = lineWith(text, (std::string(group) + " 小计").c_str());
            EXPECT_TRUE(line.endsWith(QLatin1Char(' ') + QString::fromUtf8(subtotal)))
                << group << ": " << line.toStdString();
            const qsizetype here = text.indexOf(QString::fromUtf8(group) + " 小计");
            EXPECT_GT(here, at) << group << " out of order";
            at = here;
        }
        EXPECT_EQ(text.count(QStringLiteral(" 小计")), groups.size()) << text.toStdString();
        EXPECT_TRUE(lineWith(text, totals).endsWith(QLatin1Char(' ') + QString::fromUtf8(sum)))
            << lineWith(text, totals).toStdString();
    }

    hv::test::PrintedReports printed;
};

TEST_F(SummaryTest, EachWayReportsItsBoundsByCategoryWithSubtotals) {
    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("财务分类汇总报表"));

    // The refusals, in order; a button of another way does nothing.
    press("超级按钮1");
    // Choosing income fills 编辑框_分类名称 with 收入来源.
    choose("组合框_分类", "收入管理");
    EXPECT_EQ(hv::forms::controlText(mainWindow(), "编辑框_分类名称"), QStringLiteral("收入来源"));
    press("超级按钮1");
    choose("组合框_方式", "方式二");
    press("超级按钮2");
    // 方式一's button while 方式二 is chosen: no message, nothing printed.
    press("超级按钮1");
    EXPECT_EQ(user.texts(),
              QStringList({"请选择相应的分类！", "请选择相应的方式！", "请选择相应的年份！"}));
    EXPECT_TRUE(printed.texts.isEmpty());

    // 方式二 and 方式三 before any month or quarter is clicked: the whole year.
    hv::forms::setControlText(mainWindow(), "组合框_年份", "2020年");
    // Year 2020 with no month chosen: 什一 0.20 + 1 = 1.20, 奉献 0.10 + 0.20 + 0.70 + 2 + 3 = 6, seven
    // rows, 7.20; the 2019 and 2021 rows fall outside.
    expectSummary(press("超级按钮2"), "2020年", {{"什一", "1.20"}, {"奉献", "6"}}, "合计：7 条",
                  "7.20");
    // The year box loses its 年 after the press.
    EXPECT_EQ(hv::forms::controlText(mainWindow(), "组合框_年份"), QStringLiteral("2020"));
    choose("组合框_方式", "方式三");
    // Under 方式三 the 方式二 button prints nothing.
    EXPECT_EQ(press("超级按钮2"), QString());
    // The same year under 方式三, expected with 奉献 listed before 什一.
    expectSummary(press("超级按钮3"), "2020年 所有季度", {{"奉献", "6"}, {"什一", "1.20"}},
                  "合计：7 条", "7.20");

    // A month: 29 February belongs to February alone.
    choose("组合框_方式", "方式二");
    EXPECT_FALSE(mainWindow()->findChild<QWidget*>(QStringLiteral("分组框_方式一"))->isEnabled());
    click(mainWindow(), "单选框2");
    // February holds 0.70 on the 1st and 1 on the 29th; 31 January and 1 March stay out.
    expectSummary(press("超级按钮2"), "2020年2月", {{"什一", "1"}, {"奉献", "0.70"}}, "合计：2 条",
                  "1.70");
    click(mainWindow(), "单选框3");
    expectSummary(press("超级按钮2"), "2020年3月", {{"奉献", "2"}}, "合计：1 条", "2");

    // A quarter.
    choose("组合框_方式", "方式三");
    // 单选框14 picks the second quarter, which holds the 3 of 1 April.
    click(mainWindow(), "单选框14");
    expectSummary(press("超级按钮3"), "2020年 第2季度", {{"奉献", "3"}}, "合计：1 条", "3");

    // 方式一 holds its first and its last day; the sort field is a field of
    // the table or the category's own.
    choose("组合框_方式", "方式一");
    // 方式一 disables the year box.
    EXPECT_FALSE(mainWindow()->findChild<QWidget*>(QStringLiteral("组合框_年份"))->isEnabled());
    // Each date typed after a click into its box.
    for (const auto& [box, date] : {std::pair{"日期框_起始日期", "20200101"},
                                    std::pair{"日期框_截止日期", "2020年1月31日"}}) {
        // Each box gets a posted click and posted typing, delivered by processEvents; 20200101 and
        // 2020年1月31日 are both read as dates.
        auto* dateBox = mainWindow()->findChild<QWidget*>(QString::fromUtf8(box));
        hv::test::postClick(dateBox);
        hv::test::postText(dateBox, QString::fromUtf8(date));
        QApplication::processEvents();
    }
    // The range keeps both ends, 0.10 on 1 January and 0.20 on 31 January. A sort text of *, 收入来源,
    // 收入来源 with SQL appended, or 没有 gives the same order as 收入来源.
    for (const char* sort : {"*", "收入来源", "收入来源; drop table 收入管理", "没有"}) {
        hv::forms::setControlText(mainWindow(), "编辑框_分类名称", QString::fromUtf8(sort));
        expectSummary(press("超级按钮1"), "2020年1月1日 至 2020年1月31日",
                      {{"什一", "0.20"}, {"奉献", "0.30"}}, "合计：3 条", "0.50");
    }
    hv::forms::setControlText(mainWindow(), "编辑框_分类名称", "经手人");  // 乙 before 甲
    expectSummary(press("超级按钮1"), "2020年1月1日 至 2020年1月31日",
                  {{"奉献", "0.30"}, {"什一", "0.20"}}, "合计：3 条", "0.50");
    // All nine income rows remain after the sort texts.
    EXPECT_EQ(values("select count(*) from 收入管理"), QStringList{"9"});

    // Expenses, and the month kept by the library across windows.
    closeModule();
    ASSERT_NE(openModule(), nullptr);
    choose("组合框_分类", "支出管理");
    EXPECT_EQ(hv::forms::controlText(mainWindow(), "编辑框_分类名称"), QStringLiteral("支出分类"));
    choose("组合框_方式", "方式二");
    hv::forms::setControlText(mainWindow(), "组合框_年份", "2020");
    // Month still March: 日常 1.5 + 0.25 = 1.75, 圣工 2.50, total 4.25; the expense of 29 February is
    // left out.
    const QString expenses = press("超级按钮2");
    expectSummary(expenses, "2020年3月", {{"圣工", "2.50"}, {"日常", "1.75"}}, "合计：3 条",
                  "4.25");
    EXPECT_FALSE(expenses.contains(QStringLiteral("2020年2月29日")));
    // The page header is built from the fixture's system information.
    EXPECT_EQ(printed.headers.last(),
              QStringLiteral("教会名称：本地教会  地址：本市教堂路1号  联系电话：0000-0000000"));

    // A year that is no year is refused before any query.
    user.clear();
    // A year in Chinese numerals is no year: a single Stop box and nothing printed.
    hv::forms::setControlText(mainWindow(), "组合框_年份", "二〇二〇");
    EXPECT_EQ(press("超级按钮2"), QString());
    EXPECT_EQ(user.boxes().size(), 1);
    EXPECT_EQ(user.boxes().value(0).icon, MessageIcon::Stop);
}

}  // namespace
