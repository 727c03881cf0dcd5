/*
 * Builds the tables a running prototype lays over one scene's layers and answers attribute lookups
 * from them. Each update copies the member tables, changes the copies and wraps them in a new
 * shared override, so an override already handed out keeps its contents. Scroll, drag and video
 * updates all write into the same per-layer attribute table, which is the only one that lookups
 * read; positions and clocks are kept beside it so that drags can be laid out again and videos
 * continued. Moving to another scene starts from empty tables and fills them by walking both layer
 * trees in step.
 */
#include "simulator/KesSimulationOverride.h"

#include "editor/KesContext.h"
#include "foundation/KesMath.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometryScrollRect.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesStroke.h"
#include "values/KesNumber.h"

#include <deque>

namespace {

// Gives null for a null paint as well as for a paint of another kind, so callers test only the
// result. The pointer does not own the paint and must not outlive the layer it came from.
const KesPaintVideoAutomatic *kesOverrideAutomaticVideo(const KesPaintPtr &paint) { return dynamic_cast<const KesPaintVideoAutomatic *>(paint.get()); }

const KesPaintVideoAutomatic *kesOverrideFillVideo(const KesLayer &layer) { return layer.fill() ? kesOverrideAutomaticVideo(layer.fill()->paint()) : nullptr; }

const KesPaintVideoAutomatic *kesOverrideStrokeVideo(const KesLayer &layer)
{
    return layer.stroke() ? kesOverrideAutomaticVideo(layer.stroke()->paint()) : nullptr;
}

// The axis layout's values for moving the layer's leading position to the value.
void kesOverrideAddDragAdjustment(KesSimulationOverride::LayerValues &values, const KesLayer &layer, KesAxis axis, double position,
                                  const KesContext &context)
{
    // A layer without geometry, without a layout for the axis or without an adjustment leaves the
    // values untouched. A dragged layer can therefore have a recorded position but no attribute
    // values.
    const KesGeometryPtr &geometry = layer.geometry();
    const KesAxisLayoutPtr layout = geometry ? geometry->axisLayoutForAxis(axis) : nullptr;
    if (!layout) return;
    const KesAttributeDictionaryPtr adjustment = layout->adjustmentForAxisAttribute(KesAxisAttribute_LeadingPosition, position, context.layoutContext());
    if (!adjustment) return;
    // Entries whose key is not a string or whose value is not a KesValue are skipped. An accepted
    // entry replaces a value stored earlier under the same attribute, while attributes the
    // adjustment does not mention stay as they were.
    adjustment->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
        const auto name = kes_cast<ns::String>(key);
        const auto number = kes_cast<KesValue>(value);
        if (name && number) values.insert(name->text(), number);
    });
}

} // namespace

KesSimulationOverridePtr KesSimulationOverride::overrideWithScene(const KesScenePtr &scene)
{
    return std::make_shared<const KesSimulationOverride>(scene, Values(), Positions(), Positions(), Playback());
}

KesSimulationOverride::KesSimulationOverride(KesScenePtr scene, Values values, Positions positionsX, Positions positionsY, Playback playback)
    : m_scene(std::move(scene)), m_values(std::move(values)), m_positionsX(std::move(positionsX)), m_positionsY(std::move(positionsY)),
      m_playback(std::move(playback))
{
}

// Always makes a new object, unlike the updates that can return the receiver, so a comparison by
// identity sees a clone as a change.
KesSimulationOverridePtr KesSimulationOverride::clone() const
{
    return std::make_shared<const KesSimulationOverride>(m_scene, m_values, m_positionsX, m_positionsY, m_playback);
}

KesSimulationOverridePtr KesSimulationOverride::updatingScrollOffsetOfLayer(const QString &layerName, KesAxis axis, double offset,
                                                                            const KesContext &context) const
{
    // An override without a scene yields a null layer here, which fails the assertion below just
    // as an unknown name or a layer that does not scroll in this axis does.
    const KesLayerPtr scrollLayer = m_scene ? m_scene->layerWithName(layerName) : nullptr;
    KES_ASSERT_TEXT(scrollLayer && scrollLayer->isScrollableInAxis(axis), "[scrollLayer isScrollableInAxis: axis]");
    const auto *geometry = dynamic_cast<const KesGeometryScrollRect *>(scrollLayer->geometry().get());
    // Geometry that is not a scroll rect leaves this null. The paging cast below then fails too,
    // and the value is stored as a plain offset.
    const KesAxisScrollPtr scroll = geometry ? (axis == KesAxis_X ? geometry->scrollX() : geometry->scrollY()) : nullptr;
    QString key;
    double value = offset;
    if (dynamic_cast<const KesAxisScrollWithPaging *>(scroll.get())) {
        const KesSize2D size = scrollLayer->sizeInContext(context);
        key = axis == KesAxis_X ? KesSimulationOverrideScrollPageX : KesSimulationOverrideScrollPageY;
        // Pages count from 1 and keep their fraction: with a width of 320, offset 0 gives page 1,
        // offset 320 gives page 2 and offset 480 gives 480 / 320 + 1 = 2.5.
        value = offset / (axis == KesAxis_X ? size.width : size.height) + 1;
    } else {
        key = axis == KesAxis_X ? KesSimulationOverrideScrollOffsetX : KesSimulationOverrideScrollOffsetY;
    }
    Values values = m_values;
    // The subscript creates the layer's entry if it has none. Only the key of this axis is
    // replaced, so the other axis and any drag or video values of the layer survive.
    values[layerName].insert(key, KesNumber::numberWithValue(value));
    return std::make_shared<const KesSimulationOverride>(m_scene, std::move(values), m_positionsX, m_positionsY, m_playback);
}

KesSimulationOverridePtr KesSimulationOverride::updatingPositionOfLayer(const QString &layerName, KesAxis axis, double position,
                                                                        const KesContext &context) const
{
    const KesLayerPtr layer = m_scene ? m_scene->layerWithName(layerName) : nullptr;
    KES_ASSERT_TEXT(layer && layer->isDraggableInAxis(axis), "[layer isDraggableInAxis: axis]");
    // QMap copies share their data until one of them is written, so copying every table costs
    // little and the write below detaches only the copy, not the receiver's table.
    Positions positionsX = m_positionsX;
    Positions positionsY = m_positionsY;
    (axis == KesAxis_X ? positionsX : positionsY).insert(layerName, position);
    Values values = m_values;
    // The raw position alone would not move anything through attribute lookup, which reads only
    // the values. The layout therefore translates the position into the attributes it is made of.
    kesOverrideAddDragAdjustment(values[layerName], *layer, axis, position, context);
    return std::make_shared<const KesSimulationOverride>(m_scene, std::move(values), std::move(positionsX), std::move(positionsY), m_playback);
}

KesSimulationOverridePtr KesSimulationOverride::updatingVideoTimesForScene(const KesScenePtr &scene, double absoluteTime) const
{
    // Starts empty rather than as a copy, so a clock survives only if its paint is met again in
    // the walk below; a null scene drops them all.
    Playback playback;
    Values values = m_values;
    if (scene) {
        for (const KesLayerPtr &layer : scene->allTransitiveLayers()) {
            // Starts from the layer's stored values so that its scroll and drag attributes are
            // kept when the entry is written back.
            LayerValues entry = values.value(layer->name());
            const std::pair<const QString *, const KesPaintVideoAutomatic *> videos[] = {
                {&KesSimulationOverrideFillVideoTime, kesOverrideFillVideo(*layer)},
                {&KesSimulationOverrideStrokeVideoTime, kesOverrideStrokeVideo(*layer)}};
            for (const auto &[attribute, paint] : videos) {
                if (!paint) continue;
                const LayerPlayback old = m_playback.value(layer->name());
                // A paint seen before continues from its stored clock. A new one gets a clock
                // built at the current time with its delay negated, so a delay of 2 is passed as
                // -2, and with a flag that is true only for a nonzero speed.
                const KesVideoPlaybackData data = old.contains(*attribute)
                                                      ? old.value(*attribute)
                                                      : KesVideoPlaybackData(absoluteTime, absoluteTime, -paint->delay(), !KesEqual(paint->speed(), 0));
                const KesVideoPlaybackData updated = data.updatingForNewCurrentAbsoluteTime(absoluteTime, *paint);
                playback[layer->name()].insert(*attribute, updated);
                // Lookups get the time elapsed since the clock's start, not the absolute time: at
                // absolute time 12 with a start time of 10, the attribute is 2.
                entry.insert(*attribute, KesNumber::numberWithValue(absoluteTime - updated.startTime()));
            }
            values.insert(layer->name(), entry);
        }
    }
    // With no clocks before or after, the copied values differ at most by empty entries added in
    // the loop, so they are discarded and the receiver is returned to signal no change.
    if (playback.isEmpty() && m_playback.isEmpty()) return std::static_pointer_cast<const KesSimulationOverride>(self());
    return std::make_shared<const KesSimulationOverride>(m_scene, std::move(values), m_positionsX, m_positionsY, std::move(playback));
}

KesSimulationOverridePtr KesSimulationOverride::resetLayer(const QString &layerName) const
{
    // An empty values entry counts as nothing stored. The test matters because the video update
    // and the scene conversion both insert entries for layers that have no values.
    if (m_values.value(layerName).isEmpty() && !m_positionsX.contains(layerName) && !m_positionsY.contains(layerName) &&
        !m_playback.contains(layerName))
        return std::static_pointer_cast<const KesSimulationOverride>(self());
    Values values = m_values;
    Positions positionsX = m_positionsX;
    Positions positionsY = m_positionsY;
    Playback playback = m_playback;
    values.remove(layerName);
    positionsX.remove(layerName);
    positionsY.remove(layerName);
    playback.remove(layerName);
    return std::make_shared<const KesSimulationOverride>(m_scene, std::move(values), std::move(positionsX), std::move(positionsY), std::move(playback));
}

KesSimulationOverridePtr KesSimulationOverride::convertingToScene(const KesScenePtr &scene, const KesContext &context) const
{
    // Whatever the callback below does not copy is lost, including everything belonging to old
    // layers without a match.
    Values values;
    Positions positionsX;
    Positions positionsY;
    Playback playback;
    enumerateMatchingLayersWithScene(scene, [&](const KesLayerPtr &oldLayer, const KesLayerPtr &newLayer) {
        const QString &oldName = oldLayer->name();
        const QString &newName = newLayer->name();
        const LayerValues old = m_values.value(oldName);
        LayerValues entry;
        // Needs both a stored offset and a new layer that still scrolls in the axis, since a
        // matching layer may have different scrolling in the new scene.
        if (old.contains(KesSimulationOverrideScrollOffsetX) && newLayer->isScrollableX())
            entry.insert(KesSimulationOverrideScrollOffsetX, old.value(KesSimulationOverrideScrollOffsetX));
        if (old.contains(KesSimulationOverrideScrollOffsetY) && newLayer->isScrollableY())
            entry.insert(KesSimulationOverrideScrollOffsetY, old.value(KesSimulationOverrideScrollOffsetY));
        const std::pair<const QString *, const KesPaintVideoAutomatic *> videos[] = {
            {&KesSimulationOverrideFillVideoTime, kesOverrideFillVideo(*newLayer)},
            {&KesSimulationOverrideStrokeVideoTime, kesOverrideStrokeVideo(*newLayer)}};
        for (const auto &[attribute, paint] : videos) {
            if (!paint) continue;
            // The new layer's paint decides whether a video attribute is carried over. Its value
            // and its clock travel together, so the next video update resumes the clock instead of
            // starting a new one.
            if (old.contains(*attribute)) entry.insert(*attribute, old.value(*attribute));
            LayerPlayback &clocks = playback[newName];
            const LayerPlayback oldClocks = m_playback.value(oldName);
            if (oldClocks.contains(*attribute)) clocks.insert(*attribute, oldClocks.value(*attribute));
        }
        if (m_positionsX.contains(oldName) && newLayer->isDraggableX()) {
            positionsX.insert(newName, m_positionsX.value(oldName));
            // Only the position is carried over. The attribute values are computed again from the
            // new layer's layout, because the old layer's layout may have expressed the same
            // position through other attributes.
            kesOverrideAddDragAdjustment(entry, *newLayer, KesAxis_X, m_positionsX.value(oldName), context);
        }
        if (m_positionsY.contains(oldName) && newLayer->isDraggableY()) {
            positionsY.insert(newName, m_positionsY.value(oldName));
            kesOverrideAddDragAdjustment(entry, *newLayer, KesAxis_Y, m_positionsY.value(oldName), context);
        }
        values.insert(newName, entry);
    });
    return std::make_shared<const KesSimulationOverride>(scene, std::move(values), std::move(positionsX), std::move(positionsY), std::move(playback));
}

void KesSimulationOverride::enumerateMatchingLayersWithScene(const KesScenePtr &scene, const MatchBlock &block) const
{
    if (!m_scene || !scene) return;
    // The queue holds layers of the new scene, and the lookup finds the old counterpart of each. A
    // layer is queued only when an old sublayer has its key, and that sublayer enters the lookup
    // before the queued layer is taken out, which is what the assertion below relies on.
    std::deque<KesLayerPtr> queue{scene->rootLayer()};
    // Root layers of all scenes share one key, so they always match.
    QMap<QString, KesLayerPtr> lookup{{scene->rootLayer()->equalityKey(), m_scene->rootLayer()}};
    while (!queue.empty()) {
        const KesLayerPtr newLayer = queue.front();
        queue.pop_front();
        const KesLayerPtr oldLayer = lookup.value(newLayer->equalityKey());
        KES_ASSERT_TEXT(oldLayer != nullptr, "oldLayer != nil");
        block(oldLayer, newLayer);
        const QMap<QString, KesLayerPtr> oldSublayers = lookupByEqualityKeyForLayers(oldLayer->sublayers());
        const QMap<QString, KesLayerPtr> newSublayers = lookupByEqualityKeyForLayers(newLayer->sublayers());
        // A new sublayer without an old counterpart is not queued, so its whole subtree is
        // skipped, even if layers inside it resemble old ones elsewhere. Siblings are visited in
        // key order, not in their order in the scene.
        for (auto it = newSublayers.cbegin(); it != newSublayers.cend(); ++it)
            if (oldSublayers.contains(it.key())) queue.push_back(it.value());
        for (auto it = oldSublayers.cbegin(); it != oldSublayers.cend(); ++it) lookup.insert(it.key(), it.value());
    }
}

QMap<QString, KesLayerPtr> KesSimulationOverride::lookupByEqualityKeyForLayers(const KesLayerArray &layers)
{
    QMap<QString, KesLayerPtr> lookup;
    for (const KesLayerPtr &layer : layers) lookup.insert(layer->equalityKey(), layer);
    return lookup;
}

KesValuePtr KesSimulationOverride::valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const
{
    // The scene name is checked first because the tables are keyed by layer name alone, and a
    // layer of another scene may have the same name.
    if (!m_scene || sceneName != m_scene->name()) return nullptr;
    const auto layer = m_values.constFind(layerName);
    if (layer == m_values.cend()) return nullptr;
    // An attribute that is not stored gives a null value, the same answer as for an unknown layer
    // or another scene.
    return layer->value(attributeName);
}

QSet<QString> KesSimulationOverride::affectedSceneNames() const
{
    // Stays empty without a scene, in step with valueForAttribute, which then answers null to
    // every request.
    QSet<QString> names;
    if (m_scene) names.insert(m_scene->name());
    return names;
}

QString KesSimulationOverride::description() const
{
    QStringList lines{QStringLiteral("<KesSimulationOverride %1>").arg(m_scene ? m_scene->name() : QStringLiteral("(no scene)"))};
    // Values and clocks are listed by attribute name only, while positions are printed with their
    // numbers. The maps iterate in key order, so equal tables print their lines in the same order.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) lines << QStringLiteral("  values %1: %2").arg(it.key(), QStringList(it->keys()).join(QStringLiteral(", ")));
    for (auto it = m_positionsX.cbegin(); it != m_positionsX.cend(); ++it) lines << QStringLiteral("  positionX %1: %2").arg(it.key()).arg(it.value());
    for (auto it = m_positionsY.cbegin(); it != m_positionsY.cend(); ++it) lines << QStringLiteral("  positionY %1: %2").arg(it.key()).arg(it.value());
    for (auto it = m_playback.cbegin(); it != m_playback.cend(); ++it) lines << QStringLiteral("  clocks %1: %2").arg(it.key(), QStringList(it->keys()).join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}
