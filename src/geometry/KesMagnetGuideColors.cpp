#include "geometry/KesMagnetGuideColors.h"

#include "platform/layers/CALayer.h"

namespace {

class DefaultColors final : public KesMagnetGuideColors {
public:
    cg::Color originColor() const override { return ca::ColorMakeSRGB(1.0, 0.27, 0.35); }
    cg::Color guideColor() const override { return ca::ColorMakeSRGB(0.0, 0.55, 1.0); }
    cg::Color faintGuideColor() const override { return ca::ColorMakeSRGB(0.0, 0.55, 1.0, 0.35); }
};

std::shared_ptr<const KesMagnetGuideColors> &installed()
{
    static std::shared_ptr<const KesMagnetGuideColors> colors = std::make_shared<DefaultColors>();
    return colors;
}

} // namespace

const KesMagnetGuideColors &KesMagnetGuideColors::current() { return *installed(); }

void KesMagnetGuideColors::install(std::shared_ptr<const KesMagnetGuideColors> colors)
{
    installed() = colors ? std::move(colors) : std::make_shared<DefaultColors>();
}
