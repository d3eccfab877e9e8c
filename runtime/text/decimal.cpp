/*
 * Exact decimal arithmetic: a Decimal is a sign, a magnitude in base-10^9 limbs and a scale, and
 * its value is magnitude / 10^scale. Text is split into sign, whole digits and fraction digits;
 * the digits are joined and cut into limbs, and the fraction's length becomes the scale. Addition
 * and comparison first rescale both operands to the larger scale, while multiplication adds the
 * scales. DecimalSum keeps most of a running sum in one signed 128-bit integer with its own scale.
 * When a step would overflow, it spills that part into an exact Decimal, which is added back in at
 * the end.
 */
#include "runtime/text/decimal.h"

#include <algorithm>
#include <array>
#include <string>

namespace hv {
namespace {

__extension__ typedef unsigned __int128 DecimalMagnitude;

constexpr std::uint32_t kLimbBase = 1000000000;
constexpr int kLimbDigits = 9;
// The most digits an ordinary-sized sum keeps in 128 bits (10^37 < 2^127).
constexpr int kUnitDigits = 36;

// 10^0 through 10^36, the factors DecimalSum multiplies by to bring an integer from a smaller
// scale up to a larger one.
constexpr std::array<DecimalUnits, kUnitDigits + 1> kPowers = [] {
    std::array<DecimalUnits, kUnitDigits + 1> powers{};
    DecimalUnits p = 1;
    for (DecimalUnits& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// Space, plus the controls from tab through carriage return (0x09 to 0x0D).
bool isAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmedAscii(std::string_view text) {
    while (!text.empty() && isAsciiBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isAsciiBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A number's parts: sign, digits before and after the point.
struct Written {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
};

// [+-]digits[.digits], at least one digit, nothing around it.
std::optional<Written> split(std::string_view text) {
    Written written;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        written.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto digitsAt = [&text](std::size_t from) {
        std::size_t end = from;
        while (end < text.size() && isDigit(text[end])) {
            ++end;
        }
        return end;
    };
    const std::size_t wholeEnd = digitsAt(0);
    written.whole = text.substr(0, wholeEnd);
    std::size_t end = wholeEnd;
    if (end < text.size() && text[end] == '.') {
        end = digitsAt(wholeEnd + 1);
        written.fraction = text.substr(wholeEnd + 1, end - wholeEnd - 1);
    }
    // Either part may be empty but not both: "5." and ".25" pass, while "." and "-" do not. A
    // second point or any other character leaves end short of the text's size.
    if (end != text.size() || (written.whole.empty() && written.fraction.empty())) {
        return std::nullopt;
    }
    return written;
}

// Limb arithmetic on magnitudes (base 10^9, least significant first).
using Limbs = std::vector<std::uint32_t>;

void trim(Limbs& limbs) {
    while (!limbs.empty() && limbs.back() == 0) {
        limbs.pop_back();
    }
}

int compare(const Limbs& a, const Limbs& b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

Limbs add(const Limbs& a, const Limbs& b) {
    // One limb more than the longer operand takes the last carry. Each limb sum is at most 2 ×
    // 999999999 + 1, which fits in 32 bits.
    Limbs sum(std::max(a.size(), b.size()) + 1, 0);
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        std::uint32_t limb = carry;
        limb += i < a.size() ? a[i] : 0;
        limb += i < b.size() ? b[i] : 0;
        carry = limb >= kLimbBase ? 1 : 0;
        sum[i] = limb - carry * kLimbBase;
    }
    trim(sum);
    return sum;
}

// a - b for a >= b.
Limbs subtract(const Limbs& a, const Limbs& b) {
    // The caller guarantees a >= b, so no borrow is left after the top limb and the result fits in
    // a's size.
    Limbs difference(a.size(), 0);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t limb = static_cast<std::int64_t>(a[i]) - borrow -
                            static_cast<std::int64_t>(i < b.size() ? b[i] : 0);
        borrow = limb < 0 ? 1 : 0;
        difference[i] = static_cast<std::uint32_t>(limb + borrow * kLimbBase);
    }
    trim(difference);
    return difference;
}

Limbs multiply(const Limbs& a, const Limbs& b) {
    if (a.empty() || b.empty()) {
        return {};
    }
    Limbs product(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size() || carry != 0; ++j) {
            // A limb product is below 10^18, and the held limb and the carry stay near 10^9, so
            // the sum fits in 64 bits. The inner loop runs past b's end while a carry remains.
            std::uint64_t limb = product[i + j] + carry;
            if (j < b.size()) {
                limb += static_cast<std::uint64_t>(a[i]) * b[j];
            }
            product[i + j] = static_cast<std::uint32_t>(limb % kLimbBase);
            carry = limb / kLimbBase;
        }
    }
    trim(product);
    return product;
}

// The magnitude times 10^places.
Limbs timesPowerOf10(const Limbs& limbs, int places) {
    if (limbs.empty()) {
        return {};
    }
    // Callers pass places >= 0. Whole limbs become zero limbs at the bottom and the rest becomes a
    // factor below 10^9: places 11 gives one zero limb and factor 100.
    std::uint64_t factor = 1;
    for (int i = 0; i < places % kLimbDigits; ++i) {
        factor *= 10;
    }
    Limbs scaled(static_cast<std::size_t>(places / kLimbDigits), 0);
    std::uint64_t carry = 0;
    for (const std::uint32_t limb : limbs) {
        const std::uint64_t value = limb * factor + carry;
        scaled.push_back(static_cast<std::uint32_t>(value % kLimbBase));
        carry = value / kLimbBase;
    }
    if (carry != 0) {
        scaled.push_back(static_cast<std::uint32_t>(carry));
    }
    return scaled;
}

// Decimal digits, most significant first, into limbs.
Limbs limbsOf(const std::string& digits) {
    Limbs limbs;
    for (std::size_t end = digits.size(); end > 0;) {
        // Cuts nine digits at a time from the right: "1234567890123" gives limbs 567890123 and
        // 1234. Leading zeros are trimmed, so an all-zero text gives the empty magnitude.
        const std::size_t begin = end > kLimbDigits ? end - kLimbDigits : 0;
        std::uint32_t limb = 0;
        for (std::size_t i = begin; i < end; ++i) {
            limb = limb * 10 + static_cast<std::uint32_t>(digits[i] - '0');
        }
        limbs.push_back(limb);
        end = begin;
    }
    trim(limbs);
    return limbs;
}

// The digits of a magnitude, most significant first; "0" for none.
std::string digitsOf(const Limbs& limbs) {
    if (limbs.empty()) {
        return "0";
    }
    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string limb = std::to_string(limbs[i]);
        // Each limb below the top one is left-padded to nine digits, so a limb of 5 under a higher
        // limb is written 000000005.
        digits.append(kLimbDigits - limb.size(), '0');
        digits += limb;
    }
    return digits;
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view utf8) {
    const std::string_view text = trimmedAscii(utf8);
    const std::optional<Written> written = split(text);
    if (!written) {
        // Blanks other than ASCII ones (a full-width blank) are blanks too.
        const bool unicode =
            std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
        // QString::trimmed removes Unicode blanks. The QString overload comes back here only with
        // text that split already accepts, so the two overloads never call each other in a loop.
        return unicode ? parse(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
                       : std::nullopt;
    }
    Decimal number;
    // The value is the joined digits over 10^(fraction length): "-12.50" gives magnitude 1250 at
    // scale 2.
    number.magnitude_ = limbsOf(std::string(written->whole) + std::string(written->fraction));
    number.scale_ = static_cast<int>(written->fraction.size());
    // A negative zero such as "-0.0" is kept positive, so == and text never see a minus on zero.
    number.negative_ = written->negative && !number.magnitude_.empty();
    return number;
}

std::optional<Decimal> Decimal::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const QChar c : trimmed) {
        if (c.unicode() >= 0x80) {
            return std::nullopt;
        }
    }
    const QByteArray bytes = trimmed.toLatin1();
    const std::string_view ascii(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Every remaining character is below 0x80, so the Latin-1 bytes equal the UTF-8 ones.
    return split(ascii) ? parse(ascii) : std::nullopt;
}

bool Decimal::isNumber(std::string_view utf8) {
    // The split on ASCII-trimmed text settles most texts without building limbs; only when it
    // fails does the full parse try Unicode blanks.
    return split(trimmedAscii(utf8)) || parse(utf8);
}

Decimal Decimal::fromInteger(std::int64_t value) {
    return fromUnits(value, 0);
}

Decimal Decimal::fromUnits(DecimalUnits units, int scale) {
    Decimal number;
    DecimalMagnitude magnitude =
        units < 0 ? static_cast<DecimalMagnitude>(-(units + 1)) + 1 : units;
    while (magnitude != 0) {
        number.magnitude_.push_back(static_cast<std::uint32_t>(magnitude % kLimbBase));
        magnitude /= kLimbBase;
    }
    number.negative_ = units < 0;
    number.scale_ = scale;
    return number;
}

Decimal Decimal::rescaled(int scale) const {
    Decimal number = *this;
    // Callers pass a scale no smaller than scale_, so the magnitude is only multiplied: 1.5 (15 at
    // scale 1) at scale 3 is 1500.
    number.magnitude_ = timesPowerOf10(magnitude_, scale - scale_);
    number.scale_ = scale;
    return number;
}

Decimal Decimal::operator+(const Decimal& other) const {
    const int scale = std::max(scale_, other.scale_);
    const Decimal a = rescaled(scale);
    const Decimal b = other.rescaled(scale);
    Decimal sum;
    sum.scale_ = scale;
    // For unlike signs, the smaller magnitude is subtracted from the larger and the larger's sign
    // is kept. For example, 0.10 + -0.3 works at scale 2 as 30 - 10 = 20, negative, which gives
    // -0.20. Equal magnitudes give the empty magnitude, and the line after the branches clears the
    // sign.
    if (a.negative_ == b.negative_) {
        sum.magnitude_ = add(a.magnitude_, b.magnitude_);
        sum.negative_ = a.negative_;
    } else if (compare(a.magnitude_, b.magnitude_) >= 0) {
        sum.magnitude_ = subtract(a.magnitude_, b.magnitude_);
        sum.negative_ = a.negative_;
    } else {
        sum.magnitude_ = subtract(b.magnitude_, a.magnitude_);
        sum.negative_ = b.negative_;
    }
    sum.negative_ = sum.negative_ && !sum.magnitude_.empty();
    return sum;
}

Decimal Decimal::times(const Decimal& other) const {
    Decimal product;
    product.magnitude_ = multiply(magnitude_, other.magnitude_);
    // Scales add: 1.5 × 0.25 is 15 × 25 = 375 at scale 3, which is 0.375.
    product.scale_ = scale_ + other.scale_;
    product.negative_ = negative_ != other.negative_ && !product.magnitude_.empty();
    return product;
}

Decimal Decimal::shifted(int places) const {
    // A negative count multiplies by 10^-places: the magnitude gains digits while the scale stays.
    // 1.5 shifted by -2 becomes 1500 at scale 1, which is 150; shifted by 2 it keeps 15 at scale
    // 3, which is 0.015.
    if (places < 0) {
        Decimal number = rescaled(scale_ - places);
        number.scale_ = scale_;
        return number;
    }
    Decimal number = *this;
    number.scale_ += places;
    return number;
}

QString Decimal::text() const {
    std::string digits = digitsOf(magnitude_);
    int scale = scale_;
    // Trailing fraction zeros go first. "3.10" (310 at scale 2) becomes 31 at scale 1, and the
    // one-decimal rule below pads it back to 3.10; "30.00" ends as 30 with no point.
    while (scale > 0 && digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    if (digits == "0") {
        scale = 0;
    }
    if (scale == 1) {
        digits += '0';
        scale = 2;
    }
    if (scale > 0) {
        // Leading zeros make room for one digit before the point: 125 at scale 4 becomes 00125,
        // then 0.0125.
        if (digits.size() < static_cast<std::size_t>(scale) + 1) {
            digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
    }
    if (negative_) {
        digits.insert(0, 1, '-');
    }
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

bool Decimal::operator==(const Decimal& other) const {
    // Comparing at the common scale makes 1.5 and 1.50 equal.
    const int scale = std::max(scale_, other.scale_);
    const Decimal a = rescaled(scale);
    const Decimal b = other.rescaled(scale);
    return a.negative_ == b.negative_ && a.magnitude_ == b.magnitude_;
}

bool DecimalSum::add(std::string_view utf8) {
    const std::optional<Written> written = split(trimmedAscii(utf8));
    const int digits =
        written ? static_cast<int>(written->whole.size() + written->fraction.size()) : 0;
    const int scale = written ? std::max(scale_, static_cast<int>(written->fraction.size())) : 0;
    // Texts that split refuses (Unicode blanks, or no number at all) or that have more than 36
    // digits go through the exact parse straight into rest_. A failed parse adds nothing and
    // answers false.
    if (!written || digits > kUnitDigits || scale > kUnitDigits) {
        const std::optional<Decimal> number = Decimal::parse(utf8);
        if (number) {
            rest_ += *number;
        }
        return number.has_value();
    }
    DecimalUnits units = 0;
    // The joined whole and fraction digits are the number times 10^fraction: "-2.25" gives -225 at
    // fraction 2. At most 36 digits fit in 128 bits.
    for (const std::string_view part : {written->whole, written->fraction}) {
        for (const char digit : part) {
            units = units * 10 + (digit - '0');
        }
    }
    if (written->negative) {
        units = -units;
    }
    const int fraction = static_cast<int>(written->fraction.size());
    DecimalUnits held = 0;
    DecimalUnits added = 0;
    DecimalUnits sum = 0;
    // The held sum and the new number are both brought to the common scale before adding: held 15
    // at scale 1 plus "2.25" gives 150 + 225 = 375 at scale 2, which is 3.75.
    if (__builtin_mul_overflow(units_, kPowers[scale - scale_], &held) ||
        __builtin_mul_overflow(units, kPowers[scale - fraction], &added) ||
        __builtin_add_overflow(held, added, &sum)) {
        // The sum so far no longer fits beside it: it moves to the exact
        // rest, and the ordinary part starts again from this number.
        spill();
        // After the spill, the number alone fits at its own scale, since it has at most 36 digits.
        units_ = units;
        scale_ = fraction;
        return true;
    }
    units_ = sum;
    scale_ = scale;
    return true;
}

void DecimalSum::add(std::int64_t value) {
    DecimalUnits added = 0;
    DecimalUnits sum = 0;
    // The integer is raised to the held scale. After a spill scale_ is 0, so value itself becomes
    // the new ordinary part.
    if (__builtin_mul_overflow(static_cast<DecimalUnits>(value), kPowers[scale_], &added) ||
        __builtin_add_overflow(units_, added, &sum)) {
        spill();
        sum = value;
    }
    units_ = sum;
}

void DecimalSum::spill() {
    rest_ += Decimal::fromUnits(units_, scale_);
    units_ = 0;
    scale_ = 0;
}

Decimal DecimalSum::total() const {
    // The sum is not cleared, so later add calls keep accumulating.
    return rest_ + Decimal::fromUnits(units_, scale_);
}

}  // namespace hv
