#pragma once
// What the icon tests share: the callers' colours, a probe at a design
// point of a recording, and the shadows a drawing set.

#include "artwork/KesArtSheetIcons.h"

#include "KesArtRecording.h"

#include <set>
#include <utility>

namespace kes::icontest {

using KSI = KesArtSheetIcons;
using Kind = KesArtRecord::Kind;
using Color = KesArtColorPtr;

inline Color rgba(double r, double g, double b, double a = 1) { return KesArtColor::colorWithRGBA(r, g, b, a); }
// The callers' backplate, and opaque colours that no glyph paints by itself.
inline const Color &background()
{
    static const Color c = KesArtColor::black()->withAlpha(0.5);
    return c;
}
inline const Color &red() { static const Color c = rgba(1, 0, 0); return c; }
inline const Color &green() { static const Color c = rgba(0, 1, 0); return c; }
inline const Color &blue() { static const Color c = rgba(0, 0, 1); return c; }
inline const Color &clear() { static const Color c = rgba(0, 0, 0, 0); return c; }

// The pixel holding the design point, in a recording made at `scale`.
inline cg::RGBA probe(const KesArtRecording &r, double x, double y, double scale = 1)
{
    return r.at(int(std::floor(x * scale)), int(std::floor(y * scale)));
}

// (offset x, offset y, blur) of every shadow in force when something was painted or a layer began.
inline std::set<std::tuple<double, double, double>> shadowsOf(const KesArtRecording &r)
{
    std::set<std::tuple<double, double, double>> out;
    for (const KesArtRecord &record : r.records)
        if (record.shadowed) out.insert({record.shadowOffset.width, record.shadowOffset.height, record.shadowBlur});
    return out;
}

inline bool sameBitmap(const KesArtRecording &a, const KesArtRecording &b) { return a.bitmap->bitmapData() == b.bitmap->bitmapData(); }

} // namespace kes::icontest
