#pragma once
// Layer animations: a key path animated from one value to another over a
// duration, after an optional delay, shaped by a cubic timing curve or by a
// spring's motion. The values are typed (AnimationValue: a number, point,
// rectangle, 3D transform, colour or path), so every animatable key path of
// the layers ("opacity", "position", "bounds", "transform",
// "transform.scale", "transform.rotation", "lineWidth", "borderWidth",
// "borderColor", "backgroundColor", "strokeColor", "fillColor", "path")
// animates the same way; shape layers add "lineDashPhase". Times are seconds on the main run loop's clock
// (CurrentMediaTime), so tests move a manual clock instead of waiting. Fill
// modes say what shows outside the active time: backwards shows the start
// value during the delay, forwards the end value afterwards, until the
// animation is removed (on completion, by default).
//
// The timing curves evaluate through the platform's one cubic solver
// (CGCubicSolver.h), the same that the foundation's curves use. A spring
// animation carries its motion as a progress function, so this area needs
// no spring solver of its own: the animation library hands it one
// (CASpringAnimation+Kestor.h).

#include "platform/color/CGColorSpace.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/geometry/CGPath.h"

#include <QtCore/QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <variant>

namespace ca {

// The present moment of every layer animation.
double CurrentMediaTime();

// The value of an animatable key path: none (the platform's nil), a number,
// a point, a rectangle, a 3D transform, a colour or a path. Numbers convert
// implicitly, so AddAnimationForKeyPath(layer, "opacity", 0, 1, …) reads as
// on the platform.
class AnimationValue {
public:
    AnimationValue() = default;
    AnimationValue(double number) : m_value(number) {}
    AnimationValue(cg::Point point) : m_value(point) {}
    AnimationValue(cg::Rect rect) : m_value(rect) {}
    AnimationValue(const Transform3D &transform) : m_value(transform) {}
    AnimationValue(const cg::Color &color) : m_value(color) {}
    AnimationValue(const std::optional<cg::Color> &color);
    AnimationValue(cg::PathRef path);

    bool isNil() const { return std::holds_alternative<std::monostate>(m_value); }
    // Which of the kinds above the value is (0 for none, in that order).
    std::size_t kind() const { return m_value.index(); }
    bool isNumber() const { return std::holds_alternative<double>(m_value); }
    // The number; NaN for any other value.
    double number() const;
    // The value of the kind; nullptr when the value is of another kind.
    template <class T> const T *get() const { return std::get_if<T>(&m_value); }
    // A colour value, or none (also for a value of another kind).
    std::optional<cg::Color> color() const;
    // A path value, or nullptr.
    cg::PathRef path() const;

    // Same kind and the same components (paths compare their elements).
    friend bool operator==(const AnimationValue &a, const AnimationValue &b);

private:
    std::variant<std::monostate, double, cg::Point, cg::Rect, Transform3D, cg::Color, cg::PathRef> m_value;
};

// The value at the fraction t between two values of one kind: numbers,
// points and rectangles by their components, colours by their sRGB
// components and alpha, transforms by a decomposition into scale, rotation
// about z and translation (so a turning layer keeps its size half-way;
// transforms with perspective or a turn out of the plane mix their
// matrices), paths point by point when both have the same elements. Values
// that cannot be mixed show the end value; a value mixed with itself is
// that value as it is. t may leave 0 … 1 (a spring overshoots).
AnimationValue AnimationValueMix(const AnimationValue &from, const AnimationValue &to, double t);

// A transform's planar parts: it is the scale, then the turn about z, then the translation.
struct TransformDecomposition {
    double scaleX = 1, scaleY = 1, scaleZ = 1;
    double rotation = 0; // radians about z
    double translationX = 0, translationY = 0, translationZ = 0;
};
TransformDecomposition TransformDecompose(const Transform3D &transform);
Transform3D TransformRecompose(const TransformDecomposition &parts);

enum class FillMode { Removed, Forwards, Backwards, Both };

// A cubic curve from (0, 0) to (1, 1) through two control points.
struct MediaTimingFunction {
    // Single precision, as the platform keeps a timing function's points.
    float c1x = 0, c1y = 0, c2x = 1, c2y = 1;
    static MediaTimingFunction linear() { return {0, 0, 1, 1}; }
    static MediaTimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static MediaTimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static MediaTimingFunction easeInOut() { return {0.42, 0, 0.58, 1}; }
    // The platform's "default" curve, which implicit animations use.
    static MediaTimingFunction defaultFunction() { return {0.25, 0.1, 0.25, 1}; }
    // A curve of the two control points, kept in single precision as the
    // platform keeps them.
    static MediaTimingFunction functionWithControlPoints(float c1x, float c1y, float c2x, float c2y);
    // The point at the index: 0 is (0, 0), 1 and 2 the controls, 3 is (1, 1);
    // any other index reads (0, 0).
    cg::Point controlPointAtIndex(long index) const;
    // The curve's y at the phase x, clamped to 0 … 1 first.
    double valueAt(double x) const;
    double valueAtPhase(double phase) const { return valueAt(phase); }
    // The slope dy/dx at the phase, clamped to 0 … 1 first; solved with the
    // same solver as the value, so value and slope belong to one point.
    double velocityAtPhase(double phase) const;
    friend bool operator==(const MediaTimingFunction &, const MediaTimingFunction &) = default;
};

// What every animation kind answers when it is evaluated without running
// (CAAnimation+Kestor.h): the platform's plain animation, which animates
// nothing, answers NaN for values and fails on extremes. Times are on the
// same clock as the begin time; the speed is not taken into account.
struct AnimationBase {
    AnimationBase() = default;
    AnimationBase(const AnimationBase &) = default;
    AnimationBase &operator=(const AnimationBase &) = default;
    virtual ~AnimationBase() = default;

    // Absolute start on the clock; 0 means "when added" (plus the delay).
    double beginTime = 0;
    double duration = 0.25;
    double speed = 1;
    FillMode fillMode = FillMode::Removed;
    MediaTimingFunction timingFunction = MediaTimingFunction::linear();

    // The platform class the animation stands for ("CAAnimation", …).
    virtual QString className() const { return QStringLiteral("CAAnimation"); }
    // The key path the animation's values belong to (the null string for none).
    virtual QString animatedKeyPath() const { return QString(); }
    double endTime() const { return beginTime + duration; }
    // Whether the timing function is the linear one.
    virtual bool isLinear() const;
    virtual bool isNumeric() const { return false; }
    const MediaTimingFunction &nonnullTimingFunction() const { return timingFunction; }
    virtual AnimationValue initialValue() const { return AnimationValue(); }
    virtual AnimationValue finalValue() const { return AnimationValue(); }
    virtual double valueAtTime(double time) const;
    virtual double velocityAtTime(double time) const;
    // The velocity at the begin time and at the end time.
    double initialVelocityAtBegin() const { return velocityAtTime(beginTime); }
    double finalVelocity() const { return velocityAtTime(endTime()); }
    // The largest and smallest value the animation takes (abstract here).
    virtual double maximumValue() const;
    virtual double minimumValue() const;
};

struct AnimationGroup;
// What holds back the completion of the transactions an animation was added
// in until the animation ends or leaves its layer (CALayer.cpp).
struct TransactionHold;

// A group running on a layer (CALayer's addAnimation of a group): its
// animations read the group's own time line, which the layer's clock maps
// to through the group's begin time, repeats, timing curve and fill mode.
// The layer's entries of the group share one run, which also remembers
// whether the group's delegate heard of its start and stop.
struct AnimationGroupRun {
    // The group as added, its begin time on the layers' clock.
    std::shared_ptr<const AnimationGroup> group;
    bool started = false;
    bool stopped = false;
    // The group's local time at the layer's time: the shaped phase of the
    // current repeat times the duration; none when the group shows nothing.
    std::optional<double> localTime(double now) const;
    // The layer's time at which the group's last repeat ends (infinite when repeating forever).
    double endTime() const;
};

// A basic animation of a key path from one value to another; with a spring
// motion it is the platform's spring animation.
struct Animation : AnimationBase {
    QString keyPath;
    // None (nil) in an action's animation means: from the value shown, to the value set.
    AnimationValue fromValue, toValue;
    // Not supported in evaluation (an assertion fails where it is set).
    AnimationValue byValue;
    double delay = 0;
    bool removedOnCompletion = true;
    // How many times the duration runs; 0 and 1 run it once, repeatForever
    // never ends (the animation then never finishes, so it is never removed).
    double repeatCount = 0;
    static constexpr double repeatForever = std::numeric_limits<double>::infinity();
    // Each repeat runs forward and then back, over twice the duration, with
    // the timing curve on each half; it ends where it started.
    bool autoreverses = false;

    // Spring animations: the physics (the platform's defaults) and the
    // initial velocity in the value's units per second.
    double damping = 10, stiffness = 100, mass = 1, initialVelocity = 0;
    // The spring's unit motion (0 at the start, settling at 1) at the time
    // since the start for a relative initial velocity; set only on spring
    // animations, which then ignore the timing curve.
    std::function<double(const Animation &animation, double elapsed, double relativeVelocity)> springProgress;
    // The same motion's velocity (per second, of the unit motion).
    std::function<double(const Animation &animation, double elapsed, double relativeVelocity)> springVelocity;
    // The damped oscillation's half cycle: the time of the first overshoot.
    std::function<double(const Animation &animation)> springHalfPeriod;

    // Set on the layer's entries of a running group: the begin time then
    // counts on the group's local time line, from 0 at the group's start.
    std::shared_ptr<AnimationGroupRun> groupRun;
    // Set on a layer's entry added while transactions with a completion were
    // open: their completions wait until it ends or is removed.
    std::shared_ptr<TransactionHold> transactionHold;

    // A basic animation shaped by the curve.
    static Animation animationWithTiming(const MediaTimingFunction &timing);

    bool isSpring() const { return static_cast<bool>(springProgress); }
    // The spring's initial velocity relative to the distance (0 for values that are not numbers).
    double relativeInitialVelocity() const;
    // The shaped progress (0 at the start value, 1 at the end value) shown at
    // the time, none when the animation shows nothing then (before its start
    // without backwards fill, after its end without forwards fill).
    std::optional<double> progressAt(double now) const;
    // The value shown at the time, none when the animation shows nothing then.
    std::optional<AnimationValue> presentationValueAt(double now) const;

    // ---- Evaluation (CAAnimation+Kestor.cpp)
    QString className() const override;
    QString animatedKeyPath() const override { return keyPath; }
    // The from and to values as numbers (NaN when not numbers).
    double numericFromValue() const { return fromValue.number(); }
    double numericToValue() const { return toValue.number(); }
    // Both end values are numbers (and not NaN); a by value fails.
    bool isNumeric() const override;
    // The from and to values; a by value or a fill mode other than both fails.
    AnimationValue initialValue() const override;
    AnimationValue finalValue() const override;
    // A numeric animation's value at any time (NaN when not numeric): the
    // timing curve at the phase, clamped, or the spring's motion until the
    // duration and the end value from then on.
    double valueAtTime(double time) const override;
    // The slope of the value; 0 outside the active time.
    double velocityAtTime(double time) const override;
    // The larger and smaller of the end values; a spring's also reach its
    // first overshoot and swing back.
    double maximumValue() const override;
    double minimumValue() const override;
    // One repeat: the duration, twice it when auto-reversing.
    double cycleDuration() const { return autoreverses ? 2 * duration : duration; }
    // The cycle times the repeat count (infinite when repeating forever).
    double activeDuration() const;
    // Inside a running group, when the group ends.
    bool isFinishedAt(double now) const { return now >= (groupRun ? groupRun->endTime() : beginTime + activeDuration()); }
};

class Layer;
class ShapeLayer;

// Sets the key path's value to the target without implicit animation, then
// adds an animation from the start value to it under the key path as key
// (replacing a running one), beginning the delay after now, filling both
// ways, removed on completion.
void AddAnimationForKeyPath(Layer &layer, const QString &keyPath, const AnimationValue &from, const AnimationValue &to, double delay,
                            double duration, const MediaTimingFunction &timing);
void AddAnimationForKeyPath(Layer &layer, const QString &keyPath, const AnimationValue &from, const AnimationValue &to, double duration,
                            const MediaTimingFunction &timing);
// Sets the value with implicit animations on, the animation given (if any)
// standing as the layer's action for the key path during the change; the
// layer's own actions are put back afterwards. The key path must not be empty.
void AddAnimationForKeyPathToValue(Layer &layer, const Animation *animation, const QString &keyPath, const AnimationValue &value);
// Sets the shape layer's path, animated from the path shown now (ease-out
// or the given curve) under the key "path".
void AddPathAnimationToValue(ShapeLayer &layer, const cg::PathRef &path, double duration, const MediaTimingFunction &timing);

} // namespace ca
