#include "platform/layers/CALayer.h"

#include <algorithm>

namespace ca {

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
