#include "platform/layers/CAAnimation.h"

#include "platform/layers/CALayer.h"
#include "platform/runloop/KesRunLoop.h"

#include <algorithm>
#include <cmath>

namespace ca {

double CurrentMediaTime() { return KesRunLoop::main().now(); }

namespace {

double bezier(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

} // namespace

double MediaTimingFunction::valueAt(double x) const
{
    x = std::clamp(x, 0.0, 1.0);
    if (x == 0 || x == 1) return x;
    // Newton's method on the curve's x, with bisection when the slope vanishes.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double err = bezier(t, c1x, c2x) - x;
        if (std::abs(err) < 1e-9) return bezier(t, c1y, c2y);
        const double slope = bezierSlope(t, c1x, c2x);
        if (std::abs(slope) < 1e-9) break;
        t = std::clamp(t - err / slope, 0.0, 1.0);
    }
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const double v = bezier(t, c1x, c2x);
        if (std::abs(v - x) < 1e-9) break;
        (v < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return bezier(t, c1y, c2y);
}

std::optional<double> Animation::progressAt(double now) const
{
    if (now < beginTime) {
        if (fillMode == FillMode::Backwards || fillMode == FillMode::Both) return timingFunction.valueAt(0);
        return std::nullopt;
    }
    if (duration <= 0 || now >= beginTime + duration) {
        if (fillMode == FillMode::Forwards || fillMode == FillMode::Both) return timingFunction.valueAt(1);
        return std::nullopt;
    }
    return timingFunction.valueAt((now - beginTime) / duration);
}

void AddAnimationForKeyPath(Layer &layer, const QString &keyPath, double from, double to, double delay, double duration,
                            const MediaTimingFunction &timing)
{
    // The model value becomes the target at once; the animation shows the way there.
    if (keyPath == QLatin1String("opacity")) layer.setOpacity(static_cast<float>(to));
    Animation animation;
    animation.keyPath = keyPath;
    animation.fromValue = from;
    animation.toValue = to;
    animation.delay = delay;
    animation.duration = duration;
    animation.fillMode = FillMode::Both;
    animation.timingFunction = timing;
    layer.addAnimation(animation, keyPath);
}

void AddPathAnimationToValue(ShapeLayer &layer, const cg::PathRef &path, double duration, const MediaTimingFunction &timing)
{
    Animation animation;
    animation.keyPath = QStringLiteral("path");
    animation.fromPath = layer.presentationPath();
    animation.toPath = path;
    animation.duration = duration;
    animation.timingFunction = timing;
    layer.setPath(path);
    layer.addAnimation(animation, QStringLiteral("path"));
}

} // namespace ca
