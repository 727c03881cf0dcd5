/*
 * Prepares and places the field editor of an attribute field's cell. The start of an edit runs in
 * a fixed order: the editor gets the field's font first, since its frame is then chosen from the
 * font the editor holds, and only then its text, focus and selection. An 11-point font changes two
 * things together, the line's baseline and the editor's frame.
 */
#include "controls/text/KesAttributeTextFieldCell.h"

#include "controls/text/KesAttributeTextField.h"

#include "artwork/KesInspectorArtSheet.h"
#include "foundation/KesMath.h"

namespace {
// An unset font counts as not small, so callers may pass one without a check.
bool kesIsSmallFont(const ct::FontRef &font) { return font && KesEqual(font->size(), 11); }
} // namespace

void KesAttributeTextFieldCell::setUpFieldEditorAttributes(KesTextFieldEditor &editor) const
{
    editor.setEditorFont(font(), textColor());
    const std::optional<double> baseline = kesIsSmallFont(font()) ? std::optional<double>(smallBaselineOffset) : std::nullopt;
    editor.setFixedLine(fixedLineTop, fixedLineHeight, baseline);
    editor.setInsertionPointColor(Qt::white);
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    editor.setSelectedTextColors(Qt::black, QColor::fromRgbF(float(accent.r), float(accent.g), float(accent.b), float(accent.a)));
}

cg::Rect KesAttributeTextFieldCell::editorFrame() const
{
    // The cast gives null for no view or one of another class; the base cell then answers.
    if (const auto *field = dynamic_cast<const KesAttributeTextField *>(controlView())) return field->editorFrame();
    return KesTextFieldCell::editorFrame();
}

// At 11 points a value area of {10, 5, 100, 20} becomes {10, 4, 99, 22}, so the bottom edge also
// moves, from 25 to 26.
cg::Rect KesAttributeTextFieldCell::selectionFrameForFont(const ct::FontRef &editorFont) const
{
    cg::Rect frame = editorFrame();
    // The smaller font sits a point higher in a slightly taller box (y down).
    if (kesIsSmallFont(editorFont)) frame = cg::Rect(frame.minX(), frame.minY() - 1, frame.width() - 1, frame.height() + 2);
    return frame;
}

void KesAttributeTextFieldCell::selectWithFrame(KesTextFieldEditor &editor, const QString &text)
{
    setUpFieldEditorAttributes(editor);
    placeEditor(editor, selectionFrameForFont(editor.editorFont()));
    editor.setString(text);
    editor.show();
    editor.setFocus(Qt::MouseFocusReason);
    editor.selectAll();
}
