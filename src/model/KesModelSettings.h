#pragma once
// The editor's per-document editing state beside the model: mode, tool,
// what the inspector shows, the playhead time of each scene, the text being
// edited, the event connection being drawn and the like. An immutable value
// like the model: every change answers new settings, or the receiver when
// nothing changes. Never stored in the document; the context passes the
// settings through updatingForModel whenever the model changes, so that
// nothing in them points at what the new model no longer has.

#include "foundation/KesGeometry2D.h"
#include "geometry/KesMagnetTypes.h"
#include "model/KesModelSettings+Model.h"
#include "model/KesTool.h"
#include "platform/core/NSCollections.h"
#include "values/KesEvaluationContext.h"

#include <cstdint>

enum KesUIMode : long {
    KesUIMode_Normal = 0,
    KesUIMode_Animation = 1,
    KesUIMode_Transition = 2,
    KesUIMode_Hooks = 3,
};

enum KesVisiblePopover : long {
    KesVisiblePopover_None = 0,
    KesVisiblePopover_Fill = 1,
    KesVisiblePopover_Stroke = 2,
    KesVisiblePopover_Shadow = 3,
    KesVisiblePopover_Argument = 4,
};

// Inspector sections shown open (bits of disclosedSections).
enum KesDisclosedSection : std::uint64_t {
    KesDisclosedSection_Perspective = 0x1,
    KesDisclosedSection_Transform = 0x2,
    KesDisclosedSection_PositionDimensions = 0x4,
    KesDisclosedSection_Text = 0x8,
    KesDisclosedSection_Event = 0x10,
    KesDisclosedSection_Oval = 0x20,
    KesDisclosedSection_PathPoint = 0x40,
    KesDisclosedSection_Star = 0x80,
    KesDisclosedSection_Polygon = 0x100,
    KesDisclosedSection_SceneEvents = 0x200,
    KesDisclosedSection_LayerEvents = 0x400,
    KesDisclosedSection_Rectangle = 0x2000,
    KesDisclosedSection_ResizingConstraints = 0x4000,
    KesDisclosedSection_Symbol = 0x8000,
    KesDisclosedSection_ParametersArguments = 0x10000,
};

class KesModelSettings;
using KesModelSettingsPtr = std::shared_ptr<const KesModelSettings>;

class KesModelSettings final : public KesObject {
public:
    struct Parts {
        KesUIMode uiMode = KesUIMode_Normal;
        KesRecordingMode recordingMode = KesRecordingMode_Basic;
        KesTool tool = KesTool_Select;
        KesVisiblePopover visiblePopover = KesVisiblePopover_None;
        // Null when no argument popover is shown.
        QString popoverArgumentName;
        std::uint64_t disclosedSections = 0x1a7ec;
        std::uint64_t snapSettings = KesSnapSettings_Guides | KesSnapSettings_PixelGrid;
        std::uint64_t selectedGradientStop = 0;
        // Scene name → ns::Number of seconds.
        ns::DictionaryPtr timesForScenes;
        // Attribute navigators (KesSettingsNavigator) of drivers that drive nothing yet.
        ns::SetPtr emptyMasterHooks;
        KesSettingsLayerNavigatorPtr editedText;
        // Null strings when no event connection is being drawn.
        QString imaginaryEventSourceScene;
        QString imaginaryEventTargetScene;
        KesPoint2D imaginaryTargetPoint{0, 0};
        bool clickThroughSelection = false;
        bool isPlaying = false;
        bool isShowingHints = true;
        long runloopType = 0;
        // KesRedovovIDs of the layers shown collapsed in the layer browser.
        ns::SetPtr collapsedLayersRedovovIDs;
        KesRedovovIDPtr symbolToolSceneID;
        // Scene KesRedovovIDs, oldest first.
        ns::ArrayPtr sceneJumpStack;
        bool allowsSymbolAnimations = true;
        bool symbolsOverrideParametrizedValueProviders = false;
        KesSettingsEventAddingInfoPtr eventAddingInfo;
    };

    // The defaults: sections 0x1a7ec open, both snaps, hints shown, symbol
    // animations allowed, everything else zero, off or empty.
    static KesModelSettingsPtr modelSettings();
    // Every object is copied but the collapsed-layer set and the event-adding
    // info; a missing collection reads as an empty one.
    explicit KesModelSettings(Parts parts);
    KesModelSettingsPtr clone() const;

    KesUIMode uiMode() const { return m_parts.uiMode; }
    KesRecordingMode recordingMode() const { return m_parts.recordingMode; }
    KesTool tool() const { return m_parts.tool; }
    KesVisiblePopover visiblePopover() const { return m_parts.visiblePopover; }
    const QString &popoverArgumentName() const { return m_parts.popoverArgumentName; }
    std::uint64_t disclosedSections() const { return m_parts.disclosedSections; }
    std::uint64_t snapSettings() const { return m_parts.snapSettings; }
    std::uint64_t selectedGradientStop() const { return m_parts.selectedGradientStop; }
    const ns::DictionaryPtr &timesForScenes() const { return m_parts.timesForScenes; }
    const ns::SetPtr &emptyMasterHooks() const { return m_parts.emptyMasterHooks; }
    const KesSettingsLayerNavigatorPtr &editedText() const { return m_parts.editedText; }
    const QString &imaginaryEventSourceScene() const { return m_parts.imaginaryEventSourceScene; }
    const QString &imaginaryEventTargetScene() const { return m_parts.imaginaryEventTargetScene; }
    KesPoint2D imaginaryTargetPoint() const { return m_parts.imaginaryTargetPoint; }
    bool clickThroughSelection() const { return m_parts.clickThroughSelection; }
    bool isPlaying() const { return m_parts.isPlaying; }
    bool isShowingHints() const { return m_parts.isShowingHints; }
    long runloopType() const { return m_parts.runloopType; }
    const ns::SetPtr &collapsedLayersRedovovIDs() const { return m_parts.collapsedLayersRedovovIDs; }
    const KesRedovovIDPtr &symbolToolSceneID() const { return m_parts.symbolToolSceneID; }
    const ns::ArrayPtr &sceneJumpStack() const { return m_parts.sceneJumpStack; }
    bool allowsSymbolAnimations() const { return m_parts.allowsSymbolAnimations; }
    bool symbolsOverrideParametrizedValueProviders() const { return m_parts.symbolsOverrideParametrizedValueProviders; }
    const KesSettingsEventAddingInfoPtr &eventAddingInfo() const { return m_parts.eventAddingInfo; }
    const Parts &parts() const { return m_parts; }

    // Each answers the receiver when the value equals the old one.
    KesModelSettingsPtr replacingUIMode(KesUIMode uiMode) const;
    KesModelSettingsPtr replacingRecordingMode(KesRecordingMode recordingMode) const;
    // A tool other than Symbol also clears the Symbol tool's scene.
    KesModelSettingsPtr replacingTool(KesTool tool) const;
    // Not for the argument popover (asserted); clears the argument name.
    KesModelSettingsPtr replacingVisiblePopover(KesVisiblePopover visiblePopover) const;
    KesModelSettingsPtr replacingVisiblePopoverWithArgumentName(const QString &argumentName) const;
    KesModelSettingsPtr replacingDisclosedSections(std::uint64_t sections) const;
    KesModelSettingsPtr addingToDisclosedSections(std::uint64_t sections) const;
    KesModelSettingsPtr removingFromDisclosedSections(std::uint64_t sections) const;
    KesModelSettingsPtr replacingSelectedGradientStop(std::uint64_t stop) const;
    KesModelSettingsPtr replacingTimesForScenes(const ns::DictionaryPtr &times) const;
    // Within the time tolerance the receiver.
    KesModelSettingsPtr replacingTime(double time, const QString &sceneName) const;
    // Only the scenes that already have a time.
    KesModelSettingsPtr replacingTimeForAllScenes(double time) const;
    // Each hook must be rooted in a model (asserted).
    KesModelSettingsPtr addingEmptyMasterHooks(const std::vector<KesSettingsNavigatorPtr> &hooks) const;
    // The hook must be one of them (asserted).
    KesModelSettingsPtr removingEmptyMasterHook(const KesSettingsNavigatorPtr &hook) const;
    // Nil or a Text layer's navigator (asserted); the receiver only for the same navigator.
    KesModelSettingsPtr replacingEditedText(const KesSettingsLayerNavigatorPtr &editedText) const;
    KesModelSettingsPtr replacingImaginaryEvent(const QString &sourceScene, const QString &targetScene, KesPoint2D targetPoint) const;
    KesModelSettingsPtr replacingClickThroughSelection(bool clickThrough) const;
    KesModelSettingsPtr replacingSnapSettings(std::uint64_t snapSettings) const;
    KesModelSettingsPtr replacingRunloopType(long runloopType) const;
    KesModelSettingsPtr replacingIsPlaying(bool isPlaying) const;
    KesModelSettingsPtr replacingIsShowingHints(bool isShowingHints) const;
    KesModelSettingsPtr replacingCollapsedLayersRedovovIDs(const ns::SetPtr &layerIDs) const;
    // A scene only while the tool is Symbol ("Can only set for Symbol tool.").
    KesModelSettingsPtr replacingSymbolToolSceneID(const KesRedovovIDPtr &sceneID) const;
    KesModelSettingsPtr replacingAllowsSymbolAnimations(bool allows) const;
    KesModelSettingsPtr replacingSymbolsOverrideParametrizedValueProviders(bool overrideProviders) const;
    // The receiver only for the same object.
    KesModelSettingsPtr replacingEventAddingInfo(const KesSettingsEventAddingInfoPtr &info) const;
    KesModelSettingsPtr replacingJumpStack(const ns::ArrayPtr &jumpStack) const;

    // The stack grows by the scene when it ends with the scene jumped from,
    // else restarts as [from, scene].
    KesModelSettingsPtr pushingToJumpStack(const KesRedovovIDPtr &sceneID, const KesRedovovIDPtr &fromSceneID) const;
    // Fewer than three elements leave an empty stack; more lose the last.
    KesModelSettingsPtr poppingJumpStack() const;
    KesModelSettingsPtr clearingJumpStack() const;

    // 0 for a scene without a stored time.
    double timeForSceneName(const QString &sceneName) const;
    // 1 in the Hooks mode, else 0.
    long timelineMode() const { return m_parts.uiMode == KesUIMode_Hooks ? 1 : 0; }
    // The Transition mode needs a selected transition; every other mode fits.
    static bool isUIModeCompatibleWithModel(KesUIMode uiMode, const KesSettingsModel &model);
    double storedZoom() const { return 1.0; }
    KesRelativePoint storedNormalizedFocusPoint() const { return {0.5, 0.5}; }

    // New settings in which nothing points at what the model no longer has.
    KesModelSettingsPtr updatingForModel(const KesSettingsModel &model) const;
    // Whether evaluated values made with the other settings hold under these:
    // the same edited-text layer identity object and equal scene times.
    bool isEquivalentForValueProviderEvaluationToSettings(const KesModelSettings &other) const;
    // The same for one scene (the scene object and its name).
    bool isEquivalentForValueProviderEvaluationOfScene(const KesObject *scene, const QString &sceneName, const KesModelSettings &other) const;
    template <class Scene>
    bool isEquivalentForValueProviderEvaluationOfScene(const Scene &scene, const KesModelSettings &other) const
    {
        return isEquivalentForValueProviderEvaluationOfScene(&scene, scene.name(), other);
    }

    QString description() const override;
    QString visiblePopoverDescription() const;
    QString disclosedSectionsDescription() const;

private:
    template <class F>
    KesModelSettingsPtr with(F &&set) const;

    Parts m_parts;
};
