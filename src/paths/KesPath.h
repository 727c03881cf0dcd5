#pragma once
// The shape of a bezier layer: its contours, the contours that hold selected
// points, and whether the user edits it point by point and is appending
// points at an open end. A path builds its outline once, when it is made,
// with rounded corners applied, and keeps it with its bounds. Immutable,
// compared by identity; selection lives only in the points' bits and every
// selected set is derived from them.

#include "paths/KesPathContour.h"

#include "foundation/KesAxis.h"
#include "geometry/KesGeometryPathSource.h"
#include "platform/core/NSCollections.h"

#include <functional>
#include <optional>

inline const QString KesPathComputedAttributeCorner = QStringLiteral("computedPathPointCorner");
inline const QString KesPathComputedAttributeX = QStringLiteral("computedPathPointX");
inline const QString KesPathComputedAttributeY = QStringLiteral("computedPathPointY");

class KesPath : public KesGeometryPathSource, public KesCodable {
public:
    // The selected set is taken as given; without a platform path one is
    // built. Asserts that a path being extended is edited.
    KesPath(KesPathContourArray contours, KesPathContourSet selectedContours, bool isEdited, bool isBeingExtended, cg::PathRef cachedCGPath = nullptr);

    static KesPathPtr pathWithContours(KesPathContourArray contours, KesPathContourSet selectedContours, bool isEdited, bool isBeingExtended);
    static KesPathPtr pathWithContours(KesPathContourArray contours);
    // Nothing selected, every radius 0. No path for a platform path with a
    // coordinate that is not a finite number (the caller reports it).
    static KesPathPtr pathFromCGPath(const cg::PathRef &path);
    static KesPathPtr pathWithLineFromPoint(KesPoint2D from, KesPoint2D to);
    // The first point of a path being drawn: edited and being extended.
    static KesPathPtr pathForDrawingWithHandle(KesVector2D handle);

    bool isEdited() const { return m_isEdited; }
    bool isBeingExtended() const { return m_isBeingExtended; }
    const KesPathContourArray &contours() const { return m_contours; }
    const KesPathContourSet &selectedContours() const { return m_selectedContours; }

    KesPathPtr copy() const { return selfPath(); }
    KesPathPtr clone() const;
    KesObjectPtr duplicate() const override;

    KesPathPtr replacingContours(KesPathContourArray contours) const;
    // Asserts that the flags are not (NO, YES).
    KesPathPtr replacingIsEdited(bool isEdited, bool isBeingExtended) const;
    KesPathPtr replacingIsEdited(bool isEdited) const;
    KesPathPtr replacingIsBeingExtended(bool isBeingExtended) const;
    // A path holds no model objects a mapping could replace.
    KesPathPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const { return selfPath(); }
    KesPathPtr updatingPoints(const std::function<KesPathPointPtr(const KesPathPointPtr &)> &block) const;
    KesPathPtr applyingRoundedCorners() const;

    // The cached outline and its bounding box.
    cg::PathRef cgPath() const override { return m_cachedCGPath; }
    cg::Rect bounds() const override { return m_cachedBounds; }
    // A new outline of the contours, rounded corners applied.
    cg::PathRef buildCGPath() const { return buildCGPathOfContours(m_contours); }
    static cg::PathRef buildCGPathOfContours(const KesPathContourArray &contours);

    // ---- Convenience: counting and locating

    std::size_t numberOfPoints() const;
    std::size_t numberOfSelectedPoints() const;
    bool getIndex(std::size_t *pointIndex, std::size_t *contourIndex, const KesPathPoint *point) const;

    // ---- Convenience: extending, simple lines

    bool canBeExtended() const;
    KesPathContourPtr contourForExtension() const;
    KesPathPtr appendingPoint(KesPoint2D position, KesVector2D handle) const;
    bool isSimpleLine() const override;
    double simpleLineAngle() const;
    bool isSingleControlPointSelectedInSimpleLineContour() const;
    double angleOfSingleControlPointSelectedInSimpleLineContour() const;
    bool isAnyContourOpen() const override;

    // ---- Convenience: selection, extraction, connecting, structure

    KesPathPtr updatingSelectionUsingPoints(const KesPathPointSet &points, bool toggle) const;
    KesPathPtr pathFromSelectionUseInverse(bool useInverse) const;
    KesPathPtr connectingPoint(const KesPathPointPtr &a, const KesPathPointPtr &b) const;
    KesPathPtr connectingSelectionToPoint(const KesPathPointPtr &point) const;
    KesPathPtr removingEmptyContours() const;
    KesPathPtr replacingContourAtIndex(std::size_t index, const KesPathContourPtr &contour) const;

    // ---- Convenience: transforms

    KesPathPtr movingByOffset(KesVector2D offset) const;
    KesPathPtr resizingToBounds(const cg::Rect &bounds) const;
    KesPathPtr flippingAboutAxis(KesAxis axis) const;

    // ---- Computed point attributes

    static std::vector<QString> computedAttributes();
    KesMultivaluePtr computedAttributeValueForName(const QString &name) const;
    KesMultivaluePtr computedPointAttributeValueForName(const QString &name, const QString &propertyName) const;
    KesPathPtr changingComputedAttributes(const ns::Dictionary &attributes) const;

    // ---- The bezier geometry's view of the path

    KesGeometryPathSourcePtr sourceFlippingAboutAxis(KesAxis axis) const override { return flippingAboutAxis(axis); }
    KesGeometryPathSourcePtr sourceResizingToBounds(const cg::Rect &bounds) const override { return resizingToBounds(bounds); }

    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesPath"); }
    QString description() const override;

    KesPathPtr selfPath() const { return std::static_pointer_cast<const KesPath>(self()); }

private:
    struct Cached {};
    // Takes the outline and its bounds as they are (the decoder has checked them).
    KesPath(Cached, KesPathContourArray contours, KesPathContourSet selectedContours, bool isEdited, bool isBeingExtended, cg::PathRef path,
            cg::Rect bounds);
    void cacheCGPathAndItsBounds(cg::PathRef path);
    KesPathPtr cloneWithFlags(bool isEdited, bool isBeingExtended) const;

    bool m_isEdited;
    bool m_isBeingExtended;
    KesPathContourArray m_contours;
    KesPathContourSet m_selectedContours;
    cg::PathRef m_cachedCGPath;
    cg::Rect m_cachedBounds;
};
