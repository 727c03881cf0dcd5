/*
 * Supplies fixed sRGB colours for the guides behind the abstract palette interface; builtIn makes
 * a new object on each call.
 */
#include "geometry/KesMagnetGuideColors.h"

#include "platform/layers/CALayer.h"

namespace {

class DefaultColors final : public KesMagnetGuideColors {
public:
    cg::Color originColor() const override { return ca::ColorMakeSRGB(1.0, 0.27, 0.35); }
    cg::Color guideColor() const override { return ca::ColorMakeSRGB(0.0, 0.55, 1.0); }
    // The guide colour's components again, with 0.35 as the fourth.
    cg::Color faintGuideColor() const override { return ca::ColorMakeSRGB(0.0, 0.55, 1.0, 0.35); }
};

} // namespace

std::shared_ptr<KesMagnetGuideColors> KesMagnetGuideColors::builtIn() { return std::make_shared<DefaultColors>(); }
