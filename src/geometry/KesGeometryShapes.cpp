/*
 * Draws, stores, edits and mirrors four shapes laid out as rectangles: ovals, polygons, stars and
 * rounded rectangles. A field table describes what a shape adds to its base class, and the shape's
 * methods pass it a small struct of values to encode, decode, list, visit or change. Edits leave
 * the receiver untouched: the base class produces its result first, then the shape writes its own
 * fields into that clone, or hands back the receiver when nothing changed. Paths start at the
 * origin of the layer's own bounds and use values evaluated in a layout context.
 */
#include "geometry/KesGeometryShapes.h"

#include "animation/KesAttributeVisit.h"
#include "geometry/KesAxisSizableLayout.h"

#include "animation/KesAttribute.h"
#include "animation/KesFieldTable.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <QHash>

namespace {

// These spellings have to stay equal to the names in ovalTable(), so that the defaults and the
// mirrored angles are keyed like the fields they belong to.
const QString kStartAngle = QStringLiteral("startAngle");
const QString kEndAngle = QStringLiteral("endAngle");
const QString kIsClosed = QStringLiteral("isClosed");
constexpr unsigned long kShapeEffect = KesAttributeEffect_Path | KesAttributeEffect_Geometry;

// The clone of an edit's inherited part: fresh and unshared when it is not the receiver.
std::shared_ptr<KesGeometryTransformable> freshOrNull(const KesGeometryPtr &result, const KesGeometry *receiver)
{
    // Pointer identity is the signal for "nothing inherited changed". An edit must therefore
    // return the receiver itself in that case, not an equal copy, or the caller would take the
    // result for a clone it may write to.
    if (result.get() == receiver) return nullptr;
    // Dropping const is acceptable because no one else holds this clone yet. The callers then
    // downcast it to their own class, which needs the base class to have built it through the
    // virtual makeClone().
    return std::const_pointer_cast<KesGeometryTransformable>(std::static_pointer_cast<const KesGeometryTransformable>(result));
}

using OvalParts = KesGeometryOval::Parts;
using RoundRectParts = KesGeometryRoundRect::Parts;
using PolygonParts = KesGeometryPolygon::Parts;
using StarParts = KesGeometryStar::Parts;

// Each shape's own fields, appended after the inherited ones in the order of
// the descriptors and the stored keys; all are in the Shape group and affect
// the path and the geometry.
const KesFieldTable<OvalParts> &ovalTable()
{
    // Built on the first call rather than at program start, so fieldRules() from another source
    // file is not needed during static initialization. The order of the entries is the order in
    // which the fields are listed and stored.
    static const KesFieldTable<OvalParts> table{
        KesAttributeGroup_Shape,
        kes_geometry::fieldRules(),
        {
            {.name = "startAngle", .member = &OvalParts::startAngle, .kind = KesAttributeKind_Angle, .animated = true, .effect = kShapeEffect},
            {.name = "endAngle", .member = &OvalParts::endAngle, .kind = KesAttributeKind_Angle, .animated = true, .effect = kShapeEffect},
            {.name = "isClosed", .member = &OvalParts::isClosed, .effect = kShapeEffect},
        }};
    return table;
}

const KesFieldTable<RoundRectParts> &roundRectTable()
{
    // The corner mask is held as a signed long in the parts but marked unsigned for coding.
    // Masking on reading means a stored value with extra bits, such as all four corners plus a
    // higher bit, ends up as just the four corners.
    static const KesFieldTable<RoundRectParts> table{
        KesAttributeGroup_Shape,
        kes_geometry::fieldRules(),
        {
            {.name = "cornerRadius", .member = &RoundRectParts::cornerRadius, .kind = KesAttributeKind_Magnitude, .animated = true, .effect = kShapeEffect},
            // Bits beyond the four corners are dropped on reading.
            {.name = "roundedCorners",
             .member = &RoundRectParts::roundedCorners,
             .effect = kShapeEffect,
             .readInteger = [](long stored, KesDecoder &) -> long { return stored & static_cast<long>(KesRoundedCorners_All); },
             .isUnsigned = true},
            {.name = "cornerKind", .member = &RoundRectParts::cornerKind, .effect = kShapeEffect},
        }};
    return table;
}

// A stored count below 0 reads as 0 (drawn as a triangle); one above the
// maximum is refused, as its path would not fit in memory.
long readSides(long sides, KesDecoder &decoder)
{
    // The check comes before the value is narrowed to a usable count, so an oversized number is
    // reported as malformed data instead of being quietly reduced. The 0 returned with the failure
    // is a placeholder, not an accepted count.
    if (sides > static_cast<long>(KesGeometryPolygonMaximumNumberOfSides)) {
        decoder.fail(KesCodingError_Malformed,
                     QStringLiteral("A polygon has %1 sides, more than the %2 a shape may have.").arg(sides).arg(KesGeometryPolygonMaximumNumberOfSides));
        return 0;
    }
    // A stored -3 becomes 0 while 5 stays 5. The 0 is kept as the field's value; the minimum
    // needed for drawing is applied later, through drawnNumberOfSides().
    return sides < 0 ? 0 : sides;
}

const KesFieldTable<PolygonParts> &polygonTable()
{
    // Negative counts are raised to 0 on both routes into the field: readSides handles stored
    // values and changedInteger handles edits. This matters because the count is held as a signed
    // long but is cast to unsigned long when a polygon is built, where -1 would turn into a huge
    // number.
    static const KesFieldTable<PolygonParts> table{KesAttributeGroup_Shape,
                                                   kes_geometry::fieldRules(),
                                                   {
                                                       {.name = "numberOfSides",
                                                        .member = &PolygonParts::numberOfSides,
                                                        .kind = KesAttributeKind_Sides,
                                                        .effect = kShapeEffect,
                                                        .readInteger = &readSides,
                                                        .isUnsigned = true,
                                                        .changedInteger = [](long requested) -> long { return requested < 0 ? 0 : requested; }},
                                                   }};
    return table;
}

const KesFieldTable<StarParts> &starTable()
{
    // A star has two tables at work: the polygon's for the side count, and this one for the ratio.
    // It must not repeat the side count, or the field would be listed and stored twice.
    static const KesFieldTable<StarParts> table{
        KesAttributeGroup_Shape,
        kes_geometry::fieldRules(),
        {
            {.name = "innerRadiusRatio", .member = &StarParts::innerRadiusRatio, .effect = kShapeEffect},
        }};
    return table;
}

// Gives null for a key that is not one of the oval's own. Two callers depend on that: encoding
// uses it to have the transform fields and layouts written out, and ovalReadingDefault uses it to
// know when to ask the transform defaults. The version is ignored.
KesObjectPtr ovalDefault(const QString &key, long)
{
    // Together these describe a full, closed oval from 0 to 360 degrees. They also give meaning to
    // stored ovals that lack these keys, so changing one would change how such data is drawn.
    static const QHash<QString, KesObjectPtr> defaults = {
        {kStartAngle, KesNumber::zero()}, {kEndAngle, KesNumber::numberWithValue(360)}, {kIsClosed, ns::Number::numberWithBool(true)}};
    return defaults.value(key);
}

// Reading falls back to the transform defaults, so a file without them keeps a drawable layer.
KesObjectPtr ovalReadingDefault(const QString &key, long version)
{
    // The oval's own value is tried first, so it would win if the transform defaults ever used the
    // same key.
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
      m_parts{.startAngle = std::move(startAngle), .endAngle = std::move(endAngle), .isClosed = isClosed}
{
    // Checks the members, not the parameters, because the parameters were moved from in the
    // initializer list and are empty by now.
    KES_ASSERT(m_parts.startAngle && m_parts.endAngle, "An oval needs its angles.");
}

std::shared_ptr<KesGeometryTransformable> KesGeometryOval::makeClone() const
{
    // The clone shares the value providers with the receiver. It has to pass on the oval's own
    // fields too: inherited edits start from such a clone, and a field left out here would be lost
    // when, say, only the position changes.
    return std::make_shared<KesGeometryOval>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale,
                                             m_parts.startAngle, m_parts.endAngle, m_parts.isClosed);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryOval::makeDuplicate() const
{
    // The cast needs the inherited duplicate to be an oval already, which holds when it is made
    // through the virtual makeClone(). At this point the copy still shares the two angle providers
    // with the receiver.
    auto copy = std::static_pointer_cast<KesGeometryOval>(KesGeometryRect::makeDuplicate());
    // Replaces those shared angles with duplicates inside the copy, so the two ovals no longer
    // hold the same provider objects.
    ovalTable().duplicate(copy->m_parts);
    return copy;
}

KesObjectPtr KesGeometryOval::defaultValueForKey(const QString &key, long version) { return ovalDefault(key, version); }

void KesGeometryOval::encodeWithCoder(KesCoder &coder) const
{
    // The oval's own table replaces the transform defaults, so those are always written.
    encodeTransformFields(coder, &ovalDefault);
    // ovalDefault has no entry for the layout keys, so no default can stand in for a layout here.
    // The layouts go between the transform fields and the oval's own, matching the order in which
    // initWithCoder asks for them.
    KesDefaultCoding::encodeObject(m_layoutX, QStringLiteral("layoutX"), coder, &ovalDefault);
    KesDefaultCoding::encodeObject(m_layoutY, QStringLiteral("layoutY"), coder, &ovalDefault);
    ovalTable().encode(m_parts, coder, &ovalDefault);
}

KesObjectPtr KesGeometryOval::initWithCoder(KesDecoder &decoder)
{
    // The parts are collected in locals and the oval is built last, because the constructor
    // requires both angles. A failure in any of the three decoding steps returns null and leaves
    // no half-filled object behind.
    TransformFields f;
    if (!decodeTransformFields(decoder, &ovalReadingDefault, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    OvalParts own;
    // The oval's own fields are read with the same defaults they were written with. The wider
    // ovalReadingDefault is needed just for the transform fields above.
    if (!ovalTable().decode(own, decoder, &ovalDefault)) return nullptr;
    return std::make_shared<KesGeometryOval>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale, own.startAngle, own.endAngle, own.isClosed);
}

cg::PathRef KesGeometryOval::boundsPathInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    // The angles are kept unwrapped for the comparison below. Wrapping first could make 0 and 360
    // coincide, and a full oval would then be taken for an empty one.
    const double start = startAngleInContext(context), end = endAngleInContext(context);
    const double s = KesWrapTo(start, 0, 360);
    // Equal angles draw a sliver rather than nothing (0 and 360 differ, and give the whole oval).
    const double e = std::abs(start - end) < 0.01 ? s + 0.01 : KesWrapTo(end, 0, 360);
    // The quarter turn moves the zero angle from the positive x axis, where path angles begin, to
    // the top of the oval. A start of 0 becomes -90 degrees (top) and a start of 90 becomes 0
    // (right side).
    return KesCGPathForOvalInRect(cg::Rect(0, 0, size.width, size.height), KesDegreesToRadians(s - 90), KesDegreesToRadians(e - 90), m_parts.isClosed);
}

std::vector<KesAttributePtr> KesGeometryOval::attributes() const
{
    // Inherited descriptors come first and the oval's own follow. visitAttributes keeps the same
    // order, so a listing and a visit line up.
    std::vector<KesAttributePtr> list = KesGeometryRect::attributes();
    for (KesAttributePtr &own : ovalTable().attributes(m_parts)) list.push_back(std::move(own));
    return list;
}

void KesGeometryOval::visitAttributes(const KesAttributeVisitor &visitor) const
{
    KesGeometryRect::visitAttributes(visitor);
    ovalTable().visit(m_parts, visitor);
}

KesObjectPtr KesGeometryOval::attributeValueForName(const QString &name) const
{
    // A null from the table means the name is not one of the oval's fields, and the lookup moves
    // on to the rectangle.
    if (KesObjectPtr own = ovalTable().valueForName(m_parts, name)) return own;
    return KesGeometryRect::attributeValueForName(name);
}

KesGeometryPtr KesGeometryOval::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    // The inherited edit runs first because it may already produce a clone. Writing the oval's
    // fields into that one avoids a second copy when, for instance, both the position and an angle
    // change.
    const KesGeometryPtr inherited = KesGeometryRect::changingAttributes(attributes);
    // Must stay ahead of the table call, which dereferences the dictionary.
    if (!attributes) return inherited;
    auto clone = freshOrNull(inherited, this);
    OvalParts parts = m_parts;
    // The edit is tried on a local copy of the parts, so the receiver keeps its values and a clone
    // is made only if a field really changed.
    if (ovalTable().change(parts, *attributes)) {
        if (!clone) clone = makeClone();
        static_cast<KesGeometryOval &>(*clone).m_parts = std::move(parts);
    }
    // Returning the receiver for an edit without effect keeps the rule that freshOrNull relies on
    // and spares the caller a needless copy.
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

KesGeometryPtr KesGeometryOval::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    // Follows the same steps as changingAttributes: inherited part first, then the oval's own
    // fields on a local copy. Here the angle providers themselves may be replaced by what the
    // mapping gives for them.
    auto clone = freshOrNull(KesGeometryRect::replacingObjectsByTransitiveMapping(mapping, prune), this);
    OvalParts parts = m_parts;
    if (ovalTable().map(parts, mapping, prune)) {
        if (!clone) clone = makeClone();
        static_cast<KesGeometryOval &>(*clone).m_parts = std::move(parts);
    }
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

KesAttributeDictionaryPtr KesGeometryOval::attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const
{
    const KesAttributeDictionaryPtr inherited = KesGeometryRect::attributesForFlippingAboutAxis(axis, plane, context);
    // The angles lie in the plane of the shape, so a flip about another axis leaves them alone and
    // the inherited attributes suffice.
    if (axis != KesAxis_X && axis != KesAxis_Y) return inherited;
    auto result = ns::MutableDictionary::dictionary();
    // The inherited dictionary is copied entry by entry into a mutable one, so the angles can be
    // added without touching the dictionary the base class returned.
    for (const KesObjectPtr &key : inherited->allKeys()) result->setObject(inherited->objectForKey(key.get()), key);
    const double s = startAngleInContext(context), e = endAngleInContext(context);
    double start, end;
    if (axis == KesAxis_Y) {
        // A left-right mirror maps an angle to 360 minus itself and reverses the direction of
        // travel, so the old end gives the new start. An arc from 30 to 120 becomes 240 to 330,
        // and a full 0 to 360 stays 0 to 360.
        start = 360 - e;
        end = 360 - s;
    } else {
        // A top-bottom mirror maps an angle to 180 minus itself, again with the ends trading
        // places. An arc from 30 to 120 becomes 60 to 150. For an end of 180 or more the turn
        // added keeps the start from going negative: 100 to 200 gives a start of 340, not -20, and
        // an end of 440.
        start = 180 - e + (e >= 180 ? 360 : 0);
        // The mirrored arc spans as much as the original: a full oval stays full.
        end = start + (e - s);
    }
    // The mirrored angles are plain numbers evaluated in this context. They are computed from the
    // angles' current values, not from the providers behind them.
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
      m_polygon{.numberOfSides = static_cast<long>(numberOfSides)}
{
}

std::shared_ptr<KesGeometryTransformable> KesGeometryPolygon::makeClone() const
{
    // Passes on the stored count, not the drawn one, so a count of 0 survives cloning unchanged.
    return std::make_shared<KesGeometryPolygon>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale,
                                                numberOfSides());
}

void KesGeometryPolygon::encodeWithCoder(KesCoder &coder) const
{
    // Unlike the oval and the rounded rectangle, the polygon brings no default table of its own,
    // so the rectangle's encoding can be used whole and the side count is added after it.
    KesGeometryRect::encodeWithCoder(coder);
    polygonTable().encode(m_polygon, coder, &KesGeometryTransformable::defaultValueForKey);
}

KesObjectPtr KesGeometryPolygon::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    PolygonParts own;
    if (!polygonTable().decode(own, decoder, &KesGeometryTransformable::defaultValueForKey)) return nullptr;
    // The cast back to unsigned relies on readSides having removed negative counts.
    return std::make_shared<KesGeometryPolygon>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale, static_cast<unsigned long>(own.numberOfSides));
}

cg::PathRef KesGeometryPolygon::boundsPathInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    // Uses the drawn count, which may differ from the stored one: a stored 0 is still drawn as a
    // triangle.
    return KesCGPathForPolygonInRect(cg::Rect(0, 0, size.width, size.height), drawnNumberOfSides());
}

std::vector<KesAttributePtr> KesGeometryPolygon::attributes() const
{
    std::vector<KesAttributePtr> list = KesGeometryRect::attributes();
    for (KesAttributePtr &own : polygonTable().attributes(m_polygon)) list.push_back(std::move(own));
    return list;
}

void KesGeometryPolygon::visitAttributes(const KesAttributeVisitor &visitor) const
{
    KesGeometryRect::visitAttributes(visitor);
    polygonTable().visit(m_polygon, visitor);
}

KesObjectPtr KesGeometryPolygon::attributeValueForName(const QString &name) const
{
    if (KesObjectPtr own = polygonTable().valueForName(m_polygon, name)) return own;
    return KesGeometryRect::attributeValueForName(name);
}

KesGeometryPtr KesGeometryPolygon::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    const KesGeometryPtr inherited = KesGeometryRect::changingAttributes(attributes);
    if (!attributes) return inherited;
    // When the receiver is a star, this still works on a star: both the inherited clone and the
    // one made below come from the virtual makeClone(). The polygon part is written here, and
    // KesGeometryStar::changingAttributes goes on with the same object.
    auto clone = freshOrNull(inherited, this);
    PolygonParts parts = m_polygon;
    if (polygonTable().change(parts, *attributes)) {
        if (!clone) clone = makeClone();
        static_cast<KesGeometryPolygon &>(*clone).m_polygon = parts;
    }
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

// ---- star

KesGeometryStar::KesGeometryStar(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                                 KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale, unsigned long numberOfSides,
                                 KesValueProviderPtr innerRadiusRatio)
    : KesGeometryPolygon(std::move(layoutX), std::move(layoutY), std::move(z), std::move(rotationX), std::move(rotationY), std::move(rotationZ),
                         std::move(scale), numberOfSides),
      m_star{.innerRadiusRatio = std::move(innerRadiusRatio)}
{
    // Looks at the member because the parameter has been moved from.
    KES_ASSERT(m_star.innerRadiusRatio, "A star needs its inner radius ratio.");
}

std::shared_ptr<KesGeometryTransformable> KesGeometryStar::makeClone() const
{
    // Carries the ratio along with the side count, so a clone made during a polygon or rectangle
    // edit is already a complete star.
    return std::make_shared<KesGeometryStar>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale,
                                             numberOfSides(), m_star.innerRadiusRatio);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryStar::makeDuplicate() const
{
    // KesGeometryPolygon adds no duplication step of its own, since its one field is a plain
    // integer. The ratio is a shared provider and needs the step below.
    auto copy = std::static_pointer_cast<KesGeometryStar>(KesGeometryPolygon::makeDuplicate());
    starTable().duplicate(copy->m_star);
    return copy;
}

void KesGeometryStar::encodeWithCoder(KesCoder &coder) const
{
    // The polygon's fields are written before the ratio, the order in which initWithCoder reads
    // them.
    KesGeometryPolygon::encodeWithCoder(coder);
    starTable().encode(m_star, coder, &KesGeometryTransformable::defaultValueForKey);
}

KesObjectPtr KesGeometryStar::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    // The polygon's fields are decoded here again instead of through
    // KesGeometryPolygon::initWithCoder, which would build a finished polygon and not a star.
    PolygonParts polygon;
    if (!polygonTable().decode(polygon, decoder, &KesGeometryTransformable::defaultValueForKey)) return nullptr;
    // Without its ratio a star cannot be drawn.
    StarParts own;
    if (!starTable().decode(own, decoder, &KesGeometryTransformable::defaultValueForKey)) return nullptr;
    return std::make_shared<KesGeometryStar>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale, static_cast<unsigned long>(polygon.numberOfSides),
                                             own.innerRadiusRatio);
}

cg::PathRef KesGeometryStar::boundsPathInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    // The side count and the ratio are both taken at drawing time, the ratio being evaluated in
    // the context, so its provider can give another value in another context.
    return KesCGPathForStarInRect(cg::Rect(0, 0, size.width, size.height), drawnNumberOfSides(), doubleOfProvider(m_star.innerRadiusRatio, context));
}

std::vector<KesAttributePtr> KesGeometryStar::attributes() const
{
    std::vector<KesAttributePtr> list = KesGeometryPolygon::attributes();
    for (KesAttributePtr &own : starTable().attributes(m_star)) list.push_back(std::move(own));
    return list;
}

void KesGeometryStar::visitAttributes(const KesAttributeVisitor &visitor) const
{
    KesGeometryPolygon::visitAttributes(visitor);
    starTable().visit(m_star, visitor);
}

KesObjectPtr KesGeometryStar::attributeValueForName(const QString &name) const
{
    if (KesObjectPtr own = starTable().valueForName(m_star, name)) return own;
    return KesGeometryPolygon::attributeValueForName(name);
}

KesGeometryPtr KesGeometryStar::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    const KesGeometryPtr inherited = KesGeometryPolygon::changingAttributes(attributes);
    if (!attributes) return inherited;
    // Null here means that neither the rectangle's nor the polygon's fields changed. Otherwise
    // this is the clone those levels have already written to, and the ratio is added to it.
    auto clone = freshOrNull(inherited, this);
    StarParts parts = m_star;
    if (starTable().change(parts, *attributes)) {
        if (!clone) clone = makeClone();
        static_cast<KesGeometryStar &>(*clone).m_star = std::move(parts);
    }
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

// ---- rounded rectangle

namespace {

// As with the oval's keys, these have to match the names in roundRectTable().
const QString kCornerRadius = QStringLiteral("cornerRadius");
const QString kRoundedCorners = QStringLiteral("roundedCorners");
const QString kCornerKind = QStringLiteral("cornerKind");

KesObjectPtr roundRectDefault(const QString &key, long)
{
    // A rectangle with these values has square corners: the four corners are selected, but the
    // radius is 0. Raising the radius alone is then enough to round them.
    static const QHash<QString, KesObjectPtr> defaults = {{kCornerRadius, KesNumber::zero()},
                                                          {kRoundedCorners, ns::Number::numberWithUnsignedInteger(KesRoundedCorners_All)},
                                                          {kCornerKind, ns::Number::numberWithInteger(KesCornerKind_Circular)}};
    return defaults.value(key);
}

KesObjectPtr roundRectReadingDefault(const QString &key, long version)
{
    // Needed for reading only. Encoding uses roundRectDefault alone, so that a transform field is
    // not left out by matching a transform default.
    if (KesObjectPtr own = roundRectDefault(key, version)) return own;
    return KesGeometryTransformable::defaultValueForKey(key, version);
}

} // namespace

QString NSStringFromKesRoundedCorners(unsigned long corners)
{
    // Bits outside the four corners are masked off before both tests, so they cannot turn "All" or
    // "None" into something else. Other masks are joined by name: top left with bottom right gives
    // "TopLeft+BottomRight".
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
      m_parts{.cornerRadius = std::move(cornerRadius), .roundedCorners = static_cast<long>(roundedCorners), .cornerKind = cornerKind}
{
    // The radius is checked in the member, the parameter being empty after the move.
    KES_ASSERT(m_parts.cornerRadius, "A rounded rectangle needs its corner radius.");
}

std::shared_ptr<KesGeometryTransformable> KesGeometryRoundRect::makeClone() const
{
    // The mask goes through roundedCorners() because the constructor takes it unsigned while the
    // parts hold it as a signed long.
    return std::make_shared<KesGeometryRoundRect>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale,
                                                  m_parts.cornerRadius, roundedCorners(), m_parts.cornerKind);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryRoundRect::makeDuplicate() const
{
    auto copy = std::static_pointer_cast<KesGeometryRoundRect>(KesGeometryRect::makeDuplicate());
    // The radius is the one provider among these fields; the mask and the kind are plain integers
    // and were already copied by value.
    roundRectTable().duplicate(copy->m_parts);
    return copy;
}

KesObjectPtr KesGeometryRoundRect::defaultValueForKey(const QString &key, long version) { return roundRectDefault(key, version); }

void KesGeometryRoundRect::encodeWithCoder(KesCoder &coder) const
{
    // The rectangle's own table replaces the transform defaults, so those are always written.
    encodeTransformFields(coder, &roundRectDefault);
    KesDefaultCoding::encodeObject(m_layoutX, QStringLiteral("layoutX"), coder, &roundRectDefault);
    KesDefaultCoding::encodeObject(m_layoutY, QStringLiteral("layoutY"), coder, &roundRectDefault);
    roundRectTable().encode(m_parts, coder, &roundRectDefault);
}

KesObjectPtr KesGeometryRoundRect::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    // The transform fields are read with the combined defaults and the rectangle's own fields,
    // further down, with its own table, mirroring the way encodeWithCoder splits them.
    if (!decodeTransformFields(decoder, &roundRectReadingDefault, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    RoundRectParts own;
    if (!roundRectTable().decode(own, decoder, &roundRectDefault)) return nullptr;
    return std::make_shared<KesGeometryRoundRect>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale, own.cornerRadius,
                                                  static_cast<unsigned long>(own.roundedCorners), own.cornerKind);
}

std::array<double, 4> KesGeometryRoundRect::cornerRadii(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    // The limit is half the shorter side, so two neighboring corners can at most meet and their
    // arcs do not overlap. In a 100 by 40 rectangle a radius of 30 is reduced to 20. The absolute
    // values keep the limit from going below 0 if a dimension is negative.
    const double r = KesClampTo(doubleOfProvider(m_parts.cornerRadius, context), 0, std::min(std::abs(size.width), std::abs(size.height)) * 0.5);
    const auto radius = [&](unsigned long bit) { return (roundedCorners() & bit) ? r : 0.0; };
    // The order is clockwise from the top left, so bottom right comes before bottom left. Both
    // path builders unpack the array by position and depend on this.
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
    // The outline runs clockwise from the end of the top left corner. With a radius of 10 in a 100
    // by 40 rectangle it starts at (10, 0), and the first arc begins at (90, 0).
    path.moveTo(cg::Point(zero(a) ? 0 : a, 0));
    // Adding an arc also draws the straight line from the current point to where the arc begins,
    // which is how the edges between the corners come about. A corner without a radius gets a
    // plain line to its corner point instead. The next three corners repeat the pattern, each a
    // quarter turn further.
    if (zero(t)) path.lineTo(cg::Point(w, 0));
    else path.addArc(cg::Point(w - t, t), t, -M_PI / 2, 0, false);
    if (zero(b)) path.lineTo(cg::Point(w, h));
    else path.addArc(cg::Point(w - b, h - b), b, 0, M_PI / 2, false);
    if (zero(l)) path.lineTo(cg::Point(0, h));
    else path.addArc(cg::Point(l, h - l), l, M_PI / 2, M_PI, false);
    // Either branch ends where the outline began, at (0, 0) or at (a, 0), so closing the path adds
    // no visible extra edge.
    if (zero(a)) path.lineTo(cg::Point(0, 0));
    else path.addArc(cg::Point(a, a), a, M_PI, 3 * M_PI / 2, false);
    path.closeSubpath();
    return path.copy();
}

cg::PathRef KesGeometryRoundRect::continuousRoundRectInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    const auto [a, t, b, l] = cornerRadii(context);
    // The radii are already limited by cornerRadii(), so both corner kinds start from the same
    // reduced values.
    return KesCGPathForContinuousRoundRect(cg::Rect(0, 0, size.width, size.height), a, t, b, l);
}

cg::PathRef KesGeometryRoundRect::boundsPathInContext(const KesLayoutContext &context) const
{
    // Unknown kinds draw circular corners.
    return m_parts.cornerKind == KesCornerKind_Continuous ? continuousRoundRectInContext(context) : circularRoundRectInContext(context);
}

std::vector<KesAttributePtr> KesGeometryRoundRect::attributes() const
{
    std::vector<KesAttributePtr> list = KesGeometryRect::attributes();
    for (KesAttributePtr &own : roundRectTable().attributes(m_parts)) list.push_back(std::move(own));
    return list;
}

void KesGeometryRoundRect::visitAttributes(const KesAttributeVisitor &visitor) const
{
    KesGeometryRect::visitAttributes(visitor);
    roundRectTable().visit(m_parts, visitor);
}

KesObjectPtr KesGeometryRoundRect::attributeValueForName(const QString &name) const
{
    // Own fields are looked up first and the rectangle's names afterwards, as in the other shapes.
    if (KesObjectPtr own = roundRectTable().valueForName(m_parts, name)) return own;
    return KesGeometryRect::attributeValueForName(name);
}

KesGeometryPtr KesGeometryRoundRect::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    const KesGeometryPtr inherited = KesGeometryRect::changingAttributes(attributes);
    if (!attributes) return inherited;
    // The radius, mask and kind are changed as one set of parts and moved into the clone together,
    // so a change to one keeps the current values of the other two.
    auto clone = freshOrNull(inherited, this);
    RoundRectParts parts = m_parts;
    if (roundRectTable().change(parts, *attributes)) {
        if (!clone) clone = makeClone();
        static_cast<KesGeometryRoundRect &>(*clone).m_parts = std::move(parts);
    }
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

KesGeometryPtr KesGeometryRoundRect::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    // Providers replaced by the mapping can sit in the inherited fields or in the radius. A clone
    // is returned if either changed, and the receiver if neither did.
    auto clone = freshOrNull(KesGeometryRect::replacingObjectsByTransitiveMapping(mapping, prune), this);
    RoundRectParts parts = m_parts;
    if (roundRectTable().map(parts, mapping, prune)) {
        if (!clone) clone = makeClone();
        static_cast<KesGeometryRoundRect &>(*clone).m_parts = std::move(parts);
    }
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
        // Moves work on the original mask, not on a partly changed one, so a pair with both
        // corners set keeps both. Bits outside the two pairs pass through unchanged.
        return move(a1, b1) | move(b1, a1) | move(a2, b2) | move(b2, a2) | (c & ~(a1 | b1 | a2 | b2));
    };
    // Stays as it is for an axis other than X or Y. About X, rounded top corners become rounded
    // bottom corners; about Y, a single rounded top left corner becomes top right.
    unsigned long mirrored = roundedCorners();
    if (axis == KesAxis_X)
        mirrored = swapped(mirrored, KesRoundedCorners_TopLeft, KesRoundedCorners_BottomLeft, KesRoundedCorners_TopRight, KesRoundedCorners_BottomRight);
    else if (axis == KesAxis_Y)
        mirrored = swapped(mirrored, KesRoundedCorners_TopLeft, KesRoundedCorners_TopRight, KesRoundedCorners_BottomLeft, KesRoundedCorners_BottomRight);
    // The radius and the corner kind are left out because they apply to the rounded corners alike
    // and a mirror does not alter them.
    result->setObject(ns::Number::numberWithUnsignedInteger(mirrored), kRoundedCorners);
    return result->copy();
}
