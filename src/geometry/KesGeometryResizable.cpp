/*
 * Implements geometries whose position, size and anchor are worked out by two sized layouts, with
 * z, rotation and scale left to the base class. Readings ask the layouts in a context. Edits ask
 * them for changed layouts and bring these to replacingAxisLayoutX, which answers the same
 * geometry if both are unchanged and otherwise a clone filled through setLayouts. Layouts arriving
 * as plain axis layouts are first narrowed by the helpers at the top. The plain rectangle at the
 * end adds a factory, cloning and decoding for its own class.
 */
#include "geometry/KesGeometryResizable.h"

#include "animation/KesAttributeVisit.h"
#include "geometry/KesAxisSizableLayout.h"

#include "animation/KesAttribute.h"
#include "foundation/KesDefaultCoding.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <typeinfo>

namespace {

// The sized layout an object is, told first by the exact class: the kinds are
// final, and two stored layouts of every resizable layer are tested this way.
const KesAxisSizableLayout *sizableLayoutOf(const KesObject *object)
{
    // Has to precede the typeid below, which throws std::bad_typeid when applied to a dereferenced
    // null pointer.
    if (!object) return nullptr;
    // Applied to the object and not to the pointer, typeid gives the class the object really has.
    const std::type_info &type = typeid(*object);
    // The exact match makes the static cast valid without a search through the class hierarchy.
    // Each line casts to the concrete class, and the return converts that to the common sized
    // layout.
    if (type == typeid(KesAxisSizableLayout_AnchoredLeading)) return static_cast<const KesAxisSizableLayout_AnchoredLeading *>(object);
    if (type == typeid(KesAxisSizableLayout_AnchoredTrailing)) return static_cast<const KesAxisSizableLayout_AnchoredTrailing *>(object);
    if (type == typeid(KesAxisSizableLayout_FixedMargins)) return static_cast<const KesAxisSizableLayout_FixedMargins *>(object);
    if (type == typeid(KesAxisSizableLayout_FloatingPosition)) return static_cast<const KesAxisSizableLayout_FloatingPosition *>(object);
    if (type == typeid(KesAxisSizableLayout_ProportionalResizing))
        return static_cast<const KesAxisSizableLayout_ProportionalResizing *>(object);
    // Catches a sized layout that the list above does not name, so a new kind works without an
    // entry, just more slowly. Every other object gives null here.
    return dynamic_cast<const KesAxisSizableLayout *>(object);
}

// The test in the form decodeAxisLayouts takes. It shares sizableLayoutOf with asSizableLayout, so
// what passes here can also be converted.
bool isSizableLayout(const KesObject *object) { return sizableLayoutOf(object) != nullptr; }

KesAxisSizableLayoutPtr asSizableLayout(const KesAxisLayoutPtr &layout)
{
    const KesAxisSizableLayout *sizable = sizableLayoutOf(layout.get());
    // This shared_ptr constructor shares ownership with layout but points at the address already
    // found, which saves a second cast. The layout lives as long as either pointer does.
    return sizable ? KesAxisSizableLayoutPtr(layout, sizable) : nullptr;
}

} // namespace

KesGeometryResizable::KesGeometryResizable(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z,
                                           KesValueProviderPtr rotationX, KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ,
                                           KesValueProviderPtr scale)
    : KesGeometryTransformable(std::move(z), std::move(rotationX), std::move(rotationY), std::move(rotationZ), std::move(scale))
{
    setLayouts(std::move(layoutX), std::move(layoutY));
}

// Sets both layouts at once after checking them. The rest of the class relies on the result:
// neither is null, they are two objects, and X and Y are not swapped.
void KesGeometryResizable::setLayouts(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY)
{
    // Comes before the axis check because that one dereferences both pointers.
    KES_ASSERT(layoutX && layoutY, "A resizable geometry needs both layouts.");
    KES_ASSERT(layoutX != layoutY, "You have a typo there.");
    KES_ASSERT(layoutX->axis() == KesAxis_X && layoutY->axis() == KesAxis_Y, "The layouts lie on X and on Y.");
    m_layoutX = std::move(layoutX);
    m_layoutY = std::move(layoutY);
}

// Shares the layouts and providers with the original. Subclasses override it, as KesGeometryRect
// does, so that an edited shape keeps its class.
std::shared_ptr<KesGeometryTransformable> KesGeometryResizable::makeClone() const
{
    return std::make_shared<KesGeometryResizable>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryResizable::makeDuplicate() const { return duplicatingAxisLayouts(); }

// ---- coding

void KesGeometryResizable::encodeWithCoder(KesCoder &coder) const
{
    KesGeometryTransformable::encodeWithCoder(coder);
    KesDefaultCoding::encodeObject(m_layoutX, QStringLiteral("layoutX"), coder, &KesGeometryTransformable::defaultValueForKey);
    KesDefaultCoding::encodeObject(m_layoutY, QStringLiteral("layoutY"), coder, &KesGeometryTransformable::defaultValueForKey);
}

bool KesGeometryResizable::decodeLayouts(KesDecoder &decoder, KesAxisSizableLayoutPtr &layoutX, KesAxisSizableLayoutPtr &layoutY)
{
    KesAxisLayoutPtr x, y;
    // On failure the output pointers are left alone and false is returned; initWithCoder then
    // answers null. On success isSizableLayout has been given as the test, so the two conversions
    // below find sized layouts.
    if (!decodeAxisLayouts(decoder, &isSizableLayout, QStringLiteral("a resizable geometry"), QStringLiteral("a sized layout"), x, y))
        return false;
    layoutX = asSizableLayout(x);
    layoutY = asSizableLayout(y);
    return true;
}

// ---- reading

KesPoint3D KesGeometryResizable::positionInContext(const KesLayoutContext &context) const
{
    // The position is that of the leading edges, not of the anchor point; z comes from its
    // provider.
    return {m_layoutX->valueForAxisAttribute(KesAxisAttribute_LeadingPosition, context),
            m_layoutY->valueForAxisAttribute(KesAxisAttribute_LeadingPosition, context), doubleOfProvider(m_transform.z, context)};
}

KesSize2D KesGeometryResizable::sizeInContext(const KesLayoutContext &context) const
{
    // Width is the dimension of the X layout, height that of the Y layout, both in the given
    // context.
    return {m_layoutX->valueForAxisAttribute(KesAxisAttribute_Dimension, context), m_layoutY->valueForAxisAttribute(KesAxisAttribute_Dimension, context)};
}

KesScale2D KesGeometryResizable::anchorInContext(const KesLayoutContext &context) const
{
    // The anchor is a fraction of the size, not a distance: pathForConversionApplyingAnchor
    // multiplies it by width and height.
    return {m_layoutX->valueForAxisAttribute(KesAxisAttribute_Anchor, context), m_layoutY->valueForAxisAttribute(KesAxisAttribute_Anchor, context)};
}

KesAxisLayoutPtr KesGeometryResizable::axisLayoutForAxis(KesAxis axis) const
{
    if (axis == KesAxis_X) return m_layoutX;
    if (axis == KesAxis_Y) return m_layoutY;
    return nullptr;
}

double KesGeometryResizable::valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const
{
    const KesAxisLayoutPtr layout = axisLayoutForAxis(axis);
    // Reads 0 for an axis other than X and Y, which has no layout.
    return layout ? layout->valueForAxisAttribute(attribute, context) : 0;
}

cg::PathRef KesGeometryResizable::boundsPathInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    // The rectangle starts at the origin, in the geometry's own coordinates. The position is left
    // out on purpose and has to be applied by whoever uses the path.
    return cg::Path::makeRect(cg::Rect(0, 0, size.width, size.height));
}

cg::PathRef KesGeometryResizable::pathForConversionApplyingAnchor(bool applyAnchor, const KesLayoutContext &context) const
{
    // boundsPathInContext is virtual, so a subclass that overrides it gets its own path moved by
    // the anchor here. A null path is passed back before any transform.
    const cg::PathRef path = boundsPathInContext(context);
    if (!applyAnchor || !path) return path;
    const KesSize2D size = sizeInContext(context);
    const KesScale2D anchor = anchorInContext(context);
    // Moves the path back by the anchor's distance from the leading corner. A size of 200 by 100
    // with the anchor at (0.5, 0.5) is moved by (-100, -50), so the rectangle then runs from -100
    // to 100 and from -50 to 50.
    return path->copyByTransforming(cg::AffineTransform::makeTranslation(-anchor.x * size.width, -anchor.y * size.height));
}

KesVector3D KesGeometryResizable::offsetOfLayerForAnchorOffset(KesVector3D offset) const
{
    // The layouts are asked per axis because the shift of the leading edge that goes with an
    // anchor shift depends on the layout; z passes through as it is.
    return {m_layoutX->changeOfLeadingPositionForChangeOfAnchorPosition(offset.x),
            m_layoutY->changeOfLeadingPositionForChangeOfAnchorPosition(offset.y), offset.z};
}

bool KesGeometryResizable::hasAnimatedPosition() const { return m_layoutX->hasAnimatedPosition() || m_layoutY->hasAnimatedPosition(); }

bool KesGeometryResizable::hasDefaultAxisLayouts() const
{
    // Looks only at the kind of both layouts, the one geometryRect uses; their numbers do not
    // matter.
    return kes_isKind<KesAxisSizableLayout_AnchoredLeading>(m_layoutX.get()) && kes_isKind<KesAxisSizableLayout_AnchoredLeading>(m_layoutY.get());
}

// ---- edits

KesGeometryPtr KesGeometryResizable::replacingAxisLayoutX(const KesAxisLayoutPtr &layoutX, const KesAxisLayoutPtr &layoutY) const
{
    KES_ASSERT(layoutX != layoutY, "You have a typo there.");
    // Identity decides, so an edit whose layouts answered themselves costs no clone and callers
    // can compare pointers to see that nothing changed.
    if (layoutX.get() == m_layoutX.get() && layoutY.get() == m_layoutY.get()) return selfGeometry();
    auto x = asSizableLayout(layoutX), y = asSizableLayout(layoutY);
    // A point layout, which has no dimension, would come out of the conversion as null and stops
    // here.
    KES_ASSERT(x && y, "A resizable geometry is placed by sized layouts.");
    // The virtual makeClone keeps the concrete class. The clone starts with the old layouts and
    // gets the new pair before anyone else can see it.
    auto clone = std::static_pointer_cast<KesGeometryResizable>(makeClone());
    clone->setLayouts(x, y);
    return clone;
}

KesGeometryPtr KesGeometryResizable::replacingAnchorX(const KesValueProviderPtr &anchorX, const KesValueProviderPtr &anchorY) const
{
    // Sets the anchors on both axes, despite the name. Value providers are handed over as they
    // are, so no context is needed, unlike in adjustingAnchor, which takes plain numbers.
    return replacingAxisLayoutX(m_layoutX->replacingAnchor(anchorX), m_layoutY->replacingAnchor(anchorY));
}

KesGeometryPtr KesGeometryResizable::adjustingPosition(KesPoint3D position, const KesLayoutContext &context) const
{
    return adjustingTransformAndLeadingPositions(transformValues(position.z), position, context);
}

KesGeometryPtr KesGeometryResizable::adjustingPositionAndSize(KesPoint3D position, KesSize2D size, const KesLayoutContext &context) const
{
    // First step: a geometry with the new z. Its layouts do not matter, as the next step replaces
    // both.
    const KesGeometryPtr g = adjustingAttributes(transformValues(position.z), context);
    // Leading position and dimension go to each layout in one call, so the layout can settle them
    // together instead of adjusting one after the other. The layouts are derived from this
    // geometry, not from g.
    return g->replacingAxisLayoutX(m_layoutX->adjustingLeadingPosition(position.x, size.width, context),
                                   m_layoutY->adjustingLeadingPosition(position.y, size.height, context));
}

KesGeometryPtr KesGeometryResizable::adjustingPosition(KesPoint3D position, KesRotation3D rotation, double scale, const KesLayoutContext &context) const
{
    return adjustingTransformAndLeadingPositions(transformValues(position.z, rotation, scale), position, context);
}

KesGeometryPtr KesGeometryResizable::adjustingSize(KesSize2D size, const KesLayoutContext &context) const
{
    // Width and height are changed in the layouts alone; each layout decides what else on its axis
    // has to follow.
    return replacingAxisLayoutX(m_layoutX->adjustingAxisAttribute(KesAxisAttribute_Dimension, size.width, context),
                                             m_layoutY->adjustingAxisAttribute(KesAxisAttribute_Dimension, size.height, context));
}

KesGeometryPtr KesGeometryResizable::adjustingAnchor(KesScale2D anchor, const KesLayoutContext &context) const
{
    return replacingAxisLayoutX(m_layoutX->adjustingAxisAttribute(KesAxisAttribute_Anchor, anchor.x, context),
                                             m_layoutY->adjustingAxisAttribute(KesAxisAttribute_Anchor, anchor.y, context));
}

KesGeometryPtr KesGeometryResizable::adjustingAxisAttribute(KesAxisAttribute attribute, KesAxis axis, double value, const KesLayoutContext &context) const
{
    // Passing the other axis's present layout keeps it shared between the old and the new
    // geometry.
    if (axis == KesAxis_X) return replacingAxisLayoutX(m_layoutX->adjustingAxisAttribute(attribute, value, context), m_layoutY);
    if (axis == KesAxis_Y) return replacingAxisLayoutX(m_layoutX, m_layoutY->adjustingAxisAttribute(attribute, value, context));
    return selfGeometry();
}

KesGeometryPtr KesGeometryResizable::togglingAxisLayout(KesResizingToggle toggle, bool flexible, const KesLayoutContext &context) const
{
    KesAxisLayoutPtr changed;
    switch (toggle) {
    // Left, Width and Right belong to the X layout, the other three to the Y layout. Here, unlike
    // in a movable geometry, Width and Height are real toggles because a sized layout has a
    // dimension.
    case KesResizingToggle_Left: changed = m_layoutX->changingLeadingToFlexible(flexible, context); break;
    case KesResizingToggle_Width: changed = m_layoutX->changingDimensionToFlexible(flexible, context); break;
    case KesResizingToggle_Right: changed = m_layoutX->changingTrailingToFlexible(flexible, context); break;
    case KesResizingToggle_Top: changed = m_layoutY->changingLeadingToFlexible(flexible, context); break;
    case KesResizingToggle_Height: changed = m_layoutY->changingDimensionToFlexible(flexible, context); break;
    case KesResizingToggle_Bottom: changed = m_layoutY->changingTrailingToFlexible(flexible, context); break;
    default: KES_FAIL_ENUM("toggle", "KesResizingToggle", toggle);
    }
    // Puts the changed layout back on the axis it came from. Height, for example, changes
    // m_layoutY and so goes in second place beside the old m_layoutX.
    if (KesResizingToggleGetAxis(toggle) == KesAxis_X) return replacingAxisLayoutX(changed, m_layoutY);
    return replacingAxisLayoutX(m_layoutX, changed);
}

KesGeometryPtr KesGeometryResizable::convertAxisLayoutsToDefaultInContext(const KesLayoutContext &context) const
{
    // Both layouts convert in the same context. If both answer themselves, this geometry is
    // returned.
    return replacingAxisLayoutX(m_layoutX->convertToDefaultInContext(context), m_layoutY->convertToDefaultInContext(context));
}

KesGeometryPtr KesGeometryResizable::takeLayoutFromGeometry(const KesGeometryPtr &geometry) const
{
    // Layouts are taken only from another sized geometry; the point layouts of a movable one could
    // not be used here.
    if (!kes_isKind<KesGeometryResizable>(geometry.get())) return selfGeometry();
    return replacingAxisLayoutX(geometry->axisLayoutForAxis(KesAxis_X)->duplicateLayout(), geometry->axisLayoutForAxis(KesAxis_Y)->duplicateLayout());
}

// ---- attributes

std::vector<KesAttributePtr> KesGeometryResizable::attributes() const { return axisLayoutAndTransformAttributes(); }
// visitAxisLayoutAndTransformAttributes's order, from the layouts held here:
// asking axisLayoutForAxis would copy each shared pointer, for every layer
// that a document's opening walks.
void KesGeometryResizable::visitAttributes(const KesAttributeVisitor &visitor) const
{
    // The X layout, the Y layout and then the transform: keep this order in step with the shared
    // walk that it stands in for.
    m_layoutX->visitAttributes(visitor);
    m_layoutY->visitAttributes(visitor);
    KesGeometryTransformable::visitAttributes(visitor);
}

KesObjectPtr KesGeometryResizable::attributeValueForName(const QString &name) const { return axisLayoutOrTransformAttributeValue(name); }

KesGeometryPtr KesGeometryResizable::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    // Each part receives the full dictionary. The three arguments may be evaluated in any order,
    // so they must stay independent.
    return finishingAxisLayoutEdit(changingTransformFields(attributes), m_layoutX->changingAttributes(attributes), m_layoutY->changingAttributes(attributes));
}

// The untyped way in for the layouts. The conversion yields null for a wrong kind, and setLayouts
// asserts on that.
void KesGeometryResizable::setAxisLayouts(const KesAxisLayoutPtr &layoutX, const KesAxisLayoutPtr &layoutY) { setLayouts(asSizableLayout(layoutX), asSizableLayout(layoutY)); }

KesGeometryPtr KesGeometryResizable::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    // The same mapping and prune go to the transform fields and to both layouts, so objects they
    // refer to are replaced consistently.
    return finishingAxisLayoutEdit(mappingTransformFields(mapping, prune), m_layoutX->replacingObjectsByTransitiveMapping(mapping, prune),
                                                m_layoutY->replacingObjectsByTransitiveMapping(mapping, prune));
}

KesAttributeDictionaryPtr KesGeometryResizable::attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const
{
    auto result = ns::MutableDictionary::dictionary();
    const KesAttributeDictionaryPtr inherited = KesGeometryTransformable::attributesForFlippingAboutAxis(axis, plane, context);
    // The inherited entries are copied first and the anchors are set afterwards, so the anchors
    // win if a key occurs in both.
    for (const KesObjectPtr &key : inherited->allKeys()) result->setObject(inherited->objectForKey(key.get()), key);
    KesScale2D anchor = anchorInContext(context);
    // A mirror image left to right swaps the anchor's horizontal side; top to bottom its vertical one.
    if (axis == KesAxis_Y) anchor.x = 1 - anchor.x;
    // With axis X, an anchor of (0.25, 0.2) becomes (0.25, 0.8); with axis Y it becomes (0.75,
    // 0.2). A centred anchor of 0.5 maps to itself.
    if (axis == KesAxis_X) anchor.y = 1 - anchor.y;
    // Both anchors are stored, including the one the mirror leaves alone, and as fixed numbers
    // read in this context, not as the providers behind them.
    result->setObject(KesNumber::numberWithValue(anchor.x), QStringLiteral("anchorX"));
    result->setObject(KesNumber::numberWithValue(anchor.y), QStringLiteral("anchorY"));
    return result->copy();
}

void KesGeometryResizable::assertValidity() const
{
    // Each layout checks itself; that they are two objects on the right axes was asserted when
    // setLayouts stored them.
    m_layoutX->assertValidity();
    m_layoutY->assertValidity();
}

// ---- the plain rectangle

std::shared_ptr<const KesGeometryRect> KesGeometryRect::geometryRect(double x, double y, double width, double height)
{
    // Position and size are paired per axis: geometryRect(10, 20, 300, 40) gives the X layout 10
    // and 300 and the Y layout 20 and 40. The scale has to be 1, since 0 would shrink the
    // rectangle to nothing.
    return std::make_shared<KesGeometryRect>(KesAxisSizableLayout_AnchoredLeading::layoutForX(KesNumber::numberWithValue(x), KesNumber::numberWithValue(width)),
                                             KesAxisSizableLayout_AnchoredLeading::layoutForY(KesNumber::numberWithValue(y), KesNumber::numberWithValue(height)),
                                             KesNumber::zero(), KesNumber::zero(), KesNumber::zero(), KesNumber::zero(), KesNumber::numberWithValue(1));
}

// Without this override an edited rectangle would come back as a KesGeometryResizable. Shapes
// derived from the rectangle need their own for the same reason.
std::shared_ptr<KesGeometryTransformable> KesGeometryRect::makeClone() const
{
    return std::make_shared<KesGeometryRect>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale);
}

KesObjectPtr KesGeometryRect::initWithCoder(KesDecoder &decoder)
{
    // The transform fields are read before the layouts, and either failure ends in null before an
    // object exists. The constructor then checks the layouts once more through setLayouts.
    TransformFields f;
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    return std::make_shared<KesGeometryRect>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale);
}
