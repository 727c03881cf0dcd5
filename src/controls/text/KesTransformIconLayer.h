#pragma once
// The axis icon of the rotation rows: a layer that draws the inspector
// artwork's x, y or z glyph at an animatable "angle" (degrees, kept in the
// layer's own key-value entries) and spins it one full turn backwards each
// time the pointer comes over it while it rests. The spin is the class's
// action for "angle" (0.6 s, ease-out, filling both ways): the glyph is drawn
// again at every frame while it runs, and the layer hears the spin's start
// and stop. Hovering again during a spin starts nothing new.

#include "platform/layers/CALayer.h"

#include <mutex>
#include <optional>

class KesTransformIconLayer;
using KesTransformIconLayerRef = std::shared_ptr<KesTransformIconLayer>;

class KesTransformIconLayer : public ca::Layer {
public:
    // Redrawn on every bounds change, resting.
    static KesTransformIconLayerRef layer();
    // A copy that draws like the source: angle, axis, mouseOver and stopped
    // (a plain layer gives a fresh icon).
    static KesTransformIconLayerRef layerWithLayer(const ca::Layer &source);
    QString className() const override { return QStringLiteral("KesTransformIconLayer"); }

    // "x", "y" or "z"; anything else draws nothing.
    QString axis() const;
    void setAxis(const QString &axis);
    bool mouseOver() const { return m_mouseOver; }
    // Becoming YES while resting starts a spin (the angle falls by 360); always redraws.
    void setMouseOver(bool mouseOver);
    bool stopped() const { return m_stopped; }
    void setStopped(bool stopped) { m_stopped = stopped; }
    double angle() const;
    // Animates through the class's action inside an animating transaction.
    void setAngle(double angle);
    // The angle drawn now: the value in flight while the spin runs.
    double presentationAngle() const;

    // The spin's run, told by the animation's notices.
    void animationDidStart();
    void animationDidStop(bool finished);

    // The glyph's angle offset for an axis: 295 for x and y, 0.001 for z, none for another.
    static std::optional<double> angleOffsetForAxis(const QString &axis);

    bool needsDisplayForKey(const QString &key) const override;
    std::optional<ca::Animation> actionForKey(const QString &key) const override;
    void setContentsScale(double scale) override;
    bool drawsContent() const override { return true; }
    void drawInContext(cg::Context &context) override;

protected:
    ca::AnimationValue ownValueForKeyPath(const QString &keyPath) const override;
    bool setOwnValueForKeyPath(const QString &keyPath, const ca::AnimationValue &value) override;

private:
    mutable std::mutex m_axisLock; // the axis is an atomic property
    QString m_axis;
    bool m_mouseOver = false;
    bool m_stopped = true;
};
