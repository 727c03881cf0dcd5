/*
 * Counts what a model is built from and how it is animated, and turns the totals into a dictionary
 * for JSON. The counting runs upwards: a layer's attributes, styles and geometry give its own
 * record, a scene adds up its layers' records, and the model adds up its scenes and then goes
 * through its events. Kinds are counted in histograms that map a class or kind name to a number,
 * with one shared word standing for a missing kind. Layer records can come from a memo that the
 * caller passes in, so that unchanged layers are not visited again. The finished totals are read
 * out by the JSON step, which counts nothing itself.
 */
#include "model/KesModelStatistics.h"

#include "animation/KesAttribute.h"
#include "animation/KesAttributeVisit.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesAxis.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "model/KesLayer.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModel.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesPaint.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesValueProvider.h"

#include <typeinfo>
#include <optional>
#include <vector>

namespace {
// The same word stands for a missing paint, axis layout, effect or transition, so such cases
// gather under one histogram key. The string is static, so the returned reference stays valid.
const QString &none()
{
    static const QString text = QStringLiteral("none");
    return text;
}

// A hidden style counts like a missing one: a layer whose fill has a paint but is switched off
// adds to "none", not to the paint's class.
template <class Style>
QString paintKindOf(const std::shared_ptr<const Style> &style)
{
    if (!style || !style->paint() || !style->isVisible()) return none();
    return style->paint()->className();
}

// A key not seen before starts from 0, so its first event writes 1 and its second 2.
void addOne(ns::MutableDictionary &histogram, const QString &key)
{
    const auto current = kes_cast<ns::Number>(histogram.objectForKey(key));
    histogram.setObject(ns::Number::numberWithInteger((current ? current->integerValue() : 0) + 1), key);
}

ns::NumberPtr integer(std::int64_t value) { return ns::Number::numberWithInteger(value); }

// A histogram counted in place, its keys in the order they first came, and
// written once into a fresh dictionary: the same entries as counting into
// the dictionary key by key, without a look-up and a number made per layer.
class HistogramCounts {
public:
    void add(const QString &key)
    {
        // A linear search, which suits the few distinct kinds expected among many layers. Adding
        // A, B, A leaves the entries (A, 2), (B, 1).
        for (auto &[known, count] : m_entries)
            if (known == key) {
                ++count;
                return;
            }
        m_entries.emplace_back(key, 1);
    }
    // Sets each count instead of adding to one already there, so the target must not hold counts
    // that should be kept.
    void writeInto(ns::MutableDictionary &histogram) const
    {
        for (const auto &[key, count] : m_entries) histogram.setObject(integer(count), key);
    }

private:
    std::vector<std::pair<QString, std::int64_t>> m_entries;
};

QString axisLayoutName(const KesGeometry &geometry, KesAxis axis)
{
    const KesAxisLayoutPtr layout = geometry.axisLayoutForAxis(axis);
    return layout ? layout->className() : none();
}
} // namespace

// Builds one layer's record from scratch, without a memo. The layer must have a geometry, since it
// is dereferenced unchecked for the 3D test and both axis layouts.
KesLayerStatistics KesLayerStatistics::statisticsForLayer(const KesLayer &layer)
{
    KesLayerStatistics statistics;
    // Only an attribute's own value counts; providers nested inside other
    // values are not looked into.
    // Read in place: a save reports the statistics of every layer of the
    // model, and a list of descriptors made for each layer was most of that.
    layer.visitAttributes([&](const KesAttributeView &attribute) {
        // The class is final: its exact type is the cheap test, where a cast
        // searched the hierarchy of every value that is not one.
        const KesObject *value = attribute.object();
        // The null test has to come first, because typeid on a dereferenced null pointer throws.
        // The exact type match is also what makes the static_cast below valid.
        if (!value || typeid(*value) != typeid(KesValueProvider_Keyframed)) return;
        const auto *keyframed = static_cast<const KesValueProvider_Keyframed *>(value);
        // A keyframed attribute is either hooked or animated, never both, while its keyframes go
        // into one common sum. One hooked attribute with 3 values and one animated with 2 give 1,
        // 1 and 5 keyframes.
        if (keyframed->isHooked())
            ++statistics.numberOfHookedAttributes;
        else
            ++statistics.numberOfAnimatedAttributes;
        statistics.numberOfKeyframes += static_cast<std::int64_t>(keyframed->values().size());
    });
    statistics.fillKind = paintKindOf(layer.fill());
    statistics.strokeKind = paintKindOf(layer.stroke());
    statistics.hasOuterShadow = layer.outerShadow() && layer.outerShadow()->isVisible();
    statistics.isMask = layer.isMask();
    statistics.isLocked = layer.isLocked();
    statistics.behavior = NSStringFromKesLayerBehavior(layer.behavior());
    statistics.kind = NSStringFromKesLayerKind(layer.kind());
    // A layer counts as 3D as soon as its geometry may leave the parent's plane, whether or not it
    // does at present.
    statistics.is3D = !layer.geometry()->isAlwaysCoplanarWithParent();
    statistics.axisLayoutX = axisLayoutName(*layer.geometry(), KesAxis_X);
    statistics.axisLayoutY = axisLayoutName(*layer.geometry(), KesAxis_Y);
    return statistics;
}

namespace {

// A scene's statistics; with a memo, a layer it counted before (the same
// object, alive) is copied from it, and every other is kept there.
KesSceneStatistics sceneStatistics(const KesScene &scene, KesLayerStatisticsMemo *memo)
{
    KesSceneStatistics s;
    HistogramCounts fills, strokes, behaviors, kinds, layoutXs, layoutYs;
    const KesLayerArray &layers = scene.allTransitiveLayers();
    s.layersStatistics.reserve(layers.size());
    for (const KesLayerPtr &layer : layers) {
        std::optional<KesLayerStatistics> counted = memo ? memo->find(*layer) : std::nullopt;
        if (!counted) {
            counted = KesLayerStatistics::statisticsForLayer(*layer);
            // Stored before the record is moved into the scene's list at the end of the loop body;
            // storing it later could keep emptied strings.
            if (memo) memo->store(*layer, *counted);
        }
        KesLayerStatistics &l = *counted;
        s.numberOfAnimatedAttributes += l.numberOfAnimatedAttributes;
        s.numberOfHookedAttributes += l.numberOfHookedAttributes;
        s.numberOfKeyframes += l.numberOfKeyframes;
        fills.add(l.fillKind);
        strokes.add(l.strokeKind);
        behaviors.add(l.behavior);
        kinds.add(l.kind);
        layoutXs.add(l.axisLayoutX);
        layoutYs.add(l.axisLayoutY);
        s.numberOfOuterShadows += l.hasOuterShadow;
        s.numberOfMasks += l.isMask;
        s.numberOfLockedLayers += l.isLocked;
        s.numberOf3DLayers += l.is3D;
        // The move must stay the last use of l, since the histograms above still read its strings.
        s.layersStatistics.push_back(std::move(l));
    }
    // The scene's dictionaries are fresh here, so writing each total once after the loop loses
    // nothing.
    fills.writeInto(*s.numbersOfFillKinds);
    strokes.writeInto(*s.numbersOfStrokeKinds);
    behaviors.writeInto(*s.numbersOfBehaviors);
    kinds.writeInto(*s.numbersOfLayerKinds);
    layoutXs.writeInto(*s.numbersOfAxisLayoutXs);
    layoutYs.writeInto(*s.numbersOfAxisLayoutYs);
    s.numberOfLayers = static_cast<std::int64_t>(s.layersStatistics.size());
    return s;
}

} // namespace

KesSceneStatistics KesSceneStatistics::statisticsForScene(const KesScene &scene) { return sceneStatistics(scene, nullptr); }

// An event must have a cause, which is asserted, but may lack an effect; both effect and
// transition then read "none".
KesEventStatistics KesEventStatistics::statisticsForEvent(const KesModelEventSource &event)
{
    KesEventStatistics s;
    const KesObjectPtr cause = event.cause();
    KES_ASSERT_TEXT(cause != nullptr, "eventStatistics.cause != nil");
    s.cause = cause->className();
    const KesModelEffectSourcePtr effect = event.effect();
    s.effect = effect ? effect->className() : none();
    if (effect && effect->isTransition()) {
        const KesTimeInterval interval = effect->calculateTimeInterval();
        // The duration is the length of the interval, not its end: one from 0.5 to 2 seconds gives
        // 1.5. Without a transition the field keeps its initial value.
        s.transitionDuration = interval.max - interval.min;
        s.transition = effect->transitionDescription();
    } else {
        s.transition = none();
    }
    return s;
}

// Merges by adding, key by key: {A: 2, B: 1} into {A: 3} gives {A: 5, B: 1}. A value that is not a
// number adds 0, yet its key still appears in the target.
void KesModelStatistics::addNumbersFromDictionary(const ns::Dictionary &numbers, ns::MutableDictionary &toDictionary)
{
    numbers.forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
        const auto current = kes_cast<ns::Number>(toDictionary.objectForKey(key.get()));
        const auto added = kes_cast<ns::Number>(value);
        toDictionary.setObject(integer((current ? current->integerValue() : 0) + (added ? added->integerValue() : 0)), key);
    });
}

// Takes in only the totals that scenes and the model share. The counts of scenes and of 3D scenes
// are kept by statisticsForModel, so a new shared total must be added here or it stays out of the
// model's sums.
void KesLayerTotals::addTotals(const KesLayerTotals &other)
{
    numberOfAnimatedAttributes += other.numberOfAnimatedAttributes;
    numberOfHookedAttributes += other.numberOfHookedAttributes;
    numberOfKeyframes += other.numberOfKeyframes;
    numberOfOuterShadows += other.numberOfOuterShadows;
    numberOfMasks += other.numberOfMasks;
    numberOfLockedLayers += other.numberOfLockedLayers;
    numberOf3DLayers += other.numberOf3DLayers;
    numberOfLayers += other.numberOfLayers;
    KesModelStatistics::addNumbersFromDictionary(*other.numbersOfFillKinds, *numbersOfFillKinds);
    KesModelStatistics::addNumbersFromDictionary(*other.numbersOfStrokeKinds, *numbersOfStrokeKinds);
    KesModelStatistics::addNumbersFromDictionary(*other.numbersOfBehaviors, *numbersOfBehaviors);
    KesModelStatistics::addNumbersFromDictionary(*other.numbersOfLayerKinds, *numbersOfLayerKinds);
    KesModelStatistics::addNumbersFromDictionary(*other.numbersOfAxisLayoutXs, *numbersOfAxisLayoutXs);
    KesModelStatistics::addNumbersFromDictionary(*other.numbersOfAxisLayoutYs, *numbersOfAxisLayoutYs);
}

KesModelStatistics KesModelStatistics::statisticsForModel(const KesModel &model, KesLayerStatisticsMemo *memo)
{
    KesModelStatistics m;
    for (const KesScenePtr &scene : model.scenes()) {
        KesSceneStatistics s = sceneStatistics(*scene, memo);
        m.addTotals(s);
        // Counts the scene once however many 3D layers it has: scenes with 0, 2 and 5 of them add
        // 2 in all.
        if (s.numberOf3DLayers > 0) ++m.numberOf3DScenes;
        m.scenesStatistics.push_back(std::move(s));
    }
    m.numberOfScenes = static_cast<std::int64_t>(m.scenesStatistics.size());
    for (const KesModelEventSourcePtr &event : model.events()) {
        KesEventStatistics e = KesEventStatistics::statisticsForEvent(*event);
        addOne(*m.eventCauses, e.cause);
        addOne(*m.eventEffects, e.effect);
        addOne(*m.eventTransitions, e.transition);
        // Every event adds a duration, with or without a transition, so eventDurations and
        // eventsStatistics keep the same length and order and can be matched by index.
        m.eventDurations.push_back(e.transitionDuration);
        m.eventsStatistics.push_back(std::move(e));
    }
    return m;
}

// Writes only the model-wide totals; the per-scene, per-layer and per-event records are left out.
// The keys are spelled out by hand, so a new total needs its own line here to be reported.
ns::DictionaryPtr KesModelStatistics::jsonRepresentation() const
{
    const auto json = ns::MutableDictionary::dictionary();
    // Each histogram is copied, so the result does not share the mutable dictionary that counting
    // still writes to.
    const auto histogram = [](const ns::MutableDictionaryPtr &h) -> KesObjectPtr { return h->copy(); };
    json->setObject(integer(numberOfAnimatedAttributes), QStringLiteral("numberOfAnimatedAttributes"));
    json->setObject(integer(numberOfHookedAttributes), QStringLiteral("numberOfHookedAttributes"));
    json->setObject(integer(numberOfKeyframes), QStringLiteral("numberOfKeyframes"));
    json->setObject(histogram(numbersOfFillKinds), QStringLiteral("numbersOfFillKinds"));
    json->setObject(histogram(numbersOfStrokeKinds), QStringLiteral("numbersOfStrokeKinds"));
    json->setObject(integer(numberOfOuterShadows), QStringLiteral("numberOfOuterShadows"));
    json->setObject(integer(numberOfMasks), QStringLiteral("numberOfMasks"));
    json->setObject(integer(numberOfLockedLayers), QStringLiteral("numberOfLockedLayers"));
    json->setObject(histogram(numbersOfBehaviors), QStringLiteral("numbersOfBehaviors"));
    json->setObject(histogram(numbersOfLayerKinds), QStringLiteral("numbersOfLayerKinds"));
    json->setObject(integer(numberOf3DLayers), QStringLiteral("numberOf3DLayers"));
    json->setObject(integer(numberOf3DScenes), QStringLiteral("numberOf3DScenes"));
    json->setObject(histogram(numbersOfAxisLayoutXs), QStringLiteral("numbersOfAxisLayoutXs"));
    json->setObject(histogram(numbersOfAxisLayoutYs), QStringLiteral("numbersOfAxisLayoutYs"));
    json->setObject(integer(numberOfLayers), QStringLiteral("numberOfLayers"));
    json->setObject(integer(numberOfScenes), QStringLiteral("numberOfScenes"));
    json->setObject(histogram(eventCauses), QStringLiteral("eventCauses"));
    json->setObject(histogram(eventEffects), QStringLiteral("eventEffects"));
    // Durations stay a plain list in event order, not a histogram, so equal durations appear
    // repeatedly.
    ns::Array::Storage durations;
    durations.reserve(eventDurations.size());
    for (double duration : eventDurations) durations.push_back(ns::Number::numberWithDouble(duration));
    json->setObject(ns::Array::arrayWithObjects(std::move(durations)), QStringLiteral("eventDurations"));
    return json->copy();
}
