/*
 * Edits the colour of a list of fills, strokes or shadows through one colour editor. setStyles
 * keeps the list and shows the first colour found in it. When the colour editor reports a pick, a
 * new list with that colour put in goes to the delegate. A pick leaves the kept list as it was, so
 * the next pick starts again from the styles last given to setStyles.
 */
#include "inspector/KesInspectorColorStyleEditor.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "styles/KesFill.h"
#include "styles/KesPaint.h"
#include "styles/KesStroke.h"
#include "values/KesColor.h"
#include "values/KesShadow.h"

namespace {

// Null for a missing paint as well as for a paint of another kind; callers take both as no colour
// to edit.
KesValueProviderPtr colorOfPaint(const KesPaintPtr &paint)
{
    return paint && paint->paintKind() == KesPaintKind_Color ? paint->content() : nullptr;
}

// Null for anything but a fill or a stroke, which is how setStyles tells shadows from painted
// styles.
KesPaintPtr paintOf(const KesObjectPtr &style)
{
    if (const auto fill = kes_cast<KesFill>(style)) return fill->paint();
    if (const auto stroke = kes_cast<KesStroke>(style)) return stroke->paint();
    return nullptr;
}

} // namespace

KesInspectorColorStyleEditor::~KesInspectorColorStyleEditor() = default;

std::shared_ptr<KesInspectorColorStyleEditor> KesInspectorColorStyleEditor::make()
{
    // The constructor is private, so make_shared could not reach it. The shared pointer has to
    // exist before the editor can be handed over as the colour editor's delegate.
    auto editor = std::shared_ptr<KesInspectorColorStyleEditor>(new KesInspectorColorStyleEditor);
    editor->m_colorEditor = KesColorEditorController::make();
    editor->m_colorEditor->setDelegate(editor);
    return editor;
}

void KesInspectorColorStyleEditor::setStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context)
{
    m_styles = styles;
    KesValueProviderPtr color;
    for (const KesObjectPtr &style : styles) {
        // The paint test keeps a painted style that is also a value provider out of the shadow
        // branch.
        if (const auto shadow = kes_cast<KesValueProvider>(style); shadow && !paintOf(style)) {
            if (const auto value = kes_cast<KesShadow>(shadow->valueInContext(context.get()))) color = value->color();
        } else {
            color = colorOfPaint(paintOf(style));
        }
        // The first colour wins: with a fill that has no colour paint, then a red and a blue one,
        // the editor shows red.
        if (color) break;
    }
    m_colorEditor->setValueProvider(color ? color : KesColor::colorWithRed(0, 0, 0, 1), context);
}

bool KesInspectorColorStyleEditor::isTracking() const { return m_colorEditor->isTracking(); }

QWidget *KesInspectorColorStyleEditor::view() { return m_colorEditor->view(); }

// Gives back one entry per kept style, in the same order, whether or not its colour was replaced.
KesInspectorStyleArray KesInspectorColorStyleEditor::stylesWithColor(const KesValueProviderPtr &color) const
{
    KesInspectorStyleArray styles;
    // Null when the provider is not a plain colour. Fills and strokes still take the provider
    // then, while shadows stay as they are.
    const auto colorValue = kes_cast<KesColor>(color);
    for (const KesObjectPtr &style : m_styles) {
        if (const auto fill = kes_cast<KesFill>(style)) {
            styles.push_back(colorOfPaint(fill->paint()) ? fill->replacingPaint(fill->paint()->replacingContent(color)) : fill);
        } else if (const auto stroke = kes_cast<KesStroke>(style)) {
            styles.push_back(colorOfPaint(stroke->paint()) ? stroke->replacingPaint(stroke->paint()->replacingContent(color)) : stroke);
        } else if (const auto shadow = kes_cast<KesShadow>(style); shadow && colorValue) {
            styles.push_back(shadow->replacingColor(colorValue));
        } else {
            styles.push_back(style);
        }
    }
    return styles;
}

void KesInspectorColorStyleEditor::valueProviderEditorDidUpdateProvider(KesValueProviderEditor *, const KesValueProviderPtr &provider)
{
    // The delegate is held weakly, so a pick made after it is gone is dropped.
    if (const auto delegate = m_delegate.lock()) delegate->styleEditorDidChangeStyles(this, stylesWithColor(provider));
}
