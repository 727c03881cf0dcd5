/*
 * Maintains the layer tree and its geometry, and renders layers that draw their own content into
 * bitmaps. A superlayer owns its sublayers through shared pointers while a sublayer points back
 * with a plain one, so tree changes have to keep both sides in step. Bounds, anchor point,
 * position and transform together place a layer in its superlayer, read from the model or from the
 * presentation at one time. A change of a key the class draws from marks the layer;
 * displayIfNeeded later draws it into new contents, which may fade in over the old.
 */
#include "platform/layers/CALayer.h"

#include "platform/core/NSScalars.h"
#include "platform/graphics/CGContext.h"
#include "platform/layers/CAAnimation.h"
#include "platform/layers/CAAnimationGroup+Kestor.h"
#include "platform/layers/CALayer+Internals.h"

#include <algorithm>
#include <cmath>

namespace ca {

using layering::transactionGeneration;

LayerRef Layer::make() { return std::make_shared<Layer>(); }

// The generation rises when the outermost transaction ends. Until then the layer counts as new,
// and its changes and first contents appear without implicit animation.
Layer::Layer()
    : m_madeInGeneration(transactionGeneration())
{
}

LayerRef SublayerWithName(Layer &layer, const QString &name)
{
    // A null name looks for a layer without a name. The layer itself is tested first, then its
    // sublayers depth first, so the first match in that order wins.
    const bool matches = name.isNull() ? layer.name().isNull() : !layer.name().isNull() && layer.name() == name;
    if (matches) return layer.shared_from_this();
    for (const LayerRef &sublayer : layer.sublayers())
        if (LayerRef hit = SublayerWithName(*sublayer, name)) return hit;
    return nullptr;
}

Layer::~Layer()
{
    // Sublayers may outlive this layer through other references, and their plain back pointers
    // would then dangle.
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
            // Taking the layer out shifts later places down by one. In A, B, C, moving A to index
            // 2 makes the index 1 and gives B, A, C; adding A again turns 3 into 2 and puts it
            // last.
            if (old == this && oldIndex < index) --index;
        }
    }
    // An index past the end appends.
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->m_superlayer = this;
}

void Layer::removeFromSuperlayer()
{
    Layer *super = m_superlayer;
    if (!super) return;
    // The superlayer may hold the last reference; without this one, the erase could destroy the
    // layer before m_superlayer is cleared below.
    const LayerRef keep = shared_from_this();
    auto it = std::find(super->m_sublayers.begin(), super->m_sublayers.end(), keep);
    if (it != super->m_sublayers.end()) super->m_sublayers.erase(it);
    m_superlayer = nullptr;
}

void Layer::removeAllSublayers()
{
    // The back pointers go first, while the list still reaches the layers; those held elsewhere
    // must not keep pointing here.
    for (const LayerRef &sublayer : m_sublayers) sublayer->m_superlayer = nullptr;
    m_sublayers.clear();
}

cg::Rect Layer::frame() const
{
    // The inverse of setFrame's arithmetic. The transform plays no part, so a rotated layer
    // reports its box before rotation.
    return cg::Rect(m_position.x - m_anchorPoint.x * m_bounds.size.width, m_position.y - m_anchorPoint.y * m_bounds.size.height,
                    m_bounds.size.width, m_bounds.size.height);
}

void Layer::setFrame(cg::Rect frame)
{
    if (frame.isNull()) return;
    // Negative sizes are turned round before use: origin x 10 with width -5 becomes origin x 5
    // with width 5.
    frame = frame.standardized();
    const cg::Size old = m_bounds.size;
    // Only the size changes, the bounds' origin stays. No action runs in this method, so setting a
    // frame does not animate by itself.
    m_bounds.size = frame.size;
    // The position is where the anchor point lies: with an anchor of (0.5, 0.5), a frame at (10,
    // 20) sized 100 by 50 gives (60, 45).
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
    // With bounds (0, 0, 100, 50), anchor (0.5, 0.5), position (60, 45) and no transform, the
    // point (0, 0) goes to (-50, -25) and then to (10, 20), the frame's origin. A bounds origin of
    // x 10 would shift the content left by 10.
    const double ay = bounds.origin.y + anchorPoint.y * bounds.size.height;
    const cg::AffineTransform toAnchor(1, 0, 0, 1, -ax, -ay);
    const cg::AffineTransform toPosition(1, 0, 0, 1, position.x, position.y);
    return toAnchor.concatenating(transform.affineTransform()).concatenating(toPosition);
}

} // namespace

Transform3D Layer::presentationTransform3DToSuperlayer(double time) const
{
    // The dereferences here hold because the model has a value for these three paths, and an
    // animation of another kind is passed over in favour of it.
    const cg::Rect b = *presentationValueForKeyPath(QStringLiteral("bounds"), time).get<cg::Rect>();
    const cg::Point p = *presentationValueForKeyPath(QStringLiteral("position"), time).get<cg::Point>();
    const Transform3D t = *presentationValueForKeyPath(QStringLiteral("transform"), time).get<Transform3D>();
    const double ax = b.origin.x + m_anchorPoint.x * b.size.width, ay = b.origin.y + m_anchorPoint.y * b.size.height;
    // The same order as the flat version, with the layer's z position added in the last
    // translation.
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
    // A null value removes the entry, so the map keeps no null objects.
    if (value) m_values[key] = value;
    else if (it != m_values.end()) m_values.erase(it);
    // Compares by value, so storing an equal object again causes no redraw.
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

// The hook that decides which keys cause drawing: a subclass returns true for those it draws from,
// both for changed values and for running animations.
bool Layer::needsDisplayForKey(const QString &) const { return false; }

void Layer::drawInContext(cg::Context &) {}

void Layer::setMask(LayerRef mask)
{
    if (mask.get() == this) return;
    // A mask is held by m_mask alone and is not a sublayer, so it leaves its tree first.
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
            // Animations of keys that do not affect the drawing cost no redraw.
            if (animation.keyPath.isEmpty() || !needsDisplayForKey(animation.keyPath)) continue;
            // A group's animation runs on the group's time line.
            const double begin = animation.groupRun ? animation.groupRun->group->beginTime : animation.beginTime;
            const double end = animation.groupRun ? animation.groupRun->endTime() : animation.beginTime + animation.duration;
            // Both ends count: an animation beginning at 10 and lasting 0.25 redraws from 10 up to
            // and including 10.25.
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
    // Cleared before drawing, so a request made from within drawInContext stays for the next pass.
    m_needsDisplay = false;
    if (!drawsContent()) return;
    const double scale = m_contentsScale > 0 && std::isfinite(m_contentsScale) ? m_contentsScale : 1;
    const cg::Rect b = m_bounds.standardized();
    // Rounded up so that a partly covered pixel row or column is kept: a height of 10.2 at scale 2
    // needs 21 pixels.
    const double w = std::ceil(b.size.width * scale), h = std::ceil(b.size.height * scale);
    cg::ImagePtr drawn;
    // Sizes outside 1 to 16384 pixels, and sizes that are not numbers, fail this test; the
    // contents then become null.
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
    // The action's own ends are dropped, as the two images of the fade are held in
    // m_contentsBeforeDisplay and m_contents.
    fade->fromValue = AnimationValue();
    fade->toValue = AnimationValue();
    addAnimation(*fade, key);
    m_contentsBeforeDisplay = old;
}

cg::Rect Layer::contentsFrameInBounds(const cg::Rect &bounds) const
{
    if (!m_contents) return bounds;
    if (m_contentsGravity == GravityResizeAspectFill || m_contentsGravity == GravityResizeAspect) {
        const double width = m_contents->width();
        const double height = m_contents->height();
        if (!(width > 0) || !(height > 0)) return bounds;
        const double across = bounds.size.width / width, down = bounds.size.height / height;
        // The smaller factor fits the whole image, the larger covers the bounds. For 200 by 100
        // pixels in bounds of 100 by 100 the factors are 0.5 and 1: fitting gives 100 by 50, set
        // 25 down, and filling gives 200 by 100, starting 50 left of the bounds.
        const double factor = m_contentsGravity == GravityResizeAspect ? std::min(across, down) : std::max(across, down);
        const cg::Size size(width * factor, height * factor);
        return cg::Rect(bounds.origin.x + (bounds.size.width - size.width) / 2, bounds.origin.y + (bounds.size.height - size.height) / 2,
                        size.width, size.height);
    }
    if (m_contentsGravity != GravityCenter) return bounds;
    const double scale = m_contentsScale > 0 && std::isfinite(m_contentsScale) ? m_contentsScale : 1;
    // Centred contents keep their own size, pixels over scale: 200 by 100 pixels at scale 2 take
    // 100 by 50 points, whatever the bounds.
    const cg::Size size(double(m_contents->width()) / scale, double(m_contents->height()) / scale);
    return cg::Rect(bounds.origin.x + (bounds.size.width - size.width) / 2, bounds.origin.y + (bounds.size.height - size.height) / 2,
                    size.width, size.height);
}

LayerRef TransformLayer::make() { return std::make_shared<TransformLayer>(); }
TextLayerRef TextLayer::make() { return std::make_shared<TextLayer>(); }

void TextLayer::setString(const QString &string)
{
    m_string = string;
    // Dropped so that the earlier attributed text cannot outlive the string it was made for; the
    // attributed setter updates both fields instead.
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
    // The sort is stable, so layers of equal z position stay in sublayer order, later ones in
    // front.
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
    // A single component is a grey level: it is repeated for red, green and blue, without
    // conversion.
    if (color.components.size() == 1) {
        rgba[0] = rgba[1] = rgba[2] = color.components[0];
        return;
    }
    float pixel[4] = {0, 0, 0, static_cast<float>(color.alpha)};
    // Missing components stay 0 and those past the third are ignored.
    for (std::size_t i = 0; i < 3 && i < color.components.size(); ++i) pixel[i] = static_cast<float>(color.components[i]);
    const cg::ColorSpace *srgb = cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB);
    // A colour without a space counts as plain, which also keeps the next test from reading
    // through a null pointer. Device and generic RGB values are taken as they are.
    const bool plain = !color.space || color.space == srgb || color.space->name() == cg::ColorSpaceName::DeviceRGB ||
                       color.space->name() == cg::ColorSpaceName::GenericRGB;
    if (!plain && color.space->model() == cg::ColorSpaceModel::RGB) cg::ColorConvertRGBA(color.space, srgb, pixel);
    for (int i = 0; i < 3; ++i) rgba[i] = pixel[i];
}

} // namespace ca
