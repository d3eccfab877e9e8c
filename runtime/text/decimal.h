#pragma once

#include <QString>
#include <optional>

#include "runtime/core/export.h"

namespace hv {

// 128-bit integers: sums and products of money keep every digit.
__extension__ typedef __int128 DecimalUnits;
__extension__ typedef unsigned __int128 DecimalMagnitude;

// An exact decimal number, for money: sums and products keep every digit,
// so 0.10 + 0.20 is 0.30, never a binary-rounding tail.
class HV_API Decimal {
  public:
    Decimal() = default;

    // A number typed as digits with an optional sign and decimal point
    // ("12", "-0.5", ".25", " 3.10 "; blanks around it are allowed); at most
    // 15 digits before the point and 6 after it. Anything else gives none.
    static std::optional<Decimal> parse(const QString& text);
    // As parse, with 0 for a text that is no number (stored data of old).
    static Decimal valueOr0(const QString& text);

    Decimal operator+(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    // None when the product does not fit.
    std::optional<Decimal> times(const Decimal& other) const;
    // Divided by 10^places, exactly.
    Decimal shifted(int places) const;
    // As money is written: a whole number without a point ("30"), any other
    // with at least two decimals ("0.30", "-12.50", "0.125"); no digit that
    // matters is dropped, no exponent.
    QString text() const;

    bool operator==(const Decimal& other) const;

  private:
    Decimal(DecimalUnits units, int scale) : units_(units), scale_(scale) {}
    Decimal rescaled(int scale) const;

    DecimalUnits units_ = 0;  // the number times 10^scale_
    int scale_ = 0;
};

}  // namespace hv
