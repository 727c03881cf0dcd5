/*
 * Turns an animation and a clock time into the value to show, and starts animations on layers.
 * presentationValueAt asks progressAt for a shaped fraction, which settles group time, fill,
 * repeats and reversal in that order, and AnimationValueMix then blends the two end values by
 * their kind. The Add functions write the target into the layer's model inside a transaction and
 * leave the way there to an animation, so the layer holds its final value from the beginning.
 * Times are absolute seconds on the main run loop's clock, except within a group, where they count
 * on the group's own line.
 */
#include "platform/layers/CAAnimation.h"

#include "platform/core/KesAssert.h"
#include "platform/geometry/CGCubicSolver.h"
#include "platform/layers/CALayer.h"
#include "platform/runloop/KesRunLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ca {

double CurrentMediaTime() { return KesRunLoop::main().now(); }

// ---- Values

AnimationValue::AnimationValue(const std::optional<cg::Color> &color)
{
    // An empty optional leaves the variant at its first alternative, so a missing colour equals a
    // default-made value.
    if (color) m_value = *color;
}

AnimationValue::AnimationValue(cg::PathRef path)
{
    // A null pointer is stored as none, not as a path, so isNil and kind report it like any other
    // missing value.
    if (path) m_value = std::move(path);
}

double AnimationValue::number() const
{
    const double *value = get<double>();
    // NaN carries on through later arithmetic, where a 0 would pass for a real number.
    return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

std::optional<cg::Color> AnimationValue::color() const
{
    if (const cg::Color *value = get<cg::Color>()) return *value;
    return std::nullopt;
}

cg::PathRef AnimationValue::path() const
{
    const cg::PathRef *value = get<cg::PathRef>();
    return value ? *value : nullptr;
}

bool operator==(const AnimationValue &a, const AnimationValue &b)
{
    // Once the indices agree, the pointers taken from b below cannot be null, which is why they
    // are dereferenced unchecked.
    if (a.m_value.index() != b.m_value.index()) return false;
    if (const cg::Color *ca = a.get<cg::Color>()) {
        const cg::Color *cb = b.get<cg::Color>();
        return ca->space == cb->space && ca->components == cb->components && ca->alpha == cb->alpha;
    }
    if (const cg::PathRef *pa = a.get<cg::PathRef>()) {
        const cg::PathRef &pb = *b.get<cg::PathRef>();
        // The pointer comparison comes first: it settles two references to one path without
        // walking the elements.
        return *pa == pb || (*pa && pb && (*pa)->isEqual(*pb));
    }
    if (const double *na = a.get<double>()) return *na == *b.get<double>();
    if (const cg::Point *pa = a.get<cg::Point>()) return *pa == *b.get<cg::Point>();
    if (const cg::Rect *ra = a.get<cg::Rect>()) return *ra == *b.get<cg::Rect>();
    if (const Transform3D *ta = a.get<Transform3D>()) return *ta == *b.get<Transform3D>();
    return true; // both none
}

namespace {

// t is not clamped: a spring at 1.2 between 0 and 10 gives 12.
double animationMix(double a, double b, double t) { return a + (b - a) * t; }

// Only the scale, the turn about z and the translation: what the decomposition keeps.
bool isPlanarTransform(const Transform3D &m)
{
    // The comparisons are exact, so even a tiny m34 sends the pair to the matrix mix. m33 and the
    // translation are left out because the decomposition carries them.
    return m.m13 == 0 && m.m14 == 0 && m.m23 == 0 && m.m24 == 0 && m.m31 == 0 && m.m32 == 0 && m.m34 == 0 && m.m44 == 1;
}

Transform3D mixTransforms(const Transform3D &a, const Transform3D &b, double t)
{
    if (isPlanarTransform(a) && isPlanarTransform(b)) {
        const TransformDecomposition da = TransformDecompose(a), db = TransformDecompose(b);
        // The shorter way round.
        double turn = db.rotation - da.rotation;
        // Both angles come from atan2 and lie within ±π, so their difference stays within ±2π and
        // one correction is enough. From 170° to -170° the raw turn is -340°, which becomes 20°,
        // and half-way the layer stands at 180°.
        if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
        if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
        return TransformRecompose({.scaleX = animationMix(da.scaleX, db.scaleX, t),
                                   .scaleY = animationMix(da.scaleY, db.scaleY, t),
                                   .scaleZ = animationMix(da.scaleZ, db.scaleZ, t),
                                   .rotation = da.rotation + turn * t,
                                   .translationX = animationMix(da.translationX, db.translationX, t),
                                   .translationY = animationMix(da.translationY, db.translationY, t),
                                   .translationZ = animationMix(da.translationZ, db.translationZ, t)});
    }
    // Walks the matrix as an array, which relies on Transform3D holding its sixteen doubles one
    // after another from m11 on; a member put between them would break this.
    const double *ma = &a.m11, *mb = &b.m11;
    Transform3D mixed;
    double *out = &mixed.m11;
    for (int i = 0; i < 16; ++i) out[i] = animationMix(ma[i], mb[i], t);
    return mixed;
}

// The two paths mixed point by point when they have the same elements, else none.
cg::PathRef mixPaths(const cg::PathRef &from, const cg::PathRef &to, double t)
{
    // A null result makes AnimationValueMix fall back to the end value.
    if (!from || !to || from->elementCount() != to->elementCount()) return nullptr;
    std::vector<cg::PathElement> elements = from->elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const cg::PathElement &b = to->elements()[i];
        if (b.type != elements[i].type) return nullptr;
        // The type and the points of a closing element stay as copied from the start path.
        for (int k = 0; k < elements[i].pointCount() && elements[i].type != cg::PathElementType::CloseSubpath; ++k) {
            elements[i].points[k] =
                cg::Point(animationMix(elements[i].points[k].x, b.points[k].x, t), animationMix(elements[i].points[k].y, b.points[k].y, t));
        }
    }
    return std::make_shared<const cg::Path>(std::move(elements));
}

} // namespace

TransformDecomposition TransformDecompose(const Transform3D &m)
{
    TransformDecomposition parts;
    // The first row is the turned and scaled x axis: its length is the scale, its direction the
    // angle.
    parts.scaleX = std::hypot(m.m11, m.m12);
    const double determinant = m.m11 * m.m22 - m.m12 * m.m21;
    if (parts.scaleX != 0) {
        parts.rotation = std::atan2(m.m12, m.m11);
        // Dividing the determinant keeps the sign, so a mirrored layer gets a negative scaleY
        // while scaleX never is negative. A flip in x (m11 = -1, m22 = 1) reads as a turn by π
        // with scaleY -1, which recomposes to the same matrix.
        parts.scaleY = determinant / parts.scaleX;
    } else {
        // With x squashed to nothing, only the second row still tells the angle; the signs undo
        // m21 = -scaleY·sin and m22 = scaleY·cos in TransformRecompose.
        parts.rotation = std::atan2(-m.m21, m.m22);
        parts.scaleY = std::hypot(m.m21, m.m22);
    }
    parts.scaleZ = m.m33;
    parts.translationX = m.m41;
    parts.translationY = m.m42;
    parts.translationZ = m.m43;
    return parts;
}

Transform3D TransformRecompose(const TransformDecomposition &p)
{
    const double c = std::cos(p.rotation), s = std::sin(p.rotation);
    Transform3D m;
    m.m11 = p.scaleX * c;
    m.m12 = p.scaleX * s;
    m.m21 = -p.scaleY * s;
    m.m22 = p.scaleY * c;
    m.m33 = p.scaleZ;
    m.m41 = p.translationX;
    m.m42 = p.translationY;
    m.m43 = p.translationZ;
    return m;
}

AnimationValue AnimationValueMix(const AnimationValue &from, const AnimationValue &to, double t)
{
    // A value mixed with itself is that value, in its own colour space.
    if (from == to) return from;
    if (const double *a = from.get<double>(); a && to.isNumber()) return animationMix(*a, to.number(), t);
    if (const cg::Point *a = from.get<cg::Point>(); a && to.get<cg::Point>()) {
        const cg::Point &b = *to.get<cg::Point>();
        return cg::Point(animationMix(a->x, b.x, t), animationMix(a->y, b.y, t));
    }
    if (const cg::Rect *a = from.get<cg::Rect>(); a && to.get<cg::Rect>()) {
        const cg::Rect &b = *to.get<cg::Rect>();
        return cg::Rect(animationMix(a->origin.x, b.origin.x, t), animationMix(a->origin.y, b.origin.y, t),
                        animationMix(a->size.width, b.size.width, t), animationMix(a->size.height, b.size.height, t));
    }
    if (const Transform3D *a = from.get<Transform3D>(); a && to.get<Transform3D>()) return mixTransforms(*a, *to.get<Transform3D>(), t);
    if (const cg::Color *a = from.get<cg::Color>(); a && to.get<cg::Color>()) {
        // Both colours are brought to sRGB first, since components of different spaces cannot be
        // averaged; the result is sRGB whatever the inputs were.
        double ra[4], rb[4];
        ColorGetSRGB(*a, ra);
        ColorGetSRGB(*to.get<cg::Color>(), rb);
        return ColorMakeSRGB(animationMix(ra[0], rb[0], t), animationMix(ra[1], rb[1], t), animationMix(ra[2], rb[2], t),
                             animationMix(ra[3], rb[3], t));
    }
    if (from.path() && to.path())
        if (cg::PathRef mixed = mixPaths(from.path(), to.path(), t)) return mixed;
    // Reached for unlike kinds, a none on one side, or paths of different elements. t plays no
    // part, so such an animation shows its end value from its first moment.
    return to;
}

// ---- Timing

Animation Animation::animationWithTiming(const MediaTimingFunction &timing)
{
    Animation animation;
    animation.timingFunction = timing;
    return animation;
}

double Animation::relativeInitialVelocity() const
{
    if (!isNumeric()) return 0;
    // Turns units per second into distances per second: 50 over a way from 0 to 200 is 0.25.
    return initialVelocity / (toValue.number() - fromValue.number());
}

double Animation::activeDuration() const
{
    // Tested before multiplying, since 0 times an infinite repeat count would be NaN. Counts up to
    // 1, fractions included, run one cycle; 0.25 s reversing with a count of 2 lasts 1 s.
    if (duration <= 0) return 0;
    return repeatCount > 1 ? cycleDuration() * repeatCount : cycleDuration();
}

std::optional<double> Animation::progressAt(double now) const
{
    if (groupRun) {
        // An animation of a group sees the group's time, and nothing when the group shows nothing.
        const std::optional<double> local = groupRun->localTime(now);
        if (!local) return std::nullopt;
        // From here on beginTime is compared with the group's local time, no longer with the layer
        // clock.
        now = *local;
    }
    if (now < beginTime) {
        if (fillMode == FillMode::Backwards || fillMode == FillMode::Both) return isSpring() ? 0.0 : timingFunction.valueAt(0);
        return std::nullopt;
    }
    // The end itself already counts as after, so without forwards fill nothing shows at that
    // instant. The duration test also keeps the division below from meeting 0.
    if (duration <= 0 || now >= beginTime + activeDuration()) {
        // An auto-reversing animation ends back at its start.
        const double end = autoreverses ? 0 : 1;
        if (fillMode == FillMode::Forwards || fillMode == FillMode::Both) return isSpring() ? end : timingFunction.valueAt(end);
        return std::nullopt;
    }
    // A repeating animation starts over at every multiple of its cycle.
    double elapsed = repeatCount > 1 ? std::fmod(now - beginTime, cycleDuration()) : now - beginTime;
    // The way back runs the forward half in reverse.
    if (autoreverses && elapsed > duration) elapsed = 2 * duration - elapsed;
    // A spring takes seconds, the curve a fraction of the duration. With a duration of 1,
    // reversing and repeating, 3.25 s after the start leaves 1.25 in the cycle, folded back to
    // 0.75.
    if (isSpring()) return springProgress(*this, elapsed, relativeInitialVelocity());
    return timingFunction.valueAt(elapsed / duration);
}

std::optional<AnimationValue> Animation::presentationValueAt(double now) const
{
    const std::optional<double> progress = progressAt(now);
    if (!progress) return std::nullopt;
    return AnimationValueMix(fromValue, toValue, *progress);
}

// ---- Adding animations

void AddAnimationForKeyPath(Layer &layer, const QString &keyPath, const AnimationValue &from, const AnimationValue &to, double delay,
                            double duration, const MediaTimingFunction &timing)
{
    // The model value becomes the target at once; the animation shows the way there.
    TransactionRun(false, [&] { layer.setValueForKeyPath(keyPath, to); });
    Animation animation;
    animation.keyPath = keyPath;
    animation.fromValue = from;
    animation.toValue = to;
    // The delay goes into the begin time, because progressAt does not read the delay field.
    animation.beginTime = CurrentMediaTime() + delay;
    animation.duration = duration;
    // The model already holds the target, so without the backwards fill the layer would show it
    // during the delay and then jump back to the start value.
    animation.fillMode = FillMode::Both;
    animation.timingFunction = timing;
    layer.addAnimation(animation, keyPath);
}

void AddAnimationForKeyPath(Layer &layer, const QString &keyPath, const AnimationValue &from, const AnimationValue &to, double duration,
                            const MediaTimingFunction &timing)
{
    AddAnimationForKeyPath(layer, keyPath, from, to, 0, duration, timing);
}

void AddAnimationForKeyPathToValue(Layer &layer, const Animation *animation, const QString &keyPath, const AnimationValue &value)
{
    KES_ASSERT_TEXT(!keyPath.isEmpty(), "keyPath.length != 0", "");
    // A copy, because setActions replaces the table while this one must survive to be put back.
    const ActionTable remembered = layer.actions();
    if (animation) {
        ActionTable actions = remembered;
        // Takes the place of an action already set for this key path; the actions for other keys
        // stay in force during the change.
        actions[keyPath] = *animation;
        layer.setActions(std::move(actions));
    }
    TransactionRun(true, [&] { layer.setValueForKeyPath(keyPath, value); });
    // Has to follow the change, as the action given must be in the table while the value is set.
    layer.setActions(remembered);
}

void AddPathAnimationToValue(ShapeLayer &layer, const cg::PathRef &path, double duration, const MediaTimingFunction &timing)
{
    Animation animation;
    animation.keyPath = QStringLiteral("path");
    // Read before setPath runs, so an interrupted animation continues from the shape on screen.
    animation.fromValue = layer.presentationPath();
    animation.toValue = path;
    animation.duration = duration;
    animation.timingFunction = timing;
    TransactionRun(false, [&] { layer.setPath(path); });
    // beginTime stays 0, meaning when added, and no fill is needed: there is no delay, and
    // afterwards the model path shows.
    layer.addAnimation(animation, QStringLiteral("path"));
}

} // namespace ca
