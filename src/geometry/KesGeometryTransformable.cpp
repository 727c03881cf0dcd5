/*
 * Holds the z, rotation and scale providers of a layer geometry and implements coding, attribute
 * access, editing, evaluation and flipping on them. One static field table drives the coding,
 * attribute listing, editing and duplication, so these agree on field names and order. Edits work
 * on a copy of the fields: a real change goes into a clone made by the virtual makeClone(), which
 * keeps the receiver's class, and otherwise the receiver itself is returned. The later helpers
 * serve subclasses that also hold one layout per axis; these must override setAxisLayouts() and
 * combine layout changes with the transform's in one clone.
 */
#include "geometry/KesGeometryTransformable.h"

#include "animation/KesAttributeVisit.h"
#include "geometry/KesAxisPointLayout.h"

#include "animation/KesAttribute.h"
#include "animation/KesFieldTable.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesMath.h"
#include "foundation/KesTransformHelpers.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <QHash>

namespace {

using T = KesGeometryTransformable::TransformFields;

// The five transform providers, in the order of the descriptors and of the
// stored keys; each affects the geometry.
const KesFieldTable<T> &fieldTable()
{
    // Built on the first call and shared by all geometries from then on. The table holds member
    // pointers, not values, so each call passes in the TransformFields to work on.
    static const KesFieldTable<T> table{
        KesAttributeGroup_Rotation,
        kes_geometry::fieldRules(),
        {
            {.name = "z", .member = &T::z, .kind = KesAttributeKind_Position, .animated = true, .effect = KesAttributeEffect_Geometry,
             .group = KesAttributeGroup_Position},
            {.name = "rotationX", .member = &T::rotationX, .kind = KesAttributeKind_Angle, .animated = true, .effect = KesAttributeEffect_Geometry},
            {.name = "rotationY", .member = &T::rotationY, .kind = KesAttributeKind_Angle, .animated = true, .effect = KesAttributeEffect_Geometry},
            {.name = "rotationZ", .member = &T::rotationZ, .kind = KesAttributeKind_Angle, .animated = true, .effect = KesAttributeEffect_Geometry},
            {.name = "scale", .member = &T::scale, .kind = KesAttributeKind_Scale, .animated = true, .effect = KesAttributeEffect_Geometry,
             .group = KesAttributeGroup_Scale},
        }};
    return table;
}

// These must spell the same names as the table rows. They are the keys of defaultValueForKey() and
// of the dictionaries built below, so a field renamed in one place alone would no longer find its
// default.
const QString kZ = QStringLiteral("z");
const QString kRotationX = QStringLiteral("rotationX");
const QString kRotationY = QStringLiteral("rotationY");
const QString kRotationZ = QStringLiteral("rotationZ");
const QString kScale = QStringLiteral("scale");

} // namespace

KesGeometryTransformable::KesGeometryTransformable(KesValueProviderPtr z, KesValueProviderPtr rotationX, KesValueProviderPtr rotationY,
                                                   KesValueProviderPtr rotationZ, KesValueProviderPtr scale)
    : KesGeometryTransformable(TransformFields{.z = std::move(z),
                                               .rotationX = std::move(rotationX),
                                               .rotationY = std::move(rotationY),
                                               .rotationZ = std::move(rotationZ),
                                               .scale = std::move(scale)})
{
}

// The other constructor delegates here, so the check below covers both ways of building the
// geometry.
KesGeometryTransformable::KesGeometryTransformable(TransformFields transform) : m_transform(std::move(transform))
{
    // Reads the member, because the parameter has been moved from and its pointers are null by
    // now.
    const TransformFields &t = m_transform;
    // Other methods, such as isAlwaysCoplanarWithParent(), dereference the providers without a
    // null check and rely on this.
    KES_ASSERT(t.z && t.rotationX && t.rotationY && t.rotationZ && t.scale, "A transformable geometry needs all five providers.");
}

std::shared_ptr<KesGeometryTransformable> KesGeometryTransformable::makeClone() const
{
    // Copies the pointers, so the clone shares its providers with the receiver. A subclass with
    // more fields has to override this, or its edits would come back as a plain transformable
    // geometry.
    return std::make_shared<KesGeometryTransformable>(m_transform);
}

void KesGeometryTransformable::duplicateTransformFieldsInto(KesGeometryTransformable &target) const
{
    // The pointers are copied first and then replaced inside the target, which leaves the
    // receiver's own providers in place.
    target.m_transform = m_transform;
    fieldTable().duplicate(target.m_transform);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryTransformable::makeDuplicate() const
{
    // makeClone() is virtual, so the copy has the receiver's class, but just the transform fields
    // are duplicated here. Fields added by a subclass stay shared unless its override duplicates
    // them too.
    auto copy = makeClone();
    duplicateTransformFieldsInto(*copy);
    return copy;
}

KesObjectPtr KesGeometryTransformable::duplicate() const { return makeDuplicate(); }

// ---- coding

KesObjectPtr KesGeometryTransformable::defaultValueForKey(const QString &key, long)
{
    // An unlisted key gives a null pointer, which is what QHash::value() returns for a missing
    // entry. decodeAxisLayouts() relies on that: "layoutX" and "layoutY" have no default to fall
    // back on.
    static const QHash<QString, KesObjectPtr> defaults = {
        {kZ, KesNumber::zero()}, {kRotationX, KesNumber::zero()}, {kRotationY, KesNumber::zero()},
        {kRotationZ, KesNumber::zero()}, {kScale, KesNumber::numberWithValue(1)},
    };
    return defaults.value(key);
}

void KesGeometryTransformable::encodeTransformFields(KesCoder &coder, Defaults defaults) const { fieldTable().encode(m_transform, coder, defaults); }

void KesGeometryTransformable::encodeWithCoder(KesCoder &coder) const { encodeTransformFields(coder, &KesGeometryTransformable::defaultValueForKey); }

KesValueProviderPtr KesGeometryTransformable::decodeNumberProvider(KesDecoder &decoder, const QString &key, Defaults defaults)
{
    // A local copy of the rules, so the caller's defaults apply to this one read and the common
    // rules stay as they are.
    KesFieldRules rules = kes_geometry::fieldRules();
    rules.defaultValueForKey = defaults;
    return rules.decodeProvider(rules, decoder, key, KesTypeNumber);
}

bool KesGeometryTransformable::decodeTransformFields(KesDecoder &decoder, Defaults defaults, TransformFields &fields)
{
    return fieldTable().decode(fields, decoder, defaults);
}

KesObjectPtr KesGeometryTransformable::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    // Has to return before the constructor runs, since the constructor asserts that all five
    // providers are present.
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    return std::make_shared<KesGeometryTransformable>(f);
}

// ---- attributes

std::vector<KesAttributePtr> KesGeometryTransformable::attributes() const { return fieldTable().attributes(m_transform); }

void KesGeometryTransformable::visitAttributes(const KesAttributeVisitor &visitor) const { fieldTable().visit(m_transform, visitor); }

KesObjectPtr KesGeometryTransformable::attributeValueForName(const QString &name) const { return fieldTable().valueForName(m_transform, name); }

std::shared_ptr<KesGeometryTransformable> KesGeometryTransformable::changingTransformFields(const KesAttributeDictionaryPtr &attributes) const
{
    // The table edits this copy, so the receiver stays unchanged whether or not the edit succeeds.
    // A null result tells the caller that there is no changed clone.
    TransformFields changed = m_transform;
    if (!attributes || !fieldTable().change(changed, *attributes)) return nullptr;
    auto clone = makeClone();
    clone->m_transform = std::move(changed);
    return clone;
}

KesGeometryPtr KesGeometryTransformable::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    auto clone = changingTransformFields(attributes);
    // Handing back the receiver when nothing changed lets callers detect an edit by comparing
    // pointers.
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

std::shared_ptr<KesGeometryTransformable> KesGeometryTransformable::mappingTransformFields(const KesTransitiveMapping &mapping,
                                                                                          const KesTransitivePrune &prune) const
{
    TransformFields mapped = m_transform;
    // Follows the same contract as changingTransformFields(): null means that no field was
    // replaced, and no clone is made in that case.
    if (!fieldTable().map(mapped, mapping, prune)) return nullptr;
    auto clone = makeClone();
    clone->m_transform = std::move(mapped);
    return clone;
}

KesGeometryPtr KesGeometryTransformable::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    auto clone = mappingTransformFields(mapping, prune);
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

KesGeometryPtr KesGeometryTransformable::replacingRotationZ(const KesValueProviderPtr &rotationZ) const
{
    // Compares provider identity, not value: a different provider that yields the same angle still
    // produces a new geometry.
    if (rotationZ.get() == m_transform.rotationZ.get()) return selfGeometry();
    auto clone = makeClone();
    clone->m_transform.rotationZ = rotationZ;
    return clone;
}

// ---- reading

KesScale3D KesGeometryTransformable::scaleInContext(const KesLayoutContext &context) const
{
    // A single provider scales the three axes alike, so a value of 2 gives {2, 2, 2}.
    const double s = doubleOfProvider(m_transform.scale, context);
    return {s, s, s};
}

KesRotation3D KesGeometryTransformable::rotationInContext(const KesLayoutContext &context) const
{
    const TransformFields &t = m_transform;
    return {doubleOfProvider(t.rotationX, context), doubleOfProvider(t.rotationY, context), doubleOfProvider(t.rotationZ, context)};
}

bool KesGeometryTransformable::isCoplanarWithParentInContext(const KesLayoutContext &context) const
{
    // Rotation about Z and the scale are not tested, because neither takes the layer out of its
    // parent's plane.
    return KesEqual(doubleOfProvider(m_transform.z, context), 0) && KesEqual(doubleOfProvider(m_transform.rotationX, context), 0) &&
           KesEqual(doubleOfProvider(m_transform.rotationY, context), 0);
}

bool KesGeometryTransformable::isAlwaysCoplanarWithParent() const
{
    const KesNumberPtr zero = KesNumber::zero();
    const TransformFields &t = m_transform;
    // Asks the providers instead of evaluating them. A z that is animated and merely passes
    // through 0 now satisfies isCoplanarWithParentInContext() but not this.
    return t.z->isValueAlwaysEqualForAnimationTo(zero.get()) && t.rotationX->isValueAlwaysEqualForAnimationTo(zero.get()) &&
           t.rotationY->isValueAlwaysEqualForAnimationTo(zero.get());
}

// ---- flipping

namespace {

KesVector3D minus(KesPoint3D a, KesPoint3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
KesPoint3D plus(KesPoint3D a, KesPoint3D b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Moves an angle by whole half turns into [90 + 180n, 270 + 180n), the window that holds the reference.
double wrapNear(double angle, double reference)
{
    // For a reference of 0, -90 floors to -180 and the window is [-90, 90), so an angle of 170
    // becomes -10. For a reference of 100, 10 floors to 0 and the window is [90, 270).
    const double k = KesFloorToMultiple(reference - 90, 180);
    return KesWrapTo(angle, k + 90, k + 270);
}

} // namespace

// Reflects the position and the tips of the layer's rotated unit X and Y axes in the plane, then
// reads the new angles back from the reflected axes. For an unrotated layer at x = 30 and the
// plane x = 100, the position becomes 170, the reflected X axis is (-1, 0, 0) with an angle of
// 180, and wrapNear() brings that to 0, so the layer moves without turning.
KesAttributeDictionaryPtr KesGeometryTransformable::attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane,
                                                                                  const KesLayoutContext &context) const
{
    const KesPoint3D p = positionInContext(context);
    const KesRotation3D r = rotationInContext(context);
    const KesPoint3D mirrored = KesPoint3DReflectedInPlane(p, plane);
    // The steps below take the rotations off in the order Z, Y, X. The order here has to match, or
    // the recovered angles would not describe the reflected axes.
    const ca::Transform3D m = ca::Transform3D::identity()
                                  .rotatedBy(KesDegreesToRadians(r.z), 0, 0, 1)
                                  .rotatedBy(KesDegreesToRadians(r.y), 0, 1, 0)
                                  .rotatedBy(KesDegreesToRadians(r.x), 1, 0, 0);
    // The axis tips are reflected as points, offset by the position; subtracting the mirrored
    // position later turns them back into directions.
    const KesPoint3D a = KesPoint3DReflectedInPlane(plus(p, KesPoint3DApplyTransform({1, 0, 0}, m)), plane);
    const KesPoint3D b = KesPoint3DReflectedInPlane(plus(p, KesPoint3DApplyTransform({0, 1, 0}, m)), plane);

    // The negated angle, taken within half a turn of the old one to avoid a needless spin: 30
    // gives -30, while 100 gives 260 instead of -100.
    const double rz = KesWrapTo(-r.z, r.z - 180, r.z + 180);
    const KesVector3D av = minus(a, mirrored);
    // Undoing the Z rotation first leaves the direction of the X axis to be described by the Y
    // rotation alone, read from its x and z parts.
    const KesPoint3D aa = KesPoint3DApplyTransform({av.x, av.y, av.z}, KesCATransform3DMakeRotationZDegrees(-rz));
    // Negated because a positive turn about Y carries the X axis towards negative z.
    const double ry = wrapNear(-KesVector2DAngle({aa.x, aa.z}), r.y);
    const KesVector3D bv = minus(b, mirrored);
    // Takes off Z and then Y, using the already wrapped ry. A half turn added or dropped there is
    // therefore accounted for in rx.
    const KesPoint3D bb = KesPoint3DApplyTransform(
        {bv.x, bv.y, bv.z}, KesCATransform3DMakeRotationZDegrees(-rz).concatenating(KesCATransform3DMakeRotationYDegrees(-ry)));
    // Not negated, unlike ry: a positive turn about X carries the Y axis towards positive z.
    const double rx = wrapNear(KesVector2DAngle({bb.y, bb.z}), r.x);

    auto result = ns::MutableDictionary::dictionary();
    (void)axis; // the mirror image itself is the content's to apply
    // The position goes out as leading-position attributes of the two axes, next to the three
    // angles. There is no entry for z or scale.
    result->setObject(KesNumber::numberWithValue(mirrored.x), KesLayerAttributeFromAxisAttribute(KesAxisAttribute_LeadingPosition, KesAxis_X));
    result->setObject(KesNumber::numberWithValue(mirrored.y), KesLayerAttributeFromAxisAttribute(KesAxisAttribute_LeadingPosition, KesAxis_Y));
    result->setObject(KesNumber::numberWithValue(rx), kRotationX);
    result->setObject(KesNumber::numberWithValue(ry), kRotationY);
    result->setObject(KesNumber::numberWithValue(rz), kRotationZ);
    return result->copy();
}

// ---- geometries with one layout per axis

std::vector<KesAttributePtr> KesGeometryTransformable::axisLayoutAndTransformAttributes() const
{
    std::vector<KesAttributePtr> list = axisLayoutForAxis(KesAxis_X)->attributes();
    for (const KesAttributePtr &a : axisLayoutForAxis(KesAxis_Y)->attributes()) list.push_back(a);
    // The qualified name switches off virtual dispatch. A subclass whose attributes() calls this
    // helper would otherwise recurse without end.
    for (const KesAttributePtr &a : KesGeometryTransformable::attributes()) list.push_back(a);
    return list;
}

void KesGeometryTransformable::visitAxisLayoutAndTransformAttributes(const KesAttributeVisitor &visitor) const
{
    // Keeps the order of axisLayoutAndTransformAttributes(): X layout, Y layout, transform. The
    // qualified call at the end prevents recursion here as well.
    axisLayoutForAxis(KesAxis_X)->visitAttributes(visitor);
    axisLayoutForAxis(KesAxis_Y)->visitAttributes(visitor);
    KesGeometryTransformable::visitAttributes(visitor);
}

KesObjectPtr KesGeometryTransformable::axisLayoutOrTransformAttributeValue(const QString &name) const
{
    // The first non-null answer wins, so a name known to a layout hides a transform field of the
    // same name.
    if (KesObjectPtr v = axisLayoutForAxis(KesAxis_X)->attributeValueForName(name)) return v;
    if (KesObjectPtr v = axisLayoutForAxis(KesAxis_Y)->attributeValueForName(name)) return v;
    return KesGeometryTransformable::attributeValueForName(name);
}

KesGeometryPtr KesGeometryTransformable::finishingAxisLayoutEdit(std::shared_ptr<KesGeometryTransformable> clone, const KesAxisLayoutPtr &layoutX,
                                                                  const KesAxisLayoutPtr &layoutY) const
{
    // Compares by identity, so an edit that leaves a layout alone must return that same layout
    // object, or a clone is made needlessly.
    if (layoutX.get() != axisLayoutForAxis(KesAxis_X).get() || layoutY.get() != axisLayoutForAxis(KesAxis_Y).get()) {
        // Reuses the clone that already carries the transform changes; a fresh one here would lose
        // them.
        if (!clone) clone = makeClone();
        clone->setAxisLayouts(layoutX, layoutY);
    }
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

// This class stores no layouts, so a subclass that uses finishingAxisLayoutEdit() or
// duplicatingAxisLayouts() must override this.
void KesGeometryTransformable::setAxisLayouts(const KesAxisLayoutPtr &, const KesAxisLayoutPtr &) { KES_ABSTRACT(this); }

KesGeometryPtr KesGeometryTransformable::adjustingTransformAndLeadingPositions(const KesAttributeDictionaryPtr &transform, KesPoint3D position,
                                                                              const KesLayoutContext &context) const
{
    const KesGeometryPtr g = adjustingAttributes(transform, context);
    // The new layouts are computed from the receiver's but placed into g, so the result carries
    // both the transform edit and the new position.
    return g->replacingAxisLayoutX(axisLayoutForAxis(KesAxis_X)->adjustingAxisAttribute(KesAxisAttribute_LeadingPosition, position.x, context),
                                   axisLayoutForAxis(KesAxis_Y)->adjustingAxisAttribute(KesAxisAttribute_LeadingPosition, position.y, context));
}

KesAttributeDictionaryPtr KesGeometryTransformable::transformValues(double z)
{
    // Names z alone, so an edit made with it mentions neither the rotations nor the scale.
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(z), kZ);
    return values->copy();
}

KesAttributeDictionaryPtr KesGeometryTransformable::transformValues(double z, KesRotation3D rotation, double scale)
{
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(z), kZ);
    values->setObject(KesNumber::numberWithValue(rotation.x), kRotationX);
    values->setObject(KesNumber::numberWithValue(rotation.y), kRotationY);
    values->setObject(KesNumber::numberWithValue(rotation.z), kRotationZ);
    values->setObject(KesNumber::numberWithValue(scale), kScale);
    return values->copy();
}

std::shared_ptr<KesGeometryTransformable> KesGeometryTransformable::duplicatingAxisLayouts() const
{
    // Qualified so that a subclass can build its makeDuplicate() on this helper without calling
    // itself. The makeClone() inside is still virtual, so the copy keeps the receiver's class.
    auto copy = KesGeometryTransformable::makeDuplicate();
    // Until this call the copy may still share the layouts its clone was made with.
    copy->setAxisLayouts(axisLayoutForAxis(KesAxis_X)->duplicateLayout(), axisLayoutForAxis(KesAxis_Y)->duplicateLayout());
    return copy;
}

bool KesGeometryTransformable::decodeAxisLayouts(KesDecoder &decoder, bool (*accepts)(const KesObject *), const QString &geometry, const QString &kind,
                                                 KesAxisLayoutPtr &layoutX, KesAxisLayoutPtr &layoutY)
{
    const auto read = [&](const QString &key, KesAxis axis) -> KesAxisLayoutPtr {
        // After a failure on "layoutX" the second read stops here, so the first error is the one
        // that stays reported.
        if (decoder.failed()) return nullptr;
        const KesObjectPtr object = KesDefaultCoding::decodeObject(key, decoder, &KesGeometryTransformable::defaultValueForKey);
        if (decoder.failed()) return nullptr;
        // The object may be null when the key is missing, so `accepts` has to cope with a null
        // pointer.
        auto layout = accepts(object.get()) ? std::dynamic_pointer_cast<const KesAxisLayout>(object) : nullptr;
        // A layout of the right kind but for the other axis is refused too, so X and Y layouts
        // stored under swapped keys fail to decode.
        if (!layout || layout->axis() != axis) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("The \"%1\" of %2 is not %3 on its axis (%4).")
                                                       .arg(key, geometry, kind, object ? object->className() : QStringLiteral("missing")));
            return nullptr;
        }
        return layout;
    };
    // Both outputs are assigned even on failure and may then be null; callers must check the
    // returned flag before using them.
    layoutX = read(QStringLiteral("layoutX"), KesAxis_X);
    layoutY = read(QStringLiteral("layoutY"), KesAxis_Y);
    return !decoder.failed();
}
