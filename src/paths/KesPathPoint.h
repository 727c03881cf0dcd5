#pragma once
// One anchor of a bezier contour: its position, the handles of the two
// segments that meet there (relative to the position), the corner radius
// asked for there and which of its three parts are selected. Immutable and
// without value equality: points are equal only when they are the same
// object, and unchanged points are shared between versions of a contour.

#include "paths/KesPathsForward.h"

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesMultivalue.h"

#include <cstdint>

// Bits of a point's selection; several may be set.
enum KesPathPointSelection : std::uint64_t {
    KesPathPointSelection_Center = 1,
    KesPathPointSelection_Entering = 2,
    KesPathPointSelection_Exiting = 4,
};

// One part of a point by number; its selection bit is 1 shifted left by it.
enum KesPathPointType : long {
    KesPathPointType_Center = 0,
    KesPathPointType_Entering = 1,
    KesPathPointType_Exiting = 2,
};

// What a handle move does with the opposite handle of the same point.
enum KesSymmetryIntent : long {
    KesSymmetryIntent_Keep = 0,      // keeps the relation the handles had
    KesSymmetryIntent_Break = 1,     // leaves it alone
    KesSymmetryIntent_Smooth = 2,    // turns it to point away, keeping its length
    KesSymmetryIntent_Symmetric = 3, // mirrors the moved handle
};

class KesPathPoint : public KesObject, public KesCodable, public KesDuplicable {
public:
    static KesPathPointPtr pointWithPosition(KesPoint2D position, KesVector2D enteringHandle, KesVector2D exitingHandle, double radius,
                                             std::uint64_t selection);
    static KesPathPointPtr pointWithPosition(KesPoint2D position, KesVector2D enteringHandle, KesVector2D exitingHandle, std::uint64_t selection);
    static KesPathPointPtr pointWithPosition(KesPoint2D position);
    static KesPathPointPtr pointWithPosition(KesPoint2D position, double radius);

    KesPathPoint(KesPoint2D position, KesVector2D enteringHandle, KesVector2D exitingHandle, double radius, std::uint64_t selection);

    std::uint64_t selection() const { return m_selection; }
    double radius() const { return m_radius; }
    KesPoint2D position() const { return m_position; }
    KesVector2D enteringHandle() const { return m_enteringHandle; }
    KesVector2D exitingHandle() const { return m_exitingHandle; }

    // Copying answers the receiver; cloning and duplicating make a new point of the same values.
    KesPathPointPtr copy() const { return selfPoint(); }
    KesPathPointPtr clone() const;
    KesObjectPtr duplicate() const override { return clone(); }

    // Each answers the receiver when nothing changes (positions and handles within 1e-4 on each component).
    KesPathPointPtr replacingPosition(KesPoint2D position) const;
    KesPathPointPtr replacingEnteringHandle(KesVector2D handle) const;
    KesPathPointPtr replacingExitingHandle(KesVector2D handle) const;
    KesPathPointPtr replacingPosition(KesPoint2D position, KesVector2D enteringHandle, KesVector2D exitingHandle) const;
    // Exact comparison: a NaN never counts as unchanged.
    KesPathPointPtr replacingRadius(double radius) const;
    KesPathPointPtr replacingSelection(std::uint64_t selection) const;

    bool isSelectedType(KesPathPointType type) const { return (m_selection & (std::uint64_t(1) << type)) != 0; }
    // "center", "entering", "exiting" joined by ", "; "none" without a bit.
    QString selectionDescription() const;
    bool areHandlesSymmetric() const;
    bool areHandlesOpposite() const;
    // The absolute coordinate of every selected part (the point, then its handles).
    KesMultivaluePtr valueOfAttributeX() const;
    KesMultivaluePtr valueOfAttributeY() const;
    KesPathPointPtr movingHandleBy(KesVector2D offset, bool isEntering, KesSymmetryIntent symmetryIntent) const;

    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesPathPoint"); }
    QString description() const override;

    KesPathPointPtr selfPoint() const { return std::static_pointer_cast<const KesPathPoint>(self()); }

private:
    // The validity hook of every new, replaced and decoded point; a point has nothing to check.
    void assertValidity() const {}
    KesMultivaluePtr valueOfAttribute(bool isX) const;

    std::uint64_t m_selection;
    double m_radius;
    KesPoint2D m_position;
    KesVector2D m_enteringHandle;
    KesVector2D m_exitingHandle;
};
