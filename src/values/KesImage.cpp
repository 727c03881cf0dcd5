/*
 * Holds a list of image resources and answers the value operations by passing them on to each
 * resource. The factory functions go through the public constructor, which rejects null entries
 * and sorts by scale; decoding uses a private constructor that does neither. Equality and hashing
 * walk the list in its order, so that order is part of the value. Operations that change something
 * build a new image and leave this one as it was.
 */
#include "values/KesImage.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

#include <algorithm>

namespace {
// The cast is unchecked, so the kind is asserted first. The reference is borrowed from the
// argument and lives no longer than it does.
const KesImage &imageArgument(const KesObject *other)
{
    KES_ASSERT_VALUE_KIND(other, KesImage, "[other isKindOfClass: [KesImage class]]");
    return *static_cast<const KesImage *>(other);
}
} // namespace

KesImage::KesImage(const KesImageResourceArray &resources) : m_resources(resources)
{
    // Must come before the sort, whose comparison dereferences both pointers.
    for (const auto &r : m_resources) KES_ASSERT(r != nullptr);
    std::stable_sort(m_resources.begin(), m_resources.end(),
                     [](const KesImageResourcePtr &a, const KesImageResourcePtr &b) { return a->compare(*b) == KesOrderedAscending; });
}

KesImagePtr KesImage::imageWithResource(const KesImageResourcePtr &resource)
{
    // A null resource gives the empty image, since a list holding null would fail the
    // constructor's assertion.
    return imageWithResources(resource ? KesImageResourceArray{resource} : KesImageResourceArray{});
}

KesImagePtr KesImage::imageWithResources(const KesImageResourceArray &resources) { return std::make_shared<const KesImage>(resources); }

ns::ImagePtr KesImage::nsImage() const
{
    if (m_resources.empty()) return nullptr;
    const KesSize2D points = m_resources.front()->pointSize();
    std::vector<ns::BitmapImageRepPtr> bitmaps;
    // A resource without a picture, or one that yields no bitmap, is skipped, so there may be
    // fewer bitmaps than resources.
    for (const KesImageResourcePtr &resource : m_resources)
        if (resource->CGImage())
            if (ns::BitmapImageRepPtr bitmap = ns::BitmapImageRep::fromImage(*resource->CGImage())) bitmaps.push_back(bitmap);
    return ns::Image::imageWithBitmaps(cg::Size(points.width, points.height), std::move(bitmaps));
}

ns::MutableSetPtr KesImage::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    ns::MutableSetPtr set = KesResourceSetForMode(mode);
    for (const auto &r : m_resources) set->addObject(r);
    return set;
}

KesImagePtr KesImage::reusingTransitiveResources(const ns::Set &resources) const
{
    KesImageResourceArray reused;
    for (const auto &r : m_resources) {
        // A resource with no equal member in the set is kept, so the list stays the same length.
        const auto member = kes_cast<KesImageResource>(resources.member(r.get()));
        reused.push_back(member ? member : r);
    }
    return imageWithResources(reused);
}

KesValuePtr KesImage::interpolateToValue(const KesValuePtr &other, double phase) const
{
    imageArgument(other.get());
    // At phase 0.9 the answer is still this image; at 1 it is the other one. The kind of the other
    // value is checked at every phase.
    return KesMoreOrEqual(phase, 1) ? other : selfValue();
}

KesValuePtr KesImage::add(const KesValuePtr &other) const
{
    imageArgument(other.get());
    KES_FAIL("Arithmetics not supported.");
}

KesValuePtr KesImage::subtract(const KesValuePtr &other) const
{
    imageArgument(other.get());
    KES_FAIL("Arithmetics not supported.");
}

KesValuePtr KesImage::multiply(const KesValuePtr &other) const
{
    imageArgument(other.get());
    KES_FAIL("Arithmetics not supported.");
}

KesValuePtr KesImage::multiplyByConstant(double) const { KES_FAIL("Arithmetics not supported."); }

bool KesImage::isEqualForAnimationTo(const KesObject *other) const
{
    const KesImage &o = imageArgument(other);
    // Besides being a quick answer, this keeps the index into the other list in range below.
    if (m_resources.size() != o.m_resources.size()) return false;
    for (std::size_t i = 0; i < m_resources.size(); ++i)
        if (!m_resources[i]->isEqualForAnimationTo(o.m_resources[i].get())) return false;
    return true;
}

KesHashValue KesImage::hashForAnimation() const
{
    KesHashValue seed = 0;
    for (const auto &r : m_resources) KesHashAggregate(&seed, r->hashForAnimation());
    return seed;
}

KesObjectPtr KesImage::duplicate() const
{
    KesImageResourceArray copies;
    // The cast relies on KesImageResource::duplicate() returning a KesImageResource.
    for (const auto &r : m_resources) copies.push_back(std::static_pointer_cast<const KesImageResource>(r->duplicate()));
    return imageWithResources(copies);
}

void KesImage::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeObject(ns::Array::arrayWithObjects(ns::Array::Storage(m_resources.begin(), m_resources.end())), QStringLiteral("resources"),
                                   coder, {});
}

KesImagePtr KesImage::initWithCoder(KesDecoder &decoder)
{
    const KesObjectPtr object = KesDefaultCoding::decodeObject(QStringLiteral("resources"), decoder, {});
    if (decoder.failed()) return nullptr;
    KesImageResourceArray resources;
    // With no stored object and no decoder failure the result is an image without resources.
    if (object) {
        const auto array = kes_cast<ns::Array>(object);
        if (!array) return decoder.fail(KesCodingError_Malformed, QStringLiteral("An image's resources must be an array.")), nullptr;
        for (const KesObjectPtr &o : *array) {
            auto r = kes_cast<KesImageResource>(o);
            if (!r) return decoder.fail(KesCodingError_Malformed, QStringLiteral("An image may only hold image resources.")), nullptr;
            resources.push_back(std::move(r));
        }
    }
    // This constructor keeps the stored order and does not check for null; the loop above has
    // already refused null entries. It is private, so make_shared could not call it.
    return KesImagePtr(new KesImage(Decoded{}, std::move(resources)));
}

QString KesImage::description() const
{
    return KesDescription::descriptionOfObject(this, std::vector<KesObjectPtr>(m_resources.begin(), m_resources.end()), true);
}
