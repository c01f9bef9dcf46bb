#include "core/detail/oklabpoints.h"

#include "core/colorcode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace kirumeo::core::detail {
namespace {

Point Cross(const Point& a, const Point& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The conversions of the fit are written in +, -, *, / and square roots alone, which IEEE
// arithmetic gives alike everywhere: the choices the search makes between near-equal colours
// must not depend on a platform's cube root or power (the page in a browser writes the markup
// the command line writes).

// The cube root of v >= 0: Halley's steps (each triples the correct digits) from a guess
// within 3.3 % made from v's bits (the exponent divided by three, whole-number arithmetic);
// three reach double precision.
double CubeRoot(double v) {
    if (!(v > 0.0))
        return 0.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    bits = bits / 3 + 0x2A9F7893782DA1CEu;
    double r = 0.0;
    std::memcpy(&r, &bits, sizeof r);
    for (int k = 0; k < 3; ++k) {
        const double r3 = r * r * r;
        r *= (r3 + 2.0 * v) / (2.0 * r3 + v);
    }
    return r;
}

// x^(1/5) for x in (0, 1]: Newton's steps from 1, which fall monotonically to it.
double FifthRoot(double x) {
    double r = 1.0;
    for (int k = 0; k < 64; ++k) {
        const double r4 = r * r * r * r;
        r -= (r4 * r - x) / (5.0 * r4);
    }
    return r;
}

// The sRGB transfer function: its linear toe and its 2.4 power, x^2.4 = x^2 (x^2)^(1/5).
double DecodeChannel(double encoded) {
    if (encoded <= 0.04045)
        return encoded / 12.92;
    const double x = (encoded + 0.055) / 1.055;
    return x * x * FifthRoot(x * x);
}

// Linear light of each 8-bit sRGB value, and the linear light halfway to the value below (where
// a linear channel starts to round to it); and for each 4096th of the range the value its start
// rounds to. Two halfway points lie more than 1 / 4096 apart (the closest, at the dark end, are
// 1 / (255 * 12.92) apart), so a bucket holds at most one.
struct ChannelTables {
    std::array<double, 256> linear{};
    std::array<double, 257> halfway{}; // halfway[0] is not used; halfway[256] lies past 1
    std::array<std::uint8_t, 4097> bucketStart{};
};

const ChannelTables& Channels() {
    static const ChannelTables tables = [] {
        ChannelTables t;
        for (std::size_t k = 0; k < 256; ++k) {
            t.linear[k] = DecodeChannel(static_cast<double>(k) / 255.0);
            t.halfway[k] = DecodeChannel((static_cast<double>(k) - 0.5) / 255.0);
        }
        t.halfway[0] = -1.0;
        t.halfway[256] = 2.0;
        std::size_t k = 0;
        for (std::size_t b = 0; b < t.bucketStart.size(); ++b) {
            const double start = static_cast<double>(b) / 4096.0;
            while (t.halfway[k + 1] <= start)
                ++k;
            t.bucketStart[b] = static_cast<std::uint8_t>(k);
        }
        return t;
    }();
    return tables;
}

// A linear channel as its nearest 8-bit sRGB value, clamped to 0 .. 255.
int EncodeChannel(double linear) {
    if (!(linear > 0.0))
        return 0;
    if (linear >= 1.0)
        return 255;
    const ChannelTables& t = Channels();
    // linear * 4096 is exact (a power of two).
    const std::size_t k = t.bucketStart[static_cast<std::size_t>(linear * 4096.0)];
    return static_cast<int>(k) + (t.halfway[k + 1] <= linear ? 1 : 0);
}

// OKLab's published matrices: linear sRGB to LMS, the cube roots of LMS to Lab, and back.
constexpr double kToLms[3][3] = {{0.4122214708, 0.5363325363, 0.0514459929},
                                 {0.2119034982, 0.6806995451, 0.1073969566},
                                 {0.0883024619, 0.2817188376, 0.6299787005}};
constexpr double kToLab[3][3] = {{0.2104542553, 0.7936177850, -0.0040720468},
                                 {1.9779984951, -2.4285922050, 0.4505937099},
                                 {0.0259040371, 0.7827717662, -0.8086757660}};
constexpr double kToRoots[3][3] = {{1.0, 0.3963377774, 0.2158037573},
                                   {1.0, -0.1055613458, -0.0638541728},
                                   {1.0, -0.0894841775, -1.2914855480}};
constexpr double kToLinear[3][3] = {{4.0767416621, -3.3077115913, 0.2309699292},
                                    {-1.2684380046, 2.6097574011, -0.3413193965},
                                    {-0.0041960863, -0.7034186147, 1.7076147010}};

void Apply(const double (&m)[3][3], const double in[3], double out[3]) {
    for (int j = 0; j < 3; ++j)
        out[j] = m[j][0] * in[0] + m[j][1] * in[1] + m[j][2] * in[2];
}

} // namespace

Point ConvertToPoint(ColorValue color) {
    const auto& linear = Channels().linear;
    const double rgb[3] = {linear[static_cast<std::size_t>(RedOf(color))],
                           linear[static_cast<std::size_t>(GreenOf(color))],
                           linear[static_cast<std::size_t>(BlueOf(color))]};
    double lms[3];
    Apply(kToLms, rgb, lms);
    const double roots[3] = {CubeRoot(lms[0]), CubeRoot(lms[1]), CubeRoot(lms[2])};
    double lab[3];
    Apply(kToLab, roots, lab);
    return {lab[0] * 100.0, lab[1] * 100.0, lab[2] * 100.0};
}

ColorValue FromPoint(const Point& p) {
    const double lab[3] = {p.x / 100.0, p.y / 100.0, p.z / 100.0};
    double roots[3];
    Apply(kToRoots, lab, roots);
    const double lms[3] = {roots[0] * roots[0] * roots[0], roots[1] * roots[1] * roots[1],
                           roots[2] * roots[2] * roots[2]};
    double rgb[3];
    Apply(kToLinear, lms, rgb);
    return Rgb(EncodeChannel(rgb[0]), EncodeChannel(rgb[1]), EncodeChannel(rgb[2]));
}

namespace {

Ball BallOf2(const Point& a, const Point& b) {
    const Point c{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    return {c, Distance2(c, a)};
}

// The ball whose boundary circle passes through a, b and c (none for points on one line).
Ball BallOf3(const Point& a, const Point& b, const Point& c) {
    const Point ab = b - a;
    const Point ac = c - a;
    const Point n = Cross(ab, ac);
    const double n2 = Dot(n, n);
    if (n2 < 1e-18)
        return {};
    const Point u = Cross(n, ab);
    const Point v = Cross(ac, n);
    const double sab = Dot(ab, ab);
    const double sac = Dot(ac, ac);
    const Point offset{(sac * u.x + sab * v.x) / (2 * n2), (sac * u.y + sab * v.y) / (2 * n2),
                       (sac * u.z + sab * v.z) / (2 * n2)};
    const Point centre{a.x + offset.x, a.y + offset.y, a.z + offset.z};
    return {centre, Dot(offset, offset)};
}

// The ball whose sphere passes through four points (none when they lie in one plane).
Ball BallOf4(const Point& a, const Point& b, const Point& c, const Point& d) {
    const Point r1 = b - a;
    const Point r2 = c - a;
    const Point r3 = d - a;
    const double det = Dot(r1, Cross(r2, r3));
    if (std::abs(det) < 1e-18)
        return {};
    const double s1 = Dot(r1, r1) / 2;
    const double s2 = Dot(r2, r2) / 2;
    const double s3 = Dot(r3, r3) / 2;
    // Solves r_i . x = s_i by Cramer's rule, x the centre less a.
    const Point c23 = Cross(r2, r3);
    const Point c31 = Cross(r3, r1);
    const Point c12 = Cross(r1, r2);
    const Point x{(s1 * c23.x + s2 * c31.x + s3 * c12.x) / det,
                  (s1 * c23.y + s2 * c31.y + s3 * c12.y) / det,
                  (s1 * c23.z + s2 * c31.z + s3 * c12.z) / det};
    return {{a.x + x.x, a.y + x.y, a.z + x.z}, Dot(x, x)};
}

bool Contains(const Ball& ball, const Point& p) {
    return Distance2(ball.centre, p) <= ball.radius2 * (1 + 1e-9) + 1e-12;
}

// The smallest ball around at most five points: the smallest of the balls through two, three
// or four of them that holds them all.
Ball SmallestBall(std::span<const Point> points) {
    Ball best;
    const std::size_t n = points.size();
    const auto consider = [&](const Ball& ball) {
        if (ball.radius2 < 0 || (best.radius2 >= 0 && ball.radius2 >= best.radius2))
            return;
        for (const Point& p : points)
            if (!Contains(ball, p))
                return;
        best = ball;
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            consider(BallOf2(points[i], points[j]));
            for (std::size_t k = j + 1; k < n; ++k) {
                consider(BallOf3(points[i], points[j], points[k]));
                for (std::size_t l = k + 1; l < n; ++l)
                    consider(BallOf4(points[i], points[j], points[k], points[l]));
            }
        }
    if (best.radius2 < 0 && n > 0)
        best = {points[0], 0.0};
    return best;
}

} // namespace

Ball EnclosingBall(const std::vector<Point>& points, std::size_t first, std::size_t last) {
    std::array<Point, 5> support{points[first], points[last - 1]};
    std::size_t size = 2;
    Ball ball = BallOf2(support[0], support[1]);
    for (int round = 0; round < 12; ++round) {
        double furthest = ball.radius2;
        std::size_t at = last;
        for (std::size_t i = first; i < last; ++i) {
            const double d = Distance2(ball.centre, points[i]);
            if (d > furthest) {
                furthest = d;
                at = i;
            }
        }
        if (at == last || furthest <= ball.radius2 * (1 + 1e-9) + 1e-12)
            break;
        support[size++] = points[at];
        ball = SmallestBall(std::span<const Point>(support.data(), size));
        // Keep the points on the new ball's boundary, at most four.
        std::size_t kept = 0;
        for (std::size_t k = 0; k < size; ++k) {
            if (kept < 4 && Distance2(ball.centre, support[k]) >= ball.radius2 * (1 - 1e-7) - 1e-12)
                support[kept++] = support[k];
        }
        size = std::max<std::size_t>(kept, 1);
    }
    return ball;
}

} // namespace kirumeo::core::detail
