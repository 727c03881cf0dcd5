#include "platform/layers/CALayerPainting+Internals.h"

#include <typeinfo>

namespace ca::painting {

// ---- What painting keeps between paints
//
// A layer keeps its blurred shadow and, when it rasterises, its bitmap. Both
// are checked on every paint against a digest of everything they were drawn
// from, every value read as shown at the moment, so a change of any property
// shown, or an animation running, draws them again.

namespace {

// What painting keeps, by layer, for each thread that paints. The entries
// of layers that are gone are dropped now and then; an entry left by a
// freed layer at the address of a new one is found stale by its owner.
struct PaintingCaches {
    std::unordered_map<const Layer *, PaintingCache> entries;
    std::size_t sizeAtLastSweep = 0;

    PaintingCache &of(const Layer &layer)
    {
        PaintingCache &cache = entries[&layer];
        if (cache.owner.expired()) {
            cache = PaintingCache();
            cache.owner = layer.weak_from_this();
        }
        return cache;
    }

    // Drops the entries of layers that are gone once the table grew since
    // the last sweep, so their pictures are freed soon after the layers.
    void sweep()
    {
        if (entries.size() <= sizeAtLastSweep) return;
        std::erase_if(entries, [](const auto &entry) { return entry.second.owner.expired(); });
        sizeAtLastSweep = entries.size();
    }
};

PaintingCaches &paintingCaches()
{
    thread_local PaintingCaches caches;
    return caches;
}

} // namespace

PaintingCache &paintingCacheOf(const Layer &layer) { return paintingCaches().of(layer); }

bool showsShadow(const Layer &layer) { return layer.shadowOpacity() > 0 && layer.shadowColor(); }

namespace {

// Where the layer sits in its superlayer and how much of it shows.
void digestPlacement(PaintDigest &digest, const Layer &layer, double time)
{
    digest.bits(layer.isHidden());
    digest.number(shownNumber(layer, QStringLiteral("opacity"), time));
    digest.transform(layer.presentationTransform3DToSuperlayer(time));
}

} // namespace

// What the layer draws itself, sublayers aside. A drawing layer marked for
// display draws its backing store first, so the digest sees the new one.
std::uint64_t ownDigest(const Layer &layer, double time)
{
    const_cast<Layer &>(layer).displayIfNeeded();
    PaintDigest digest;
    digest.bits(typeid(layer).hash_code());
    // Animated values are digested as shown at the moment; the contents'
    // cross-fade by its progress.
    if (const Animation *fade = layer.animationForKey(QStringLiteral("contents")); fade && layer.contentsBeforeDisplay()) {
        const std::optional<double> progress = fade->progressAt(time);
        digest.number(progress ? *progress : -1);
    }
    digest.rect(shownBounds(layer, time));
    digest.number(layer.cornerRadius());
    digest.bits(layer.masksToBounds());
    digest.bits(layer.masksShadowToBounds());
    digest.color(shownColor(layer, QStringLiteral("backgroundColor"), time));
    digest.number(shownNumber(layer, QStringLiteral("borderWidth"), time));
    digest.color(shownColor(layer, QStringLiteral("borderColor"), time));
    digest.pointer(layer.contents().get());
    digest.pointer(layer.backgroundPatternImage().get());
    digest.string(layer.contentsGravity());
    digest.pointer(layer.contentsBeforeDisplay().get());
    digest.string(layer.magnificationFilter());
    digest.string(layer.minificationFilter());
    digest.number(layer.contentsScale());
    digest.color(layer.shadowColor());
    digest.number(layer.shadowOpacity());
    digest.number(layer.shadowOffset().width);
    digest.number(layer.shadowOffset().height);
    digest.number(layer.shadowRadius());
    digest.path(layer.shadowPath());
    digest.bits(layer.shouldRasterize());
    digest.number(layer.rasterizationScale());
    digest.transform(layer.sublayerTransform());
    digest.number(layer.anchorPoint().x);
    digest.number(layer.anchorPoint().y);
    if (const auto *shape = dynamic_cast<const ShapeLayer *>(&layer)) {
        digest.path(shape->presentationValueForKeyPath(QStringLiteral("path"), time).path());
        digest.color(shownColor(*shape, QStringLiteral("fillColor"), time));
        digest.color(shownColor(*shape, QStringLiteral("strokeColor"), time));
        digest.number(shownNumber(*shape, QStringLiteral("lineWidth"), time));
        digest.number(shownNumber(*shape, QStringLiteral("lineDashPhase"), time));
        digest.bits(static_cast<std::uint64_t>(shape->fillRule()));
        digest.bits(static_cast<std::uint64_t>(shape->lineCap()));
        digest.bits(static_cast<std::uint64_t>(shape->lineJoin()));
        for (double length : shape->lineDashPattern()) digest.number(length);
        digest.pointer(shape->fillPatternImage().get());
    }
    if (const auto *gradient = dynamic_cast<const GradientLayer *>(&layer)) {
        for (const cg::Color &color : gradient->colors()) digest.color(color);
        for (double location : gradient->locations()) digest.number(location);
        digest.number(gradient->startPoint().x);
        digest.number(gradient->startPoint().y);
        digest.number(gradient->endPoint().x);
        digest.number(gradient->endPoint().y);
    }
    if (const auto *text = dynamic_cast<const TextLayer *>(&layer)) {
        digest.string(text->string());
        if (const std::optional<ct::AttributedString> &attributed = text->attributedString()) {
            digest.string(attributed->string());
            for (const ct::AttributedRun &run : attributed->runs()) {
                digest.bits(static_cast<std::uint64_t>(run.location) << 32 | static_cast<std::uint32_t>(run.length));
                digest.pointer(run.font.get());
                digest.rgba(run.color);
            }
            digest.bits(static_cast<std::uint64_t>(attributed->paragraphStyle().alignment));
            digest.bits(static_cast<std::uint64_t>(attributed->paragraphStyle().lineBreakMode));
            digest.number(attributed->paragraphStyle().lineHeightMultiple);
        }
        digest.pointer(text->font().get());
        digest.string(text->fontName());
        digest.number(text->fontSize());
        digest.color(text->foregroundColor());
        digest.bits(static_cast<std::uint64_t>(text->alignmentMode()));
        digest.bits(static_cast<std::uint64_t>(text->truncationMode()));
    }
    return digest.value();
}

// Everything the layer draws in its own space: its own drawing, its mask
// and its sublayers with their placements.
std::uint64_t contentDigest(const Layer &layer, PaintPass &pass)
{
    if (const auto found = pass.contentDigests.find(&layer); found != pass.contentDigests.end()) return found->second;
    PaintDigest digest;
    digest.bits(ownDigest(layer, pass.time));
    digest.bits(pass.upright);
    if (const LayerRef &mask = layer.mask()) {
        digestPlacement(digest, *mask, pass.time);
        digest.bits(contentDigest(*mask, pass));
    }
    for (const LayerRef &sublayer : layer.sublayersInDrawingOrder()) {
        digestPlacement(digest, *sublayer, pass.time);
        if (!sublayer->isHidden()) digest.bits(contentDigest(*sublayer, pass));
    }
    pass.contentDigests.emplace(&layer, digest.value());
    return digest.value();
}

void sweepPaintingCaches() { paintingCaches().sweep(); }

} // namespace ca::painting
