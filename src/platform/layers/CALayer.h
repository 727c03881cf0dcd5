#pragma once
// The retained overlay layer tree drawn over the canvas: layers with ordered,
// indexed sublayers, a frame (its origin offsets the sublayers' coordinates),
// z order, opacity, hidden flag and backing scale, and shape layers that
// stroke and fill a path. Layers are mutable objects owned by their
// superlayer; the superlayer link is weak. As on the platform, a new shape
// layer fills in opaque black, strokes nothing and has a line width of 1.

#include "platform/color/CGColorSpace.h"
#include "platform/geometry/CGPath.h"

#include <memory>
#include <optional>
#include <vector>

namespace ca {

class Layer;
using LayerRef = std::shared_ptr<Layer>;

class Layer : public std::enable_shared_from_this<Layer> {
public:
    static LayerRef make();
    Layer() = default;
    Layer(const Layer &) = delete;
    Layer &operator=(const Layer &) = delete;
    virtual ~Layer();

    // ---- The tree
    const std::vector<LayerRef> &sublayers() const { return m_sublayers; }
    std::size_t sublayerCount() const { return m_sublayers.size(); }
    // The sublayer at the index, nullptr when out of range.
    LayerRef sublayerAtIndex(std::size_t index) const;
    Layer *superlayer() const { return m_superlayer; }
    // A layer that already has a superlayer is moved: removed there first.
    void addSublayer(const LayerRef &layer);
    // Index 0 … count; a larger index appends.
    void insertSublayer(const LayerRef &layer, std::size_t index);
    void removeFromSuperlayer();
    void removeAllSublayers();
    // The sublayers ordered for drawing: by z position, equal ones in index order.
    std::vector<LayerRef> sublayersInDrawingOrder() const;

    // ---- Properties
    cg::Rect frame() const { return m_frame; }
    void setFrame(cg::Rect frame) { m_frame = frame; }
    double zPosition() const { return m_zPosition; }
    void setZPosition(double z) { m_zPosition = z; }
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    double contentsScale() const { return m_contentsScale; }
    void setContentsScale(double scale) { m_contentsScale = scale; }

private:
    std::vector<LayerRef> m_sublayers;
    Layer *m_superlayer = nullptr;
    cg::Rect m_frame = cg::Rect::zero();
    double m_zPosition = 0;
    float m_opacity = 1;
    bool m_hidden = false;
    double m_contentsScale = 1;
};

class ShapeLayer;
using ShapeLayerRef = std::shared_ptr<ShapeLayer>;

class ShapeLayer : public Layer {
public:
    static ShapeLayerRef make();

    const cg::PathRef &path() const { return m_path; }
    void setPath(cg::PathRef path) { m_path = std::move(path); }
    // No colour (std::nullopt) paints nothing.
    const std::optional<cg::Color> &strokeColor() const { return m_strokeColor; }
    void setStrokeColor(std::optional<cg::Color> color) { m_strokeColor = std::move(color); }
    const std::optional<cg::Color> &fillColor() const { return m_fillColor; }
    void setFillColor(std::optional<cg::Color> color) { m_fillColor = std::move(color); }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    cg::FillRule fillRule() const { return m_fillRule; }
    void setFillRule(cg::FillRule rule) { m_fillRule = rule; }

    static cg::Color black();

private:
    cg::PathRef m_path;
    std::optional<cg::Color> m_strokeColor;
    std::optional<cg::Color> m_fillColor = black();
    double m_lineWidth = 1;
    cg::FillRule m_fillRule = cg::FillRule::Winding;
};

// An sRGB colour of the given components.
cg::Color ColorMakeSRGB(double red, double green, double blue, double alpha = 1);
// The colour's red, green, blue and alpha in sRGB (grey spread to the three).
void ColorGetSRGB(const cg::Color &color, double rgba[4]);

} // namespace ca
