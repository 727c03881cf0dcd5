#pragma once
// The ruler strip along the top of every timeline view and driver view: a
// self-drawing layer fed with the interval of values it shows, the interval
// of values that may carry ticks at all, and the attribute kind whose unit
// and percent scaling the labels take (seconds in the timelines).
//
// Drawing: nothing at all for a visible interval with a NaN bound;
// otherwise the background over the bounds, a one-point line along the top
// edge and a faint one along the bottom, and, measured upwards from the
// bottom edge, major ticks {x, H − 7, 1, 6} with a label centred in
// {x − 25, 6, 50, 13} and minor ticks {x, H − 4, 1, 3} from the major value
// at or below the larger of the visible and allowed minimum, up to but not
// including the major value at or above the smaller of the visible and
// allowed maximum (a NaN allowed maximum draws no tick). The spacing is
// KesGizmo_HookRuler's rule of the zoom, the zoom the frame's width over the
// visible interval's length; the labels are KesRulerStringFromAttributeValue
// with as many fraction digits as the major distance needs.
//
// Only setting the visible interval redraws (the owner sets the allowed
// interval with it); colours, kind and allowed interval show at the next
// redraw. No change of the layer is ever animated implicitly. Defaults:
// anchor (0, 0), so the position names the strip's top-left corner; z 588;
// a null visible interval, allowed {0, 0}, kind Position, labels in the
// neutral colour, ticks in the ruler line colour.

#include "animation/KesAttributeKind.h"
#include "animation/KesTimeInterval.h"
#include "artwork/KesArtContext.h"
#include "platform/layers/CALayer.h"

class KesHookRulerCALayer;
using KesHookRulerCALayerRef = std::shared_ptr<KesHookRulerCALayer>;

class KesHookRulerCALayer : public ca::Layer {
public:
    static KesHookRulerCALayerRef layer() { return std::make_shared<KesHookRulerCALayer>(); }
    KesHookRulerCALayer();
    QString className() const override { return QStringLiteral("KesHookRulerCALayer"); }

    KesTimeInterval visibleInterval() const { return m_visibleInterval; }
    // Marks the strip for redrawing.
    void setVisibleInterval(KesTimeInterval interval);
    KesTimeInterval allowedInterval() const { return m_allowedInterval; }
    // Only stored.
    void setAllowedInterval(KesTimeInterval interval) { m_allowedInterval = interval; }
    KesAttributeKind attributeKind() const { return m_attributeKind; }
    void setAttributeKind(KesAttributeKind kind) { m_attributeKind = kind; }
    const KesArtColorPtr &unitColor() const { return m_unitColor; }
    void setUnitColor(KesArtColorPtr color) { m_unitColor = std::move(color); }
    const KesArtColorPtr &markColor() const { return m_markColor; }
    void setMarkColor(KesArtColorPtr color) { m_markColor = std::move(color); }
    const KesArtColorPtr &rulerColor() const { return m_rulerColor; }
    void setRulerColor(KesArtColorPtr color) { m_rulerColor = std::move(color); }
    const KesArtColorPtr &rulerBackgroundColor() const { return m_rulerBackgroundColor; }
    void setRulerBackgroundColor(KesArtColorPtr color) { m_rulerBackgroundColor = std::move(color); }
    const KesArtColorPtr &tickmarkColor() const { return m_markColor; }
    const KesArtColorPtr &valuesColor() const { return m_unitColor; }

    std::optional<ca::Animation> actionForKey(const QString &key) const override;
    bool drawsContent() const override { return true; }
    void drawInContext(cg::Context &context) override;
    // What the drawing paints, reported as it is painted (for the tests' eyes).
    void setArtRecorder(std::function<void(const KesArtRecord &)> recorder) { m_recorder = std::move(recorder); }

private:
    KesTimeInterval m_visibleInterval;
    KesTimeInterval m_allowedInterval{0, 0};
    KesAttributeKind m_attributeKind = KesAttributeKind_Position;
    KesArtColorPtr m_unitColor, m_markColor, m_rulerColor, m_rulerBackgroundColor;
    std::function<void(const KesArtRecord &)> m_recorder;
};
