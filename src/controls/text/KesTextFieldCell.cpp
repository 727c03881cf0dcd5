/*
 * Lends a field one text editor, built on the first request and reused for later edits. An edit
 * begins with fieldEditorForView, whose result goes to selectWithFrame to be styled, placed,
 * filled and focused; endEditing only hides it, so the same widget serves the next edit.
 */
#include "controls/text/KesTextFieldCell.h"

#include "artwork/KesInspectorArtSheet.h"
#include "platform/ui/KesPlatformView.h"

#include <cmath>

KesTextFieldCell::KesTextFieldCell(KesPlatformView *controlView) : m_controlView(controlView) {}

KesTextFieldCell::~KesTextFieldCell() = default;

KesTextFieldEditor *KesTextFieldCell::fieldEditorForView(KesTextFieldEditorDelegate *delegate)
{
    // The delegate counts only on the call that makes the editor; a different one passed later is
    // ignored.
    if (!m_cachedFieldEditor) {
        // The control view owns the editor's widget; the cell keeps the pointer.
        m_cachedFieldEditor = new KesTextFieldEditor(m_controlView, delegate);
        placeEditor(*m_cachedFieldEditor, editorFrame());
    }
    return m_cachedFieldEditor;
}

void KesTextFieldCell::setUpFieldEditorAttributes(KesTextFieldEditor &editor) const
{
    editor.setEditorFont(m_font, m_textColor);
    editor.setFixedLine(fixedLineTop, fixedLineHeight);
    editor.setInsertionPointColor(Qt::white);
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    editor.setSelectedTextColors(Qt::black, QColor::fromRgbF(float(accent.r), float(accent.g), float(accent.b), float(accent.a)));
}

cg::Rect KesTextFieldCell::editorFrame() const { return m_controlView ? m_controlView->bounds() : cg::Rect::zero(); }

void KesTextFieldCell::placeEditor(KesTextFieldEditor &editor, const cg::Rect &frame) const
{
    if (!m_controlView) return;
    // The frame in the view's own coordinates; Qt's y runs down from the top.
    const double h = m_controlView->bounds().height();
    // In an unflipped view 22 high, a frame from y 2 to 18 gets the top 22 - 18 = 4.
    const double top = m_controlView->isFlipped() ? frame.minY() : h - frame.maxY();
    editor.setGeometry(QRect(int(std::lround(frame.minX())), int(std::lround(top)), int(std::lround(frame.width())), int(std::lround(frame.height()))));
}

void KesTextFieldCell::selectWithFrame(KesTextFieldEditor &editor, const QString &text)
{
    setUpFieldEditorAttributes(editor);
    placeEditor(editor, editorFrame());
    editor.setString(text);
    editor.show();
    editor.setFocus(Qt::MouseFocusReason);
    editor.selectAll();
}

void KesTextFieldCell::endEditing(KesTextFieldEditor &editor)
{
    // Nothing is committed here, so commitEditing has to come first: once hidden, the editor's
    // resignFirstResponder returns early.
    editor.hide();
    editor.setInsertionPointColor(Qt::white);
}
