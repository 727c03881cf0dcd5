#pragma once
// Helpers over layer trees: a depth-first walk, whether a key path is
// animating, a debugging picture and an indented structure text; and
// hairlines, separator lines exactly one device pixel wide along an edge of
// a host layer, inset from its edges, laid out again when the host's scale
// changes (UpdateHairlines) and stretched by their autoresizing masks when
// its bounds change. (The named-layer functions and the explicit animations
// of a key path live in CALayer.h and CAAnimation.h.)

#include "platform/geometry/CGAutoresizing.h"
#include "platform/graphics/NSImage.h"
#include "platform/layers/CALayer.h"

#include <functional>

namespace ca {

// The host edge a hairline lies along; any other value places nothing.
enum KesHairlinePosition : long {
    KesHairlinePosition_Left = 1,
    KesHairlinePosition_Right = 2,
    KesHairlinePosition_Top = 3,
    KesHairlinePosition_Bottom = 4,
};

class KesHairlineLayer;
using KesHairlineLayerRef = std::shared_ptr<KesHairlineLayer>;

// One hairline: anchored at (0, 0), its background the line's colour, in
// front of its siblings (z is the largest single-precision number).
class KesHairlineLayer : public Layer {
public:
    static KesHairlineLayerRef make();
    QString className() const override { return QStringLiteral("KesHairlineLayer"); }

    long layoutPosition() const { return m_layoutPosition; }
    void setLayoutPosition(long position) { m_layoutPosition = position; }
    // The distances from the host's edges: the two across the line shorten
    // it, the one on its own edge moves it inwards.
    const cg::EdgeInsets &capInsets() const { return m_capInsets; }
    void setCapInsets(const cg::EdgeInsets &insets) { m_capInsets = insets; }
    // Also marks the layer for display.
    void setContentsScale(double scale) override;

private:
    long m_layoutPosition = 0;
    cg::EdgeInsets m_capInsets;
};

// Visits the layer and every layer below it, depth first in sublayer order
// (a layer's sublayers before its later siblings); the block ends the walk
// by setting the flag.
void TraverseAllSublayers(Layer &layer, const std::function<void(Layer &layer, bool *stop)> &block);
// Whether an animation runs under the key.
bool IsAnimatingKeyPath(Layer &layer, const QString &key);
// A picture of the layer for the debugger: its bounds grown by 100 points on
// every side, the layer drawn 100 points in.
ns::ImagePtr DebugQuickLookObject(const Layer &layer);
// "name (class) address", then the sublayers' descriptions indented under
// "├─", "│ ", "╰─" and two spaces, and an empty line under a layer with
// sublayers.
QString StructureDescription(const Layer &layer);

// Adds a hairline of the colour along the host's edge (positions 1 … 4 only).
void AddHairlineAtLayoutPosition(Layer &host, long position, const cg::EdgeInsets &insets, const cg::Color &color);
// Places and sizes the hairline for the host's geometry and contents scale, without animation.
void LayoutHairline(Layer &host, KesHairlineLayer &hairline);
// Lays out every hairline of the host's tree again with the host's geometry.
void UpdateHairlines(Layer &host);
// Removes every hairline of the host's tree.
void RemoveHairlines(Layer &host);

} // namespace ca
