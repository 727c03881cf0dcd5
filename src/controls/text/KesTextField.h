#pragma once
// The numeric field of the value editors: a value shown and read through a
// formatter, changed by typing, by dragging across the field and by the up
// and down arrows in steps of `increment` (Option halves it, Shift
// multiplies it by `shiftIncrement`). A change leaves through the value
// binding when there is one, else as the action to the target. The field
// draws itself: a rounded highlight when hovered or edited, and its text;
// while editing, its own editor (a text view) stands over it. A click
// without motion starts editing.

#include "controls/text/KesNumberFormatter.h"
#include "controls/text/KesTextFieldEditor.h"

#include "animation/KesAttributeKind.h"
#include "platform/bindings/KesKeyValueBinding.h"
#include "platform/ui/KesPlatformControl.h"

#include <memory>

class KesTextField : public KesPlatformControl, public KesBindable, public KesFieldEditorClient {
public:
    explicit KesTextField(QWidget *parent = nullptr);
    ~KesTextField() override;

    // Builds what the window's nib would: the font, colours and step defaults.
    void awakeFromNib();

    // ---- the value and its formatter
    double doubleValue() const { return m_value; }
    // Shows the value as it is (no clamp, nothing sent).
    void setDoubleValue(double value);
    // Any formatter; only a number formatter clamps, multiplies and reads text.
    const std::shared_ptr<KesObject> &formatter() const { return m_formatter; }
    void setFormatter(std::shared_ptr<KesObject> formatter);
    KesNumberFormatter *numberFormatter() const override;
    QString stringValue() const;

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
    KesTextFieldEditor *fieldEditor() const { return m_editor; }
    // The editor's commands; true when the field handled it (the arrows).
    bool controlTextViewDoCommandBySelector(const char *selector) override;

    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resetCursorRects() override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void resizeEvent(QResizeEvent *event) override;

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
    KesTextFieldEditor *m_editor = nullptr;
};
