/*
 * Joins a shadow editor to the inspector's general editor role. giveStyles hands the provider down
 * to the editor, and the editor's delegate call sends the changed one up through reportStyles.
 */
#include "inspector/KesInspectorShadowEditorAdapter.h"

#include "controls/containers/KesAnimatedContentView.h"

std::shared_ptr<KesInspectorShadowEditorAdapter> KesInspectorShadowEditorAdapter::make()
{
    // The delegate is passed as a shared_ptr to the adapter, which exists only once this line is
    // done, so the wiring happens here and not in the private constructor. The other methods use
    // m_editor without a check and rely on make having set it.
    auto adapter = std::shared_ptr<KesInspectorShadowEditorAdapter>(new KesInspectorShadowEditorAdapter);
    adapter->m_editor = KesShadowEditorController::make();
    adapter->m_editor->setDelegate(adapter);
    return adapter;
}

// shadowEditor() shares ownership, so the editor can outlive the adapter and must not keep it as
// delegate.
KesInspectorShadowEditorAdapter::~KesInspectorShadowEditorAdapter() { m_editor->setDelegate(nullptr); }

QWidget *KesInspectorShadowEditorAdapter::view() { return m_editor->view(); }

void KesInspectorShadowEditorAdapter::giveStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context)
{
    KES_ASSERT_TEXT(styles.size() == 1, "shadows.count == 1", "The shadow popover edits one shadow provider.");
    const auto provider = kes_cast<KesValueProvider>(styles.front());
    KES_ASSERT_TEXT(provider != nullptr, "[style conformsToProtocol: @protocol(KesValueProvider)]", "");
    m_editor->setValueProvider(provider, context);
}

void KesInspectorShadowEditorAdapter::valueProviderEditorDidUpdateProvider(KesValueProviderEditor *, const KesValueProviderPtr &provider)
{
    reportStyles({provider});
}
