/*
 * Builds the colour spaces and colours that PDF operands ask for, mostly as thin calls over the
 * platform's constructors. A space counts as a separation only with both a target and a tint
 * palette, and ColorSpaceIsSeparation decides which path is taken. Separation colours come out of
 * the palette, while other colours keep their numbers and a reference to the space.
 */
#include "platform/color/NSColorSpace+KestorAdditions.h"

#include "platform/color/NSGradient+Manipulation.h"
#include "platform/core/KesLog.h"

namespace cg {

ColorSpaceRef ColorSpaceLab() { return ColorSpaceRefGetNamed(ColorSpaceName::Lab); }

ColorSpaceRef ColorSpacePatternWithBase(ColorSpaceRef base) { return ColorSpaceCreatePattern(std::move(base)); }

ColorSpaceRef ColorSpaceSeparationWithTarget(ColorSpaceRef target, std::shared_ptr<const Gradient> palette, const QString &name)
{
    return ColorSpaceCreateSeparation(std::move(target), std::move(palette), name);
}

bool ColorSpaceIsSeparation(const ColorSpace *space)
{
    return space && space->separationTarget() && space->separationPalette();
}

ColorSpaceRef ColorSpaceSeparationTargetColorSpace(const ColorSpace *space) { return space ? space->separationTarget() : nullptr; }

std::shared_ptr<const Gradient> ColorSpaceSeparationTintPalette(const ColorSpace *space)
{
    return space ? space->separationPalette() : nullptr;
}

std::optional<QString> ColorSpaceSeparationName(const ColorSpace *space)
{
    // A space with a target but an empty name still answers the empty name; nothing is answered
    // only when both are absent.
    if (!space || (!space->separationTarget() && space->separationName().isEmpty())) return std::nullopt;
    return space->separationName();
}

ColorSpaceRef ColorSpaceIndexedWithCount(const ColorSpaceRef &receiver, std::size_t count, const std::optional<QByteArray> &lookup)
{
    // Zero must be refused here, because count - 1 below would wrap around; 256 entries pass 255
    // as the highest index.
    if (!lookup || !receiver || count == 0) return nullptr;
    if (ColorSpaceIsSeparation(receiver.get())) {
        KesLogText(QStringLiteral("PDF Import Error: Cannot create Indexed Color Space from Separation Color Space."));
        return nullptr;
    }
    return ColorSpaceCreateIndexed(receiver, count - 1, *lookup);
}

ColorSpaceRef ColorSpaceBaseColorSpace(const ColorSpaceRef &receiver)
{
    if (!receiver) return nullptr;
    if (ColorSpaceIsSeparation(receiver.get())) return receiver->separationTarget();
    return receiver->baseColorSpace();
}

std::optional<Color> ColorSpaceColorWithComponents(const ColorSpaceRef &receiver, const std::vector<double> &components)
{
    if (!receiver) return std::nullopt;
    const std::size_t c = receiver->numberOfComponents();
    const std::size_t n = components.size();
    // With three components, three numbers make an opaque colour and four carry the alpha last.
    if (n != c && n != c + 1) return std::nullopt;
    const double alpha = n == c + 1 ? components.back() : 1.0;
    if (ColorSpaceIsSeparation(receiver.get())) {
        if (components.empty()) return std::nullopt;
        // Operands {0.4, 0.5} give the palette's colour at 0.4, whose own alpha is then replaced
        // by 0.5.
        Color color = GradientInterpolatedColorAtLocation(*receiver->separationPalette(), components.front());
        if (!color.space) return std::nullopt;
        color.alpha = alpha;
        return color;
    }
    // Copying only the first c numbers leaves the alpha out; spaceOwner keeps the space alive
    // behind the raw pointer.
    Color color{.space = receiver.get(), .components = std::vector<double>(components.begin(), components.begin() + long(c)),
                .alpha = alpha, .spaceOwner = receiver};
    return color;
}

std::optional<Color> ColorSpaceDefaultColor(const ColorSpaceRef &receiver)
{
    if (!receiver) return std::nullopt;
    if (ColorSpaceIsSeparation(receiver.get())) return ColorSpaceColorWithComponents(receiver, {0.0});
    if (receiver->model() == ColorSpaceModel::Pattern) {
        return Color{.space = ColorSpaceGetNamed(ColorSpaceName::DeviceGray), .components = {0.0}, .alpha = 0.0};
    }
    switch (receiver->numberOfComponents()) {
    // The 1 is the fourth component, not an alpha, since four numbers match the component count.
    case 4: return ColorSpaceColorWithComponents(receiver, {0, 0, 0, 1});
    case 3: return ColorSpaceColorWithComponents(receiver, {0, 0, 0});
    case 1: return ColorSpaceColorWithComponents(receiver, {0});
    default: return std::nullopt;
    }
}

} // namespace cg
