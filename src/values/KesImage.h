#pragma once
// The image value: one picture at one or more scales (image resources in
// ascending order of scale). It can be keyframed but does not blend: an
// animation shows the earlier image until the very end, then the later one.
// No arithmetic.

#include "values/KesImageResource.h"
#include "values/KesValue.h"

#include "foundation/KesResourceContainer.h"
#include "platform/graphics/NSImage.h"

#include <vector>

class KesImage;
using KesImagePtr = std::shared_ptr<const KesImage>;
using KesImageResourceArray = std::vector<KesImageResourcePtr>;

class KesImage : public KesValue, public KesResourceContainer {
public:
    static KesImagePtr imageWithResource(const KesImageResourcePtr &resource);
    static KesImagePtr imageWithResources(const KesImageResourceArray &resources);
    static KesImagePtr zero() { return imageWithResources({}); }
    static KesImagePtr random() { return zero(); }

    // Sorted stably by scale (resources of equal scale keep their order).
    explicit KesImage(const KesImageResourceArray &resources);

    const KesImageResourceArray &resources() const { return m_resources; }
    // The platform image of the pictures: the first resource's size in
    // points, one bitmap per resource with a picture (its scale its pixel
    // width over that size); nullptr without resources.
    ns::ImagePtr nsImage() const;
    KesImagePtr replacingResources(const KesImageResourceArray &resources) const { return imageWithResources(resources); }
    // The first resource's duration; 0 without resources.
    double duration() const { return m_resources.empty() ? 0 : m_resources.front()->duration(); }
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    // Every resource with an equal member in the set is replaced by that member.
    KesImagePtr reusingTransitiveResources(const ns::Set &resources) const;
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override { return reusingTransitiveResources(resources); }

    KesType type() const override { return KesTypeImage; }
    KesValuePtr interpolateToValue(const KesValuePtr &other, double phase) const override;
    KesValuePtr add(const KesValuePtr &other) const override;
    KesValuePtr subtract(const KesValuePtr &other) const override;
    KesValuePtr multiply(const KesValuePtr &other) const override;
    KesValuePtr multiplyByConstant(double constant) const override;
    bool supportsArithmetics() const override { return false; }
    KesValuePtr zeroOfClass() const override { return zero(); }
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    KesObjectPtr duplicate() const override;

    void encodeWithCoder(KesCoder &coder) const override;
    static KesImagePtr initWithCoder(KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesImage"); }
    QString description() const override;

private:
    struct Decoded {};
    KesImage(Decoded, KesImageResourceArray resources) : m_resources(std::move(resources)) {}
    KesImageResourceArray m_resources;
};
