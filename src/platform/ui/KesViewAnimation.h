#pragma once
// Animated changes of views, as the platform's animation context and view
// animator proxies give them. A change made through the animator of a view
// (its frame, its alpha, or one of its own animatable doubles such as a
// split view's divider position) runs as a basic animation on the main run
// loop's clock, through the one timing solver of the layers; the value
// shown is the real one, set on every tick, and the last tick sets the
// target. Tests move a manual clock and turn the run loop.
//
// Groups: KesAnimationContext::runAnimationGroup opens a group whose
// duration, timing function and implicit-animation flag the changes block
// may set; the completion handler runs once every animation started in the
// group has ended (at once when none started). A view answers its own
// animation per key (KesAnimatableView::animationForKey), else the group's
// duration and timing apply, beginning now.
//
// The animations of views that were deleted are dropped when the next one
// starts, and a ticker that a reset run loop forgot is started again then.

#include "platform/geometry/CGGeometry.h"
#include "platform/layers/CAAnimation.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

class QWidget;

// The current group's settings; outside any group, the platform's defaults
// (0.25 s, the default curve, no implicit animation).
class KesAnimationContext {
public:
    double duration = 0.25;
    ca::MediaTimingFunction timingFunction = ca::MediaTimingFunction::defaultFunction();
    bool allowsImplicitAnimation = false;

    static KesAnimationContext &currentContext();
    static void runAnimationGroup(const std::function<void(KesAnimationContext &context)> &changes, std::function<void()> completion = {});
};

// A view with animatable doubles of its own, by key.
class KesAnimatableView {
public:
    virtual ~KesAnimatableView() = default;
    virtual double animatableValue(const QString &key) const = 0;
    virtual void setAnimatableValue(const QString &key, double value) = 0;
    // The view's own animation of the key (duration, begin time on the run
    // loop's clock, timing); none leaves it to the group.
    virtual std::optional<ca::Animation> animationForKey(const QString &key) const;
};

// The animator proxy of a view.
class KesViewAnimator {
public:
    // Animates one of the view's own doubles to the value. The view must be
    // a QWidget too (the animation ends with it).
    static void setAnimatableValue(KesAnimatableView *view, const QString &key, double value);
    // The widget's frame (its Qt geometry, in its parent's coordinates) and its window opacity stand-in.
    static void setFrame(QWidget *view, const cg::Rect &qtGeometry);
    static void setAlphaValue(QWidget *view, double alpha);
    // The alpha without animation (a window's own setter): a running alpha
    // animation of the view ends where it stands.
    static void setAlphaValueAtOnce(QWidget *view, double alpha);
    // The view's alpha as the animator sets it (1 until set).
    static double alphaValue(const QWidget *view);

    // The animation running for the key of the view (the widget), if any.
    static std::optional<ca::Animation> runningAnimation(const QWidget *view, const QString &key);
    // Ends every animation of the view at once, at its target.
    static void finishAnimations(const QWidget *view);
    static std::size_t runningAnimationCount();
};
