#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/core/export.h"

namespace hv {

__extension__ typedef __int128 DecimalUnits;

// An exact decimal number of any size, for money: sums and products keep
// every digit, so 0.10 + 0.20 is 0.30, never a binary-rounding tail.
class HV_API Decimal {
  public:
    Decimal() = default;

    // A number written as digits with an optional sign and decimal point
    // ("12", "-0.5", ".25", " 3.10 ", "5."), blanks around it allowed, any
    // count of digits before and after the point. Anything else (an empty
    // text, "1e3", "1,000", full-width digits) gives none.
    static std::optional<Decimal> parse(const QString& text);
    // The same for UTF-8 bytes, as the database hands them over.
    static std::optional<Decimal> parse(std::string_view utf8);
    // Whether parse reads a number there, without making it.
    static bool isNumber(std::string_view utf8);
    static Decimal fromInteger(std::int64_t value);

    Decimal operator+(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal times(const Decimal& other) const;
    // Divided by 10^places, exactly.
    Decimal shifted(int places) const;
    // As money is written: a whole number without a point ("30"), any other
    // with at least two decimals ("0.30", "-12.50", "0.125"); no digit that
    // matters is dropped, no exponent.
    QString text() const;

    bool operator==(const Decimal& other) const;

  private:
    friend class DecimalSum;
    using Limbs = std::vector<std::uint32_t>;

    static Decimal fromUnits(DecimalUnits units, int scale);
    Decimal rescaled(int scale) const;

    bool negative_ = false;
    Limbs magnitude_;  // base 10^9, least significant first, no leading zero limbs
    int scale_ = 0;    // digits after the point: the number is magnitude / 10^scale
};

// A running sum of many numbers, as Decimal::parse reads them: exact at any
// size, and quick for amounts of ordinary size (the sum of a whole table).
class HV_API DecimalSum {
  public:
    // Adds a number; false, and nothing added, for a text that is no number.
    bool add(std::string_view utf8);
    void add(std::int64_t value);
    Decimal total() const;

  private:
    void spill();

    DecimalUnits units_ = 0;  // the ordinary-sized part, times 10^scale_
    int scale_ = 0;
    Decimal rest_;  // whatever did not fit there
};

}  // namespace hv
