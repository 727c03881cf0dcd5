/*
 * Shows the fills of the selected layers and turns edits back into event streams.
 * updateDisplayedContent walks the selection once and hands the result to the title row, the
 * sample button and, when there is one, the style editor. The editor reports back through
 * styleEditorDidChangeStyles and didUpdateSelectedGradientStop, and a dropped image comes in
 * through imageWasDropped. All three send on a stream built by KesInspectorStyleSamples.
 */
#include "inspector/boxes/KesInspectorBox_Fill.h"

#include "controls/buttons/KesCheckBox.h"
#include "controls/buttons/KesSectionButton.h"
#include "controls/transport/KesSampleButton.h"
#include "inspector/KesInspectorStyleSamples.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "model/KesCommand.h"
#include "styles/KesFill.h"

KesInspectorBox_Fill::KesInspectorBox_Fill()
{
    addAction(QStringLiteral("popoverButtonClicked:"), [this](QObject *) { popoverButtonClicked(); });
}

bool KesInspectorBox_Fill::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::Fill, object, *context);
}

KesInspectorStyleEditorMaker KesInspectorBox_Fill::editorClass() const { return KesInspectorStyleEditors::makerForPopover(popoverAbility()); }

QWidget *KesInspectorBox_Fill::popoverButton() const { return m_sampleButton; }

void KesInspectorBox_Fill::updateDisplayedContent()
{
    KesInspectorStyleArray fills;
    KesSampleArray samples;
    bool hasRoot = false;
    bool hasText = false;
    for (const KesLayerPtr &layer : selectedLayers()) {
        if (const KesFillPtr &fill = layer->fill()) {
            // A fill without paint still goes to the editor but adds no sample, so the two lists
            // can differ in length and must not be matched by index.
            fills.push_back(fill);
            if (fill->paint()) samples.push_back(KesInspectorStyleSamples::sample(fill->paint()->content(), fill->isVisible(), context().get()));
        }
        hasRoot = hasRoot || layer->kind() == KesLayerKind_Root;
        hasText = hasText || layer->kind() == KesLayerKind_Text;
    }
    // The check box and the section button share the same place in the row, and these opposite
    // conditions keep just one of them visible. A scene wins over a Text layer: with both selected
    // the title is "Background".
    if (KesCheckBox *box = checkBox()) box->setHidden(hasRoot || hasText);
    if (m_sectionButton) {
        m_sectionButton->setTitle(hasRoot ? QStringLiteral("Background") : QStringLiteral("Fill"));
        m_sectionButton->setHidden(!(hasRoot || hasText));
    }
    if (m_sampleButton) {
        m_sampleButton->setSamples(samples);
        m_sampleButton->setState(context() && shouldPopoverBeVisibleInContext(*context()) ? 1 : 0);
    }
    if (editor()) editor()->setStyles(fills, context());
}

namespace {
// Editor reports and dropped images share this description, so both are sent as the same command.
const KesInspectorStyleSamples::PaintedStyleCommand kesFills{KesCommand_ApplyFill, "KesAreObjectsDistinct(fills)", "fill_"};
}

void KesInspectorBox_Fill::styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &fills)
{
    // Reports that arrive while the popover is closed are dropped. A null editor counts as one
    // that is not tracking.
    if (isPopoverVisible()) processEventStream(KesInspectorStyleSamples::editorReportStream(kesFills, fills, editor && editor->isTracking()));
}

void KesInspectorBox_Fill::didUpdateSelectedGradientStop(std::size_t index)
{
    processEventStream(KesInspectorStyleSamples::selectedGradientStopStream(index));
}

void KesInspectorBox_Fill::imageWasDropped(const KesImageResourcePtr &resource)
{
    std::vector<KesFillPtr> fills;
    // Layers without a fill are left out, so the drop does not reach them.
    for (const KesLayerPtr &layer : selectedLayers())
        if (layer->fill()) fills.push_back(layer->fill());
    processEventStream(KesInspectorStyleSamples::droppedImageStream(kesFills, fills, resource, context().get()));
}

KesInspectorBoxView *KesInspectorBox_Fill::buildView()
{
    auto *view = new KesInspectorBoxView_WithImageSampleButton;
    view->setFrame(cg::Rect(0, 0, 180, 40));
    makeCheckBox(view, cg::Rect(5, 5, 120, 30), QStringLiteral("Fill"));
    m_sectionButton = new KesSectionButton(view);
    m_sectionButton->setFrame(cg::Rect(0, 6, 120, 28));
    m_sectionButton->setShowDisclosureArrow(false);
    m_sectionButton->setTitle(QStringLiteral("Fill"));
    m_sectionButton->awakeFromNib();
    // Hidden until updateDisplayedContent finds a scene or a Text layer in the selection.
    m_sectionButton->hide();
    m_sampleButton = new KesSampleButton(view);
    m_sampleButton->setFrame(cg::Rect(128, 8, 44, 24));
    m_sampleButton->setAction(QStringLiteral("popoverButtonClicked:"));
    m_sampleButton->setTarget(actionTarget());
    m_sampleButton->awakeFromNib();
    view->setSampleButton(m_sampleButton);
    // The cast yields null if the action target does not implement the drop delegate interface.
    view->setDropDelegate(std::dynamic_pointer_cast<KesInspectorBoxView_WithImageSampleButtonDelegate>(actionTarget()));
    return view;
}
