// An exact decimal number as JSON numbers are kept: up to 28-29 significant digits (a 96-bit
// integer) with a scale of 0 to 28 decimal places, so that "0.1" stays 0.1 and long ids stay exact.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace net {

class JsonDecimal {
public:
    static constexpr int kMaxScale = 28;

    JsonDecimal() = default;
    JsonDecimal(int64_t value);  // NOLINT: a whole number is a decimal

    // Reads a plain or exponent-form number ("-12.5", "1e3", ".5", "+2.").
    // Raises error 13 (type mismatch) for malformed text and error 6 (overflow) when the
    // value is too large; digits beyond 28 decimal places are rounded half to even.
    static JsonDecimal parse(const QString& text);

    // Plain decimal text: "." as point, no exponent, no trailing zeros after the point.
    QString toString() const;
    double toDouble() const;

    bool isZero() const { return mantissa_ == Mantissa{}; }
    bool isNegative() const { return negative_ && !isZero(); }
    bool operator==(const JsonDecimal& other) const;

    // An unsigned integer in 32-bit limbs, least significant first: room for the 29 digits a
    // number is read with, in standard C++.
    using Mantissa = std::array<uint32_t, 4>;

private:
    Mantissa mantissa_{};  // below 2^96
    int scale_ = 0;        // value = mantissa / 10^scale
    bool negative_ = false;
};

}  // namespace net
