#pragma once
// The colour picker's hue slider: a KesSlider whose value is the hue (0 …
// 1), drawn as the hue strip under a 24-point knob of the hue's pure
// colour, with the colour sliders' own geometry (track 10 high,
// KesColorSliderGeometry). Setting a hue equal within KesEqual to the
// current one changes and redraws nothing; every pointer change first sets
// the hue, then the slider's own propagation reports it.

#include "controls/transport/KesSlider.h"

class KesSliderHue : public KesSlider {
public:
    explicit KesSliderHue(QWidget *parent = nullptr);
    ~KesSliderHue() override;

    double hue() const { return m_hue; }
    void setHue(double hue);

    double trackHeight() const override;
    double knobSize() const override;
    cg::Rect barRect() const override;
    cg::Rect trackRect() const override;
    cg::Rect knobRect() const override;
    void propagateValue(double value) override;

protected:
    void drawBarInside(cg::Context &context, const cg::Rect &rect) override;
    void drawKnobInRect(cg::Context &context, const cg::Rect &rect) override;

private:
    double m_hue = 0;
};
