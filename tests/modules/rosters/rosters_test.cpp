/*
 * Drives the roster modules through their windows and checks what they store, show, ask and print.
 * RosterTest runs the shared behaviour over every library named in HV_ROSTER_LIBRARIES. Its SetUp
 * learns each roster's title, table and fields from the module itself, by exporting and then
 * opening the named table. RosterDesignTest checks each kRosters entry against the windows that
 * library opens. RosterPostTest covers the 侍奉岗位 box of the choir and band, and RosterCopyTest
 * checks that a member added through mod_members.so appears in the choir list. In every test the
 * actions for a modal window are registered with inNextModal before the tool click that opens it,
 * and the messages shown are read back from `user`.
 */
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "runtime/core/entries.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/report_list.h"
#include "runtime/report/report.h"
#include "runtime/text/gb18030.h"
#include "tests/support/build_paths.h"
#include "tests/support/module_fixture.h"
#include "tests/support/other_program.h"
#include "tests/support/printed_reports.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;
using hv::test::ModuleTest;

// Expected once for each refused save with an emptied input, so the add test expects it as many
// times as there are inputs.
const QString kEmptyInput =
    QStringLiteral("输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！");

// Table order of the believer-style rosters, 15 fields. The post list adds 侍奉岗位 after 侍奉类别 (16
// fields); the Sunday school list drops 职务, 婚姻情况, 职业 and 侍奉类别 (11 fields).
const QStringList kBelieverFields = {"编号",     "姓名",     "性别",     "职务",     "年龄",
                                     "联系电话", "家庭住址", "婚姻情况", "籍贯",     "学历",
                                     "职业",     "侍奉类别", "受洗情况", "受洗时间", "照片"};
const QStringList kPostFields = {"编号",     "姓名",     "性别",     "职务", "年龄", "联系电话",
                                 "家庭住址", "婚姻情况", "籍贯",     "学历", "职业", "侍奉类别",
                                 "侍奉岗位", "受洗情况", "受洗时间", "照片"};
const QStringList kSundayFields = {"编号", "姓名", "性别",     "年龄",     "联系电话", "家庭住址",
                                   "籍贯", "学历", "受洗情况", "受洗时间", "照片"};

// A, B and C differ in one place each: B has 40 where A has 60 at position 11, and C has 60 where
// A has 40 at position 10. Each list has 15 entries, one per believer field.
const QList<int> kWidthsA = {40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 40, 60, 60, 60, 60};
const QList<int> kWidthsB = {40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 40, 40, 60, 60, 60};
const QList<int> kWidthsC = {40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 60, 60, 60, 60, 60};
// Sixteen widths, the extra 60 covering 侍奉岗位 in the post rosters.
const QList<int> kPostWidthsA = kWidthsA + QList<int>{60};
const QList<int> kPostWidthsB = kWidthsB + QList<int>{60};
// Eleven widths, one per Sunday school field; this roster uses the same list for its main and find
// lists.
const QList<int> kSundayWidths = {40, 60, 60, 60, 120, 120, 80, 80, 80, 80, 60};

// What a search whose query does not open leaves behind.
enum class OnFailure { Empty, ReportAndEmpty, ReportAndKeep };

// The rosters as the design gives them: the values each shows. The behaviour
// every roster shares is tested over the rosters the build makes (RosterTest
// below), so a roster added later is tested without a line here.
struct Roster {
    // Module library file; it is also the key designOf matches against the build's library names.
    const char* library;
    // Module number the version text must begin with.
    const char* number;
    const char* title;  // module name, main window and report title
    // Table the roster reads and writes; the design tests insert into it directly.
    const char* table;
    QStringList fields;  // table order, 照片 last
    const char* addTitle;
    const char* modifyTitle;
    const char* group;  // group box of the edit and find windows
    const char* findTitle;
    // Designed sizes of the add window and the find window, checked by expectDesignedSize.
    QSize editSize;
    QSize findSize;
    QList<int> mainWidths;
    QList<int> findWidths;
    int buttonWidth;  // of the edit window's three buttons and their faces
    // Icon of the box that reports a successful delete, which is the second box after the
    // confirmation.
    MessageIcon deleted;
    bool photoQuestion;  // two report templates
    // Checked only by AFailedSearchIsHandledItsOwnWay.
    OnFailure failure;
};

// Seven designed rosters. The Sunday school is the only one with smaller windows, 60-wide buttons
// and a single report template.
const Roster kRosters[] = {
    {"mod_choir.so", "005", "诗班人员管理", "人员管理_诗班人员管理", kPostFields, "诗班人员增加",
     "诗班人员修改", "诗班人员信息", "诗班人员信息查找", QSize(440, 260), QSize(485, 350),
     kPostWidthsA, kPostWidthsB, 80, MessageIcon::Question, true, OnFailure::Empty},
    {"mod_band.so", "006", "乐队人员管理", "人员管理_乐队人员管理", kPostFields, "乐队人员增加",
     "乐队人员修改", "乐队人员信息", "乐队人员信息查找", QSize(440, 260), QSize(485, 350),
     kPostWidthsA, kPostWidthsB, 80, MessageIcon::Information, true, OnFailure::Empty},
    {"mod_martha.so", "008", "马大人员管理", "人员管理_马大人员管理", kBelieverFields,
     "马大人员增加", "马大人员修改", "马大人员信息", "马大人员信息查找", QSize(440, 260),
     QSize(485, 350), kWidthsA, kWidthsB, 80, MessageIcon::Question, true,
     OnFailure::ReportAndEmpty},
    {"mod_preachers.so", "004", "证道人员管理", "人员管理_证道人员管理", kBelieverFields,
     "证道人员增加", "证道人员修改", "证道人员信息", "证道人员信息查找", QSize(440, 260),
     QSize(485, 350), kWidthsA, kWidthsB, 80, MessageIcon::Information, true,
     OnFailure::ReportAndKeep},
    {"mod_committee.so", "003", "堂委人员管理", "人员管理_堂委人员管理", kBelieverFields,
     "堂委人员增加", "堂委人员修改", "堂委人员信息", "堂委人员信息查找", QSize(440, 260),
     QSize(485, 350), kWidthsC, kWidthsA, 80, MessageIcon::Information, true, OnFailure::Empty},
    {"mod_visitors.so", "007", "探访人员管理", "人员管理_探访人员管理", kBelieverFields,
     "探访人员信息增加", "探访人员信息修改", "探访人员信息", "探访人员信息查找", QSize(440, 260),
     QSize(485, 350), kWidthsA, kWidthsB, 80, MessageIcon::Information, true, OnFailure::Empty},
    {"mod_sundayschool.so", "010", "主日学管理", "小组管理_主日学管理", kSundayFields,
     "主日学人员信息增加", "主日学人员信息修改", "主日学人员信息", "主日学人员信息查找",
     QSize(440, 210), QSize(485, 320), kSundayWidths, kSundayWidths, 60, MessageIcon::Information,
     false, OnFailure::Empty},
};

// gtest calls this to print a Roster parameter in failure messages; only the library name is
// shown.
void PrintTo(const Roster& roster, std::ostream* out) {
    *out << roster.library;
}

// Linear search by library name. A library the build makes but kRosters lacks gets nullptr, and
// RosterTest then skips its design-based expectations.
const Roster* designOf(const std::string& library) {
    for (const Roster& roster : kRosters) {
        if (library == roster.library) {
            return &roster;
        }
    }
    return nullptr;
}

// The roster modules the build makes: every module library made with the
// rosters' record-module kind.
std::vector<std::string> rosterLibraries() {
    // HV_ROSTER_LIBRARIES is a comma-separated list. SkipEmptyParts drops empty pieces, so an
    // empty macro yields no libraries and no RosterTest instances.
    std::vector<std::string> libraries;
    for (const QString& library :
         QStringLiteral(HV_ROSTER_LIBRARIES).split(',', Qt::SkipEmptyParts)) {
        libraries.push_back(library.toStdString());
    }
    return libraries;
}

// The fields whose inputs the design gives as drop-down lists. The tests that name controls from
// the design rely on this fixed set rather than asking the window.
bool isDictionaryField(const QString& field) {
    static const QStringList dictionaries = {"性别", "职务",     "婚姻情况", "籍贯",    "学历",
                                             "职业", "侍奉类别", "侍奉岗位", "受洗情况"};
    return dictionaries.contains(field);
}

QString controlOf(const QString& field) {
    // For example, 性别 gives 组合框_性别 and 姓名 gives 编辑框_姓名.
    return (isDictionaryField(field) ? QStringLiteral("组合框_") : QStringLiteral("编辑框_")) +
           field;
}

// The input of a field in a window: its drop-down list, or else its box.
QString controlOf(const QWidget& window, const QString& field) {
    // A field with no combo box child resolves to the edit box name even when that box is also
    // absent, so a later findChild on it fails and reports the field.
    const QString combo = QStringLiteral("组合框_") + field;
    return window.findChild<QComboBox*>(combo) != nullptr ? combo
                                                          : QStringLiteral("编辑框_") + field;
}

const QString kPhoto = QStringLiteral("照片");

// Yields an empty array when the file cannot be opened, so the print test then stores a record
// with an empty photo.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that stand for a picture file: the photo box keeps them as given.
QByteArray somePhoto(char seed) {
    // Builds 5 + 3000 = 3005 bytes. Different seeds give different contents: for i = 1, seed 3
    // appends byte 3 and seed 5 appends byte 5. The modulo keeps each product within one byte.
    QByteArray bytes("photo");
    for (int i = 0; i < 3000; ++i) {
        bytes.append(static_cast<char>(i * seed % 256));
    }
    return bytes;
}

// A roster as it shows itself: its title, its table as its export names it,
// and an input in its windows for every field of that table but 照片.
class RosterTest : public ModuleTest, public ::testing::WithParamInterface<std::string> {
  public:
    // GetParam is the library name, so each instance loads its own module.
    RosterTest() : ModuleTest(GetParam().c_str()) {}

    // Learns the table by exporting. The responder answers the save dialog with a path in a
    // temporary directory, and the first message names the table between “ and ”. The table is
    // then opened through a record set to read its field names.
    void SetUp() override {
        ModuleTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(openModule(), nullptr);
        title_ = mainWindow()->windowTitle();
        QTemporaryDir out;
        // The lambda captures `out`, a local of SetUp, by reference. The responder is reset right
        // after the click so no later dialog reaches it once `out` is destroyed.
        hv::forms::setFileDialogResponder(
            [&](bool, const QString&) { return out.filePath(QStringLiteral("名册.xls")); });
        clickTool("导出数据");
        hv::forms::setFileDialogResponder(nullptr);
        static const QRegularExpression exported(QStringLiteral("^“(.+)”导出成功！"));
        const QRegularExpressionMatch said = exported.match(user.texts().value(0));
        ASSERT_TRUE(said.hasMatch()) << user.texts().join('|').toStdString();
        table_ = said.captured(1);
        // Clears the export message so each test's message checks start empty.
        user.clear();
        // Closes the module so each test opens it afresh after storing its own rows.
        closeModule();
        hv::data::记录集 records;
        records.bind(db());
        // Fails the fixture with the table name when the exported name does not open as a table.
        ASSERT_TRUE(records.open(table_, hv::data::OpenKind::Table)) << table_.toStdString();
        for (int i = 0; i < records.fieldCount(); ++i) {
            fields_ << records.fieldName(i);
        }
        ASSERT_TRUE(fields_.contains(QStringLiteral("编号")) && fields_.contains(kPhoto))
            << table_.toStdString();
    }

    const QString& title() const { return title_; }
    const QString& table() const { return table_; }
    const Roster* design() const { return designOf(GetParam()); }

    // The fields the windows have inputs for, in table order.
    QStringList inputs() const {
        // 照片 has no input, so a 15-field believer table gives 14 inputs.
        QStringList fields = fields_;
        fields.removeAll(kPhoto);
        return fields;
    }

    // What `store` writes into a field: the number, or the prefix and the
    // field's name, so that each field holds a text of its own.
    static QString valueOf(int number, const QString& prefix, const QString& field) {
        return field == QStringLiteral("编号") ? QString::number(number) : prefix + field;
    }

    // Writes one row in table order. The default photo is a null QByteArray.
    void store(int number, const QString& prefix, const QByteArray& photo = QByteArray()) {
        QVariantList values;
        for (const QString& field : fields_) {
            values << (field == kPhoto                   ? QVariant(photo)
                       : field == QStringLiteral("编号") ? QVariant(number)
                                                         : QVariant(prefix + field));
        }
        insertRow(table(), values);
    }

    // The text fields of the record at a position, in table order.
    QStringList record(int position) { return recordTexts(table(), position, inputs()); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. The position follows the record set's order.
    QByteArray photo(int position) {
        hv::data::记录集 records;
        records.bind(db());
        EXPECT_TRUE(records.open(table(), hv::data::OpenKind::Table));
        records.move(position);
        return records.bytes(kPhoto);
    }

    // The texts `store(number, prefix)` leaves in the inputs, so it compares directly with
    // record().
    QStringList expected(int number, const QString& prefix) const {
        QStringList texts;
        for (const QString& field : inputs()) {
            texts << valueOf(number, prefix, field);
        }
        return texts;
    }

    // Every input is there, and each drop-down list offers its dictionary.
    void expectInputs(const QWidget& window) {
        for (const QString& field : inputs()) {
            const QString control = controlOf(window, field);
            EXPECT_NE(window.findChild<QWidget*>(control), nullptr) << field.toStdString();
            if (control.startsWith(QStringLiteral("组合框_"))) {
                EXPECT_EQ(comboItems(window, control),
                          values(QStringLiteral("select * from 字典_") + field))
                    << field.toStdString();
            }
        }
    }

  private:
    QString title_;
    QString table_;
    QStringList fields_;
};

// One record numbered 4 exists, so the add window offers 5. The loop types every input but 编号,
// which keeps the offered number. Each input, 编号 included, is then emptied, saved (expecting a
// refusal) and restored before the final save.
TEST_P(RosterTest, AddRequiresEveryInputAndStoresEachInItsField) {
    QTemporaryDir pictures;
    const QByteArray chosen = somePhoto(7);
    QFile file(pictures.path() + "/photo.jpg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(chosen);
    file.close();
    // The file dialog behind the picture box's double click answers with the written file, whose
    // bytes must end up in the record.
    hv::forms::setFileDialogResponder([&](bool, const QString&) { return file.fileName(); });
    store(4, "旧");

    ASSERT_NE(openModule(), nullptr);
    inNextModal([&](QDialog& window) {
        expectInputs(window);
        for (const QString& field : inputs().mid(1)) {
            type(&window, controlOf(window, field), QStringLiteral("新") + field);
        }
        // A double click imports a picture file.
        emit window.findChild<hv::forms::PictureBox*>("图片框1")->doubleClicked();
        for (const QString& field : inputs()) {
            const QString control = controlOf(window, field);
            const QString kept = hv::forms::controlText(&window, control);
            type(&window, control, "");
            click(&window, "超级按钮1");
            type(&window, control, kept);
        }
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    hv::forms::setFileDialogResponder(nullptr);

    QStringList boxes(inputs().size(), kEmptyInput);
    boxes << QStringLiteral("添加数据成功！");
    EXPECT_EQ(user.texts(), boxes);
    ASSERT_FALSE(user.boxes().isEmpty());
    // The first refusal is shown with the stop icon.
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(list().rowCount(), 2);
    EXPECT_EQ(record(1), expected(5, "新"));
    EXPECT_EQ(photo(1), chosen);
}

// Row 1 holds record 2 ("乙", with a photo). The window must show its texts and photo, and the save
// changes only 姓名, leaving the photo and record 1 as they were.
TEST_P(RosterTest, ModifyShowsAndSavesTheSelectedRecord) {
    const QByteArray kept = somePhoto(3);
    store(1, "甲");
    store(2, "乙", kept);
    ASSERT_NE(openModule(), nullptr);
    selectRow(1);
    QStringList shown;
    QByteArray shownPhoto;
    inNextModal([&](QDialog& window) {
        for (const QString& field : inputs()) {
            shown << hv::forms::controlText(&window, controlOf(window, field));
        }
        shownPhoto = window.findChild<hv::forms::PictureBox*>("图片框1")->bytes();
        type(&window, "编辑框_姓名", "乙改");
        click(&window, "超级按钮1");
    });
    clickTool("修改");
    EXPECT_EQ(shown, expected(2, "乙"));
    EXPECT_EQ(shownPhoto, kept);
    EXPECT_EQ(user.texts(), QStringList{"修改数据成功！"});
    QStringList changed = expected(2, "乙");
    // Builds the expected row by replacing just the 姓名 entry of the stored texts.
    changed[inputs().indexOf(QStringLiteral("姓名"))] = QStringLiteral("乙改");
    EXPECT_EQ(record(1), changed);
    EXPECT_EQ(photo(1), kept);
    EXPECT_EQ(record(0), expected(1, "甲"));
}

// Another program writes the photograph of the record shown, which no list
// shows: a save in an edit window opened before, or a delete, is refused
// and the photograph stays as the other program left it; the same bytes
// written again are no change.
TEST_P(RosterTest, APhotographChangedElsewhereIsNeverOverwritten) {
    // Every case runs with both tools; before each run the table is emptied and holds one record.
    const QByteArray red = somePhoto(3);
    const QByteArray blue = somePhoto(5);
    const struct {
        const char* name;
        QByteArray before;
        QVariant written;
        bool refused;
    } cases[] = {
        {"replaced", red, blue, true},
        {"given to a record without one", QByteArray(), blue, true},
        {"taken away", red, QVariant(), true},
        {"written again the same", red, red, false},
    };
    for (const auto& c : cases) {
        for (const char* tool : {"修改", "删除"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + tool);
            ASSERT_TRUE(db().execute(QStringLiteral("delete from ") + table()));
            store(1, "甲", c.before);
            // The update leaves the column as SQL NULL rather than whatever `store` writes for an
            // empty array.
            if (c.before.isNull()) {
                ASSERT_TRUE(db().execute(QStringLiteral("update ") + table() +
                                         QStringLiteral(" set 照片 = NULL")));
            }
            ASSERT_NE(openModule(), nullptr);
            selectRow(0);
            // Confirms that the list shows the stored record before the photo changes under it.
            ASSERT_EQ(list().cell(0, 1), QStringLiteral("甲姓名"));  // as the list shows it
            // Clears earlier messages so the last text is the one this tool produced.
            user.clear();
            // Writes through a separate connection to the same database. A null QVariant binds
            // NULL for the "taken away" case.
            const auto writeElsewhere = [&] {
                hv::test::OtherProgram(databasePath(), password())
                    .execute(QStringLiteral("update ") + table() + QStringLiteral(" set 照片 = ?"),
                             {c.written});
            };
            const bool deleting = QString::fromUtf8(tool) == QStringLiteral("删除");
            // Delete has no edit window, so the change comes before the click. Modify gets it
            // inside the window, after the record was loaded into it.
            if (deleting) {
                writeElsewhere();
            } else {
                inNextModal([&](QDialog& window) {
                    writeElsewhere();
                    type(&window, "编辑框_姓名", "甲改");
                    click(&window, "超级按钮1");
                });
            }
            clickTool(QString::fromUtf8(tool));
            const QString done =
                deleting ? QStringLiteral("删除成功！") : QStringLiteral("修改数据成功！");
            // Only the last text is compared, because a delete first asks for confirmation.
            EXPECT_EQ(user.texts().value(user.texts().size() - 1),
                      c.refused ? QStringLiteral("此记录已被删除或修改，请刷新后再试！") : done);
            if (c.refused) {
                EXPECT_EQ(record(0), expected(1, "甲"));
                // For "taken away", toByteArray of a null QVariant is an empty array.
                EXPECT_EQ(photo(0), c.written.toByteArray());
            } else if (deleting) {
                EXPECT_EQ(values(QStringLiteral("select count(*) from ") + table()),
                          QStringList{"0"});
            } else {
                EXPECT_EQ(record(0).value(1), QStringLiteral("甲改"));
                EXPECT_EQ(photo(0), red);
            }
            closeModule();
        }
    }
}

// The add window stays open after a save: each further record gets the
// next number, as its note says.
TEST_P(RosterTest, EachAddInAnOpenWindowGetsTheNextNumber) {
    // Numbered 8, so the window offers 9, then 10 after the first save, then 11 after the second.
    // The table ends with 8, 9 and 10.
    store(8, "甲");
    ASSERT_NE(openModule(), nullptr);
    QStringList offered;
    inNextModal([&](QDialog& window) {
        for (const char* name : {"乙", "丙"}) {
            offered << hv::forms::controlText(&window, "编辑框_编号");
            for (const QString& field : inputs().mid(1)) {
                type(&window, controlOf(window, field), QString::fromUtf8(name) + field);
            }
            click(&window, "超级按钮1");
        }
        offered << hv::forms::controlText(&window, "编辑框_编号");
    });
    clickTool("增加");
    EXPECT_EQ(offered, QStringList({"9", "10", "11"}));
    EXPECT_EQ(values(QStringLiteral("select 编号 from ") + table()), QStringList({"8", "9", "10"}));
}

// Each input alone narrows the find list from {3, 4} to {3}, and clearing it restores both rows.
// The search must produce no message.
TEST_P(RosterTest, SearchesEveryCriterionInItsOwnField) {
    store(3, "甲");
    store(4, "乙");
    ASSERT_NE(openModule(), nullptr);
    inNextModal([&](QDialog& window) {
        expectInputs(window);
        EXPECT_EQ(column(0, &window), QStringList({"3", "4"}));
        for (const QString& field : inputs()) {
            const QString control = controlOf(window, field);
            type(&window, control, valueOf(3, "甲", field));
            EXPECT_EQ(column(0, &window), QStringList{"3"}) << field.toStdString();
            type(&window, control, "");
            EXPECT_EQ(column(0, &window), QStringList({"3", "4"})) << field.toStdString();
        }
        // The values are bound: a quote is a character like any other.
        type(&window, "编辑框_姓名", "'");
        // A lone quote matches no name: the list empties and no failure message appears.
        EXPECT_TRUE(column(0, &window).isEmpty());
    });
    clickTool("查找");
    EXPECT_TRUE(user.texts().isEmpty());
}

TEST_P(RosterTest, DeletesTheSelectedRecord) {
    store(1, "甲");
    store(2, "乙");
    ASSERT_NE(openModule(), nullptr);
    // Row 0 is record 1; record 2 must be all that is left, both in the list and in the table.
    selectRow(0);
    clickTool("删除");
    EXPECT_EQ(user.texts(), QStringList({"你确定要删除这条记录吗？", "删除成功！"}));
    ASSERT_EQ(user.boxes().size(), 2);
    // Libraries absent from kRosters have no designed icon to compare.
    if (design() != nullptr) {
        EXPECT_EQ(user.boxes()[1].icon, design()->deleted);
    }
    EXPECT_EQ(column(0), QStringList{"2"});
    EXPECT_EQ(values(QStringLiteral("select 编号 from ") + table()), QStringList{"2"});
}

// With two templates the roster asks whether to print the photographs and
// prints them only when told to; with one it prints at once, without them.
TEST_P(RosterTest, PrintsWithItsTemplates) {
    // Stores the photo found in the application's style folder. The first print is answered Yes
    // and the second No.
    store(1, "甲", fileBytes(hv::test::appDir() + QStringLiteral("/style/1/touxiang.jpg")));
    hv::test::PrintedReports printed;
    ASSERT_NE(openModule(), nullptr);
    user.answer(MessageAnswer::Yes);
    clickTool("打印");
    user.answer(MessageAnswer::No);
    clickTool("打印");

    // A roster with one template asks nothing, so an empty message list means no question was
    // asked.
    const bool asked = !user.texts().isEmpty();
    if (design() != nullptr) {
        EXPECT_EQ(asked, design()->photoQuestion);
    }
    if (asked) {
        EXPECT_EQ(user.texts(), QStringList(2, "请问：生成的报表是否要带照片？"));
        // With two templates, only the first print, answered Yes, carries the one stored image.
        EXPECT_EQ(printed.images, QList<int>({1, 0}));
    } else {
        EXPECT_EQ(printed.images, QList<int>({0, 0}));
    }
    ASSERT_EQ(printed.texts.size(), 2);
    for (const QString& text : printed.texts) {
        EXPECT_TRUE(text.contains(title()));
        EXPECT_TRUE(text.contains(QStringLiteral("甲姓名")));
    }
}

INSTANTIATE_TEST_SUITE_P(Rosters, RosterTest, ::testing::ValuesIn(rosterLibraries()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Each instance is named from its library, so failures name the
                             // module.
                             return hv::test::LibraryTestName::of(info.param.c_str());
                         });

// The values the design gives each roster's windows, and its own way with a
// failed search.
class RosterDesignTest : public ModuleTest, public ::testing::WithParamInterface<Roster> {
  public:
    RosterDesignTest() : ModuleTest(GetParam().library) {}

    const Roster& roster() const { return GetParam(); }
    QString table() const { return QString::fromUtf8(roster().table); }
    // Drops the last field, which the design keeps as 照片.
    QStringList inputs() const { return roster().fields.mid(0, roster().fields.size() - 1); }

    // Stores every record without a photo.
    void store(int number, const QString& prefix) {
        QVariantList values;
        for (const QString& field : roster().fields) {
            values << (field == kPhoto                   ? QVariant(QByteArray())
                       : field == QStringLiteral("编号") ? QVariant(number)
                                                         : QVariant(prefix + field));
        }
        insertRow(table(), values);
    }

    // A window's title, size and group box.
    void expectWindow(const QWidget& window, const char* title, QSize size) {
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(title));
        expectDesignedSize(window, size);
        EXPECT_EQ(window.findChild<QGroupBox*>("分组框1")->title(),
                  QString::fromUtf8(roster().group));
        for (const QString& field : inputs()) {
            EXPECT_NE(window.findChild<QWidget*>(controlOf(field)), nullptr) << field.toStdString();
        }
    }
};

TEST_P(RosterDesignTest, OpensItsWindowsWithItsValues) {
    store(1, "甲");
    ASSERT_NE(openModule(), nullptr);
    // For the choir the text must begin "模块编号：005\r\n模块名称：诗班人员管理\r\n".
    EXPECT_TRUE(versionText().startsWith(QStringLiteral("模块编号：") + roster().number +
                                         QStringLiteral("\r\n模块名称：") + roster().title +
                                         "\r\n"));
    EXPECT_EQ(mainWindow()->windowTitle(), QString::fromUtf8(roster().title));
    EXPECT_EQ(captions(), roster().fields);
    // Trims the designed widths to the field count before comparing.
    EXPECT_EQ(columnWidths(), listedWidths(roster().mainWidths.mid(0, roster().fields.size())));

    inNextModal([&](QDialog& window) {
        expectWindow(window, roster().addTitle, roster().editSize);
        for (const char* name : {"超级按钮1", "超级按钮2", "超级按钮3"}) {
            const auto* button = window.findChild<QAbstractButton*>(name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->width(), roster().buttonWidth) << name;
            // sizeHint is checked as well so that the button's face matches the designed width.
            EXPECT_EQ(button->sizeHint().width(), roster().buttonWidth) << name;  // its face
        }
    });
    clickTool("增加");

    // The modify window needs a selected record, and the single stored one is row 0.
    selectRow(0);
    QString modifyTitle;
    inNextModal([&](QDialog& window) { modifyTitle = window.windowTitle(); });
    clickTool("修改");
    EXPECT_EQ(modifyTitle, QString::fromUtf8(roster().modifyTitle));

    inNextModal([&](QDialog& window) {
        expectWindow(window, roster().findTitle, roster().findSize);
        EXPECT_EQ(captions(&window), roster().fields);
        EXPECT_EQ(columnWidths(&window), listedWidths(roster().findWidths, &window));
        // One record was stored, so the find window opens listing one row.
        EXPECT_EQ(list(&window).rowCount(), 1);
    });
    clickTool("查找");
}

// The name 甲 first narrows the list to record 3. The table is then renamed, so typing 乙 runs a
// query that fails while the window is open.
TEST_P(RosterDesignTest, AFailedSearchIsHandledItsOwnWay) {
    store(3, "甲");
    store(4, "乙");
    ASSERT_NE(openModule(), nullptr);
    int rowsAfter = -1;
    inNextModal([&](QDialog& window) {
        type(&window, "编辑框_姓名", "甲");
        ASSERT_EQ(column(0, &window), QStringList{"3"});
        // The table goes away under the open window: the next query fails.
        ASSERT_TRUE(db().execute(QStringLiteral("alter table ") + table() +
                                 QStringLiteral(" rename to 别处")));
        type(&window, "编辑框_姓名", "乙");
        rowsAfter = list(&window).rowCount();
    });
    clickTool("查找");
    const OnFailure failure = roster().failure;
    // Empty expects no message and 0 rows. ReportAndEmpty expects "查找失败！" with the stop icon and 0
    // rows. ReportAndKeep expects the message with the 甲 row still listed, so 1 row.
    EXPECT_EQ(user.texts(),
              failure == OnFailure::Empty ? QStringList() : QStringList{"查找失败！"});
    if (!user.boxes().isEmpty()) {
        EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    }
    EXPECT_EQ(rowsAfter, failure == OnFailure::ReportAndKeep ? 1 : 0);
}

// One instance per designed roster, named from its library.
INSTANTIATE_TEST_SUITE_P(Rosters, RosterDesignTest, ::testing::ValuesIn(kRosters),
                         hv::test::LibraryTestName());

// The post box of the choir follows its category; the band's never changes.
class RosterPostTest : public ModuleTest, public ::testing::WithParamInterface<const char*> {
  public:
    RosterPostTest() : ModuleTest(GetParam()) {}
    // True only for the choir library; the band library takes the other branch of each
    // expectation.
    bool choir() const { return QString::fromUtf8(GetParam()) == "mod_choir.so"; }

    static bool postEnabled(const QDialog& window) {
        return window.findChild<QComboBox*>("组合框_侍奉岗位")->isEnabled();
    }
};

// In the choir the box is enabled only for exactly "诗班": "诗班组" and the empty text disable it. The
// repeated 诗班 checks that it enables again. Both tables get a 乐队 member, so whichever module is
// loaded has a record for the modify step.
TEST_P(RosterPostTest, ThePostBoxFollowsTheCategoryInTheChoirOnly) {
    const struct {
        const char* category;
        bool choir;  // enabled in the choir; the band's box stays enabled
    } cases[] = {
        {"乐队", false}, {"诗班", true}, {"诗班组", false}, {"", false}, {"诗班", true},
    };
    ASSERT_TRUE(db().execute(QStringLiteral(
        "insert into 人员管理_诗班人员管理 (编号, 姓名, 侍奉类别) values (1, '甲', '乐队')")));
    ASSERT_TRUE(db().execute(QStringLiteral(
        "insert into 人员管理_乐队人员管理 (编号, 姓名, 侍奉类别) values (1, '甲', '乐队')")));
    ASSERT_NE(openModule(), nullptr);

    // The add window opens with the box enabled, so that a post can be given.
    inNextModal([&](QDialog& window) {
        EXPECT_TRUE(postEnabled(window));
        for (const auto& c : cases) {
            type(&window, "组合框_侍奉类别", QString::fromUtf8(c.category));
            EXPECT_EQ(postEnabled(window), choir() ? c.choir : true) << c.category;
        }
    });
    clickTool("增加");

    // The modify-load of a 乐队 member leaves the box as the window opened it.
    selectRow(0);
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(hv::forms::controlText(&window, "组合框_侍奉类别"), QStringLiteral("乐队"));
        EXPECT_TRUE(postEnabled(window));
    });
    clickTool("修改");
}

// mid(1, 14) covers every post field from 姓名 through 受洗时间, leaving out 编号 and 照片, and fills each
// with "无".
TEST_P(RosterPostTest, ADisabledPostIsStillRequiredAndSaved) {
    ASSERT_NE(openModule(), nullptr);
    inNextModal([&](QDialog& window) {
        for (const QString& field : kPostFields.mid(1, 14)) {
            type(&window, controlOf(field), QStringLiteral("无"));
        }
        // Left empty, then out of reach: the save is refused.
        type(&window, "组合框_侍奉岗位", "");
        // In the choir, 乐队 disables the box while it is empty; the band's box stays enabled, and
        // both must refuse the save.
        type(&window, "组合框_侍奉类别", "乐队");
        click(&window, "超级按钮1");
        // Chosen while open, then out of reach: the save keeps it.
        type(&window, "组合框_侍奉类别", "诗班");
        type(&window, "组合框_侍奉岗位", "司琴");
        // The post is chosen while the box is enabled and the box is then disabled again; the
        // stored row must keep 司琴.
        type(&window, "组合框_侍奉类别", "乐队");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(user.texts(), QStringList({kEmptyInput, "添加数据成功！"}));
    const QString table = choir() ? "人员管理_诗班人员管理" : "人员管理_乐队人员管理";
    // Joins both columns in one query, giving "乐队/司琴".
    EXPECT_EQ(values("select 侍奉类别 || '/' || 侍奉岗位 from " + table), QStringList{"乐队/司琴"});
}

INSTANTIATE_TEST_SUITE_P(Rosters, RosterPostTest, ::testing::Values("mod_choir.so", "mod_band.so"),
                         hv::test::LibraryTestName());

class RosterCopyTest : public ModuleTest {
  public:
    // The choir is the fixture's module; mod_members.so is opened by name first.
    RosterCopyTest() : ModuleTest("mod_choir.so") {}
};

TEST_F(RosterCopyTest, AChoirLeaderAddedAsBelieverIsInTheChoirList) {
    ASSERT_NE(openModule("mod_members.so"), nullptr);
    inNextModal([](QDialog& window) {
        // mid(1, 13) fills every believer field from 姓名 through 受洗时间 with "无". 侍奉岗位 is not a
        // believer field, so it is typed separately.
        for (const QString& field : kBelieverFields.mid(1, 13)) {
            type(&window, controlOf(field), QStringLiteral("无"));
        }
        type(&window, "编辑框_姓名", "新诗班长");
        type(&window, "组合框_职务", "诗班长");
        type(&window, "组合框_侍奉岗位", "指挥");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    ASSERT_EQ(user.texts(), QStringList{"添加数据成功！"});
    // The members window is closed before the choir module is opened.
    mainWindow()->close();

    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("诗班人员管理"));
    ASSERT_EQ(list().rowCount(), 1);
    // First four columns: number 1, the name, 性别 as "无" and 职务 as 诗班长.
    EXPECT_EQ(rows()[0].mid(0, 4), QStringList({"1", "新诗班长", "无", "诗班长"}));
    // The post column is found by its position among the post fields.
    EXPECT_EQ(rows()[0][kPostFields.indexOf("侍奉岗位")], QStringLiteral("指挥"));
}

}  // namespace
