// A date or whole number typed into an edit window that its field cannot
// store is refused before anything is written, with a stop message naming
// the field and the form it takes.

#include <gtest/gtest.h>
#include <QDialog>
#include <ostream>

#include "tests/support/module_fixture.h"

namespace {

using hv::forms::MessageIcon;

// One refused entry: the module library, the table that must stay unchanged, the field whose box
// is named 编辑框_ plus the field, the text typed there, and the only message expected.
struct UnreadableCase {
    const char* library;
    const char* table;
    const char* field;
    const char* typed;
    QString refusal;
};

// Names a failing case in the test output by its library, field and typed text.
void PrintTo(const UnreadableCase& c, std::ostream* out) {
    *out << c.library << " " << c.field << " \"" << c.typed << "\"";
}

// Each date here fails to read as a date and each number as a whole number, either as text or
// because it is beyond the 64-bit signed range in one direction or the other.
const UnreadableCase kCases[] = {
    {"mod_booklending.so", "图书借出管理", "借书日期", "明天",
     QStringLiteral("“借书日期”必须是有效的日期，如“2009-11-8”或“2009年11月8日”！")},
    {"mod_booklending.so", "图书借出管理", "借书日期", "2024-02-30",
     QStringLiteral("“借书日期”必须是有效的日期，如“2009-11-8”或“2009年11月8日”！")},
    {"mod_bookreturn.so", "图书还入管理", "还书日期", "2024-1-1-1",
     QStringLiteral("“还书日期”必须是有效的日期，如“2009-11-8”或“2009年11月8日”！")},
    {"mod_bookstock.so", "图书库存管理", "出版日期", "1999-13-01",
     QStringLiteral("“出版日期”必须是有效的日期，如“2009-11-8”或“2009年11月8日”！")},
    {"mod_bookstock.so", "图书库存管理", "编号", "abc", QStringLiteral("“编号”必须是整数！")},
    {"mod_bookstock.so", "图书库存管理", "编号", "1.5", QStringLiteral("“编号”必须是整数！")},
    {"mod_members.so", "人员管理_信徒人员管理", "编号", "99999999999999999999",
     QStringLiteral("“编号”必须是-9223372036854775808到9223372036854775807之间的整数！")},
    {"mod_visitations.so", "圣工管理_探访圣工", "编号", "-99999999999999999999",
     QStringLiteral("“编号”必须是-9223372036854775808到9223372036854775807之间的整数！")},
};

class UnreadableValueTest : public hv::test::ModuleTest,
                            public ::testing::WithParamInterface<UnreadableCase> {
  public:
    UnreadableValueTest() : ModuleTest(GetParam().library) {}

    void SetUp() override {
        ModuleTest::SetUp();
        // Two rows per empty table, so row 0 exists for the modify window to open on.
        fillEmptyTables(2, QDate(2009, 11, 8));
        // Counts of books the shelf rule takes.
        for (const char* table : {"图书库存管理", "图书借出管理", "图书还入管理"}) {
            db().execute(QStringLiteral("update %1 set 数量 = '1'").arg(QString::fromUtf8(table)));
        }
        db().execute(QStringLiteral("update 图书库存管理 set 库存数量 = '1'"));
    }

    // Read before and after the save; any difference means something was written despite the
    // refusal.
    QStringList table() { return values(QStringLiteral("select * from ") + GetParam().table); }
};

// The hook is set before clicking 修改, because the modify window is modal and only runs the typing
// and saving once it opens.
TEST_P(UnreadableValueTest, IsRefusedNamingItsField) {
    const UnreadableCase& c = GetParam();
    ASSERT_NE(openModule(), nullptr);
    const QStringList before = table();
    selectRow(0);
    inNextModal([&](QDialog& window) {
        type(&window, QStringLiteral("编辑框_") + QString::fromUtf8(c.field),
             QString::fromUtf8(c.typed));
        click(&window, "超级按钮1");
    });
    clickTool("修改");
    EXPECT_EQ(user.texts(), QStringList{c.refusal});
    EXPECT_EQ(user.boxes().value(0).icon, MessageIcon::Stop);
    EXPECT_EQ(table(), before);
}

// The index is added since one library appears in several cases, for example mod_bookstock.so at
// indexes 3, 4 and 5.
INSTANTIATE_TEST_SUITE_P(Fields, UnreadableValueTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UnreadableCase>& info) {
                             return hv::test::LibraryTestName::of(info.param.library) +
                                    std::to_string(info.index);
                         });

}  // namespace
