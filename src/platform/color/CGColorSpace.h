#pragma once
// Colour spaces and colour matching (the platform's colour-space objects and
// converter), backed by LittleCMS. The named spaces are created once for the
// process and live until it ends; a space is identified by its object, so two
// spaces with the same profile are still different spaces. "Device" and
// "generic" RGB use the sRGB profile on this system.
//
// Conversions work on 32-bit float pixels and are unbounded: components
// outside 0…1 (wide colours) survive a round trip instead of being clipped.
//
// Spaces made at run time (from an ICC profile, pattern and indexed spaces
// over a base, separation spaces) are owned by their holders through a
// shared reference (ColorSpaceRef); the named spaces answer one too, which
// never frees them. A colour made in a run-time space keeps it alive.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <memory>
#include <vector>

namespace cg {

struct Gradient;
class ColorSpace;
using ColorSpaceRef = std::shared_ptr<const ColorSpace>;

// Lab components are L (0 … 100), a and b (−128 … 128); a pattern space has
// no components (its colours paint with a picture); CMYK has four; an
// indexed colour is one index into its lookup table.
enum class ColorSpaceModel { RGB, Gray, Lab, Pattern, CMYK, Indexed };

enum class ColorTransfer { SRGB, Linear };

// Lab is the shared CIE Lab space (white point X 0.95, Y 1.0, Z 1.089, black
// point 0, a and b over −128 … 128) that Lab colours are made in; Pattern is
// the pattern space without a base; DeviceCMYK converts to sRGB by the PDF
// standard's plain formula (R = 1 − min(1, C + K) …); Custom is any space
// made at run time.
enum class ColorSpaceName { DeviceRGB, GenericRGB, SRGB, DisplayP3, LinearSRGB, ExtendedSRGB, DeviceGray, Lab, Pattern, DeviceCMYK, GenericGray, Custom };

// What a space made at run time carries besides its model.
struct ColorSpaceParts {
    ColorSpaceRef base = {};             // pattern and indexed spaces
    std::size_t highestIndex = 0;        // indexed: entries 0 … highestIndex
    std::vector<unsigned char> lookup = {}; // indexed: (highestIndex + 1) × base components bytes
    ColorSpaceRef separationTarget = {}; // separation: the alternate space
    std::shared_ptr<const Gradient> separationPalette = {}; // separation: the target's colours for tints 0 … 1
    QString separationName = {};         // separation: the colourant
};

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
        case ColorSpaceModel::CMYK: return 4;
        case ColorSpaceModel::Indexed: return 1;
        }
        return 0;
    }
    QString description() const;

    // The base of a pattern or indexed space, or nullptr.
    const ColorSpaceRef &baseColorSpace() const { return m_parts.base; }
    std::size_t highestIndex() const { return m_parts.highestIndex; }
    const std::vector<unsigned char> &lookupTable() const { return m_parts.lookup; }
    const ColorSpaceRef &separationTarget() const { return m_parts.separationTarget; }
    const std::shared_ptr<const Gradient> &separationPalette() const { return m_parts.separationPalette; }
    const QString &separationName() const { return m_parts.separationName; }
    // Made from an ICC profile's data.
    bool isICCBased() const { return m_name == ColorSpaceName::Custom && m_profile != nullptr; }

    ColorSpace(ColorSpaceName name, ColorSpaceModel model, ColorTransfer transfer, void *profile, ColorSpaceParts parts = {})
        : m_name(name), m_model(model), m_transfer(transfer), m_profile(profile), m_parts(std::move(parts)) {}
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
    ColorSpaceParts m_parts;
};

// The shared space of that name (never null; not owned by the caller).
const ColorSpace *ColorSpaceGetNamed(ColorSpaceName name);
// The same as a shared reference, for holders of run-time spaces.
ColorSpaceRef ColorSpaceRefGetNamed(ColorSpaceName name);

// A space from ICC profile data (RGB, gray, CMYK or Lab profiles); nullptr
// when the profile is refused.
ColorSpaceRef ColorSpaceCreateWithICCProfile(const QByteArray &profile);
// A pattern space over the base (the named pattern space for none).
ColorSpaceRef ColorSpaceCreatePattern(ColorSpaceRef base);
// An indexed space: nullptr for a missing, pattern or indexed base, a
// highest index past 255, or a table shorter than (highestIndex + 1) × the
// base's components (logged: the table is never read past its end).
ColorSpaceRef ColorSpaceCreateIndexed(ColorSpaceRef base, std::size_t highestIndex, const QByteArray &lookup);
// A new one-component (gray model) space carrying its target, palette and name.
ColorSpaceRef ColorSpaceCreateSeparation(ColorSpaceRef target, std::shared_ptr<const Gradient> palette, const QString &name);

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
    std::vector<double> components = {}; // without alpha
    double alpha = 1;
    ColorSpaceRef spaceOwner = nullptr; // keeps a space made at run time alive
};

} // namespace cg
