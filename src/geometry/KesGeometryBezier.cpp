/*
 * Gives a movable geometry its outline from a path source and a winding rule, and derives bounds
 * and size from that path instead of storing them. Layouts, z, rotation and scale belong to
 * KesGeometryMovable; the coding, attribute and mapping methods add the two shape fields to what
 * the base handles. Resizing therefore means building a rescaled path, and edits write into a
 * clone while the receiver stays as it was. The path may be null, so code that calls into it tests
 * it first.
 */
#include "geometry/KesGeometryPathSource.h"
#include "geometry/KesGeometryTransformable.h"

#include "geometry/KesAxisPointLayout.h"

#include "animation/KesAttribute.h"
#include "animation/KesAttributeVisit.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <cmath>

namespace {

// These names serve both as coding keys and as attribute names, so changing one affects stored
// documents as well as attribute lookups and edits.
const QString kPath = QStringLiteral("path");
const QString kWindingRule = QStringLiteral("windingRule");
constexpr unsigned long kShapeEffect = KesAttributeEffect_Path | KesAttributeEffect_Geometry;

// The rule is kept as stored, so that reading and writing change nothing;
// where it fills, every value but even-odd fills non-zero.
KesWindingRule ruleOf(std::int64_t value) { return static_cast<KesWindingRule>(value); }

// The path and its winding rule, after the movable geometry's attributes.
std::vector<KesAttributePtr> shapeAttributes(const KesGeometryPathSourcePtr &path, KesWindingRule windingRule)
{
    // attributes() and visitAttributes() both draw on this list, which keeps their order the same.
    // The path is listed even when it is null.
    return {KesAttribute::attributeWithName(kPath, path, KesAttributeKind_Other, KesAttributeGroup_Shape, false, kShapeEffect),
            KesAttribute::attributeWithName(kWindingRule, ns::Number::numberWithInteger(windingRule), KesAttributeKind_Other, KesAttributeGroup_Shape,
                                            false, kShapeEffect)};
}

} // namespace

KesGeometryBezier::KesGeometryBezier(KesAxisPointLayoutPtr layoutX, KesAxisPointLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                                     KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale, KesGeometryPathSourcePtr path,
                                     KesWindingRule windingRule)
    : KesGeometryMovable(std::move(layoutX), std::move(layoutY), std::move(z), std::move(rotationX), std::move(rotationY), std::move(rotationZ),
                         std::move(scale)),
      m_path(std::move(path)), m_windingRule(windingRule)
{
}

std::shared_ptr<KesGeometryTransformable> KesGeometryBezier::makeClone() const
{
    // Providers and path are shared with the receiver, not duplicated. A field added to the class
    // must be passed here too, or every edit that goes through a clone would lose it.
    return std::make_shared<KesGeometryBezier>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale, m_path, m_windingRule);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryBezier::makeDuplicate() const
{
    auto copy = std::static_pointer_cast<KesGeometryBezier>(KesGeometryMovable::makeDuplicate());
    // The path has an identity of its own, so it is duplicated as well; otherwise the duplicate
    // would go on sharing the receiver's path object.
    if (m_path) copy->m_path = std::static_pointer_cast<const KesGeometryPathSource>(m_path->duplicate());
    return copy;
}

KesGeometryPtr KesGeometryBezier::replacingPath(const KesGeometryPathSourcePtr &path) const
{
    // Compares identity, not content: an equal path held in another object still yields a new
    // geometry. Null for null answers the receiver.
    if (path.get() == m_path.get()) return selfGeometry();
    auto clone = std::static_pointer_cast<KesGeometryBezier>(makeClone());
    clone->m_path = path;
    return clone;
}

void KesGeometryBezier::encodeWithCoder(KesCoder &coder) const
{
    KesGeometryMovable::encodeWithCoder(coder);
    // Uses the same keys and the same lookup of defaults as initWithCoder; the two must change
    // together.
    KesDefaultCoding::encodeObject(m_path, kPath, coder, &KesGeometryTransformable::defaultValueForKey);
    KesDefaultCoding::encodeInteger(m_windingRule, kWindingRule, coder, &KesGeometryTransformable::defaultValueForKey);
}

KesObjectPtr KesGeometryBezier::initWithCoder(KesDecoder &decoder)
{
    // Decodes in stages and stops at the first failure, so no geometry is built from a decoder
    // that has already failed.
    TransformFields f;
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    KesAxisPointLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    const KesObjectPtr object = KesDefaultCoding::decodeObject(kPath, decoder, &KesGeometryTransformable::defaultValueForKey);
    if (decoder.failed()) return nullptr;
    auto path = std::dynamic_pointer_cast<const KesGeometryPathSource>(object);
    // Only an object of the wrong class is malformed. A null object passes and gives a geometry
    // without a path.
    if (object && !path) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The \"path\" of a path layer's geometry is a %1.").arg(object->className()));
        return nullptr;
    }
    const std::int64_t rule = KesDefaultCoding::decodeInteger(kWindingRule, decoder, &KesGeometryTransformable::defaultValueForKey);
    if (decoder.failed()) return nullptr;
    // A rule outside the two named values survives: a decoded 7 is held as 7 and encoded as 7
    // again.
    return std::make_shared<KesGeometryBezier>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale, path, ruleOf(rule));
}

// The bounds are in the path's own coordinates, so their origin need not be zero; resizedPath()
// depends on that origin.
cg::Rect KesGeometryBezier::contentBoundsInContext(const KesLayoutContext &) const { return m_path ? m_path->bounds() : cg::Rect(); }

KesSize2D KesGeometryBezier::sizeInContext(const KesLayoutContext &context) const
{
    // Only the extent counts: bounds running from x = -20 to x = 80 give a width of 100.
    const cg::Rect bounds = contentBoundsInContext(context);
    return {bounds.size.width, bounds.size.height};
}

cg::PathRef KesGeometryBezier::boundsPathInContext(const KesLayoutContext &) const { return m_path ? m_path->cgPath() : nullptr; }
// The anchor flag has no influence here; both values answer the path as it stands.
cg::PathRef KesGeometryBezier::pathForConversionApplyingAnchor(bool, const KesLayoutContext &context) const { return boundsPathInContext(context); }
bool KesGeometryBezier::needsCenterStroke() const { return m_path && m_path->isAnyContourOpen(); }
// Without a path this answers true, as the base class does; only a path that is a simple line has
// no area.
bool KesGeometryBezier::hasArea() const { return !(m_path && m_path->isSimpleLine()); }

// The base supplies the values for the fields it owns, using the plane; the path is mirrored by
// axis alone. The inherited dictionary is copied first because the path entry has to be added to
// it.
KesAttributeDictionaryPtr KesGeometryBezier::attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const
{
    const KesAttributeDictionaryPtr inherited = KesGeometryMovable::attributesForFlippingAboutAxis(axis, plane, context);
    if (!m_path) return inherited;
    auto result = ns::MutableDictionary::dictionary();
    for (const KesObjectPtr &key : inherited->allKeys()) result->setObject(inherited->objectForKey(key.get()), key);
    result->setObject(m_path->sourceFlippingAboutAxis(axis), kPath);
    return result->copy();
}

// Rescales the path so that the layer origin keeps its relative place in the bounds. With bounds
// from x = -20 and width 100, rx is 20 / 100 = 0.2; for a new width of 200 the bounds start at
// -0.2 * 200 = -40, again a fifth of the width before the origin.
KesGeometryPathSourcePtr KesGeometryBezier::resizedPath(KesSize2D size, const KesLayoutContext &context) const
{
    if (!m_path) return nullptr;
    const cg::Rect b = contentBoundsInContext(context);
    // Where the layer origin lies in the bounds; 0 on an axis without extent.
    const double rx = b.size.width != 0 ? (0 - b.origin.x) / b.size.width : 0;
    // The test avoids a division by zero for a flat path, such as a horizontal line. With ry = 0
    // the new bounds start at y = 0.
    const double ry = b.size.height != 0 ? (0 - b.origin.y) / b.size.height : 0;
    return m_path->sourceResizingToBounds(cg::Rect(-rx * size.width, -ry * size.height, size.width, size.height));
}

KesGeometryPtr KesGeometryBezier::adjustingPositionAndSize(KesPoint3D position, KesSize2D size, const KesLayoutContext &context) const
{
    KES_ASSERT(std::isfinite(position.x), "KesIsReal(position.x)");
    KES_ASSERT(std::isfinite(position.y), "KesIsReal(position.y)");
    KES_ASSERT(std::isfinite(position.z), "KesIsReal(position.z)");
    // The new path is computed from the receiver, then set on the geometry that
    // adjustingPosition() answers. The cast below requires that answer to be a KesGeometryBezier.
    // Without a path the size has no effect, since replacingPath() then swaps null for null.
    const KesGeometryPathSourcePtr path = resizedPath(size, context);
    const KesGeometryPtr g = adjustingPosition(position, context);
    return std::static_pointer_cast<const KesGeometryBezier>(g)->replacingPath(path);
}

KesGeometryPtr KesGeometryBezier::adjustingSize(KesSize2D size, const KesLayoutContext &context) const { return replacingPath(resizedPath(size, context)); }

std::vector<KesAttributePtr> KesGeometryBezier::attributes() const
{
    std::vector<KesAttributePtr> list = KesGeometryMovable::attributes();
    for (KesAttributePtr &attribute : shapeAttributes(m_path, m_windingRule)) list.push_back(std::move(attribute));
    return list;
}

void KesGeometryBezier::visitAttributes(const KesAttributeVisitor &visitor) const
{
    KesGeometryMovable::visitAttributes(visitor);
    // The list is a temporary that lives until the loop ends, and its attributes with it, so a
    // visitor should not count on them afterwards.
    for (const KesAttributePtr &attribute : shapeAttributes(m_path, m_windingRule)) visitor(KesAttributeView::of(*attribute));
}


KesObjectPtr KesGeometryBezier::attributeValueForName(const QString &name) const
{
    if (name == kPath) return m_path;
    if (name == kWindingRule) return ns::Number::numberWithInteger(m_windingRule);
    return KesGeometryMovable::attributeValueForName(name);
}

KesGeometryPtr KesGeometryBezier::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    // The base applies its own names first. If it answers something other than the receiver, that
    // object is taken to be a fresh clone nobody else holds and is written to directly, which
    // saves a second clone. A base that answered a shared object would break immutability here.
    const KesGeometryPtr inherited = KesGeometryMovable::changingAttributes(attributes);
    if (!attributes) return inherited;
    std::shared_ptr<KesGeometryBezier> clone =
        inherited.get() == this ? nullptr : std::const_pointer_cast<KesGeometryBezier>(std::static_pointer_cast<const KesGeometryBezier>(inherited));
    // A missing key leaves the path alone, so this method cannot clear it. The same path object
    // counts as no change.
    if (const KesObjectPtr path = attributes->objectForKey(kPath); path && path.get() != m_path.get()) {
        KES_ASSERT_CLASS(path, KesGeometryPathSource, "KesPath");
        if (!clone) clone = std::static_pointer_cast<KesGeometryBezier>(makeClone());
        clone->m_path = std::static_pointer_cast<const KesGeometryPathSource>(path);
    }
    if (const KesObjectPtr rule = attributes->objectForKey(kWindingRule)) {
        const auto number = kes_cast<ns::Number>(rule);
        KES_ASSERT(number, "Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"), rule->className(),
                   QStringLiteral("[number isKindOfClass: [NSNumber class]]"));
        const KesWindingRule value = ruleOf(number->integerValue());
        // The rule is compared by value, so a new number object holding the current rule causes no
        // clone.
        if (value != m_windingRule) {
            if (!clone) clone = std::static_pointer_cast<KesGeometryBezier>(makeClone());
            clone->m_windingRule = value;
        }
    }
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}

KesGeometryPtr KesGeometryBezier::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesGeometryPtr inherited = KesGeometryMovable::replacingObjectsByTransitiveMapping(mapping, prune);
    std::shared_ptr<KesGeometryBezier> clone =
        inherited.get() == this ? nullptr : std::const_pointer_cast<KesGeometryBezier>(std::static_pointer_cast<const KesGeometryBezier>(inherited));
    // A pruned path is kept as it is, and nothing inside it is mapped from here.
    if (m_path && !prune(m_path)) {
        // Works from the inside out: the path first replaces what it holds, then the mapping sees
        // that result together with the original path. If the same object comes back, no clone is
        // made for it.
        const KesObjectPtr mapped = mapping(m_path->sourceReplacingObjectsByTransitiveMapping(mapping, prune), m_path);
        if (mapped.get() != m_path.get()) {
            const auto path = std::dynamic_pointer_cast<const KesGeometryPathSource>(mapped);
            KES_ASSERT_CLASS(mapped, KesGeometryPathSource, "KesPath");
            if (!clone) clone = std::static_pointer_cast<KesGeometryBezier>(makeClone());
            clone->m_path = path->copy();
        }
    }
    return clone ? KesGeometryPtr(clone) : selfGeometry();
}
