// The book library: the shelf count through stock, lending and return, the
// lookups, the totals line and the reports.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <random>

#include "runtime/core/settings.h"
#include "runtime/data/connection_texts.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/tool_bar.h"
#include "runtime/report/report.h"
#include "tests/support/module_fixture.h"
#include "tests/support/other_program.h"
#include "tests/support/pdf_text.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;

// The three module libraries driven below, and the title fill() types unless a step gives another.
const char* kStock = "mod_bookstock.so";
const char* kLending = "mod_booklending.so";
const char* kReturn = "mod_bookreturn.so";
const QString kTitle = QStringLiteral("圣经注释");

// Starts on the stock module. The helpers drive the modules' edit windows through named controls
// and read the three tables 图书库存管理, 图书借出管理 and 图书还入管理. They also read return_sources, which
// records how many copies each return gave back from each lending. broken() lists every row that
// breaks the shelf-count rule, so an empty list means the rule holds.
class LibraryTest : public hv::test::ModuleTest {
  public:
    LibraryTest() : ModuleTest("mod_bookstock.so") {}

    // Opens a module's main window in place of the one open.
    void use(const char* library) {
        // The open module is closed first, so the new main window is the only one and its list is
        // read fresh.
        closeModule();
        ASSERT_NE(openModule(library), nullptr) << library;
    }

    // Fills every input a library edit window has.
    static void fill(QDialog& window, const QString& title, const QString& quantity,
                     const QString& name = "张三") {
        // One map serves all three edit windows: a text is typed only where a control of that name
        // exists. QMap walks its keys in sorted order, so the texts go in by key order, not in the
        // order listed here.
        const QMap<QString, QString> texts = {{"编辑框_书名", title},
                                              {"编辑框_作者", "值"},
                                              {"编辑框_价格", "值"},
                                              {"编辑框_出版社", "值"},
                                              {"组合框_图书分类", "值"},
                                              {"编辑框_联系电话", "值"},
                                              {"编辑框_出版日期", "2009-11-08"},
                                              {"编辑框_入库日期", "2009-11-08"},
                                              {"编辑框_借书日期", "2009-11-08"},
                                              {"编辑框_还书日期", "2009-11-08"},
                                              {"编辑框_姓名", name},
                                              {"编辑框_数量", quantity}};
        for (auto text = texts.begin(); text != texts.end(); ++text) {
            if (window.findChild<QWidget*>(text.key()) != nullptr) {
                type(&window, text.key(), text.value());
            }
        }
    }

    // Saves a new record, or the list's row `row` with a new 数量.
    void save(const char* library, int row, const QString& quantity,
              const QString& title = kTitle) {
        // A new record gets the title and quantity typed over the defaults of fill(); an existing
        // row changes only its 数量.
        if (row < 0) {
            save(library, row, {{"书名", title}, {"数量", quantity}});
        } else {
            save(library, row, {{"数量", quantity}});
        }
    }

    // Saves a new record with these fields typed over the defaults of
    // fill(), or the list's row `row` with these fields typed; first, when
    // `picked` is a row, the lookup's row `picked` is double-clicked.
    void save(const char* library, int row, const QMap<QString, QString>& fields, int picked = -1) {
        use(library);
        if (row >= 0) {
            selectRow(row);
        }
        // inNextModal is set before clickTool() opens the edit window, and the handler runs inside
        // that call. The tool clicked must therefore be 增加 for a new record and 修改 for a selected
        // row.
        inNextModal([&](QDialog& window) {
            if (row < 0) {
                fill(window, kTitle, "1");
            }
            // The lookup runs before the fields are typed, so a field typed here replaces what the
            // lookup copied into the form.
            if (picked >= 0) {
                pickInLookup(window, picked);
            }
            for (auto field = fields.begin(); field != fields.end(); ++field) {
                // 图书分类 is the only combo box; every other field is an edit box.
                type(&window, (field.key() == "图书分类" ? "组合框_" : "编辑框_") + field.key(),
                     field.value());
            }
            click(&window, "超级按钮1");
        });
        clickTool(row < 0 ? "增加" : "修改");
    }

    // Opens the edit window's lookup and double-clicks its row `row`; the
    // lookup is closed when it stays open.
    void pickInLookup(QDialog& window, int row) {
        // The hook catches the next modal dialog, the lookup, and clears itself first so that no
        // later dialog reaches it. It shows the lookup before the double-click and rejects it in
        // case the pick leaves it open.
        hv::forms::setModalHook([this, row](QDialog& lookup) {
            hv::forms::setModalHook(nullptr);
            lookup.show();
            doubleClickRow(list(&lookup), row);
            lookup.reject();
        });
        click(&window, "超级按钮_查找书库信息");
    }

    void remove(const char* library, int row) {
        use(library);
        selectRow(row);
        clickTool("删除");
    }

    // The last message of a step: a success when `refusal` is empty, else
    // that refusal with the stop icon, and then the tables as `before`.
    void expectOutcome(const QString& refusal, const QStringList& before) {
        // value() at index -1 on an empty list gives an empty text, so a step that showed nothing
        // fails the check instead of crashing.
        const QString last = user.texts().value(user.texts().size() - 1);
        if (refusal.isEmpty()) {
            EXPECT_TRUE(last == QStringLiteral("添加数据成功！") ||
                        last == QStringLiteral("修改数据成功！") ||
                        last == QStringLiteral("删除成功！"))
                << last.toStdString();
        } else {
            EXPECT_EQ(last, refusal);
            EXPECT_EQ(user.boxes().last().icon, MessageIcon::Stop);
            // A refusal must leave all three tables exactly as they were before.
            EXPECT_EQ(everything(), before);
        }
    }

    // Every row of the three tables.
    QStringList everything() {
        // A snapshot of all three tables as texts, compared before and after a step. coalesce
        // keeps a lending with a null 是否已还 in the list, since || with null yields null.
        return values(
                   "select 编号 || ',' || 书名 || ',' || 数量 || ',' || 库存数量 from "
                   "图书库存管理") +
               values(
                   "select 编号 || ',' || coalesce(是否已还, '') || ',' || 数量 from "
                   "图书借出管理") +
               values("select 编号 || ',' || 数量 from 图书还入管理");
    }

    // The rows of the three tables: "书名 数量/库存数量", "借 书名/姓名/数量",
    // "还 书名/姓名/数量".
    QStringList tableRows() {
        // Gives one string per row, in table order, for the steps that list every row.
        return values("select 书名 || ' ' || 数量 || '/' || 库存数量 from 图书库存管理") +
               values("select '借 ' || 书名 || '/' || 姓名 || '/' || 数量 from 图书借出管理") +
               values("select '还 ' || 书名 || '/' || 姓名 || '/' || 数量 from 图书还入管理");
    }

    // Where the three tables break the rule of the shelf count: for every
    // title, its stock rows hold on the shelf together the copies they own
    // less those lent and not yet returned (lent less returned, never below
    // 0), each row between 0 and its own 数量; a title with copies out has a
    // stock row; no borrower gave back more of a title than he borrowed;
    // every copy returned is given back from one of his lendings of it, none
    // of which took back more than it lent; and a lending carries "√"
    // exactly when all its copies came back.
    QStringList broken() {
        // out is a title's copies lent less those returned, each sum being 0 when there is none.
        // owned and onShelf sum over every stock row of the title, so a title on two rows counts
        // as one. titles unites all three tables, so a title that is only lent or returned is
        // checked too. Example: 5 owned, 4 lent and 2 returned give 2 out, so the shelf must hold
        // 3. givenBack is what return_sources records as given back from lending l.
        const QString out = QStringLiteral(
            "(coalesce((select sum(cast(数量 as integer)) from 图书借出管理 l where l.书名 = "
            "t.书名), 0) - coalesce((select sum(cast(数量 as integer)) from 图书还入管理 r "
            "where r.书名 = t.书名), 0))");
        const QString owned = QStringLiteral(
            "(select sum(cast(f.数量 as integer)) from 图书库存管理 f where f.书名 = t.书名)");
        const QString onShelf = QStringLiteral(
            "(select sum(cast(f.库存数量 as integer)) from 图书库存管理 f where f.书名 = t.书名)");
        const QString titles = QStringLiteral(
            "(select 书名 from 图书库存管理 union select 书名 from 图书借出管理 union select 书名 "
            "from 图书还入管理) t");
        const QString givenBack = QStringLiteral(
            "coalesce((select sum(copies) from return_sources k where k.lending_number = "
            "l.编号), 0)");
        // Each offence yields a labelled text. Checked: a title's shelf equals owned less out,
        // with out between 0 and owned; each 库存数量 survives a cast to integer and back, so 2.0
        // fails, and lies between 0 and its row's 数量; a title without stock has nothing out; per
        // title and borrower, no more is returned than lent; each return's 数量 equals what
        // return_sources gives it from lendings of the same title and borrower; no lending gives
        // back more than it lent; a lending is marked √ exactly when its copies came back.
        return values("select 'shelf ' || t.书名 || ': ' || " + onShelf + " from " + titles +
                      " where " + owned + " is not null and (" + onShelf + " <> " + owned + " - " +
                      out + " or " + out + " < 0 or " + out + " > " + owned + ")") +
               values(
                   "select 'row ' || 编号 || ': ' || 库存数量 from 图书库存管理 where 库存数量 is "
                   "not cast(cast(库存数量 as integer) as text) or cast(库存数量 as integer) < 0 "
                   "or cast(库存数量 as integer) > cast(数量 as integer)") +
               values("select 'out ' || t.书名 || ': ' || " + out + " from " + titles + " where " +
                      owned + " is null and " + out + " <> 0") +
               values(
                   "select 'above lent ' || 书名 || '/' || 姓名 from 图书还入管理 r group by 书名, "
                   "姓名 having sum(cast(数量 as integer)) > coalesce((select sum(cast(数量 as "
                   "integer)) from 图书借出管理 l where l.书名 = r.书名 and l.姓名 = r.姓名), 0)") +
               values(
                   "select 'given ' || 编号 from 图书还入管理 r where cast(数量 as integer) <> "
                   "coalesce((select sum(k.copies) from return_sources k join 图书借出管理 l on "
                   "l.编号 = k.lending_number where k.return_number = r.编号 and l.书名 = r.书名 "
                   "and l.姓名 = r.姓名), 0)") +
               values("select 'taken ' || 编号 from 图书借出管理 l where " + givenBack +
                      " > cast(数量 as integer)") +
               values(
                   "select 'marks ' || 编号 from 图书借出管理 l where (coalesce(是否已还, '') = "
                   "'√') <> (" +
                   givenBack +
                   " >= cast(数量 as integer)) or coalesce(是否已还, '') not in ('', '√')");
    }

    // 是否已还 of the lendings, by 编号.
    QMap<QString, QString> marksByNumber() {
        // section() splits at the first comma: the 编号 comes before it and the mark after it.
        QMap<QString, QString> marks;
        for (const QString& row :
             values("select 编号 || ',' || coalesce(是否已还, '') from 图书借出管理")) {
            marks.insert(row.section(',', 0, 0), row.section(',', 1));
        }
        return marks;
    }
};

// One title goes through a fixed list of steps on one stock row. Each step names the copies owned
// and out, so the shelf must hold owned less out, and it names the marks of the lendings.
TEST_F(LibraryTest, TheShelfCountStaysOwnedLessOutstanding) {
    enum Action {
        AddStock,
        SetStock,
        Lend,
        ModifyLending,
        DeleteLending,
        Return,
        ModifyReturn,
        DeleteReturn
    };
    const QString kShort = QStringLiteral("借出数量不能大于库存数量！");
    const QString kTooMany =
        QStringLiteral("还入数量加库存数量不可能大于库存总数量！请检查输入的还入数量是否正确！");
    const QString kStillLent = QStringLiteral("数量不能少于借出未还的数量！");
    const QString kReLent =
        QStringLiteral("库存数量不足，不能删除或减少还入数量！请先还入借出未还的图书。");
    const QString kNotWhole = QStringLiteral("数量必须是大于0的整数！");
    // The first steps trace as follows. 5 are stocked, and lendings of 2 and 1 leave 3 out.
    // Changing the first lending to 3 leaves 4 out and 1 on the shelf. Changing the second lending
    // to 3 would need 2 more copies, so it is refused with kShort, as is a new lending of 2. A
    // return of 2 leaves 2 out and marks nothing. Changed to 3, it gives back all 3 of the first
    // lending, which then gets √.
    const struct {
        Action action;
        int row;  // the list row, -1 for a new record
        const char* quantity;
        QString refusal;  // "" for a step that goes through
        int owned;
        int outstanding;
        QStringList marks;  // 是否已还 of the lendings in order
    } steps[] = {
        {AddStock, -1, "5", "", 5, 0, {}},
        {Lend, -1, "2", "", 5, 2, {""}},
        {Lend, -1, "1", "", 5, 3, {"", ""}},
        {ModifyLending, 0, "3", "", 5, 4, {"", ""}},
        {ModifyLending, 1, "3", kShort, 5, 4, {"", ""}},
        {Lend, -1, "2", kShort, 5, 4, {"", ""}},
        {Lend, -1, "2.5", kNotWhole, 5, 4, {"", ""}},
        {Return, -1, "2", "", 5, 2, {"", ""}},  // partial: marks nothing
        {ModifyReturn, 0, "3", "", 5, 1, {"√", ""}},
        {ModifyReturn, 0, "5", kTooMany, 5, 1, {"√", ""}},
        {ModifyReturn, 0, "3", "", 5, 1, {"√", ""}},  // saved again: moves and marks nothing more
        {DeleteLending, 1, "", "", 5, 0, {"√"}},      // lent: its copy goes back
        {SetStock, 0, "4", "", 4, 0, {"√"}},
        {SetStock, 0, "0", kNotWhole, 4, 0, {"√"}},
        {Lend, -1, "4", "", 4, 4, {"√", ""}},
        {Lend, -1, "1", kShort, 4, 4, {"√", ""}},
        {SetStock, 0, "3", kStillLent, 4, 4, {"√", ""}},
        {SetStock, 0, "6", "", 6, 4, {"√", ""}},
        {DeleteReturn, 0, "", kReLent, 6, 4, {"√", ""}},  // its copies are lent again
        {Return, -1, "4", "", 6, 0, {"√", "√"}},
        {DeleteReturn, 1, "", "", 6, 4, {"√", ""}},  // the lending is open again
        {Return, -1, "4", "", 6, 0, {"√", "√"}},
        {ModifyReturn, 1, "1", "", 6, 3, {"√", ""}},  // now partial: the mark goes
        {DeleteReturn, 0, "", "", 6, 6, {"", ""}},
        {Lend, -1, "1", kShort, 6, 6, {"", ""}},
        {Lend, -1, "-1", kNotWhole, 6, 6, {"", ""}},
    };
    // Counts the steps from 1 for the trace.
    int number = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << "step " << ++number);
        // The snapshot is taken and the messages are cleared before each step, so the last message
        // and any refusal belong to that step.
        const QStringList before = everything();
        user.clear();
        // Adding and modifying share save(), with row -1 meaning a new record; the quantity is the
        // only field typed over a row.
        switch (step.action) {
            case AddStock:
            case SetStock:
                save(kStock, step.row, step.quantity);
                break;
            case Lend:
            case ModifyLending:
                save(kLending, step.row, step.quantity);
                break;
            case Return:
            case ModifyReturn:
                save(kReturn, step.row, step.quantity);
                break;
            case DeleteLending:
                remove(kLending, step.row);
                break;
            case DeleteReturn:
                remove(kReturn, step.row);
                break;
        }
        expectOutcome(step.refusal, before);
        // The steps keep a single stock row, so each select gives one value.
        EXPECT_EQ(values("select 数量 from 图书库存管理"),
                  QStringList{QString::number(step.owned)});
        EXPECT_EQ(values("select 库存数量 from 图书库存管理"),
                  QStringList{QString::number(step.owned - step.outstanding)});
        EXPECT_EQ(values("select coalesce(是否已还, '') from 图书借出管理"), step.marks);
    }
}

// Orders of steps that once let the shelf count drift from the lendings and
// returns, and the routes a refusal's advice names: after every step the rule
// holds and the lendings carry the marks given; a refused step (stop icon)
// leaves the three tables as they were, and where it names a step, that step
// and then the refused one go through.
TEST_F(LibraryTest, NoOrderOfStepsBreaksTheShelfCount) {
    // Module indexes libraries below, so its order must stay Stock, Lending, Return. Act chooses
    // between remove() and save().
    enum Module { Stock, Lending, Return };
    enum Act { Add, Modify, Delete };
    const QString kHasReturn =
        QStringLiteral("此借出记录已有还入记录！请先删除相应的还入记录，再删除或修改此借出记录。");
    const QString kCopiesOut =
        QStringLiteral("此书还有借出未还的图书！请先还入借出的图书，再删除此书或修改书名。");
    const QString kReLent =
        QStringLiteral("库存数量不足，不能删除或减少还入数量！请先还入借出未还的图书。");
    const QString kShort = QStringLiteral("借出数量不能大于库存数量！");
    const QString kTooMany =
        QStringLiteral("还入数量加库存数量不可能大于库存总数量！请检查输入的还入数量是否正确！");
    const QString kStillLent = QStringLiteral("数量不能少于借出未还的数量！");
    // The fields have defaults, so a step can be written positionally up to the fields it needs,
    // or with designated initializers. C++ requires designated initializers in declaration order,
    // so moving a field changes how the positional steps read.
    struct Step {
        Module module;
        Act act;
        int row;  // the list row, -1 for a new record
        QMap<QString, QString> fields = {};
        QString refusal = {};    // "" for a step that goes through
        QStringList marks = {};  // 是否已还 of the lendings in order
        // When given: every row of the three tables (tableRows()).
        QStringList rows = {};
        int picked = -1;  // a return made from this row of the lendings' lookup
        // A question the step asks, and the user's answer: No stores nothing.
        QString asked = {};
        MessageAnswer answer = MessageAnswer::Yes;
        // Run by another program before the step.
        QStringList elsewhere = {};
        bool drifted = false;  // the tables break the rule on purpose
        // When given: 还书日期 of the returns in order.
        QStringList returned = {};
    };
    const QMap<QString, QString> five = {{"数量", "5"}};
    // Without a title, lend leaves 书名 to the default kTitle of fill(). The same map serves a
    // return, which also takes the name and quantity.
    const auto lend = [](const char* name, const char* quantity, const char* title = nullptr) {
        QMap<QString, QString> fields{{"姓名", name}, {"数量", quantity}};
        if (title != nullptr) {
            fields["书名"] = QString::fromUtf8(title);
        }
        return fields;
    };
    const auto stock = [](const char* title, const char* quantity) {
        return QMap<QString, QString>{{"书名", title}, {"数量", quantity}};
    };
    const auto lendOn = [&lend](const char* name, const char* quantity, const char* title,
                                const char* date) {
        QMap<QString, QString> fields = lend(name, quantity, title);
        fields["借书日期"] = QString::fromUtf8(date);
        return fields;
    };
    // The question asked before a rename that must carry all of the title's other records along
    // with it.
    const auto wholeRename = [](const QString& from, const QString& to) {
        return QStringLiteral(
                   "此书还有借出未还的图书，同名的其他库存记录容纳不下。\n"
                   "是否把“%1”的全部库存、借出和还入记录都改为“%2”？")
            .arg(from, to);
    };
    const QString kAboveStock =
        QStringLiteral("数量不能大于此书的库存总数量！请检查输入的数量是否正确！");
    // The largest signed 64-bit integer. Two returns of it sum past the integer range, which the
    // sequence that uses it expects to fail the write.
    const QString kMax = QStringLiteral("9223372036854775807");
    // The refusal that names the borrower, the title and the copies still out.
    const auto aboveLent = [](const QString& name, const QString& title, int out) {
        return QStringLiteral(
                   "还入数量不能大于借出未还的数量！“%1”借出的“%2”未还的只有%3本，请检查输入的还入"
                   "数量是否正确！")
            .arg(name, title)
            .arg(out);
    };
    const auto returnOn = [](const char* date, const char* quantity = nullptr) {
        QMap<QString, QString> fields{{"还书日期", QString::fromUtf8(date)}};
        if (quantity != nullptr) {
            fields["数量"] = QString::fromUtf8(quantity);
        }
        return fields;
    };
    // Each sequence is a named list of steps that starts from empty tables and is checked step by
    // step below.
    const struct {
        const char* name;
        QList<Step> steps;
    } sequences[] = {
        {"a returned lending is deleted with its return",
         {
             {Stock, Add, -1, five, "", {}},
             {Lending, Add, -1, lend("张三", "2"), "", {""}},
             {Return, Add, -1, lend("张三", "2"), "", {"√"}},
             {Lending, Delete, 0, {}, "", {}, {"圣经注释 5/5"}},
         }},
        {"a borrower's only lending takes its partial returns with it",
         {
             {Stock, Add, -1, five, "", {}},
             {Lending, Add, -1, lend("张三", "2"), "", {""}},
             {Lending, Add, -1, lend("李四", "1"), "", {"", ""}},
             {Return, Add, -1, lend("张三", "1"), "", {"", ""}},
             {Lending, Delete, 0, {}, "", {""}, {"圣经注释 5/4", "借 圣经注释/李四/1"}},
             {Return, Add, -1, lend("李四", "1"), "", {"√"}},
         }},
        {"a partial return its borrower's other lendings cannot hold: its advice",
         {
             {Stock, Add, -1, five, "", {}},
             {Lending, Add, -1, lend("张三", "3"), "", {""}},
             {Lending, Add, -1, lend("张三", "1"), "", {"", ""}},
             {Return, Add, -1, lend("张三", "2"), "", {"", ""}},
             {Return, Add, -1, lend("张三", "1"), "", {"", "√"}},
             {Lending, Delete, 0, {}, kHasReturn, {"", "√"}},
             {Return, Delete, 0, {}, "", {"", "√"}},
             {Lending, Delete, 0, {}, "", {"√"}},
         }},
        {"deleting a partial return keeps the full return's mark",
         {
             {Stock, Add, -1, five, "", {}},
             {Lending, Add, -1, lend("张三", "1"), "", {""}},
             {Lending, Add, -1, lend("张三", "2"), "", {"", ""}},
             {Return, Add, -1, lend("张三", "1"), "", {"√", ""}},
             {Return, Add, -1, lend("张三", "1"), "", {"√", ""}},
             {Return, Delete, 1, {}, "", {"√", ""}},
         }},
        {"a returned lending's quantity is corrected with its return",
         {
             {Stock, Add, -1, five, "", {}},
             {Lending, Add, -1, lend("张三", "2"), "", {""}},
             {Return, Add, -1, lend("张三", "2"), "", {"√"}},
             {Lending,
              Modify,
              0,
              {{"数量", "3"}},
              "",
              {"√"},
              {"圣经注释 5/5", "借 圣经注释/张三/3", "还 圣经注释/张三/3"}},
             {Lending, Modify, 0, {{"联系电话", "119"}}, "", {"√"}},
             {Return, Delete, 0, {}, "", {""}, {"圣经注释 5/2", "借 圣经注释/张三/3"}},
         }},
        {"a title on two stock rows is one title",
         {
             {Stock, Add, -1, stock("荒漠甘泉", "3"), "", {}, {"荒漠甘泉 3/3"}},
             {Stock, Add, -1, stock("荒漠甘泉", "1"), "", {}, {"荒漠甘泉 3/3", "荒漠甘泉 1/1"}},
             {Lending,
              Add,
              -1,
              lend("张三", "4", "荒漠甘泉"),
              "",
              {""},
              {"荒漠甘泉 3/0", "荒漠甘泉 1/0", "借 荒漠甘泉/张三/4"}},
             {Return,
              Add,
              -1,
              lend("张三", "1", "荒漠甘泉"),
              "",
              {""},
              {"荒漠甘泉 3/1", "荒漠甘泉 1/0", "借 荒漠甘泉/张三/4", "还 荒漠甘泉/张三/1"}},
             {Lending, Add, -1, lend("李四", "2", "荒漠甘泉"), kShort, {""}},
             {Stock,
              Modify,
              1,
              {{"数量", "2"}},
              "",
              {""},
              {"荒漠甘泉 3/2", "荒漠甘泉 2/0", "借 荒漠甘泉/张三/4", "还 荒漠甘泉/张三/1"}},
             {Lending, Add, -1, lend("李四", "2", "荒漠甘泉"), "", {"", ""}},
             {Stock, Modify, 0, {{"数量", "1"}}, kStillLent, {"", ""}},
             {Stock, Modify, 0, {{"数量", "3"}}, "", {"", ""}},
             // The row it leaves cannot hold the title's copies out: renamed
             // as a whole, or the copies are returned first.
             {.module = Stock,
              .act = Modify,
              .row = 1,
              .fields = {{"书名", "荒漠甘泉（下）"}},
              .marks = {"", ""},
              .asked = wholeRename("荒漠甘泉", "荒漠甘泉（下）"),
              .answer = MessageAnswer::No},
             // 1 and then 3 copies back: 张三's 4 all came back.
             {Return, Add, -1, lend("张三", "3", "荒漠甘泉"), "", {"√", ""}},
             {Return, Add, -1, lend("李四", "2", "荒漠甘泉"), "", {"√", "√"}},
             {Stock, Modify, 1, {{"书名", "荒漠甘泉（下）"}}, "", {"√", "√"}},
         }},
        {"a borrower's name is corrected after the return (its advice led nowhere)",
         {
             {Stock, Add, -1, stock("天路历程", "1"), "", {}},
             {Lending, Add, -1, lend("张山", "1", "天路历程"), "", {""}},
             {Return, Add, -1, lend("张山", "1", "天路历程"), "", {"√"}},
             {Lending, Add, -1, lend("李四", "1", "天路历程"), "", {"√", ""}},
             {Lending,
              Modify,
              0,
              {{"姓名", "张三"}},
              "",
              {"√", ""},
              {"天路历程 1/0", "借 天路历程/张三/1", "借 天路历程/李四/1", "还 天路历程/张三/1"}},
             // Lent and returned: nothing of it is out under either title.
             {Stock, Add, -1, stock("圣经注释", "2"), "", {"√", ""}},
             {Lending,
              Modify,
              0,
              {{"书名", "圣经注释"}},
              "",
              {"√", ""},
              {"天路历程 1/0", "圣经注释 2/2", "借 圣经注释/张三/1", "借 天路历程/李四/1",
               "还 圣经注释/张三/1"}},
             {Lending, Modify, 0, {{"数量", "2"}}, "", {"√", ""}},
             // Deleting a return whose copies are lent again: return them first.
             {Return, Delete, 0, {}, "", {"", ""}},
             {Return, Add, -1, lend("张三", "2", "圣经注释"), "", {"√", ""}},
             {Lending, Add, -1, lend("王五", "2", "圣经注释"), "", {"√", "", ""}},
             {Return, Delete, 0, {}, kReLent, {"√", "", ""}},
             {Return, Add, -1, lend("王五", "2", "圣经注释"), "", {"√", "", "√"}},
             {Return, Delete, 0, {}, "", {"", "", "√"}},
         }},
        {"a title's typo is mended while a copy is out",
         {
             {Stock, Add, -1, stock("天路历成", "2"), "", {}},
             {Lending, Add, -1, lend("张三", "1", "天路历成"), "", {""}},
             {Return, Add, -1, lend("张三", "1", "天路历成"), "", {"√"}},
             {Lending, Add, -1, lend("李四", "1", "天路历成"), "", {"√", ""}},
             {Stock,
              Modify,
              0,
              {{"书名", "天路历程"}},
              "",
              {"√", ""},
              {"天路历程 2/1", "借 天路历程/张三/1", "借 天路历程/李四/1", "还 天路历程/张三/1"}},
             {Stock, Delete, 0, {}, kCopiesOut, {"√", ""}},
             {Return, Add, -1, lend("李四", "1", "天路历程"), "", {"√", "√"}},
             {Stock, Delete, 0, {}, "", {"√", "√"}},
             {Stock, Add, -1, five, "", {"√", "√"}},
         }},
        {"the mark lands on the lending returned",
         {
             {Stock, Add, -1, stock("诗歌集", "3"), "", {}},
             {Lending, Add, -1, lendOn("张三", "1", "诗歌集", "2026-01-05"), "", {""}},
             {Lending, Add, -1, lendOn("张三", "1", "诗歌集", "2026-02-05"), "", {"", ""}},
             {.module = Return, .act = Add, .row = -1, .marks = {"", "√"}, .picked = 1},
             {.module = Return, .act = Add, .row = -1, .marks = {"√", "√"}, .picked = 0},
         }},
        {"a correction leaves the marks where they are",
         {
             {Stock, Add, -1, stock("诗歌集", "3"), "", {}},
             {Lending, Add, -1, lendOn("李四", "2", "诗歌集", "2026-03-01"), "", {""}},
             {Lending, Add, -1, lendOn("李四", "1", "诗歌集", "2026-04-01"), "", {"", ""}},
             {.module = Return, .act = Add, .row = -1, .marks = {"", "√"}, .picked = 1},
             {Lending,
              Modify,
              0,
              {{"数量", "1"}},
              "",
              {"", "√"},
              {"诗歌集 3/2", "借 诗歌集/李四/1", "借 诗歌集/李四/1", "还 诗歌集/李四/1"}},
             {.module = Return, .act = Add, .row = -1, .marks = {"√", "√"}, .picked = 0},
         }},
        {"a returned lending claims no more copies than its title owns",
         {
             {Stock, Add, -1, stock("圣经", "2"), "", {}},
             {Lending, Add, -1, lend("赵六", "2", "圣经"), "", {""}},
             {.module = Return, .act = Add, .row = -1, .marks = {"√"}, .picked = 0},
             {Lending, Modify, 0, {{"数量", "9"}}, kAboveStock, {"√"}},
             {Stock, Add, -1, stock("圣经（新译本）", "1"), "", {"√"}},
             {Lending, Modify, 0, {{"书名", "圣经（新译本）"}}, kAboveStock, {"√"}},
             {Lending,
              Modify,
              0,
              {{"数量", "1"}, {"书名", "圣经（新译本）"}},
              "",
              {"√"},
              {"圣经 2/2", "圣经（新译本） 1/1", "借 圣经（新译本）/赵六/1",
               "还 圣经（新译本）/赵六/1"}},
         }},
        {"a title's typo on two stock rows is mended while copies are out",
         {
             {Stock, Add, -1, stock("诗哥集", "1"), "", {}},
             {Stock, Add, -1, stock("诗哥集", "1"), "", {}},
             {Lending, Add, -1, lend("张三", "1", "诗哥集"), "", {""}},
             {Lending, Add, -1, lend("李四", "1", "诗哥集"), "", {"", ""}},
             {.module = Return, .act = Add, .row = -1, .marks = {"", "√"}, .picked = 1},
             {Lending, Add, -1, lend("王五", "1", "诗哥集"), "", {"", "√", ""}},
             {.module = Stock,
              .act = Modify,
              .row = 0,
              .fields = {{"书名", "诗歌集"}},
              .marks = {"", "√", ""},
              .rows = {"诗歌集 1/0", "诗歌集 1/0", "借 诗歌集/张三/1", "借 诗歌集/李四/1",
                       "借 诗歌集/王五/1", "还 诗歌集/李四/1"},
              .asked = wholeRename("诗哥集", "诗歌集")},
         }},
        {"a title's typo on rows of two and one copies, two out",
         {
             {Stock, Add, -1, stock("天路历成", "2"), "", {}},
             {Stock, Add, -1, stock("天路历成", "1"), "", {}},
             {Lending, Add, -1, lend("张三", "2", "天路历成"), "", {""}},
             {.module = Stock,
              .act = Modify,
              .row = 0,
              .fields = {{"书名", "天路历程"}},
              .marks = {""},
              .asked = wholeRename("天路历成", "天路历程"),
              .answer = MessageAnswer::No},
             // The other order needs no question: the first row holds both.
             {Stock,
              Modify,
              1,
              {{"书名", "天路历程"}},
              "",
              {""},
              {"天路历成 2/0", "天路历程 1/1", "借 天路历成/张三/2"}},
             {Stock,
              Modify,
              0,
              {{"书名", "天路历程"}},
              "",
              {""},
              {"天路历程 2/1", "天路历程 1/0", "借 天路历程/张三/2"}},
         }},
        {"a sum that cannot be read fails the write",
         {
             {Stock, Add, -1, five, "", {}},
             {Lending, Add, -1, lend("张三", "1"), "", {""}},
             {.module = Return,
              .act = Add,
              .row = -1,
              .fields = lend("张三", "1"),
              .refusal = QStringLiteral("添加数据失败！"),
              .marks = {""},
              .elsewhere =
                  {"insert into 图书还入管理 (编号, 书名, 姓名, 数量) values (7, '圣经注释', "
                   "'李四', '" +
                   kMax + "'), (8, '圣经注释', '李四', '" + kMax + "')"},
              .drifted = true},
             {.module = Return,
              .act = Add,
              .row = -1,
              .fields = lend("张三", "1"),
              .marks = {"√"},
              .rows = {"圣经注释 5/5", "借 圣经注释/张三/1", "还 圣经注释/张三/1"},
              .elsewhere = {"delete from 图书还入管理 where 姓名 = '李四'"}},
         }},
        {"a borrower gives back no more than he has out",
         {
             {Stock, Add, -1, stock("诗歌集", "3"), "", {}},
             {Lending, Add, -1, lend("张三", "2", "诗歌集"), "", {""}},
             {Lending, Add, -1, lend("李四", "1", "诗歌集"), "", {"", ""}},
             {.module = Return,
              .act = Add,
              .row = -1,
              .fields = {{"数量", "1"}},
              .marks = {"", ""},
              .picked = 0},
             {Return,
              Add,
              -1,
              lend("张三", "2", "诗歌集"),
              aboveLent("张三", "诗歌集", 1),
              {"", ""}},
             // The lookup fills what is still out: the last copy.
             {.module = Return,
              .act = Add,
              .row = -1,
              .marks = {"√", ""},
              .rows = {"诗歌集 3/2", "借 诗歌集/张三/2", "借 诗歌集/李四/1", "还 诗歌集/张三/1",
                       "还 诗歌集/张三/1"},
              .picked = 0},
             {.module = Return, .act = Add, .row = -1, .marks = {"√", "√"}, .picked = 1},
             {Return, Modify, 1, {{"姓名", "李四"}}, aboveLent("李四", "诗歌集", 0), {"√", "√"}},
         }},
        {"a partial return marks nothing, and its lending's rest comes back",
         {
             {Stock, Add, -1, stock("赞美诗", "5"), "", {}},
             {Lending, Add, -1, lend("张三", "2", "赞美诗"), "", {""}},
             {Lending, Add, -1, lend("张三", "1", "赞美诗"), "", {"", ""}},
             {.module = Return,
              .act = Add,
              .row = -1,
              .fields = {{"数量", "1"}},
              .marks = {"", ""},
              .picked = 0},
             {.module = Return, .act = Add, .row = -1, .marks = {"", "√"}, .picked = 1},
             {.module = Return, .act = Add, .row = -1, .marks = {"√", "√"}, .picked = 0},
             // Deleted, the lending it came from is open again, and no other.
             {Return, Delete, 0, {}, "", {"", "√"}},
             {Return, Modify, 0, {{"联系电话", "119"}}, "", {"", "√"}},
         }},
        {"deleting or correcting a return unmarks its own lending",
         {
             {Stock, Add, -1, stock("诗歌集", "3"), "", {}},
             {Lending, Add, -1, lendOn("张三", "1", "诗歌集", "2026-01-05"), "", {""}},
             {Lending, Add, -1, lendOn("张三", "1", "诗歌集", "2026-02-05"), "", {"", ""}},
             {Lending, Add, -1, lendOn("李四", "1", "诗歌集", "2026-02-06"), "", {"", "", ""}},
             {.module = Return,
              .act = Add,
              .row = -1,
              .fields = returnOn("2026-03-01"),
              .marks = {"", "√", ""},
              .picked = 1},
             {.module = Return,
              .act = Add,
              .row = -1,
              .fields = returnOn("2026-03-02"),
              .marks = {"√", "√", ""},
              .picked = 0},
             {Return, Modify, 1, {{"姓名", "李四"}}, "", {"", "√", "√"}},
             {Return, Delete, 1, {}, "", {"", "√", ""}},
             {.module = Return,
              .act = Add,
              .row = -1,
              .fields = returnOn("2026-03-02"),
              .marks = {"√", "√", ""},
              .picked = 0},
             {.module = Return,
              .act = Delete,
              .row = 1,
              .marks = {"", "√", ""},
              .returned = {"2026-03-01"}},
         }},
        {"deleting a returned lending deletes its own return",
         {{Stock, Add, -1, stock("诗歌集", "3"), "", {}},
          {Lending, Add, -1, lendOn("张三", "1", "诗歌集", "2026-01-05"), "", {""}},
          {Lending, Add, -1, lendOn("张三", "1", "诗歌集", "2026-02-05"), "", {"", ""}},
          {.module = Return,
           .act = Add,
           .row = -1,
           .fields = returnOn("2026-03-01"),
           .marks = {"", "√"},
           .picked = 1},
          {.module = Return,
           .act = Add,
           .row = -1,
           .fields = returnOn("2026-03-02"),
           .marks = {"√", "√"},
           .picked = 0},
          {.module = Lending,
           .act = Delete,
           .row = 0,
           .marks = {"√"},
           .returned = {"2026-03-01"}}}},
        {"corrections of old records after the stock changed",
         {
             {Stock, Add, -1, stock("诗歌集", "3"), "", {}},
             {Lending, Add, -1, lend("张三", "3", "诗歌集"), "", {""}},
             {.module = Return, .act = Add, .row = -1, .marks = {"√"}, .picked = 0},
             {Stock, Modify, 0, {{"数量", "1"}}, "", {"√"}},
             {Lending,
              Modify,
              0,
              {{"数量", "2"}},
              "",
              {"√"},
              {"诗歌集 1/1", "借 诗歌集/张三/2", "还 诗歌集/张三/2"}},
             {Stock, Delete, 0, {}, "", {"√"}},
             {Lending,
              Modify,
              0,
              {{"数量", "1"}},
              "",
              {"√"},
              {"借 诗歌集/张三/1", "还 诗歌集/张三/1"}},
             {Lending,
              Add,
              -1,
              lend("李四", "1", "诗歌集"),
              QStringLiteral("图书库存中没有“诗歌集”这本书！请检查输入的书名是否正确！"),
              {"√"}},
         }},
        {"titles, names and quantities as typed",
         {
             {Stock,
              Add,
              -1,
              stock("诗歌集", "9223372036854775807"),
              QStringLiteral("“数量”不能大于99999！请检查输入的数量是否正确！"),
              {}},
             {Stock, Add, -1, stock("诗歌集", "3"), "", {}},
             {Lending,
              Add,
              -1,
              lend("√", "1", "诗歌集 "),
              "",
              {""},
              {"诗歌集 3/2", "借 诗歌集/√/1"}},
             {.module = Return, .act = Add, .row = -1, .marks = {"√"}, .picked = 0},
             {.module = Return,
              .act = Add,
              .row = -1,
              .fields = lend("张三", "2", "诗歌集"),
              .marks = {"√", "√"},
              .rows = {"诗歌集 3/3", "借 诗歌集/√/1", "借 诗歌集/张三/2.0", "还 诗歌集/√/1",
                       "还 诗歌集/张三/2"},
              // A lending an older version stored as "2.0".
              .elsewhere = {"insert into 图书借出管理 (编号, 书名, 姓名, 数量) values (2, "
                            "'诗歌集', '张三', '2.0')",
                            "update 图书库存管理 set 库存数量 = '1' where 书名 = '诗歌集'"}},
             {Lending,
              Add,
              -1,
              lend("王五", "1", "无此书"),
              QStringLiteral("图书库存中没有“无此书”这本书！请检查输入的书名是否正确！"),
              {"√", "√"}},
             // A lending an older version stored with a blank after the
             // title is returned under the title it was lent under.
             {.module = Return,
              .act = Add,
              .row = -1,
              .marks = {"√", "√", "√"},
              .rows = {"诗歌集 3/3", "借 诗歌集/√/1", "借 诗歌集/张三/2.0", "借 诗歌集 /王五/1",
                       "还 诗歌集/√/1", "还 诗歌集/张三/2", "还 诗歌集 /王五/1"},
              .picked = 2,
              .elsewhere = {"insert into 图书借出管理 values (3, null, '诗歌集 ', '值', "
                            "'2009-11-08', '值', '值', '1', '2009-11-08', '值', '王五', "
                            "'2009-11-08', '值')"}},
         }},
        {"more returned than lent: the quantity checked",
         {
             {Stock, Add, -1, five, "", {}},
             {Lending, Add, -1, lend("张三", "2"), "", {""}},
             {Return, Add, -1, lend("张三", "3"), kTooMany, {""}},
             {Return, Add, -1, lend("张三", "2"), "", {"√"}},
         }},
    };
    // Indexed by Module.
    const char* libraries[] = {kStock, kLending, kReturn};
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // The three tables are emptied before each sequence, so its steps begin from nothing.
        for (const char* table : {"图书库存管理", "图书借出管理", "图书还入管理"}) {
            ASSERT_TRUE(db().execute(QStringLiteral("delete from ") + QString::fromUtf8(table)));
        }
        int number = 0;
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(::testing::Message() << "step " << ++number);
            // The statements in elsewhere run on the fixture's connection before the snapshot, so
            // what they write is the state the step starts from.
            for (const QString& statement : step.elsewhere) {
                ASSERT_TRUE(db().execute(statement)) << statement.toStdString();
            }
            const QStringList before = everything();
            user.clear();
            // The reply to any question this step asks; Yes unless the step says otherwise.
            user.answer(step.answer);
            // Deletes go through remove(), which selects the row and clicks 删除. Every other act
            // saves, with the lookup pick when one is given.
            if (step.act == Delete) {
                remove(libraries[step.module], step.row);
            } else {
                save(libraries[step.module], step.row, step.fields, step.picked);
            }
            // When a question is expected, it must be the step's first message.
            if (!step.asked.isEmpty()) {
                EXPECT_EQ(user.texts().value(0), step.asked);
            }
            // Answered No, the question is the only message and nothing was written.
            if (step.answer == MessageAnswer::No) {
                EXPECT_EQ(user.texts(), QStringList{step.asked});
                EXPECT_EQ(everything(), before);
            } else {
                expectOutcome(step.refusal, before);
            }
            // A drifted step has rows that break the rule written into the tables on purpose, so
            // only its broken() check is skipped.
            if (!step.drifted) {
                EXPECT_EQ(broken(), QStringList());
            }
            EXPECT_EQ(values("select coalesce(是否已还, '') from 图书借出管理"), step.marks);
            if (!step.rows.isEmpty()) {
                EXPECT_EQ(tableRows(), step.rows);
            }
            if (!step.returned.isEmpty()) {
                // 还书日期 in order shows which return a delete left behind.
                EXPECT_EQ(values("select 还书日期 from 图书还入管理"), step.returned);
            }
        }
    }
}

// Seeded random walks through the three windows, kept open side by side:
// additions, modifies and deletes with valid and invalid values, over titles
// and names with blanks and quotes; returns made from lendings picked in the
// lookup, whole or partial, corrected and deleted. After every step the rule
// holds, a refused step has written nothing, a return changed the marks only
// of the lendings it gave back from, and one made from a lending picked gave
// back from that lending first.
TEST_F(LibraryTest, ARandomWalkKeepsTheShelfCount) {
    // The seeds and step counts of the walks. HV_LIBRARY_WALK_SEED replaces them with a single
    // walk of 3000 steps from that seed, to repeat one that failed.
    QList<std::pair<quint32, int>> walks = {{20240611U, 3000}, {7U, 1000}, {20261215U, 1000}};
    if (qEnvironmentVariableIsSet("HV_LIBRARY_WALK_SEED")) {
        walks = {{qEnvironmentVariable("HV_LIBRARY_WALK_SEED").toUInt(), 3000}};
    }
    // Titles with inner and outer blanks, quotes, or nothing but blanks; names with a blank and a
    // quote.
    const QStringList titles = {"圣经注释", " 灵修 文集 ", "O'Brien的书", "\"诗歌\"选", "  "};
    const QStringList names = {"张三", "李四", "王 五", "O'Neil"};
    // Quantities every module must refuse: zero, a negative, a fraction, a Chinese numeral, empty,
    // exponent form, a number too long for any integer, and 100000, above the 99999 limit.
    const QStringList invalid = {"0",     "-1", "2.5", "三", "", "1e2", "99999999999999999999",
                                 "100000"};
    const char* libraries[] = {kStock, kLending, kReturn};
    const char* tables[] = {"图书库存管理", "图书借出管理", "图书还入管理"};
    // The walk expects 14 keys at the end: the 9 pairs of module and tool, stock rename, lending
    // correction, partial and whole return of a lending picked, and several stock rows.
    QMap<QString, int> done;  // module/act → steps that went through
    // The module the fixture opened is closed, because each walk opens its own three windows.
    closeModule();
    for (const auto& [seed, steps] : walks) {
        SCOPED_TRACE(::testing::Message()
                     << "seed " << seed << " (HV_LIBRARY_WALK_SEED repeats it)");
        std::mt19937 random(seed);
        // pick draws uniformly from a list, and chance(p) is true in p of 100 draws. quantity is
        // invalid in 12% of draws and otherwise runs from 1 to most.
        const auto pick = [&random](const QStringList& items) {
            return items[std::uniform_int_distribution<int>(0, items.size() - 1)(random)];
        };
        const auto chance = [&random](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(random) < percent;
        };
        const auto quantity = [&](int most) {
            return chance(12)
                       ? pick(invalid)
                       : QString::number(std::uniform_int_distribution<int>(1, most)(random));
        };
        for (const char* table : tables) {
            ASSERT_TRUE(db().execute(QStringLiteral("delete from ") + QString::fromUtf8(table)));
        }
        // return_sources is emptied too, so the marks and the sources start from nothing.
        ASSERT_TRUE(db().execute("delete from return_sources"));
        // A QPointer turns null if its window is deleted during the walk, so the closing loop
        // never touches a dead window.
        QPointer<QWidget> windows[3];
        for (int m = 0; m < 3; ++m) {
            windows[m] = openModule(libraries[m]);
            ASSERT_NE(windows[m], nullptr);
        }
        for (int number = 1; number <= steps; ++number) {
            // An empty table allows only an add. Otherwise a draw of 0 to 9 modulo 3 gives add for
            // 0, 3, 6 and 9, and modify or delete for three values each: 40, 30 and 30 percent.
            const int m = std::uniform_int_distribution<int>(0, 2)(random);
            QWidget* window = windows[m];
            const int count =
                values(QStringLiteral("select count(*) from ") + tables[m])[0].toInt();
            const int act = count == 0 ? 0 : std::uniform_int_distribution<int>(0, 9)(random) % 3;
            // Row 0 when the table is empty, where an add ignores it.
            const int row = std::uniform_int_distribution<int>(0, std::max(count - 1, 0))(random);
            QMap<QString, QString> fields;
            // An add types the title, the name outside stock, and the quantity. A modify types
            // each of them only sometimes.
            if (act == 0 || chance(30)) {
                fields["书名"] = pick(titles);
            }
            if (m != 0 && (act == 0 || chance(30))) {
                fields["姓名"] = pick(names);
            }
            if (act == 0 || chance(60)) {
                fields["数量"] = quantity(m == 0 ? 9 : 3);
            }
            // Most returns are made from a lending picked in the lookup (its
            // 编号; the lookup lists the lendings by rowid), some of them
            // partial.
            int picked = -1;
            QString pickedLending;  // 编号,是否已还
            const int lendings = values("select count(*) from 图书借出管理")[0].toInt();
            // 60% of the returns added while lendings exist pick a lending in the lookup. The
            // fields are cleared so the values the lookup copies stand. In 30% of these a quantity
            // is typed, which may make the return partial or get it refused.
            if (m == 2 && act == 0 && lendings > 0 && chance(60)) {
                picked = std::uniform_int_distribution<int>(0, lendings - 1)(random);
                // Fetches the lending in row picked, taken in rowid order as the lookup lists
                // them, with its 编号 and mark.
                pickedLending = values(
                    "select 编号 || ',' || coalesce(是否已还, '') from "
                    "图书借出管理 order by rowid limit 1 offset ?",
                    {picked})[0];
                fields.clear();
                if (chance(30)) {
                    fields["数量"] = quantity(3);
                }
            }
            // Every step types something; when nothing else is typed, a plain field gets the step
            // number.
            if (fields.isEmpty()) {
                fields[m == 0 ? "作者" : "联系电话"] = QString::number(number);
            }
            SCOPED_TRACE(::testing::Message()
                         << "step " << number << ": " << tables[m] << " " << act << " row " << row
                         << " " << QStringList(fields.values()).join('|').toStdString());
            const QStringList before = everything();
            const QMap<QString, QString> marksBefore = marksByNumber();
            // The lendings a return gave back from, by its 编号.
            const auto givenFrom = [this](const QString& returned) {
                return values("select lending_number from return_sources where return_number = ?",
                              {returned});
            };
            const auto givenBack = [this](const QString& lending) {
                return values(
                           "select coalesce(sum(copies), 0) from return_sources where "
                           "lending_number = ?",
                           {lending})[0]
                    .toInt();
            };
            const QString pickedNumber = pickedLending.section(',', 0, 0);
            // The copies of the picked lending still out before the step, and those it had already
            // given back. Both are used to check how much the return took from it.
            const int pickedOut =
                picked < 0
                    ? 0
                    : values("select 数量 from 图书借出管理 where 编号 = ?", {pickedNumber})[0]
                              .toInt() -
                          givenBack(pickedNumber);
            const int pickedBack = picked < 0 ? 0 : givenBack(pickedNumber);
            // A new return is expected to get the highest 编号 plus 1, which is 1 in an empty table.
            // A modify or delete takes 编号 from the list's first column, so the return's sources
            // can be looked up before and after the step.
            const QString returnNumber =
                m != 2     ? QString()
                : act == 0 ? values("select coalesce(max(编号), 0) + 1 from 图书还入管理")[0]
                           : list(window).cell(row, 0);
            // The lendings the return drew from before the step. The ones it draws from after the
            // step are added later, and any changed mark must belong to one of them.
            QStringList touched = m == 2 ? givenFrom(returnNumber) : QStringList();
            // A title renamed on its stock row while it has lendings, a
            // lending's title or name corrected while its borrower has
            // returns of it.
            QString carried;
            if (act == 1 && (fields.contains("书名") || fields.contains("姓名"))) {
                // The title sits in column 1 of the stock list and column 2 of the lending list,
                // and the name in column 10. The name is read for every module but used only for a
                // lending.
                const QString title = list(window).cell(row, m == 0 ? 1 : 2);
                const QString name = list(window).cell(row, 10);
                if (m == 0 &&
                    values("select 1 from 图书借出管理 where 书名 = ?", {title}).size() > 0) {
                    carried = QStringLiteral("stock rename");
                } else if (m == 1 &&
                           values("select 1 from 图书还入管理 where 书名 = ? and 姓名 = ?",
                                  {title, name})
                                   .size() > 0) {
                    carried = QStringLiteral("lending correction");
                }
            }
            user.clear();
            // -1 clears the selection for an add; otherwise the drawn row is selected.
            list(window).selectRow(act == 0 ? -1 : row);
            const QString tool = QStringList{"增加", "修改", "删除"}[act];
            if (act != 2) {
                // The same edit steps as save(), except that every field goes into the edit box
                // named 编辑框_ plus the field.
                inNextModal([&](QDialog& edit) {
                    if (act == 0) {
                        fill(edit, kTitle, "1");
                    }
                    if (picked >= 0) {
                        pickInLookup(edit, picked);
                    }
                    for (auto field = fields.begin(); field != fields.end(); ++field) {
                        type(&edit, "编辑框_" + field.key(), field.value());
                    }
                    click(&edit, "超级按钮1");
                });
            }
            // The tool is clicked through the window kept open, by caption, rather than through
            // clickTool(). The three windows stay open side by side, so each one acts on lists the
            // others may have changed.
            auto* toolbar = window->findChild<hv::forms::ToolBar*>("工具条");
            // Every button whose caption is the tool's is clicked through the toolbar's own
            // signal.
            for (int i = 0; i < toolbar->buttonCount(); ++i) {
                if (toolbar->caption(i) == tool) {
                    emit toolbar->buttonClicked(i);
                }
            }
            // Every step ends in at least one message, and the last one tells the outcome.
            ASSERT_FALSE(user.boxes().isEmpty());
            const auto& said = user.boxes().last();
            if (said.icon == MessageIcon::Stop) {
                // ASSERT stops the walk at the first broken step. Its trace names the seed, step,
                // table, act, row and typed values.
                ASSERT_EQ(everything(), before) << said.text.toStdString();
            } else {
                ASSERT_TRUE(said.text == QStringLiteral("添加数据成功！") ||
                            said.text == QStringLiteral("修改数据成功！") ||
                            said.text == QStringLiteral("删除成功！"))
                    << said.text.toStdString();
                // Keys such as 0增加: the module index followed by the tool caption.
                ++done[QString::number(m) + tool];
                if (!carried.isEmpty()) {
                    ++done[carried];
                }
                // A return changes the marks of the lendings it gave back
                // from, before or after, and of no other.
                if (m == 2) {
                    touched += givenFrom(returnNumber);
                    const QMap<QString, QString> marksAfter = marksByNumber();
                    for (auto mark = marksAfter.begin(); mark != marksAfter.end(); ++mark) {
                        if (marksBefore.value(mark.key()) != mark.value()) {
                            ASSERT_TRUE(touched.contains(mark.key())) << mark.key().toStdString();
                        }
                    }
                }
                // One made from a lending picked gave back from it first: all
                // it had out, or all the return holds.
                if (picked >= 0) {
                    // The return gave back from the picked lending the typed quantity, or all it
                    // had out when none was typed, capped at what it had out. Example: with 2 out
                    // and 3 typed, 2 more are given back from it.
                    const int typed = fields.contains("数量") ? fields["数量"].toInt() : pickedOut;
                    ASSERT_EQ(givenBack(pickedNumber), pickedBack + std::min(typed, pickedOut));
                    ++done[typed < pickedOut ? QStringLiteral("partial return of a lending picked")
                                             : QStringLiteral("return of a lending picked")];
                }
            }
            // Counts the steps that leave some title on more than one stock row.
            if (!values("select 书名 from 图书库存管理 group by 书名 having count(*) > 1")
                     .isEmpty()) {
                ++done[QStringLiteral("several stock rows")];
            }
            ASSERT_EQ(broken(), QStringList());
        }
        // The windows are closed and deferred deletions run, so the next walk opens three fresh
        // windows with none left over from this one.
        for (QPointer<QWidget>& window : windows) {
            if (window != nullptr) {
                window->close();
            }
        }
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Every kind of step went through somewhere in the walks (renames and
    // corrections carried too, titles on several stock rows among them,
    // whole and partial returns of lendings picked), and returns matched
    // lendings.
    EXPECT_EQ(done.size(), 14) << QStringList(done.keys()).join(' ').toStdString();
    // The tables hold the last walk's end state, and at least one lending in it must be marked
    // returned.
    EXPECT_FALSE(values("select 1 from 图书借出管理 where 是否已还 = '√'").isEmpty());
}

// A title that older versions left drifted: the next write that touches it
// sets its count right, or is refused until the stray return is gone.
TEST_F(LibraryTest, ADriftedTitleIsMendedByItsNextWrite) {
    // A stock row of 5 copies with only 3 on the shelf, inserted directly. Saving an unrelated
    // field, 作者, must set the shelf count back to 5.
    ASSERT_TRUE(db().execute(
        "insert into 图书库存管理 values (1, ?, '甲', '2001-02-03', '9', '甲社', '5', '3', "
        "'2002-03-04', '灵修')",
        {kTitle}));
    save(kStock, 0, QMap<QString, QString>{{"作者", "新"}});
    EXPECT_EQ(values("select 库存数量 from 图书库存管理"), QStringList{"5"});
    // A return whose lending was deleted.
    ASSERT_TRUE(db().execute(
        "insert into 图书还入管理 (编号, 书名, 数量, 姓名) values (1, ?, '2', '张三')", {kTitle}));
    // The return inserted above has no lending, so it puts -2 copies out. The next stock save is
    // refused with the total message, and deleting the stray return lets the count stand at 5.
    user.clear();
    save(kStock, 0, QMap<QString, QString>{{"作者", "旧"}});
    EXPECT_EQ(user.texts().value(0), QStringLiteral("还入数量加库存数量不可能大于库存总数量！"
                                                    "请检查输入的还入数量是否正确！"));
    remove(kReturn, 0);
    // After the refusal come the delete's confirmation question and then its success, which is the
    // third message.
    EXPECT_EQ(user.texts().value(2), QStringLiteral("删除成功！"));
    // 作者 is still 新 because the refused save wrote nothing.
    EXPECT_EQ(values("select 作者 || '/' || 库存数量 from 图书库存管理"), QStringList{"新/5"});
    EXPECT_EQ(broken(), QStringList());
}

TEST_F(LibraryTest, AStockChangeThatCannotBeWrittenUndoesTheRecord) {
    // Two stock rows of one title, 5 of 5 each; the lending of 2 takes its copies from the second
    // row only.
    ASSERT_TRUE(
        db().execute("insert into 图书库存管理 (编号, 书名, 数量, 库存数量) "
                     "values (1, ?, '5', '5'), (2, ?, '5', '5')",
                     {kTitle, kTitle}));
    save(kLending, -1, "2");
    // Titles are the key: the copies out are carried by the row added last.
    EXPECT_EQ(values("select 库存数量 from 图书库存管理"), QStringList({"5", "3"}));
    // The trigger aborts every update of the stock table, so each write below that must change a
    // shelf count fails. The lending or return record it wrote must then be undone as well.
    ASSERT_TRUE(
        db().execute("create trigger 拒绝 before update on 图书库存管理 "
                     "begin select raise(abort, '拒绝'); end"));
    const QStringList before = everything();
    user.clear();
    save(kLending, -1, "1");
    save(kLending, 0, "1");
    remove(kLending, 0);
    save(kReturn, -1, "1");
    // Each failure gives its own message, and the delete asks first before it fails. Everything
    // stays as it was.
    EXPECT_EQ(user.texts(),
              QStringList({QStringLiteral("添加数据失败！"), QStringLiteral("修改数据失败！"),
                           QStringLiteral("你确定要删除这条记录吗？"), "删除失败！",
                           QStringLiteral("添加数据失败！")}));
    EXPECT_EQ(everything(), before);
}

// Another program holds the file past the busy timeout: a save says so
// within about one timeout, writes nothing, and saves once the lock is gone.
TEST_F(LibraryTest, ASaveWhileAnotherProgramHoldsTheFileSaysSo) {
    constexpr qint64 kAboutOneTimeout = 8000;  // the 5 s timeout and room for a loaded machine
    const QString busy = QStringLiteral("\n数据库正被其他程序使用，请稍后再试！");
    // A second connection to the same file can take a lock that the module must wait on.
    hv::test::OtherProgram other(databasePath(), password());
    for (const char* library : {kStock, kLending}) {
        SCOPED_TRACE(library);
        use(library);
        const QStringList before = everything();
        user.clear();
        qint64 took = 0;
        inNextModal([&](QDialog& window) {
            fill(window, kTitle, "1");
            // The lock is taken only after the form is filled, so only the first save meets it.
            // Once ROLLBACK releases it, a second save in the same window goes through. The loop
            // does this for stock and then for lending.
            other.execute("BEGIN EXCLUSIVE");
            QElapsedTimer clock;
            clock.start();
            click(&window, "超级按钮1");
            took = clock.elapsed();
            other.execute("ROLLBACK");
            EXPECT_EQ(everything(), before);
            click(&window, "超级按钮1");
        });
        clickTool("增加");
        EXPECT_LT(took, kAboutOneTimeout);
        EXPECT_EQ(user.texts(),
                  QStringList({QStringLiteral("添加数据失败！") + busy, "添加数据成功！"}));
    }
    // One copy stocked and one lent over the two rounds leave 1 owned, 0 on the shelf and one
    // lending.
    EXPECT_EQ(tableRows(), QStringList({"圣经注释 1/0", "借 圣经注释/张三/1"}));
}

// The add window stays open after a save: each further lending gets the
// next number, as its note says.
TEST_F(LibraryTest, EachLendingAddedInAnOpenWindowGetsTheNextNumber) {
    // One stock row of 5 copies, enough for both lendings.
    ASSERT_TRUE(db().execute(
        "insert into 图书库存管理 (编号, 书名, 数量, 库存数量) values (1, ?, '5', '5')", {kTitle}));
    use(kLending);
    QStringList offered;
    inNextModal([&](QDialog& window) {
        for (const char* name : {"张三", "李四"}) {
            offered << hv::forms::controlText(&window, "编辑框_编号");
            fill(window, kTitle, "1", QString::fromUtf8(name));
            click(&window, "超级按钮1");
        }
        offered << hv::forms::controlText(&window, "编辑框_编号");
    });
    clickTool("增加");
    // The third number is offered after the second save, though nothing is saved for it.
    EXPECT_EQ(offered, QStringList({"1", "2", "3"}));
    EXPECT_EQ(values("select 编号 || 姓名 from 图书借出管理"), QStringList({"1张三", "2李四"}));
}

TEST_F(LibraryTest, TheStockTotalsLineFollowsEveryChange) {
    // Both lines follow from the rows: 5+5+2 gives 12 books and 3+5+0 gives 8 on the shelf. All
    // three rows are titled 书, yet the line still says 3, one per row.
    const struct {
        QStringList rows;  // 数量/库存数量 of each title
        QString line;
    } cases[] = {
        {{}, "图书库中共计：0种书籍 ｜ 共计：0本书 ｜ 库存还有：0本书 ｜"},
        {{"5/3", "5/5", "2/0"}, "图书库中共计：3种书籍 ｜ 共计：12本书 ｜ 库存还有：8本书 ｜"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(db().execute("delete from 图书库存管理"));
        int number = 0;
        for (const QString& row : c.rows) {
            ASSERT_TRUE(
                db().execute("insert into 图书库存管理 (编号, 书名, 数量, 库存数量, "
                             "出版日期) values (?, '书', ?, ?, '2009-11-08')",
                             {++number, row.section('/', 0, 0), row.section('/', 1)}));
        }
        use(kStock);
        // The totals line is the label 透明标签1 of the stock window.
        EXPECT_EQ(mainWindow()->findChild<QLabel*>("透明标签1")->text(), c.line);
        // The list shows 10 columns, and column 3 shows 2009-11-08 as 2009年11月8日.
        EXPECT_EQ(captions().size(), 10);
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(column(3)[0], QStringLiteral("2009年11月8日"));
        }
    }
    // Added titles have every copy on the shelf; the line follows every
    // change: an add, a delete, and 恢复显示 after another window's add.
    const auto line = [this] { return mainWindow()->findChild<QLabel*>("透明标签1")->text(); };
    inNextModal([](QDialog& window) {
        // A quantity with blanks around it is accepted, and the new row gets all its copies on the
        // shelf, 4/4. This raises the totals to 16 and 12.
        fill(window, "新书", " 4 ");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(values("select 数量 || '/' || 库存数量 from 图书库存管理 where 书名 = '新书'"),
              QStringList{"4/4"});
    EXPECT_EQ(line(),
              QStringLiteral("图书库中共计：4种书籍 ｜ 共计：16本书 ｜ 库存还有：12本书 ｜"));
    // Row 3 is the new book, so deleting it brings back the second case's line.
    selectRow(3);
    clickTool("删除");
    EXPECT_EQ(line(), cases[1].line);
    // A row written behind the window's back shows only after 恢复显示: one more book, one more on the
    // shelf, giving 13 and 9.
    ASSERT_TRUE(
        db().execute("insert into 图书库存管理 (编号, 书名, 数量, 库存数量) "
                     "values (9, '别处加的书', '1', '1')"));
    clickTool("恢复显示");
    EXPECT_EQ(line(),
              QStringLiteral("图书库中共计：4种书籍 ｜ 共计：13本书 ｜ 库存还有：9本书 ｜"));
    // A lending made in the lending window beside it: the line follows as
    // soon as the user is back in the stock window.
    QWidget* stock = mainWindow();
    // The lending window opens beside the stock window, which stays open. After one copy is lent
    // there, focusing the stock list brings its shelf count down to 8.
    ASSERT_NE(openModule(kLending), nullptr);
    inNextModal([](QDialog& window) {
        fill(window, "别处加的书", "1");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    focus(&list(stock));
    EXPECT_EQ(stock->findChild<QLabel*>("透明标签1")->text(),
              QStringLiteral("图书库中共计：4种书籍 ｜ 共计：13本书 ｜ 库存还有：8本书 ｜"));
}

TEST_F(LibraryTest, LookupsFillTheFormAndRefuseReturnedLendings) {
    // Two stock titles of 3 copies each. The lending of 甲书 is already marked returned, and the
    // lending of 乙书 to 王五 is open.
    ASSERT_TRUE(
        db().execute("insert into 图书库存管理 values (1, '甲书', '甲', '2001-02-03', '9', "
                     "'甲社', '3', '3', '2002-03-04', '灵修'), (2, '乙书', '乙', "
                     "'2001-02-03', '8', '乙社', '3', '3', '2002-03-04', '诗歌')"));
    ASSERT_TRUE(
        db().execute("insert into 图书借出管理 values (1, '√', '甲书', '甲', '2001-02-03', "
                     "'9', '甲社', '1', '2002-03-04', '灵修', '李四', '2009-01-01', "
                     "'110'), (2, null, '乙书', '乙', '2001-02-03', '8', '乙社', '2', "
                     "'2002-03-04', '诗歌', '王五', '2009-01-01', '120')"));
    // The lending module's lookup searches stock and copies only the title and 入库日期. The return
    // module's lookup lists lendings in 13 columns against 10, and also copies quantity, name and
    // phone. With no search text, its row 0 is the returned 甲书 lending, so that pick is refused
    // and nothing is copied.
    const struct {
        const char* library;
        const char* search;  // typed into 编辑框_书名 of the lookup
        int row;
        QString refusal;
        QStringList shown;  // 书名, 数量, 姓名, 联系电话, 入库日期 afterwards
    } cases[] = {
        {kLending, "乙", 0, "", {"乙书", "", "", "", "2002年3月4日"}},
        {kReturn, "", 0, "此书已经归还了！不能重复归还！", {"", "", "", "", ""}},
        {kReturn, "乙", 0, "", {"乙书", "2", "王五", "120", "2002年3月4日"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        use(c.library);
        user.clear();
        QStringList shown;
        QStringList lookupCaptions;
        bool quantityFocused = false;
        QString typedCategory;
        inNextModal([&](QDialog& window) {
            hv::forms::setModalHook([&](QDialog& lookup) {
                hv::forms::setModalHook(nullptr);
                type(&lookup, "编辑框_书名", c.search);
                lookupCaptions = captions(&lookup);
                // A category typed is the criterion as it stands: "灵" is
                // not completed into "灵修".
                auto* category = lookup.findChild<QComboBox*>("组合框_图书分类");
                // The text 灵 is committed into the category's edit and must stay exactly as typed.
                // It is cleared again before the pick so it does not filter the search.
                commitText(category->lineEdit(), "灵");
                typedCategory = category->currentText();
                category->clearEditText();
                auto& results = list(&lookup);
                // The double-click is emitted on the list's model index without the lookup being
                // shown.
                emit results.doubleClicked(results.model()->index(c.row, 0));
                lookup.reject();
            });
            click(&window, "超级按钮_查找书库信息");
            // In every case, the refused one included, focus goes to 编辑框_数量 after the lookup.
            quantityFocused = window.focusWidget() == window.findChild<QWidget*>("编辑框_数量");
            for (const char* control : {"编辑框_书名", "编辑框_数量", "编辑框_姓名",
                                        "编辑框_联系电话", "编辑框_入库日期"}) {
                shown << hv::forms::controlText(&window, QString::fromUtf8(control));
            }
        });
        clickTool("增加");
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(user.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        EXPECT_EQ(lookupCaptions.size(), c.library == kLending ? 10 : 13);
        EXPECT_TRUE(quantityFocused);
        EXPECT_EQ(typedCategory, QStringLiteral("灵"));
    }
}

// While the lookup of lendings is open, another program writes them; then
// the user double-clicks the lending 乙 the lookup shows. Its fields go into
// the return's form only while it is the lending shown; otherwise nothing is
// copied, the user is told and the lookup shows the lendings as they are now.
// A return deleted elsewhere is refused the same way from the main list.
TEST_F(LibraryTest, ALendingPickedIsTheOneShownOrNothingIsCopied) {
    ASSERT_TRUE(
        db().execute("insert into 图书库存管理 values (1, '书', '甲', '2001-02-03', '9', "
                     "'社', '9', '6', '2002-03-04', '灵修')"));
    // Each case names what another program writes while the lookup is open, and whether the pick
    // of 乙 must be refused. Changes to other lendings are not refused. Deleting or changing 乙's
    // row, reusing its rowid, or replacing all rows are.
    const hv::test::WriteElsewhere cases[] = {
        {"nothing elsewhere", {}, false},
        {"a lending above deleted", {"delete from 图书借出管理 where 姓名 = '甲'"}, false},
        {"rows appended, as a restore does",
         {"insert into 图书借出管理 (编号, 书名, 数量, 姓名) values (3, '书', '1', '丙')"},
         false},
        {"deleted", {"delete from 图书借出管理 where 姓名 = '乙'"}, true},
        {"changed", {"update 图书借出管理 set 数量 = '3' where 姓名 = '乙'"}, true},
        {"rowid reused",
         {"delete from 图书借出管理 where 姓名 = '乙'",
          "insert into 图书借出管理 (编号, 书名, 数量, 姓名) values (9, '书', '1', '新来的人')"},
         true},
        {"initialised",
         {"delete from 图书借出管理",
          "insert into 图书借出管理 (编号, 书名, 数量, 姓名) values (1, '书', '1', '丁'), "
          "(2, '书', '1', '戊')"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().execute("delete from 图书借出管理"));
        for (const char* name : {"甲", "乙"}) {
            // 编号 is the count plus 1, so in every case 甲 gets 1 and 乙 gets 2.
            ASSERT_TRUE(db().execute(
                "insert into 图书借出管理 (编号, 书名, 数量, 姓名, 借书日期, 联系电话) values "
                "((select count(*) + 1 from 图书借出管理), '书', '1', ?, '2009-01-05', '110')",
                {QString::fromUtf8(name)}));
        }
        use(kReturn);
        user.clear();
        QString copied;
        int rowsAfter = -1;
        inNextModal([&](QDialog& window) {
            hv::forms::setModalHook([&](QDialog& lookup) {
                hv::forms::setModalHook(nullptr);
                lookup.show();
                auto& lendings = list(&lookup);
                // 乙's row is found by the name in column 10 before the other program writes, as
                // the user saw it.
                const int row = static_cast<int>(column(10, &lookup).indexOf("乙"));
                ASSERT_GE(row, 0);
                // The writes come from a second connection while the lookup stays open, between
                // finding the row and double-clicking it.
                hv::test::OtherProgram(databasePath(), password()).executeAll(c.statements);
                doubleClickRow(lendings, row);
                rowsAfter = lendings.rowCount();
                lookup.reject();
            });
            click(&window, "超级按钮_查找书库信息");
            copied = hv::forms::controlText(&window, "编辑框_姓名");
        });
        clickTool("增加");
        // The lendings now in the table, whatever the other program did.
        const int lendings = static_cast<int>(values("select 编号 from 图书借出管理").size());
        if (c.refused) {
            EXPECT_EQ(user.texts(),
                      QStringList{QStringLiteral("此记录已被删除或修改，请刷新后再试！")});
            EXPECT_EQ(copied, QString());
            // After a refusal the lookup holds as many rows as the table now has.
            EXPECT_EQ(rowsAfter, lendings);
        } else {
            EXPECT_EQ(user.texts(), QStringList());
            EXPECT_EQ(copied, QStringLiteral("乙"));
        }
    }

    // A return deleted elsewhere while its row shows: 修改 opens no empty form.
    ASSERT_TRUE(
        db().execute("insert into 图书还入管理 (编号, 书名, 数量, 姓名) "
                     "values (1, '书', '1', '甲'), (2, '书', '1', '乙')"));
    // Row 1, the return of 乙, is deleted by another program while it is selected. 修改 must refuse
    // before any edit window opens, and afterwards column 9 lists only 甲.
    use(kReturn);
    selectRow(1);
    hv::test::OtherProgram(databasePath(), password())
        .execute("delete from 图书还入管理 where 姓名 = '乙'");
    user.clear();
    bool opened = false;
    // The hook only records whether any modal window opened, and closes it.
    hv::forms::setModalHook([&](QDialog& window) {
        opened = true;
        window.reject();
    });
    clickTool("修改");
    hv::forms::setModalHook(nullptr);
    EXPECT_FALSE(opened);
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("此记录已被删除或修改，请刷新后再试！")});
    EXPECT_EQ(column(9), QStringList{"甲"});
}

// Each report file from the folder's 报表 directory is loaded and given the connection text, the
// table as title, and a query over all the table's rows. It is then rendered to PDF, whose text
// must hold the title, the fields shown, the date in 年月日 form and the one-row total.
TEST_F(LibraryTest, PeriodAndStockReportsRender) {
    ASSERT_TRUE(
        db().execute("insert into 图书库存管理 values (1, '甲书', '甲', '2001-02-03', '9', "
                     "'甲社', '3', '2', '2002-03-04', '灵修')"));
    ASSERT_TRUE(
        db().execute("insert into 图书借出管理 values (1, null, '甲书', '甲', '2001-02-03', "
                     "'9', '甲社', '1', '2002-03-04', '灵修', '李四', '2009-01-05', '110')"));
    ASSERT_TRUE(
        db().execute("insert into 图书还入管理 values (1, '甲书', '甲', '2001-02-03', "
                     "'9', '甲社', '1', '2002-03-04', '灵修', '李四', '2009-02-06', '110')"));
    const struct {
        const char* name;
        const char* table;
        QStringList shown;
    } cases[] = {
        {"图书库存信息表.grf", "图书库存管理", {"甲书", "2002年3月4日", "合计：1 条"}},
        {"图书借出信息表.grf", "图书借出管理", {"甲书", "李四", "2009年1月5日", "合计：1 条"}},
        {"图书还入信息表.grf", "图书还入管理", {"甲书", "李四", "2009年2月6日", "合计：1 条"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromUtf8(c.table);
        hv::report::Report report;
        ASSERT_TRUE(report.loadFromFile(folder() + "/报表/" + QString::fromUtf8(c.name)));
        report.setConnectionText(hv::data::reportConnectionText(folder(), password()));
        report.setTitle(table);
        report.setQuery(QStringLiteral("select * from ") + table);
        const QString pdf = outside() + "/report.pdf";
        ASSERT_TRUE(report.renderToPdf(pdf));
        const QString text = hv::test::pdfText(pdf);
        // The table name is the report title, so it must appear along with the case's own texts.
        for (const QString& shown : QStringList{table} + c.shown) {
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
        }
    }
}

}  // namespace
