#pragma once
// A hint: the small dark bubble in a corner of the canvas that says what the
// current drag, hover or tool can do and which modifier keys change it.
// Words between double asterisks are emphasised; an emphasised piece that is
// exactly the name of a modifier key held when the hint was made ("Shift",
// "Alt", "Ctrl", "Meta", as this machine's keys are printed) shows in the
// selection colour. The bubble
// appears half a second after the situation starts, only while the editor
// settings show hints, and a hint that follows another takes over its
// bubble (every hint is equal to every other for layer recycling).

#include "geometry/KesInterface.h"
#include "platform/text/CTAttributedString.h"

#include <cstdint>

class KesInterface_Hint;
using KesInterface_HintPtr = std::shared_ptr<const KesInterface_Hint>;

class KesInterface_Hint final : public KesInterface,
                                public KesInterfaceInSceneEditor,
                                public KesInterfaceWithBuildInAnimation,
                                public KesInterfaceWithBuildOutAnimation {
    struct Key {};

public:
    KesInterface_Hint(Key, const QString &message, std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintWithMessage(const QString &message);
    static KesInterface_HintPtr hintWithMessage(const QString &message, std::uint64_t modifierKeys);

    const ct::AttributedString &attributedMessage() const { return m_attributedMessage; }
    std::uint64_t modifierKeys() const { return m_modifierKeys; }
    cg::Size attributedMessageSize() const { return m_attributedMessageSize; }
    // The natural width, and the heights of the lines that width gives; both rounded up.
    static cg::Size frameSizeForAttributedString(const ct::AttributedString &string);

    // ---- the situations
    static KesInterface_HintPtr hintForMoveSceneWithSelectedSceneCount(long count, std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForResizeSceneWithModifierKeys(std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForRotateLayerWithModifierKeys(std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForResizeLayerWithSnapSettings(std::uint64_t snapSettings, std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForMoveLayerWithSnapSettings(std::uint64_t snapSettings, std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForTimingFunction();
    static KesInterface_HintPtr hintForKeyframe();
    static KesInterface_HintPtr hintForTimeline();
    static KesInterface_HintPtr hintForAddEvent();
    static KesInterface_HintPtr hintForAddEventDuringDragging();
    static KesInterface_HintPtr hintForAddEventDuringWaitingForClick();
    static KesInterface_HintPtr hintForHome();
    static KesInterface_HintPtr hintForCable();
    static KesInterface_HintPtr hintForEditingBezierWithModifierKeys(std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForAppendingBezierControlPointrWithModifierKeys(std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForBezierHandleWhenAddingPointWithModifierKeys(std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForEditingBezierSegmentWithModifierKeys(std::uint64_t modifierKeys);
    // Symmetry: 0 keep the point's own relation, 1 independent, 2 opposite directions, 3 symmetric.
    static KesInterface_HintPtr hintForMovingControlPoints(std::uint64_t snapSettings, long currentSymmetry, bool selectionContainsSingleHandle,
                                                            bool selectionContainsControlPoint, std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForMovingControlPointsWithKeyboard(std::uint64_t modifierKeys, bool selectionContainsSingleHandle,
                                                                        long currentSymmetry);
    static KesInterface_HintPtr hintForMovingSelectionInTimelineWithModifierKeys(std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForMovePlayheadWithModifierKeys(std::uint64_t modifierKeys);
    static KesInterface_HintPtr hintForZoomToolWithModifierKeys(std::uint64_t modifierKeys);

    // ---- interface
    // The bubble (the recycled one when given); none while the settings hide hints.
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                    const KesInteractionSpaceTransformer *transformer) const override;
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                     const KesInteractionSpaceTransformer *transformer) const override;

    QString className() const override { return QStringLiteral("KesInterface_Hint"); }
    QString description() const override;

private:
    ct::AttributedString m_attributedMessage;
    std::uint64_t m_modifierKeys;
    cg::Size m_attributedMessageSize;
};
