#pragma once
// The values a running prototype imposes on the layers of one scene, which
// the document does not describe: scroll offsets and pages of scroll areas,
// drag positions of draggable layers, and the times of playing video fills
// and strokes with their clocks. Installed in the running context as its
// override, so an attribute of a layer of this scene evaluates to the value
// stored here instead of its own provider.
//
// Immutable: every update answers a new override, or the receiver when it
// changes nothing, which is how a unit's state notices a change by identity.
// When the unit moves to another scene, convertingToScene carries scroll
// offsets, drag positions and video clocks over to the layers of the new
// scene that match (same name and kind at the same place in the tree); paged
// positions start over. Keys are kept in name order, so walks are
// deterministic.

#include "simulator/KesSimulatorForward.h"
#include "simulator/KesVideoPlaybackData.h"
#include "values/KesContextOverride.h"

#include "foundation/KesAxis.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <functional>

class KesContext;

// Attribute names written into the values.
inline const QString KesSimulationOverrideScrollOffsetX = QStringLiteral("scrollOffsetX");
inline const QString KesSimulationOverrideScrollOffsetY = QStringLiteral("scrollOffsetY");
inline const QString KesSimulationOverrideScrollPageX = QStringLiteral("scrollPageX");
inline const QString KesSimulationOverrideScrollPageY = QStringLiteral("scrollPageY");
inline const QString KesSimulationOverrideFillVideoTime = QStringLiteral("fill_videoTime");
inline const QString KesSimulationOverrideStrokeVideoTime = QStringLiteral("stroke_videoTime");

class KesSimulationOverride final : public KesContextOverride {
public:
    // Attribute name → value, and layer name → that.
    using LayerValues = QMap<QString, KesValuePtr>;
    using Values = QMap<QString, LayerValues>;
    using Positions = QMap<QString, double>;
    using LayerPlayback = QMap<QString, KesVideoPlaybackData>;
    using Playback = QMap<QString, LayerPlayback>;

    // For the scene (may be nil): empty tables.
    static KesSimulationOverridePtr overrideWithScene(const KesScenePtr &scene);
    KesSimulationOverride(KesScenePtr scene, Values values, Positions positionsX, Positions positionsY, Playback playback);

    const KesScenePtr &scene() const { return m_scene; }
    const Positions &positionsX() const { return m_positionsX; }
    const Positions &positionsY() const { return m_positionsY; }
    const Values &valuesForLayers() const { return m_values; }
    const Playback &playbackDataForAttributesForLayers() const { return m_playback; }

    // A new override with the same scene and copies of the tables.
    KesSimulationOverridePtr clone() const;

    // The layer must scroll in the axis ("[scrollLayer isScrollableInAxis: axis]"):
    // a paged axis stores the 1-based fractional page (offset / page side + 1).
    KesSimulationOverridePtr updatingScrollOffsetOfLayer(const QString &layerName, KesAxis axis, double offset, const KesContext &context) const;
    // The layer must move in the axis ("[layer isDraggableInAxis: axis]"):
    // the position, and its axis layout's values for that leading position.
    KesSimulationOverridePtr updatingPositionOfLayer(const QString &layerName, KesAxis axis, double position, const KesContext &context) const;
    // The clocks of the scene's automatic video paints at the absolute time;
    // the receiver when the scene has none and the override kept none.
    KesSimulationOverridePtr updatingVideoTimesForScene(const KesScenePtr &scene, double absoluteTime) const;
    // Without anything of the layer; the receiver when it has nothing stored.
    KesSimulationOverridePtr resetLayer(const QString &layerName) const;
    // For the new scene, with what its matching layers keep.
    KesSimulationOverridePtr convertingToScene(const KesScenePtr &scene, const KesContext &context) const;

    // Old layer and new layer of each match, breadth first from the roots
    // (which always match); nothing without a scene.
    using MatchBlock = std::function<void(const KesLayerPtr &oldLayer, const KesLayerPtr &newLayer)>;
    void enumerateMatchingLayersWithScene(const KesScenePtr &scene, const MatchBlock &block) const;
    // Equality key → layer; a later layer of the same key replaces an earlier one.
    static QMap<QString, KesLayerPtr> lookupByEqualityKeyForLayers(const KesLayerArray &layers);

    // ---- the context's override
    KesValuePtr valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const override;
    KesValuePtr valueForValueProvider(const KesValueProvider *) const override { return nullptr; }
    QSet<QString> affectedSceneNames() const override;

    QString className() const override { return QStringLiteral("KesSimulationOverride"); }
    QString description() const override;

private:
    KesScenePtr m_scene;
    Values m_values;
    Positions m_positionsX;
    Positions m_positionsY;
    Playback m_playback;
};
