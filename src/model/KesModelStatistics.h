#pragma once
// What a document uses, summarised for the usage event sent with every save:
// how many scenes and layers, which kinds, paints, behaviours and resizing
// layouts, how much animation and how many drivers, masks, locked and 3D
// layers, and which interactions. Computed on demand bottom-up (layer, scene,
// model); only the model's JSON form leaves the process. Plain results with
// public fields; histograms map a name to an integer count.

#include "model/KesIdentityMemo.h"
#include "platform/core/NSCollections.h"

#include <QtCore/QString>
#include <cstdint>
#include <vector>

class KesLayer;
class KesScene;
class KesModel;
class KesModelEventSource;

class KesLayerStatistics {
public:
    // Attributes whose value is a keyframe animation not driven by another layer.
    std::int64_t numberOfAnimatedAttributes = 0;
    // Attributes whose value is a keyframe animation driven by another layer's attribute.
    std::int64_t numberOfHookedAttributes = 0;
    // Keyframes of all those animations, driven or not.
    std::int64_t numberOfKeyframes = 0;
    // Class name of the shown fill's paint, or "none".
    QString fillKind;
    QString strokeKind;
    bool hasOuterShadow = false;
    bool isMask = false;
    bool isLocked = false;
    QString behavior;
    QString kind;
    bool is3D = false;
    // Class names of the geometry's axis layouts, or "none".
    QString axisLayoutX;
    QString axisLayoutY;

    static KesLayerStatistics statisticsForLayer(const KesLayer &layer);
};

// What counts of a document's model keep of the layers they met, for the
// next count of the same document (its repository keeps one): a layer never
// changes, so the same layer object, while it lives, counts as it did, and a
// save after an edit visits the attributes of the layers the edit made only.
using KesLayerStatisticsMemo = KesIdentityMemo<KesLayerStatistics>;

// The totals over layers that a scene and a model both report; a model's are
// the sums of its scenes'.
class KesLayerTotals {
public:
    std::int64_t numberOfAnimatedAttributes = 0;
    std::int64_t numberOfHookedAttributes = 0;
    std::int64_t numberOfKeyframes = 0;
    ns::MutableDictionaryPtr numbersOfFillKinds = ns::MutableDictionary::dictionary();
    ns::MutableDictionaryPtr numbersOfStrokeKinds = ns::MutableDictionary::dictionary();
    std::int64_t numberOfOuterShadows = 0;
    std::int64_t numberOfMasks = 0;
    std::int64_t numberOfLockedLayers = 0;
    ns::MutableDictionaryPtr numbersOfBehaviors = ns::MutableDictionary::dictionary();
    ns::MutableDictionaryPtr numbersOfLayerKinds = ns::MutableDictionary::dictionary();
    std::int64_t numberOf3DLayers = 0;
    ns::MutableDictionaryPtr numbersOfAxisLayoutXs = ns::MutableDictionary::dictionary();
    ns::MutableDictionaryPtr numbersOfAxisLayoutYs = ns::MutableDictionary::dictionary();
    std::int64_t numberOfLayers = 0;

    // Counts summed, histograms merged by key.
    void addTotals(const KesLayerTotals &other);
};

class KesSceneStatistics : public KesLayerTotals {
public:
    std::vector<KesLayerStatistics> layersStatistics;

    // Every layer of the scene, the root layer first.
    static KesSceneStatistics statisticsForScene(const KesScene &scene);
};

// One interaction: the class names of its cause and effect, and for a
// transition its length in seconds and its description (0 and "none" otherwise).
class KesEventStatistics {
public:
    QString cause;
    QString effect;
    double transitionDuration = 0;
    QString transition;

    static KesEventStatistics statisticsForEvent(const KesModelEventSource &event);
};

class KesModelStatistics : public KesLayerTotals {
public:
    std::vector<KesSceneStatistics> scenesStatistics;
    std::int64_t numberOf3DScenes = 0;
    std::int64_t numberOfScenes = 0;
    std::vector<KesEventStatistics> eventsStatistics;
    ns::MutableDictionaryPtr eventCauses = ns::MutableDictionary::dictionary();
    ns::MutableDictionaryPtr eventEffects = ns::MutableDictionary::dictionary();
    // Seconds, one per event in model order (0 for events that are no transition).
    std::vector<double> eventDurations;
    ns::MutableDictionaryPtr eventTransitions = ns::MutableDictionary::dictionary();

    // With a memo, layers it counted before are taken from it, and it keeps
    // the others'.
    static KesModelStatistics statisticsForModel(const KesModel &model, KesLayerStatisticsMemo *memo = nullptr);
    // For every key of the first histogram, the second's count under it (0
    // when missing) plus the first's count is stored in the second.
    static void addNumbersFromDictionary(const ns::Dictionary &numbers, ns::MutableDictionary &toDictionary);
    // The 19 keys of the usage event sent with a save (the per-scene and
    // per-event parts and the transition histogram stay out).
    ns::DictionaryPtr jsonRepresentation() const;
};
