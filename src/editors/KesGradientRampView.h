#pragma once
// The gradient ramp's bar: the gradient over the inspector's checkerboard,
// drawn in barRect (one point wider than the 166-point strip on each side),
// with the stop views as its subviews. It converts between its points and
// gradient locations (KesGradientRampGeometry) and hands every press, right
// press and key it is given on to its handler, the ramp controller, which
// owns all behaviour. It keeps one tracking area over the strip, whose
// events it leaves to whoever listens above it.

#include "editors/core/KesGradientRampGeometry.h"

#include "artwork/KesArtPatternColor.h"
#include "platform/ui/KesPlatformControl.h"
#include "values/KesGradient.h"

class KesGradientRampViewHandler {
public:
    virtual ~KesGradientRampViewHandler();
    virtual void rampMouseDown(const KesPlatformEvent &event) = 0;
    virtual void rampRightMouseDown(const KesPlatformEvent &event) = 0;
    // Answers whether the key was taken.
    virtual bool rampKeyDown(QKeyEvent *event) = 0;
};

class KesGradientRampView : public KesPlatformControl {
public:
    explicit KesGradientRampView(QWidget *parent = nullptr);
    ~KesGradientRampView() override;

    const KesGradientPtr &gradient() const { return m_gradient; }
    void setGradient(const KesGradientPtr &gradient);
    const KesArtFillColor &pattern() const { return m_pattern; }
    void setHandler(KesGradientRampViewHandler *handler) { m_handler = handler; }

    static double gradientLocationForPoint(cg::Point point) { return KesGradientRampGeometry::gradientLocationForPoint(point); }
    static cg::Point pointForGradientLocation(double location) { return KesGradientRampGeometry::pointForGradientLocation(location); }
    static bool isPointInsideGradientRect(cg::Point point) { return KesGradientRampGeometry::isPointInsideGradientRect(point); }
    static cg::Point pointSnappedToTicks(cg::Point point) { return KesGradientRampGeometry::pointSnappedToTicks(point); }
    cg::Rect barRect() const { return KesGradientRampGeometry::barRect(); }

    void mouseDown(const KesPlatformEvent &event) override;
    void updateTrackingAreas();

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    KesGradientPtr m_gradient;
    KesArtFillColor m_pattern;
    KesGradientRampViewHandler *m_handler = nullptr;
};

// The artwork's gradient of a gradient value.
KesArtGradientPtr KesArtGradientOfGradient(const KesGradient &gradient);
