#pragma once
// The drawing layers of the layer renderer: the layers that draw a model
// layer's own shape or text with the drawing context when the layer tree
// shows them. Every property whose name begins with "shape" (but the path,
// the bounds and the geometry flag) is a drawing property: setting it to
// another value marks the layer for display, as a change of its bounds
// does, so a layer redraws only when what it draws changed. The model side
// (KesLayer+CALayer.h) copies the model's values onto them; the composer
// (KesCALayerComposer.h) builds the tree.
//
// Strings of the drawing properties are the layer tree's constants below
// (a null string is the platform's nil); colours are optional, none drawing
// nothing.

#include "platform/color/CGColorSpace.h"
#include "platform/color/CGGradient.h"
#include "platform/geometry/CGPath.h"
#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"
#include "platform/layers/CALayer.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

// The layer tree's names for line caps and joins, fill rules, truncation and alignment.
inline const QString kCALineCapButt = QStringLiteral("butt");
inline const QString kCALineCapRound = QStringLiteral("round");
inline const QString kCALineCapSquare = QStringLiteral("square");
inline const QString kCALineJoinMiter = QStringLiteral("miter");
inline const QString kCALineJoinRound = QStringLiteral("round");
inline const QString kCALineJoinBevel = QStringLiteral("bevel");
inline const QString kCAFillRuleNonZero = QStringLiteral("non-zero");
inline const QString kCAFillRuleEvenOdd = QStringLiteral("even-odd");
inline const QString kCATruncationNone = QStringLiteral("none");
inline const QString kCATruncationStart = QStringLiteral("start");
inline const QString kCATruncationEnd = QStringLiteral("end");
inline const QString kCATruncationMiddle = QStringLiteral("middle");
inline const QString kCAAlignmentNatural = QStringLiteral("natural");
inline const QString kCAAlignmentLeft = QStringLiteral("left");
inline const QString kCAAlignmentRight = QStringLiteral("right");
inline const QString kCAAlignmentCenter = QStringLiteral("center");
inline const QString kCAAlignmentJustified = QStringLiteral("justified");

// Whether two optional colours are the same colour (space, components, alpha).
bool KesCGColorEqualToColor(const std::optional<cg::Color> &a, const std::optional<cg::Color> &b);

// The fill properties of a drawing layer (shape and text layers alike):
// what the model's fill and paints set, and all the fill drawing reads. The
// gradient points and radius are relative to the shape bounds.
class KesCALayerWithFill {
public:
    virtual ~KesCALayerWithFill() = default;

    // A paint kind: 0 none, 1 colour, 2 gradient, 3 image, 4 video.
    long shapeFillKind() const { return m_fillKind; }
    void setShapeFillKind(long kind) { setFillProperty(m_fillKind, kind); }
    const std::optional<cg::Color> &shapeFillColor() const { return m_fillColor; }
    void setShapeFillColor(std::optional<cg::Color> color);
    const std::vector<cg::Color> &shapeFillGradientColors() const { return m_fillGradientColors; }
    void setShapeFillGradientColors(std::vector<cg::Color> colors);
    const std::vector<double> &shapeFillGradientLocations() const { return m_fillGradientLocations; }
    void setShapeFillGradientLocations(std::vector<double> locations) { setFillProperty(m_fillGradientLocations, std::move(locations)); }
    // 0 axial, 1 radial, 2 angular.
    long shapeFillGradientKind() const { return m_fillGradientKind; }
    void setShapeFillGradientKind(long kind) { setFillProperty(m_fillGradientKind, kind); }
    double shapeFillGradientStartPointX() const { return m_fillGradientStartPointX; }
    void setShapeFillGradientStartPointX(double v) { setFillProperty(m_fillGradientStartPointX, v); }
    double shapeFillGradientStartPointY() const { return m_fillGradientStartPointY; }
    void setShapeFillGradientStartPointY(double v) { setFillProperty(m_fillGradientStartPointY, v); }
    double shapeFillGradientEndPointX() const { return m_fillGradientEndPointX; }
    void setShapeFillGradientEndPointX(double v) { setFillProperty(m_fillGradientEndPointX, v); }
    double shapeFillGradientEndPointY() const { return m_fillGradientEndPointY; }
    void setShapeFillGradientEndPointY(double v) { setFillProperty(m_fillGradientEndPointY, v); }
    double shapeFillGradientRadius() const { return m_fillGradientRadius; }
    void setShapeFillGradientRadius(double v) { setFillProperty(m_fillGradientRadius, v); }
    double shapeFillGradientCenterPointX() const { return m_fillGradientCenterPointX; }
    void setShapeFillGradientCenterPointX(double v) { setFillProperty(m_fillGradientCenterPointX, v); }
    double shapeFillGradientCenterPointY() const { return m_fillGradientCenterPointY; }
    void setShapeFillGradientCenterPointY(double v) { setFillProperty(m_fillGradientCenterPointY, v); }
    const cg::ImagePtr &shapeFillImage() const { return m_fillImage; }
    void setShapeFillImage(cg::ImagePtr image) { setFillProperty(m_fillImage, std::move(image)); }
    double shapeFillImageScale() const { return m_fillImageScale; }
    void setShapeFillImageScale(double scale) { setFillProperty(m_fillImageScale, scale); }
    // A KesPaintFitMode.
    long shapeFillImageMode() const { return m_fillImageMode; }
    void setShapeFillImageMode(long mode) { setFillProperty(m_fillImageMode, mode); }

protected:
    // A drawing property took another value: the layer is to be displayed again.
    virtual void drawingPropertyDidChange() = 0;
    template <class T> void setFillProperty(T &field, T value)
    {
        if (field == value) return;
        field = std::move(value);
        drawingPropertyDidChange();
    }

private:
    long m_fillKind = 0;
    std::optional<cg::Color> m_fillColor;
    std::vector<cg::Color> m_fillGradientColors;
    std::vector<double> m_fillGradientLocations;
    long m_fillGradientKind = 0;
    double m_fillGradientStartPointX = 0, m_fillGradientStartPointY = 0, m_fillGradientEndPointX = 0, m_fillGradientEndPointY = 0;
    double m_fillGradientRadius = 0, m_fillGradientCenterPointX = 0, m_fillGradientCenterPointY = 0;
    cg::ImagePtr m_fillImage;
    double m_fillImageScale = 0;
    long m_fillImageMode = 0;
};

class KesCALayer;
using KesCALayerRef = std::shared_ptr<KesCALayer>;

// The base of the drawing layers.
class KesCALayer : public ca::Layer {
public:
    QString className() const override { return QStringLiteral("KesCALayer"); }
    // The margin kept around the shape for strokes (0 here).
    virtual double strokeBorder() const { return 0; }
    // The rectangle the layer draws in, in its own drawing space; abstract here.
    virtual cg::Rect shapeBounds() const;
    // Drawing layers draw their own content into their backing store.
    bool drawsContent() const override { return true; }
    void drawInContext(cg::Context &context) override;

protected:
    template <class T> void setShapeProperty(T &field, T value)
    {
        if (field == value) return;
        field = std::move(value);
        setNeedsDisplay();
    }
};

class KesShapeCALayer;
using KesShapeCALayerRef = std::shared_ptr<KesShapeCALayer>;

// A layer that draws a path with a fill and a stroke (KesShapeCALayer+Drawing.cpp).
class KesShapeCALayer : public KesCALayer, public KesCALayerWithFill {
public:
    QString className() const override { return QStringLiteral("KesShapeCALayer"); }
    double strokeBorder() const override { return 10; }
    // The outline the layer fills and strokes; abstract here.
    virtual cg::PathRef shapePath() const;
    cg::Rect shapeBounds() const override;

    // Whether the last update changed the shape's geometry: a redraw after
    // it is shown at once, one after a change of paints alone cross-fades.
    bool shapeDidChangeGeometry() const { return m_didChangeGeometry; }
    void setShapeDidChangeGeometry(bool changed) { m_didChangeGeometry = changed; }

    // Every "shape" key and "bounds" is drawn again.
    bool needsDisplayForKey(const QString &key) const override;
    // New contents after a change of geometry are shown at once; those after
    // a change of paints alone cross-fade with the layer tree's own action.
    std::optional<ca::Animation> actionForKey(const QString &key) const override;

    // A layer tree fill rule name (kCAFillRuleNonZero or kCAFillRuleEvenOdd).
    const QString &shapeFillWindingRule() const { return m_fillWindingRule; }
    void setShapeFillWindingRule(const QString &rule) { setShapeProperty(m_fillWindingRule, rule); }

    // ---- stroke
    long shapeStrokeKind() const { return m_strokeKind; }
    void setShapeStrokeKind(long kind) { setShapeProperty(m_strokeKind, kind); }
    // 0 centre, 1 inside, 2 outside.
    long shapeStrokePlacement() const { return m_strokePlacement; }
    void setShapeStrokePlacement(long placement) { setShapeProperty(m_strokePlacement, placement); }
    double shapeStrokeWidth() const { return m_strokeWidth; }
    void setShapeStrokeWidth(double width) { setShapeProperty(m_strokeWidth, width); }
    double shapeStrokeMiterLimit() const { return m_strokeMiterLimit; }
    void setShapeStrokeMiterLimit(double limit) { setShapeProperty(m_strokeMiterLimit, limit); }
    const QString &shapeStrokeJoin() const { return m_strokeJoin; }
    void setShapeStrokeJoin(const QString &join) { setShapeProperty(m_strokeJoin, join); }
    const QString &shapeStrokeCap() const { return m_strokeCap; }
    void setShapeStrokeCap(const QString &cap) { setShapeProperty(m_strokeCap, cap); }
    const std::optional<cg::Color> &shapeStrokeColor() const { return m_strokeColor; }
    void setShapeStrokeColor(std::optional<cg::Color> color);
    const std::vector<cg::Color> &shapeStrokeGradientColors() const { return m_strokeGradientColors; }
    void setShapeStrokeGradientColors(std::vector<cg::Color> colors);
    const std::vector<double> &shapeStrokeGradientLocations() const { return m_strokeGradientLocations; }
    void setShapeStrokeGradientLocations(std::vector<double> locations) { setShapeProperty(m_strokeGradientLocations, std::move(locations)); }
    long shapeStrokeGradientKind() const { return m_strokeGradientKind; }
    void setShapeStrokeGradientKind(long kind) { setShapeProperty(m_strokeGradientKind, kind); }
    double shapeStrokeGradientStartPointX() const { return m_strokeGradientStartPointX; }
    void setShapeStrokeGradientStartPointX(double v) { setShapeProperty(m_strokeGradientStartPointX, v); }
    double shapeStrokeGradientStartPointY() const { return m_strokeGradientStartPointY; }
    void setShapeStrokeGradientStartPointY(double v) { setShapeProperty(m_strokeGradientStartPointY, v); }
    double shapeStrokeGradientEndPointX() const { return m_strokeGradientEndPointX; }
    void setShapeStrokeGradientEndPointX(double v) { setShapeProperty(m_strokeGradientEndPointX, v); }
    double shapeStrokeGradientEndPointY() const { return m_strokeGradientEndPointY; }
    void setShapeStrokeGradientEndPointY(double v) { setShapeProperty(m_strokeGradientEndPointY, v); }
    double shapeStrokeGradientRadius() const { return m_strokeGradientRadius; }
    void setShapeStrokeGradientRadius(double v) { setShapeProperty(m_strokeGradientRadius, v); }
    double shapeStrokeGradientCenterPointX() const { return m_strokeGradientCenterPointX; }
    void setShapeStrokeGradientCenterPointX(double v) { setShapeProperty(m_strokeGradientCenterPointX, v); }
    double shapeStrokeGradientCenterPointY() const { return m_strokeGradientCenterPointY; }
    void setShapeStrokeGradientCenterPointY(double v) { setShapeProperty(m_strokeGradientCenterPointY, v); }
    const cg::ImagePtr &shapeStrokeImage() const { return m_strokeImage; }
    void setShapeStrokeImage(cg::ImagePtr image) { setShapeProperty(m_strokeImage, std::move(image)); }
    double shapeStrokeImageScale() const { return m_strokeImageScale; }
    void setShapeStrokeImageScale(double scale) { setShapeProperty(m_strokeImageScale, scale); }
    long shapeStrokeImageMode() const { return m_strokeImageMode; }
    void setShapeStrokeImageMode(long mode) { setShapeProperty(m_strokeImageMode, mode); }
    // 0 solid, 1 dashed, 2 partial.
    long shapeStrokePatternKind() const { return m_strokePatternKind; }
    void setShapeStrokePatternKind(long kind) { setShapeProperty(m_strokePatternKind, kind); }
    // Fractions of the outline a partial stroke runs between.
    double shapeStrokeStart() const { return m_strokeStart; }
    void setShapeStrokeStart(double v) { setShapeProperty(m_strokeStart, v); }
    double shapeStrokeEnd() const { return m_strokeEnd; }
    void setShapeStrokeEnd(double v) { setShapeProperty(m_strokeEnd, v); }
    double shapeStrokeDash() const { return m_strokeDash; }
    void setShapeStrokeDash(double v) { setShapeProperty(m_strokeDash, v); }
    double shapeStrokeGap() const { return m_strokeGap; }
    void setShapeStrokeGap(double v) { setShapeProperty(m_strokeGap, v); }
    double shapeStrokePhase() const { return m_strokePhase; }
    void setShapeStrokePhase(double v) { setShapeProperty(m_strokePhase, v); }

    // The length of the outline's longest contour.
    double shapePathLength() const;

    // ---- drawing (KesShapeCALayer+Drawing.cpp)
    // The fill, then the stroke, in the layer's bounds space (y down).
    void drawInContext(cg::Context &context) override;
    void drawFillInContext(cg::Context &context) const;
    void drawStrokeInContext(cg::Context &context) const;
    void clipToFillPathInContext(cg::Context &context) const;
    // Clips to the outline stroked with the stroke settings already applied (dash included).
    void clipToStrokePathInContext(cg::Context &context) const;
    void applyStrokeSettingsInContext(cg::Context &context) const;
    // The width the outline is stroked at: twice the stroke's for the inside
    // and outside placements, whose other half is clipped away.
    double effectiveLineWidth() const;
    bool isEvenOdd() const;
    cg::LineJoin CGLineJoin() const;
    cg::LineCap CGLineCap() const;

    // Paints over the context's clip, with points relative to the bounds (0 … 1 per axis from their origin).
    static void drawAxialGradient(const cg::Gradient &gradient, cg::Point start, cg::Point end, cg::Rect bounds, cg::Context &context);
    // The radii are relative to the larger side of the bounds.
    static void drawRadialGradient(const cg::Gradient &gradient, cg::Point startCenter, double startRadius, cg::Point endCenter, double endRadius,
                                   cg::Rect bounds, cg::Context &context);
    static void drawAngularGradient(const cg::Gradient &gradient, cg::Point center, cg::Rect bounds, cg::Context &context);
    // A fill's or a stroke's gradient of its kind (0 axial from start to end,
    // 1 radial about the centre, 2 angular about it; others draw nothing).
    static void drawGradientOfKind(long kind, const cg::Gradient &gradient, cg::Point start, cg::Point end, cg::Point center, double radius,
                                   cg::Rect bounds, cg::Context &context);
    // The picture fitted by the mode (a KesPaintFitMode) into the bounds
    // inset by the insets on every side (a negative value grows them), its
    // first row at the bounds' minimum y; its size in points is its pixel
    // size divided by the scale, when the scale can divide.
    static void drawImage(const cg::ImagePtr &image, double scale, long mode, double insets, cg::Rect bounds, cg::Context &context);

protected:
    void drawingPropertyDidChange() override { setNeedsDisplay(); }

private:
    bool m_didChangeGeometry = false;
    QString m_fillWindingRule;
    long m_strokeKind = 0;
    long m_strokePlacement = 0;
    double m_strokeWidth = 0;
    double m_strokeMiterLimit = 0;
    QString m_strokeJoin;
    QString m_strokeCap;
    std::optional<cg::Color> m_strokeColor;
    std::vector<cg::Color> m_strokeGradientColors;
    std::vector<double> m_strokeGradientLocations;
    long m_strokeGradientKind = 0;
    double m_strokeGradientStartPointX = 0, m_strokeGradientStartPointY = 0, m_strokeGradientEndPointX = 0, m_strokeGradientEndPointY = 0;
    double m_strokeGradientRadius = 0, m_strokeGradientCenterPointX = 0, m_strokeGradientCenterPointY = 0;
    cg::ImagePtr m_strokeImage;
    double m_strokeImageScale = 0;
    long m_strokeImageMode = 0;
    long m_strokePatternKind = 0;
    double m_strokeStart = 0, m_strokeEnd = 0, m_strokeDash = 0, m_strokeGap = 0, m_strokePhase = 0;
};

// The gradient of the colours and locations, in the gradients' colour
// space. A location of exactly 0 after the first becomes 1e-8 and one of
// exactly 1 before the last 0.99999999, so stops that share an end keep
// their order: the first at 0 and the last at 1 stay where they are.
cg::Gradient KesCGGradientCreateWithColorsAndLocations(const std::vector<cg::Color> &colors, const std::vector<double> &locations);
