#pragma once
// The text state of the PDF content interpreter, which every graphics state
// carries: the rendering mode, the font at the size Tf gave, the text matrix
// (the baseline transform: identity at BT, none after ET), the spacings in
// text-space units, the horizontal scale, leading and rise, and the map that
// decodes shown strings (shared: the map is immutable).

#include "platform/core/KesObject.h"
#include "platform/geometry/CGAffineTransform.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/text/CTFont.h"

#include <optional>

class VVPDFUnicodeMap;
class VVPDFTextState;
using VVPDFTextStatePtr = std::shared_ptr<VVPDFTextState>;

class VVPDFTextState final : public KesObject {
public:
    // A new default state, with a new default map (encoding 0, no CMap).
    static VVPDFTextStatePtr textState();

    // Modes 0, 2, 4, 6 fill; 1, 2, 5, 6 stroke; 4 to 7 clip; 3 (invisible) none.
    static bool isRenderingModeFilled(int mode) { return mode == 0 || mode == 2 || mode == 4 || mode == 6; }
    static bool isRenderingModeStroked(int mode) { return mode == 1 || mode == 2 || mode == 5 || mode == 6; }
    static bool isRenderingModeClipped(int mode) { return mode >= 4 && mode <= 7; }
    // "fill", "stroke" and "clip" as they hold, joined by ", " (empty for mode 3).
    static QString descriptionForRenderingMode(int mode);
    bool isFilled() const { return isRenderingModeFilled(renderingMode); }
    bool isStroked() const { return isRenderingModeStroked(renderingMode); }
    bool isClipped() const { return isRenderingModeClipped(renderingMode); }

    int renderingMode = 0;
    std::shared_ptr<const VVPDFUnicodeMap> unicodeMap; // shared: the map is immutable
    ct::FontRef font;
    std::optional<cg::AffineTransform> baselineTransform;
    double headIndent = 0;
    double characterSpacing = 0;
    double wordSpacing = 0;
    double horizontalScale = 1.0;
    double leading = 0;
    double nextLeading = 0;
    double rise = 0;

    // The baseline transform's scale (x: the length of its first row; y: its
    // determinant divided by that length) times the font's point size: the
    // size of one text-space unit in the layer tree.
    cg::Size scale() const;
    // The baseline transform's scale alone (the identity's without one).
    cg::Size baselineScale() const;
    // The same map, font and transform, every number and the mode.
    VVPDFTextStatePtr copy() const;

    QString className() const override { return QStringLiteral("VVPDFTextState"); }
};
