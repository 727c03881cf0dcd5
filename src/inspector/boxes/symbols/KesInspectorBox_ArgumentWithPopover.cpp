/*
 * Shows one argument of every selected instance as samples on a button and edits it through a
 * popover. A new context runs updateDisplayedContent, which resolves each attribute to a value,
 * gives the samples to the button and the first real value to the editor. Edits come back through
 * styleEditorDidChangeStyles. Which popover is open is kept in the context's settings, not in the
 * box, so a click only sends a command and the button's state is set again at the next update.
 */
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentWithPopover.h"

#include "editor/KesContext.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "editors/KesColorEditorController.h"
#include "editors/KesGradientEditorController.h"
#include "editors/KesImageEditorController.h"
#include "editors/KesShadowEditorController.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/boxes/symbols/KesInspectorArgumentEditorAdapter.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesSampleButtonSamplable.h"

KesInspectorBox_ArgumentWithPopover::KesInspectorBox_ArgumentWithPopover()
{
    addAction(QStringLiteral("popoverButtonClicked:"), [this](QObject *) { argumentPopoverButtonClicked(); });
}

// Reads the type now and captures it by value, so the maker can run later without touching the box
// or its selection.
KesInspectorStyleEditorMaker KesInspectorBox_ArgumentWithPopover::editorClass() const
{
    const long type = parameterType();
    // The switch in the maker lets its default stand for images, so only types within this range
    // may get past here.
    KES_ASSERT(type >= KesTypeColor && type <= KesTypeImage, "Argument type cannot be handled by this inspector box");
    return [type]() -> KesInspectorStyleEditorPtr {
        KesValueProviderEditorPtr editor;
        switch (type) {
        case KesTypeColor: editor = KesColorEditorController::make(); break;
        case KesTypeGradient: editor = KesGradientEditorController::make(); break;
        case KesTypeShadow: editor = KesShadowEditorController::make(); break;
        default: editor = KesImageEditorController::make(); break;
        }
        return KesInspectorArgumentEditorAdapter::make(std::move(editor));
    };
}

bool KesInspectorBox_ArgumentWithPopover::shouldPopoverBeVisibleInContext(const KesContext &context) const
{
    // All argument popovers share one popover kind, so the argument name is what tells this box's
    // popover from another's.
    return context.settings()->visiblePopover() == KesVisiblePopover_Argument && context.settings()->popoverArgumentName() == argumentName();
}

void KesInspectorBox_ArgumentWithPopover::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    if (m_labelView) m_labelView->setLabel(label());
    updateDisplayedContent();
}

void KesInspectorBox_ArgumentWithPopover::updateDisplayedContent()
{
    // Returning before the clear keeps the last samples when there is no context to resolve values
    // in.
    if (!context()) return;
    m_samples.clear();
    KesObjectPtr first;
    for (const KesAttributePtr &argument : allAttributes()) {
        const auto provider = kes_cast<KesValueProvider>(argument->value());
        const KesObjectPtr value = provider ? KesObjectPtr(provider->valueInContext(context().get())) : nullptr;
        // A missing value becomes a null object and is not skipped, which keeps one sample per
        // attribute: three instances with the second unresolved give value, null, value.
        const KesObjectPtr sample = value ? value : ns::Null::null();
        KES_ASSERT(KesConformsToSampleButtonSamplable(sample.get()), "Object must conform to %@ (is class %@). %@",
                   QStringLiteral("KesSampleButtonSamplable"), sample->className(), QString());
        m_samples.push_back(sample);
        if (!first && value) first = value;
    }
    if (m_sampleButton) {
        m_sampleButton->setSamples(m_samples);
        m_sampleButton->setState(shouldPopoverBeVisibleInContext(*context()) ? 1 : 0);
    }
    // The editor gets a single value even for differing instances. When no attribute resolves to a
    // value, it keeps the styles it had.
    if (editor() && first) editor()->setStyles({first}, context());
}

void KesInspectorBox_ArgumentWithPopover::argumentPopoverButtonClicked()
{
    // Zero closes the popover and needs no name. With the popover of argument A open, a click on
    // B's button finds B's not visible and sends B's name, so one command switches over.
    ns::DictionaryPtr data;
    if (context() && shouldPopoverBeVisibleInContext(*context()))
        data = ns::Dictionary::dictionaryWithPairs({{ns::str("popover"), ns::num(0)}});
    else
        data = ns::Dictionary::dictionaryWithPairs(
            {{ns::str("popover"), ns::num(long(KesVisiblePopover_Argument))}, {ns::str("argumentName"), ns::str(argumentName())}});
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ChangeVisiblePopover, data)));
}

void KesInspectorBox_ArgumentWithPopover::styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &styles)
{
    // Only the first style counts, matching the single one handed to the editor. An empty array or
    // a style that is no value provider changes nothing.
    const auto provider = styles.empty() ? nullptr : kes_cast<KesValueProvider>(styles.front());
    if (provider) changeArgumentValue(provider, editor && editor->isTracking());
}

KesInspectorBoxView *KesInspectorBox_ArgumentWithPopover::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(40);
    m_labelView = new KesInspectorAttributeLabel(view);
    m_labelView->setFrame(cg::Rect(5, 12, 115, 16));
    m_sampleButton = new KesSampleButton(view);
    m_sampleButton->setFrame(cg::Rect(128, 8, 44, 24));
    // Must match the name registered in the constructor, or the click finds no handler.
    m_sampleButton->setAction(QStringLiteral("popoverButtonClicked:"));
    m_sampleButton->setTarget(actionTarget());
    m_sampleButton->awakeFromNib();
    return view;
}
