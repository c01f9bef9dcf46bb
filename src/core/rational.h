#pragma once

#include <cstdint>
#include <optional>

// Exact fractions for deciding the roundings that double arithmetic cannot: whether a channel
// lies exactly on a half, so that it rounds up.
namespace kirumeo::core {

// A fraction of two 128-bit integers in lowest terms, the denominator positive. An operation
// whose result does not fit gives an invalid fraction, and every operation on an invalid one
// gives an invalid one, so a caller checks Valid() once at the end and falls back to doubles.
class Rational {
public:
    // __extension__ keeps -Wpedantic quiet about the type, and it takes only a typedef.
    // NOLINTNEXTLINE(modernize-use-using)
    __extension__ typedef __int128 Integer;

    Rational() = default;
    Rational(Integer numerator, Integer denominator = 1); // NOLINT(google-explicit-constructor)

    static Rational Invalid();

    bool Valid() const { return m_denominator != 0; }
    Integer Numerator() const { return m_numerator; }
    Integer Denominator() const { return m_denominator; }

    friend Rational operator+(const Rational& a, const Rational& b);
    friend Rational operator-(const Rational& a, const Rational& b);
    friend Rational operator*(const Rational& a, const Rational& b);
    friend Rational operator/(const Rational& a, const Rational& b);
    friend Rational operator-(const Rational& a);

    // Comparisons, never overflowing (by continued fractions). False where either side is
    // invalid: a choice between two fractions goes through Min and Max, which keep invalidity.
    friend bool operator<(const Rational& a, const Rational& b);
    friend bool operator==(const Rational& a, const Rational& b) = default;
    friend bool operator>(const Rational& a, const Rational& b) { return b < a; }
    friend bool operator<=(const Rational& a, const Rational& b) { return !(b < a); }
    friend bool operator>=(const Rational& a, const Rational& b) { return !(a < b); }

    // The greatest integer not above this fraction (valid).
    Integer Floor() const;

private:
    Integer m_numerator = 0;
    Integer m_denominator = 1; // 0: invalid
};

Rational Abs(const Rational& value);
Rational Min(const Rational& a, const Rational& b);
Rational Max(const Rational& a, const Rational& b);

// The nearest integer to `value`, halves up: floor(value + 1/2); nullopt for an invalid one.
std::optional<Rational::Integer> RoundHalfUp(const Rational& value);

// `value` minus the whole periods below it: 0 <= result < period (period > 0).
Rational WrapPeriod(const Rational& value, const Rational& period);

} // namespace kirumeo::core
