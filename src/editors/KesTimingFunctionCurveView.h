#pragma once
// The timing-function editor's graph: the shown function's curve over the
// segment's duration on a unit grid (the bounds inset by 3, y up), in the
// accent colour, or the multiple colour for a mixed selection. A custom
// curve's two handles and a spring's period line are dragged (the handle
// nearer the press, ties to the second; Shift snaps to eighths or 0.25 s);
// every change goes to the delegate, and the release is applied twice:
// once while tracking and once after, so the last report is not tracking.
// Other functions are only drawn. Hover lights the handles and the line in
// the accent colour; the view keeps a tracking area while a spring or a
// custom curve is shown, and cursor rectangles over the line (the
// horizontal value-drag cursor) or the handles (the pointing hand).
//
// setDuration shows (but does not report) a spring whose period no longer
// fits, clamped to [0.05, max(0.05, duration)]. The duration must be real
// and positive (asserted).

#include "editors/core/KesTimingFunctionCurveGeometry.h"

#include "animation/KesTimingFunction.h"
#include "foundation/KesMultivalue.h"
#include "platform/ui/KesPlatformControl.h"

class KesTimingFunctionCurveView;
class KesTimingFunction_Custom;
class KesTimingFunction_Spring;

class KesTimingFunctionCurveViewDelegate {
public:
    virtual ~KesTimingFunctionCurveViewDelegate();
    virtual void timingFunctionCurveViewDidUpdate(KesTimingFunctionCurveView &view) = 0;
};

class KesTimingFunctionCurveView : public KesPlatformControl {
public:
    explicit KesTimingFunctionCurveView(QWidget *parent = nullptr);
    ~KesTimingFunctionCurveView() override;

    // Multivalues of timing functions compare with isEqual.
    static KesMultivaluePtr multivalueOfFunction(const KesTimingFunctionPtr &function, KesMultivalueKind kind);

    const KesMultivaluePtr &multiTimingFunction() const { return m_multiTimingFunction; }
    void setMultiTimingFunction(const KesMultivaluePtr &multivalue);
    KesTimingFunctionPtr timingFunction() const;
    void setTimingFunction(const KesTimingFunctionPtr &function);
    bool isMultiFunction() const;
    double duration() const { return m_duration; }
    void setDuration(double duration);

    std::shared_ptr<KesTimingFunctionCurveViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesTimingFunctionCurveViewDelegate> &delegate) { m_delegate = delegate; }
    bool isTracking() const { return m_isTracking; }
    bool isDraggingHandle1() const { return m_isDraggingHandle1; }
    bool mouseOverLine() const { return m_mouseOverLine; }
    bool mouseOverHandle1() const { return m_mouseOverHandle1; }
    bool mouseOverHandle2() const { return m_mouseOverHandle2; }
    void setMouseOverLine(bool on);
    void setMouseOverHandle1(bool on);
    void setMouseOverHandle2(bool on);

    const KesTimingFunction_Spring *springFunction() const;
    const KesTimingFunction_Custom *customCurveFunction() const;
    bool isSpringTimingFunction() const { return springFunction() != nullptr; }
    bool isCustomCurveTimingFunction() const { return customCurveFunction() != nullptr; }

    KesTimingFunctionCurveGeometry geometry() const { return KesTimingFunctionCurveGeometry(bounds()); }
    cg::Rect rectForControlHandle(cg::Point unit) const { return geometry().rectForControlHandle(unit); }
    cg::Rect hitRectForControlHandle(cg::Point unit) const { return geometry().hitRectForControlHandle(unit); }
    // The zero rectangle without a spring.
    cg::Rect periodLineRect() const;
    cg::Rect hitPeriodLineRect() const;
    bool hitLineAtLocation(cg::Point point) const;
    double distanceToHandle1AtLocation(cg::Point point) const;
    double distanceToHandle2AtLocation(cg::Point point) const;
    bool hitHandle1AtLocation(cg::Point point) const;
    bool hitHandle2AtLocation(cg::Point point) const;

    void mouseDown(const KesPlatformEvent &event) override;
    void updateTrackingAreas();
    void updateTimingFunctionForMouseLocation(cg::Point point);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resetCursorRects() override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void mouseMovedInArea(const KesPlatformEvent &event, int trackingTag) override;

private:
    void updateHover(cg::Point point);
    cg::Point handle1() const;
    cg::Point handle2() const;

    KesMultivaluePtr m_multiTimingFunction;
    double m_duration = 1;
    std::weak_ptr<KesTimingFunctionCurveViewDelegate> m_delegate;
    bool m_isTracking = false;
    bool m_isDraggingHandle1 = false;
    bool m_mouseOverLine = false;
    bool m_mouseOverHandle1 = false;
    bool m_mouseOverHandle2 = false;
    bool m_hasTrackingArea = false;
};
