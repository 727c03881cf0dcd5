#pragma once
// The labelled numeric cell of the attribute inspector's rows (x, y, width,
// rotation …): the inspector's attribute artwork as its background, a small
// label or, for the rotation rows, a spinning axis icon, and the value.
// Dragging up or down anywhere in the cell scrubs the value, the arrow keys
// step it, and a click ending on the value area edits it (once the field
// wants its text selected). A value too wide for the cell shrinks the font
// to 11 points. Two layouts: vertical (label above the value) and
// horizontal (label left, value right). The view is flipped (y down).
// Values follow the numeric field's rules; a change leaves through the value
// binding, else as the action.

#include "controls/core/KesNumberFormatter.h"
#include "controls/text/KesTextFieldEditor.h"
#include "controls/text/KesTransformIconLayer.h"

#include "platform/bindings/KesKeyValueBinding.h"
#include "platform/text/CTAttributedString.h"
#include "platform/ui/KesPlatformControl.h"

#include <memory>
#include <optional>
#include <vector>

class KesAttributeTextFieldCell;
class KesViewLayerHost;

class KesAttributeTextField : public KesPlatformControl, public KesBindable, public KesTextFieldEditorDelegate {
public:
    explicit KesAttributeTextField(QWidget *parent = nullptr);
    ~KesAttributeTextField() override;

    bool isFlipped() const override { return true; }

    // Builds what the window's nib would (set the nib's settings first): the
    // layer, colours, font and icon. The cell must be a KesAttributeTextFieldCell.
    void awakeFromNib();

    // ---- the cell (the field's own is a KesAttributeTextFieldCell)
    KesObject *cell() const { return m_cell.get(); }
    void setCell(std::shared_ptr<KesObject> cell);
    KesAttributeTextFieldCell *attributeCell() const;

    // ---- the nib's settings
    const std::optional<QString> &label() const { return m_label; }
    void setLabel(std::optional<QString> label);
    const std::optional<QString> &iconName() const { return m_iconName; }
    void setIconName(std::optional<QString> name) { m_iconName = std::move(name); }
    double kerning() const { return m_kerning; }
    void setKerning(double kerning) { m_kerning = kerning; }
    bool reversedDrag() const { return m_reversedDrag; }
    void setReversedDrag(bool on) { m_reversedDrag = on; }
    bool isHorizontal() const { return m_isHorizontal; }
    void setIsHorizontal(bool on) { m_isHorizontal = on; }
    bool wantsSelectAll() const { return m_wantsSelectAll; }
    void setWantsSelectAll(bool on) { m_wantsSelectAll = on; }
    // A label field a nib may connect; the field itself does not use it.
    QWidget *labelField() const { return m_labelField; }
    void setLabelField(QWidget *field) { m_labelField = field; }

    // ---- the value and its formatter
    double doubleValue() const { return m_value; }
    // Shows the value (no clamp, nothing sent) and corrects the font.
    void setDoubleValue(double value);
    const std::shared_ptr<KesObject> &formatter() const { return m_formatter; }
    void setFormatter(std::shared_ptr<KesObject> formatter);
    KesNumberFormatter *numberFormatter() const;
    QString stringValue() const;

    // The step with the modifier keys held now, before the multiplier's division.
    double increment();
    void setIncrement(double increment) { m_increment = increment; }
    double shiftIncrement() const { return m_shiftIncrement; }
    void setShiftIncrement(double shiftIncrement) { m_shiftIncrement = shiftIncrement; }
    double formatterMultiplier() const;
    double clampToValidValue(double value) const;
    // The step of a drag event or an arrow: the effective increment over the
    // multiplier, or with Shift held the shift increment over it.
    double step();
    // Clamps, shows and sends the value.
    void updateDoubleValue(double value);
    // Sends the shown value: through the binding (then the font is
    // corrected), else as the action.
    void propagateObjectValue();
    void notifyTarget();

    // ---- font
    const ct::FontRef &font() const { return m_font; }
    // Installs correctFontSizeFor of the font.
    void setFont(const ct::FontRef &font);
    // Whether the value in the inspector font is wider than 41 points.
    bool shouldUseSmallerFontSize() const;
    // The font at 11 points when the value is too wide, else the font.
    ct::FontRef correctFontSizeFor(const ct::FontRef &font) const;

    // ---- geometry (y down)
    cg::Rect editorFrame() const;
    cg::Rect labelFrame() const;
    ct::AttributedString attributedLabel() const;
    // Where the value's text starts, with the label's rectangle, as drawn now.
    cg::Point valueOrigin() const;
    cg::Rect labelRect() const;

    // ---- backdrop
    // The plain colour the field sits on, when it sits on one (the
    // inspector's background): the field paints it under itself and is
    // opaque, so that a new value paints the field alone and not every
    // transparent view under it down to that background. None by default.
    const std::optional<cg::RGBA> &backdropColor() const { return m_backdropColor; }
    void setBackdropColor(std::optional<cg::RGBA> color);

    // ---- icon and hover
    void setupIcons();
    const KesTransformIconLayerRef &transformIconLayer() const { return m_transformIconLayer; }
    // The icon's frame in the field's coordinates (zero without an icon).
    cg::Rect transformIconFrame() const { return m_iconFrame; }
    bool mouseOver() const { return m_mouseOver; }
    void setMouseOver(bool over);
    bool isTracking() const { return m_isTracking; }

    // ---- editing
    bool isEditing() const;
    // wantsSelectAll becomes YES; the editor shows over the value area with all selected.
    bool becomeFirstResponder();
    void commitEditing() override;
    void endEditing() override;
    KesTextFieldEditor *fieldEditor() const;
    bool controlTextViewDoCommandBySelector(const char *selector) override;
    const KesNumberFormatter *editorFormatter() const override { return numberFormatter(); }

    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void paintEvent(QPaintEvent *event) override;
    void resetCursorRects() override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void viewDidChangeBackingProperties() override;
    // The reading side of the bindings: "value" shows a number (a text
    // placeholder leaves the shown number), "textColor" and "font" restyle it.
    void bindingValueDidChange(const QString &binding, const KesObjectPtr &value) override;
    void setBindingEnabled(bool enabled) override { setEnabled(enabled); }

private:
    void updateTrackingArea();
    void placeIcon();
    bool isSmallFont() const;

    std::shared_ptr<KesObject> m_cell;
    QWidget *m_labelField = nullptr;
    bool m_mouseOver = false;
    bool m_wantsSelectAll = false;
    KesTransformIconLayerRef m_transformIconLayer;
    cg::Rect m_iconFrame = cg::Rect::zero();
    bool m_isTracking = false;
    std::optional<cg::RGBA> m_backdropColor;
    std::optional<QString> m_label;
    std::optional<QString> m_iconName;
    double m_increment = 1;
    double m_shiftIncrement = 10;
    double m_kerning = 0;
    bool m_reversedDrag = false;
    bool m_isHorizontal = false;
    double m_value = 0;
    std::shared_ptr<KesObject> m_formatter;
    ct::FontRef m_font;
    std::unique_ptr<KesViewLayerHost> m_host;
    // What a disabled field keeps showing.
    std::vector<std::pair<cg::Rect, KesCursorPtr>> m_enabledCursorRects;
};
