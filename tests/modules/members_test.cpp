/*
 * Drives the believer roster module loaded from mod_members.so through the ModuleTest fixture:
 * tests put rows into its database, open the module's main window, press toolbar tools by caption,
 * and check the list, the database and the message boxes recorded in user. A window that a tool
 * opens is handled by the callback queued with inNextModal before clickTool, and questions are
 * answered by user.answer set beforehand. File dialogs are answered through
 * setFileDialogResponder, which each test that sets it resets to nullptr once done. Role rosters,
 * printed reports and exported workbooks are read back to check what each action wrote.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "runtime/data/record_set.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/report_list.h"
#include "runtime/report/report.h"
#include "tests/support/module_fixture.h"
#include "tests/support/printed_reports.h"
#include "tests/support/xls_reader.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;
using hv::test::ModuleTest;

// These are the expected list captions in column order. store fills kFields.mid(2, 12), indexes 2
// to 13 from 性别 through 受洗时间, leaving 编号 and 姓名 to its own arguments and 照片 unwritten.
const QStringList kFields = {"编号",     "姓名",     "性别",     "职务",     "年龄",
                             "联系电话", "家庭住址", "婚姻情况", "籍贯",     "学历",
                             "职业",     "侍奉类别", "受洗情况", "受洗时间", "照片"};
// The six role tables checked for copies of a newly added believer.
const QStringList kRoles = {"人员管理_堂委人员管理", "人员管理_诗班人员管理",
                            "人员管理_乐队人员管理", "人员管理_证道人员管理",
                            "人员管理_马大人员管理", "人员管理_探访人员管理"};

class MembersTest : public ModuleTest {
  public:
    MembersTest() : ModuleTest("mod_members.so") {}

    // A believer stored directly: number, name, then optional overrides.
    void store(int number, const QString& name, const QMap<QString, QVariant>& other = {}) {
        // Fields not overridden get 无, which is why every stored believer matches a search of 性别
        // for 无.
        QStringList columns = {"编号", "姓名"};
        QVariantList values = {number, name};
        for (const QString& field : kFields.mid(2, 12)) {
            columns << field;
            values << other.value(field, QStringLiteral("无"));
        }
        // One ? per column, with the values bound in the same order.
        const QStringList places(columns.size(), QStringLiteral("?"));
        ASSERT_TRUE(db().execute(QStringLiteral("insert into 人员管理_信徒人员管理 (") +
                                     columns.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                                     places.join(QLatin1Char(',')) + QLatin1Char(')'),
                                 values));
    }

    // Fills every required input of an edit window.
    static void fillRequired(QDialog& window, const QString& name, const QString& duty = "无",
                             const QString& category = "无") {
        // 侍奉岗位 is left as the window opens it, since saves never require it.
        type(&window, "编辑框_姓名", name);
        for (const char* control :
             {"组合框_性别", "编辑框_年龄", "编辑框_联系电话", "编辑框_家庭住址", "组合框_婚姻情况",
              "组合框_籍贯", "组合框_学历", "组合框_职业", "组合框_受洗情况", "编辑框_受洗时间"}) {
            type(&window, QString::fromUtf8(control), QStringLiteral("值"));
        }
        type(&window, "组合框_职务", duty);
        type(&window, "组合框_侍奉类别", category);
    }

    QStringList searchNumbers(const QMap<QString, QString>& criteria) {
        QStringList found;
        // Queued before clickTool opens the find window: the callback types each criterion into
        // the control named by its key and reads the first column of the window's result list.
        inNextModal([&](QDialog& window) {
            for (auto it = criteria.cbegin(); it != criteria.cend(); ++it) {
                type(&window, it.key(), it.value());
            }
            found = column(0, &window);
        });
        clickTool("查找");
        return found;
    }
};

TEST_F(MembersTest, ListsEveryBelieverInStoredOrder) {
    // The first open checks the captions on an empty table; the window is closed so the next open
    // reads the three rows stored afterwards.
    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(captions(), kFields);
    EXPECT_TRUE(rows().isEmpty());
    mainWindow()->close();

    store(3, "丙");
    store(1, "甲");
    store(2, "乙");
    ASSERT_NE(openModule(), nullptr);
    // Rows come in the order they were stored, 3, 1, 2, not sorted by number.
    EXPECT_EQ(column(0), QStringList({"3", "1", "2"}));
    EXPECT_EQ(column(1), QStringList({"丙", "甲", "乙"}));
    const QList<int> widths = {40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 40, 60, 60, 60, 60};
    for (int j = 0; j < widths.size(); ++j) {
        EXPECT_EQ(list().columnWidth(j), widths[j]) << j;
    }
    // 缩放显示 then 恢复显示 gives the fixed widths back.
    clickTool("缩放显示");
    clickTool("恢复显示");
    EXPECT_EQ(list().columnWidth(2), 40);
}

TEST_F(MembersTest, AddingNumbersAndStoresABeliever) {
    // Numbers 1 to 12 are taken, so the add window offers 13.
    for (int n = 1; n <= 12; ++n) {
        store(n, QStringLiteral("人%1").arg(n));
    }
    ASSERT_NE(openModule(), nullptr);
    QString offered;
    inNextModal([&](QDialog& window) {
        offered = hv::forms::controlText(&window, "编辑框_编号");
        EXPECT_EQ(window.windowTitle(), QStringLiteral("信徒人员增加"));
        fillRequired(window, "新人");
        click(&window, "超级按钮1");
        click(&window, "超级按钮1");  // the window stays open: a second record
    });
    clickTool("增加");
    EXPECT_EQ(offered, QStringLiteral("13"));
    EXPECT_EQ(user.texts(), QStringList({"添加数据成功！", "添加数据成功！"}));
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Information);
    // The second save reuses 13, so two rows now share that number and the list grows from 12 to
    // 14 rows.
    EXPECT_EQ(values("select 编号 from 人员管理_信徒人员管理 where 姓名 = '新人'"),
              QStringList({"13", "13"}));
    EXPECT_EQ(list().rowCount(), 14);
}

TEST_F(MembersTest, NewBelieversAreCopiedIntoMatchingRoleRosters) {
    // Duty and category pick rosters by the words they contain: 诗班组 and 诗班长 both reach the 诗班
    // roster, 马大探访 fills two rosters, and 传道 lands in 证道. The 诗班 and 乐队 rosters get 侍奉岗位 only when
    // the duty picked them.
    const struct {
        const char* duty;
        const char* category;
        QStringList copies;    // role tables that get a copy
        QStringList withPost;  // those of them that get 侍奉岗位
    } cases[] = {
        {"诗班长",
         "证道",
         {"人员管理_诗班人员管理", "人员管理_证道人员管理"},
         {"人员管理_诗班人员管理"}},
        {"信徒", "诗班", {"人员管理_诗班人员管理"}, {}},
        {"信徒", "诗班组", {"人员管理_诗班人员管理"}, {}},
        {"堂委主任", "无", {"人员管理_堂委人员管理"}, {}},
        {"乐队员",
         "马大探访",
         {"人员管理_乐队人员管理", "人员管理_马大人员管理", "人员管理_探访人员管理"},
         {"人员管理_乐队人员管理"}},
        {"无", "传道", {"人员管理_证道人员管理"}, {}},
        {"无", "无", {}, {}},
    };
    // A role roster that already has members numbers the copy after them.
    ASSERT_TRUE(db().execute(
        QStringLiteral("insert into 人员管理_诗班人员管理 (编号, 姓名) values (7, '老成员')")));
    // With 7 already in the 诗班 roster, the first case's copy there must be numbered 8, while its
    // 证道 copy, in an empty roster, gets 0 + 1 = 1.
    ASSERT_NE(openModule(), nullptr);
    int person = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.duty) + "/" + c.category);
        // Each case adds a person under a new name, so the roster lookups below find only this
        // case's copies.
        const QString name = QStringLiteral("人%1").arg(++person);
        inNextModal([&](QDialog& window) {
            fillRequired(window, name, QString::fromUtf8(c.duty), QString::fromUtf8(c.category));
            type(&window, "组合框_侍奉岗位", "司琴");
            click(&window, "超级按钮1");
        });
        clickTool("增加");
        for (const QString& table : kRoles) {
            const QStringList copies = values(QStringLiteral("select 编号 from ") + table +
                                              QStringLiteral(" where 姓名 = '") + name + "'");
            EXPECT_EQ(copies.size(), c.copies.contains(table) ? 1 : 0) << table.toStdString();
            // A copy's number is one past the largest other number in that roster, an empty roster
            // counting as 0.
            if (copies.size() == 1) {
                const QStringList numbers = values(QStringLiteral("select 编号 from ") + table +
                                                   " where 姓名 <> '" + name + "'");
                qint64 largest = 0;
                for (const QString& n : numbers) {
                    largest = std::max(largest, n.toLongLong());
                }
                EXPECT_EQ(copies[0].toLongLong(), largest + 1) << table.toStdString();
            }
            // Only these two rosters are read for 侍奉岗位, and only when the person was copied into
            // them.
            if (table == "人员管理_诗班人员管理" || table == "人员管理_乐队人员管理") {
                const QStringList post = values(QStringLiteral("select 侍奉岗位 from ") + table +
                                                " where 姓名 = '" + name + "'");
                if (!post.isEmpty()) {
                    EXPECT_EQ(post[0], c.withPost.contains(table) ? "司琴" : "")
                        << table.toStdString();
                }
            }
        }
    }
    // Every case saves, the one that copies nowhere included.
    EXPECT_EQ(user.texts().count(QStringLiteral("添加数据成功！")), 7);
}

TEST_F(MembersTest, SavesRefuseEmptyInputsAndReportFailedWrites) {
    ASSERT_NE(openModule(), nullptr);
    // Three saves in one window: an empty name is refused before any write, and a blank name
    // passes that check but the number abc makes the write fail. Number 5 with no 侍奉岗位 is then
    // stored.
    inNextModal([&](QDialog& window) {
        fillRequired(window, "");
        click(&window, "超级按钮1");
        type(&window, "编辑框_姓名", " ");    // a blank is not empty
        type(&window, "编辑框_编号", "abc");  // but no number
        click(&window, "超级按钮1");
        type(&window, "编辑框_编号", "5");
        type(&window, "组合框_侍奉岗位", "");  // never required
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    ASSERT_EQ(user.boxes().size(), 3);
    EXPECT_EQ(user.boxes()[0].text,
              QStringLiteral("输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！"));
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(user.boxes()[1].text, QStringLiteral("添加数据失败！"));
    EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Stop);
    EXPECT_EQ(user.boxes()[2].text, QStringLiteral("添加数据成功！"));
    // Only the third save left a row.
    EXPECT_EQ(values("select 编号 from 人员管理_信徒人员管理"), QStringList{"5"});
}

TEST_F(MembersTest, ModifyShowsAndSavesTheSelectedBeliever) {
    store(1, "甲", {{"职务", "执事"}});
    store(2, "乙", {{"侍奉类别", "诗班"}});
    ASSERT_NE(openModule(), nullptr);
    // Without a selected row, modify only asks for one.
    clickTool("修改");
    EXPECT_EQ(user.texts(), QStringList{"请选择要修改的数据！"});
    user.clear();

    selectRow(1);
    // A find window in between closes the record set; modify still shows row 1.
    inNextModal([](QDialog&) {});
    clickTool("查找");
    QString shownName;
    bool postEnabled = true;
    // The modify window shows row 1, which is 编号 2 and 乙, with 侍奉岗位 disabled.
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("信徒人员修改"));
        EXPECT_EQ(hv::forms::controlText(&window, "编辑框_编号"), QStringLiteral("2"));
        shownName = hv::forms::controlText(&window, "编辑框_姓名");
        postEnabled = window.findChild<QComboBox*>("组合框_侍奉岗位")->isEnabled();
        type(&window, "编辑框_姓名", "乙改");
        click(&window, "超级按钮1");
        // The list was refilled and has no selected row: a second save is refused.
        click(&window, "超级按钮1");
    });
    clickTool("修改");
    EXPECT_EQ(shownName, QStringLiteral("乙"));
    EXPECT_FALSE(postEnabled);
    EXPECT_EQ(user.texts(), QStringList({"修改数据成功！", "请选择要修改的数据！"}));
    EXPECT_EQ(values("select 姓名 from 人员管理_信徒人员管理"), QStringList({"甲", "乙改"}));
    EXPECT_EQ(list().selectedRow(), -1);
    // Modifying never touches the role rosters.
    EXPECT_TRUE(values("select * from 人员管理_诗班人员管理").isEmpty());
}

TEST_F(MembersTest, DeleteAsksAndRemovesTheSelectedRow) {
    store(1, "甲");
    store(2, "乙");
    ASSERT_NE(openModule(), nullptr);
    selectRow(0);
    // The first press is answered No and leaves both rows; the question box offers Yes and No and
    // carries no icon.
    user.answer(MessageAnswer::No);
    clickTool("删除");
    EXPECT_EQ(list().rowCount(), 2);
    ASSERT_EQ(user.boxes().size(), 1);
    EXPECT_EQ(user.boxes()[0].title, QStringLiteral("删除提示"));
    EXPECT_EQ(user.boxes()[0].buttons, hv::forms::MessageButtons::YesNo);
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::None);
    user.clear();
    // Pressed again after clear, the delete goes through; the success message carries the Question
    // icon, and no row stays selected.
    clickTool("删除");
    EXPECT_EQ(user.texts(), QStringList({"你确定要删除这条记录吗？", "删除成功！"}));
    EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Question);
    EXPECT_EQ(column(1), QStringList{"乙"});
    EXPECT_EQ(list().selectedRow(), -1);
}

TEST_F(MembersTest, SearchMatchesEveryCriterionAsSubstring) {
    // Numbers 3, 13, 30 and 4 get 无 wherever not overridden; 33 is inserted with NULL in every
    // field but 编号 and 姓名.
    store(3, "张三", {{"受洗时间", "2001年"}});
    store(13, "张三丰", {{"联系电话", "100%"}});
    store(30, "O'Neil");
    store(4, "李四");
    ASSERT_TRUE(db().execute(QStringLiteral(
        "insert into 人员管理_信徒人员管理 (编号, 姓名) values (33, '缺项')")));  // NULL fields
    ASSERT_NE(openModule(), nullptr);

    QStringList opened;
    inNextModal([&](QDialog& window) {
        opened = column(0, &window);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("信徒人员信息查找"));
        EXPECT_EQ(list(&window).columnWidth(11), 40);
    });
    clickTool("查找");
    // The find window opens listing every row in stored order, 33 included.
    EXPECT_EQ(opened, QStringList({"3", "13", "30", "4", "33"}));

    // Criteria go in as typed, and % and _ act as wildcards: % finds every searched row and 张_丰
    // finds 张三丰 alone, while a quote matches the quote in O'Neil. Row 33 shows in the opened list
    // but in no result, even for 编号 3.
    const struct {
        QMap<QString, QString> criteria;
        QStringList found;
    } cases[] = {
        {{{"编辑框_编号", "3"}}, {"3", "13", "30"}},
        {{{"编辑框_姓名", "张"}}, {"3", "13"}},
        {{{"编辑框_姓名", "张"}, {"编辑框_受洗时间", "2001"}}, {"3"}},
        {{{"编辑框_姓名", "%"}}, {"3", "13", "30", "4"}},
        {{{"编辑框_姓名", "张_丰"}}, {"13"}},
        {{{"编辑框_姓名", "_"}}, {"3", "13", "30", "4"}},
        {{{"编辑框_姓名", "'"}}, {"30"}},
        {{{"编辑框_联系电话", "0%"}}, {"13"}},
        {{{"组合框_性别", "无"}}, {"3", "13", "30", "4"}},
        {{{"编辑框_姓名", "王"}}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(searchNumbers(c.criteria), c.found) << c.criteria.first().toStdString();
    }
}

TEST_F(MembersTest, LongTypedTextsAreStoredWholeOrRefused) {
    // Longer than a line edit's default limit of 32,767 characters.
    const QString name(40000, QLatin1Char('n'));
    const QString address(40000, QChar(0x5740));
    ASSERT_NE(openModule(), nullptr);
    // Both 40000-character texts are typed past that limit and must be saved in full.
    inNextModal([&](QDialog& window) {
        fillRequired(window, name);
        type(&window, "组合框_籍贯", address);
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(user.texts(), QStringList{"添加数据成功！"});
    EXPECT_EQ(values("select length(姓名) || ',' || length(籍贯) from 人员管理_信徒人员管理"),
              QStringList{"40000,40000"});

    // A search text is used whole, or refused with a word when the
    // database cannot match a pattern that long.
    const struct {
        QString text;
        QStringList found;
        QStringList said;
    } cases[] = {
        {name, {"1"}, {}},
        {QString(60000, QLatin1Char('n')), {}, {"查找内容过长，请缩短后再查找！"}},
    };
    // The stored 40000-character name is found as believer 1 with no message; 60000 characters are
    // refused with a message and no result.
    for (const auto& c : cases) {
        user.clear();
        EXPECT_EQ(searchNumbers({{"编辑框_姓名", c.text}}), c.found) << c.text.size();
        EXPECT_EQ(user.texts(), c.said) << c.text.size();
    }
}

TEST_F(MembersTest, PhotographsKeepTheirBytes) {
    QTemporaryDir pictures;
    // The content is a PNG signature followed by 5000 bytes of i*7 mod 256. Since 7 and 256 share
    // no factor, the first 256 of them already cover every byte value, zero included.
    QByteArray photo("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 5000; ++i) {
        photo.append(static_cast<char>(i * 7 % 256));
    }
    QFile file(pictures.path() + "/me.jpg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(photo);
    file.close();
    QString askedFilter;
    // Answers the file dialog with the written file and records the filter the module asks with.
    hv::forms::setFileDialogResponder([&](bool, const QString& filter) {
        askedFilter = filter;
        return file.fileName();
    });
    // The add window's picture box starts with this default picture from the program folder.
    QFile fallback(folder() + "/style/1/touxiang.jpg");
    ASSERT_TRUE(fallback.open(QIODevice::ReadOnly));
    const QByteArray defaultPhoto = fallback.readAll();

    ASSERT_NE(openModule(), nullptr);
    inNextModal([&](QDialog& window) {
        auto* box = window.findChild<hv::forms::PictureBox*>("图片框1");
        EXPECT_EQ(box->bytes(), defaultPhoto);
        // A double click on the box asks for a file and loads its bytes unchanged.
        emit box->doubleClicked();
        EXPECT_EQ(box->bytes(), photo);
        fillRequired(window, "有照片");
        click(&window, "超级按钮1");
        click(&window, "超级按钮3");  // 默认照片 changes the box, not the record
        EXPECT_EQ(box->bytes(), defaultPhoto);
    });
    clickTool("增加");
    hv::forms::setFileDialogResponder(nullptr);
    EXPECT_TRUE(askedFilter.startsWith(QStringLiteral("图象文件(*.bmp;*.jpg;*.gif)|")));
    // This believer is added directly with no photo; 恢复显示 reloads the list so it shows as row 1.
    ASSERT_TRUE(
        db().execute("insert into 人员管理_信徒人员管理 (编号, 姓名) values (9, '无照片')"));
    clickTool("恢复显示");

    const struct {
        int row;
        QByteArray shown;
    } cases[] = {{0, photo}, {1, defaultPhoto}};
    // Row 0 must show the chosen photo and row 1 the default; saving each back unchanged must
    // leave the stored 照片 equal to photo.
    for (const auto& c : cases) {
        selectRow(c.row);
        inNextModal([&](QDialog& window) {
            EXPECT_EQ(window.findChild<hv::forms::PictureBox*>("图片框1")->bytes(), c.shown);
            click(&window, "超级按钮1");  // saved back unchanged
        });
        clickTool("修改");
    }
    // Read back through a record set opened on the table itself rather than through SQL.
    hv::data::记录集 stored;
    stored.bind(db());
    ASSERT_TRUE(stored.open("人员管理_信徒人员管理", hv::data::OpenKind::Table));
    EXPECT_EQ(stored.bytes("照片"), photo);
}

}  // namespace

namespace {

TEST_F(MembersTest, PrintsTheRosterWithOrWithoutPhotographs) {
    // The program folder's default picture becomes both believers' photo.
    QFile picture(QStringLiteral(HV_APP_DIR "/style/1/touxiang.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    store(1, "甲");
    store(2, "乙");
    ASSERT_TRUE(db().execute("update 人员管理_信徒人员管理 set 照片 = ?", {picture.readAll()}));
    ASSERT_TRUE(db().execute("insert into 系统信息表 values ('第二堂', '别处', '2')"));
    hv::test::PrintedReports printed;
    ASSERT_NE(openModule(), nullptr);
    // Three prints follow: with photos, without them under a new window title, and without them
    // after 系统信息表 is emptied. Each print asks one question.
    user.answer(MessageAnswer::Yes);
    clickTool("打印");
    user.answer(MessageAnswer::No);
    mainWindow()->setWindowTitle(QStringLiteral("信徒名册"));
    clickTool("打印");
    ASSERT_TRUE(db().execute("delete from 系统信息表"));
    user.answer(MessageAnswer::No);
    clickTool("打印");
    const QStringList& texts = printed.texts;
    const QStringList& headers = printed.headers;
    const QList<int>& images = printed.images;

    ASSERT_EQ(texts.size(), 3);
    ASSERT_EQ(user.boxes().size(), 3);
    EXPECT_EQ(user.boxes()[0].text, QStringLiteral("请问：生成的报表是否要带照片？"));
    EXPECT_EQ(user.boxes()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::None);
    // Two images, one per believer, in the first report only.
    EXPECT_EQ(images, QList<int>({2, 0, 0}));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("信徒人员管理")));
    // The second report is titled after the main window's new title.
    EXPECT_TRUE(texts[1].contains(QStringLiteral("信徒名册")));
    // The first row of 系统信息表 heads the report; an empty table leaves the labels.
    EXPECT_EQ(headers,
              QStringList({"教会名称：本地教会  地址：本市教堂路1号  联系电话：0000-0000000",
                           "教会名称：本地教会  地址：本市教堂路1号  联系电话：0000-0000000",
                           "教会名称：  地址：  联系电话："}));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("教会名称：本地教会")));
    // Every report lists 甲 before 乙, as stored.
    for (const QString& text : texts) {
        EXPECT_LT(text.indexOf(QStringLiteral("甲")), text.indexOf(QStringLiteral("乙")));
    }
}

}  // namespace

namespace {

TEST_F(MembersTest, ExportsTheWholeTableAndTheFoundRows) {
    store(1, "甲");
    store(2, "O'Neil");
    QTemporaryDir out;
    // Three exports follow: to a path with no extension, into a folder that does not exist, and
    // cancelled with an empty answer. Only the first two give a message.
    QString answer = out.path() + QStringLiteral("/全部");  // no extension is added
    QStringList filters;
    hv::forms::setFileDialogResponder([&](bool saving, const QString& filter) {
        EXPECT_TRUE(saving);
        filters << filter;
        return answer;
    });
    ASSERT_NE(openModule(), nullptr);
    clickTool("导出数据");
    answer = out.path() + QStringLiteral("/missing/x.xls");
    clickTool("导出数据");
    answer.clear();  // cancelled: nothing happens
    clickTool("导出数据");
    EXPECT_EQ(user.texts(), QStringList({"“人员管理_信徒人员管理”导出成功！\r\n",
                                         "“人员管理_信徒人员管理”导出失败！\r\n"}));
    // A failed export is still shown with the Information icon.
    EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Information);
    const auto sheets = hv::test::readWorkbook(out.path() + QStringLiteral("/全部"));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, QStringLiteral("人员管理_信徒人员管理"));
    // Row 0 holds the captions and row 2 the second believer, O'Neil with its quote intact.
    EXPECT_EQ(sheets[0].rows.value(0), kFields);
    EXPECT_EQ(sheets[0].rows.value(2).mid(0, 3), QStringList({"2", "O'Neil", "无"}));
    EXPECT_EQ(filters.value(0), QStringLiteral("EXCEL文件（*.xls）"));

    // The main window's connection is as it was: an add works at once.
    user.clear();
    inNextModal([](QDialog& window) {
        fillRequired(window, "丙");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(user.texts(), QStringList{"添加数据成功！"});

    // The find window's result list, through its popup menu.
    user.clear();
    // The find window filters on a quote, then exports through its popup menu's 导出结果 action while
    // it is still open.
    answer = out.path() + QStringLiteral("/found.xls");
    inNextModal([](QDialog& window) {
        type(&window, "编辑框_姓名", "'");
        for (QAction* action : window.findChild<QMenu*>("菜单")->actions()) {
            if (action->text() == QStringLiteral("导出结果")) {
                action->trigger();
            }
        }
    });
    clickTool("查找");
    hv::forms::setFileDialogResponder(nullptr);
    EXPECT_EQ(user.texts(), QStringList{"导出成功！"});
    const auto found = hv::test::readWorkbook(answer);
    ASSERT_EQ(found.size(), 1);
    // The found rows go to a sheet named Sheet1, a header row plus O'Neil alone.
    EXPECT_EQ(found[0].name, QStringLiteral("Sheet1"));
    ASSERT_EQ(found[0].rows.size(), 2);
    EXPECT_EQ(found[0].rows[1].value(1), QStringLiteral("O'Neil"));
}

}  // namespace
