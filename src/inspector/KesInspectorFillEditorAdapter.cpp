/*
 * Converts between the box's general style list and the fill editor's typed fills, in both
 * directions. Fills go in through giveStyles; edits return through fillEditorDidChangeFills to the
 * base class, which decides whether they reach the box.
 */
#include "inspector/KesInspectorFillEditorAdapter.h"

#include "controls/containers/KesAnimatedContentView.h"

std::shared_ptr<KesInspectorFillEditorAdapter> KesInspectorFillEditorAdapter::make()
{
    auto adapter = std::shared_ptr<KesInspectorFillEditorAdapter>(new KesInspectorFillEditorAdapter);
    adapter->m_editor = KesFillEditorController::make();
    // Wired here, not in the constructor, because the delegate is passed as a shared pointer and
    // none owns the object until construction ends.
    adapter->m_editor->setDelegate(adapter);
    return adapter;
}

KesInspectorFillEditorAdapter::~KesInspectorFillEditorAdapter() { m_editor->setDelegate(nullptr); }

QWidget *KesInspectorFillEditorAdapter::view() { return m_editor->animatedView(); }

void KesInspectorFillEditorAdapter::giveStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context)
{
    std::vector<KesFillPtr> fills;
    fills.reserve(styles.size());
    for (const KesObjectPtr &style : styles) {
        const auto fill = kes_cast<KesFill>(style);
        KES_ASSERT_TEXT(fill != nullptr, "[style isKindOfClass: [KesFill class]]", "Object must be of class %@ (is class %@). %@",
                        QStringLiteral("KesFill"), style ? style->className() : QString(), QString());
        // Order is kept, so each fill has the same index as its style.
        fills.push_back(fill);
    }
    m_editor->setFills(fills, context);
}

void KesInspectorFillEditorAdapter::fillEditorDidChangeFills(KesFillEditorController &, const std::vector<KesFillPtr> &fills)
{
    reportStyles(KesInspectorStyleArray(fills.begin(), fills.end()));
}
