/*
 * Tests the believers' roster module through its list, its toolbar buttons and its modal edit
 * windows: listing, adding with copies into the role rosters, modifying, searching, long texts,
 * photographs, Enter handling and printing. store writes rows straight into 人员管理_信徒人员管理. Edits go
 * through edit windows, which a callback given to inNextModal fills before the toolbar click that
 * opens them. Results are read back from the list and from the database through values. One test
 * also opens mod_martha.so and mod_initdb.so to check that a stale list refuses to act.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include "runtime/data/record_set.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/tool_bar.h"
#include "runtime/report/report.h"
#include "tests/support/build_paths.h"
#include "tests/support/module_fixture.h"
#include "tests/support/printed_reports.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;
using hv::test::ModuleTest;

// The list's 15 captions in column order. store takes mid(2, 12), that is 性别 through 受洗时间, and
// leaves 照片 out.
const QStringList kFields = {"编号",     "姓名",     "性别",     "职务",     "年龄",
                             "联系电话", "家庭住址", "婚姻情况", "籍贯",     "学历",
                             "职业",     "侍奉类别", "受洗情况", "受洗时间", "照片"};
// The six role roster tables; the add test checks every one of them for each case.
const QStringList kRoles = {"人员管理_堂委人员管理", "人员管理_诗班人员管理",
                            "人员管理_乐队人员管理", "人员管理_证道人员管理",
                            "人员管理_马大人员管理", "人员管理_探访人员管理"};

class MembersTest : public ModuleTest {
  public:
    MembersTest() : ModuleTest("mod_members.so") {}

    // A believer stored directly: number, name, then optional overrides.
    void store(int number, const QString& name, const QMap<QString, QVariant>& other = {}) {
        // Each of the 12 middle fields takes its override when one is given, and 无 otherwise.
        QStringList columns = {"编号", "姓名"};
        QVariantList values = {number, name};
        for (const QString& field : kFields.mid(2, 12)) {
            columns << field;
            values << other.value(field, QStringLiteral("无"));
        }
        // One placeholder per column, so every value, the number and name included, is bound.
        const QStringList places(columns.size(), QStringLiteral("?"));
        ASSERT_TRUE(db().execute(QStringLiteral("insert into 人员管理_信徒人员管理 (") +
                                     columns.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                                     places.join(QLatin1Char(',')) + QLatin1Char(')'),
                                 values));
    }

    // Fills every required input of an edit window.
    static void fillRequired(QDialog& window, const QString& name, const QString& duty = "无",
                             const QString& category = "无") {
        // Types 值 into every other required input. duty and category are passed separately because
        // they decide which role copies are made.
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
        // The callback types each criterion into the control it names and reads column 0 of the
        // find window's list; clicking 查找 afterwards opens that window.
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
    ASSERT_NE(openModule(), nullptr);
    // With no rows, the list still shows every caption.
    EXPECT_EQ(captions(), kFields);
    EXPECT_TRUE(rows().isEmpty());
    // The window is closed so the next open reloads the list from the stored rows.
    mainWindow()->close();

    store(3, "丙");
    store(1, "甲");
    store(2, "乙");
    ASSERT_NE(openModule(), nullptr);
    // Stored as 3, 1, 2 and listed as 3, 1, 2: the list follows insertion order, not 编号.
    EXPECT_EQ(column(0), QStringList({"3", "1", "2"}));
    EXPECT_EQ(column(1), QStringList({"丙", "甲", "乙"}));
    const QList<int> widths =
        listedWidths({40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 40, 60, 60, 60, 60});
    for (int j = 0; j < widths.size(); ++j) {
        EXPECT_EQ(list().columnWidth(j), widths[j]) << j;
    }
}

TEST_F(MembersTest, NewBelieversAreCopiedIntoMatchingRoleRosters) {
    // Each case gives the typed duty and category, the role tables expected to get a copy, and
    // which of those store 侍奉岗位. For example, 诗班长 with 证道 gives a choir copy and a preaching copy,
    // with the post stored only in the choir roster. 无 with 无 gives no copy.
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
    ASSERT_NE(openModule(), nullptr);
    int person = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.duty) + "/" + c.category);
        const QString name = QStringLiteral("人%1").arg(++person);
        inNextModal([&](QDialog& window) {
            fillRequired(window, name, QString::fromUtf8(c.duty), QString::fromUtf8(c.category));
            type(&window, "组合框_侍奉岗位", "司琴");
            click(&window, "超级按钮1");
        });
        clickTool("增加");
        // A copied believer's number must be one more than the largest other number in that
        // roster. The choir roster starts with 7, so its first copy gets 8.
        for (const QString& table : kRoles) {
            const QStringList copies = values(QStringLiteral("select 编号 from ") + table +
                                              QStringLiteral(" where 姓名 = '") + name + "'");
            EXPECT_EQ(copies.size(), c.copies.contains(table) ? 1 : 0) << table.toStdString();
            if (copies.size() == 1) {
                const QStringList numbers = values(QStringLiteral("select 编号 from ") + table +
                                                   " where 姓名 <> '" + name + "'");
                qint64 largest = 0;
                for (const QString& n : numbers) {
                    largest = std::max(largest, n.toLongLong());
                }
                EXPECT_EQ(copies[0].toLongLong(), largest + 1) << table.toStdString();
            }
            // Only the choir and band rosters are checked for 侍奉岗位. The typed 司琴 must appear only
            // where withPost lists the table, and elsewhere the post must be empty.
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
    // Seven cases, so seven successful adds.
    EXPECT_EQ(user.texts().count(QStringLiteral("添加数据成功！")), 7);
}

// The martha roster is open while another window initialises the database
// and the believers' window adds 复制测试 with 侍奉类别 马大, copied into the
// martha roster. The martha list, not refreshed, still shows 马大1: 修改 and
// 删除 on it act on no record it never showed, and the list then shows the
// roster as it is now.
TEST_F(MembersTest, AListOpenDuringAnInitialisationActsOnNoRecordItNeverShowed) {
    // Runs the same setup once with 修改 and once with 删除.
    for (const QString action : {"修改", "删除"}) {
        SCOPED_TRACE(action.toStdString());
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE(db().execute("insert into 人员管理_马大人员管理 (编号, 姓名) values (?, ?)",
                                     {n, QStringLiteral("马大%1").arg(n)}));
        }
        const QPointer<QWidget> martha = openModule("mod_martha.so");
        ASSERT_NE(martha, nullptr);
        EXPECT_EQ(column(1, martha), QStringList({"马大1", "马大2", "马大3"}));
        // mod_initdb.so opens no window here. Afterwards the martha roster is empty, as the copy
        // numbered 1 shows.
        EXPECT_EQ(openModule("mod_initdb.so"), nullptr);
        const QPointer<QWidget> members = openModule();
        ASSERT_NE(members, nullptr);
        inNextModal([](QDialog& window) {
            fillRequired(window, "复制测试", "无", "马大");
            click(&window, "超级按钮1");
        });
        clickTool("增加");
        const QStringList copied = {QStringLiteral("1/复制测试")};
        // The copy is numbered 1, so the number that 马大1 had on the stale list now belongs to a
        // different person.
        ASSERT_EQ(values("select 编号 || '/' || 姓名 from 人员管理_马大人员管理"), copied);

        list(martha).selectRow(0);
        EXPECT_EQ(list(martha).cell(0, 1), QStringLiteral("马大1"));
        user.clear();
        bool opened = false;
        // Records whether an edit window opens and rejects it at once.
        hv::forms::setModalHook([&](QDialog& window) {
            opened = true;
            window.reject();
        });
        auto* tools = martha->findChild<hv::forms::ToolBar*>("工具条");
        // Emits buttonClicked for the button whose caption matches the action, as a click on the
        // toolbar would.
        for (int i = 0; i < tools->buttonCount(); ++i) {
            if (tools->caption(i) == action) {
                emit tools->buttonClicked(i);
            }
        }
        hv::forms::setModalHook(nullptr);
        // No edit window opened, the refusal message is the last one shown, the roster is
        // unchanged, and the martha list now shows only 复制测试.
        EXPECT_FALSE(opened);
        EXPECT_EQ(user.texts().last(), QStringLiteral("此记录已被删除或修改，请刷新后再试！"));
        EXPECT_EQ(values("select 编号 || '/' || 姓名 from 人员管理_马大人员管理"), copied);
        EXPECT_EQ(column(1, martha), QStringList{"复制测试"});
        for (QWidget* window : {martha.data(), members.data()}) {
            window->close();
        }
        // Deletes are flushed and the roster is emptied, so the second pass starts again from
        // three seeded rows.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(db().execute("delete from 人员管理_马大人员管理"));
    }
}

TEST_F(MembersTest, ThePostIsOfferedButNeverRequired) {
    ASSERT_NE(openModule(), nullptr);
    inNextModal([&](QDialog& window) {
        fillRequired(window, "甲");
        // The post combo box is left empty, and the add must still succeed.
        type(&window, "组合框_侍奉岗位", "");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(user.texts(), QStringList{"添加数据成功！"});
    EXPECT_EQ(values("select 姓名 from 人员管理_信徒人员管理"), QStringList{"甲"});
}

TEST_F(MembersTest, ModifyShowsAndSavesTheSelectedBeliever) {
    store(1, "甲", {{"职务", "执事"}});
    store(2, "乙", {{"侍奉类别", "诗班"}});
    ASSERT_NE(openModule(), nullptr);
    // With no row selected, 修改 only asks for a selection.
    clickTool("修改");
    EXPECT_EQ(user.texts(), QStringList{"请选择要修改的数据！"});
    user.clear();

    selectRow(1);
    // A find window in between closes the record set; modify still shows row 1.
    inNextModal([](QDialog&) {});
    clickTool("查找");
    QString shownName;
    bool postEnabled = true;
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("信徒人员修改"));
        EXPECT_EQ(hv::forms::controlText(&window, "编辑框_编号"), QStringLiteral("2"));
        shownName = hv::forms::controlText(&window, "编辑框_姓名");
        // The post combo box is disabled in the modify window.
        postEnabled = window.findChild<QComboBox*>("组合框_侍奉岗位")->isEnabled();
        type(&window, "编辑框_姓名", "乙");
        click(&window, "超级按钮1");
        // The list was refilled and has no selected row: a second save
        // still modifies the same believer.
        type(&window, "编辑框_姓名", "乙改");
        click(&window, "超级按钮1");
    });
    clickTool("修改");
    EXPECT_EQ(shownName, QStringLiteral("乙"));
    EXPECT_FALSE(postEnabled);
    EXPECT_EQ(user.texts(), QStringList({"修改数据成功！", "修改数据成功！"}));
    EXPECT_EQ(values("select 姓名 from 人员管理_信徒人员管理"), QStringList({"甲", "乙改"}));
    // After saving, the list has no selected row.
    EXPECT_EQ(list().selectedRow(), -1);
    // Modifying never touches the role rosters.
    EXPECT_TRUE(values("select * from 人员管理_诗班人员管理").isEmpty());
}

TEST_F(MembersTest, LongTypedTextsAreStoredWholeOrRefused) {
    // Longer than a line edit's default limit of 32,767 characters.
    const QString name(40000, QLatin1Char('n'));
    // 40000 copies of one non-ASCII character, typed into the 籍贯 combo box.
    const QString address(40000, QChar(0x5740));
    ASSERT_NE(openModule(), nullptr);
    inNextModal([&](QDialog& window) {
        fillRequired(window, name);
        type(&window, "组合框_籍贯", address);
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(user.texts(), QStringList{"添加数据成功！"});
    // Both texts are stored at their full length of 40000 characters.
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
    for (const auto& c : cases) {
        user.clear();
        EXPECT_EQ(searchNumbers({{"编辑框_姓名", c.text}}), c.found) << c.text.size();
        EXPECT_EQ(user.texts(), c.said) << c.text.size();
    }
}

TEST_F(MembersTest, PhotographsKeepTheirBytes) {
    QTemporaryDir pictures;
    // A PNG signature followed by 5000 bytes that cycle through i*7 mod 256. Every byte value
    // appears, zero included, so any truncation or text conversion would change the stored photo.
    QByteArray photo("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 5000; ++i) {
        photo.append(static_cast<char>(i * 7 % 256));
    }
    QFile file(pictures.path() + "/me.jpg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(photo);
    file.close();
    QString askedFilter;
    // Records the filter that was asked for and always returns the written file.
    hv::forms::setFileDialogResponder([&](bool, const QString& filter) {
        askedFilter = filter;
        return file.fileName();
    });
    QFile fallback(folder() + "/style/1/touxiang.jpg");
    ASSERT_TRUE(fallback.open(QIODevice::ReadOnly));
    const QByteArray defaultPhoto = fallback.readAll();

    ASSERT_NE(openModule(), nullptr);
    inNextModal([&](QDialog& window) {
        auto* box = window.findChild<hv::forms::PictureBox*>("图片框1");
        EXPECT_EQ(box->bytes(), defaultPhoto);
        // A double-click on the picture box asks for a file and loads it into the box.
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
    // A row is inserted with no 照片, and 恢复显示 reloads the list so the new row shows.
    ASSERT_TRUE(
        db().execute("insert into 人员管理_信徒人员管理 (编号, 姓名) values (9, '无照片')"));
    clickTool("恢复显示");

    const struct {
        int row;
        QByteArray shown;
    } cases[] = {{0, photo}, {1, defaultPhoto}};
    for (const auto& c : cases) {
        selectRow(c.row);
        inNextModal([&](QDialog& window) {
            EXPECT_EQ(window.findChild<hv::forms::PictureBox*>("图片框1")->bytes(), c.shown);
            click(&window, "超级按钮1");  // saved back unchanged
        });
        clickTool("修改");
    }
    // Reads 照片 through a record set opened on the table; after the unchanged save it must still
    // equal the original bytes.
    hv::data::记录集 stored;
    stored.bind(db());
    ASSERT_TRUE(stored.open("人员管理_信徒人员管理", hv::data::OpenKind::Table));
    EXPECT_EQ(stored.bytes("照片"), photo);
}

}  // namespace

namespace {

// Enter in an input of the edit window saves nothing: only the buttons do.
TEST_F(MembersTest, EnterInTheEditWindowSavesNothing) {
    ASSERT_NE(openModule(), nullptr);
    inNextModal([&](QDialog& window) {
        // Types into the name edit and the sex combo box, then sends Return straight to each; the
        // edit window must stay open.
        for (const char* input : {"编辑框_姓名", "组合框_性别"}) {
            type(&window, QString::fromUtf8(input), QStringLiteral("甲"));
        }
        for (const char* input : {"编辑框_姓名", "组合框_性别"}) {
            auto* target = window.findChild<QWidget*>(QString::fromUtf8(input));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
        }
        EXPECT_TRUE(window.isVisible());
    });
    clickTool("增加");
    // No message box was shown and nothing was stored.
    EXPECT_EQ(user.texts(), QStringList());
    EXPECT_TRUE(values("select 编号 from 人员管理_信徒人员管理").isEmpty());
}

// The window manager closes the window while its report is being built (the
// build lets pending events run): the window stays until the preview has
// ended, then closes.
TEST_F(MembersTest, ClosingWhilePrintingWaitsForThePreview) {
    store(1, "甲");
    ASSERT_NE(openModule(), nullptr);
    QPointer<QWidget> window = mainWindow();
    bool previewed = false;
    bool openDuringPreview = false;
    // The hook removes itself, marks that the preview came, lets the queued close run, and records
    // whether the main window survived it, before rejecting the preview.
    hv::forms::setModalHook([&](QDialog& preview) {
        hv::forms::setModalHook(nullptr);
        previewed = true;
        QApplication::processEvents();
        openDuringPreview = !window.isNull() && window->isVisible();
        preview.reject();
    });
    // Queued, so the close runs only when events are processed while the report is built.
    QMetaObject::invokeMethod(
        window, [&] { window->close(); }, Qt::QueuedConnection);
    // Answers No to the question about photographs.
    user.answer(MessageAnswer::No);
    clickTool("打印");
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(openDuringPreview);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the preview has ended and pending deletes are flushed, the window is gone.
    EXPECT_TRUE(window.isNull());
}

TEST_F(MembersTest, PrintsTheRosterWithOrWithoutPhotographs) {
    QFile picture(hv::test::appDir() + QStringLiteral("/style/1/touxiang.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    store(1, "甲");
    store(2, "乙");
    // Every stored believer gets the bundled picture as 照片.
    ASSERT_TRUE(db().execute("update 人员管理_信徒人员管理 set 照片 = ?", {picture.readAll()}));
    // A second 系统信息表 row; the headers below show that only the first row is used.
    ASSERT_TRUE(db().execute("insert into 系统信息表 values ('第二堂', '别处', '2')"));
    hv::test::PrintedReports printed;
    ASSERT_NE(openModule(), nullptr);
    // Three prints: with photographs, then without and under a new window title, then without and
    // with 系统信息表 emptied.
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
    // Two images in the first report, one per believer, and none in the two reports printed
    // without photographs.
    EXPECT_EQ(images, QList<int>({2, 0, 0}));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("信徒人员管理")));
    // The second report's title follows the window title that was set before printing.
    EXPECT_TRUE(texts[1].contains(QStringLiteral("信徒名册")));
    // The first row of 系统信息表 heads the report; an empty table leaves the labels.
    EXPECT_EQ(headers,
              QStringList({"教会名称：本地教会  地址：本市教堂路1号  联系电话：0000-0000000",
                           "教会名称：本地教会  地址：本市教堂路1号  联系电话：0000-0000000",
                           "教会名称：  地址：  联系电话："}));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("教会名称：本地教会")));
    // In each report 甲 comes before 乙.
    for (const QString& text : texts) {
        EXPECT_LT(text.indexOf(QStringLiteral("甲")), text.indexOf(QStringLiteral("乙")));
    }
}

}  // namespace
