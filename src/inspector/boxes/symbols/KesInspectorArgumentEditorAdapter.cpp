/*
 * Passes values between an argument's popover and a value editor, using the delegate link for the
 * way back. The editor given to make must not be null, as it is used unchecked from then on.
 */
#include "inspector/boxes/symbols/KesInspectorArgumentEditorAdapter.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "values/KesValueProvider.h"

std::shared_ptr<KesInspectorArgumentEditorAdapter> KesInspectorArgumentEditorAdapter::make(KesValueProviderEditorPtr editor)
{
    auto adapter = std::shared_ptr<KesInspectorArgumentEditorAdapter>(new KesInspectorArgumentEditorAdapter);
    adapter->m_editor = std::move(editor);
    // The delegate is handed over as a shared pointer, so this has to wait until one owns the
    // adapter; a constructor could not do it.
    adapter->m_editor->setDelegate(adapter);
    return adapter;
}

KesInspectorArgumentEditorAdapter::~KesInspectorArgumentEditorAdapter() { m_editor->setDelegate(nullptr); }

QWidget *KesInspectorArgumentEditorAdapter::view() { return m_editor->view(); }

void KesInspectorArgumentEditorAdapter::giveStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context)
{
    const auto provider = styles.empty() ? nullptr : kes_cast<KesValueProvider>(styles.front());
    // An empty list, or a first entry that is no value provider, leaves the editor as it was.
    if (provider) m_editor->setValueProvider(provider, context);
}

void KesInspectorArgumentEditorAdapter::valueProviderEditorDidUpdateProvider(KesValueProviderEditor *, const KesValueProviderPtr &provider)
{
    reportStyles({provider});
}
