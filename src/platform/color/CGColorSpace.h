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

// Lab components are L (0 … 100), a and b (−128 … 128); a pattern space has
// no components (its colours paint with a picture).
enum class ColorSpaceModel { RGB, Gray, Lab, Pattern };

enum class ColorTransfer { SRGB, Linear };

// Lab is the shared CIE Lab space (white point X 0.95, Y 1.0, Z 1.089, black
// point 0, a and b over −128 … 128) that Lab colours are made in; Pattern is
// the pattern space without a base.
enum class ColorSpaceName { DeviceRGB, GenericRGB, SRGB, DisplayP3, LinearSRGB, ExtendedSRGB, DeviceGray, Lab, Pattern };

class ColorSpace {
public:
    ColorSpaceModel model() const { return m_model; }
    ColorSpaceName name() const { return m_name; }
    // The number of colour components without alpha (3 for RGB, 1 for grey).
    std::size_t numberOfComponents() const
    {
        switch (m_model) {
        case ColorSpaceModel::RGB:
        case ColorSpaceModel::Lab: return 3;
        case ColorSpaceModel::Gray: return 1;
        case ColorSpaceModel::Pattern: return 0;
        }
        return 0;
    }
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
// profiles make it colorimetric). Both spaces must be RGB, or one of them the
// Lab space (its pixel is L, a, b and alpha). The transform for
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
