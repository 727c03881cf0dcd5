#pragma once
// What the colour picker's mode decides, without a widget: the modes and
// their table (pop-up title, the visible row, each field's formatter, the
// fields' step), the mode a picker starts in (the saved one under
// "KesColorPickerMode", where anything but 1 … 4 reads as 1, written back on
// every resolution), the order Tab walks the fields in, the three numbers
// the component fields show for a colour, and the colour built from what
// the fields hold. A mode outside 1 … 4 reaching the table is a programming
// error (asserted).

#include "values/KesColor.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <vector>

class KesDefaults;

enum KesColorPickerMode : std::int64_t {
    KesColorPickerMode_Saved = 0, // no mode given: the saved one is used
    KesColorPickerMode_HSB = 1,
    KesColorPickerMode_HSBFractions = 2,
    KesColorPickerMode_RGB = 3,
    KesColorPickerMode_Hex = 4,
    KesColorPickerMode_Max = 5,
};

// The key of the mode a new picker starts in.
extern const QString KesColorPickerModeDefaultsKey;

// The six component formatters (KesColorComponentFormatter's members).
enum class KesColorComponentFormat { Fraction, StaticFraction, Percent, PercentWithoutPercentSign, Byte, Degrees };

// The picker's fields, as Tab visits them.
enum class KesColorPickerField { Component1, Component2, Component3, Hex, Alpha };

struct KesColorPickerModeRow {
    KesColorPickerMode mode;
    QString title;        // the pop-up item's and the combined title
    bool showsHexRow;     // else the three-field row
    bool showsHSB;        // the component fields hold hue, saturation, brightness (else red, green, blue)
    std::array<KesColorComponentFormat, 3> componentFormats;
    KesColorComponentFormat alphaFormat;
    double increment;     // the step of the four component and alpha fields
};

// The row of a mode 1 … 4; any other asserts
// ("self.mode: Unexpected enum KesColorPickerMode value of %ld. This mode is not valid.").
const KesColorPickerModeRow &KesColorPickerModeRowFor(KesColorPickerMode mode);
// The four rows in mode order (the pop-up's items, tags 1 … 4).
const std::vector<KesColorPickerModeRow> &KesColorPickerModeRows();

// 0 becomes the saved mode, a saved one outside 1 … 4 becomes 1; the result
// (a non-zero request unchecked) is saved and answered.
KesColorPickerMode KesColorPickerResolveMode(KesColorPickerMode requested, KesDefaults &defaults);

// The fields in their Tab loop (the first follows the last).
std::vector<KesColorPickerField> KesColorPickerKeyViewLoop(KesColorPickerMode mode);

// Hue, saturation and brightness in the HSB modes, else the cached sRGB red, green and blue.
std::array<double, 3> KesColorPickerComponentValues(KesColorPickerMode mode, const KesColor &color);

// The colour the fields spell, built from the original: the hex value in
// mode 4, the three components as HSB in modes 1 and 2 and as RGB in mode 3.
KesColorPtr KesColorPickerColorFromFields(KesColorPickerMode mode, const KesColor &original,
                                          const std::array<double, 3> &components, std::uint32_t hex, double alpha);
