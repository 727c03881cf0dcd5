/*
 * Collects the selected layers' strokes for a sample button and a popover editor, and sends back
 * what the user does there. updateDisplayedContent() fills both views; editor reports, gradient
 * stop picks and dropped images each become an event stream. Reports and drops share one command
 * description, so they apply strokes in the same way.
 */
#include "inspector/boxes/KesInspectorBox_StrokeHeader.h"

#include "controls/buttons/KesCheckBox.h"
#include "controls/transport/KesSampleButton.h"
#include "inspector/KesInspectorStyleSamples.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "model/KesCommand.h"
#include "styles/KesStroke.h"

KesInspectorBox_StrokeHeader::KesInspectorBox_StrokeHeader()
{
    // The name must match the action set on the sample button in buildView(), or its click would
    // not open the popover.
    addAction(QStringLiteral("popoverButtonClicked:"), [this](QObject *) { popoverButtonClicked(); });
}

bool KesInspectorBox_StrokeHeader::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::StrokeHeader, object, *context);
}

KesInspectorStyleEditorMaker KesInspectorBox_StrokeHeader::editorClass() const
{
    return KesInspectorStyleEditors::makerForPopover(popoverAbility());
}

QWidget *KesInspectorBox_StrokeHeader::popoverButton() const { return m_sampleButton; }

void KesInspectorBox_StrokeHeader::updateDisplayedContent()
{
    KesInspectorStyleArray strokes;
    KesSampleArray samples;
    for (const KesLayerPtr &layer : selectedLayers()) {
        const KesStrokePtr &stroke = layer->stroke();
        // Skipping here keeps strokes and samples the same length and in the same order. A
        // stroked, a bare and a hidden-stroke layer give two of each.
        if (!stroke) continue;
        strokes.push_back(stroke);
        // A stroke without paint passes null content instead of being skipped, and visibility is
        // left to the sample maker.
        samples.push_back(KesInspectorStyleSamples::sample(stroke->paint() ? stroke->paint()->content() : nullptr, stroke->isVisible(), context().get()));
    }
    if (m_sampleButton) {
        m_sampleButton->setSamples(samples);
        // The button is on exactly when there is a context and the popover belongs open in it.
        m_sampleButton->setState(context() && shouldPopoverBeVisibleInContext(*context()) ? 1 : 0);
    }
    // Hidden strokes are passed as well, and the list may be empty, so the editor is also told
    // when no selected layer has a stroke.
    if (editor()) editor()->setStyles(strokes, context());
}

namespace {
const KesInspectorStyleSamples::PaintedStyleCommand kesStrokes{KesCommand_ApplyStroke, "KesAreObjectsDistinct(strokes)", "stroke_"};
}

void KesInspectorBox_StrokeHeader::styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &strokes)
{
    // A report that arrives while the popover is closed is dropped, so it cannot change the
    // strokes.
    if (isPopoverVisible()) processEventStream(KesInspectorStyleSamples::editorReportStream(kesStrokes, strokes, editor && editor->isTracking()));
}

void KesInspectorBox_StrokeHeader::didUpdateSelectedGradientStop(std::size_t index)
{
    processEventStream(KesInspectorStyleSamples::selectedGradientStopStream(index));
}

void KesInspectorBox_StrokeHeader::imageWasDropped(const KesImageResourcePtr &resource)
{
    std::vector<KesStrokePtr> strokes;
    for (const KesLayerPtr &layer : selectedLayers())
        if (layer->stroke()) strokes.push_back(layer->stroke());
    // The paint change goes out before the check box is handled, so the image is sent before the
    // strokes are switched on.
    processEventStream(KesInspectorStyleSamples::droppedImageStream(kesStrokes, strokes, resource, context().get()));
    // The strokes are switched on too.
    if (checkBox() && checkBox()->state() != 1) {
        // The state moves on first because checkboxClicked() is called by hand here and should
        // find the new state. A box already at 1 is left alone, as another step would move it away
        // from on.
        checkBox()->setState(checkBox()->nextState());
        checkboxClicked();
    }
}

KesInspectorBoxView *KesInspectorBox_StrokeHeader::buildView()
{
    auto *view = new KesInspectorBoxView_WithImageSampleButton;
    view->setFrame(cg::Rect(0, 0, 180, 40));
    makeCheckBox(view, cg::Rect(5, 5, 120, 30), QStringLiteral("Stroke"));
    m_sampleButton = new KesSampleButton(view);
    m_sampleButton->setFrame(cg::Rect(128, 8, 44, 24));
    m_sampleButton->setAction(QStringLiteral("popoverButtonClicked:"));
    m_sampleButton->setTarget(actionTarget());
    m_sampleButton->awakeFromNib();
    view->setSampleButton(m_sampleButton);
    // Drops on the view come back to imageWasDropped() through this delegate. The cast yields null
    // if the action target does not implement the delegate.
    view->setDropDelegate(std::dynamic_pointer_cast<KesInspectorBoxView_WithImageSampleButtonDelegate>(actionTarget()));
    return view;
}
