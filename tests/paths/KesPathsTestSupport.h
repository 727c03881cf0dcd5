#pragma once
// Helpers the path tests share: short point and contour builders, the
// numbers of the point parts, and writing objects to their stored texts and
// reading them back.

#include "paths/KesPath.h"
#include "paths/KesPathsRegistry.h"

#include "KesTestStoredForms.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "platform/core/NSScalars.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>

#include <vector>

inline KesPathPointPtr sharp(double x, double y, double radius = 0, std::uint64_t selection = 0)
{
    return KesPathPoint::pointWithPosition({x, y}, {0, 0}, {0, 0}, radius, selection);
}

inline KesPathPointPtr handled(double x, double y, KesVector2D entering, KesVector2D exiting, std::uint64_t selection = 0)
{
    return KesPathPoint::pointWithPosition({x, y}, entering, exiting, 0.0, selection);
}

// A closed square with the corner radius asked for at every point, counter-clockwise from the origin.
inline KesPathContourPtr square(double side, double radius = 0)
{
    return KesPathContour::contourWithPoints({sharp(0, 0, radius), sharp(side, 0, radius), sharp(side, side, radius), sharp(0, side, radius)}, true);
}

// The single double of a multivalue; NaN when it is not Single.
inline double singleValue(const KesMultivaluePtr &value)
{
    if (!value || value->kind() != KesMultivalueKind_Single) return NAN;
    const auto n = kes_cast<ns::Number>(value->value());
    return n ? n->doubleValue() : NAN;
}

// The stored texts of the root and every object it holds by reference (the
// shared stored-form helpers, with the path classes registered).
inline std::vector<QByteArray> storedTexts(const KesObjectPtr &root)
{
    KesRegisterPathsClasses();
    return kesEncodeStored(root);
}

// The first decoded object of class T, or nil (with the error) when reading fails.
template <class T>
std::shared_ptr<const T> readBack(const std::vector<QByteArray> &texts, KesError *error)
{
    KesRegisterPathsClasses();
    return kesDecodeFirst<T>(texts, error);
}
