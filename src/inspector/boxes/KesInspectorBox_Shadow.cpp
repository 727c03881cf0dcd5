/*
 * Reads the selected layers' outer shadows into a sample button and a popover editor, and turns
 * the editor's reports into attribute events. Reading happens in updateDisplayedContent(), writing
 * in styleEditorDidChangeStyles(); the layers are not changed directly here.
 */
#include "inspector/boxes/KesInspectorBox_Shadow.h"

#include "controls/transport/KesSampleButton.h"
#include "editor/KesSingleEventStream.h"
#include "foundation/WDMNotificationCenter.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/KesInspectorStyleSamples.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "platform/core/NSScalars.h"
#include "styles/KesShadowContainer.h"
#include "values/KesShadow.h"

KesInspectorBox_Shadow::KesInspectorBox_Shadow()
{
    // The name must match the action set on the sample button in buildView(), or its click would
    // not reach this handler.
    addAction(QStringLiteral("popoverButtonClicked:"), [this](QObject *) { popoverButtonClicked(); });
}

// Takes the box off the notification center before it is gone, so no notification is sent to a
// destroyed object.
KesInspectorBox_Shadow::~KesInspectorBox_Shadow() { WDMNotificationCenter::removeObserver(this); }

bool KesInspectorBox_Shadow::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::Shadow, object, *context);
}

KesInspectorStyleEditorMaker KesInspectorBox_Shadow::editorClass() const { return KesInspectorStyleEditors::makerForPopover(popoverAbility()); }

QWidget *KesInspectorBox_Shadow::popoverButton() const { return m_sampleButton; }

void KesInspectorBox_Shadow::updateDisplayedContent()
{
    KesSampleArray samples;
    KesValueProviderPtr first;
    for (const KesLayerPtr &layer : selectedLayers()) {
        const KesShadowContainerPtr &container = layer->outerShadow();
        // A layer without a shadow container adds no sample, while a hidden or valueless shadow
        // adds a null one. A visible, a hidden and a missing shadow thus give two samples.
        if (!container) continue;
        const KesValueProviderPtr &provider = container->shadow();
        // Keeps the first non-null provider, even when its shadow is hidden.
        if (!first) first = provider;
        const KesObjectPtr value = provider ? provider->valueInContext(context().get()) : nullptr;
        KES_ASSERT_TEXT(!value || kes_isKind<KesShadow>(value.get()), "[shadow isKindOfClass: [KesShadow class]]",
                        "Object must be of class %@ (is class %@). %@", QStringLiteral("KesShadow"), value ? value->className() : QString(), QString());
        samples.push_back(container->isVisible() && value ? value : ns::Null::null());
    }
    if (m_sampleButton) {
        m_sampleButton->setSamples(samples);
        m_sampleButton->setState(context() && shouldPopoverBeVisibleInContext(*context()) ? 1 : 0);
    }
    // The editor gets the provider itself, not the value evaluated for the sample. Without a
    // provider, setStyles() is not called.
    if (editor() && first) editor()->setStyles({first}, context());
}

void KesInspectorBox_Shadow::styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &shadows)
{
    // Guards front() below, which needs a non-empty list.
    if (shadows.empty()) return;
    const KesMutableSystemEventPtr event = KesSystemEvent::eventWithAttributeName(QStringLiteral("outerShadow_shadow"), shadows.front());
    // A report without an editor counts as a finished, non-continuous change.
    event->setIsContinuous(editor && editor->isTracking());
    processEventStream(KesSingleEventStream::eventStreamWithEvent(event));
}

KesInspectorBoxView *KesInspectorBox_Shadow::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 40));
    makeCheckBox(view, cg::Rect(5, 5, 120, 30), QStringLiteral("Shadow"));
    m_sampleButton = new KesSampleButton(view);
    m_sampleButton->setFrame(cg::Rect(128, 8, 44, 24));
    m_sampleButton->setAction(QStringLiteral("popoverButtonClicked:"));
    m_sampleButton->setTarget(actionTarget());
    m_sampleButton->awakeFromNib();
    return view;
}
