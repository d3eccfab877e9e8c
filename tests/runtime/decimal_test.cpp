/*
 * Tests hv::Decimal as exact decimal arithmetic: parse turns text into an optional value, +=
 * accumulates, times multiplies, shifted moves the point and text renders the result. Each case
 * compares text() with an expected string, so these strings also fix the output format.
 */
#include "runtime/text/decimal.h"

#include <gtest/gtest.h>

namespace {

using hv::Decimal;

TEST(Decimal, SumsAreExactToTheLastDigit) {
    // The expected sums show the format: a whole result prints without a point, and otherwise
    // trailing zeros are dropped only down to two fraction digits. For example, 0.1 + 0.2 prints
    // 0.30, while 0.125 + 0.005 = 0.130 prints 0.13.
    const struct {
        std::vector<const char*> addends;
        const char* sum;
    } cases[] = {
        {{"0.10", "0.20"}, "0.30"},
        {{"0.1", "0.2"}, "0.30"},
        {{"5.5", "4.5"}, "10"},
        {{"100", "200"}, "300"},
        {{}, "0"},
        {{"-12.5", "2"}, "-10.50"},
        {{"0.125", "0.005"}, "0.13"},
        {{"0.001", "0.002"}, "0.003"},
        {{" 3.10 ", "+.9"}, "4"},
        {{"999999999999999.999999", "0.000001"}, "1000000000000000"},
    };
    for (const auto& c : cases) {
        // A default-constructed Decimal is zero, which the case with no addends checks.
        Decimal sum;
        for (const char* addend : c.addends) {
            const std::optional<Decimal> value = Decimal::parse(QString::fromUtf8(addend));
            ASSERT_TRUE(value) << addend;
            sum += *value;
        }
        EXPECT_EQ(sum.text(), QString::fromUtf8(c.sum)) << c.sum;
    }
    // Ten thousand dimes: floating point would leave a tail.
    Decimal dimes;
    for (int i = 0; i < 10000; ++i) {
        dimes += *Decimal::parse(QStringLiteral("0.10"));
    }
    EXPECT_EQ(dimes.text(), QStringLiteral("1000"));
}

TEST(Decimal, OnlyPlainNumbersParse) {
    // The rejected forms cover exponents, grouping commas, suffixes, hex, fullwidth digits, a bare
    // point, sixteen integer digits and seven fraction digits.
    for (const char* text : {"", " ", "abc", "1e3", "1,000", "1.2.3", "--1", "12元", "0x10", ".",
                             "1234567890123456", "0.1234567", "１２"}) {
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(text))) << text;
        // valueOr0 falls back to zero for every text that parse rejects.
        EXPECT_EQ(Decimal::valueOr0(QString::fromUtf8(text)).text(), QStringLiteral("0")) << text;
    }
    // The widest accepted value has fifteen integer digits and six fraction digits.
    EXPECT_EQ(Decimal::parse(QStringLiteral("123456789012345.123456"))->text(),
              QStringLiteral("123456789012345.123456"));
}

TEST(Decimal, ProductsAndShiftsKeepEveryDigit) {
    // The rate is a percentage: shifted(2) moves the point two places left, so 10000 × 2.25 =
    // 22500 becomes 225.
    const auto percentOf = [](const char* amount, const char* rate) {
        return Decimal::parse(QString::fromUtf8(amount))
            ->times(*Decimal::parse(QString::fromUtf8(rate)))
            ->shifted(2)
            .text();
    };
    EXPECT_EQ(percentOf("10000", "2.25"), QStringLiteral("225"));
    // Products keep more than six fraction digits: 10000.50 × 2.25 = 22501.125, which is shifted
    // to 225.01125.
    EXPECT_EQ(percentOf("10000.50", "2.25"), QStringLiteral("225.01125"));
    EXPECT_EQ(percentOf("100", "1.5"), QStringLiteral("1.50"));
    EXPECT_EQ(percentOf("0.1", "0.1"), QStringLiteral("0.0001"));
    const Decimal huge = *Decimal::parse(QStringLiteral("999999999999999.999999"));
    EXPECT_EQ(huge.times(*Decimal::parse(QStringLiteral("99.99")))->shifted(2).text(),
              QStringLiteral("999899999999999.9999990001"));
    EXPECT_FALSE(huge.times(huge));  // does not fit: no product rather than a wrong one
}

}  // namespace
