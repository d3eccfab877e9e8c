#include "runtime/text/decimal.h"

#include <QRegularExpression>
#include <algorithm>

namespace hv {
namespace {

constexpr int kMaxIntegerDigits = 15;
constexpr int kMaxFractionDigits = 6;
// Scales beyond this come only from products and shifts; they stay exact.
constexpr int kMaxScale = 30;

DecimalUnits power10(int n) {
    DecimalUnits p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

}  // namespace

std::optional<Decimal> Decimal::parse(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > kMaxIntegerDigits ||
        fraction.size() > kMaxFractionDigits) {
        return std::nullopt;
    }
    DecimalUnits units = 0;
    for (const QChar digit : whole + fraction) {
        units = units * 10 + (digit.unicode() - u'0');
    }
    if (m.captured(1) == QStringLiteral("-")) {
        units = -units;
    }
    return Decimal(units, static_cast<int>(fraction.size()));
}

Decimal Decimal::valueOr0(const QString& text) {
    return parse(text).value_or(Decimal());
}

Decimal Decimal::rescaled(int scale) const {
    return {units_ * power10(scale - scale_), scale};
}

Decimal Decimal::operator+(const Decimal& other) const {
    const int scale = std::max(scale_, other.scale_);
    return {rescaled(scale).units_ + other.rescaled(scale).units_, scale};
}

std::optional<Decimal> Decimal::times(const Decimal& other) const {
    DecimalUnits units = 0;
    const int scale = scale_ + other.scale_;
    if (scale > kMaxScale || __builtin_mul_overflow(units_, other.units_, &units)) {
        return std::nullopt;
    }
    return Decimal(units, scale);
}

Decimal Decimal::shifted(int places) const {
    return {units_, std::min(scale_ + places, kMaxScale)};
}

QString Decimal::text() const {
    DecimalUnits units = units_;
    int scale = scale_;
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (scale == 1) {
        units *= 10;
        scale = 2;
    }
    DecimalMagnitude magnitude =
        units < 0 ? static_cast<DecimalMagnitude>(-(units + 1)) + 1 : units;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (scale > 0) {
        digits = digits.rightJustified(scale + 1, u'0');
        digits.insert(digits.size() - scale, u'.');
    }
    return units < 0 ? QLatin1Char('-') + digits : digits;
}

bool Decimal::operator==(const Decimal& other) const {
    const int scale = std::max(scale_, other.scale_);
    return rescaled(scale).units_ == other.rescaled(scale).units_;
}

}  // namespace hv
