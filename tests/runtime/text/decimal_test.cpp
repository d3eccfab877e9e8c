/*
 * Checks that Decimal parses only plain decimal text, and that its sums, products and point shifts
 * keep every digit. It also checks that a DecimalSum running total matches adding Decimals one by
 * one. The expected texts show the output form. A whole number has no fraction, as in "10". Any
 * other value shows at least two decimals, with zeros past the second dropped, as in "0.30",
 * "-10.50", "0.13" and "0.003".
 */
#include "runtime/text/decimal.h"

#include <gtest/gtest.h>

namespace {

using hv::Decimal;

// Each case adds its addends to a default Decimal, so the empty case expects the default to print
// as "0".
TEST(Decimal, SumsAreExactToTheLastDigit) {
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
        {{"1234567890123456", "0.1234567"}, "1234567890123456.1234567"},
        {{"99999999999999999999999999999999999999999", "1"},
         "100000000000000000000000000000000000000000"},
        {{"-0.000000000000000000000000000000000000001",
          "0.000000000000000000000000000000000000001"},
         "0"},
        {{"\t-12345678901234567890.5\n", "12345678901234567890"}, "-0.50"},
        {{"\xe3\x80\x80"
          "7\xe3\x80\x80",
          "5."},
         "12"},  // full-width blanks around
    };
    // A parse failure stops the whole test through ASSERT_TRUE, naming the addend that failed.
    for (const auto& c : cases) {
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
    // Adding 0.10 ten thousand times must give exactly 1000, with no fraction left over to print.
    for (int i = 0; i < 10000; ++i) {
        dimes += *Decimal::parse(QStringLiteral("0.10"));
    }
    EXPECT_EQ(dimes.text(), QStringLiteral("1000"));
}

// The rejected texts include exponents, group commas, a second point or sign, hex, a lone point or
// sign, full-width digits, inner blanks and a percent sign. Full-width blanks around a number are
// trimmed, as the sum test shows, but full-width digits are refused.
TEST(Decimal, OnlyPlainNumbersParse) {
    for (const char* text : {"", " ", "abc", "1e3", "1,000", "1.2.3", "--1", "12元", "0x10", ".",
                             "１２", "1 2", "- 1", "+", "12.5%", "∞"}) {
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(text))) << text;
    }
    // These texts already have three or more decimals, so they print back unchanged.
    for (const char* text :
         {"123456789012345.123456", "-98765432109876543210987654321.000000001", "0.0000001"}) {
        EXPECT_EQ(Decimal::parse(QString::fromUtf8(text))->text(), QString::fromUtf8(text));
        // The string_view overload must agree with the QString one.
        EXPECT_EQ(Decimal::parse(std::string_view(text))->text(), QString::fromUtf8(text));
    }
}

// shifted(2) moves the point two places left, so amount times rate, shifted, gives a percentage.
// For example, 10000 × 2.25 = 22500, and 22500 becomes 225.
TEST(Decimal, ProductsAndShiftsKeepEveryDigit) {
    const auto percentOf = [](const char* amount, const char* rate) {
        return Decimal::parse(QString::fromUtf8(amount))
            ->times(*Decimal::parse(QString::fromUtf8(rate)))
            .shifted(2)
            .text();
    };
    EXPECT_EQ(percentOf("10000", "2.25"), QStringLiteral("225"));
    EXPECT_EQ(percentOf("10000.50", "2.25"), QStringLiteral("225.01125"));
    EXPECT_EQ(percentOf("100", "1.5"), QStringLiteral("1.50"));
    EXPECT_EQ(percentOf("0.1", "0.1"), QStringLiteral("0.0001"));
    const Decimal huge = *Decimal::parse(QStringLiteral("999999999999999.999999"));
    // 999999999999999.999999 × 99.99 / 100 keeps all ten decimals of the exact product.
    EXPECT_EQ(huge.times(*Decimal::parse(QStringLiteral("99.99"))).shifted(2).text(),
              QStringLiteral("999899999999999.9999990001"));
    EXPECT_EQ(huge.times(huge).text(),
              QStringLiteral("999999999999999999998000000000.000000000001"));
}

// The running sum of a whole table: quick for ordinary amounts, and the same
// exact result as adding Decimals one by one whatever sizes come along.
TEST(Decimal, RunningSumsMatchDecimalAddition) {
    // The last table holds values at both ends of the signed 128-bit range. Its running total goes
    // from 2^127 − 1 up to 2^127 and then back to 0.
    const std::vector<std::vector<const char*>> tables = {
        {"1", "2.5", "-0.25"},
        {"12345678901234567890123456789012345", "12345678901234567890123456789012345",
         "99999999999999999999999999999999999.9", "0.000000000000000000000000000000000001", "-7"},
        {"0.000000000000000000000000000000000000000001", "99999999999999999999999999999999999",
         "1"},
        {"170141183460469231731687303715884105727", "1",
         "-170141183460469231731687303715884105728"},
    };
    for (const auto& table : tables) {
        hv::DecimalSum running;
        Decimal added;
        for (const char* value : table) {
            // The string_view overload of add reports whether the text parsed.
            ASSERT_TRUE(running.add(std::string_view(value))) << value;
            added += *Decimal::parse(QString::fromUtf8(value));
        }
        // An int64 maximum is added on top of each table, through the integer overloads of both
        // paths.
        running.add(std::int64_t{9223372036854775807});
        added += Decimal::fromInteger(9223372036854775807);
        EXPECT_EQ(running.total().text(), added.text()) << table.front();
    }
    // Both failed adds are expected to leave the total at its starting "0".
    hv::DecimalSum sum;
    EXPECT_FALSE(sum.add(std::string_view("1e3")));
    EXPECT_FALSE(sum.add(std::string_view("")));
    EXPECT_EQ(sum.total().text(), QStringLiteral("0"));
}

}  // namespace
