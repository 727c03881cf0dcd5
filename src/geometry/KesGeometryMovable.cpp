/*
 * Places a geometry by one point layout per axis, so it has a position but no size of its own,
 * while the base class carries z, rotation and scale. Readings pass the context on to the two
 * layouts. Edits leave the object as it is: layout changes meet in replacingAxisLayoutX, which
 * answers the same geometry when nothing changed and otherwise fills a clone through setLayouts.
 * The 3D transform geometry at the end reuses all this and supplies its own cloning and decoding,
 * so that its class survives both.
 */
#include "geometry/KesGeometryTransformable.h"

#include "animation/KesAttributeVisit.h"
#include "geometry/KesAxisPointLayout.h"

#include "animation/KesAttribute.h"
#include "foundation/KesDefaultCoding.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

namespace {

// Answers null for a layout of another kind as well as for null, so callers have to check the
// result or pass it to setLayouts, which asserts on null.
KesAxisPointLayoutPtr asPointLayout(const KesAxisLayoutPtr &layout)
{
    return std::dynamic_pointer_cast<const KesAxisPointLayout>(layout);
}

} // namespace

// The layouts go through setLayouts instead of the initializer list, so cloning, decoding and
// geometryAt all meet the same checks.
KesGeometryMovable::KesGeometryMovable(KesAxisPointLayoutPtr layoutX, KesAxisPointLayoutPtr layoutY, KesValueProviderPtr z,
                                       KesValueProviderPtr rotationX, KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ,
                                       KesValueProviderPtr scale)
    : KesGeometryTransformable(std::move(z), std::move(rotationX), std::move(rotationY), std::move(rotationZ), std::move(scale))
{
    setLayouts(std::move(layoutX), std::move(layoutY));
}

// Both layouts are replaced together, which keeps the rule that they are non-null, distinct and
// each on its own axis. The other methods use m_layoutX and m_layoutY without testing them because
// of it.
void KesGeometryMovable::setLayouts(KesAxisPointLayoutPtr layoutX, KesAxisPointLayoutPtr layoutY)
{
    // This check has to come first: the axis check below dereferences both pointers.
    KES_ASSERT(layoutX && layoutY, "A movable geometry needs both layouts.");
    KES_ASSERT(layoutX != layoutY, "You have a typo there.");
    KES_ASSERT(layoutX->axis() == KesAxis_X && layoutY->axis() == KesAxis_Y, "The layouts lie on X and on Y.");
    m_layoutX = std::move(layoutX);
    m_layoutY = std::move(layoutY);
}

// The scale is 1, the neutral factor, while z and the three rotations are zero. geometryAt(10, 20)
// builds a leading layout from 10 on X and another from 20 on Y.
KesGeometryMovablePtr KesGeometryMovable::geometryAt(double x, double y)
{
    return std::make_shared<KesGeometryMovable>(KesAxisPointLayout_AnchoredLeading::layoutForX(KesNumber::numberWithValue(x)),
                                                KesAxisPointLayout_AnchoredLeading::layoutForY(KesNumber::numberWithValue(y)), KesNumber::zero(),
                                                KesNumber::zero(), KesNumber::zero(), KesNumber::zero(), KesNumber::numberWithValue(1));
}

// The clone shares the layouts and value providers with this object; only the geometry itself is
// new. A subclass has to override this, or its edits would turn it into a plain
// KesGeometryMovable.
std::shared_ptr<KesGeometryTransformable> KesGeometryMovable::makeClone() const
{
    return std::make_shared<KesGeometryMovable>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryMovable::makeDuplicate() const { return duplicatingAxisLayouts(); }

// ---- coding

void KesGeometryMovable::encodeWithCoder(KesCoder &coder) const
{
    // The base class writes the transform fields; the two layouts follow under their own keys.
    KesGeometryTransformable::encodeWithCoder(coder);
    KesDefaultCoding::encodeObject(m_layoutX, QStringLiteral("layoutX"), coder, &KesGeometryTransformable::defaultValueForKey);
    KesDefaultCoding::encodeObject(m_layoutY, QStringLiteral("layoutY"), coder, &KesGeometryTransformable::defaultValueForKey);
}

// Shared by both initWithCoder methods here. On failure the two output pointers stay as they were,
// and the caller must give up instead of building a geometry.
bool KesGeometryMovable::decodeLayouts(KesDecoder &decoder, KesAxisPointLayoutPtr &layoutX, KesAxisPointLayoutPtr &layoutY)
{
    KesAxisLayoutPtr x, y;
    // The kind test passed here is for the same class that asPointLayout casts to, so a layout
    // accepted by it converts below.
    if (!decodeAxisLayouts(decoder, &kes_isKind<KesAxisPointLayout>, QStringLiteral("a movable geometry"), QStringLiteral("a point layout"), x, y))
        return false;
    layoutX = asPointLayout(x);
    layoutY = asPointLayout(y);
    return true;
}

// Reads the transform fields, then the layouts, and answers null as soon as one of them fails. The
// constructor and its assertions are therefore reached only after both reads succeeded.
KesObjectPtr KesGeometryMovable::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    KesAxisPointLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    return std::make_shared<KesGeometryMovable>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale);
}

// ---- reading

KesPoint3D KesGeometryMovable::positionInContext(const KesLayoutContext &context) const
{
    // X and Y come from the layouts, but z has no layout and is read from its value provider in
    // the same context.
    return {m_layoutX->valueForAxisAttribute(KesAxisAttribute_LeadingPosition, context),
            m_layoutY->valueForAxisAttribute(KesAxisAttribute_LeadingPosition, context), doubleOfProvider(m_transform.z, context)};
}

// Only X and Y have a layout. Any other axis gives null, which valueForAxisAttribute relies on.
KesAxisLayoutPtr KesGeometryMovable::axisLayoutForAxis(KesAxis axis) const
{
    if (axis == KesAxis_X) return m_layoutX;
    if (axis == KesAxis_Y) return m_layoutY;
    return nullptr;
}

double KesGeometryMovable::valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const
{
    const KesAxisLayoutPtr layout = axisLayoutForAxis(axis);
    // An axis without a layout reads as 0 instead of failing.
    return layout ? layout->valueForAxisAttribute(attribute, context) : 0;
}

// One animated axis is enough. An animated z does not count here, since only the layouts are
// asked.
bool KesGeometryMovable::hasAnimatedPosition() const { return m_layoutX->hasAnimatedPosition() || m_layoutY->hasAnimatedPosition(); }

bool KesGeometryMovable::hasDefaultAxisLayouts() const
{
    // Tests the kind of layout on both axes, not its values: a geometry from geometryAt passes
    // wherever it lies.
    return kes_isKind<KesAxisPointLayout_AnchoredLeading>(m_layoutX.get()) && kes_isKind<KesAxisPointLayout_AnchoredLeading>(m_layoutY.get());
}

KesVector3D KesGeometryMovable::offsetOfLayerForAnchorOffset(KesVector3D offset) const
{
    // Each layout turns an anchor shift on its axis into a shift of the leading position; z has no
    // layout and passes through unchanged.
    return {m_layoutX->changeOfLeadingPositionForChangeOfAnchorPosition(offset.x),
            m_layoutY->changeOfLeadingPositionForChangeOfAnchorPosition(offset.y), offset.z};
}

// ---- edits

KesGeometryPtr KesGeometryMovable::replacingAxisLayoutX(const KesAxisLayoutPtr &layoutX, const KesAxisLayoutPtr &layoutY) const
{
    // Two null layouts are equal and stop here too; a single null gets past this line and fails
    // the assertion after the casts.
    KES_ASSERT(layoutX != layoutY, "You have a typo there.");
    // Compares identity, not content: a new layout with equal values still leads to a clone. Edits
    // that get their own layouts back end here without allocating.
    if (layoutX.get() == m_layoutX.get() && layoutY.get() == m_layoutY.get()) return selfGeometry();
    auto x = asPointLayout(layoutX), y = asPointLayout(layoutY);
    KES_ASSERT(x && y, "A movable geometry is placed by point layouts.");
    // makeClone is virtual, so a KesGeometry3DTransform stays one. The static cast holds as long
    // as each override builds a KesGeometryMovable or a subclass. Changing the clone is harmless
    // because nobody else holds it yet.
    auto clone = std::static_pointer_cast<KesGeometryMovable>(makeClone());
    clone->setLayouts(x, y);
    return clone;
}

KesGeometryPtr KesGeometryMovable::adjustingPosition(KesPoint3D position, const KesLayoutContext &context) const
{
    // Only z goes into the transform values; x and y travel in the position, for the layouts.
    return adjustingTransformAndLeadingPositions(transformValues(position.z), position, context);
}

KesGeometryPtr KesGeometryMovable::adjustingPosition(KesPoint3D position, KesRotation3D rotation, double scale, const KesLayoutContext &context) const
{
    return adjustingTransformAndLeadingPositions(transformValues(position.z, rotation, scale), position, context);
}

KesGeometryPtr KesGeometryMovable::adjustingAxisAttribute(KesAxisAttribute attribute, KesAxis axis, double value, const KesLayoutContext &context) const
{
    // The untouched axis passes its present layout, so if the other layout answers itself,
    // replacingAxisLayoutX returns this same geometry.
    if (axis == KesAxis_X) return replacingAxisLayoutX(m_layoutX->adjustingAxisAttribute(attribute, value, context), m_layoutY);
    if (axis == KesAxis_Y) return replacingAxisLayoutX(m_layoutX, m_layoutY->adjustingAxisAttribute(attribute, value, context));
    return nullptr;
}

KesGeometryPtr KesGeometryMovable::togglingAxisLayout(KesResizingToggle toggle, bool flexible, const KesLayoutContext &context) const
{
    KesAxisLayoutPtr changed;
    switch (toggle) {
    case KesResizingToggle_Left: changed = m_layoutX->changingLeadingToFlexible(flexible, context); break;
    case KesResizingToggle_Right: changed = m_layoutX->changingTrailingToFlexible(flexible, context); break;
    case KesResizingToggle_Top: changed = m_layoutY->changingLeadingToFlexible(flexible, context); break;
    case KesResizingToggle_Bottom: changed = m_layoutY->changingTrailingToFlexible(flexible, context); break;
    // A point has no dimension to pin.
    case KesResizingToggle_Width:
    case KesResizingToggle_Height: return selfGeometry();
    default: KES_FAIL_ENUM("toggle", "KesResizingToggle", toggle);
    }
    // This choice has to agree with the switch. For Top, changed came from m_layoutY and must go
    // in second place; in first place it would fail the axis assertion in setLayouts.
    if (KesResizingToggleGetAxis(toggle) == KesAxis_X) return replacingAxisLayoutX(changed, m_layoutY);
    return replacingAxisLayoutX(m_layoutX, changed);
}

KesGeometryPtr KesGeometryMovable::convertAxisLayoutsToDefaultInContext(const KesLayoutContext &context) const
{
    return replacingAxisLayoutX(m_layoutX->convertToDefaultInContext(context), m_layoutY->convertToDefaultInContext(context));
}

KesGeometryPtr KesGeometryMovable::takeLayoutFromGeometry(const KesGeometryPtr &geometry) const
{
    if (!kes_isKind<KesGeometryMovable>(geometry.get())) return selfGeometry();
    // The layouts are duplicated so that the two geometries do not end up holding the same layout
    // objects. The kind test above ensures that both axes have a layout to duplicate.
    return replacingAxisLayoutX(geometry->axisLayoutForAxis(KesAxis_X)->duplicateLayout(), geometry->axisLayoutForAxis(KesAxis_Y)->duplicateLayout());
}

// ---- attributes

std::vector<KesAttributePtr> KesGeometryMovable::attributes() const { return axisLayoutAndTransformAttributes(); }
void KesGeometryMovable::visitAttributes(const KesAttributeVisitor &visitor) const { visitAxisLayoutAndTransformAttributes(visitor); }

KesObjectPtr KesGeometryMovable::attributeValueForName(const QString &name) const { return axisLayoutOrTransformAttributeValue(name); }

KesGeometryPtr KesGeometryMovable::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    // The whole dictionary goes to the transform and to both layouts. C++ leaves the order in
    // which these arguments are evaluated open, so none of the three may depend on another.
    return finishingAxisLayoutEdit(changingTransformFields(attributes), m_layoutX->changingAttributes(attributes), m_layoutY->changingAttributes(attributes));
}

// Lets code that knows only plain axis layouts fill the typed members. A layout of the wrong kind
// becomes null in the cast and is caught by the assertion in setLayouts.
void KesGeometryMovable::setAxisLayouts(const KesAxisLayoutPtr &layoutX, const KesAxisLayoutPtr &layoutY) { setLayouts(asPointLayout(layoutX), asPointLayout(layoutY)); }

KesGeometryPtr KesGeometryMovable::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    return finishingAxisLayoutEdit(mappingTransformFields(mapping, prune), m_layoutX->replacingObjectsByTransitiveMapping(mapping, prune),
                                   m_layoutY->replacingObjectsByTransitiveMapping(mapping, prune));
}

void KesGeometryMovable::assertValidity() const
{
    KES_ASSERT(m_layoutX != m_layoutY, "You have a typo there.");
    m_layoutX->assertValidity();
    m_layoutY->assertValidity();
}

// ---- 3D group

KesObjectPtr KesGeometry3DTransform::initWithCoder(KesDecoder &decoder)
{
    // Repeats the steps of the parent's method because the class to build is named in the last
    // line; the parent's version would decode a KesGeometryMovable.
    TransformFields f;
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    KesAxisPointLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    return std::make_shared<KesGeometry3DTransform>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale);
}

// Keeps the class through edits, since replacingAxisLayoutX starts from this clone.
std::shared_ptr<KesGeometryTransformable> KesGeometry3DTransform::makeClone() const
{
    return std::make_shared<KesGeometry3DTransform>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale);
}

// The size is dropped, as point layouts have no dimension to take it. Position (5, 6, 0) with size
// 100 by 50 gives the same result as adjustingPosition with (5, 6, 0).
KesGeometryPtr KesGeometry3DTransform::adjustingPositionAndSize(KesPoint3D position, KesSize2D, const KesLayoutContext &context) const
{
    return adjustingPosition(position, context);
}

// A resize is accepted and answered with the unchanged geometry, so callers need no special case
// for this class.
KesGeometryPtr KesGeometry3DTransform::adjustingSize(KesSize2D, const KesLayoutContext &) const { return selfGeometry(); }
