#pragma once
// The cell of a numeric field: it gives the field its own field editor (made
// at the first edit and kept, so every field keeps its own undo), sets the
// editor up (the field's font, a white caret, no background, selected text
// black on the accent colour, the one line from y 4, 13 high) and places it
// over the field.

#include "controls/text/KesTextFieldEditor.h"

#include "platform/core/KesObject.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/graphics/CGContext.h"
#include "platform/text/CTFont.h"

class KesPlatformView;

class KesTextFieldCell : public KesObject {
public:
    explicit KesTextFieldCell(KesPlatformView *controlView = nullptr);
    ~KesTextFieldCell() override;
    QString className() const override { return QStringLiteral("KesTextFieldCell"); }

    KesPlatformView *controlView() const { return m_controlView; }
    void setControlView(KesPlatformView *view) { m_controlView = view; }
    const ct::FontRef &font() const { return m_font; }
    void setFont(ct::FontRef font) { m_font = std::move(font); }
    const cg::RGBA &textColor() const { return m_textColor; }
    void setTextColor(const cg::RGBA &color) { m_textColor = color; }

    // The cell's editor: the first call makes it at editorFrame, later calls answer the same one.
    KesTextFieldEditor *fieldEditorForView(KesTextFieldEditorDelegate *delegate);
    KesTextFieldEditor *cachedFieldEditor() const { return m_cachedFieldEditor; }
    virtual void setUpFieldEditorAttributes(KesTextFieldEditor &editor) const;
    // Where the editor stands: the control view's bounds (zero without one).
    virtual cg::Rect editorFrame() const;
    // Shows the editor at editorFrame with the text and selects all of it.
    virtual void selectWithFrame(KesTextFieldEditor &editor, const QString &text);
    // Hides the editor; its caret is white again for the next edit.
    void endEditing(KesTextFieldEditor &editor);

    static constexpr double fixedLineTop = 4;
    static constexpr double fixedLineHeight = 13;

protected:
    // The editor's geometry in the control view's widget for a frame of its own coordinates.
    void placeEditor(KesTextFieldEditor &editor, const cg::Rect &frame) const;

private:
    KesPlatformView *m_controlView;
    ct::FontRef m_font;
    cg::RGBA m_textColor{1, 1, 1, 1};
    KesTextFieldEditor *m_cachedFieldEditor = nullptr;
};
