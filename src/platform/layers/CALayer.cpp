#include "platform/layers/CALayer.h"

#include "platform/layers/CAAnimation.h"

#include <algorithm>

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

double mix(double a, double b, double t) { return a + (b - a) * t; }

// The two paths mixed point by point when they have the same elements, else none.
cg::PathRef mixPaths(const cg::PathRef &from, const cg::PathRef &to, double t)
{
    if (!from || !to || from->elementCount() != to->elementCount()) return nullptr;
    std::vector<cg::PathElement> elements = from->elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const cg::PathElement &b = to->elements()[i];
        if (b.type != elements[i].type) return nullptr;
        for (int k = 0; k < elements[i].pointCount() && elements[i].type != cg::PathElementType::CloseSubpath; ++k) {
            elements[i].points[k] = cg::Point(mix(elements[i].points[k].x, b.points[k].x, t), mix(elements[i].points[k].y, b.points[k].y, t));
        }
    }
    return std::make_shared<const cg::Path>(std::move(elements));
}

} // namespace

void TransactionRun(bool enableImplicitAnimations, const std::function<void()> &block)
{
    transactionFlags().push_back(!enableImplicitAnimations);
    ++transactionDepth();
    struct Pop {
        ~Pop()
        {
            --transactionDepth();
            transactionFlags().pop_back();
        }
    } pop;
    if (block) block();
}

bool TransactionDisablesActions() { return !transactionFlags().empty() && transactionFlags().back(); }

LayerRef Layer::make() { return std::make_shared<Layer>(); }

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
    m_bounds.size = frame.size;
    m_position = cg::Point(frame.origin.x + m_anchorPoint.x * frame.size.width, frame.origin.y + m_anchorPoint.y * frame.size.height);
}

cg::AffineTransform Layer::transformToSuperlayer() const
{
    // Own coordinates → bounds-relative → about the anchor → the superlayer.
    const double ax = m_bounds.origin.x + m_anchorPoint.x * m_bounds.size.width;
    const double ay = m_bounds.origin.y + m_anchorPoint.y * m_bounds.size.height;
    const cg::AffineTransform toAnchor(1, 0, 0, 1, -ax, -ay);
    const cg::AffineTransform toPosition(1, 0, 0, 1, m_position.x, m_position.y);
    return toAnchor.concatenating(m_transform.affineTransform()).concatenating(toPosition);
}

KesObjectPtr Layer::valueForKey(const QString &key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : it->second;
}

void Layer::setValueForKey(const QString &key, KesObjectPtr value)
{
    if (value) m_values[key] = std::move(value);
    else m_values.erase(key);
}

void Layer::addAnimation(const Animation &animation, const QString &key)
{
    Animation added = animation;
    if (added.beginTime == 0) added.beginTime = CurrentMediaTime();
    added.beginTime += added.delay;
    added.delay = 0;
    removeAnimationForKey(key);
    m_animations.emplace_back(key, std::move(added));
}

void Layer::removeAnimationForKey(const QString &key)
{
    m_animations.erase(std::remove_if(m_animations.begin(), m_animations.end(), [&](const auto &entry) { return entry.first == key; }),
                       m_animations.end());
}

void Layer::removeAllAnimations() { m_animations.clear(); }

std::vector<QString> Layer::animationKeys()
{
    const double now = CurrentMediaTime();
    m_animations.erase(std::remove_if(m_animations.begin(), m_animations.end(),
                                      [&](const auto &entry) { return entry.second.removedOnCompletion && entry.second.isFinishedAt(now); }),
                       m_animations.end());
    std::vector<QString> keys;
    keys.reserve(m_animations.size());
    for (const auto &entry : m_animations) keys.push_back(entry.first);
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
    for (auto it = m_animations.rbegin(); it != m_animations.rend(); ++it) {
        if (it->second.keyPath != keyPath) continue;
        if (it->second.removedOnCompletion && it->second.isFinishedAt(now)) continue;
        if (it->second.progressAt(now)) return &it->second;
    }
    return nullptr;
}

float Layer::presentationOpacity() const
{
    const double now = CurrentMediaTime();
    const Animation *animation = activeAnimationForKeyPath(QStringLiteral("opacity"), now);
    if (!animation) return m_opacity;
    return static_cast<float>(mix(animation->fromValue, animation->toValue, *animation->progressAt(now)));
}

LayerRef TransformLayer::make() { return std::make_shared<TransformLayer>(); }

cg::PathRef ShapeLayer::presentationPath() const
{
    const double now = CurrentMediaTime();
    const Animation *animation = activeAnimationForKeyPath(QStringLiteral("path"), now);
    if (!animation) return m_path;
    const double t = *animation->progressAt(now);
    if (cg::PathRef mixed = mixPaths(animation->fromPath, animation->toPath, t)) return mixed;
    return t < 1 && animation->fromPath ? animation->fromPath : animation->toPath;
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

} // namespace ca
