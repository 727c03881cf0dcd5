#include "geometry/KesGeometryTransformable.h"

#include "geometry/KesAxisPointLayout.h"

#include "animation/KesAttribute.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesMath.h"
#include "foundation/KesTransformHelpers.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <QHash>

namespace {

const QString kZ = QStringLiteral("z");
const QString kRotationX = QStringLiteral("rotationX");
const QString kRotationY = QStringLiteral("rotationY");
const QString kRotationZ = QStringLiteral("rotationZ");
const QString kScale = QStringLiteral("scale");

} // namespace

KesGeometryTransformable::KesGeometryTransformable(KesValueProviderPtr z, KesValueProviderPtr rotationX, KesValueProviderPtr rotationY,
                                                   KesValueProviderPtr rotationZ, KesValueProviderPtr scale)
    : m_z(std::move(z)), m_rotationX(std::move(rotationX)), m_rotationY(std::move(rotationY)), m_rotationZ(std::move(rotationZ)),
      m_scale(std::move(scale))
{
    KES_ASSERT(m_z && m_rotationX && m_rotationY && m_rotationZ && m_scale, "A transformable geometry needs all five providers.");
}

std::shared_ptr<KesGeometryTransformable> KesGeometryTransformable::makeClone() const
{
    return std::make_shared<KesGeometryTransformable>(m_z, m_rotationX, m_rotationY, m_rotationZ, m_scale);
}

void KesGeometryTransformable::duplicateTransformFieldsInto(KesGeometryTransformable &target) const
{
    target.m_z = KesDuplicateProvider(m_z);
    target.m_rotationX = KesDuplicateProvider(m_rotationX);
    target.m_rotationY = KesDuplicateProvider(m_rotationY);
    target.m_rotationZ = KesDuplicateProvider(m_rotationZ);
    target.m_scale = KesDuplicateProvider(m_scale);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryTransformable::makeDuplicate() const
{
    auto copy = makeClone();
    duplicateTransformFieldsInto(*copy);
    return copy;
}

KesObjectPtr KesGeometryTransformable::duplicate() const { return makeDuplicate(); }

// ---- coding

KesObjectPtr KesGeometryTransformable::defaultValueForKey(const QString &key, long)
{
    static const QHash<QString, KesObjectPtr> defaults = {
        {kZ, KesNumber::zero()}, {kRotationX, KesNumber::zero()}, {kRotationY, KesNumber::zero()},
        {kRotationZ, KesNumber::zero()}, {kScale, KesNumber::numberWithValue(1)},
    };
    return defaults.value(key);
}

void KesGeometryTransformable::encodeTransformFields(KesCoder &coder, const KesDefaultProvider &defaults) const
{
    KesDefaultCoding::encodeValueProvider(m_z, kZ, coder, defaults);
    KesDefaultCoding::encodeValueProvider(m_rotationX, kRotationX, coder, defaults);
    KesDefaultCoding::encodeValueProvider(m_rotationY, kRotationY, coder, defaults);
    KesDefaultCoding::encodeValueProvider(m_rotationZ, kRotationZ, coder, defaults);
    KesDefaultCoding::encodeValueProvider(m_scale, kScale, coder, defaults);
}

void KesGeometryTransformable::encodeWithCoder(KesCoder &coder) const { encodeTransformFields(coder, &KesGeometryTransformable::defaultValueForKey); }

KesValueProviderPtr KesGeometryTransformable::decodeNumberProvider(KesDecoder &decoder, const QString &key, const KesDefaultProvider &defaults)
{
    if (decoder.failed()) return nullptr;
    const KesObjectPtr object = KesDefaultCoding::decodeValueProvider(key, decoder, defaults);
    if (decoder.failed()) return nullptr;
    const KesValueProviderPtr provider = KesAsValueProvider(object);
    if (!provider || provider->type() != KesTypeNumber) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The \"%1\" of a geometry is not a number provider (%2).")
                                                   .arg(key, object ? object->className() : QStringLiteral("missing")));
        return nullptr;
    }
    return provider;
}

bool KesGeometryTransformable::decodeTransformFields(KesDecoder &decoder, const KesDefaultProvider &defaults, TransformFields &fields)
{
    fields.z = decodeNumberProvider(decoder, kZ, defaults);
    fields.rotationX = decodeNumberProvider(decoder, kRotationX, defaults);
    fields.rotationY = decodeNumberProvider(decoder, kRotationY, defaults);
    fields.rotationZ = decodeNumberProvider(decoder, kRotationZ, defaults);
    fields.scale = decodeNumberProvider(decoder, kScale, defaults);
    return !decoder.failed();
}

KesObjectPtr KesGeometryTransformable::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    return std::make_shared<KesGeometryTransformable>(f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale);
}

// ---- attributes

std::vector<KesAttributePtr> KesGeometryTransformable::attributes() const
{
    return {
        KesAttribute::attributeWithName(kZ, m_z, KesAttributeKind_Position, KesAttributeGroup_Position, true, KesAttributeEffect_Geometry),
        KesAttribute::attributeWithName(kRotationX, m_rotationX, KesAttributeKind_Angle, KesAttributeGroup_Rotation, true, KesAttributeEffect_Geometry),
        KesAttribute::attributeWithName(kRotationY, m_rotationY, KesAttributeKind_Angle, KesAttributeGroup_Rotation, true, KesAttributeEffect_Geometry),
        KesAttribute::attributeWithName(kRotationZ, m_rotationZ, KesAttributeKind_Angle, KesAttributeGroup_Rotation, true, KesAttributeEffect_Geometry),
        KesAttribute::attributeWithName(kScale, m_scale, KesAttributeKind_Scale, KesAttributeGroup_Scale, true, KesAttributeEffect_Geometry),
    };
}

KesObjectPtr KesGeometryTransformable::attributeValueForName(const QString &name) const
{
    if (name == kZ) return m_z;
    if (name == kRotationX) return m_rotationX;
    if (name == kRotationY) return m_rotationY;
    if (name == kRotationZ) return m_rotationZ;
    if (name == kScale) return m_scale;
    return nullptr;
}

std::shared_ptr<KesGeometryTransformable> KesGeometryTransformable::changingTransformFields(const KesAttributeDictionaryPtr &attributes) const
{
    std::shared_ptr<KesGeometryTransformable> clone;
    if (!attributes) return clone;
    const std::pair<const QString *, KesValueProviderPtr KesGeometryTransformable::*> fields[] = {
        {&kZ, &KesGeometryTransformable::m_z},
        {&kRotationX, &KesGeometryTransformable::m_rotationX},
        {&kRotationY, &KesGeometryTransformable::m_rotationY},
        {&kRotationZ, &KesGeometryTransformable::m_rotationZ},
        {&kScale, &KesGeometryTransformable::m_scale},
    };
    for (const auto &[name, field] : fields) {
        const KesValueProviderPtr requested = KesRequestedProvider(attributes, *name, this->*field);
        if (requested.get() == (this->*field).get()) continue;
        if (!clone) clone = makeClone();
        (*clone).*field = requested;
    }
    return clone;
}

KesGeometryPtr KesGeometryTransformable::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    auto clone = changingTransformFields(attributes);
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

std::shared_ptr<KesGeometryTransformable> KesGeometryTransformable::mappingTransformFields(const KesTransitiveMapping &mapping,
                                                                                          const KesTransitivePrune &prune) const
{
    std::shared_ptr<KesGeometryTransformable> clone;
    for (KesValueProviderPtr KesGeometryTransformable::*field : {&KesGeometryTransformable::m_z, &KesGeometryTransformable::m_rotationX,
                                                                 &KesGeometryTransformable::m_rotationY, &KesGeometryTransformable::m_rotationZ,
                                                                 &KesGeometryTransformable::m_scale}) {
        const KesValueProviderPtr mapped = KesMappedProvider(this->*field, mapping, prune);
        if (mapped.get() == (this->*field).get()) continue;
        if (!clone) clone = makeClone();
        (*clone).*field = mapped;
    }
    return clone;
}

KesGeometryPtr KesGeometryTransformable::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    auto clone = mappingTransformFields(mapping, prune);
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

KesGeometryPtr KesGeometryTransformable::replacingRotationZ(const KesValueProviderPtr &rotationZ) const
{
    if (rotationZ.get() == m_rotationZ.get()) return selfGeometry();
    auto clone = makeClone();
    clone->m_rotationZ = rotationZ;
    return clone;
}

// ---- reading

KesScale3D KesGeometryTransformable::scaleInContext(const KesLayoutContext &context) const
{
    const double s = doubleOfProvider(m_scale, context);
    return {s, s, s};
}

KesRotation3D KesGeometryTransformable::rotationInContext(const KesLayoutContext &context) const
{
    return {doubleOfProvider(m_rotationX, context), doubleOfProvider(m_rotationY, context), doubleOfProvider(m_rotationZ, context)};
}

bool KesGeometryTransformable::isCoplanarWithParentInContext(const KesLayoutContext &context) const
{
    return KesEqual(doubleOfProvider(m_z, context), 0) && KesEqual(doubleOfProvider(m_rotationX, context), 0) &&
           KesEqual(doubleOfProvider(m_rotationY, context), 0);
}

bool KesGeometryTransformable::isAlwaysCoplanarWithParent() const
{
    const KesNumberPtr zero = KesNumber::zero();
    return m_z->isValueAlwaysEqualForAnimationTo(zero.get()) && m_rotationX->isValueAlwaysEqualForAnimationTo(zero.get()) &&
           m_rotationY->isValueAlwaysEqualForAnimationTo(zero.get());
}

// ---- flipping

namespace {

KesVector3D minus(KesPoint3D a, KesPoint3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
KesPoint3D plus(KesPoint3D a, KesPoint3D b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Moves an angle by whole half turns into [90 + 180n, 270 + 180n), the window that holds the reference.
double wrapNear(double angle, double reference)
{
    const double k = KesFloorToMultiple(reference - 90, 180);
    return KesWrapTo(angle, k + 90, k + 270);
}

} // namespace

KesAttributeDictionaryPtr KesGeometryTransformable::attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane,
                                                                                  const KesLayoutContext &context) const
{
    const KesPoint3D p = positionInContext(context);
    const KesRotation3D r = rotationInContext(context);
    const KesPoint3D mirrored = KesPoint3DReflectedInPlane(p, plane);
    const ca::Transform3D m = ca::Transform3D::identity()
                                  .rotatedBy(KesDegreesToRadians(r.z), 0, 0, 1)
                                  .rotatedBy(KesDegreesToRadians(r.y), 0, 1, 0)
                                  .rotatedBy(KesDegreesToRadians(r.x), 1, 0, 0);
    const KesPoint3D a = KesPoint3DReflectedInPlane(plus(p, KesPoint3DApplyTransform({1, 0, 0}, m)), plane);
    const KesPoint3D b = KesPoint3DReflectedInPlane(plus(p, KesPoint3DApplyTransform({0, 1, 0}, m)), plane);

    const double rz = KesWrapTo(-r.z, r.z - 180, r.z + 180);
    const KesVector3D av = minus(a, mirrored);
    const KesPoint3D aa = KesPoint3DApplyTransform({av.x, av.y, av.z}, KesCATransform3DMakeRotationZDegrees(-rz));
    const double ry = wrapNear(-KesVector2DAngle({aa.x, aa.z}), r.y);
    const KesVector3D bv = minus(b, mirrored);
    const KesPoint3D bb = KesPoint3DApplyTransform(
        {bv.x, bv.y, bv.z}, KesCATransform3DMakeRotationZDegrees(-rz).concatenating(KesCATransform3DMakeRotationYDegrees(-ry)));
    const double rx = wrapNear(KesVector2DAngle({bb.y, bb.z}), r.x);

    auto result = ns::MutableDictionary::dictionary();
    (void)axis; // the mirror image itself is the content's to apply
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
    for (const KesAttributePtr &a : KesGeometryTransformable::attributes()) list.push_back(a);
    return list;
}

KesObjectPtr KesGeometryTransformable::axisLayoutOrTransformAttributeValue(const QString &name) const
{
    if (KesObjectPtr v = axisLayoutForAxis(KesAxis_X)->attributeValueForName(name)) return v;
    if (KesObjectPtr v = axisLayoutForAxis(KesAxis_Y)->attributeValueForName(name)) return v;
    return KesGeometryTransformable::attributeValueForName(name);
}

KesGeometryPtr KesGeometryTransformable::finishingAxisLayoutEdit(std::shared_ptr<KesGeometryTransformable> clone, const KesAxisLayoutPtr &layoutX,
                                                                  const KesAxisLayoutPtr &layoutY) const
{
    if (layoutX.get() != axisLayoutForAxis(KesAxis_X).get() || layoutY.get() != axisLayoutForAxis(KesAxis_Y).get()) {
        if (!clone) clone = makeClone();
        clone->setAxisLayouts(layoutX, layoutY);
    }
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

void KesGeometryTransformable::setAxisLayouts(const KesAxisLayoutPtr &, const KesAxisLayoutPtr &) { KES_ABSTRACT(this); }

KesGeometryPtr KesGeometryTransformable::adjustingTransformAndLeadingPositions(const KesAttributeDictionaryPtr &transform, KesPoint3D position,
                                                                              const KesLayoutContext &context) const
{
    const KesGeometryPtr g = adjustingAttributes(transform, context);
    return g->replacingAxisLayoutX(axisLayoutForAxis(KesAxis_X)->adjustingAxisAttribute(KesAxisAttribute_LeadingPosition, position.x, context),
                                   axisLayoutForAxis(KesAxis_Y)->adjustingAxisAttribute(KesAxisAttribute_LeadingPosition, position.y, context));
}

KesAttributeDictionaryPtr KesGeometryTransformable::transformValues(double z)
{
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
    auto copy = KesGeometryTransformable::makeDuplicate();
    copy->setAxisLayouts(axisLayoutForAxis(KesAxis_X)->duplicateLayout(), axisLayoutForAxis(KesAxis_Y)->duplicateLayout());
    return copy;
}

bool KesGeometryTransformable::decodeAxisLayouts(KesDecoder &decoder, bool (*accepts)(const KesObject *), const QString &geometry, const QString &kind,
                                                 KesAxisLayoutPtr &layoutX, KesAxisLayoutPtr &layoutY)
{
    const auto read = [&](const QString &key, KesAxis axis) -> KesAxisLayoutPtr {
        if (decoder.failed()) return nullptr;
        const KesObjectPtr object = KesDefaultCoding::decodeObject(key, decoder, &KesGeometryTransformable::defaultValueForKey);
        if (decoder.failed()) return nullptr;
        auto layout = accepts(object.get()) ? std::dynamic_pointer_cast<const KesAxisLayout>(object) : nullptr;
        if (!layout || layout->axis() != axis) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("The \"%1\" of %2 is not %3 on its axis (%4).")
                                                       .arg(key, geometry, kind, object ? object->className() : QStringLiteral("missing")));
            return nullptr;
        }
        return layout;
    };
    layoutX = read(QStringLiteral("layoutX"), KesAxis_X);
    layoutY = read(QStringLiteral("layoutY"), KesAxis_Y);
    return !decoder.failed();
}
