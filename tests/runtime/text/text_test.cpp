/*
 * Checks GB18030 conversion both ways, and whether a text can cross into exports whole. It also
 * checks the date helpers' text form and their parsing. The conversion cases cover ASCII, GBK
 * two-byte characters, and characters outside GBK that need GB18030's longer sequences, such as an
 * emoji outside the BMP. One sweep uses the system iconv GBK decoder as the reference: every GBK
 * character must keep its GBK bytes. Date parsing is run through both the QString and the UTF-8
 * string_view readers.
 */
#include <iconv.h>

#include <gtest/gtest.h>
#include <QDate>
#include <optional>
#include <string>

#include "runtime/text/dates.h"
#include "runtime/text/gb18030.h"

namespace {

struct Gb18030Case {
    const char* utf8;
    const char* hex;
};

TEST(Gb18030, ConvertsBothWays) {
    const Gb18030Case cases[] = {
        {"abc", "616263"},
        {"信徒", "d0c5cdbd"},
        {"教会名称：", "bdccbbe1c3fbb3c6a3ba"},
        {"", ""},
        {"a\u20ACb", "618062"},  // GBK's own byte for the euro sign
        {"王䶮", "cdf5fe9f"},
        {"喜乐😀", "cfb2c0d69439fc36"},
        {"비밀번호", "8331ab318330ef318330fc3783369a33"},
    };
    for (const Gb18030Case& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        // Checked first so that the dereference on the next line is only reached with a value.
        ASSERT_TRUE(hv::toGb18030(text).has_value()) << c.utf8;
        EXPECT_EQ(hv::toGb18030(text)->toHex(), QByteArray(c.hex)) << c.utf8;
        EXPECT_EQ(hv::fromGb18030(QByteArray::fromHex(c.hex)), text) << c.utf8;
        // Every text in these cases, the empty one included, is expected to cross exports whole.
        EXPECT_TRUE(hv::crossesExportsWhole(text)) << c.utf8;
    }
    // GB18030's own form of the euro sign is read as well.
    EXPECT_EQ(hv::fromGb18030(QByteArray::fromHex("a2e3")), QStringLiteral("\u20AC"));
}

// Every text and digest made as GBK keeps its bytes: each character GBK
// decodes is written back as those very bytes.
TEST(Gb18030, EveryGbkCharacterKeepsItsGbkBytes) {
    // iconv decodes GBK to UTF-8 here only to find which byte pairs GBK defines; its output is
    // discarded.
    iconv_t gbk = iconv_open("UTF-8", "GBK");
    ASSERT_NE(gbk, reinterpret_cast<iconv_t>(-1));
    // The sweep starts with the single byte 0x80, the euro sign case above.
    QByteArray all("\x80");
    // Lead bytes 0x81–0xFE and trail bytes 0x40–0xFE are tried, with trail 0x7F skipped.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char out[8];
            char* src = in;
            char* dst = out;
            size_t srcLeft = 2;
            size_t dstLeft = sizeof out;
            // A pair is kept only when iconv converts both bytes with no error.
            if (trail != 0x7F && iconv(gbk, &src, &srcLeft, &dst, &dstLeft) == 0) {
                all.append(in, 2);
            }
            // The converter is reset after each try, so a failed pair leaves no state behind for
            // the next one.
            iconv(gbk, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(gbk);
    // The sweep must find more than 21000 two-byte characters, so that a broken iconv cannot leave
    // the test almost empty.
    ASSERT_GT(all.size(), 2 * 21000);
    const QString text = hv::fromGb18030(all);
    // Decoding must not fall back to U+FFFD for any of these pairs. Encoding the result must give
    // back exactly the collected bytes.
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(hv::toGb18030(text), std::optional<QByteArray>(all));
}

TEST(Gb18030, RefusesWhatNoEncodingCarries) {
    // 0xD83D is a high surrogate with no low half after it, so the text is not valid UTF-16.
    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    EXPECT_FALSE(hv::toGb18030(loneSurrogate).has_value());
    EXPECT_FALSE(hv::crossesExportsWhole(loneSurrogate));
    // A NUL character encodes, but it still does not cross exports whole.
    EXPECT_FALSE(hv::crossesExportsWhole(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    // A lead byte with no trail decodes to U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(hv::fromGb18030(QByteArray("a\x81")), QString::fromUtf8("a\xEF\xBF\xBD"));
}

TEST(Dates, ChineseDateTextHasNoLeadingZeros) {
    EXPECT_EQ(hv::年月日文本(QDate(2009, 11, 8)), QStringLiteral("2009年11月8日"));
    EXPECT_EQ(hv::年月日文本(QDate(2010, 1, 1)), QStringLiteral("2010年1月1日"));
    // An invalid QDate gives an empty string.
    EXPECT_EQ(hv::年月日文本(QDate()), QString());
}

TEST(Dates, TypedDateBecomesLiteralText) {
    EXPECT_EQ(hv::typedDateToLiteral(QStringLiteral("2009年11月8日")), QStringLiteral("2009-11-8"));
    EXPECT_EQ(hv::typedDateToLiteral(QStringLiteral("2009-11-8")), QStringLiteral("2009-11-8"));
    // Nothing else is changed or tested.
    EXPECT_EQ(hv::typedDateToLiteral(QStringLiteral("日历 x")), QStringLiteral("历 x"));
}

// Both readers (text and the database's UTF-8 bytes) give the same answer,
// whatever the length of a run of digits.
TEST(Dates, ParsesTheThreeWrittenForms) {
    // Digit runs of 100000 characters must be refused, not wrapped or overflowed into a valid
    // date.
    const std::string manyNines(100000, '9');
    const struct {
        std::string text;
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
        {manyNines, QDate()},
        {manyNines + "-1-1", QDate()},
        {"2009-" + manyNines + "-1", QDate()},
        {"2009年11月" + manyNines + "日", QDate()},
        {"9999999999-1-1", QDate()},
        {"2009-1000000001-1", QDate()},
        {"2009/1/4294967297", QDate()},
        {"0009-1-1", QDate(9, 1, 1)},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters are shown on failure, which keeps the 100000-digit cases
        // readable.
        const std::string shown = c.text.substr(0, 40);
        EXPECT_EQ(hv::parseDateText(QString::fromStdString(c.text)), c.expected) << shown;
        EXPECT_EQ(hv::parseDateText(std::string_view(c.text)), c.expected) << shown;
    }
}

}  // namespace
