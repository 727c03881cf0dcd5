#pragma once
// The text state of the PDF content interpreter, which every graphics state
// carries: the rendering mode, the font at the size Tf gave, the text matrix
// (the baseline transform: identity at BT, none after ET), the spacings in
// text-space units, the horizontal scale, leading and rise, and the map that
// decodes shown strings (built by the fonts' issue; none until then). The
// text building and the rendering-mode predicates come with the text issue.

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
    static VVPDFTextStatePtr textState() { return std::make_shared<VVPDFTextState>(); }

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
