/*
 * Turns a change of a view's frame, alpha or own double into a record with a start, a target and
 * an apply function, and drives the records from one repeating run-loop timer. A setter builds the
 * animation from the innermost group's settings, or the view's own, and hands it to
 * kesStartViewAnimation; ticks then apply the value for the clock's time and, at the end, the
 * exact target. A record that ends counts down its group, whose completion waits for zero. The
 * state is shared by the whole process and has no lock, so calls belong on the main run loop's
 * thread.
 */
#include "platform/ui/KesViewAnimation.h"

#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QWidget>
#include <memory>
#include <vector>

namespace {

// One group's count of running animations and its completion handler.
struct KesAnimationGroupRecord {
    int running = 0;
    // Set once the changes block has returned. Until then a count of 0 does not mean done, since
    // the block may still start more.
    bool closed = false;
    std::function<void()> completion;
    void finishOne()
    {
        --running;
        finishIfDone();
    }
    void finishIfDone()
    {
        if (closed && running == 0 && completion) {
            // Moved out and cleared before the call, so that a handler leading back here finds
            // none and it runs once only.
            auto handler = std::move(completion);
            completion = nullptr;
            handler();
        }
    }
};

// The address in view serves only for comparison, while the weak widget pointer tells whether the
// view still lives. The shared group outlives runAnimationGroup for as long as a record holds it.
struct KesRunningViewAnimation {
    const void *view = nullptr;
    QPointer<QWidget> widget;
    QString key;
    ca::Animation animation;
    std::function<void(const ca::AnimationValue &value)> apply;
    std::shared_ptr<KesAnimationGroupRecord> group;
};

// Contexts and groups are pushed and popped together, so the last of each belongs to the same
// innermost group.
struct KesViewAnimationState {
    std::vector<KesAnimationContext> contexts;
    std::vector<std::shared_ptr<KesAnimationGroupRecord>> groups;
    std::vector<std::shared_ptr<KesRunningViewAnimation>> running;
    KesRunLoopTimerPtr timer;
};

KesViewAnimationState &kesViewAnimationState()
{
    static KesViewAnimationState state;
    return state;
}

const char *const kesAlphaProperty = "kesAnimatorAlpha";

void kesApplyAlpha(QWidget *view, double alpha)
{
    // Recorded even at 1, where no effect is left to read it from; alphaValue answers from this
    // property.
    view->setProperty(kesAlphaProperty, alpha);
    // A fully opaque view needs no effect; dropping it also keeps a shown
    // view's effect from nesting inside its subviews' (Qt paints nested
    // effects with warnings about a second painter).
    if (alpha >= 1) {
        if (qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect())) view->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        // The widget takes ownership of the effect, and Qt deletes an effect of another kind that
        // was set before.
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

// Expects a record already taken off the running list. The target is set before the group counts
// down, so a completion sees the final value; a deleted widget gets no value but still counts, or
// its group would never complete.
void kesEndAnimation(const std::shared_ptr<KesRunningViewAnimation> &record, bool applyTarget)
{
    if (applyTarget && record->widget) record->apply(record->animation.toValue);
    if (record->group) record->group->finishOne();
}

void kesTickViewAnimations()
{
    KesViewAnimationState &state = kesViewAnimationState();
    const double now = KesRunLoop::main().now();
    // Copied: an apply or a completion may start or end animations.
    const auto running = state.running;
    for (const auto &record : running) {
        if (!record->widget) continue;
        // Records past their end are left to the second pass, which sets toValue itself instead of
        // a computed value. With a begin of 10 and a duration of 0.25, a tick at 10.2 shows a
        // value on the way and one at 10.25 or later ends it.
        if (now >= record->animation.beginTime + record->animation.duration) continue;
        if (const auto value = record->animation.presentationValueAt(now)) record->apply(*value);
    }
    std::vector<std::shared_ptr<KesRunningViewAnimation>> ended;
    std::erase_if(state.running, [&](const std::shared_ptr<KesRunningViewAnimation> &record) {
        const bool done = !record->widget || now >= record->animation.beginTime + record->animation.duration;
        if (done) ended.push_back(record);
        return done;
    });
    // Runs after the erase is finished, because completions may add to the running list.
    for (const auto &record : ended) kesEndAnimation(record, true);
    // Tested after the completions: one that started an animation has left the list non-empty, and
    // the ticker goes on.
    if (state.running.empty() && state.timer) {
        state.timer->invalidate();
        state.timer.reset();
    }
}

void kesStartViewAnimation(const void *view, QWidget *widget, const QString &key, ca::Animation animation,
                           std::function<void(const ca::AnimationValue &value)> apply)
{
    KesViewAnimationState &state = kesViewAnimationState();
    // Animations of views that are gone end here, so that a ticker a reset run loop forgot starts again below.
    std::vector<std::shared_ptr<KesRunningViewAnimation>> orphans;
    std::erase_if(state.running, [&](const std::shared_ptr<KesRunningViewAnimation> &record) {
        if (record->widget) return false;
        orphans.push_back(record);
        return true;
    });
    // Their groups still count down, so a completion is not held up by a view that was deleted.
    for (const auto &record : orphans) kesEndAnimation(record, false);
    // A new animation of the key takes over from where the old one stands.
    std::erase_if(state.running, [&](const std::shared_ptr<KesRunningViewAnimation> &record) {
        if (record->view != view || record->key != key) return false;
        if (record->group) record->group->finishOne();
        return true;
    });
    auto record = std::make_shared<KesRunningViewAnimation>();
    record->view = view;
    record->widget = widget;
    record->key = key;
    record->animation = std::move(animation);
    record->apply = std::move(apply);
    if (!state.groups.empty()) {
        // Only the innermost open group counts the animation; one started outside any group has no
        // completion to notify.
        record->group = state.groups.back();
        ++record->group->running;
    }
    state.running.push_back(record);
    // The first running animation starts a fresh ticker on the clock of now
    // (a run loop that was reset, between tests, forgot the last one).
    if (state.running.size() == 1 || !state.timer || !state.timer->isValid()) {
        if (state.timer) state.timer->invalidate();
        state.timer = KesRunLoopTimer::timer(1.0 / 60, true, [](KesRunLoopTimer &) { kesTickViewAnimations(); });
        KesRunLoop::main().addTimer(state.timer, KesRunLoopCommonModes);
    }
}

// The duration and curve are read at the time of the call, so the changes block must set them
// before it makes a change. Outside any group, a call at clock 5 gives an animation that ends at
// 5.25.
ca::Animation kesGroupAnimation()
{
    const KesAnimationContext &context = KesAnimationContext::currentContext();
    ca::Animation animation = ca::Animation::animationWithTiming(context.timingFunction);
    animation.duration = context.duration;
    animation.beginTime = KesRunLoop::main().now();
    return animation;
}

} // namespace

KesAnimationContext &KesAnimationContext::currentContext()
{
    static KesAnimationContext outside;
    KesViewAnimationState &state = kesViewAnimationState();
    if (state.contexts.empty()) {
        // Reset on every call, so settings written to this object outside a group do not reach the
        // next animation.
        outside = KesAnimationContext();
        return outside;
    }
    return state.contexts.back();
}

void KesAnimationContext::runAnimationGroup(const std::function<void(KesAnimationContext &context)> &changes, std::function<void()> completion)
{
    KesViewAnimationState &state = kesViewAnimationState();
    // A nested group begins with the defaults, not with the settings of the group around it.
    state.contexts.push_back(KesAnimationContext());
    auto group = std::make_shared<KesAnimationGroupRecord>();
    group->completion = std::move(completion);
    state.groups.push_back(group);
    if (changes) changes(state.contexts.back());
    state.groups.pop_back();
    state.contexts.pop_back();
    group->closed = true;
    // Covers a group with nothing left to wait for. With two animations still running the count
    // goes 2, 1, 0 later, and the last ending runs the completion.
    group->finishIfDone();
}

std::optional<ca::Animation> KesAnimatableView::animationForKey(const QString &) const { return std::nullopt; }

void KesViewAnimator::setAnimatableValue(KesAnimatableView *view, const QString &key, double value)
{
    auto *widget = dynamic_cast<QWidget *>(view);
    if (!view || !widget) return;
    // A view's own animation replaces the group's duration, curve and begin time together; only
    // the key path and the two values are filled in below.
    ca::Animation animation = view->animationForKey(key).value_or(kesGroupAnimation());
    animation.keyPath = key;
    // Starting from the value shown now lets a change made halfway through an earlier animation go
    // on without a jump.
    animation.fromValue = view->animatableValue(key);
    animation.toValue = value;
    // The record is identified by the QWidget address, which can differ from the KesAnimatableView
    // one under multiple inheritance; runningAnimation and finishAnimations compare QWidget
    // addresses. The raw view in the apply function relies on the record's weak widget pointer
    // being checked before each call.
    kesStartViewAnimation(widget, widget, key, std::move(animation),
                          [view, key](const ca::AnimationValue &shown) { view->setAnimatableValue(key, shown.number()); });
}

void KesViewAnimator::setFrame(QWidget *view, const cg::Rect &qtGeometry)
{
    if (!view) return;
    ca::Animation animation = kesGroupAnimation();
    animation.keyPath = QStringLiteral("frame");
    animation.fromValue = cg::Rect(view->x(), view->y(), view->width(), view->height());
    animation.toValue = qtGeometry;
    QPointer<QWidget> weak = view;
    // Copied first, because the animation is moved in the same call and a reference to its keyPath
    // could be read after the move.
    const QString key = animation.keyPath;
    kesStartViewAnimation(view, view, key, std::move(animation), [weak](const ca::AnimationValue &shown) {
        // Origin and size are rounded separately, halves away from zero: a width of 150.5 becomes
        // 151.
        if (const cg::Rect *r = shown.get<cg::Rect>(); r && weak)
            weak->setGeometry(int(std::lround(r->origin.x)), int(std::lround(r->origin.y)), int(std::lround(r->size.width)),
                              int(std::lround(r->size.height)));
    });
}

void KesViewAnimator::setAlphaValue(QWidget *view, double alpha)
{
    if (!view) return;
    ca::Animation animation = kesGroupAnimation();
    animation.keyPath = QStringLiteral("alphaValue");
    animation.fromValue = alphaValue(view);
    animation.toValue = alpha;
    QPointer<QWidget> weak = view;
    const QString key = animation.keyPath;
    kesStartViewAnimation(view, view, key, std::move(animation), [weak](const ca::AnimationValue &shown) {
        if (weak) kesApplyAlpha(weak, shown.number());
    });
}

void KesViewAnimator::setAlphaValueAtOnce(QWidget *view, double alpha)
{
    if (!view) return;
    std::vector<std::shared_ptr<KesRunningViewAnimation>> ended;
    std::erase_if(kesViewAnimationState().running, [&](const std::shared_ptr<KesRunningViewAnimation> &record) {
        if (record->view != view || record->key != QLatin1String("alphaValue")) return false;
        ended.push_back(record);
        return true;
    });
    for (const auto &record : ended) kesEndAnimation(record, false);
    // Comes after the completions of the ended animations, so this alpha replaces one they applied
    // at once.
    kesApplyAlpha(view, alpha);
}

double KesViewAnimator::alphaValue(const QWidget *view)
{
    const QVariant alpha = view ? view->property(kesAlphaProperty) : QVariant();
    return alpha.isValid() ? alpha.toDouble() : 1.0;
}

std::optional<ca::Animation> KesViewAnimator::runningAnimation(const QWidget *view, const QString &key)
{
    // Starting an animation removes the earlier one of the same view and key, so the first match
    // is the current one.
    for (const auto &record : kesViewAnimationState().running)
        if (record->view == view && record->key == key) return record->animation;
    return std::nullopt;
}

// Completions of groups that this brings to zero run before the call returns. The ticker is left
// alone; its next tick stops it if nothing is running.
void KesViewAnimator::finishAnimations(const QWidget *view)
{
    KesViewAnimationState &state = kesViewAnimationState();
    std::vector<std::shared_ptr<KesRunningViewAnimation>> ended;
    std::erase_if(state.running, [&](const std::shared_ptr<KesRunningViewAnimation> &record) {
        if (record->view != view) return false;
        ended.push_back(record);
        return true;
    });
    for (const auto &record : ended) kesEndAnimation(record, true);
}

std::size_t KesViewAnimator::runningAnimationCount() { return kesViewAnimationState().running.size(); }
