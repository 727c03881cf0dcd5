/*
 * Gives each animatable property two readings: the model, which a setter stores at once, and the
 * presentation, which is the model overlaid by the animation active at a given time. A setter
 * first hands the old and new value to runActionForKeyPath, which may add an implicit animation,
 * and then stores the new one; the order matters because the animation's start is read from the
 * state before the change. Writes by key path take the same route, and paths unknown here go to a
 * subclass hook. Whether a change animates depends on the running transaction and on the layer's
 * age.
 */
#include "platform/layers/CALayer+Internals.h"

#include "platform/geometry/CGAutoresizing.h"
#include "platform/layers/CALayer.h"

namespace ca {

namespace {

const QString &keyOpacity()
{
    static const QString key = QStringLiteral("opacity");
    return key;
}

// Nil passes because these colours are optional: written by key path it means no colour, not a
// value of the wrong kind.
bool isColorOrNil(const AnimationValue &value) { return value.isNil() || value.get<cg::Color>(); }

} // namespace

using layering::canonicalKeyPath;
using layering::transactionAnimatesChanges;
using layering::transactionGeneration;

// ---- Animatable properties

void Layer::setBounds(cg::Rect bounds)
{
    const QString key = QStringLiteral("bounds");
    // Has to come before the assignment: with no animation in flight the start value is read from
    // m_bounds, so storing first would animate from the new bounds to themselves.
    runActionForKeyPath(key, m_bounds, bounds);
    const cg::Rect old = m_bounds;
    m_bounds = bounds;
    if (!(old == bounds)) {
        if (m_needsDisplayOnBoundsChange) setNeedsDisplay();
        valueDidChangeForKey(key);
    }
    // Also called when only the origin moved; the size check inside then returns at once and the
    // sublayers keep their frames.
    resizeSublayersWithOldSize(old.size);
}

void Layer::resizeSublayersWithOldSize(cg::Size old)
{
    const cg::Size now = m_bounds.size;
    if (old.width == now.width && old.height == now.height) return;
    for (const LayerRef &sublayer : m_sublayers) {
        const unsigned mask = sublayer->m_autoresizingMask;
        // Without a mask the sublayer keeps its frame, and the resize goes no deeper on this
        // branch.
        if (mask == LayerNotSizable) continue;
        cg::Rect f = sublayer->frame();
        cg::AutoresizeAxis(&f.origin.x, &f.size.width, old.width, now.width, mask & LayerMinXMargin, mask & LayerWidthSizable,
                           mask & LayerMaxXMargin);
        cg::AutoresizeAxis(&f.origin.y, &f.size.height, old.height, now.height, mask & LayerMinYMargin, mask & LayerHeightSizable,
                           mask & LayerMaxYMargin);
        // setFrame runs no action, so the sublayer takes its new frame without an implicit
        // animation even when the bounds above it animate. It also resizes the sublayer's own
        // sublayers, which carries the change down the tree.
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
    // Compared while m_transform still holds the old value; setting an equal transform asks for no
    // redraw.
    const bool changed = !(m_transform == transform);
    m_transform = transform;
    if (changed) valueDidChangeForKey(key);
}

void Layer::setOpacity(float opacity)
{
    // Both sides are widened from float, so an unchanged opacity still compares equal, and the
    // kind matches what valueForKeyPath returns for this key.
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

// Adds the implicit animation for a change the caller is about to store. Nothing is added outside
// a transaction, in one with implicit animations off, or when both values are equal.
void Layer::runActionForKeyPath(const QString &keyPath, const AnimationValue &oldValue, const AnimationValue &newValue)
{
    // A layer made in this update is not on screen yet: it shows its values at once.
    if (!transactionAnimatesChanges() || m_madeInGeneration == transactionGeneration() || oldValue == newValue) return;
    std::optional<Animation> found = actionForKey(keyPath);
    if (!found) return;
    Animation action = std::move(*found);
    action.keyPath = keyPath;
    // Starting from the presentation lets a change in mid-flight go on from what is shown: if
    // opacity shows 0.5 on its way from 0 to 1, setting 0 starts at 0.5, not at 1. An action that
    // brings its own ends keeps them.
    if (action.fromValue.isNil()) action.fromValue = presentationValueForKeyPath(keyPath);
    if (action.toValue.isNil()) action.toValue = newValue;
    addAnimation(action, keyPath);
}

namespace layering {

// Folds two spellings of the same rotation into one, so a write through either name animates under
// one key and lookups by either name find it.
QString canonicalKeyPath(const QString &keyPath)
{
    return keyPath == QLatin1String("transform.rotation.z") ? QStringLiteral("transform.rotation") : keyPath;
}

} // namespace layering

AnimationValue Layer::valueForKeyPath(const QString &keyPath) const
{
    if (keyPath == QLatin1String("transform.rotation.z")) return valueForKeyPath(canonicalKeyPath(keyPath));
    if (keyPath == keyOpacity()) return static_cast<double>(m_opacity);
    if (keyPath == QLatin1String("position")) return m_position;
    if (keyPath == QLatin1String("bounds")) return m_bounds;
    if (keyPath == QLatin1String("transform")) return m_transform;
    if (keyPath == QLatin1String("transform.scale")) {
        const TransformDecomposition parts = TransformDecompose(m_transform);
        // The mean of x and y: scales of 1 and 3 read as 2. Writing that 2 back sets x, y and z to
        // 2, so an uneven scale becomes even.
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
    // Each branch tests the value's kind as well as the path. A mismatch, such as a colour for
    // opacity, falls through to setOwnValueForKeyPath, whose base version ignores it.
    if (keyPath == keyOpacity() && value.isNumber()) return setOpacity(static_cast<float>(value.number()));
    if (keyPath == QLatin1String("position") && value.get<cg::Point>()) return setPosition(*value.get<cg::Point>());
    if (keyPath == QLatin1String("bounds") && value.get<cg::Rect>()) return setBounds(*value.get<cg::Rect>());
    if (keyPath == QLatin1String("transform") && value.get<Transform3D>()) return setTransform(*value.get<Transform3D>());
    if ((keyPath == QLatin1String("transform.scale") || keyPath == QLatin1String("transform.rotation")) && value.isNumber()) {
        // One part of the transform changes (and animates) on its own.
        runActionForKeyPath(keyPath, valueForKeyPath(keyPath), value);
        // Only the one part is replaced and the rest recomposed. Calling setTransform here would
        // start an animation of the whole transform, which the presentation prefers over one of a
        // single part.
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
    // An entry for the key in m_actions wins over the default action built below.
    if (own != m_actions.end()) return own->second;
    Animation action;
    // The innermost running transaction that was given a duration decides it. The ends are left
    // unset for runActionForKeyPath to fill in.
    action.duration = TransactionAnimationDuration();
    action.timingFunction = MediaTimingFunction::defaultFunction();
    return action;
}

// Nil here and false below mean that the path is not known; a subclass with more properties
// overrides both and passes on what it does not handle.
AnimationValue Layer::ownValueForKeyPath(const QString &) const { return {}; }

bool Layer::setOwnValueForKeyPath(const QString &, const AnimationValue &) { return false; }

AnimationValue Layer::presentationValueForKeyPath(const QString &keyPath) const
{
    return presentationValueForKeyPath(keyPath, CurrentMediaTime());
}

// Taking the time as an argument lets a caller read several values at the same instant, as the
// transforms to the superlayer do.
AnimationValue Layer::presentationValueForKeyPath(const QString &keyPath, double time) const
{
    if (keyPath == QLatin1String("transform.rotation.z")) return presentationValueForKeyPath(canonicalKeyPath(keyPath), time);
    if (const Animation *animation = activeAnimationForKeyPath(keyPath, time)) {
        // An animation whose values are of another kind than the key path's shows nothing.
        AnimationValue shown = *animation->presentationValueAt(time);
        const AnimationValue model = valueForKeyPath(keyPath);
        // A nil model, such as an unset colour, has no kind to compare with, so it accepts what
        // the animation shows.
        if (!shown.isNil() && (model.isNil() || shown.kind() == model.kind())) return shown;
        return model;
    }
    // Reached when no animation of the whole transform is active. Running part animations replace
    // their part of the model: a model scale of 2 and rotation of 0, with a rotation animation at
    // 0.5, give scale 2 and rotation 0.5.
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
        // Reads the part out of the presented transform, so an animation of the whole transform
        // shows in its parts too. This cannot loop, since the transform branch looks up part
        // animations directly.
        const TransformDecomposition parts = TransformDecompose(*presentationValueForKeyPath(QStringLiteral("transform"), time).get<Transform3D>());
        return keyPath == QLatin1String("transform.scale") ? (parts.scaleX + parts.scaleY) / 2 : parts.rotation;
    }
    return valueForKeyPath(keyPath);
}

float Layer::presentationOpacity() const
{
    const AnimationValue shown = presentationValueForKeyPath(keyOpacity());
    return shown.isNumber() ? static_cast<float>(shown.number()) : m_opacity;
}

cg::PathRef ShapeLayer::presentationPath() const { return presentationValueForKeyPath(QStringLiteral("path")).path(); }

void ShapeLayer::setPath(cg::PathRef path)
{
    // The action must see the path before it is moved into m_path; afterwards the parameter no
    // longer holds it.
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

// Also feeds the presentation, which falls back on valueForKeyPath and through it on this hook.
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
    // Nil clears the path. Writes go through the setters so that they can animate, and true tells
    // the caller the value was taken; a wrong kind ends in the base class's false.
    if (keyPath == QLatin1String("path") && (value.isNil() || value.path())) setPath(value.path());
    else if (keyPath == QLatin1String("lineWidth") && value.isNumber()) setLineWidth(value.number());
    else if (keyPath == QLatin1String("lineDashPhase") && value.isNumber()) setLineDashPhase(value.number());
    else if (keyPath == QLatin1String("strokeColor") && isColorOrNil(value)) setStrokeColor(value.color());
    else if (keyPath == QLatin1String("fillColor") && isColorOrNil(value)) setFillColor(value.color());
    else return Layer::setOwnValueForKeyPath(keyPath, value);
    return true;
}

} // namespace ca
