/*
 * Shows the placement and width of the selected layers' strokes and sends edits out as event
 * streams. Each context leads to a placement reading, which fills the pop-up as either one value
 * or a mixed state. In the other direction, a menu choice or an editor report becomes an
 * apply-stroke command that carries a list of strokes.
 */
#include "inspector/boxes/KesInspectorBox_Stroke.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/text/KesAttributeTextField.h"
#include "editor/KesSingleEventStream.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/KesInspectorStyleSamples.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "model/KesCommand.h"
#include "platform/core/NSScalars.h"
#include "styles/KesStroke.h"

bool KesInspectorBox_Stroke::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::Stroke, object, *context);
}

void KesInspectorBox_Stroke::setContext(const KesContextPtr &context)
{
    // The base takes the context first, because the refresh below reads the selected layers.
    KesInspectorBox::setContext(context);
    updateDisplayedStrokes();
}

void KesInspectorBox_Stroke::updateDisplayedStrokes()
{
    const KesInspectorBoxRules::PlacementReading reading = KesInspectorBoxRules::placementReading(selectedLayers());
    // A missing placement means there is no single value to show, which gives the mixed state. The
    // enabled flag is passed on separately in both cases.
    if (reading.placement) updatePopUpForPlacement(*reading.placement, reading.enabled);
    else updatePopUpMixedPlacementAsEnabled(reading.enabled);
}

QString KesInspectorBox_Stroke::titleForPlacement(long placement) { return KesInspectorBoxRules::titleForPlacement(placement); }

void KesInspectorBox_Stroke::updatePopUpForPlacement(long placement, bool enabled)
{
    // The pop-up is null until buildView() has made it, and again once Qt has destroyed the
    // widget, as it is held by a QPointer.
    if (!m_placementPopUp) return;
    // Clears the old selection first, so a tag without a matching item does not leave the earlier
    // placement selected.
    m_placementPopUp->selectItem(nullptr);
    m_placementPopUp->selectItemWithTag(placement);
    m_placementPopUp->setTitle(titleForPlacement(placement));
    m_placementPopUp->setEnabled(enabled);
    m_placementPopUp->setIsMultiple(false);
}

void KesInspectorBox_Stroke::updatePopUpMixedPlacementAsEnabled(bool enabled)
{
    if (!m_placementPopUp) return;
    // No tag is selected after this, so the pop-up does not point at one of the differing
    // placements.
    m_placementPopUp->selectItem(nullptr);
    m_placementPopUp->setTitle(QStringLiteral("Multiple"));
    m_placementPopUp->setEnabled(enabled);
    m_placementPopUp->setIsMultiple(true);
}

void KesInspectorBox_Stroke::positionChanged(long tag)
{
    // Tags are the placement values from buildView(): 0 Center, 1 Inside, 2 Outside. Anything else
    // is reported as a bad enum value.
    if (tag > 2 || tag < 0) KES_FAIL_ENUM("placement", "KesStrokePlacement", tag);
    // Layers without a stroke are left out. Choosing Inside with two stroked layers and one bare
    // layer sends two strokes, both with placement 1.
    std::vector<KesObjectPtr> strokes;
    for (const KesLayerPtr &layer : selectedLayers())
        if (layer->stroke()) strokes.push_back(layer->stroke()->replacingPlacement(tag));
    processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesInspectorStyleSamples::styleListEvent(KesCommand_ApplyStroke, strokes, "KesAreObjectsDistinct(strokes)")));
}

void KesInspectorBox_Stroke::performMenuAction(const QString &action, QAction &item)
{
    // Other action names are ignored. The item's tag carries the placement, so tags and placement
    // values must stay equal.
    if (action == QLatin1String("positionChanged:")) positionChanged(KesMenuItemTag(item));
}

void KesInspectorBox_Stroke::styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &strokes)
{
    const KesMutableSystemEventPtr event = KesInspectorStyleSamples::styleListEvent(KesCommand_ApplyStroke, strokes, "KesAreObjectsDistinct(strokes)");
    // Marks the event continuous while the editor tracks; without an editor it is a single change.
    event->setIsContinuous(editor && editor->isTracking());
    processEventStream(KesSingleEventStream::eventStreamWithEvent(event));
}

void KesInspectorBox_Stroke::didUpdateSelectedGradientStop(std::size_t index)
{
    // Passes on the stop's index alone; no stroke list goes with this command.
    processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithCommand(KesCommand_ChangeSelectedGradientStop, ns::Number::numberWithUnsignedInteger(index))));
}

KesInspectorBoxView *KesInspectorBox_Stroke::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(50);
    m_widthField = field(view, cg::Rect(5, 5, 80, 40), QStringLiteral("Width"), *this, QStringLiteral("stroke_width"), pointFormatter(true));
    // The action name must match the one tested in performMenuAction(), or choosing a placement
    // has no effect. The cast yields null if the action target is not a menu target.
    m_placementPopUp = popUp(view, cg::Rect(90, 5, 85, 40), QStringLiteral("Position"),
                             {{QStringLiteral("Center"), 0}, {QStringLiteral("Inside"), 1}, {QStringLiteral("Outside"), 2}},
                             QStringLiteral("positionChanged:"), std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget()));
    return view;
}
