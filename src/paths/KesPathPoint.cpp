/*
 * Holds one immutable point of a path: a position, two handles stored as offsets from it, a corner
 * radius and selection bits. The factories lead to one constructor that asserts validity, and the
 * replacing methods go through them or return the receiver when nothing changes. Moving a handle
 * can carry the opposite one along, depending on the symmetry asked for or already present.
 * Encoding and decoding share one table of defaults for the handles and the radius.
 */
#include "paths/KesPathPoint.h"

#include "foundation/KesCoderAdditions.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesMath.h"
#include "foundation/KesValueBoxing.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QStringList>
#include <cmath>

namespace {

// These strings name the values in stored data, so renaming one would leave existing data
// unreadable under the new name.
const QString PositionKey = QStringLiteral("position");
const QString EnteringHandleKey = QStringLiteral("enteringHandle");
const QString ExitingHandleKey = QStringLiteral("exitingHandle");
const QString RadiusKey = QStringLiteral("radius");
const QString SelectionKey = QStringLiteral("selection");

KesDefaultProvider pointDefaults() { return &KesPathPoint::defaultValueForKey; }

QString pairText(double x, double y) { return KesFormat("[%g, %g]", x, y); }

cg::Point cgPoint(KesVector2D v) { return cg::Point(v.x, v.y); }

} // namespace

// The check sits in the constructor, so clones, replaced points and decoded points all pass
// through it.
KesPathPoint::KesPathPoint(KesPoint2D position, KesVector2D enteringHandle, KesVector2D exitingHandle, double radius, std::uint64_t selection)
    : m_selection(selection), m_radius(radius), m_position(position), m_enteringHandle(enteringHandle), m_exitingHandle(exitingHandle)
{
    assertValidity();
}

KesPathPointPtr KesPathPoint::pointWithPosition(KesPoint2D position, KesVector2D enteringHandle, KesVector2D exitingHandle, double radius,
                                                std::uint64_t selection)
{
    return std::make_shared<const KesPathPoint>(position, enteringHandle, exitingHandle, radius, selection);
}

// The fourth argument here is the selection, not a radius; the radius becomes 0.
KesPathPointPtr KesPathPoint::pointWithPosition(KesPoint2D position, KesVector2D enteringHandle, KesVector2D exitingHandle, std::uint64_t selection)
{
    return pointWithPosition(position, enteringHandle, exitingHandle, 0.0, selection);
}

KesPathPointPtr KesPathPoint::pointWithPosition(KesPoint2D position) { return pointWithPosition(position, {0, 0}, {0, 0}, 0.0, 0); }

KesPathPointPtr KesPathPoint::pointWithPosition(KesPoint2D position, double radius) { return pointWithPosition(position, {0, 0}, {0, 0}, radius, 0); }

// Makes a new object even though nothing differs, unlike the replacing methods; a contour's
// duplicate relies on this to get points of its own.
KesPathPointPtr KesPathPoint::clone() const { return pointWithPosition(m_position, m_enteringHandle, m_exitingHandle, m_radius, m_selection); }

KesPathPointPtr KesPathPoint::replacingPosition(KesPoint2D position) const
{
    return replacingPosition(position, m_enteringHandle, m_exitingHandle);
}

KesPathPointPtr KesPathPoint::replacingEnteringHandle(KesVector2D handle) const
{
    return replacingPosition(m_position, handle, m_exitingHandle);
}

KesPathPointPtr KesPathPoint::replacingExitingHandle(KesVector2D handle) const
{
    return replacingPosition(m_position, m_enteringHandle, handle);
}

// The three narrower forms above end here. Returning the receiver for equal geometry lets a
// contour's replacingPoints see that its points are unchanged and return itself too. Radius and
// selection carry over.
KesPathPointPtr KesPathPoint::replacingPosition(KesPoint2D position, KesVector2D enteringHandle, KesVector2D exitingHandle) const
{
    if (KesPoint2DEqual(position, m_position) && KesVector2DEqual(enteringHandle, m_enteringHandle) && KesVector2DEqual(exitingHandle, m_exitingHandle))
        return selfPoint();
    return pointWithPosition(position, enteringHandle, exitingHandle, m_radius, m_selection);
}

KesPathPointPtr KesPathPoint::replacingRadius(double radius) const
{
    if (radius == m_radius) return selfPoint();
    return pointWithPosition(m_position, m_enteringHandle, m_exitingHandle, radius, m_selection);
}

KesPathPointPtr KesPathPoint::replacingSelection(std::uint64_t selection) const
{
    if (selection == m_selection) return selfPoint();
    return pointWithPosition(m_position, m_enteringHandle, m_exitingHandle, m_radius, selection);
}

// Center and exiting together give "center, exiting"; a selection with none of the three bits
// gives "none".
QString KesPathPoint::selectionDescription() const
{
    QStringList words;
    if (m_selection & KesPathPointSelection_Center) words << QStringLiteral("center");
    if (m_selection & KesPathPointSelection_Entering) words << QStringLiteral("entering");
    if (m_selection & KesPathPointSelection_Exiting) words << QStringLiteral("exiting");
    return words.isEmpty() ? QStringLiteral("none") : words.join(QStringLiteral(", "));
}

bool KesPathPoint::areHandlesSymmetric() const
{
    // Two zero handles are each other's negation and would pass the test below, so a missing
    // handle rules symmetry out first.
    if (KesEqual(KesVector2DLength(m_enteringHandle), 0) || KesEqual(KesVector2DLength(m_exitingHandle), 0)) return false;
    return KesVector2DEqual(KesVector2DNegate(m_enteringHandle), m_exitingHandle);
}

// Compares directions only: (-3, -4) and (6, 8) normalize to (-0.6, -0.8) and (0.6, 0.8) and count
// as opposite, though they are not symmetric. Symmetric handles are opposite as well.
bool KesPathPoint::areHandlesOpposite() const
{
    if (KesEqual(KesVector2DLength(m_enteringHandle), 0) || KesEqual(KesVector2DLength(m_exitingHandle), 0)) return false;
    return KesVector2DEqual(KesVector2DNegate(KesVector2DNormalize(m_enteringHandle)), KesVector2DNormalize(m_exitingHandle));
}

// Combines one coordinate of every selected part. Handles are offsets, so the position is added to
// get a path coordinate: at x = 10 with an exiting handle of x = 5, center and exiting selected
// contribute 10 and 15. With nothing selected the multivalue stays as created.
KesMultivaluePtr KesPathPoint::valueOfAttribute(bool isX) const
{
    KesMultivaluePtr value = KesMultivalue::multivalueWithNSNumber();
    const double base = isX ? m_position.x : m_position.y;
    if (m_selection & KesPathPointSelection_Center) value = value->combinedWithValue(ns::Number::numberWithDouble(base));
    if (m_selection & KesPathPointSelection_Entering)
        value = value->combinedWithValue(ns::Number::numberWithDouble(base + (isX ? m_enteringHandle.x : m_enteringHandle.y)));
    if (m_selection & KesPathPointSelection_Exiting)
        value = value->combinedWithValue(ns::Number::numberWithDouble(base + (isX ? m_exitingHandle.x : m_exitingHandle.y)));
    return value;
}

KesMultivaluePtr KesPathPoint::valueOfAttributeX() const { return valueOfAttribute(true); }
KesMultivaluePtr KesPathPoint::valueOfAttributeY() const { return valueOfAttribute(false); }

// The offset is added to the handle, not to the position. With entering (-3, 0), exiting (6, 0)
// and an offset of (0, -4) on the entering handle, it becomes (-3, -4); Symmetric sets the other
// to (3, 4), Smooth to (3.6, 4.8), which keeps its length of 6, and Break leaves it at (6, 0).
KesPathPointPtr KesPathPoint::movingHandleBy(KesVector2D offset, bool isEntering, KesSymmetryIntent symmetryIntent) const
{
    const KesVector2D moved = KesVector2DAdd(isEntering ? m_enteringHandle : m_exitingHandle, offset);
    const KesVector2D other = isEntering ? m_exitingHandle : m_enteringHandle;
    KesVector2D newOther = other;
    const bool movedIsZero = KesEqual(KesVector2DLength(moved), 0);
    const bool otherIsZero = KesEqual(KesVector2DLength(other), 0);
    // A zero handle is never grown, and a handle moved to zero gives the other nothing to follow.
    if (!movedIsZero && !otherIsZero && symmetryIntent != KesSymmetryIntent_Break) {
        const auto mirrored = [&] { return KesVector2DNegate(moved); };
        // Scaling needs a direction, which the test for a zero moved handle above guarantees.
        const auto smoothed = [&] { return KesVector2DWithLength(KesVector2DNegate(moved), KesVector2DLength(other)); };
        switch (symmetryIntent) {
        case KesSymmetryIntent_Symmetric: newOther = mirrored(); break;
        case KesSymmetryIntent_Smooth: newOther = smoothed(); break;
        case KesSymmetryIntent_Keep:
            // Both tests read the handles from before the move, since the relation to keep is the
            // old one. Symmetric is tested first because symmetric handles also pass as opposite,
            // and smoothing would then hold the other handle at its old length.
            if (areHandlesSymmetric()) newOther = mirrored();
            else if (areHandlesOpposite()) newOther = smoothed();
            break;
        default: break;
        }
    }
    return isEntering ? replacingPosition(m_position, moved, newOther) : replacingPosition(m_position, newOther, moved);
}

// Handles and radius default to zero. Position and selection get null, meaning that no default
// exists for them. The version plays no part, and the boxed zeros are built once and shared.
KesObjectPtr KesPathPoint::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    static const KesObjectPtr zeroPoint = kes::valueWithCGPoint(cg::Point(0, 0));
    static const KesObjectPtr zero = ns::Number::numberWithDouble(0);
    if (key == EnteringHandleKey || key == ExitingHandleKey) return zeroPoint;
    if (key == RadiusKey) return zero;
    return nullptr;
}

void KesPathPoint::encodeWithCoder(KesCoder &coder) const
{
    // Position and selection are written directly, as they have no default; the handles and the
    // radius go through the default coding with the same provider that decoding uses.
    kes::encodeCGPoint(coder, CGPointFromKesPoint2D(m_position), PositionKey);
    KesDefaultCoding::encodeCGPoint(cgPoint(m_enteringHandle), EnteringHandleKey, coder, pointDefaults());
    KesDefaultCoding::encodeCGPoint(cgPoint(m_exitingHandle), ExitingHandleKey, coder, pointDefaults());
    KesDefaultCoding::encodeDouble(m_radius, RadiusKey, coder, pointDefaults());
    coder.encodeInteger(static_cast<std::int64_t>(m_selection), SelectionKey);
}

KesObjectPtr KesPathPoint::initWithCoder(KesDecoder &decoder)
{
    const cg::Point position = KesDefaultCoding::decodeCGPoint(PositionKey, decoder, pointDefaults());
    const cg::Point entering = KesDefaultCoding::decodeCGPoint(EnteringHandleKey, decoder, pointDefaults());
    const cg::Point exiting = KesDefaultCoding::decodeCGPoint(ExitingHandleKey, decoder, pointDefaults());
    const double radius = KesDefaultCoding::decodeDouble(RadiusKey, decoder, pointDefaults());
    const std::int64_t selection = KesDefaultCoding::decodeInteger(SelectionKey, decoder, pointDefaults());
    // One check covers the five reads above, so none of their values is used after a failure.
    if (decoder.failed()) return nullptr;
    // A radius that is not a number could never be drawn or compared; the coder cannot store one either.
    if (!std::isfinite(radius)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The \"radius\" of a path point is not a finite number."));
        return nullptr;
    }
    // The cast undoes the one made when encoding, so the selection bits come back as they were.
    return pointWithPosition(KesPoint2DFromCGPoint(position), KesVector2DFromCGPoint(entering), KesVector2DFromCGPoint(exiting), radius,
                             static_cast<std::uint64_t>(selection));
}

// Shows the geometry and the object's address, which tells apart points with equal values; radius
// and selection are left out.
QString KesPathPoint::description() const
{
    return KesFormat("KesPathPoint %p position: %@, entering %@, exiting %@", static_cast<const void *>(this), pairText(m_position.x, m_position.y),
                     pairText(m_enteringHandle.x, m_enteringHandle.y), pairText(m_exitingHandle.x, m_exitingHandle.y));
}
