#pragma once
// The colour picker's square: saturation across, brightness up, over the
// picture of the hue (KesBrightnessSaturationRampBitmap), inside bounds
// inset by 12 points (room for the 24-point knob). A press, every drag and
// every arrow key set the values and send the action; Shift held (the
// modifiers now, so a change during a drag snaps at once) snaps a pointer
// value to quarters. The arrows step by 0.01 (0.1 with Shift, 0.001 with
// Option): left and right change saturation, up brightness, and down lowers
// brightness and then saturation. A drag that ends off its starting values
// reports once more after tracking ends; one that ends on them does not.
// Setters clamp to 0 … 1 and redraw only on a change beyond KesEqual.

#include "editors/core/KesBrightnessSaturationRampBitmap.h"

#include "platform/ui/KesPlatformControl.h"

class KesBrightnessSaturationRampControl : public KesPlatformControl {
public:
    static constexpr double kInset = 12;

    explicit KesBrightnessSaturationRampControl(QWidget *parent = nullptr);
    ~KesBrightnessSaturationRampControl() override;

    double hue() const { return m_bitmap.hue(); }
    void setHue(double hue);
    double saturation() const { return m_saturation; }
    void setSaturation(double saturation);
    double brightness() const { return m_brightness; }
    void setBrightness(double brightness);
    bool isTracking() const { return m_isTracking; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);

    cg::Rect innerBounds() const;
    KesBrightnessSaturationRampBitmap &bitmap() { return m_bitmap; }
    // The step of an arrow key with these modifier flags.
    static double changeValue(std::uint64_t modifierFlags);

    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    cg::Point mouseLocationInsideRamp(cg::Point point) const;
    void updateColorForMouseLocation(cg::Point point, bool snaps);
    void notifyTarget();

    KesBrightnessSaturationRampBitmap m_bitmap;
    double m_saturation = 0;
    double m_brightness = 0;
    bool m_isTracking = false;
    bool m_selected = false;
};
