/*
 * Adds scrolling to a rectangular geometry: each axis may have a scroll, given either as a content
 * length with an offset or as a count of viewport-sized pages with a current page. The scroll
 * classes keep their fields in Parts and pass them to a field table chosen by axis. The scroll
 * area measures itself through its base class and gives that size to its scrolls, which return
 * offset and content length; the offset then shifts the transform for sublayers. Edits go to the
 * base and to both scrolls, and the results are merged into one geometry.
 */
#include "geometry/KesGeometryScrollRect.h"
#include "animation/KesAttributeVisit.h"
#include "platform/core/KesDynamicType.h"

#include "animation/KesAttribute.h"
#include "animation/KesFieldTable.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {

// Answers null for every key, telling the coding calls that no scroll field has a default.
KesObjectPtr noDefault(const QString &, long) { return nullptr; }

// Evaluates a provider that must not be null. A result that is not a KesNumber counts as 0.
double valueOf(const KesValueProviderPtr &provider, const KesLayoutContext &context)
{
    const KesValuePtr value = provider->valueInContext(context.evaluationContext());
    const auto *number = dynamic_cast<const KesNumber *>(value.get());
    return number ? number->doubleValue() : 0;
}

// Reads "axis" (X or Y) and a number provider; a coding error otherwise.
KesAxis decodeScrollAxis(KesDecoder &decoder)
{
    if (!decoder.containsValueForKey(QStringLiteral("axis"))) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An axis scroll has no \"axis\"."));
        return KesAxis_None;
    }
    // The axis is kept as a 64-bit integer until it has been checked, so an out-of-range number is
    // reported as stored instead of being cut down to a valid axis by the cast.
    const std::int64_t axis = KesDefaultCoding::decodeInteger(QStringLiteral("axis"), decoder, &noDefault);
    if (decoder.failed()) return KesAxis_None;
    if (axis != KesAxis_X && axis != KesAxis_Y) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An axis scroll lies on axis %1.").arg(axis));
        return KesAxis_None;
    }
    // KesAxis_None is returned only together with a failure. Callers must therefore test failed()
    // before they build a scroll, whose constructor asserts on that axis.
    return static_cast<KesAxis>(axis);
}

KesValueProviderPtr decodeScrollNumber(KesDecoder &decoder, const QString &key)
{
    if (decoder.failed()) return nullptr;
    // A missing key gives a null object on purpose: it then fails the check below and is reported
    // with the same message as a value of the wrong type.
    const KesObjectPtr object = decoder.containsValueForKey(key) ? KesDefaultCoding::decodeValueProvider(key, decoder, &noDefault) : nullptr;
    if (decoder.failed()) return nullptr;
    const KesValueProviderPtr provider = KesAsValueProvider(object);
    if (!provider || provider->type() != KesTypeNumber) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The \"%1\" of an axis scroll is not a number provider.").arg(key));
        return nullptr;
    }
    if (!KesAcceptsAdjustableProvider(decoder, provider, key)) return nullptr;
    return provider;
}

// An edit's integer, from either number class (an adjustment hands the clamped value as a KesNumber).
std::optional<std::int64_t> scrollIntegerChange(const ns::Dictionary &changes, const QString &name)
{
    const KesObjectPtr value = changes.objectForKey(name);
    // No value means that the edit does not mention this field, which must stay distinct from an
    // edit that sets it to 0.
    if (!value) return std::nullopt;
    if (const auto n = kes_cast<ns::Number>(value)) return n->integerValue();
    // The cast drops the fraction, so 3.7 becomes 3. Code that wants rounding has to round before
    // it stores the number in the dictionary.
    if (const auto k = kes_cast<KesNumber>(value)) return static_cast<std::int64_t>(k->doubleValue());
    KES_FAIL("Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"), value->className(), QString());
}

// The geometry's rules, with the scrolls' own reading: a provider must be
// stored, and nothing has a default.
const KesFieldRules &scrollRules()
{
    static const KesFieldRules rules = [] {
        // Starts from the rules shared by geometries and replaces three entries. The integer rule
        // is replaced so that a page count can be edited with either number class.
        KesFieldRules r = kes_geometry::fieldRules();
        r.decodeProvider = [](const KesFieldRules &, KesDecoder &decoder, const QString &key, KesType) { return decodeScrollNumber(decoder, key); };
        r.integerChange = &scrollIntegerChange;
        r.defaultValueForKey = &noDefault;
        return r;
    }();
    return rules;
}

using DimensionParts = KesAxisScrollWithDimension::Parts;
using PagingParts = KesAxisScrollWithPaging::Parts;

// Each axis names its attributes after itself; the stored keys are the same for both.
const KesFieldTable<DimensionParts> &dimensionTable(KesAxis axis)
{
    using P = DimensionParts;
    // The rows for the two axes differ in attribute name only. Both write the keys "offset" and
    // "dimension", so stored fields do not tell which axis they belong to and the axis has to be
    // coded separately.
    static const KesFieldTable<P> x{KesAttributeGroup_Position,
                                    scrollRules(),
                                    {
                                        {.name = "scrollOffsetX", .member = &P::offset, .kind = KesAttributeKind_Position, .animated = true,
                                         .effect = KesAttributeEffect_Geometry, .key = "offset"},
                                        {.name = "scrollWidth", .member = &P::dimension, .kind = KesAttributeKind_Dimension, .animated = true,
                                         .effect = KesAttributeEffect_Geometry, .group = KesAttributeGroup_Dimensions, .key = "dimension"},
                                    }};
    static const KesFieldTable<P> y{KesAttributeGroup_Position,
                                    scrollRules(),
                                    {
                                        {.name = "scrollOffsetY", .member = &P::offset, .kind = KesAttributeKind_Position, .animated = true,
                                         .effect = KesAttributeEffect_Geometry, .key = "offset"},
                                        {.name = "scrollHeight", .member = &P::dimension, .kind = KesAttributeKind_Dimension, .animated = true,
                                         .effect = KesAttributeEffect_Geometry, .group = KesAttributeGroup_Dimensions, .key = "dimension"},
                                    }};
    // Whatever is not X gets the Y table. That is sound because the scroll constructor refuses
    // KesAxis_None and decoding accepts just X and Y.
    return axis == KesAxis_X ? x : y;
}

// A stored count of pages must be at least 1.
long readPageCount(long count, KesDecoder &decoder)
{
    // The count is returned even when it is refused; the rejection travels through the decoder's
    // failed state. A stored 0 is refused, a stored 1 is the smallest accepted count.
    if (count <= 0) decoder.fail(KesCodingError_Malformed, QStringLiteral("A paging scroll has %1 pages.").arg(count));
    return count;
}

const KesFieldTable<PagingParts> &pagingTable(KesAxis axis)
{
    using P = PagingParts;
    // The page is a provider and can be animated, whereas the count is a plain integer in Parts.
    // It has its own reading hook for that reason and is not marked as animated.
    static const KesFieldTable<P> x{KesAttributeGroup_Position,
                                    scrollRules(),
                                    {
                                        {.name = "scrollPageX", .member = &P::page, .kind = KesAttributeKind_PageOffset, .animated = true,
                                         .effect = KesAttributeEffect_Geometry, .key = "page"},
                                        {.name = "scrollHorizontalPageCount", .member = &P::pageCount, .kind = KesAttributeKind_PageCount,
                                         .effect = KesAttributeEffect_Geometry, .group = KesAttributeGroup_Dimensions, .readInteger = &readPageCount,
                                         .key = "pageCount"},
                                    }};
    static const KesFieldTable<P> y{KesAttributeGroup_Position,
                                    scrollRules(),
                                    {
                                        {.name = "scrollPageY", .member = &P::page, .kind = KesAttributeKind_PageOffset, .animated = true,
                                         .effect = KesAttributeEffect_Geometry, .key = "page"},
                                        {.name = "scrollVerticalPageCount", .member = &P::pageCount, .kind = KesAttributeKind_PageCount,
                                         .effect = KesAttributeEffect_Geometry, .group = KesAttributeGroup_Dimensions, .readInteger = &readPageCount,
                                         .key = "pageCount"},
                                    }};
    return axis == KesAxis_X ? x : y;
}

} // namespace

// Names, tables and viewport length are all chosen by axis, so a scroll without one would have no
// meaning.
KesAxisScroll::KesAxisScroll(KesAxis axis) : m_axis(axis) { KES_ASSERT(axis != KesAxis_None, "axis != KesAxis_None"); }

// ---- dimension scroll

KesAxisScrollWithDimension::KesAxisScrollWithDimension(KesAxis axis, KesValueProviderPtr offset, KesValueProviderPtr dimension)
    : KesAxisScroll(axis), m_parts{.offset = std::move(offset), .dimension = std::move(dimension)}
{
    // Both providers are evaluated without a null check later on, so their presence is settled
    // here.
    KES_ASSERT(m_parts.offset != nullptr, "offset != nil");
    KES_ASSERT(m_parts.dimension != nullptr, "dimension != nil");
}

// The factory takes the length first and the offset second, while the constructor takes them the
// other way round. Both have the same type, so the compiler would not notice a swap.
KesAxisScrollPtr KesAxisScrollWithDimension::scrollWithWidth(const KesValueProviderPtr &width, const KesValueProviderPtr &offset)
{
    return std::make_shared<KesAxisScrollWithDimension>(KesAxis_X, offset, width);
}
KesAxisScrollPtr KesAxisScrollWithDimension::scrollWithHeight(const KesValueProviderPtr &height, const KesValueProviderPtr &offset)
{
    return std::make_shared<KesAxisScrollWithDimension>(KesAxis_Y, offset, height);
}

// These names must match the rows of dimensionTable(): the adjustment dictionaries are keyed by
// them, and a name without a row would not be found when the change is applied.
QString KesAxisScrollWithDimension::offsetName() const { return m_axis == KesAxis_X ? QStringLiteral("scrollOffsetX") : QStringLiteral("scrollOffsetY"); }
QString KesAxisScrollWithDimension::dimensionName() const { return m_axis == KesAxis_X ? QStringLiteral("scrollWidth") : QStringLiteral("scrollHeight"); }

KesObjectPtr KesAxisScrollWithDimension::duplicate() const
{
    DimensionParts parts = m_parts;
    // The table duplicates the providers in a local Parts, so the new scroll does not share them
    // with this one.
    dimensionTable(m_axis).duplicate(parts);
    return std::make_shared<KesAxisScrollWithDimension>(m_axis, parts.offset, parts.dimension);
}

void KesAxisScrollWithDimension::encodeWithCoder(KesCoder &coder) const
{
    // The axis is stored beside the fields because initWithCoder() needs it to choose a table, and
    // the field keys are the same for both axes.
    KesDefaultCoding::encodeInteger(m_axis, QStringLiteral("axis"), coder, &noDefault);
    dimensionTable(m_axis).encode(m_parts, coder);
}

KesObjectPtr KesAxisScrollWithDimension::initWithCoder(KesDecoder &decoder)
{
    // The axis is read first since it selects the table; a failure must end the decode before the
    // table is chosen.
    const KesAxis axis = decodeScrollAxis(decoder);
    if (decoder.failed()) return nullptr;
    DimensionParts parts;
    if (!dimensionTable(axis).decode(parts, decoder)) return nullptr;
    return std::make_shared<KesAxisScrollWithDimension>(axis, parts.offset, parts.dimension);
}

// Offset and length are stored in absolute units here, so the parent size is ignored. The paging
// scroll does need it.
double KesAxisScrollWithDimension::scrollingOffsetForParentSize(KesSize2D, const KesLayoutContext &context) const
{
    return valueOf(m_parts.offset, context);
}
double KesAxisScrollWithDimension::scrollingDimensionForParentSize(KesSize2D, const KesLayoutContext &context) const
{
    return valueOf(m_parts.dimension, context);
}

std::vector<KesAttributePtr> KesAxisScrollWithDimension::attributes() const { return dimensionTable(m_axis).attributes(m_parts); }

KesObjectPtr KesAxisScrollWithDimension::attributeValueForName(const QString &name) const { return dimensionTable(m_axis).valueForName(m_parts, name); }

// The table looks only for the names of this scroll's own axis. One dictionary can thus be given
// to both scrolls of an area, and an entry for "scrollOffsetY" leaves the X scroll alone.
KesAxisScrollPtr KesAxisScrollWithDimension::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    DimensionParts parts = m_parts;
    // Returning this object when nothing changed matters: storingScrolls() compares pointers to
    // decide whether the area must be rebuilt.
    if (!attributes || !dimensionTable(m_axis).change(parts, *attributes)) return copy();
    return std::make_shared<KesAxisScrollWithDimension>(m_axis, parts.offset, parts.dimension);
}

KesAxisScrollPtr KesAxisScrollWithDimension::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    DimensionParts parts = m_parts;
    // A mapping that replaces nothing also gives back this same object, so the area can keep its
    // identity.
    if (!dimensionTable(m_axis).map(parts, mapping, prune)) return copy();
    return std::make_shared<KesAxisScrollWithDimension>(m_axis, parts.offset, parts.dimension);
}

// ---- paging scroll

KesAxisScrollWithPaging::KesAxisScrollWithPaging(KesAxis axis, KesValueProviderPtr page, long pageCount)
    : KesAxisScroll(axis), m_parts{.page = std::move(page), .pageCount = pageCount}
{
    // Stricter than the dimension scroll: the page must be present and also be a number provider.
    // Pages are numbered from 1, and there must be at least one.
    KES_ASSERT(m_parts.page && m_parts.page->type() == KesTypeNumber, "page != nil && page.type == KesTypeNumber");
    KES_ASSERT(m_parts.pageCount > 0, "pageCount > 0");
}

// The count comes first here but last in the constructor.
KesAxisScrollPtr KesAxisScrollWithPaging::scrollWithHorizontalPageCount(long pageCount, const KesValueProviderPtr &page)
{
    return std::make_shared<KesAxisScrollWithPaging>(KesAxis_X, page, pageCount);
}
KesAxisScrollPtr KesAxisScrollWithPaging::scrollWithVerticalPageCount(long pageCount, const KesValueProviderPtr &page)
{
    return std::make_shared<KesAxisScrollWithPaging>(KesAxis_Y, page, pageCount);
}

// The page and count names must match the rows of pagingTable(), because the adjustment dictionary
// below is keyed by them.
QString KesAxisScrollWithPaging::pageName() const { return m_axis == KesAxis_X ? QStringLiteral("scrollPageX") : QStringLiteral("scrollPageY"); }
QString KesAxisScrollWithPaging::pageCountName() const
{
    return m_axis == KesAxis_X ? QStringLiteral("scrollHorizontalPageCount") : QStringLiteral("scrollVerticalPageCount");
}

KesObjectPtr KesAxisScrollWithPaging::duplicate() const
{
    PagingParts parts = m_parts;
    // The page provider is the part that needs duplicating; the count is a plain number that was
    // already copied with Parts.
    pagingTable(m_axis).duplicate(parts);
    return std::make_shared<KesAxisScrollWithPaging>(m_axis, parts.page, parts.pageCount);
}

void KesAxisScrollWithPaging::encodeWithCoder(KesCoder &coder) const
{
    // Written for the same reason as in the dimension scroll: "page" and "pageCount" are the
    // stored keys on both axes.
    KesDefaultCoding::encodeInteger(m_axis, QStringLiteral("axis"), coder, &noDefault);
    pagingTable(m_axis).encode(m_parts, coder);
}

KesObjectPtr KesAxisScrollWithPaging::initWithCoder(KesDecoder &decoder)
{
    const KesAxis axis = decodeScrollAxis(decoder);
    if (decoder.failed()) return nullptr;
    PagingParts parts;
    if (!pagingTable(axis).decode(parts, decoder)) return nullptr;
    return std::make_shared<KesAxisScrollWithPaging>(axis, parts.page, parts.pageCount);
}

double KesAxisScrollWithPaging::scrollingOffsetForParentSize(KesSize2D size, const KesLayoutContext &context) const
{
    // Pages count from 1, so page 1 has offset 0. With a viewport of 100, page 3 gives 200, and
    // page 1.5, as may occur halfway through an animation, gives 50.
    return (valueOf(m_parts.page, context) - 1) * viewport(size);
}
double KesAxisScrollWithPaging::scrollingDimensionForParentSize(KesSize2D size, const KesLayoutContext &) const
{
    // The length follows the viewport: 3 pages are 300 long at a viewport of 100 and 600 at a
    // viewport of 200, with no stored value changing.
    return m_parts.pageCount * viewport(size);
}

std::vector<KesAttributePtr> KesAxisScrollWithPaging::attributes() const { return pagingTable(m_axis).attributes(m_parts); }

KesObjectPtr KesAxisScrollWithPaging::attributeValueForName(const QString &name) const { return pagingTable(m_axis).valueForName(m_parts, name); }

KesAxisScrollPtr KesAxisScrollWithPaging::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    PagingParts parts = m_parts;
    if (!attributes || !pagingTable(m_axis).change(parts, *attributes)) return copy();
    // The new scroll passes through the constructor, so an edited page count has to be above 0 as
    // well.
    return std::make_shared<KesAxisScrollWithPaging>(m_axis, parts.page, parts.pageCount);
}

KesAxisScrollPtr KesAxisScrollWithPaging::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    PagingParts parts = m_parts;
    // Only the page provider can contain objects to replace; the count is a plain integer that is
    // carried over into the new scroll.
    if (!pagingTable(m_axis).map(parts, mapping, prune)) return copy();
    return std::make_shared<KesAxisScrollWithPaging>(m_axis, parts.page, parts.pageCount);
}

// ---- scroll area

KesGeometryScrollRect::KesGeometryScrollRect(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z,
                                             KesValueProviderPtr rotationX, KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ,
                                             KesValueProviderPtr scale, KesAxisScrollPtr scrollX, KesAxisScrollPtr scrollY)
    : KesGeometryRect(std::move(layoutX), std::move(layoutY), std::move(z), std::move(rotationX), std::move(rotationY), std::move(rotationZ),
                      std::move(scale)),
      m_scrollX(std::move(scrollX)), m_scrollY(std::move(scrollY))
{
}

// Builds a new area that shares layouts, transform providers and scrolls with this one. A member
// added to the class must also be passed here, or clones made for edits would lose it.
std::shared_ptr<KesGeometryTransformable> KesGeometryScrollRect::makeClone() const
{
    return std::make_shared<KesGeometryScrollRect>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale, m_scrollX, m_scrollY);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryScrollRect::makeDuplicate() const
{
    // The cast relies on the base's duplicate being a scroll area. The base knows nothing of the
    // scrolls, so they are duplicated here; otherwise the two areas would go on sharing them.
    auto copy = std::static_pointer_cast<KesGeometryScrollRect>(KesGeometryRect::makeDuplicate());
    if (m_scrollX) copy->m_scrollX = std::static_pointer_cast<const KesAxisScroll>(m_scrollX->duplicate());
    if (m_scrollY) copy->m_scrollY = std::static_pointer_cast<const KesAxisScroll>(m_scrollY->duplicate());
    return copy;
}

KesScrollingKind KesGeometryScrollRect::scrollingKind() const
{
    const auto dim = [](const KesAxisScrollPtr &s) { return kes_isKind<KesAxisScrollWithDimension>(s.get()); };
    const auto page = [](const KesAxisScrollPtr &s) { return kes_isKind<KesAxisScrollWithPaging>(s.get()); };
    // The tests cover one scroll alone or two scrolls of the same class. What is left is invalid:
    // no scroll on either axis, or a mixture such as a dimension scroll on X with a paging scroll
    // on Y.
    if (dim(m_scrollX) && !m_scrollY) return KesScrollingKind_HorizontalDimension;
    if (!m_scrollX && dim(m_scrollY)) return KesScrollingKind_VerticalDimension;
    if (dim(m_scrollX) && dim(m_scrollY)) return KesScrollingKind_BothDimension;
    if (page(m_scrollX) && !m_scrollY) return KesScrollingKind_HorizontalPaging;
    if (!m_scrollX && page(m_scrollY)) return KesScrollingKind_VerticalPaging;
    if (page(m_scrollX) && page(m_scrollY)) return KesScrollingKind_BothPaging;
    return KesScrollingKind_Invalid;
}

void KesGeometryScrollRect::encodeWithCoder(KesCoder &coder) const
{
    KesGeometryRect::encodeWithCoder(coder);
    // A missing scroll is not written, and decoding takes the missing key to mean that the axis
    // does not scroll.
    if (m_scrollX) KesDefaultCoding::encodeObject(m_scrollX, QStringLiteral("scrollX"), coder, &noDefault);
    if (m_scrollY) KesDefaultCoding::encodeObject(m_scrollY, QStringLiteral("scrollY"), coder, &noDefault);
}

KesObjectPtr KesGeometryScrollRect::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    // The transform fields and the layouts are read before the scrolls, and each step returns at
    // once on failure, so the area is not built from partly read fields.
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    const auto read = [&decoder](const QString &key, KesAxis axis) -> KesAxisScrollPtr {
        // Null stands for a missing scroll as well as for a failed read. The caller tells them
        // apart by asking failed() after both axes.
        if (decoder.failed() || !decoder.containsValueForKey(key)) return nullptr;
        const KesObjectPtr object = KesDefaultCoding::decodeObject(key, decoder, &noDefault);
        if (decoder.failed() || !object) return nullptr;
        auto scroll = std::dynamic_pointer_cast<const KesAxisScroll>(object);
        // The axis is stored inside the scroll and also implied by the key, and the two must
        // agree. An X scroll under "scrollY" would otherwise measure the wrong side and answer to
        // the wrong attribute names.
        if (!scroll || scroll->axis() != axis) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("The \"%1\" of a scroll area is not a scroll on its axis (%2).").arg(key, object->className()));
            return nullptr;
        }
        return scroll;
    };
    auto scrollX = read(QStringLiteral("scrollX"), KesAxis_X);
    auto scrollY = read(QStringLiteral("scrollY"), KesAxis_Y);
    if (decoder.failed()) return nullptr;
    auto g = std::make_shared<KesGeometryScrollRect>(x, y, f.z, f.rotationX, f.rotationY, f.rotationZ, f.scale, scrollX, scrollY);
    // The area is built before the test because scrollingKind() looks at its scrolls. This refuses
    // an archive with no scroll or with two scrolls of different kinds, which decode well one by
    // one.
    if (g->scrollingKind() == KesScrollingKind_Invalid) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A scroll area needs a scroll of one kind on at least one axis."));
        return nullptr;
    }
    return g;
}

KesPoint2D KesGeometryScrollRect::scrollOffsetInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    // The area's own size serves as the viewport. An axis without a scroll has offset 0.
    return {m_scrollX ? m_scrollX->scrollingOffsetForParentSize(size, context) : 0, m_scrollY ? m_scrollY->scrollingOffsetForParentSize(size, context) : 0};
}

KesSize2D KesGeometryScrollRect::scrollSizeInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    // On an axis without a scroll the content is as long as the viewport, so there is nothing to
    // scroll.
    return {m_scrollX ? m_scrollX->scrollingDimensionForParentSize(size, context) : size.width,
            m_scrollY ? m_scrollY->scrollingDimensionForParentSize(size, context) : size.height};
}

ca::Transform3D KesGeometryScrollRect::subgeometryTransformInContext(const KesLayoutContext &context) const
{
    const KesPoint2D offset = scrollOffsetInContext(context);
    // The offset says how far the viewport has moved into the content, so the content moves the
    // opposite way: an offset of 100 on X shifts the sublayers by -100.
    return KesGeometryRect::subgeometryTransformInContext(context).translatedBy(-offset.x, -offset.y, 0);
}

ca::Transform3D KesGeometryScrollRect::invertableSubgeometryTransformInContext(const KesLayoutContext &context) const
{
    // The scroll shift is a plain translation and can be undone, so the same transform, offset
    // included, is used here.
    return subgeometryTransformInContext(context);
}

double KesGeometryScrollRect::valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const
{
    KES_ASSERT(axis != KesAxis_None, "axis != KesAxis_None");
    if (attribute < 0 || attribute > 8) KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
    // The scrolls play no part in axis attributes. These describe the area's own frame, which the
    // base handles once axis and attribute have been checked.
    return KesGeometryRect::valueForAxisAttribute(attribute, axis, context);
}

KesGeometryPtr KesGeometryScrollRect::adjustingAxisAttribute(KesAxisAttribute attribute, KesAxis axis, double value, const KesLayoutContext &context) const
{
    KES_ASSERT(axis != KesAxis_None, "axis != KesAxis_None");
    if (attribute < 0 || attribute > 8) KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
    return KesGeometryRect::adjustingAxisAttribute(attribute, axis, value, context);
}

std::vector<KesAttributePtr> KesGeometryScrollRect::attributes() const
{
    // The order is base, then X scroll, then Y scroll; visitAttributes() goes through them in the
    // same order.
    std::vector<KesAttributePtr> list = KesGeometryRect::attributes();
    for (const KesAxisScrollPtr &scroll : {m_scrollX, m_scrollY})
        if (scroll)
            for (const KesAttributePtr &a : scroll->attributes()) list.push_back(a);
    return list;
}

void KesGeometryScrollRect::visitAttributes(const KesAttributeVisitor &visitor) const
{
    KesGeometryRect::visitAttributes(visitor);
    for (const KesAxisScrollPtr &scroll : {m_scrollX, m_scrollY})
        if (scroll)
            for (const KesAttributePtr &a : scroll->attributes()) visitor(KesAttributeView::of(*a));
}

KesObjectPtr KesGeometryScrollRect::attributeValueForName(const QString &name) const
{
    // The scrolls are asked before the base, and null from one passes the question on. The X and Y
    // tables use different names, so the two scrolls do not answer for each other.
    if (m_scrollX)
        if (KesObjectPtr v = m_scrollX->attributeValueForName(name)) return v;
    if (m_scrollY)
        if (KesObjectPtr v = m_scrollY->attributeValueForName(name)) return v;
    return KesGeometryRect::attributeValueForName(name);
}

KesGeometryPtr KesGeometryScrollRect::storingScrolls(const KesGeometryPtr &inherited, const KesAxisScrollPtr &scrollX, const KesAxisScrollPtr &scrollY) const
{
    // Takes the base's result and fits the scrolls to it. If both pointers are unchanged, that
    // result is already right, whether it is this object or a new one carrying the old scrolls.
    if (scrollX == m_scrollX && scrollY == m_scrollY) return inherited;
    // If the base changed nothing it returned this object, which others may hold, so a clone is
    // made. If it returned another object, that one was just built for this edit, and writing into
    // it through the const cast avoids a second clone. The cast expects the base to return a
    // scroll area.
    auto clone = inherited.get() == this ? std::static_pointer_cast<KesGeometryScrollRect>(makeClone())
                                         : std::const_pointer_cast<KesGeometryScrollRect>(std::static_pointer_cast<const KesGeometryScrollRect>(inherited));
    clone->m_scrollX = scrollX;
    clone->m_scrollY = scrollY;
    return clone;
}

KesGeometryPtr KesGeometryScrollRect::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    // Base and scrolls all receive the full dictionary and pick out their own names. An axis
    // without a scroll passes null, which equals its member and so does not count as a change.
    return storingScrolls(KesGeometryRect::changingAttributes(attributes), m_scrollX ? m_scrollX->changingAttributes(attributes) : nullptr,
                          m_scrollY ? m_scrollY->changingAttributes(attributes) : nullptr);
}

KesGeometryPtr KesGeometryScrollRect::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    // Follows the same path as an edit: parts that the mapping left alone return themselves, and
    // storingScrolls() recognises them by pointer.
    return storingScrolls(KesGeometryRect::replacingObjectsByTransitiveMapping(mapping, prune),
                          m_scrollX ? m_scrollX->replacingObjectsByTransitiveMapping(mapping, prune) : nullptr,
                          m_scrollY ? m_scrollY->replacingObjectsByTransitiveMapping(mapping, prune) : nullptr);
}

// ---- moving the content's edges

KesAttributeDictionaryPtr KesAxisScrollWithDimension::attributeAdjustmentDictionaryForMovingMinEdge(bool movingMinEdge, KesSize2D size, double d,
                                                                                                    const KesLayoutContext &context) const
{
    const double dimension = scrollingDimensionForParentSize(size, context);
    const double offset = scrollingOffsetForParentSize(size, context);
    const double viewportDimension = viewport(size);
    auto result = ns::MutableDictionary::dictionary();
    // Moving the leading edge by d changes the length and the offset by the same amount, so the
    // visible content stays in place. With length 500 and offset 100, a d of -50 gives 550 and
    // 150; a d of 150 is held at 100 and gives 400 and 0.
    if (movingMinEdge) {
        // The leading edge may not move inside the viewport.
        const double moved = std::min(d, offset);
        result->setObject(KesNumber::numberWithValue(KesRound(dimension - moved)), dimensionName());
        result->setObject(KesNumber::numberWithValue(KesRound(offset - moved)), offsetName());
    } else {
        // The trailing edge may not move inside the viewport. With length 500, offset 100 and
        // viewport 200 the limit is 100 + 200 - 500 = -200, so a d of -300 is held at -200 and the
        // length becomes 300.
        const double moved = std::max(d, offset + viewportDimension - dimension);
        // The offset is measured from the leading edge, which stays put, so the dictionary carries
        // no entry for it.
        result->setObject(KesNumber::numberWithValue(KesRound(dimension + moved)), dimensionName());
    }
    return result->copy();
}

KesAttributeDictionaryPtr KesAxisScrollWithPaging::attributeAdjustmentDictionaryForMovingMinEdge(bool movingMinEdge, KesSize2D size, double d,
                                                                                                 const KesLayoutContext &context) const
{
    const double dimension = scrollingDimensionForParentSize(size, context);
    const double offset = scrollingOffsetForParentSize(size, context);
    const double p = viewport(size);
    auto result = ns::MutableDictionary::dictionary();
    // Everything below divides by the viewport length. Without one there are no pages to count,
    // and the empty dictionary asks for no change.
    if (p <= 0) return result->copy();
    // Adding or removing pages at the front renumbers the current one by the same amount. With a
    // viewport of 100, 3 pages and page 2 showing, a d of -100 gives 4 pages and page 3. A d of
    // 150 is held at the offset of 100 and gives 2 pages and page 1.
    if (movingMinEdge) {
        const double moved = std::min(d, offset);
        // The new length is turned into a whole count before the page is worked out, so the page
        // shifts by the number of pages really added or removed, not by the raw distance.
        const auto pages = static_cast<std::int64_t>(KesRound((dimension - moved) / p));
        result->setObject(ns::Number::numberWithInteger(pages), pageCountName());
        // The current page keeps showing the same content.
        result->setObject(KesNumber::numberWithValue(static_cast<double>(pages - m_parts.pageCount) + (offset / p + 1)), pageName());
    } else {
        // The limit keeps the page in view, rounded up to a whole page. With a viewport of 100, an
        // offset of 150 and 4 pages, KesCeil(2.5) is 3, so the limit is 300 - 400 = -100 and 3
        // pages remain.
        const double moved = std::max(d, KesCeil(offset / p + 1) * p - dimension);
        // The page is left out because removing or adding pages at the end does not renumber those
        // before them.
        result->setObject(ns::Number::numberWithDouble(KesRound((dimension + moved) / p)), pageCountName());
    }
    return result->copy();
}

// ---- converting between kinds

KesGeometryPtr KesGeometryScrollRect::convertingToScrollingKind(KesScrollingKind kind, const KesLayoutContext &context) const
{
    // Asking for the present kind returns this object, so no scroll is rebuilt and no animated
    // value is replaced by a constant.
    if (kind == scrollingKind()) return selfGeometry();
    enum Wanted { None, Dimension, Paging };
    // Splits the requested kind into a wish for each axis. A kind that does not name an axis gives
    // None, and that axis loses its scroll.
    const auto wantedX = [kind] {
        if (kind == KesScrollingKind_HorizontalPaging || kind == KesScrollingKind_BothPaging) return Paging;
        if (kind == KesScrollingKind_HorizontalDimension || kind == KesScrollingKind_BothDimension) return Dimension;
        return None;
    }();
    const auto wantedY = [kind] {
        if (kind == KesScrollingKind_VerticalPaging || kind == KesScrollingKind_BothPaging) return Paging;
        if (kind == KesScrollingKind_VerticalDimension || kind == KesScrollingKind_BothDimension) return Dimension;
        return None;
    }();
    // Content, offset and viewport are measured with the present scrolls in the given context, so
    // that the new scrolls can start from what is visible there.
    const KesSize2D content = scrollSizeInContext(context);
    const KesPoint2D offset = scrollOffsetInContext(context);
    const KesSize2D viewportSize = sizeInContext(context);
    const auto convert = [](const KesAxisScrollPtr &current, Wanted wanted, KesAxis axis, double dimension, double at, double viewport) -> KesAxisScrollPtr {
        if (wanted == None) return nullptr;
        if (wanted == Dimension) {
            // A scroll already of the wanted class is kept as it is, with its providers. Going
            // from a horizontal to a two-axis dimension scroll thus leaves the X scroll untouched.
            if (current && KesDynamicType(current) == typeid(KesAxisScrollWithDimension)) return current;
            // The new scroll holds constants measured in this context, so an animation of the
            // replaced scroll is not carried over. Page 2 of 3 at a viewport of 100 becomes length
            // 300 and offset 100. An axis that had no scroll starts with the viewport's length and
            // offset 0.
            return axis == KesAxis_X ? KesAxisScrollWithDimension::scrollWithWidth(KesNumber::numberWithValue(dimension), KesNumber::numberWithValue(at))
                                     : KesAxisScrollWithDimension::scrollWithHeight(KesNumber::numberWithValue(dimension), KesNumber::numberWithValue(at));
        }
        if (current && KesDynamicType(current) == typeid(KesAxisScrollWithPaging)) return current;
        // A viewport without extent holds one page.
        const long pages = viewport > 0 ? std::max(1L, static_cast<long>(KesCeil(dimension / viewport))) : 1;
        // The count is rounded up so that the pages cover the whole content, and an offset between
        // two pages goes to the later one. Content of 250 at a viewport of 100 gives 3 pages; an
        // offset of 120 gives page 3, an offset of 100 gives page 2.
        const double page = viewport > 0 ? KesCeil(at / viewport) + 1 : 1;
        return axis == KesAxis_X ? KesAxisScrollWithPaging::scrollWithHorizontalPageCount(pages, KesNumber::numberWithValue(page))
                                 : KesAxisScrollWithPaging::scrollWithVerticalPageCount(pages, KesNumber::numberWithValue(page));
    };
    // The clone brings along layouts and transform, so the two scrolls are the only members
    // replaced, and this area stays as it was.
    auto clone = std::static_pointer_cast<KesGeometryScrollRect>(makeClone());
    clone->m_scrollX = convert(m_scrollX, wantedX, KesAxis_X, content.width, offset.x, viewportSize.width);
    clone->m_scrollY = convert(m_scrollY, wantedY, KesAxis_Y, content.height, offset.y, viewportSize.height);
    return clone;
}
