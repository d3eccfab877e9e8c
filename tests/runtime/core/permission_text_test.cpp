/*
 * Checks the permission text helpers, where a permission list is a comma-wrapped string of codes
 * and `*` grants everything. `grants` is tested against wildcard, exact, prefix and malformed
 * inputs. `hostCodes` is shown to drop the first and last characters without checking them.
 * `write` is tested as the inverse of both, and `defaultText` as giving text only for two exact
 * group names.
 */
#include <gtest/gtest.h>

#include "runtime/core/permission_text.h"
#include "tests/support/qt_printers.h"

namespace {

namespace permission = hv::permission;

// Only the exact text `*` grants every code, even an empty one; otherwise the code must appear as
// `,code,`, so `100` and `1000_0` never match inside `,1000,1000_01,`, and a list missing either
// outer comma grants nothing.
TEST(PermissionText, GrantsACodeOnlyBetweenCommas) {
    const struct {
        const char* text;
        const char* code;
        bool granted;
    } cases[] = {
        {"*", "1000", true},
        {"*", "", true},
        {",1000,1000_01,", "1000", true},
        {",1000,1000_01,", "1000_01", true},
        {",1000,1000_01,", "1000_0", false},
        {",1000,1000_01,", "100", false},
        {",10000,", "1000", false},
        {"1000,1001", "1000", false},  // no leading comma
        {",1000", "1000", false},      // no final comma
        {",", "1000", false},
        {"", "1000", false},
        {"**", "1000", false},
        {" *", "1000", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(permission::grants(QString::fromUtf8(c.text), QString::fromUtf8(c.code)),
                  c.granted)
            << c.text << " / " << c.code;
    }
}

// `hostCodes` removes one character from each end whatever it is, then splits on commas:
// `1000,1001` becomes `000,100`, giving `000` and `100`. Texts of one or two characters give an
// empty list, while an empty piece in the middle is kept.
TEST(PermissionText, HostDropsTheOuterCharactersBlindly) {
    const struct {
        const char* text;
        QStringList codes;
    } cases[] = {
        {",1000,1000_01,1001,", {"1000", "1000_01", "1001"}},
        {",1000,1000,", {"1000", "1000"}},
        {"1000,1001", {"000", "100"}},
        {",1000_01,1000", {"1000_01", "100"}},
        {",x,", {"x"}},
        {",,", {}},
        {",", {}},
        {"x", {}},
        {"", {}},
        {",1000,,1001,", {"1000", "", "1001"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(permission::hostCodes(QString::fromUtf8(c.text)), c.codes) << c.text;
    }
    EXPECT_EQ(permission::hostTrimmed(QStringLiteral(",*,")), QStringLiteral("*"));
    EXPECT_TRUE(permission::isToolbarCode(QStringLiteral("1000")));
    EXPECT_FALSE(permission::isToolbarCode(QStringLiteral("1000_01")));
}

// An empty list still writes a single comma; each written text must grant every code it holds and
// split back to the same list in the same order.
TEST(PermissionText, WritesCodesInTheOrderGiven) {
    const struct {
        QStringList codes;
        const char* text;
    } cases[] = {
        {{}, ","},
        {{"1000"}, ",1000,"},
        {{"1001", "1000_01", "1000"}, ",1001,1000_01,1000,"},
    };
    for (const auto& c : cases) {
        const QString text = permission::write(c.codes);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        for (const QString& code : c.codes) {
            EXPECT_TRUE(permission::grants(text, code));
        }
        EXPECT_EQ(permission::hostCodes(text), c.codes);
    }
}

// Only the two exact group names get a default, and it must be comma-wrapped and grant `1000`; a
// trailing space, a longer name, the empty name or the third group all give a null QString.
TEST(PermissionText, OnlyTheTwoAddableGroupsHaveADefault) {
    for (const char* group : {"普通用户", "管理员"}) {
        const QString text = permission::defaultText(QString::fromUtf8(group));
        EXPECT_TRUE(text.startsWith(QLatin1Char(',')) && text.endsWith(QLatin1Char(',')));
        EXPECT_TRUE(permission::grants(text, QStringLiteral("1000")));
    }
    for (const char* group : {"超级管理员", "", "管理员 ", "普通用户名"}) {
        EXPECT_EQ(permission::defaultText(QString::fromUtf8(group)), QString()) << group;
    }
}

}  // namespace
