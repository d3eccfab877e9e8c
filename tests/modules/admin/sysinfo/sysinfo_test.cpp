/*
 * Runs the system-information module in each of its two library builds and drives its three edit
 * boxes and save button. It checks the rows of 系统信息表, the messages shown to the user and the
 * version text the library answers with. Each test opens the module through the fixture before it
 * reads or saves, and the expected first-row texts are the fixture's.
 */
#include <gtest/gtest.h>

#include "runtime/core/entries.h"
#include "runtime/forms/form_builder.h"
#include "runtime/text/gb18030.h"
#include "tests/support/module_fixture.h"

namespace {

using hv::forms::MessageIcon;
using hv::test::ModuleTest;

class SysinfoTest : public ModuleTest, public ::testing::WithParamInterface<const char*> {
  public:
    SysinfoTest() : ModuleTest(GetParam()) {}

    QStringList boxes() const {
        QStringList texts;
        for (const char* box : {"编辑框_教会名称", "编辑框_教会地址", "编辑框_联系电话"}) {
            texts << hv::forms::controlText(mainWindow(), QString::fromUtf8(box));
        }
        return texts;
    }

    // Needs at least three texts, taken in the order of boxes(); all are typed before the single
    // click on 超级按钮1 saves them together.
    void save(const QStringList& texts) {
        const char* names[] = {"编辑框_教会名称", "编辑框_教会地址", "编辑框_联系电话"};
        for (int i = 0; i < 3; ++i) {
            type(mainWindow(), QString::fromUtf8(names[i]), texts[i]);
        }
        click(mainWindow(), "超级按钮1");
    }

    QStringList rows() {
        return values("select 教会名称 || '|' || 教会地址 || '|' || 联系电话 from 系统信息表");
    }
};

TEST_P(SysinfoTest, ReadsAndWritesTheFirstRowOnly) {
    ASSERT_TRUE(db().execute("insert into 系统信息表 values ('第二', '二址', '2')"));
    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("系统信息设置"));
    EXPECT_EQ(boxes(), QStringList({"本地教会", "本市教堂路1号", "0000-0000000"}));
    // The apostrophe and the empty phone number must reach the first row as typed, while the
    // second row inserted above stays unchanged.
    save({"圣恩堂", "O'Hara 路 3 号", ""});
    EXPECT_EQ(rows(), QStringList({"圣恩堂|O'Hara 路 3 号|", "第二|二址|2"}));
    EXPECT_EQ(user.texts(), QStringList{"保存成功！"});
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Information);
}

TEST_P(SysinfoTest, TheFirstSaveMakesTheRowAndAFailedOneSaysSo) {
    ASSERT_TRUE(db().execute("delete from 系统信息表"));
    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(boxes(), QStringList({"", "", ""}));
    save({"甲堂", "甲址", "1"});
    save({"乙堂", "乙址", "2"});
    EXPECT_EQ(rows(), QStringList{"乙堂|乙址|2"});
    ASSERT_TRUE(db().execute("drop table 系统信息表"));
    // With the table dropped this save fails; user is never cleared in this test, so its message
    // is the third in the list below.
    save({"丙堂", "丙址", "3"});
    EXPECT_EQ(user.texts(), QStringList({"保存成功！", "保存成功！", "保存失败！"}));
    EXPECT_EQ(user.boxes()[2].icon, MessageIcon::Stop);
}

TEST_P(SysinfoTest, AnswersAsModuleThirty) {
    auto* read = reinterpret_cast<hv::TextEntry>(entry(hv::kVersionInfoEntry));
    EXPECT_TRUE(hv::fromGb18030(QByteArray(read()))
                    .startsWith(QStringLiteral("模块编号：030\r\n模块名称：系统信息\r\n")));
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, SysinfoTest,
                         ::testing::Values("mod_sysinfo.so", "mod_sysinfo2.so"));

}  // namespace
