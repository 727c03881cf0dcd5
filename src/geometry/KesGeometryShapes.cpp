#include "geometry/KesGeometryShapes.h"

#include "geometry/KesAxisSizableLayout.h"

#include "animation/KesAttribute.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <QHash>

namespace {

const QString kStartAngle = QStringLiteral("startAngle");
const QString kEndAngle = QStringLiteral("endAngle");
const QString kIsClosed = QStringLiteral("isClosed");
const QString kSides = QStringLiteral("numberOfSides");
const QString kInnerRadiusRatio = QStringLiteral("innerRadiusRatio");
constexpr unsigned long kShapeEffect = KesAttributeEffect_Path | KesAttributeEffect_Geometry;

// The integer of a plain number entry (an edit may hand either number class).
std::int64_t integerOfNumber(const KesObjectPtr &object)
{
    if (const auto n = kes_cast<ns::Number>(object)) return n->integerValue();
    if (const auto k = kes_cast<KesNumber>(object)) return static_cast<std::int64_t>(k->doubleValue());
    KES_FAIL("Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"), object->className(),
             QStringLiteral("[number isKindOfClass: [NSNumber class]]"));
}

// Stores a provider field's new value, when it is not the stored one, into the clone made at the first change.
template <class T>
void storeProvider(const KesValueProviderPtr &provider, KesValueProviderPtr T::*field, const T &receiver, std::shared_ptr<KesGeometryTransformable> &clone,
                   const std::function<std::shared_ptr<KesGeometryTransformable>()> &makeClone)
{
    if (provider.get() == (receiver.*field).get()) return;
    if (!clone) clone = makeClone();
    static_cast<T &>(*clone).*field = provider;
}

// Replaces a provider field from a dictionary entry, into the clone made at the first change.
template <class T>
void changeProvider(const KesAttributeDictionaryPtr &values, const QString &name, KesValueProviderPtr T::*field, const T &receiver,
                    std::shared_ptr<KesGeometryTransformable> &clone, const std::function<std::shared_ptr<KesGeometryTransformable>()> &makeClone)
{
    storeProvider(KesRequestedProvider(values, name, receiver.*field), field, receiver, clone, makeClone);
}

// The clone of an edit's inherited part: fresh and unshared when it is not the receiver.
std::shared_ptr<KesGeometryTransformable> freshOrNull(const KesGeometryPtr &result, const KesGeometry *receiver)
{
    if (result.get() == receiver) return nullptr;
    return std::const_pointer_cast<KesGeometryTransformable>(std::static_pointer_cast<const KesGeometryTransformable>(result));
}

KesObjectPtr ovalDefault(const QString &key, long)
{
    static const QHash<QString, KesObjectPtr> defaults = {
        {kStartAngle, KesNumber::zero()}, {kEndAngle, KesNumber::numberWithValue(360)}, {kIsClosed, ns::Number::numberWithBool(true)}};
    return defaults.value(key);
}

// Reading falls back to the transform defaults, so a file without them keeps a drawable layer.
KesObjectPtr ovalReadingDefault(const QString &key, long version)
{
    if (KesObjectPtr own = ovalDefault(key, version)) return own;
    return KesGeometryTransformable::defaultValueForKey(key, version);
}

} // namespace

// ---- oval

KesGeometryOval::KesGeometryOval(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                                 KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale, KesValueProviderPtr startAngle,
                                 KesValueProviderPtr endAngle, bool isClosed)
    : KesGeometryRect(std::move(layoutX), std::move(layoutY), std::move(z), std::move(rotationX), std::move(rotationY), std::move(rotationZ),
                      std::move(scale)),
      m_startAngle(std::move(startAngle)), m_endAngle(std::move(endAngle)), m_isClosed(isClosed)
{
    KES_ASSERT(m_startAngle && m_endAngle, "An oval needs its angles.");
}

std::shared_ptr<KesGeometryTransformable> KesGeometryOval::makeClone() const
{
    return std::make_shared<KesGeometryOval>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale, m_startAngle, m_endAngle,
                                             m_isClosed);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryOval::makeDuplicate() const
{
    auto copy = std::static_pointer_cast<KesGeometryOval>(KesGeometryRect::makeDuplicate());
    copy->m_startAngle = KesDuplicateProvider(m_startAngle);
    copy->m_endAngle = KesDuplicateProvider(m_endAngle);
    return copy;
}

KesObjectPtr KesGeometryOval::defaultValueForKey(const QString &key, long version) { return ovalDefault(key, version); }

void KesGeometryOval::encodeWithCoder(KesCoder &coder) const
{
    // The oval's own table replaces the transform defaults, so those are always written.
    encodeTransformFields(coder, &ovalDefault);
    KesDefaultCoding::encodeObject(m_layoutX, QStringLiteral("layoutX"), coder, &ovalDefault);
    KesDefaultCoding::encodeObject(m_layoutY, QStringLiteral("layoutY"), coder, &ovalDefault);
    KesDefaultCoding::encodeValueProvider(m_startAngle, kStartAngle, coder, &ovalDefault);
    KesDefaultCoding::encodeValueProvider(m_endAngle, kEndAngle, coder, &ovalDefault);
    KesDefaultCoding::encodeBool(m_isClosed, kIsClosed, coder, &ovalDefault);
}

KesObjectPtr KesGeometryOval::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    if (!decodeTransformFields(decoder, &ovalReadingDefault, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    auto start = decodeNumberProvider(decoder, kStartAngle, &ovalDefault);
    auto end = decodeNumberProvider(decoder, kEndAngle, &ovalDefault);
    const bool closed = KesDefaultCoding::decodeBool(kIsClosed, decoder, &ovalDefault);
    if (decoder.failed()) return nullptr;
    return std::make_shared<KesGeometryOval>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale, start, end, closed);
}

cg::PathRef KesGeometryOval::boundsPathInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    const double start = startAngleInContext(context), end = endAngleInContext(context);
    const double s = KesWrapTo(start, 0, 360);
    // Equal angles draw a sliver rather than nothing (0 and 360 differ, and give the whole oval).
    const double e = std::abs(start - end) < 0.01 ? s + 0.01 : KesWrapTo(end, 0, 360);
    return KesCGPathForOvalInRect(cg::Rect(0, 0, size.width, size.height), KesDegreesToRadians(s - 90), KesDegreesToRadians(e - 90), m_isClosed);
}

std::vector<KesAttributePtr> KesGeometryOval::attributes() const
{
    std::vector<KesAttributePtr> list = KesGeometryRect::attributes();
    list.push_back(KesAttribute::attributeWithName(kStartAngle, m_startAngle, KesAttributeKind_Angle, KesAttributeGroup_Shape, true, kShapeEffect));
    list.push_back(KesAttribute::attributeWithName(kEndAngle, m_endAngle, KesAttributeKind_Angle, KesAttributeGroup_Shape, true, kShapeEffect));
    list.push_back(KesAttribute::attributeWithName(kIsClosed, ns::Number::numberWithBool(m_isClosed), KesAttributeKind_Other, KesAttributeGroup_Shape,
                                                   false, kShapeEffect));
    return list;
}

KesObjectPtr KesGeometryOval::attributeValueForName(const QString &name) const
{
    if (name == kStartAngle) return m_startAngle;
    if (name == kEndAngle) return m_endAngle;
    if (name == kIsClosed) return ns::Number::numberWithBool(m_isClosed);
    return KesGeometryRect::attributeValueForName(name);
}

KesGeometryPtr KesGeometryOval::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    const KesGeometryPtr inherited = KesGeometryRect::changingAttributes(attributes);
    if (!attributes) return inherited;
    auto clone = freshOrNull(inherited, this);
    const auto make = [this] { return makeClone(); };
    changeProvider<KesGeometryOval>(attributes, kStartAngle, &KesGeometryOval::m_startAngle, *this, clone, make);
    changeProvider<KesGeometryOval>(attributes, kEndAngle, &KesGeometryOval::m_endAngle, *this, clone, make);
    if (const KesObjectPtr closed = attributes->objectForKey(kIsClosed)) {
        const bool value = integerOfNumber(closed) != 0;
        if (value != m_isClosed) {
            if (!clone) clone = makeClone();
            static_cast<KesGeometryOval &>(*clone).m_isClosed = value;
        }
    }
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

KesGeometryPtr KesGeometryOval::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    auto clone = freshOrNull(KesGeometryRect::replacingObjectsByTransitiveMapping(mapping, prune), this);
    const auto make = [this] { return makeClone(); };
    for (KesValueProviderPtr KesGeometryOval::*field : {&KesGeometryOval::m_startAngle, &KesGeometryOval::m_endAngle})
        storeProvider(KesMappedProvider(this->*field, mapping, prune), field, *this, clone, make);
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

KesAttributeDictionaryPtr KesGeometryOval::attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const
{
    const KesAttributeDictionaryPtr inherited = KesGeometryRect::attributesForFlippingAboutAxis(axis, plane, context);
    if (axis != KesAxis_X && axis != KesAxis_Y) return inherited;
    auto result = ns::MutableDictionary::dictionary();
    for (const KesObjectPtr &key : inherited->allKeys()) result->setObject(inherited->objectForKey(key.get()), key);
    const double s = startAngleInContext(context), e = endAngleInContext(context);
    double start, end;
    if (axis == KesAxis_Y) {
        start = 360 - e;
        end = 360 - s;
    } else {
        start = 180 - e + (e >= 180 ? 360 : 0);
        // The mirrored arc spans as much as the original: a full oval stays full.
        end = start + (e - s);
    }
    result->setObject(KesNumber::numberWithValue(start), kStartAngle);
    result->setObject(KesNumber::numberWithValue(end), kEndAngle);
    return result->copy();
}

// ---- polygon

KesGeometryPolygon::KesGeometryPolygon(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z,
                                       KesValueProviderPtr rotationX, KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ,
                                       KesValueProviderPtr scale, unsigned long numberOfSides)
    : KesGeometryRect(std::move(layoutX), std::move(layoutY), std::move(z), std::move(rotationX), std::move(rotationY), std::move(rotationZ),
                      std::move(scale)),
      m_numberOfSides(numberOfSides)
{
}

std::shared_ptr<KesGeometryTransformable> KesGeometryPolygon::makeClone() const
{
    return std::make_shared<KesGeometryPolygon>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale, m_numberOfSides);
}

void KesGeometryPolygon::encodeWithCoder(KesCoder &coder) const
{
    KesGeometryRect::encodeWithCoder(coder);
    KesDefaultCoding::encodeInteger(static_cast<std::int64_t>(m_numberOfSides), kSides, coder, &KesGeometryTransformable::defaultValueForKey);
}

namespace {

// A stored count below 0 reads as 0 (drawn as a triangle); one above the
// maximum is refused, as its path would not fit in memory.
unsigned long decodeSides(KesDecoder &decoder)
{
    const std::int64_t sides = KesDefaultCoding::decodeInteger(kSides, decoder, &KesGeometryTransformable::defaultValueForKey);
    if (sides > static_cast<std::int64_t>(KesGeometryPolygonMaximumNumberOfSides)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A polygon has %1 sides, more than the %2 a shape may have.")
                                                   .arg(sides)
                                                   .arg(KesGeometryPolygonMaximumNumberOfSides));
        return 0;
    }
    return sides < 0 ? 0 : static_cast<unsigned long>(sides);
}

} // namespace

KesObjectPtr KesGeometryPolygon::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    const unsigned long sides = decodeSides(decoder);
    if (decoder.failed()) return nullptr;
    return std::make_shared<KesGeometryPolygon>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale, sides);
}

cg::PathRef KesGeometryPolygon::boundsPathInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    return KesCGPathForPolygonInRect(cg::Rect(0, 0, size.width, size.height), drawnNumberOfSides());
}

std::vector<KesAttributePtr> KesGeometryPolygon::attributes() const
{
    std::vector<KesAttributePtr> list = KesGeometryRect::attributes();
    list.push_back(KesAttribute::attributeWithName(kSides, ns::Number::numberWithUnsignedInteger(m_numberOfSides), KesAttributeKind_Sides,
                                                   KesAttributeGroup_Shape, false, kShapeEffect));
    return list;
}

KesObjectPtr KesGeometryPolygon::attributeValueForName(const QString &name) const
{
    if (name == kSides) return ns::Number::numberWithUnsignedInteger(m_numberOfSides);
    return KesGeometryRect::attributeValueForName(name);
}

void KesGeometryPolygon::changeSides(const KesAttributeDictionaryPtr &attributes, std::shared_ptr<KesGeometryTransformable> &clone) const
{
    const KesObjectPtr sides = attributes->objectForKey(kSides);
    if (!sides) return;
    const std::int64_t value = integerOfNumber(sides);
    const unsigned long count = value < 0 ? 0 : static_cast<unsigned long>(value);
    if (count == m_numberOfSides) return;
    if (!clone) clone = makeClone();
    static_cast<KesGeometryPolygon &>(*clone).m_numberOfSides = count;
}

KesGeometryPtr KesGeometryPolygon::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    const KesGeometryPtr inherited = KesGeometryRect::changingAttributes(attributes);
    if (!attributes) return inherited;
    auto clone = freshOrNull(inherited, this);
    changeSides(attributes, clone);
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

// ---- star

KesGeometryStar::KesGeometryStar(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                                 KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale, unsigned long numberOfSides,
                                 KesValueProviderPtr innerRadiusRatio)
    : KesGeometryPolygon(std::move(layoutX), std::move(layoutY), std::move(z), std::move(rotationX), std::move(rotationY), std::move(rotationZ),
                         std::move(scale), numberOfSides),
      m_innerRadiusRatio(std::move(innerRadiusRatio))
{
    KES_ASSERT(m_innerRadiusRatio, "A star needs its inner radius ratio.");
}

std::shared_ptr<KesGeometryTransformable> KesGeometryStar::makeClone() const
{
    return std::make_shared<KesGeometryStar>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale, m_numberOfSides,
                                             m_innerRadiusRatio);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryStar::makeDuplicate() const
{
    auto copy = std::static_pointer_cast<KesGeometryStar>(KesGeometryPolygon::makeDuplicate());
    copy->m_innerRadiusRatio = KesDuplicateProvider(m_innerRadiusRatio);
    return copy;
}

void KesGeometryStar::encodeWithCoder(KesCoder &coder) const
{
    KesGeometryPolygon::encodeWithCoder(coder);
    KesDefaultCoding::encodeValueProvider(m_innerRadiusRatio, kInnerRadiusRatio, coder, &KesGeometryTransformable::defaultValueForKey);
}

KesObjectPtr KesGeometryStar::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    const unsigned long sides = decodeSides(decoder);
    // Without its ratio a star cannot be drawn.
    auto ratio = decodeNumberProvider(decoder, kInnerRadiusRatio, &KesGeometryTransformable::defaultValueForKey);
    if (decoder.failed()) return nullptr;
    return std::make_shared<KesGeometryStar>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale, sides, ratio);
}

cg::PathRef KesGeometryStar::boundsPathInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    return KesCGPathForStarInRect(cg::Rect(0, 0, size.width, size.height), drawnNumberOfSides(), doubleOfProvider(m_innerRadiusRatio, context));
}

std::vector<KesAttributePtr> KesGeometryStar::attributes() const
{
    std::vector<KesAttributePtr> list = KesGeometryPolygon::attributes();
    list.push_back(KesAttribute::attributeWithName(kInnerRadiusRatio, m_innerRadiusRatio, KesAttributeKind_Other, KesAttributeGroup_Shape, false,
                                                   kShapeEffect));
    return list;
}

KesObjectPtr KesGeometryStar::attributeValueForName(const QString &name) const
{
    if (name == kInnerRadiusRatio) return m_innerRadiusRatio;
    return KesGeometryPolygon::attributeValueForName(name);
}

KesGeometryPtr KesGeometryStar::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    const KesGeometryPtr inherited = KesGeometryPolygon::changingAttributes(attributes);
    if (!attributes) return inherited;
    auto clone = freshOrNull(inherited, this);
    changeProvider<KesGeometryStar>(attributes, kInnerRadiusRatio, &KesGeometryStar::m_innerRadiusRatio, *this, clone, [this] { return makeClone(); });
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

// ---- rounded rectangle

namespace {

const QString kCornerRadius = QStringLiteral("cornerRadius");
const QString kRoundedCorners = QStringLiteral("roundedCorners");
const QString kCornerKind = QStringLiteral("cornerKind");

KesObjectPtr roundRectDefault(const QString &key, long)
{
    static const QHash<QString, KesObjectPtr> defaults = {{kCornerRadius, KesNumber::zero()},
                                                          {kRoundedCorners, ns::Number::numberWithUnsignedInteger(KesRoundedCorners_All)},
                                                          {kCornerKind, ns::Number::numberWithInteger(KesCornerKind_Circular)}};
    return defaults.value(key);
}

KesObjectPtr roundRectReadingDefault(const QString &key, long version)
{
    if (KesObjectPtr own = roundRectDefault(key, version)) return own;
    return KesGeometryTransformable::defaultValueForKey(key, version);
}

} // namespace

QString NSStringFromKesRoundedCorners(unsigned long corners)
{
    if ((corners & KesRoundedCorners_All) == KesRoundedCorners_All) return QStringLiteral("All");
    if ((corners & KesRoundedCorners_All) == 0) return QStringLiteral("None");
    QStringList names;
    if (corners & KesRoundedCorners_TopLeft) names << QStringLiteral("TopLeft");
    if (corners & KesRoundedCorners_TopRight) names << QStringLiteral("TopRight");
    if (corners & KesRoundedCorners_BottomLeft) names << QStringLiteral("BottomLeft");
    if (corners & KesRoundedCorners_BottomRight) names << QStringLiteral("BottomRight");
    return names.join(QLatin1Char('+'));
}

KesGeometryRoundRect::KesGeometryRoundRect(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z,
                                           KesValueProviderPtr rotationX, KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ,
                                           KesValueProviderPtr scale, KesValueProviderPtr cornerRadius, unsigned long roundedCorners, long cornerKind)
    : KesGeometryRect(std::move(layoutX), std::move(layoutY), std::move(z), std::move(rotationX), std::move(rotationY), std::move(rotationZ),
                      std::move(scale)),
      m_cornerRadius(std::move(cornerRadius)), m_roundedCorners(roundedCorners), m_cornerKind(cornerKind)
{
    KES_ASSERT(m_cornerRadius, "A rounded rectangle needs its corner radius.");
}

std::shared_ptr<KesGeometryTransformable> KesGeometryRoundRect::makeClone() const
{
    return std::make_shared<KesGeometryRoundRect>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale, m_cornerRadius,
                                                  m_roundedCorners, m_cornerKind);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryRoundRect::makeDuplicate() const
{
    auto copy = std::static_pointer_cast<KesGeometryRoundRect>(KesGeometryRect::makeDuplicate());
    copy->m_cornerRadius = KesDuplicateProvider(m_cornerRadius);
    return copy;
}

KesObjectPtr KesGeometryRoundRect::defaultValueForKey(const QString &key, long version) { return roundRectDefault(key, version); }

void KesGeometryRoundRect::encodeWithCoder(KesCoder &coder) const
{
    // The rectangle's own table replaces the transform defaults, so those are always written.
    encodeTransformFields(coder, &roundRectDefault);
    KesDefaultCoding::encodeObject(m_layoutX, QStringLiteral("layoutX"), coder, &roundRectDefault);
    KesDefaultCoding::encodeObject(m_layoutY, QStringLiteral("layoutY"), coder, &roundRectDefault);
    KesDefaultCoding::encodeValueProvider(m_cornerRadius, kCornerRadius, coder, &roundRectDefault);
    KesDefaultCoding::encodeInteger(static_cast<std::int64_t>(m_roundedCorners), kRoundedCorners, coder, &roundRectDefault);
    KesDefaultCoding::encodeInteger(m_cornerKind, kCornerKind, coder, &roundRectDefault);
}

KesObjectPtr KesGeometryRoundRect::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    if (!decodeTransformFields(decoder, &roundRectReadingDefault, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    auto radius = decodeNumberProvider(decoder, kCornerRadius, &roundRectDefault);
    const std::int64_t corners = KesDefaultCoding::decodeInteger(kRoundedCorners, decoder, &roundRectDefault);
    const std::int64_t kind = KesDefaultCoding::decodeInteger(kCornerKind, decoder, &roundRectDefault);
    if (decoder.failed()) return nullptr;
    return std::make_shared<KesGeometryRoundRect>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale, radius,
                                                  static_cast<unsigned long>(corners) & KesRoundedCorners_All, static_cast<long>(kind));
}

std::array<double, 4> KesGeometryRoundRect::cornerRadii(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    const double r = KesClampTo(doubleOfProvider(m_cornerRadius, context), 0, std::min(std::abs(size.width), std::abs(size.height)) * 0.5);
    const auto radius = [&](unsigned long bit) { return (m_roundedCorners & bit) ? r : 0.0; };
    return {radius(KesRoundedCorners_TopLeft), radius(KesRoundedCorners_TopRight), radius(KesRoundedCorners_BottomRight),
            radius(KesRoundedCorners_BottomLeft)};
}

cg::PathRef KesGeometryRoundRect::circularRoundRectInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    const double w = size.width, h = size.height;
    const auto [a, t, b, l] = cornerRadii(context);
    const auto zero = [](double r) { return KesEqual(r, 0); };
    cg::MutablePath path;
    path.moveTo(cg::Point(zero(a) ? 0 : a, 0));
    if (zero(t)) path.lineTo(cg::Point(w, 0));
    else path.addArc(cg::Point(w - t, t), t, -M_PI / 2, 0, false);
    if (zero(b)) path.lineTo(cg::Point(w, h));
    else path.addArc(cg::Point(w - b, h - b), b, 0, M_PI / 2, false);
    if (zero(l)) path.lineTo(cg::Point(0, h));
    else path.addArc(cg::Point(l, h - l), l, M_PI / 2, M_PI, false);
    if (zero(a)) path.lineTo(cg::Point(0, 0));
    else path.addArc(cg::Point(a, a), a, M_PI, 3 * M_PI / 2, false);
    path.closeSubpath();
    return path.copy();
}

cg::PathRef KesGeometryRoundRect::continuousRoundRectInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    const auto [a, t, b, l] = cornerRadii(context);
    return KesCGPathForContinuousRoundRect(cg::Rect(0, 0, size.width, size.height), a, t, b, l);
}

cg::PathRef KesGeometryRoundRect::boundsPathInContext(const KesLayoutContext &context) const
{
    // Unknown kinds draw circular corners.
    return m_cornerKind == KesCornerKind_Continuous ? continuousRoundRectInContext(context) : circularRoundRectInContext(context);
}

std::vector<KesAttributePtr> KesGeometryRoundRect::attributes() const
{
    std::vector<KesAttributePtr> list = KesGeometryRect::attributes();
    list.push_back(KesAttribute::attributeWithName(kCornerRadius, m_cornerRadius, KesAttributeKind_Magnitude, KesAttributeGroup_Shape, true, kShapeEffect));
    list.push_back(KesAttribute::attributeWithName(kRoundedCorners, ns::Number::numberWithUnsignedInteger(m_roundedCorners), KesAttributeKind_Other,
                                                   KesAttributeGroup_Shape, false, kShapeEffect));
    list.push_back(KesAttribute::attributeWithName(kCornerKind, ns::Number::numberWithInteger(m_cornerKind), KesAttributeKind_Other,
                                                   KesAttributeGroup_Shape, false, kShapeEffect));
    return list;
}

KesObjectPtr KesGeometryRoundRect::attributeValueForName(const QString &name) const
{
    if (name == kCornerRadius) return m_cornerRadius;
    if (name == kRoundedCorners) return ns::Number::numberWithUnsignedInteger(m_roundedCorners);
    if (name == kCornerKind) return ns::Number::numberWithInteger(m_cornerKind);
    return KesGeometryRect::attributeValueForName(name);
}

KesGeometryPtr KesGeometryRoundRect::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    const KesGeometryPtr inherited = KesGeometryRect::changingAttributes(attributes);
    if (!attributes) return inherited;
    auto clone = freshOrNull(inherited, this);
    changeProvider<KesGeometryRoundRect>(attributes, kCornerRadius, &KesGeometryRoundRect::m_cornerRadius, *this, clone, [this] { return makeClone(); });
    if (const KesObjectPtr corners = attributes->objectForKey(kRoundedCorners)) {
        const auto value = static_cast<unsigned long>(integerOfNumber(corners));
        if (value != m_roundedCorners) {
            if (!clone) clone = makeClone();
            static_cast<KesGeometryRoundRect &>(*clone).m_roundedCorners = value;
        }
    }
    if (const KesObjectPtr kind = attributes->objectForKey(kCornerKind)) {
        const auto value = static_cast<long>(integerOfNumber(kind));
        if (value != m_cornerKind) {
            if (!clone) clone = makeClone();
            static_cast<KesGeometryRoundRect &>(*clone).m_cornerKind = value;
        }
    }
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

KesGeometryPtr KesGeometryRoundRect::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    auto clone = freshOrNull(KesGeometryRect::replacingObjectsByTransitiveMapping(mapping, prune), this);
    storeProvider(KesMappedProvider(m_cornerRadius, mapping, prune), &KesGeometryRoundRect::m_cornerRadius, *this, clone, [this] { return makeClone(); });
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

KesAttributeDictionaryPtr KesGeometryRoundRect::attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const
{
    const KesAttributeDictionaryPtr inherited = KesGeometryRect::attributesForFlippingAboutAxis(axis, plane, context);
    auto result = ns::MutableDictionary::dictionary();
    for (const KesObjectPtr &key : inherited->allKeys()) result->setObject(inherited->objectForKey(key.get()), key);
    // Trades the two corners of each pair that the mirror maps onto each other.
    const auto swapped = [](unsigned long c, unsigned long a1, unsigned long b1, unsigned long a2, unsigned long b2) {
        const auto move = [c](unsigned long from, unsigned long to) { return (c & from) ? to : 0ul; };
        return move(a1, b1) | move(b1, a1) | move(a2, b2) | move(b2, a2) | (c & ~(a1 | b1 | a2 | b2));
    };
    unsigned long mirrored = m_roundedCorners;
    if (axis == KesAxis_X)
        mirrored = swapped(mirrored, KesRoundedCorners_TopLeft, KesRoundedCorners_BottomLeft, KesRoundedCorners_TopRight, KesRoundedCorners_BottomRight);
    else if (axis == KesAxis_Y)
        mirrored = swapped(mirrored, KesRoundedCorners_TopLeft, KesRoundedCorners_TopRight, KesRoundedCorners_BottomLeft, KesRoundedCorners_BottomRight);
    result->setObject(ns::Number::numberWithUnsignedInteger(mirrored), kRoundedCorners);
    return result->copy();
}
