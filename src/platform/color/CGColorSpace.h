#pragma once
// Colour spaces and colour matching (the platform's colour-space objects and
// converter), backed by LittleCMS. The named spaces are created once for the
// process and live until it ends; a space is identified by its object, so two
// spaces with the same profile are still different spaces. "Device" and
// "generic" RGB use the sRGB profile on this system.
//
// Conversions work on 32-bit float pixels and are unbounded: components
// outside 0…1 (wide colours) survive a round trip instead of being clipped.

#include <QtCore/QString>
#include <cstddef>
#include <vector>

namespace cg {

enum class ColorSpaceModel { RGB, Gray };

enum class ColorTransfer { SRGB, Linear };

enum class ColorSpaceName { DeviceRGB, GenericRGB, SRGB, DisplayP3, LinearSRGB, ExtendedSRGB, DeviceGray };

class ColorSpace {
public:
    ColorSpaceModel model() const { return m_model; }
    ColorSpaceName name() const { return m_name; }
    // The number of colour components without alpha (3 for RGB, 1 for grey).
    std::size_t numberOfComponents() const { return m_model == ColorSpaceModel::RGB ? 3 : 1; }
    QString description() const;

    ColorSpace(ColorSpaceName name, ColorSpaceModel model, ColorTransfer transfer, void *profile)
        : m_name(name), m_model(model), m_transfer(transfer), m_profile(profile) {}
    ColorTransfer transfer() const { return m_transfer; }
    ~ColorSpace();
    ColorSpace(const ColorSpace &) = delete;
    ColorSpace &operator=(const ColorSpace &) = delete;
    void *profile() const { return m_profile; }

private:
    ColorSpaceName m_name;
    ColorSpaceModel m_model;
    ColorTransfer m_transfer;
    void *m_profile; // cmsHPROFILE
};

// The shared space of that name (never null; not owned by the caller).
const ColorSpace *ColorSpaceGetNamed(ColorSpaceName name);

// Converts one RGBA pixel of four floats (alpha last) from one RGB space into
// another with the default rendering intent (perceptual; matrix-shaper
// profiles make it colorimetric). Both spaces must be RGB. The transform for
// a pair of spaces is built once and cached. Answers false, leaving the pixel
// untouched, when no transform can be made.
bool ColorConvertRGBA(const ColorSpace *source, const ColorSpace *target, float pixel[4]);
// The same for many pixels at once (RGBA floats, count pixels).
bool ColorConvertRGBAPixels(const ColorSpace *source, const ColorSpace *target, float *pixels, std::size_t count);

// A platform colour: a space, its components and alpha.
struct Color {
    const ColorSpace *space = nullptr;
    std::vector<double> components; // without alpha
    double alpha = 1;
};

} // namespace cg
