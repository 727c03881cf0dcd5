#pragma once
// The numeric field of the value editors: a value shown and read through a
// formatter, changed by typing, by dragging across the field and by the up
// and down arrows in steps of `increment` (Option halves it, Shift
// multiplies it by `shiftIncrement`). A change leaves through the value
// binding when there is one, else as the action to the target. The field
// draws itself: a rounded highlight when hovered or edited, and its text;
// while editing, the editor its cell made (a text view) stands over it. A
// click without motion starts editing; the field never takes the focus while
// a mouse button is down unless its own press grants it.

#include "controls/core/KesNumberFormatter.h"
#include "controls/text/KesTextFieldEditor.h"

#include "animation/KesAttributeKind.h"
#include "platform/bindings/KesKeyValueBinding.h"
#include "platform/ui/KesPlatformControl.h"

#include <QtCore/QPointer>
#include <memory>

// The value rules the numeric fields share. The step with the modifier keys
// held now: 0 reads as 1 and a shift increment of 0 as 10, both stored back.
double KesTextFieldEffectiveIncrement(double &increment, double &shiftIncrement);
// A number formatter's multiplier (0 or none read as 1); 1 for any other formatter.
double KesTextFieldFormatterMultiplier(const KesObject *formatter);
// Clamped into a number formatter's range; unchanged for any other formatter.
double KesTextFieldClampToValidValue(const KesObject *formatter, double value);
// The number a field's editor holds: read by the formatter when there is one, else as a plain
// number, else the current value.
double KesTextFieldTypedValue(const KesNumberFormatter *formatter, const QString &text, double current);

class KesTextFieldCell;
class KesMultipleToColorValueTransformer;
class KesMultipleToFontValueTransformer;

class KesTextField : public KesPlatformControl, public KesBindable, public KesTextFieldEditorDelegate {
public:
    explicit KesTextField(QWidget *parent = nullptr);
    ~KesTextField() override;

    // Builds what the window's nib would: the font, colours and step
    // defaults. The cell must be a KesTextFieldCell (an invariant).
    void awakeFromNib();

    // ---- the cell (any object a nib gives; the field's own is a KesTextFieldCell)
    KesObject *cell() const { return m_cell.get(); }
    void setCell(std::shared_ptr<KesObject> cell);
    KesTextFieldCell *textFieldCell() const;

    // ---- shared by every field, made once on first use
    static const KesMultipleToFontValueTransformer &multipleFontValueTransformer();
    static const KesMultipleToColorValueTransformer &multipleColorValueTransformer();
    // The dark resize arrows turned for horizontal drags, the white ones for vertical.
    static const KesCursorPtr &cursorResizeHorizontal();
    static const KesCursorPtr &cursorResizeVertical();

    // ---- the value and its formatter
    double doubleValue() const { return m_value; }
    // Shows the value as it is (no clamp, nothing sent).
    void setDoubleValue(double value);
    // Any formatter; only a number formatter clamps, multiplies and reads text.
    const std::shared_ptr<KesObject> &formatter() const { return m_formatter; }
    void setFormatter(std::shared_ptr<KesObject> formatter);
    KesNumberFormatter *numberFormatter() const;
    // What the field shows for its value; a field of another kind of number
    // (a hexadecimal one) shows and reads its own text.
    virtual QString stringValue() const;
    // The value typed text stands for (the current value when it reads as nothing).
    virtual double valueForTypedString(const QString &text) const;

    // ---- the key-view loop: where Tab (and Shift-Tab) go from the field; none follows the focus chain
    QWidget *nextKeyView() const { return m_nextKeyView.data(); }
    QWidget *previousKeyView() const { return m_previousKeyView.data(); }
    // Also makes this field the previous key view of a next one that is a field.
    void setNextKeyView(QWidget *next);

    // Step and, for a number formatter, range, suffix, digits and multiplier of the kind.
    void updateSettingsForAttributeKind(KesAttributeKind kind);
    // The step with the modifier keys held now, before the multiplier's division.
    double increment();
    void setIncrement(double increment) { m_increment = increment; }
    double shiftIncrement() const { return m_shiftIncrement; }
    void setShiftIncrement(double shiftIncrement) { m_shiftIncrement = shiftIncrement; }
    double formatterMultiplier() const;
    double clampToValidValue(double value) const;
    // Clamps, shows and sends the value.
    void updateDoubleValue(double value);
    void notifyTarget();

    bool isMultiple() const { return m_isMultiple; }
    void setIsMultiple(bool isMultiple);

    bool canChangeValueWithMouse() const { return m_canChangeValueWithMouse; }
    void setCanChangeValueWithMouse(bool on) { m_canChangeValueWithMouse = on; }
    bool dragHorizontal() const { return m_dragHorizontal; }
    void setDragHorizontal(bool on) { m_dragHorizontal = on; }
    bool invertVerticalDrag() const { return m_invertVerticalDrag; }
    void setInvertVerticalDrag(bool on) { m_invertVerticalDrag = on; }
    bool isTracking() const { return m_isTracking; }
    bool mouseOver() const { return m_mouseOver; }
    void setMouseOver(bool over);
    const ct::FontRef &font() const { return m_font; }

    // ---- first responder
    // Raised while a press or a key may hand the field the focus.
    bool canRespond() const { return m_canRespond; }
    bool wantsSelectAll() const { return m_wantsSelectAll; }
    // With no mouse button down, or while canRespond.
    bool acceptsFirstResponder() const;
    // Starts editing when the field accepts; false when it refused.
    bool becomeFirstResponder();

    // {x + 2, y + 1, w − 2, h − 4} of the bounds.
    cg::Rect tightTrackingRect() const;
    // Where the editor stands while editing: the bounds.
    cg::Rect editorFrame() const { return bounds(); }

    // ---- editing
    // Whether the field's editor is shown over it (it ends when the editor loses the focus).
    bool isEditing() const;
    // Shows the editor with the whole text selected.
    void beginEditing();
    // Reads the editor's text as the value and sends it; the editor stays.
    void commitEditing() override;
    void endEditing() override;
    KesTextFieldEditor *fieldEditor() const;
    // The editor's commands; true when the field handled it (the arrows).
    bool controlTextViewDoCommandBySelector(const char *selector) override;
    const KesNumberFormatter *editorFormatter() const override { return numberFormatter(); }

    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resetCursorRects() override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void resizeEvent(QResizeEvent *event) override;
    void viewDidChangeBackingProperties() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    // Whether a mouse button is held now (the window system's; tests stand in).
    virtual bool isMouseButtonDown() const;

private:
    KesCursorPtr resizeCursor() const;
    double step();
    void updateTrackingArea();

    double m_value = 0;
    std::shared_ptr<KesObject> m_formatter;
    double m_increment = 1;
    double m_shiftIncrement = 10;
    bool m_isMultiple = false;
    bool m_canChangeValueWithMouse = false;
    bool m_dragHorizontal = false;
    bool m_invertVerticalDrag = false;
    bool m_isTracking = false;
    bool m_mouseOver = false;
    bool m_canRespond = false;
    bool m_wantsSelectAll = false;
    ct::FontRef m_font;
    std::shared_ptr<KesObject> m_cell;
    QPointer<QWidget> m_nextKeyView;
    QPointer<QWidget> m_previousKeyView;
};
