#include "geometry/KesGeometryScene.h"

#include "animation/KesAttribute.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <cmath>

namespace {

KesObjectPtr noDefault(const QString &, long) { return nullptr; }

// Reads a stored number provider that must be present.
KesValueProviderPtr decodeRequiredNumber(KesDecoder &decoder, const QString &key, const QString &owner)
{
    if (decoder.failed()) return nullptr;
    if (!decoder.containsValueForKey(key)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A %1 has no \"%2\".").arg(owner, key));
        return nullptr;
    }
    const KesObjectPtr object = KesDefaultCoding::decodeValueProvider(key, decoder, &noDefault);
    if (decoder.failed()) return nullptr;
    const KesValueProviderPtr provider = KesAsValueProvider(object);
    if (!provider || provider->type() != KesTypeNumber) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The \"%1\" of a %2 is not a number provider (%3).")
                                                   .arg(key, owner, object ? object->className() : QStringLiteral("nil")));
        return nullptr;
    }
    if (!KesAcceptsAdjustableProvider(decoder, provider, key)) return nullptr;
    return provider;
}

// Stores a changed provider of a dictionary into a clone made at the first change.
template <class T, class Clone>
void changeProvider(const KesAttributeDictionaryPtr &values, const QString &name, const KesValueProviderPtr &stored, std::shared_ptr<T> &clone,
                    KesValueProviderPtr T::*field, const Clone &makeClone)
{
    const KesValueProviderPtr requested = KesRequestedProvider(values, name, stored);
    if (requested.get() == stored.get()) return;
    if (!clone) clone = makeClone();
    (*clone).*field = requested;
}

template <class T, class Clone>
void mapProvider(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune, const KesValueProviderPtr &stored, std::shared_ptr<T> &clone,
                 KesValueProviderPtr T::*field, const Clone &makeClone)
{
    const KesValueProviderPtr mapped = KesMappedProvider(stored, mapping, prune);
    if (mapped.get() == stored.get()) return;
    if (!clone) clone = makeClone();
    (*clone).*field = mapped;
}

const QString kVPX = QStringLiteral("vanishingPointX");
const QString kVPY = QStringLiteral("vanishingPointY");
const QString kFOV = QStringLiteral("fieldOfView");
const QString kLeft = QStringLiteral("left");
const QString kTop = QStringLiteral("top");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");

} // namespace

// ---- perspective

KesPerspective::KesPerspective(KesValueProviderPtr vanishingPointX, KesValueProviderPtr vanishingPointY, KesValueProviderPtr fieldOfView)
    : m_vanishingPointX(std::move(vanishingPointX)), m_vanishingPointY(std::move(vanishingPointY)), m_fieldOfView(std::move(fieldOfView))
{
    KES_ASSERT(m_vanishingPointX && m_vanishingPointY && m_fieldOfView, "A perspective needs its three providers.");
}

KesPerspectivePtr KesPerspective::perspectiveWithVanishingPointX(const KesValueProviderPtr &x, const KesValueProviderPtr &y,
                                                                 const KesValueProviderPtr &fieldOfView)
{
    return std::make_shared<KesPerspective>(x->copy(), y->copy(), fieldOfView->copy());
}

KesPerspectivePtr KesPerspective::defaultPerspective()
{
    return perspectiveWithVanishingPointX(KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(20));
}

KesPerspectivePtr KesPerspective::clone() const { return std::make_shared<KesPerspective>(m_vanishingPointX, m_vanishingPointY, m_fieldOfView); }

KesObjectPtr KesPerspective::duplicate() const
{
    return std::make_shared<KesPerspective>(KesDuplicateProvider(m_vanishingPointX), KesDuplicateProvider(m_vanishingPointY), KesDuplicateProvider(m_fieldOfView));
}

void KesPerspective::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeValueProvider(m_vanishingPointX, kVPX, coder, &noDefault);
    KesDefaultCoding::encodeValueProvider(m_vanishingPointY, kVPY, coder, &noDefault);
    KesDefaultCoding::encodeValueProvider(m_fieldOfView, kFOV, coder, &noDefault);
}

KesObjectPtr KesPerspective::initWithCoder(KesDecoder &decoder)
{
    const QString owner = QStringLiteral("perspective");
    auto x = decodeRequiredNumber(decoder, kVPX, owner);
    auto y = decodeRequiredNumber(decoder, kVPY, owner);
    auto f = decodeRequiredNumber(decoder, kFOV, owner);
    if (decoder.failed()) return nullptr;
    return std::make_shared<KesPerspective>(x, y, f);
}

KesScale2D KesPerspective::vanishingPointInContext(const KesLayoutContext &context) const
{
    const auto read = [&context](const KesValueProviderPtr &p) {
        const KesValuePtr v = p->valueInContext(context.evaluationContext());
        const auto *n = dynamic_cast<const KesNumber *>(v.get());
        return n ? n->doubleValue() : 0.0;
    };
    return {read(m_vanishingPointX), read(m_vanishingPointY)};
}

std::vector<KesAttributePtr> KesPerspective::attributes() const
{
    return {
        KesAttribute::attributeWithName(kVPX, m_vanishingPointX, KesAttributeKind_NormalizedPosition, KesAttributeGroup_Perspective, true,
                                        KesAttributeEffect_Geometry),
        KesAttribute::attributeWithName(kVPY, m_vanishingPointY, KesAttributeKind_NormalizedPosition, KesAttributeGroup_Perspective, true,
                                        KesAttributeEffect_Geometry),
        KesAttribute::attributeWithName(kFOV, m_fieldOfView, KesAttributeKind_Angle, KesAttributeGroup_Perspective, true, KesAttributeEffect_Geometry),
    };
}

KesObjectPtr KesPerspective::attributeValueForName(const QString &name) const
{
    if (name == kVPX) return m_vanishingPointX;
    if (name == kVPY) return m_vanishingPointY;
    if (name == kFOV) return m_fieldOfView;
    return nullptr;
}

KesPerspectivePtr KesPerspective::changingAttributes(const KesAttributeDictionaryPtr &values) const
{
    if (!values) return copy();
    std::shared_ptr<KesPerspective> c;
    const auto make = [this] { return std::const_pointer_cast<KesPerspective>(clone()); };
    changeProvider(values, kVPX, m_vanishingPointX, c, &KesPerspective::m_vanishingPointX, make);
    changeProvider(values, kVPY, m_vanishingPointY, c, &KesPerspective::m_vanishingPointY, make);
    changeProvider(values, kFOV, m_fieldOfView, c, &KesPerspective::m_fieldOfView, make);
    return c ? KesPerspectivePtr(c) : copy();
}

KesPerspectivePtr KesPerspective::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    std::shared_ptr<KesPerspective> c;
    const auto make = [this] { return std::const_pointer_cast<KesPerspective>(clone()); };
    mapProvider(mapping, prune, m_vanishingPointX, c, &KesPerspective::m_vanishingPointX, make);
    mapProvider(mapping, prune, m_vanishingPointY, c, &KesPerspective::m_vanishingPointY, make);
    mapProvider(mapping, prune, m_fieldOfView, c, &KesPerspective::m_fieldOfView, make);
    return c ? KesPerspectivePtr(c) : copy();
}

// ---- scene geometry

KesGeometryScene::KesGeometryScene(KesValueProviderPtr x, KesValueProviderPtr y, KesValueProviderPtr width, KesValueProviderPtr height,
                                   KesPerspectivePtr perspective)
    : m_x(std::move(x)), m_y(std::move(y)), m_width(std::move(width)), m_height(std::move(height)), m_perspective(std::move(perspective))
{
    KES_ASSERT(m_x && m_y && m_width && m_height, "A scene geometry needs its place and size.");
}

KesGeometryScenePtr KesGeometryScene::geometrySceneWithX(double x, double y, double width, double height)
{
    return std::make_shared<KesGeometryScene>(KesNumber::numberWithValue(x), KesNumber::numberWithValue(y), KesNumber::numberWithValue(width),
                                              KesNumber::numberWithValue(height), KesPerspective::defaultPerspective());
}

std::shared_ptr<KesGeometryScene> KesGeometryScene::mutableClone() const
{
    return std::make_shared<KesGeometryScene>(m_x, m_y, m_width, m_height, m_perspective);
}

KesGeometryScenePtr KesGeometryScene::clone() const { return mutableClone(); }

KesObjectPtr KesGeometryScene::duplicate() const
{
    return std::make_shared<KesGeometryScene>(KesDuplicateProvider(m_x), KesDuplicateProvider(m_y), KesDuplicateProvider(m_width), KesDuplicateProvider(m_height),
                                              m_perspective ? std::static_pointer_cast<const KesPerspective>(m_perspective->duplicate()) : nullptr);
}

KesGeometryScenePtr KesGeometryScene::replacingPerspective(const KesPerspectivePtr &perspective) const
{
    auto c = mutableClone();
    c->m_perspective = perspective;
    return c;
}

void KesGeometryScene::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeValueProvider(m_x, QStringLiteral("x"), coder, &noDefault);
    KesDefaultCoding::encodeValueProvider(m_y, QStringLiteral("y"), coder, &noDefault);
    KesDefaultCoding::encodeValueProvider(m_width, kWidth, coder, &noDefault);
    KesDefaultCoding::encodeValueProvider(m_height, kHeight, coder, &noDefault);
    if (m_perspective) KesDefaultCoding::encodeObject(m_perspective, QStringLiteral("perspective"), coder, &noDefault);
}

KesObjectPtr KesGeometryScene::initWithCoder(KesDecoder &decoder)
{
    const QString owner = QStringLiteral("scene geometry");
    auto x = decodeRequiredNumber(decoder, QStringLiteral("x"), owner);
    auto y = decodeRequiredNumber(decoder, QStringLiteral("y"), owner);
    auto w = decodeRequiredNumber(decoder, kWidth, owner);
    auto h = decodeRequiredNumber(decoder, kHeight, owner);
    if (decoder.failed()) return nullptr;
    // A stored constant size must be positive, or the scene could not be drawn.
    for (const auto &[p, key] : {std::pair{w, kWidth}, std::pair{h, kHeight}}) {
        const auto *n = dynamic_cast<const KesNumber *>(p.get());
        if (n && !KesMore(n->doubleValue(), 0)) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("A scene's \"%1\" of %2 is not above 0.").arg(key).arg(n->doubleValue()));
            return nullptr;
        }
    }
    KesPerspectivePtr perspective;
    const QString key = QStringLiteral("perspective");
    if (decoder.containsValueForKey(key)) {
        const KesObjectPtr object = KesDefaultCoding::decodeObject(key, decoder, &noDefault);
        if (decoder.failed()) return nullptr;
        perspective = std::dynamic_pointer_cast<const KesPerspective>(object);
        if (object && !perspective) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("A scene's \"perspective\" is a %1.").arg(object->className()));
            return nullptr;
        }
    }
    return std::make_shared<KesGeometryScene>(x, y, w, h, perspective);
}

KesPoint3D KesGeometryScene::positionInContext(const KesLayoutContext &context) const
{
    return {doubleOfProvider(m_x, context), doubleOfProvider(m_y, context), 0};
}

KesSize2D KesGeometryScene::sizeInContext(const KesLayoutContext &context) const
{
    return {doubleOfProvider(m_width, context), doubleOfProvider(m_height, context)};
}

cg::PathRef KesGeometryScene::boundsPathInContext(const KesLayoutContext &context) const
{
    return cg::Path::makeRect(contentBoundsInContext(context));
}

KesPoint2D KesGeometryScene::absoluteVanishingPointInContext(const KesLayoutContext &context) const
{
    if (!m_perspective) return {0, 0};
    const KesScale2D v = m_perspective->vanishingPointInContext(context);
    const KesSize2D size = sizeInContext(context);
    return {v.x * size.width, v.y * size.height};
}

ca::Transform3D KesGeometryScene::subgeometryTransformInContext(const KesLayoutContext &context) const
{
    if (!m_perspective) return ca::Transform3D::identity();
    const KesPoint2D v = absoluteVanishingPointInContext(context);
    const KesSize2D size = sizeInContext(context);
    const double fieldOfView = doubleOfProvider(m_perspective->fieldOfView(), context);
    const double distance = std::max(size.width, size.height) / (2 * std::tan(KesDegreesToRadians(fieldOfView / 2)));
    ca::Transform3D perspective;
    // A degenerate field of view or scene size leaves the sublayers unprojected.
    if (std::isfinite(distance) && distance > 0) perspective.m34 = -1 / distance;
    return perspective.concatenating(ca::Transform3D::makeTranslation(v.x, v.y, 0)).translatedBy(-v.x, -v.y, 0);
}

namespace {

QString sceneAttributeName(KesAxisAttribute attribute, KesAxis axis)
{
    KES_ASSERT(axis != KesAxis_None, "axis != KesAxis_None");
    if (attribute < 0 || attribute > 8) KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
    if (attribute != KesAxisAttribute_LeadingPosition && attribute != KesAxisAttribute_Dimension) return QString();
    const QString name = KesLayerAttributeFromAxisAttribute(attribute, axis);
    KES_ASSERT(!name.isEmpty(), "layerAttribute != nil");
    return name;
}

} // namespace

double KesGeometryScene::valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const
{
    const QString name = sceneAttributeName(attribute, axis);
    if (name.isEmpty()) return 0;
    return doubleOfProvider(KesAsValueProvider(attributeValueForName(name)), context);
}

KesGeometryPtr KesGeometryScene::adjustingAxisAttribute(KesAxisAttribute attribute, KesAxis axis, double value, const KesLayoutContext &context) const
{
    const QString name = sceneAttributeName(attribute, axis);
    if (name.isEmpty()) return selfGeometry();
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(value), name);
    return adjustingAttributes(values->copy(), context);
}

KesGeometryPtr KesGeometryScene::adjustingPositionAndSize(KesPoint3D position, KesSize2D size, const KesLayoutContext &context) const
{
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(position.x), kLeft);
    values->setObject(KesNumber::numberWithValue(position.y), kTop);
    values->setObject(KesNumber::numberWithValue(size.width), kWidth);
    values->setObject(KesNumber::numberWithValue(size.height), kHeight);
    return adjustingAttributes(values->copy(), context);
}

KesGeometryPtr KesGeometryScene::adjustingPosition(KesPoint3D position, const KesLayoutContext &context) const
{
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(position.x), kLeft);
    values->setObject(KesNumber::numberWithValue(position.y), kTop);
    return adjustingAttributes(values->copy(), context);
}

KesGeometryPtr KesGeometryScene::adjustingSize(KesSize2D size, const KesLayoutContext &context) const
{
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(size.width), kWidth);
    values->setObject(KesNumber::numberWithValue(size.height), kHeight);
    return adjustingAttributes(values->copy(), context);
}

KesGeometryPtr KesGeometryScene::togglingAxisLayout(KesResizingToggle, bool, const KesLayoutContext &) const
{
    KES_FAIL("This class doesn’t have KesAxisLayout");
}

std::vector<KesAttributePtr> KesGeometryScene::attributes() const
{
    std::vector<KesAttributePtr> list = m_perspective ? m_perspective->attributes() : std::vector<KesAttributePtr>{};
    list.push_back(KesAttribute::attributeWithName(kLeft, m_x, KesAttributeKind_Position, KesAttributeGroup_Position, false, 0));
    list.push_back(KesAttribute::attributeWithName(kTop, m_y, KesAttributeKind_Position, KesAttributeGroup_Position, false, 0));
    list.push_back(KesAttribute::attributeWithName(kWidth, m_width, KesAttributeKind_Dimension, KesAttributeGroup_Dimensions, false,
                                                   KesAttributeEffect_Path | KesAttributeEffect_Geometry));
    list.push_back(KesAttribute::attributeWithName(kHeight, m_height, KesAttributeKind_Dimension, KesAttributeGroup_Dimensions, false,
                                                   KesAttributeEffect_Path | KesAttributeEffect_Geometry));
    return list;
}

KesObjectPtr KesGeometryScene::attributeValueForName(const QString &name) const
{
    if (m_perspective)
        if (KesObjectPtr v = m_perspective->attributeValueForName(name)) return v;
    if (name == kLeft) return m_x;
    if (name == kTop) return m_y;
    if (name == kWidth) return m_width;
    if (name == kHeight) return m_height;
    return nullptr;
}

KesGeometryPtr KesGeometryScene::changingAttributes(const KesAttributeDictionaryPtr &values) const
{
    if (!values) return selfGeometry();
    std::shared_ptr<KesGeometryScene> c;
    const auto make = [this] { return mutableClone(); };
    changeProvider(values, kLeft, m_x, c, &KesGeometryScene::m_x, make);
    changeProvider(values, kTop, m_y, c, &KesGeometryScene::m_y, make);
    changeProvider(values, kWidth, m_width, c, &KesGeometryScene::m_width, make);
    changeProvider(values, kHeight, m_height, c, &KesGeometryScene::m_height, make);
    if (m_perspective) {
        const KesPerspectivePtr p = m_perspective->changingAttributes(values);
        if (p.get() != m_perspective.get()) {
            if (!c) c = make();
            c->m_perspective = p;
        }
    }
    return c ? KesGeometryPtr(c) : selfGeometry();
}

KesGeometryPtr KesGeometryScene::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    std::shared_ptr<KesGeometryScene> c;
    const auto make = [this] { return mutableClone(); };
    mapProvider(mapping, prune, m_x, c, &KesGeometryScene::m_x, make);
    mapProvider(mapping, prune, m_y, c, &KesGeometryScene::m_y, make);
    mapProvider(mapping, prune, m_width, c, &KesGeometryScene::m_width, make);
    mapProvider(mapping, prune, m_height, c, &KesGeometryScene::m_height, make);
    if (m_perspective) {
        const KesPerspectivePtr p = m_perspective->replacingObjectsByTransitiveMapping(mapping, prune);
        if (p.get() != m_perspective.get()) {
            if (!c) c = make();
            c->m_perspective = p->copy();
        }
    }
    return c ? KesGeometryPtr(c) : selfGeometry();
}

void KesGeometryScene::assertValidity() const
{
    const auto *w = dynamic_cast<const KesNumber *>(m_width.get());
    KES_ASSERT(!w || KesMore(w->doubleValue(), 0), "![self.width isKindOfClass: KesNumber.class] || KesMore(((KesNumber*)self.width).doubleValue, 0)");
    const auto *h = dynamic_cast<const KesNumber *>(m_height.get());
    KES_ASSERT(!h || KesMore(h->doubleValue(), 0), "![self.height isKindOfClass: KesNumber.class] || KesMore(((KesNumber*)self.height).doubleValue, 0)");
}
