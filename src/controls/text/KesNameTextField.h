#pragma once
// The one-line field in which names and short texts are edited in place
// (layer, scene and event names in the inspector, the command and
// notification texts of the effect editors). It draws the inspector's name
// artwork behind its text, lit while hovered or edited, and answers the
// pointer only inside its visual bounds: its margins belong to the views
// beneath (a widget mask, so Qt hands those presses on). It has no rules of
// its own about names: the edited text leaves through the value binding,
// the action to the target and the editing delegate, and the owner decides.
// Its cell gives it one editor of its own at a fixed frame.

#include "controls/text/KesPlainTextFieldCell.h"
#include "controls/text/KesTextFieldEditor.h"

#include "platform/bindings/KesKeyValueBinding.h"
#include "platform/text/CTAttributedString.h"
#include "platform/ui/KesPlatformControl.h"

#include <QtCore/QPointer>
#include <memory>

class KesNameTextField;

// Told about an edit of a text field's text (held weakly).
class KesControlTextEditingDelegate {
public:
    virtual ~KesControlTextEditingDelegate();
    virtual void controlTextDidBeginEditing(KesNameTextField *field);
    // The editor went away; the field's value is the committed text.
    virtual void controlTextDidEndEditing(KesNameTextField *field);
};

class KesNameTextFieldCell : public KesPlainTextFieldCell {
public:
    QString className() const override { return QStringLiteral("KesNameTextFieldCell"); }

    // The field the cell edits (the field sets it).
    KesNameTextField *controlView() const { return m_controlView; }
    void setControlView(KesNameTextField *view) { m_controlView = view; }

    // {3, 4, width − 8, 25}, the width the control view's (0 without one).
    virtual cg::Rect editorFrame() const;
    // One editor per cell, made at the first call at `editorFrame`.
    KesTextFieldEditor *fieldEditorForView(KesNameTextField *view);
    KesTextFieldEditor *cachedFieldEditor() const { return m_cachedFieldEditor; }
    // The field's font and colour, a white caret, no background, selected
    // text black on the accent colour, the line fixed at y 3, 16 high, and
    // the editor at `editorFrame`.
    void setUpFieldEditorAttributes(KesTextFieldEditor &editor);

    static constexpr double lineTop = 3;
    static constexpr double lineHeight = 16;

private:
    QPointer<KesNameTextField> m_controlView;
    QPointer<KesTextFieldEditor> m_cachedFieldEditor;
};

class KesNameTextField : public KesPlatformControl, public KesBindable, public KesTextFieldEditorDelegate {
public:
    explicit KesNameTextField(QWidget *parent = nullptr);
    ~KesNameTextField() override;

    // As a nib's field wakes: the cell must be a name field cell; the
    // inspector's font and accent colour.
    void awakeFromNib();

    bool isFlipped() const override { return true; }

    // ---- the cell
    KesPlainTextFieldCell *cell() const { return m_cell.get(); }
    KesNameTextFieldCell *nameCell() const;
    void setCell(std::unique_ptr<KesPlainTextFieldCell> cell);

    // ---- text and look
    const QString &stringValue() const { return m_stringValue; }
    void setStringValue(const QString &value);
    const ct::FontRef &font() const { return m_font; }
    void setFont(ct::FontRef font);
    cg::RGBA textColor() const { return m_textColor; }
    void setTextColor(cg::RGBA color);
    const QString &placeholderString() const { return m_placeholder; }
    // The text in `primaryColor` at alpha 0.8 and the field's current font.
    void setPlaceholderString(const QString &placeholder);
    const ct::AttributedString &placeholderAttributedString() const { return m_placeholderText; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    // An editable field is always selectable; one made selectable stays so
    // when it stops being editable. A selectable field that is not editable
    // opens its editor read-only on a press, so its text can be selected and
    // copied but not changed: nothing leaves it and its delegate hears of no edit.
    bool isSelectable() const { return m_editable || m_selectable; }
    void setSelectable(bool selectable);
    std::shared_ptr<KesControlTextEditingDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesControlTextEditingDelegate> &delegate) { m_delegate = delegate; }

    // ---- geometry
    // The bounds inset by 2 across and 5 up and down: where the field answers the pointer.
    virtual cg::Rect visualBounds() const;
    // {5, 4, width − 10, height − 5}: where the text is drawn.
    cg::Rect titleRect() const;
    // The field at a point of its superview's coordinates, or nullptr outside the visual bounds.
    KesNameTextField *hitTest(cg::Point pointInSuperview);

    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);

    // ---- editing
    // The window's first responder is this field's editor (read-only while
    // the field is selectable only).
    bool isEditing() const;
    // Opens the editor: for typing when the field is editable, else for
    // selecting when it is selectable; otherwise does nothing.
    void beginEditing();
    KesTextFieldEditor *fieldEditor() const;
    // The typed text becomes the value when it differs; it leaves through
    // the binding or the action, and the delegate hears the end.
    void commitEditing() override;
    void endEditing() override;
    bool controlTextViewDoCommandBySelector(const char *selector) override;
    // Names are plain text: nothing corrects the typing.
    const KesNumberFormatter *editorFormatter() const override { return nullptr; }

    // Only an enabled or editable field hands the press on (to `cellMouseDown`).
    void mouseDown(const KesPlatformEvent &event) override;

protected:
    // What a press does once let through: opens the editor of an enabled
    // field that is editable or selectable.
    virtual void cellMouseDown(const KesPlatformEvent &event);
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resetCursorRects() override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateTrackingAreas();

    std::unique_ptr<KesPlainTextFieldCell> m_cell;
    QString m_stringValue;
    QString m_placeholder;
    ct::AttributedString m_placeholderText;
    ct::FontRef m_font;
    cg::RGBA m_textColor{0, 0, 0, 1};
    bool m_editable = true;
    bool m_selectable = false;
    // The open editor was opened for typing (its delegate heard the begin).
    bool m_editorTypes = false;
    bool m_isHovered = false;
    bool m_editorShown = false;
    std::weak_ptr<KesControlTextEditingDelegate> m_delegate;
};
