#pragma once
// The colour picker's alpha slider: a KesSlider whose value is the alpha (0
// … 1) of `color`, drawn as a checkerboard under the colour made opaque,
// with a 24-point knob filled with the colour at the slider's alpha, in the
// colour sliders' geometry (KesColorSliderGeometry). The colour is clear
// until set; setting it redisplays.

#include "controls/transport/KesSlider.h"

#include "platform/color/CGColorSpace.h"

class KesSliderAlpha : public KesSlider {
public:
    explicit KesSliderAlpha(QWidget *parent = nullptr);
    ~KesSliderAlpha() override;

    const cg::Color &color() const { return m_color; }
    void setColor(const cg::Color &color);

    double trackHeight() const override;
    double knobSize() const override;
    cg::Rect barRect() const override;
    cg::Rect trackRect() const override;
    cg::Rect knobRect() const override;

protected:
    void drawBarInside(cg::Context &context, const cg::Rect &rect) override;
    void drawKnobInRect(cg::Context &context, const cg::Rect &rect) override;

private:
    cg::Color m_color;
};
