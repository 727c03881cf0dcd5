/*
 * Draws an axis glyph at an angle held in the layer's key-value store and turns it when the
 * pointer arrives. A hover lowers the angle inside a transaction, actionForKey supplies the
 * animation, and setAngle wraps that in a group whose delegate reports back to the layer. While
 * the turn runs, drawInContext reads the angle in flight; the stop notice sets m_stopped, which
 * lets the next hover start another turn.
 */
#include "controls/text/KesTransformIconLayer.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "platform/core/NSScalars.h"
#include "platform/graphics/CGContext.h"
#include "platform/layers/CAAnimationGroup+Kestor.h"

namespace {

const QString &kesIconAngleKey()
{
    static const QString key = QStringLiteral("angle");
    return key;
}

// Tells the icon of its spin's start and stop; holds it weakly, so a spin
// still running never keeps a dropped icon alive.
class KesTransformIconSpinDelegate final : public ca::AnimationDelegate {
public:
    explicit KesTransformIconSpinDelegate(std::weak_ptr<ca::Layer> icon) : m_icon(std::move(icon)) {}
    void animationDidStart(const ca::AnimationGroup &) override
    {
        // The unchecked cast holds because setAngle alone makes this delegate, from the icon's own
        // weak pointer. If the icon is gone, lock gives null and the notice is dropped.
        if (const auto icon = std::static_pointer_cast<KesTransformIconLayer>(m_icon.lock())) icon->animationDidStart();
    }
    void animationDidStop(const ca::AnimationGroup &, bool finished) override
    {
        if (const auto icon = std::static_pointer_cast<KesTransformIconLayer>(m_icon.lock())) icon->animationDidStop(finished);
    }

private:
    std::weak_ptr<ca::Layer> m_icon;
};

} // namespace

KesTransformIconLayerRef KesTransformIconLayer::layer()
{
    // Shared ownership is needed: setAngle hands weak_from_this to the spin's delegate, which
    // would be empty for a layer not held by a shared_ptr.
    auto icon = std::make_shared<KesTransformIconLayer>();
    icon->setNeedsDisplayOnBoundsChange(true);
    icon->setStopped(true);
    return icon;
}

KesTransformIconLayerRef KesTransformIconLayer::layerWithLayer(const ca::Layer &source)
{
    KesTransformIconLayerRef copy = layer();
    copy->setBounds(source.bounds());
    copy->setPosition(source.position());
    copy->setContentsScale(source.contentsScale());
    if (const auto *icon = dynamic_cast<const KesTransformIconLayer *>(&source)) {
        // Written straight to the store and not through setAngle, so that copying a layer runs no
        // action.
        copy->setValueForKey(kesIconAngleKey(), ns::Number::numberWithDouble(icon->angle()));
        copy->setAxis(icon->axis());
        copy->m_mouseOver = icon->m_mouseOver;
        copy->m_stopped = icon->m_stopped;
    }
    return copy;
}

QString KesTransformIconLayer::axis() const
{
    const std::lock_guard guard(m_axisLock);
    return m_axis;
}

void KesTransformIconLayer::setAxis(const QString &axis)
{
    {
        // The lock ends before setNeedsDisplay: the mutex is not recursive, so a call back into
        // axis() while it was held would deadlock.
        const std::lock_guard guard(m_axisLock);
        m_axis = axis;
    }
    setNeedsDisplay();
}

void KesTransformIconLayer::setMouseOver(bool mouseOver)
{
    m_mouseOver = mouseOver;
    // The stored angle keeps falling, 0, -360, -720, and each value looks the same at rest. The
    // pointer leaving changes only the highlight; a running spin goes on to its end.
    if (mouseOver && m_stopped) ca::TransactionRun(true, [this] { setAngle(angle() - 360); });
    setNeedsDisplay();
}

double KesTransformIconLayer::angle() const
{
    const KesObjectPtr stored = valueForKey(kesIconAngleKey());
    const auto *number = dynamic_cast<const ns::Number *>(stored.get());
    // A layer whose angle was never set has no entry and answers 0.
    return number ? number->doubleValue() : 0;
}

void KesTransformIconLayer::setAngle(double newAngle)
{
    const double old = angle();
    runActionForKeyPath(kesIconAngleKey(), old, newAngle);
    setValueForKey(kesIconAngleKey(), ns::Number::numberWithDouble(newAngle));
    valueDidChangeForKey(kesIconAngleKey());
    // The action just added runs as a group of its own, whose notices tell
    // the icon when the spin starts and stops.
    const ca::Animation *added = animationForKey(kesIconAngleKey());
    // With no animation to wrap, or one already run by a group, the work ends here and m_stopped
    // keeps its value, so a plain change of angle does not block the next hover.
    if (!added || added->keyPath.isEmpty() || added->groupRun) return;
    // Copied by value, because the group is added below under the same key and the pointer may not
    // outlive that.
    ca::Animation spin = *added;
    ca::AnimationGroup group;
    group.beginTime = spin.beginTime;
    group.duration = spin.duration;
    group.fillMode = spin.fillMode;
    group.repeatCount = spin.repeatCount;
    group.delegate = std::make_shared<KesTransformIconSpinDelegate>(weak_from_this());
    // The group now carries the start time, and a child's time counts from its group's start. Left
    // at 5, say, the child would begin 5 s into a group lasting 0.6 s.
    spin.beginTime = 0;
    group.animations = {std::make_shared<ca::Animation>(spin)};
    addAnimation(group, kesIconAngleKey());
    // Spinning from now on: a hover before the start notice arrives starts no second turn.
    m_stopped = false;
}

double KesTransformIconLayer::presentationAngle() const
{
    const ca::AnimationValue shown = presentationValueForKeyPath(kesIconAngleKey());
    return shown.isNumber() ? shown.number() : angle();
}

void KesTransformIconLayer::animationDidStart() { m_stopped = false; }

// The finished flag is ignored: a spin that was cut short also leaves the icon at rest and ready
// for the next hover.
void KesTransformIconLayer::animationDidStop(bool)
{
    m_stopped = true;
    // The last frame shows the angle at rest.
    setNeedsDisplay();
}

std::optional<double> KesTransformIconLayer::angleOffsetForAxis(const QString &axis)
{
    if (axis == QLatin1String("x") || axis == QLatin1String("y")) return 295.0;
    if (axis == QLatin1String("z")) return 0.001;
    return std::nullopt;
}

// Marks the angle as a key that changes the drawing; without it the animation would run but the
// glyph would not be redrawn along the way.
bool KesTransformIconLayer::needsDisplayForKey(const QString &key) const { return key == kesIconAngleKey() || ca::Layer::needsDisplayForKey(key); }

std::optional<ca::Animation> KesTransformIconLayer::actionForKey(const QString &key) const
{
    if (key == kesIconAngleKey()) {
        ca::Animation spin = ca::Animation::animationWithTiming(ca::MediaTimingFunction::easeOut());
        spin.keyPath = kesIconAngleKey();
        spin.duration = 0.6;
        spin.fillMode = ca::FillMode::Both;
        spin.repeatCount = 1;
        // From the value shown to the new angle: the layer fills both ends in.
        return spin;
    }
    // Every frame of a spin is a new drawing: no cross-fade between them.
    if (key == QLatin1String("contents")) return std::nullopt;
    return ca::Layer::actionForKey(key);
}

void KesTransformIconLayer::setContentsScale(double scale)
{
    ca::Layer::setContentsScale(scale);
    setNeedsDisplay();
}

ca::AnimationValue KesTransformIconLayer::ownValueForKeyPath(const QString &keyPath) const
{
    // Lets the animation code read the angle by key path like a built-in layer property.
    if (keyPath == kesIconAngleKey()) return angle();
    return ca::Layer::ownValueForKeyPath(keyPath);
}

bool KesTransformIconLayer::setOwnValueForKeyPath(const QString &keyPath, const ca::AnimationValue &value)
{
    if (keyPath != kesIconAngleKey() || !value.isNumber()) return ca::Layer::setOwnValueForKeyPath(keyPath, value);
    // Goes through setAngle, so a write by key path can animate too. A value that is not a number
    // is left to the base class.
    setAngle(value.number());
    return true;
}

void KesTransformIconLayer::drawInContext(cg::Context &context)
{
    // Read once into a local, so the offset and the glyph chosen below agree even if another
    // thread changes the axis meanwhile.
    const QString glyph = axis();
    const std::optional<double> offset = angleOffsetForAxis(glyph);
    if (!offset) return;
    context.saveGState();
    // The glyphs are drawn y down from the icon's top edge.
    context.scaleCTM(1, -1);
    // Together with the scale this maps y to height - y: in a layer 16 high, 0 lands on 16 and 16
    // on 0.
    context.translateCTM(0, -bounds().height());
    KesArtContext art(context, false);
    // For x, an icon at rest after one turn is drawn at -360 + 295 = -65, and one passing -180 at
    // 115.
    const double shown = presentationAngle() + *offset;
    if (glyph == QLatin1String("x")) KesInspectorArtSheetDrawings::drawTransformIconX(art, m_mouseOver, shown);
    else if (glyph == QLatin1String("y")) KesInspectorArtSheetDrawings::drawTransformIconYFlipped(art, m_mouseOver, shown);
    else KesInspectorArtSheetDrawings::drawTransformIconZ(art, m_mouseOver, shown);
    context.restoreGState();
}
