#include "core/rational.h"

#include <cassert>

namespace kirumeo::core {
namespace {

using Integer = Rational::Integer;

Integer Gcd(Integer a, Integer b) {
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const Integer r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Floor division for a positive divisor.
Integer FloorDivide(Integer a, Integer b) {
    const Integer q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

bool Multiply(Integer a, Integer b, Integer& product) {
    return !__builtin_mul_overflow(a, b, &product);
}

} // namespace

Rational::Rational(Integer numerator, Integer denominator) {
    if (denominator == 0) {
        m_denominator = 0;
        return;
    }
    // The most negative value has no positive counterpart; no caller comes near it.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Integer g = Gcd(numerator, denominator);
    m_numerator = numerator / g;
    m_denominator = denominator / g;
}

Rational Rational::Invalid() {
    Rational r;
    r.m_denominator = 0;
    return r;
}

Rational operator+(const Rational& a, const Rational& b) {
    if (!a.Valid() || !b.Valid())
        return Rational::Invalid();
    // Over the least common denominator, so sums of fractions with one denominator stay small.
    const Integer g = Gcd(a.m_denominator, b.m_denominator);
    const Integer da = a.m_denominator / g;
    const Integer db = b.m_denominator / g;
    Integer x;
    Integer y;
    Integer d;
    Integer n;
    if (!Multiply(a.m_numerator, db, x) || !Multiply(b.m_numerator, da, y) ||
        !Multiply(a.m_denominator, db, d) || __builtin_add_overflow(x, y, &n))
        return Rational::Invalid();
    return {n, d};
}

Rational operator-(const Rational& a) {
    if (!a.Valid())
        return a;
    Rational r = a;
    r.m_numerator = -r.m_numerator;
    return r;
}

Rational operator-(const Rational& a, const Rational& b) {
    return a + -b;
}

Rational operator*(const Rational& a, const Rational& b) {
    if (!a.Valid() || !b.Valid())
        return Rational::Invalid();
    // Cross-cancel first: both fractions are in lowest terms, so the product then is too.
    const Integer g1 = Gcd(a.m_numerator, b.m_denominator);
    const Integer g2 = Gcd(b.m_numerator, a.m_denominator);
    const Integer s1 = g1 == 0 ? 1 : g1;
    const Integer s2 = g2 == 0 ? 1 : g2;
    Integer n;
    Integer d;
    if (!Multiply(a.m_numerator / s1, b.m_numerator / s2, n) ||
        !Multiply(a.m_denominator / s2, b.m_denominator / s1, d))
        return Rational::Invalid();
    return {n, d};
}

Rational operator/(const Rational& a, const Rational& b) {
    if (!b.Valid() || b.m_numerator == 0)
        return Rational::Invalid();
    Rational inverse;
    inverse.m_numerator = b.m_numerator < 0 ? -b.m_denominator : b.m_denominator;
    inverse.m_denominator = b.m_numerator < 0 ? -b.m_numerator : b.m_numerator;
    return a * inverse;
}

bool operator<(const Rational& a, const Rational& b) {
    if (!a.Valid() || !b.Valid())
        return false;
    // Compare the integer parts; when they agree, compare the remainders r1 / d1 and r2 / d2
    // (both in [0, 1)) by comparing d2 / r2 with d1 / r1, and so on: every number stays within
    // the fractions' own, so nothing overflows.
    Integer n1 = a.m_numerator;
    Integer d1 = a.m_denominator;
    Integer n2 = b.m_numerator;
    Integer d2 = b.m_denominator;
    bool flipped = false;
    while (true) {
        const Integer q1 = FloorDivide(n1, d1);
        const Integer q2 = FloorDivide(n2, d2);
        if (q1 != q2)
            return (q1 < q2) != flipped;
        const Integer r1 = n1 - q1 * d1;
        const Integer r2 = n2 - q2 * d2;
        if (r1 == 0 || r2 == 0)
            return (r1 == 0 && r2 != 0) != flipped;
        // r1 / d1 < r2 / d2  <=>  d1 / r1 > d2 / r2.
        n1 = d1;
        d1 = r1;
        n2 = d2;
        d2 = r2;
        flipped = !flipped;
    }
}

Integer Rational::Floor() const {
    assert(Valid());
    return FloorDivide(m_numerator, m_denominator);
}

Rational Abs(const Rational& value) {
    return value.Numerator() < 0 ? -value : value;
}

Rational Min(const Rational& a, const Rational& b) {
    if (!a.Valid() || !b.Valid())
        return Rational::Invalid();
    return b < a ? b : a;
}

Rational Max(const Rational& a, const Rational& b) {
    if (!a.Valid() || !b.Valid())
        return Rational::Invalid();
    return a < b ? b : a;
}

std::optional<Rational::Integer> RoundHalfUp(const Rational& value) {
    const Rational shifted = value + Rational(1, 2);
    if (!shifted.Valid())
        return std::nullopt;
    return shifted.Floor();
}

Rational WrapPeriod(const Rational& value, const Rational& period) {
    if (!value.Valid() || !period.Valid())
        return Rational::Invalid();
    return value - period * Rational((value / period).Floor());
}

} // namespace kirumeo::core
