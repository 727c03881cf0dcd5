#pragma once
// Tolerant comparison of the geometry records and intervals the suites
// check: points, vectors and sizes of two or three components, rectangles,
// affine and 3D transforms, and time intervals. `kesNear(actual, expected,
// tolerance)` holds when every component differs by at most the tolerance,
// as EXPECT_NEAR does for one number, so a NaN component is never near;
// `kesAlmostEqual` asks EXPECT_DOUBLE_EQ's four units in the last place of
// every component instead (infinities equal themselves there). Both answer
// an assertion result naming each component that is off and printing both
// values, to be used as `EXPECT_TRUE(kesNear(frame, cg::Rect(0, 0, 10, 20)))`.
//
// The records are recognised by their fields, not by their types, so this
// header includes none of the libraries it compares and any test may use it.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

// The tolerance most suites use for geometry computed in doubles.
inline constexpr double kesTestTolerance = 1e-9;

template <class T>
concept KesTestXYZ = requires(const T &t) { t.x; t.y; t.z; };
template <class T>
concept KesTestXY = requires(const T &t) { t.x; t.y; } && !KesTestXYZ<T>;
template <class T>
concept KesTestWidthHeight = requires(const T &t) { t.width; t.height; };
template <class T>
concept KesTestOriginSize = requires(const T &t) { t.origin.x; t.origin.y; t.size.width; t.size.height; };
template <class T>
concept KesTestAffine = requires(const T &t) { t.a; t.b; t.c; t.d; t.tx; t.ty; };
template <class T>
concept KesTestMatrix4 = requires(const T &t) { t.m11; t.m44; };
template <class T>
concept KesTestMinMax = requires(const T &t) { t.min; t.max; };

// A record as its named components, in the order they are printed.
template <std::size_t N>
struct KesTestComponents {
    const char *kind;
    std::array<const char *, N> names;
    std::array<double, N> values;
};

template <KesTestXYZ T>
KesTestComponents<3> kesTestComponents(const T &t) { return {"point", {"x", "y", "z"}, {double(t.x), double(t.y), double(t.z)}}; }
template <KesTestXY T>
KesTestComponents<2> kesTestComponents(const T &t) { return {"point", {"x", "y"}, {double(t.x), double(t.y)}}; }
template <KesTestWidthHeight T>
KesTestComponents<2> kesTestComponents(const T &t) { return {"size", {"width", "height"}, {double(t.width), double(t.height)}}; }
template <KesTestOriginSize T>
KesTestComponents<4> kesTestComponents(const T &t)
{
    return {"rectangle", {"x", "y", "width", "height"}, {t.origin.x, t.origin.y, t.size.width, t.size.height}};
}
template <KesTestAffine T>
KesTestComponents<6> kesTestComponents(const T &t) { return {"affine transform", {"a", "b", "c", "d", "tx", "ty"}, {t.a, t.b, t.c, t.d, t.tx, t.ty}}; }
template <KesTestMatrix4 T>
KesTestComponents<16> kesTestComponents(const T &t)
{
    return {"3D transform",
            {"m11", "m12", "m13", "m14", "m21", "m22", "m23", "m24", "m31", "m32", "m33", "m34", "m41", "m42", "m43", "m44"},
            {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24, t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44}};
}
template <KesTestMinMax T>
KesTestComponents<2> kesTestComponents(const T &t) { return {"interval", {"min", "max"}, {double(t.min), double(t.max)}}; }

template <class T>
concept KesTestComparable = requires(const T &t) { kesTestComponents(t); };

template <std::size_t N, class Same>
::testing::AssertionResult kesTestCompare(const KesTestComponents<N> &actual, const KesTestComponents<N> &expected, Same same,
                                          const std::string &within)
{
    std::ostringstream off;
    for (std::size_t i = 0; i < N; ++i)
        if (!same(actual.values[i], expected.values[i])) off << ' ' << actual.names[i];
    if (off.str().empty()) return ::testing::AssertionSuccess();
    const auto print = [](std::ostream &os, const KesTestComponents<N> &c) {
        os << '(';
        for (std::size_t i = 0; i < N; ++i) os << (i ? ", " : "") << c.names[i] << ' ' << c.values[i];
        os << ')';
    };
    auto failure = ::testing::AssertionFailure();
    std::ostringstream text;
    text.precision(17);
    text << actual.kind << "s differ in" << off.str() << " (" << within << ")\n  actual:   ";
    print(text, actual);
    text << "\n  expected: ";
    print(text, expected);
    return failure << text.str();
}

// Every component of `actual` within `tolerance` of `expected`'s.
template <KesTestComparable T>
::testing::AssertionResult kesNear(const T &actual, const std::type_identity_t<T> &expected, double tolerance = kesTestTolerance)
{
    std::ostringstream within;
    within << "tolerance " << tolerance;
    return kesTestCompare(kesTestComponents(actual), kesTestComponents(expected),
                          [tolerance](double a, double e) { return std::fabs(a - e) <= tolerance; }, within.str());
}

// Every component of `actual` equal to `expected`'s up to rounding, as EXPECT_DOUBLE_EQ.
template <KesTestComparable T>
::testing::AssertionResult kesAlmostEqual(const T &actual, const std::type_identity_t<T> &expected)
{
    using Double = ::testing::internal::FloatingPoint<double>;
    return kesTestCompare(kesTestComponents(actual), kesTestComponents(expected),
                          [](double a, double e) { return Double(a).AlmostEquals(Double(e)); }, "up to rounding");
}
