/*
 * Reads and rewrites the paint on one side of a layer, fill or stroke, as chosen by isFill. The
 * show tests work on a single inspected object, while kinds, looping and stylesSwitchedToKind run
 * over an array of layers and take each paint from paintOfLayer. Nothing is changed in place:
 * switching returns new styles for the caller to apply.
 */
#include "inspector/core/KesInspectorVideos.h"

#include "model/KesScene.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesStroke.h"

namespace {

// Anything that is neither a layer nor a scene gives nullptr, which showsVideoOfKind answers with
// false.
KesLayerPtr layerOf(const KesObjectPtr &object)
{
    if (const auto layer = kes_cast<KesLayer>(object)) return layer;
    if (const auto scene = kes_cast<KesScene>(object)) return scene->rootLayer();
    return nullptr;
}

} // namespace

KesPaintPtr KesInspectorVideos::paintOfLayer(const KesLayer &layer, bool isFill)
{
    if (isFill) return layer.fill() ? layer.fill()->paint() : nullptr;
    return layer.stroke() ? layer.stroke()->paint() : nullptr;
}

bool KesInspectorVideos::showsKind(const KesObjectPtr &object, bool isFill)
{
    // A scene is refused here, whereas showsVideoOfKind accepts one through its root layer.
    const auto layer = kes_cast<KesLayer>(object);
    if (!layer) return false;
    if (isFill) return layer->fill() && layer->fill()->visiblePaintKind() == KesPaintKind_Video;
    return layer->stroke() && layer->stroke()->visiblePaintKind() == KesPaintKind_Video;
}

bool KesInspectorVideos::showsVideoOfKind(const KesObjectPtr &object, bool isFill, long videoKind)
{
    const KesLayerPtr layer = layerOf(object);
    if (!layer) return false;
    const bool visible = isFill ? (layer->fill() && layer->fill()->isVisible()) : (layer->stroke() && layer->stroke()->isVisible());
    if (!visible) return false;
    const KesPaintPtr paintHeld = paintOfLayer(*layer, isFill);
    const KesPaint *paint = paintHeld.get();
    // typeid matches the exact class, so a subclass would not count. The null test must come
    // first, since typeid on a null dereference throws. Any kind other than manual is tested as
    // automatic.
    if (videoKind == KesVideoKind_Manual) return paint && typeid(*paint) == typeid(KesPaintVideoManual);
    return paint && typeid(*paint) == typeid(KesPaintVideoAutomatic);
}

KesMultivaluePtr KesInspectorVideos::kinds(const KesLayerArray &layers, bool isFill)
{
    KesMultivaluePtr kinds = KesMultivalue::multivalueWithNSNumber();
    // Layers without a video on this side are skipped, so they do not make the kinds mixed.
    for (const KesLayerPtr &layer : layers)
        if (const auto video = std::dynamic_pointer_cast<const KesPaintVideo>(paintOfLayer(*layer, isFill)))
            kinds = kinds->combinedWithValue(ns::num(long(video->videoKind())));
    return kinds;
}

KesMultivaluePtr KesInspectorVideos::looping(const KesLayerArray &layers, bool isFill)
{
    KesMultivaluePtr looping = KesMultivalue::multivalueWithNSNumber();
    for (const KesLayerPtr &layer : layers) {
        const auto automatic = std::dynamic_pointer_cast<const KesPaintVideoAutomatic>(paintOfLayer(*layer, isFill));
        // Here no layer is skipped: one without an automatic video adds false, so a looping video
        // beside a plain colour folds true with false.
        looping = looping->combinedWithValue(ns::num(automatic && automatic->isLooping()));
    }
    return looping;
}

std::vector<KesObjectPtr> KesInspectorVideos::stylesSwitchedToKind(const KesLayerArray &layers, bool isFill, long videoKind)
{
    std::vector<KesObjectPtr> styles;
    for (const KesLayerPtr &layer : layers) {
        const KesPaintPtr paint = paintOfLayer(*layer, isFill);
        const auto video = std::dynamic_pointer_cast<const KesPaintVideo>(paint);
        // A paint that is not a video is passed on unchanged, so the result still has one style
        // per layer and the indexes match.
        const KesPaintPtr switched = video ? video->changingVideoKind(KesVideoKind(videoKind)) : paint;
        // The layers must have a fill, or a stroke, on the chosen side, as it is dereferenced
        // unchecked.
        if (isFill) styles.push_back(layer->fill()->replacingPaint(switched));
        else styles.push_back(layer->stroke()->replacingPaint(switched));
    }
    return styles;
}

QString KesInspectorVideos::attributeName(bool isFill, const QString &word)
{
    // For the fill, the word "kind" gives "fill_kind".
    return (isFill ? QStringLiteral("fill_") : QStringLiteral("stroke_")) + word;
}
