/*
 * Joins a stroke editor to the inspector's general editor role, converting between the untyped
 * style list of the box and the typed stroke list of the editor. giveStyles converts downwards,
 * strokeEditorDidChangeStrokes converts upwards, and make must have wired the editor before either
 * runs.
 */
#include "inspector/KesInspectorStrokeEditorAdapter.h"

#include "controls/containers/KesAnimatedContentView.h"

std::shared_ptr<KesInspectorStrokeEditorAdapter> KesInspectorStrokeEditorAdapter::make()
{
    auto adapter = std::shared_ptr<KesInspectorStrokeEditorAdapter>(new KesInspectorStrokeEditorAdapter);
    adapter->m_editor = KesStrokeEditorController::make();
    adapter->m_editor->setDelegate(adapter);
    return adapter;
}

// strokeEditor() shares ownership of the editor, which may live on after the adapter, so the
// delegate is cleared here.
KesInspectorStrokeEditorAdapter::~KesInspectorStrokeEditorAdapter() { m_editor->setDelegate(nullptr); }

QWidget *KesInspectorStrokeEditorAdapter::view() { return m_editor->animatedView(); }

void KesInspectorStrokeEditorAdapter::giveStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context)
{
    std::vector<KesStrokePtr> strokes;
    strokes.reserve(styles.size());
    for (const KesObjectPtr &style : styles) {
        const auto stroke = kes_cast<KesStroke>(style);
        KES_ASSERT_TEXT(stroke != nullptr, "[style isKindOfClass: [KesStroke class]]", "Object must be of class %@ (is class %@). %@",
                        QStringLiteral("KesStroke"), style ? style->className() : QString(), QString());
        // One entry goes in for each style, in the same order, so stroke i stands for style i.
        strokes.push_back(stroke);
    }
    m_editor->setStrokes(strokes, context);
}

void KesInspectorStrokeEditorAdapter::strokeEditorDidChangeStrokes(KesStrokeEditorController &, const std::vector<KesStrokePtr> &strokes)
{
    // The two vector types don't convert into each other, so the range constructor converts
    // pointer by pointer and keeps the order.
    reportStyles(KesInspectorStyleArray(strokes.begin(), strokes.end()));
}
