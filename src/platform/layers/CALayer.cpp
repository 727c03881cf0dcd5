#include "platform/layers/CALayer.h"

#include "platform/core/NSScalars.h"
#include "platform/geometry/CGAutoresizing.h"
#include "platform/graphics/CGContext.h"
#include "platform/layers/CAAnimation.h"
#include "platform/layers/CAAnimationGroup+Kestor.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

namespace ca {

namespace {

int &transactionDepth()
{
    static int depth = 0;
    return depth;
}

std::vector<bool> &transactionFlags()
{
    static std::vector<bool> flags;
    return flags;
}

std::uint64_t &transactionGeneration()
{
    static std::uint64_t generation = 0;
    return generation;
}

// The animation duration each running transaction was given, innermost last
// (none where it was not given one).
std::vector<std::optional<double>> &transactionDurations()
{
    static std::vector<std::optional<double>> durations;
    return durations;
}

bool transactionAnimatesChanges() { return !transactionFlags().empty() && !transactionFlags().back(); }

const QString &keyOpacity()
{
    static const QString key = QStringLiteral("opacity");
    return key;
}

bool isColorOrNil(const AnimationValue &value) { return value.isNil() || value.get<cg::Color>(); }

// A transaction's completion and the animations of it still running.
struct TransactionCompletion {
    std::function<void()> block;
    int pending = 0;
    bool open = true;
    bool ran = false;
};
using TransactionCompletionRef = std::shared_ptr<TransactionCompletion>;

// The completions of the transactions open now, outermost first.
std::vector<TransactionCompletionRef> &openTransactionCompletions()
{
    static std::vector<TransactionCompletionRef> open;
    return open;
}

// Queues the completion once its transaction has ended and nothing of it runs any more.
void transactionCompletionSettle(TransactionCompletion &completion)
{
    if (completion.open || completion.pending > 0 || completion.ran) return;
    completion.ran = true;
    KesRunLoop::main().perform([block = std::move(completion.block)] {
        if (block) block();
    });
}

// Times summed in steps may fall a hair short of the end they add up to.
constexpr double transactionEndTolerance = 1e-9;

} // namespace

struct TransactionHold {
    std::vector<TransactionCompletionRef> completions;
    bool ended = false;
    void end()
    {
        if (ended) return;
        ended = true;
        for (const TransactionCompletionRef &completion : completions) {
            --completion->pending;
            transactionCompletionSettle(*completion);
        }
    }
    // The entry left its layer (removed, replaced, or the layer is gone).
    ~TransactionHold() { end(); }
};

namespace {

// Makes the open transactions' completions wait for the entry: until its
// end on the clock, or until it leaves the layer, whichever comes first.
void transactionHoldEntry(Animation &entry, double endTime)
{
    if (openTransactionCompletions().empty()) return;
    auto hold = std::make_shared<TransactionHold>();
    hold->completions = openTransactionCompletions();
    for (const TransactionCompletionRef &completion : hold->completions) ++completion->pending;
    if (std::isfinite(endTime)) {
        const std::weak_ptr<TransactionHold> weakHold = hold;
        auto end = KesRunLoopTimer::timer(std::max(0.0, endTime - CurrentMediaTime()), false, [weakHold](KesRunLoopTimer &) {
            if (const auto held = weakHold.lock()) held->end();
        });
        end->setFireDate(endTime - transactionEndTolerance);
        KesRunLoop::main().addTimer(end, KesRunLoopCommonModes);
    }
    entry.transactionHold = std::move(hold);
}

} // namespace

void TransactionRun(bool enableImplicitAnimations, const std::function<void()> &block)
{
    transactionFlags().push_back(!enableImplicitAnimations);
    transactionDurations().emplace_back();
    ++transactionDepth();
    struct Pop {
        ~Pop()
        {
            // The outermost transaction's end commits the layers made so far.
            if (--transactionDepth() == 0) ++transactionGeneration();
            transactionFlags().pop_back();
            transactionDurations().pop_back();
        }
    } pop;
    if (block) block();
}

void TransactionRun(bool enableImplicitAnimations, const std::function<void()> &block, std::function<void()> completion)
{
    auto record = std::make_shared<TransactionCompletion>();
    record->block = std::move(completion);
    openTransactionCompletions().push_back(record);
    struct Close {
        TransactionCompletionRef record;
        ~Close()
        {
            auto &open = openTransactionCompletions();
            open.erase(std::remove(open.begin(), open.end(), record), open.end());
            record->open = false;
            transactionCompletionSettle(*record);
        }
    } close{record};
    TransactionRun(enableImplicitAnimations, block);
}

bool TransactionDisablesActions() { return !transactionFlags().empty() && transactionFlags().back(); }

void TransactionSetAnimationDuration(double seconds)
{
    if (transactionDurations().empty()) return;
    // A duration that is no length of time leaves the transaction as it was.
    if (!std::isfinite(seconds) || seconds < 0) return;
    transactionDurations().back() = seconds;
}

double TransactionAnimationDuration()
{
    const auto &durations = transactionDurations();
    for (auto it = durations.rbegin(); it != durations.rend(); ++it)
        if (*it) return **it;
    return kDefaultTransactionAnimationDuration;
}

LayerRef Layer::make() { return std::make_shared<Layer>(); }

Layer::Layer()
    : m_madeInGeneration(transactionGeneration())
{
}

LayerRef SublayerWithName(Layer &layer, const QString &name)
{
    const bool matches = name.isNull() ? layer.name().isNull() : !layer.name().isNull() && layer.name() == name;
    if (matches) return layer.shared_from_this();
    for (const LayerRef &sublayer : layer.sublayers())
        if (LayerRef hit = SublayerWithName(*sublayer, name)) return hit;
    return nullptr;
}

// ---- Animatable properties

void Layer::setBounds(cg::Rect bounds)
{
    const QString key = QStringLiteral("bounds");
    runActionForKeyPath(key, m_bounds, bounds);
    const cg::Rect old = m_bounds;
    m_bounds = bounds;
    if (!(old == bounds)) {
        if (m_needsDisplayOnBoundsChange) setNeedsDisplay();
        valueDidChangeForKey(key);
    }
    resizeSublayersWithOldSize(old.size);
}

void Layer::resizeSublayersWithOldSize(cg::Size old)
{
    const cg::Size now = m_bounds.size;
    if (old.width == now.width && old.height == now.height) return;
    for (const LayerRef &sublayer : m_sublayers) {
        const unsigned mask = sublayer->m_autoresizingMask;
        if (mask == LayerNotSizable) continue;
        cg::Rect f = sublayer->frame();
        cg::AutoresizeAxis(&f.origin.x, &f.size.width, old.width, now.width, mask & LayerMinXMargin, mask & LayerWidthSizable,
                           mask & LayerMaxXMargin);
        cg::AutoresizeAxis(&f.origin.y, &f.size.height, old.height, now.height, mask & LayerMinYMargin, mask & LayerHeightSizable,
                           mask & LayerMaxYMargin);
        sublayer->setFrame(f);
    }
}

void Layer::setPosition(cg::Point position)
{
    runActionForKeyPath(QStringLiteral("position"), m_position, position);
    m_position = position;
}

void Layer::setTransform(const Transform3D &transform)
{
    const QString key = QStringLiteral("transform");
    runActionForKeyPath(key, m_transform, transform);
    const bool changed = !(m_transform == transform);
    m_transform = transform;
    if (changed) valueDidChangeForKey(key);
}

void Layer::setOpacity(float opacity)
{
    runActionForKeyPath(keyOpacity(), static_cast<double>(m_opacity), static_cast<double>(opacity));
    m_opacity = opacity;
}

void Layer::setBackgroundColor(std::optional<cg::Color> color)
{
    runActionForKeyPath(QStringLiteral("backgroundColor"), m_backgroundColor, color);
    m_backgroundColor = std::move(color);
}

void Layer::setBorderColor(std::optional<cg::Color> color)
{
    runActionForKeyPath(QStringLiteral("borderColor"), m_borderColor, color);
    m_borderColor = std::move(color);
}

void Layer::setBorderWidth(double width)
{
    runActionForKeyPath(QStringLiteral("borderWidth"), m_borderWidth, width);
    m_borderWidth = width;
}

void Layer::runActionForKeyPath(const QString &keyPath, const AnimationValue &oldValue, const AnimationValue &newValue)
{
    // A layer made in this update is not on screen yet: it shows its values at once.
    if (!transactionAnimatesChanges() || m_madeInGeneration == transactionGeneration() || oldValue == newValue) return;
    std::optional<Animation> found = actionForKey(keyPath);
    if (!found) return;
    Animation action = std::move(*found);
    action.keyPath = keyPath;
    if (action.fromValue.isNil()) action.fromValue = presentationValueForKeyPath(keyPath);
    if (action.toValue.isNil()) action.toValue = newValue;
    addAnimation(action, keyPath);
}

namespace {

// "transform.rotation.z" names the rotation about z, the engine's "transform.rotation".
QString canonicalKeyPath(const QString &keyPath)
{
    return keyPath == QLatin1String("transform.rotation.z") ? QStringLiteral("transform.rotation") : keyPath;
}

} // namespace

AnimationValue Layer::valueForKeyPath(const QString &keyPath) const
{
    if (keyPath == QLatin1String("transform.rotation.z")) return valueForKeyPath(canonicalKeyPath(keyPath));
    if (keyPath == keyOpacity()) return static_cast<double>(m_opacity);
    if (keyPath == QLatin1String("position")) return m_position;
    if (keyPath == QLatin1String("bounds")) return m_bounds;
    if (keyPath == QLatin1String("transform")) return m_transform;
    if (keyPath == QLatin1String("transform.scale")) {
        const TransformDecomposition parts = TransformDecompose(m_transform);
        return (parts.scaleX + parts.scaleY) / 2;
    }
    if (keyPath == QLatin1String("transform.rotation")) return TransformDecompose(m_transform).rotation;
    if (keyPath == QLatin1String("borderWidth")) return m_borderWidth;
    if (keyPath == QLatin1String("borderColor")) return m_borderColor;
    if (keyPath == QLatin1String("backgroundColor")) return m_backgroundColor;
    return ownValueForKeyPath(keyPath);
}

void Layer::setValueForKeyPath(const QString &keyPath, const AnimationValue &value)
{
    if (keyPath == QLatin1String("transform.rotation.z")) return setValueForKeyPath(canonicalKeyPath(keyPath), value);
    if (keyPath == keyOpacity() && value.isNumber()) return setOpacity(static_cast<float>(value.number()));
    if (keyPath == QLatin1String("position") && value.get<cg::Point>()) return setPosition(*value.get<cg::Point>());
    if (keyPath == QLatin1String("bounds") && value.get<cg::Rect>()) return setBounds(*value.get<cg::Rect>());
    if (keyPath == QLatin1String("transform") && value.get<Transform3D>()) return setTransform(*value.get<Transform3D>());
    if ((keyPath == QLatin1String("transform.scale") || keyPath == QLatin1String("transform.rotation")) && value.isNumber()) {
        // One part of the transform changes (and animates) on its own.
        runActionForKeyPath(keyPath, valueForKeyPath(keyPath), value);
        TransformDecomposition parts = TransformDecompose(m_transform);
        if (keyPath == QLatin1String("transform.scale")) parts.scaleX = parts.scaleY = parts.scaleZ = value.number();
        else parts.rotation = value.number();
        m_transform = TransformRecompose(parts);
        valueDidChangeForKey(QStringLiteral("transform"));
        return;
    }
    if (keyPath == QLatin1String("borderWidth") && value.isNumber()) return setBorderWidth(value.number());
    if (keyPath == QLatin1String("borderColor") && isColorOrNil(value)) return setBorderColor(value.color());
    if (keyPath == QLatin1String("backgroundColor") && isColorOrNil(value)) return setBackgroundColor(value.color());
    setOwnValueForKeyPath(keyPath, value);
}

std::optional<Animation> Layer::actionForKey(const QString &key) const
{
    const auto own = m_actions.find(key);
    if (own != m_actions.end()) return own->second;
    Animation action;
    action.duration = TransactionAnimationDuration();
    action.timingFunction = MediaTimingFunction::defaultFunction();
    return action;
}

AnimationValue Layer::ownValueForKeyPath(const QString &) const { return {}; }

bool Layer::setOwnValueForKeyPath(const QString &, const AnimationValue &) { return false; }

AnimationValue Layer::presentationValueForKeyPath(const QString &keyPath) const
{
    return presentationValueForKeyPath(keyPath, CurrentMediaTime());
}

AnimationValue Layer::presentationValueForKeyPath(const QString &keyPath, double time) const
{
    if (keyPath == QLatin1String("transform.rotation.z")) return presentationValueForKeyPath(canonicalKeyPath(keyPath), time);
    if (const Animation *animation = activeAnimationForKeyPath(keyPath, time)) {
        // An animation whose values are of another kind than the key path's shows nothing.
        AnimationValue shown = *animation->presentationValueAt(time);
        const AnimationValue model = valueForKeyPath(keyPath);
        if (!shown.isNil() && (model.isNil() || shown.kind() == model.kind())) return shown;
        return model;
    }
    if (keyPath == QLatin1String("transform")) {
        const Animation *scale = activeAnimationForKeyPath(QStringLiteral("transform.scale"), time);
        const Animation *rotation = activeAnimationForKeyPath(QStringLiteral("transform.rotation"), time);
        if (!scale && !rotation) return m_transform;
        TransformDecomposition parts = TransformDecompose(m_transform);
        if (scale) parts.scaleX = parts.scaleY = parts.scaleZ = scale->presentationValueAt(time)->number();
        if (rotation) parts.rotation = rotation->presentationValueAt(time)->number();
        return TransformRecompose(parts);
    }
    if (keyPath == QLatin1String("transform.scale") || keyPath == QLatin1String("transform.rotation")) {
        const TransformDecomposition parts = TransformDecompose(*presentationValueForKeyPath(QStringLiteral("transform"), time).get<Transform3D>());
        return keyPath == QLatin1String("transform.scale") ? (parts.scaleX + parts.scaleY) / 2 : parts.rotation;
    }
    return valueForKeyPath(keyPath);
}

Layer::~Layer()
{
    for (const LayerRef &sublayer : m_sublayers) sublayer->m_superlayer = nullptr;
}

LayerRef Layer::sublayerAtIndex(std::size_t index) const
{
    return index < m_sublayers.size() ? m_sublayers[index] : nullptr;
}

void Layer::addSublayer(const LayerRef &layer) { insertSublayer(layer, m_sublayers.size()); }

void Layer::insertSublayer(const LayerRef &layer, std::size_t index)
{
    if (!layer || layer.get() == this) return;
    // Keep the layer alive while it leaves its old superlayer.
    const LayerRef keep = layer;
    if (keep->m_superlayer) {
        Layer *old = keep->m_superlayer;
        auto it = std::find(old->m_sublayers.begin(), old->m_sublayers.end(), keep);
        if (it != old->m_sublayers.end()) {
            // Moving within the same superlayer: the index counts without the layer.
            const std::size_t oldIndex = static_cast<std::size_t>(it - old->m_sublayers.begin());
            old->m_sublayers.erase(it);
            if (old == this && oldIndex < index) --index;
        }
    }
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->m_superlayer = this;
}

void Layer::removeFromSuperlayer()
{
    Layer *super = m_superlayer;
    if (!super) return;
    const LayerRef keep = shared_from_this();
    auto it = std::find(super->m_sublayers.begin(), super->m_sublayers.end(), keep);
    if (it != super->m_sublayers.end()) super->m_sublayers.erase(it);
    m_superlayer = nullptr;
}

void Layer::removeAllSublayers()
{
    for (const LayerRef &sublayer : m_sublayers) sublayer->m_superlayer = nullptr;
    m_sublayers.clear();
}

cg::Rect Layer::frame() const
{
    return cg::Rect(m_position.x - m_anchorPoint.x * m_bounds.size.width, m_position.y - m_anchorPoint.y * m_bounds.size.height,
                    m_bounds.size.width, m_bounds.size.height);
}

void Layer::setFrame(cg::Rect frame)
{
    if (frame.isNull()) return;
    frame = frame.standardized();
    const cg::Size old = m_bounds.size;
    m_bounds.size = frame.size;
    m_position = cg::Point(frame.origin.x + m_anchorPoint.x * frame.size.width, frame.origin.y + m_anchorPoint.y * frame.size.height);
    if (!(old == frame.size)) {
        if (m_needsDisplayOnBoundsChange) setNeedsDisplay();
        valueDidChangeForKey(QStringLiteral("bounds"));
    }
    resizeSublayersWithOldSize(old);
}

namespace {

cg::AffineTransform layerToSuperlayer(cg::Rect bounds, cg::Point anchorPoint, cg::Point position, const Transform3D &transform)
{
    // Own coordinates → bounds-relative → about the anchor → the superlayer.
    const double ax = bounds.origin.x + anchorPoint.x * bounds.size.width;
    const double ay = bounds.origin.y + anchorPoint.y * bounds.size.height;
    const cg::AffineTransform toAnchor(1, 0, 0, 1, -ax, -ay);
    const cg::AffineTransform toPosition(1, 0, 0, 1, position.x, position.y);
    return toAnchor.concatenating(transform.affineTransform()).concatenating(toPosition);
}

} // namespace

Transform3D Layer::presentationTransform3DToSuperlayer(double time) const
{
    const cg::Rect b = *presentationValueForKeyPath(QStringLiteral("bounds"), time).get<cg::Rect>();
    const cg::Point p = *presentationValueForKeyPath(QStringLiteral("position"), time).get<cg::Point>();
    const Transform3D t = *presentationValueForKeyPath(QStringLiteral("transform"), time).get<Transform3D>();
    const double ax = b.origin.x + m_anchorPoint.x * b.size.width, ay = b.origin.y + m_anchorPoint.y * b.size.height;
    return Transform3D::makeTranslation(-ax, -ay, 0).concatenating(t).concatenating(Transform3D::makeTranslation(p.x, p.y, m_zPosition));
}

cg::AffineTransform Layer::transformToSuperlayer() const { return layerToSuperlayer(m_bounds, m_anchorPoint, m_position, m_transform); }

cg::AffineTransform Layer::presentationTransformToSuperlayer(double time) const
{
    return layerToSuperlayer(*presentationValueForKeyPath(QStringLiteral("bounds"), time).get<cg::Rect>(), m_anchorPoint,
                             *presentationValueForKeyPath(QStringLiteral("position"), time).get<cg::Point>(),
                             *presentationValueForKeyPath(QStringLiteral("transform"), time).get<Transform3D>());
}

KesObjectPtr Layer::valueForKey(const QString &key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : it->second;
}

void Layer::setValueForKey(const QString &key, KesObjectPtr value)
{
    const auto it = m_values.find(key);
    const KesObjectPtr old = it == m_values.end() ? nullptr : it->second;
    if (value) m_values[key] = value;
    else if (it != m_values.end()) m_values.erase(it);
    if (!KesIsEqual(old, value)) valueDidChangeForKey(key);
}

bool Layer::boolValueForKey(const QString &key) const
{
    const auto number = kes_cast<ns::Number>(valueForKey(key));
    return number && number->boolValue();
}

void Layer::valueDidChangeForKey(const QString &key)
{
    if (needsDisplayForKey(key)) setNeedsDisplay();
}

bool Layer::needsDisplayForKey(const QString &) const { return false; }

void Layer::drawInContext(cg::Context &) {}

void Layer::setMask(LayerRef mask)
{
    if (mask.get() == this) return;
    if (mask) mask->removeFromSuperlayer();
    m_mask = std::move(mask);
}

void Layer::displayIfNeeded()
{
    // While an animation runs on a key the class redraws for, every frame
    // shows a new drawing (the value in flight is read from the presentation).
    if (!m_needsDisplay && drawsContent() && !m_animations.empty()) {
        const double now = CurrentMediaTime();
        for (const auto &[key, animation] : m_animations) {
            if (animation.keyPath.isEmpty() || !needsDisplayForKey(animation.keyPath)) continue;
            // A group's animation runs on the group's time line.
            const double begin = animation.groupRun ? animation.groupRun->group->beginTime : animation.beginTime;
            const double end = animation.groupRun ? animation.groupRun->endTime() : animation.beginTime + animation.duration;
            if (now >= begin && now <= end) {
                m_needsDisplay = true;
                break;
            }
        }
    }
    if (m_needsDisplay) display();
}

void Layer::display()
{
    m_needsDisplay = false;
    if (!drawsContent()) return;
    const double scale = m_contentsScale > 0 && std::isfinite(m_contentsScale) ? m_contentsScale : 1;
    const cg::Rect b = m_bounds.standardized();
    const double w = std::ceil(b.size.width * scale), h = std::ceil(b.size.height * scale);
    cg::ImagePtr drawn;
    if (w >= 1 && h >= 1 && w <= 16384 && h <= 16384) {
        if (const auto context = cg::Context::createBitmap(int(w), int(h), scale)) {
            // The bounds space, y down from the bounds' origin at the bitmap's top.
            context->translateCTM(0, h / scale);
            context->scaleCTM(1, -1);
            context->translateCTM(-b.origin.x, -b.origin.y);
            drawInContext(*context);
            drawn = context->createImage();
        }
    }
    const cg::ImagePtr old = m_contents;
    m_contents = drawn;
    // Contents that were on screen fade into the new ones, unless the class has no action for them.
    if (!old || !drawn || TransactionDisablesActions() || m_madeInGeneration == transactionGeneration()) return;
    const QString key = QStringLiteral("contents");
    std::optional<Animation> fade = actionForKey(key);
    if (!fade) return;
    fade->keyPath = key;
    fade->fromValue = AnimationValue();
    fade->toValue = AnimationValue();
    addAnimation(*fade, key);
    m_contentsBeforeDisplay = old;
}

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

cg::Rect Layer::contentsFrameInBounds(const cg::Rect &bounds) const
{
    if (!m_contents) return bounds;
    if (m_contentsGravity == GravityResizeAspectFill) {
        const double width = m_contents->width();
        const double height = m_contents->height();
        if (!(width > 0) || !(height > 0)) return bounds;
        const double factor = std::max(bounds.size.width / width, bounds.size.height / height);
        const cg::Size size(width * factor, height * factor);
        return cg::Rect(bounds.origin.x + (bounds.size.width - size.width) / 2, bounds.origin.y + (bounds.size.height - size.height) / 2,
                        size.width, size.height);
    }
    if (m_contentsGravity != GravityCenter) return bounds;
    const double scale = m_contentsScale > 0 && std::isfinite(m_contentsScale) ? m_contentsScale : 1;
    const cg::Size size(double(m_contents->width()) / scale, double(m_contents->height()) / scale);
    return cg::Rect(bounds.origin.x + (bounds.size.width - size.width) / 2, bounds.origin.y + (bounds.size.height - size.height) / 2,
                    size.width, size.height);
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

float Layer::presentationOpacity() const
{
    const AnimationValue shown = presentationValueForKeyPath(keyOpacity());
    return shown.isNumber() ? static_cast<float>(shown.number()) : m_opacity;
}

LayerRef TransformLayer::make() { return std::make_shared<TransformLayer>(); }

cg::PathRef ShapeLayer::presentationPath() const { return presentationValueForKeyPath(QStringLiteral("path")).path(); }

void ShapeLayer::setPath(cg::PathRef path)
{
    runActionForKeyPath(QStringLiteral("path"), m_path, path);
    m_path = std::move(path);
}

void ShapeLayer::setStrokeColor(std::optional<cg::Color> color)
{
    runActionForKeyPath(QStringLiteral("strokeColor"), m_strokeColor, color);
    m_strokeColor = std::move(color);
}

void ShapeLayer::setFillColor(std::optional<cg::Color> color)
{
    runActionForKeyPath(QStringLiteral("fillColor"), m_fillColor, color);
    m_fillColor = std::move(color);
}

void ShapeLayer::setLineWidth(double width)
{
    runActionForKeyPath(QStringLiteral("lineWidth"), m_lineWidth, width);
    m_lineWidth = width;
}

void ShapeLayer::setLineDashPhase(double phase)
{
    runActionForKeyPath(QStringLiteral("lineDashPhase"), m_lineDashPhase, phase);
    m_lineDashPhase = phase;
}

AnimationValue ShapeLayer::ownValueForKeyPath(const QString &keyPath) const
{
    if (keyPath == QLatin1String("path")) return m_path;
    if (keyPath == QLatin1String("lineDashPhase")) return m_lineDashPhase;
    if (keyPath == QLatin1String("lineWidth")) return m_lineWidth;
    if (keyPath == QLatin1String("strokeColor")) return m_strokeColor;
    if (keyPath == QLatin1String("fillColor")) return m_fillColor;
    return Layer::ownValueForKeyPath(keyPath);
}

bool ShapeLayer::setOwnValueForKeyPath(const QString &keyPath, const AnimationValue &value)
{
    if (keyPath == QLatin1String("path") && (value.isNil() || value.path())) setPath(value.path());
    else if (keyPath == QLatin1String("lineWidth") && value.isNumber()) setLineWidth(value.number());
    else if (keyPath == QLatin1String("lineDashPhase") && value.isNumber()) setLineDashPhase(value.number());
    else if (keyPath == QLatin1String("strokeColor") && isColorOrNil(value)) setStrokeColor(value.color());
    else if (keyPath == QLatin1String("fillColor") && isColorOrNil(value)) setFillColor(value.color());
    else return Layer::setOwnValueForKeyPath(keyPath, value);
    return true;
}

TextLayerRef TextLayer::make() { return std::make_shared<TextLayer>(); }

void TextLayer::setString(const QString &string)
{
    m_string = string;
    m_attributed.reset();
}

void TextLayer::setAttributedString(const ct::AttributedString &attributed)
{
    m_attributed = attributed;
    m_string = attributed.string();
}

std::vector<LayerRef> Layer::sublayersInDrawingOrder() const
{
    std::vector<LayerRef> ordered = m_sublayers;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const LayerRef &a, const LayerRef &b) { return a->zPosition() < b->zPosition(); });
    return ordered;
}

GradientLayerRef GradientLayer::make() { return std::make_shared<GradientLayer>(); }

ShapeLayerRef ShapeLayer::make() { return std::make_shared<ShapeLayer>(); }

cg::Color ShapeLayer::black() { return ColorMakeSRGB(0, 0, 0, 1); }

cg::Color ColorMakeSRGB(double red, double green, double blue, double alpha)
{
    cg::Color color;
    color.space = cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB);
    color.components = {red, green, blue};
    color.alpha = alpha;
    return color;
}

void ColorGetSRGB(const cg::Color &color, double rgba[4])
{
    rgba[3] = color.alpha;
    if (color.components.size() == 1) {
        rgba[0] = rgba[1] = rgba[2] = color.components[0];
        return;
    }
    float pixel[4] = {0, 0, 0, static_cast<float>(color.alpha)};
    for (std::size_t i = 0; i < 3 && i < color.components.size(); ++i) pixel[i] = static_cast<float>(color.components[i]);
    const cg::ColorSpace *srgb = cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB);
    const bool plain = !color.space || color.space == srgb || color.space->name() == cg::ColorSpaceName::DeviceRGB ||
                       color.space->name() == cg::ColorSpaceName::GenericRGB;
    if (!plain && color.space->model() == cg::ColorSpaceModel::RGB) cg::ColorConvertRGBA(color.space, srgb, pixel);
    for (int i = 0; i < 3; ++i) rgba[i] = pixel[i];
}

bool LayerTreeIsAnimatingVisibly(Layer &layer, double now)
{
    if (layer.isHidden()) return false;
    const std::vector<QString> keys = layer.animationKeys();
    const auto running = [&](const QString &key) {
        const Animation *animation = layer.animationForKey(key);
        return animation && !animation->isFinishedAt(now);
    };
    const bool opacityAnimates = std::any_of(keys.begin(), keys.end(), [&](const QString &key) {
        const Animation *animation = layer.animationForKey(key);
        return running(key) && animation->keyPath == QLatin1String("opacity");
    });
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
    const auto shows = [&](const QString &key) {
        if (!running(key)) return false;
        return !drawsNothing || (!layer.sublayers().empty() && !ownDrawingKeyPaths.contains(layer.animationForKey(key)->keyPath));
    };
    if (std::any_of(keys.begin(), keys.end(), shows)) return true;
    for (const LayerRef &sublayer : layer.sublayers())
        if (LayerTreeIsAnimatingVisibly(*sublayer, now)) return true;
    return false;
}

} // namespace ca
