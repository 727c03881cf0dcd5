#include "platform/layers/CALayer+Internals.h"

#include "platform/layers/CALayer.h"
#include "platform/layers/CAAnimationGroup+Kestor.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace ca {

using layering::canonicalKeyPath;
using layering::transactionHoldEntry;

void Layer::addAnimation(const AnimationGroup &group, const QString &key)
{
    if (!key.isEmpty()) removeAnimationForKey(key);
    std::vector<Animation> entries = AnimationGroupBeginRun(*this, group);
    // The group's own entry, first, stands for the whole group.
    if (!entries.empty()) transactionHoldEntry(entries.front(), entries.front().groupRun->endTime());
    for (Animation &entry : entries) m_animations.emplace_back(key, std::move(entry));
}

const AnimationGroup *Layer::animationGroupForKey(const QString &key) const
{
    for (const auto &entry : m_animations)
        if (entry.first == key && entry.second.groupRun) return entry.second.groupRun->group.get();
    return nullptr;
}

void Layer::addAnimation(const Animation &animation, const QString &key)
{
    Animation added = animation;
    added.keyPath = canonicalKeyPath(added.keyPath);
    if (added.beginTime == 0) added.beginTime = CurrentMediaTime();
    added.beginTime += added.delay;
    added.delay = 0;
    added.transactionHold.reset();
    removeAnimationForKey(key);
    transactionHoldEntry(added, added.beginTime + added.activeDuration());
    m_animations.emplace_back(key, std::move(added));
}

void Layer::removeAnimationForKey(const QString &key)
{
    if (key == QLatin1String("contents")) m_contentsBeforeDisplay.reset();
    const auto removed = std::stable_partition(m_animations.begin(), m_animations.end(), [&](const auto &entry) { return entry.first != key; });
    std::vector<std::pair<QString, Animation>> gone(std::make_move_iterator(removed), std::make_move_iterator(m_animations.end()));
    m_animations.erase(removed, m_animations.end());
    // A group's delegate hears of it once, whichever of its entries goes first.
    for (auto &entry : gone)
        if (entry.second.groupRun) AnimationGroupRunWasRemoved(*entry.second.groupRun);
}

void Layer::removeAllAnimations()
{
    std::vector<std::pair<QString, Animation>> gone;
    gone.swap(m_animations);
    m_contentsBeforeDisplay.reset();
    for (auto &entry : gone)
        if (entry.second.groupRun) AnimationGroupRunWasRemoved(*entry.second.groupRun);
}

std::vector<QString> Layer::animationKeys()
{
    const double now = CurrentMediaTime();
    m_animations.erase(std::remove_if(m_animations.begin(), m_animations.end(),
                                      [&](const auto &entry) { return entry.second.removedOnCompletion && entry.second.isFinishedAt(now); }),
                       m_animations.end());
    std::vector<QString> keys;
    keys.reserve(m_animations.size());
    for (const auto &entry : m_animations) {
        // A group is one key, and one added without a key is not listed.
        if (entry.second.groupRun && (entry.first.isEmpty() || std::find(keys.begin(), keys.end(), entry.first) != keys.end())) continue;
        keys.push_back(entry.first);
    }
    return keys;
}

const Animation *Layer::animationForKey(const QString &key) const
{
    for (const auto &entry : m_animations)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

std::vector<const Animation *> Layer::runningAnimationsAt(double now) const
{
    std::vector<const Animation *> running;
    for (const auto &entry : m_animations)
        if (!entry.second.isFinishedAt(now)) running.push_back(&entry.second);
    return running;
}

const Animation *Layer::activeAnimationForKeyPath(const QString &keyPath, double now) const
{
    // The last added animation of the key path that shows something wins.
    const QString canonical = canonicalKeyPath(keyPath);
    for (auto it = m_animations.rbegin(); it != m_animations.rend(); ++it) {
        if (it->second.keyPath != canonical) continue;
        if (it->second.removedOnCompletion && it->second.isFinishedAt(now)) continue;
        if (it->second.progressAt(now)) return &it->second;
    }
    return nullptr;
}

namespace {
// An animation from the layer's model value to that very value (a label
// faded to the colour it has) shows that value before, during and after it:
// it changes no picture. Numbers, points, rectangles and colours mix
// component by component, so the mix of a value with itself is that value;
// transforms and paths are left counted.
bool showsTheModelValueThroughout(const Layer &layer, const Animation &animation)
{
    if (animation.fromValue.isNil() || !animation.byValue.isNil() || !(animation.fromValue == animation.toValue)) return false;
    if (!animation.fromValue.isNumber() && !animation.fromValue.get<cg::Point>() && !animation.fromValue.get<cg::Rect>() &&
        !animation.fromValue.get<cg::Color>())
        return false;
    return animation.toValue == layer.valueForKeyPath(animation.keyPath);
}
} // namespace

bool LayerTreeIsAnimatingVisibly(Layer &layer, double now)
{
    if (layer.isHidden()) return false;
    layer.animationKeys(); // removes the finished ones
    // Animations added without a key count too: a pulse or a fade is often
    // added so, and a tree that showed them only once would stand still.
    std::vector<const Animation *> running = layer.runningAnimationsAt(now);
    std::erase_if(running, [&](const Animation *animation) { return showsTheModelValueThroughout(layer, *animation); });
    const bool opacityAnimates =
        std::any_of(running.begin(), running.end(), [](const Animation *animation) { return animation->keyPath == QLatin1String("opacity"); });
    if (!opacityAnimates && !(layer.presentationValueForKeyPath(QStringLiteral("opacity"), now).number() > 0)) return false;
    // A shape that draws nothing itself shows no change of what only its own
    // drawing is made of (its path, paints and stroke); any other animation,
    // such as opacity or transform, still moves what its sublayers draw, if any.
    bool drawsNothing = false;
    if (const auto *shape = dynamic_cast<const ShapeLayer *>(&layer)) {
        const cg::PathRef shown = shape->presentationValueForKeyPath(QStringLiteral("path"), now).path();
        drawsNothing = (!shown || shown->isEmpty()) && !layer.backgroundColor() && !layer.contents() && !(layer.borderWidth() > 0);
    }
    static const QStringList ownDrawingKeyPaths = {QStringLiteral("path"),        QStringLiteral("fillColor"),     QStringLiteral("strokeColor"),
                                                   QStringLiteral("lineWidth"),   QStringLiteral("lineDashPhase"), QStringLiteral("strokeStart"),
                                                   QStringLiteral("strokeEnd"),   QStringLiteral("miterLimit")};
    const auto shows = [&](const Animation *animation) {
        return !drawsNothing || (!layer.sublayers().empty() && !ownDrawingKeyPaths.contains(animation->keyPath));
    };
    if (std::any_of(running.begin(), running.end(), shows)) return true;
    for (const LayerRef &sublayer : layer.sublayers())
        if (LayerTreeIsAnimatingVisibly(*sublayer, now)) return true;
    return false;
}

} // namespace ca
