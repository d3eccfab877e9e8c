/*
 * Checks GBK conversion both ways: characters GBK lacks become '?' on the way out, and a truncated
 * byte becomes U+FFFD on the way in. It also checks the same date helpers as the GB18030 tests,
 * with parsing through the QString reader only.
 */
#include <gtest/gtest.h>
#include <QDate>

#include "runtime/text/dates.h"
#include "runtime/text/gbk.h"

namespace {

struct GbkCase {
    const char* utf8;
    const char* gbkHex;
};

TEST(Gbk, ConvertsBothWays) {
    const GbkCase cases[] = {
        {"abc", "616263"},
        {"信徒", "d0c5cdbd"},
        {"教会名称：", "bdccbbe1c3fbb3c6a3ba"},
        {"", ""},
    };
    for (const GbkCase& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(hv::toGbk(text).toHex(), QByteArray(c.gbkHex)) << c.utf8;
        EXPECT_EQ(hv::fromGbk(QByteArray::fromHex(c.gbkHex)), text) << c.utf8;
    }
}

TEST(Gbk, ReplacesWhatItCannotCarry) {
    // The emoji is a surrogate pair in the QString, yet the expected bytes hold a single '?' for
    // it.
    EXPECT_EQ(hv::toGbk(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                          "b")),
              QByteArray("a?b"));
    // The trailing lead byte 0x81 has no partner, so it decodes to U+FFFD.
    EXPECT_EQ(hv::fromGbk(QByteArray("a\x81")), QString::fromUtf8("a\xEF\xBF\xBD"));
}

TEST(Dates, ChineseDateTextHasNoLeadingZeros) {
    EXPECT_EQ(hv::年月日文本(QDate(2009, 11, 8)), QStringLiteral("2009年11月8日"));
    EXPECT_EQ(hv::年月日文本(QDate(2010, 1, 1)), QStringLiteral("2010年1月1日"));
    EXPECT_EQ(hv::年月日文本(QDate()), QString());
}

TEST(Dates, TypedDateBecomesLiteralText) {
    EXPECT_EQ(hv::typedDateToLiteral(QStringLiteral("2009年11月8日")), QStringLiteral("2009-11-8"));
    EXPECT_EQ(hv::typedDateToLiteral(QStringLiteral("2009-11-8")), QStringLiteral("2009-11-8"));
    // Nothing else is changed or tested.
    EXPECT_EQ(hv::typedDateToLiteral(QStringLiteral("日历 x")), QStringLiteral("历 x"));
}

// These cases are a subset of the GB18030 test's, with no long digit runs.
TEST(Dates, ParsesTheThreeWrittenForms) {
    const struct {
        const char* text;
        QDate expected;
    } cases[] = {
        {"2009-11-8", QDate(2009, 11, 8)},
        {"2009-11-08", QDate(2009, 11, 8)},
        {"2009/11/8", QDate(2009, 11, 8)},
        {"2009年11月8日", QDate(2009, 11, 8)},
        {" 2009-1-2 ", QDate(2009, 1, 2)},
        {"2009-02-30", QDate()},
        {"2009-13-1", QDate()},
        {"11/8/2009", QDate()},
        {"2009-11-8 10:00", QDate()},
        {"2009-11", QDate()},
        {"未知", QDate()},
        {"", QDate()},
    };
    // Only the QString overload is exercised here.
    for (const auto& c : cases) {
        EXPECT_EQ(hv::parseDateText(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

}  // namespace
