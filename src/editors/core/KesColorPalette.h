#pragma once
// The colour picker's palette without a widget: the twelve built-in
// colours, and the palette kept between launches under "DefaultsPaletteKey".
// There is no keyed archiver here, so the data is an encoding of our own: the
// four bytes "KPAL", a 32-bit version (1), a 32-bit count, then per colour
// red, green, blue and alpha in sRGB as 64-bit doubles (big-endian). Reading
// is strict: data of any other length, version or magic, no colours, or a
// component that is not finite or not in 0 … 1 reads as nothing, and the
// palette then is the built-in one, with a line in the log saying why.
// Missing data gives the built-in palette without a line. What this build
// stores reads back equal.

#include "platform/color/CGColorSpace.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>
#include <vector>

class KesDefaults;

using KesColorPaletteColors = std::vector<cg::Color>;

// The key the palette is kept under.
extern const QString KesColorPaletteDefaultsKey;

// The twelve built-in colours: clear, black, greys of brightness 0.25, 0.5
// and 0.75, white, then red, orange, yellow, green, blue and purple (sRGB).
KesColorPaletteColors KesColorPaletteDefaultColors();

QByteArray KesColorPaletteEncode(const KesColorPaletteColors &colors);
// Nothing, with the reason in problem, for data that is not such a palette.
std::optional<KesColorPaletteColors> KesColorPaletteDecode(const QByteArray &data, QString *problem = nullptr);

// The stored palette, else the built-in one.
KesColorPaletteColors KesColorPaletteRead(const KesDefaults &defaults);
void KesColorPaletteSave(KesDefaults &defaults, const KesColorPaletteColors &colors);
