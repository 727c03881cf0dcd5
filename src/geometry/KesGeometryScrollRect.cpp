#include "geometry/KesGeometryScrollRect.h"

#include "animation/KesAttribute.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {

KesObjectPtr noDefault(const QString &, long) { return nullptr; }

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
    const std::int64_t axis = KesDefaultCoding::decodeInteger(QStringLiteral("axis"), decoder, &noDefault);
    if (decoder.failed()) return KesAxis_None;
    if (axis != KesAxis_X && axis != KesAxis_Y) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An axis scroll lies on axis %1.").arg(axis));
        return KesAxis_None;
    }
    return static_cast<KesAxis>(axis);
}

KesValueProviderPtr decodeScrollNumber(KesDecoder &decoder, const QString &key)
{
    if (decoder.failed()) return nullptr;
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

} // namespace

KesAxisScroll::KesAxisScroll(KesAxis axis) : m_axis(axis) { KES_ASSERT(axis != KesAxis_None, "axis != KesAxis_None"); }

// ---- dimension scroll

KesAxisScrollWithDimension::KesAxisScrollWithDimension(KesAxis axis, KesValueProviderPtr offset, KesValueProviderPtr dimension)
    : KesAxisScroll(axis), m_offset(std::move(offset)), m_dimension(std::move(dimension))
{
    KES_ASSERT(m_offset != nullptr, "offset != nil");
    KES_ASSERT(m_dimension != nullptr, "dimension != nil");
}

KesAxisScrollPtr KesAxisScrollWithDimension::scrollWithWidth(const KesValueProviderPtr &width, const KesValueProviderPtr &offset)
{
    return std::make_shared<KesAxisScrollWithDimension>(KesAxis_X, offset, width);
}
KesAxisScrollPtr KesAxisScrollWithDimension::scrollWithHeight(const KesValueProviderPtr &height, const KesValueProviderPtr &offset)
{
    return std::make_shared<KesAxisScrollWithDimension>(KesAxis_Y, offset, height);
}

QString KesAxisScrollWithDimension::offsetName() const { return m_axis == KesAxis_X ? QStringLiteral("scrollOffsetX") : QStringLiteral("scrollOffsetY"); }
QString KesAxisScrollWithDimension::dimensionName() const { return m_axis == KesAxis_X ? QStringLiteral("scrollWidth") : QStringLiteral("scrollHeight"); }

KesObjectPtr KesAxisScrollWithDimension::duplicate() const
{
    return std::make_shared<KesAxisScrollWithDimension>(m_axis, KesDuplicateProvider(m_offset), KesDuplicateProvider(m_dimension));
}

void KesAxisScrollWithDimension::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeInteger(m_axis, QStringLiteral("axis"), coder, &noDefault);
    KesDefaultCoding::encodeValueProvider(m_offset, QStringLiteral("offset"), coder, &noDefault);
    KesDefaultCoding::encodeValueProvider(m_dimension, QStringLiteral("dimension"), coder, &noDefault);
}

KesObjectPtr KesAxisScrollWithDimension::initWithCoder(KesDecoder &decoder)
{
    const KesAxis axis = decodeScrollAxis(decoder);
    auto offset = decodeScrollNumber(decoder, QStringLiteral("offset"));
    auto dimension = decodeScrollNumber(decoder, QStringLiteral("dimension"));
    if (decoder.failed()) return nullptr;
    return std::make_shared<KesAxisScrollWithDimension>(axis, offset, dimension);
}

double KesAxisScrollWithDimension::scrollingOffsetForParentSize(KesSize2D, const KesLayoutContext &context) const { return valueOf(m_offset, context); }
double KesAxisScrollWithDimension::scrollingDimensionForParentSize(KesSize2D, const KesLayoutContext &context) const
{
    return valueOf(m_dimension, context);
}

std::vector<KesAttributePtr> KesAxisScrollWithDimension::attributes() const
{
    return {KesAttribute::attributeWithName(offsetName(), m_offset, KesAttributeKind_Position, KesAttributeGroup_Position, true, KesAttributeEffect_Geometry),
            KesAttribute::attributeWithName(dimensionName(), m_dimension, KesAttributeKind_Dimension, KesAttributeGroup_Dimensions, true,
                                            KesAttributeEffect_Geometry)};
}

KesObjectPtr KesAxisScrollWithDimension::attributeValueForName(const QString &name) const
{
    if (name == offsetName()) return m_offset;
    if (name == dimensionName()) return m_dimension;
    return nullptr;
}

KesAxisScrollPtr KesAxisScrollWithDimension::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    const auto offset = KesRequestedProvider(attributes, offsetName(), m_offset);
    const auto dimension = KesRequestedProvider(attributes, dimensionName(), m_dimension);
    if (offset == m_offset && dimension == m_dimension) return copy();
    return std::make_shared<KesAxisScrollWithDimension>(m_axis, offset, dimension);
}

KesAxisScrollPtr KesAxisScrollWithDimension::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const auto offset = KesMappedProvider(m_offset, mapping, prune);
    const auto dimension = KesMappedProvider(m_dimension, mapping, prune);
    if (offset == m_offset && dimension == m_dimension) return copy();
    return std::make_shared<KesAxisScrollWithDimension>(m_axis, offset, dimension);
}

// ---- paging scroll

KesAxisScrollWithPaging::KesAxisScrollWithPaging(KesAxis axis, KesValueProviderPtr page, long pageCount)
    : KesAxisScroll(axis), m_page(std::move(page)), m_pageCount(pageCount)
{
    KES_ASSERT(m_page && m_page->type() == KesTypeNumber, "page != nil && page.type == KesTypeNumber");
    KES_ASSERT(m_pageCount > 0, "pageCount > 0");
}

KesAxisScrollPtr KesAxisScrollWithPaging::scrollWithHorizontalPageCount(long pageCount, const KesValueProviderPtr &page)
{
    return std::make_shared<KesAxisScrollWithPaging>(KesAxis_X, page, pageCount);
}
KesAxisScrollPtr KesAxisScrollWithPaging::scrollWithVerticalPageCount(long pageCount, const KesValueProviderPtr &page)
{
    return std::make_shared<KesAxisScrollWithPaging>(KesAxis_Y, page, pageCount);
}

QString KesAxisScrollWithPaging::pageName() const { return m_axis == KesAxis_X ? QStringLiteral("scrollPageX") : QStringLiteral("scrollPageY"); }
QString KesAxisScrollWithPaging::pageCountName() const
{
    return m_axis == KesAxis_X ? QStringLiteral("scrollHorizontalPageCount") : QStringLiteral("scrollVerticalPageCount");
}

KesObjectPtr KesAxisScrollWithPaging::duplicate() const { return std::make_shared<KesAxisScrollWithPaging>(m_axis, KesDuplicateProvider(m_page), m_pageCount); }

void KesAxisScrollWithPaging::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeInteger(m_axis, QStringLiteral("axis"), coder, &noDefault);
    KesDefaultCoding::encodeValueProvider(m_page, QStringLiteral("page"), coder, &noDefault);
    KesDefaultCoding::encodeInteger(m_pageCount, QStringLiteral("pageCount"), coder, &noDefault);
}

KesObjectPtr KesAxisScrollWithPaging::initWithCoder(KesDecoder &decoder)
{
    const KesAxis axis = decodeScrollAxis(decoder);
    auto page = decodeScrollNumber(decoder, QStringLiteral("page"));
    if (decoder.failed()) return nullptr;
    const std::int64_t count = KesDefaultCoding::decodeInteger(QStringLiteral("pageCount"), decoder, &noDefault);
    if (decoder.failed()) return nullptr;
    if (count <= 0) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A paging scroll has %1 pages.").arg(count));
        return nullptr;
    }
    return std::make_shared<KesAxisScrollWithPaging>(axis, page, static_cast<long>(count));
}

double KesAxisScrollWithPaging::scrollingOffsetForParentSize(KesSize2D size, const KesLayoutContext &context) const
{
    return (valueOf(m_page, context) - 1) * viewport(size);
}
double KesAxisScrollWithPaging::scrollingDimensionForParentSize(KesSize2D size, const KesLayoutContext &) const { return m_pageCount * viewport(size); }

std::vector<KesAttributePtr> KesAxisScrollWithPaging::attributes() const
{
    return {KesAttribute::attributeWithName(pageName(), m_page, KesAttributeKind_PageOffset, KesAttributeGroup_Position, true, KesAttributeEffect_Geometry),
            KesAttribute::attributeWithName(pageCountName(), ns::Number::numberWithInteger(m_pageCount), KesAttributeKind_PageCount,
                                            KesAttributeGroup_Dimensions, false, KesAttributeEffect_Geometry)};
}

KesObjectPtr KesAxisScrollWithPaging::attributeValueForName(const QString &name) const
{
    if (name == pageName()) return m_page;
    if (name == pageCountName()) return ns::Number::numberWithInteger(m_pageCount);
    return nullptr;
}

KesAxisScrollPtr KesAxisScrollWithPaging::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    const auto page = KesRequestedProvider(attributes, pageName(), m_page);
    long count = m_pageCount;
    if (const KesObjectPtr value = attributes ? attributes->objectForKey(pageCountName()) : nullptr) {
        if (const auto n = kes_cast<ns::Number>(value)) count = static_cast<long>(n->integerValue());
        else if (const auto k = kes_cast<KesNumber>(value)) count = static_cast<long>(k->doubleValue());
        else KES_FAIL("Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"), value->className(), QString());
    }
    if (page == m_page && count == m_pageCount) return copy();
    return std::make_shared<KesAxisScrollWithPaging>(m_axis, page, count);
}

KesAxisScrollPtr KesAxisScrollWithPaging::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const auto page = KesMappedProvider(m_page, mapping, prune);
    if (page == m_page) return copy();
    return std::make_shared<KesAxisScrollWithPaging>(m_axis, page, m_pageCount);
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

std::shared_ptr<KesGeometryTransformable> KesGeometryScrollRect::makeClone() const
{
    return std::make_shared<KesGeometryScrollRect>(m_layoutX, m_layoutY, m_transform.z, m_transform.rotationX, m_transform.rotationY, m_transform.rotationZ, m_transform.scale, m_scrollX, m_scrollY);
}

std::shared_ptr<KesGeometryTransformable> KesGeometryScrollRect::makeDuplicate() const
{
    auto copy = std::static_pointer_cast<KesGeometryScrollRect>(KesGeometryRect::makeDuplicate());
    if (m_scrollX) copy->m_scrollX = std::static_pointer_cast<const KesAxisScroll>(m_scrollX->duplicate());
    if (m_scrollY) copy->m_scrollY = std::static_pointer_cast<const KesAxisScroll>(m_scrollY->duplicate());
    return copy;
}

KesScrollingKind KesGeometryScrollRect::scrollingKind() const
{
    const auto dim = [](const KesAxisScrollPtr &s) { return kes_isKind<KesAxisScrollWithDimension>(s.get()); };
    const auto page = [](const KesAxisScrollPtr &s) { return kes_isKind<KesAxisScrollWithPaging>(s.get()); };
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
    if (m_scrollX) KesDefaultCoding::encodeObject(m_scrollX, QStringLiteral("scrollX"), coder, &noDefault);
    if (m_scrollY) KesDefaultCoding::encodeObject(m_scrollY, QStringLiteral("scrollY"), coder, &noDefault);
}

KesObjectPtr KesGeometryScrollRect::initWithCoder(KesDecoder &decoder)
{
    TransformFields f;
    if (!decodeTransformFields(decoder, &KesGeometryTransformable::defaultValueForKey, f)) return nullptr;
    KesAxisSizableLayoutPtr x, y;
    if (!decodeLayouts(decoder, x, y)) return nullptr;
    const auto read = [&decoder](const QString &key, KesAxis axis) -> KesAxisScrollPtr {
        if (decoder.failed() || !decoder.containsValueForKey(key)) return nullptr;
        const KesObjectPtr object = KesDefaultCoding::decodeObject(key, decoder, &noDefault);
        if (decoder.failed() || !object) return nullptr;
        auto scroll = std::dynamic_pointer_cast<const KesAxisScroll>(object);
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
    if (g->scrollingKind() == KesScrollingKind_Invalid) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A scroll area needs a scroll of one kind on at least one axis."));
        return nullptr;
    }
    return g;
}

KesPoint2D KesGeometryScrollRect::scrollOffsetInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    return {m_scrollX ? m_scrollX->scrollingOffsetForParentSize(size, context) : 0, m_scrollY ? m_scrollY->scrollingOffsetForParentSize(size, context) : 0};
}

KesSize2D KesGeometryScrollRect::scrollSizeInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    return {m_scrollX ? m_scrollX->scrollingDimensionForParentSize(size, context) : size.width,
            m_scrollY ? m_scrollY->scrollingDimensionForParentSize(size, context) : size.height};
}

ca::Transform3D KesGeometryScrollRect::subgeometryTransformInContext(const KesLayoutContext &context) const
{
    const KesPoint2D offset = scrollOffsetInContext(context);
    return KesGeometryRect::subgeometryTransformInContext(context).translatedBy(-offset.x, -offset.y, 0);
}

ca::Transform3D KesGeometryScrollRect::invertableSubgeometryTransformInContext(const KesLayoutContext &context) const
{
    return subgeometryTransformInContext(context);
}

double KesGeometryScrollRect::valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const
{
    KES_ASSERT(axis != KesAxis_None, "axis != KesAxis_None");
    if (attribute < 0 || attribute > 8) KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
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
    std::vector<KesAttributePtr> list = KesGeometryRect::attributes();
    for (const KesAxisScrollPtr &scroll : {m_scrollX, m_scrollY})
        if (scroll)
            for (const KesAttributePtr &a : scroll->attributes()) list.push_back(a);
    return list;
}

KesObjectPtr KesGeometryScrollRect::attributeValueForName(const QString &name) const
{
    if (m_scrollX)
        if (KesObjectPtr v = m_scrollX->attributeValueForName(name)) return v;
    if (m_scrollY)
        if (KesObjectPtr v = m_scrollY->attributeValueForName(name)) return v;
    return KesGeometryRect::attributeValueForName(name);
}

KesGeometryPtr KesGeometryScrollRect::storingScrolls(const KesGeometryPtr &inherited, const KesAxisScrollPtr &scrollX, const KesAxisScrollPtr &scrollY) const
{
    if (scrollX == m_scrollX && scrollY == m_scrollY) return inherited;
    auto clone = inherited.get() == this ? std::static_pointer_cast<KesGeometryScrollRect>(makeClone())
                                         : std::const_pointer_cast<KesGeometryScrollRect>(std::static_pointer_cast<const KesGeometryScrollRect>(inherited));
    clone->m_scrollX = scrollX;
    clone->m_scrollY = scrollY;
    return clone;
}

KesGeometryPtr KesGeometryScrollRect::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    return storingScrolls(KesGeometryRect::changingAttributes(attributes), m_scrollX ? m_scrollX->changingAttributes(attributes) : nullptr,
                          m_scrollY ? m_scrollY->changingAttributes(attributes) : nullptr);
}

KesGeometryPtr KesGeometryScrollRect::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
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
    if (movingMinEdge) {
        // The leading edge may not move inside the viewport.
        const double moved = std::min(d, offset);
        result->setObject(KesNumber::numberWithValue(KesRound(dimension - moved)), dimensionName());
        result->setObject(KesNumber::numberWithValue(KesRound(offset - moved)), offsetName());
    } else {
        const double moved = std::max(d, offset + viewportDimension - dimension);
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
    if (p <= 0) return result->copy();
    if (movingMinEdge) {
        const double moved = std::min(d, offset);
        const auto pages = static_cast<std::int64_t>(KesRound((dimension - moved) / p));
        result->setObject(ns::Number::numberWithInteger(pages), pageCountName());
        // The current page keeps showing the same content.
        result->setObject(KesNumber::numberWithValue(static_cast<double>(pages - m_pageCount) + (offset / p + 1)), pageName());
    } else {
        const double moved = std::max(d, KesCeil(offset / p + 1) * p - dimension);
        result->setObject(ns::Number::numberWithDouble(KesRound((dimension + moved) / p)), pageCountName());
    }
    return result->copy();
}

// ---- converting between kinds

KesGeometryPtr KesGeometryScrollRect::convertingToScrollingKind(KesScrollingKind kind, const KesLayoutContext &context) const
{
    if (kind == scrollingKind()) return selfGeometry();
    enum Wanted { None, Dimension, Paging };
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
    const KesSize2D content = scrollSizeInContext(context);
    const KesPoint2D offset = scrollOffsetInContext(context);
    const KesSize2D viewportSize = sizeInContext(context);
    const auto convert = [](const KesAxisScrollPtr &current, Wanted wanted, KesAxis axis, double dimension, double at, double viewport) -> KesAxisScrollPtr {
        if (wanted == None) return nullptr;
        if (wanted == Dimension) {
            if (current && typeid(*current) == typeid(KesAxisScrollWithDimension)) return current;
            return axis == KesAxis_X ? KesAxisScrollWithDimension::scrollWithWidth(KesNumber::numberWithValue(dimension), KesNumber::numberWithValue(at))
                                     : KesAxisScrollWithDimension::scrollWithHeight(KesNumber::numberWithValue(dimension), KesNumber::numberWithValue(at));
        }
        if (current && typeid(*current) == typeid(KesAxisScrollWithPaging)) return current;
        // A viewport without extent holds one page.
        const long pages = viewport > 0 ? std::max(1L, static_cast<long>(KesCeil(dimension / viewport))) : 1;
        const double page = viewport > 0 ? KesCeil(at / viewport) + 1 : 1;
        return axis == KesAxis_X ? KesAxisScrollWithPaging::scrollWithHorizontalPageCount(pages, KesNumber::numberWithValue(page))
                                 : KesAxisScrollWithPaging::scrollWithVerticalPageCount(pages, KesNumber::numberWithValue(page));
    };
    auto clone = std::static_pointer_cast<KesGeometryScrollRect>(makeClone());
    clone->m_scrollX = convert(m_scrollX, wantedX, KesAxis_X, content.width, offset.x, viewportSize.width);
    clone->m_scrollY = convert(m_scrollY, wantedY, KesAxis_Y, content.height, offset.y, viewportSize.height);
    return clone;
}
