#pragma once
// The mapping between a timeline's model space and its view, which every
// timeline handle, command and view converts through (never through the
// camera directly). Model x is time in seconds (the master attribute's value
// in the driver editor), model y points below the top of the first row, z 0.
//
//   view x = left offset + zoom × (t − focus)      t = focus + (x − left offset) / zoom
//   view y = model y + vertical offset             (27 under the timelines' ruler strip, 5 in the driver view)
//
// The vertical axis is never zoomed, so the unit square becomes zoom wide and
// 1 high and the flatness scale is max(zoom, 1). The interaction rectangle is
// the view's bounds moved down by the rows' vertical scroll offset: its top
// edge is the top of the visible part. The size is the bounds' size, the
// contents scale the window's backing scale. The views own one and update it
// with their camera; the mapping holds no view of its own.

#include "foundation/KesInteractionSpaceTransformer.h"

class KesTimelineTransformer final : public KesInteractionSpaceTransformer {
public:
    // The vertical offsets: the ruler strip's height in the timelines, and the driver view's.
    static constexpr double kTimelineVerticalOffset = 27;
    static constexpr double kDriverVerticalOffset = 5;

    // The zoom (view points per second or per unit) must be positive.
    explicit KesTimelineTransformer(double focus = 0, double zoom = 1, double leftOffset = 0, double verticalOffset = kTimelineVerticalOffset);

    double focus() const { return m_focus; }
    double zoom() const { return m_zoom; }
    double leftOffset() const { return m_leftOffset; }
    double verticalOffset() const { return m_verticalOffset; }
    double verticalScrollOffset() const { return m_verticalScrollOffset; }
    void setFocus(double focus) { m_focus = focus; }
    void setZoom(double zoom);
    void setLeftOffset(double leftOffset) { m_leftOffset = leftOffset; }
    void setVerticalOffset(double verticalOffset) { m_verticalOffset = verticalOffset; }
    void setVerticalScrollOffset(double offset) { m_verticalScrollOffset = offset; }
    void setSize(KesSize2D size) { m_size = size; }
    // Where the view's origin lies on the screen (y down, as events carry
    // their locations): screen points less it are view points.
    cg::Point screenOrigin() const { return m_screenOrigin; }
    void setScreenOrigin(cg::Point origin) { m_screenOrigin = origin; }
    void setContentsScale(double scale) { m_contentsScale = scale; }

    double xFromTime(double time) const { return m_leftOffset + m_zoom * (time - m_focus); }
    double timeFromX(double x) const { return m_focus + (x - m_leftOffset) / m_zoom; }

    KesPoint3D viewPointForScreenPoint(KesPoint3D point) const override { return {point.x - m_screenOrigin.x, point.y - m_screenOrigin.y, 0}; }
    KesPoint3D screenPointForViewPoint(KesPoint3D point) const override { return {point.x + m_screenOrigin.x, point.y + m_screenOrigin.y, 0}; }
    KesPoint3D viewPointForModelPoint(KesPoint3D point) const override;
    KesPoint3D modelPointForViewPoint(KesPoint3D point) const override;
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override;
    cg::PathRef modelPathForViewPath(const cg::PathRef &path) const override;
    cg::Rect interactionRect() const override;
    KesSize2D size() const override { return m_size; }
    KesDouble contentsScale() const override { return m_contentsScale; }
    KesDouble flatnessScale() const override;

private:
    double m_focus;
    double m_zoom;
    double m_leftOffset;
    double m_verticalOffset;
    double m_verticalScrollOffset = 0;
    KesSize2D m_size{0, 0};
    double m_contentsScale = 1;
    cg::Point m_screenOrigin{0, 0};
};
