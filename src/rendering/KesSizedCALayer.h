#pragma once
// The shape layers of the layer renderer by model kind: the shapes that
// follow the layer's size (rectangle, oval, star, polygon, the scroll
// layer's rectangle) and the bezier shape, which draws its own path. Each
// answers the outline its drawing properties describe.

#include "rendering/KesShapeCALayer.h"

#include <memory>

// A shape over {0, 0, shapeWidth, shapeHeight}.
class KesSizedCALayer : public KesShapeCALayer {
public:
    QString className() const override { return QStringLiteral("KesSizedCALayer"); }
    double shapeWidth() const { return m_width; }
    void setShapeWidth(double width) { setShapeProperty(m_width, width); }
    double shapeHeight() const { return m_height; }
    void setShapeHeight(double height) { setShapeProperty(m_height, height); }
    cg::Rect shapeBounds() const override { return cg::Rect(0, 0, m_width, m_height); }

private:
    double m_width = 0, m_height = 0;
};

// A rounded rectangle whose corner radius is clamped to 0 … half the shorter side.
class KesRectCALayer : public KesSizedCALayer {
public:
    static std::shared_ptr<KesRectCALayer> make();
    QString className() const override { return QStringLiteral("KesRectCALayer"); }
    double shapeCornerRadius() const { return m_cornerRadius; }
    void setShapeCornerRadius(double radius) { setShapeProperty(m_cornerRadius, radius); }
    cg::PathRef shapePath() const override;

private:
    double m_cornerRadius = 0;
};

// An oval, or an arc of it from the start to the end angle (degrees
// clockwise from the top, used as stored), closed through the centre or open.
class KesOvalCALayer : public KesSizedCALayer {
public:
    static std::shared_ptr<KesOvalCALayer> make();
    QString className() const override { return QStringLiteral("KesOvalCALayer"); }
    double shapeStartAngle() const { return m_startAngle; }
    void setShapeStartAngle(double angle) { setShapeProperty(m_startAngle, angle); }
    double shapeEndAngle() const { return m_endAngle; }
    void setShapeEndAngle(double angle) { setShapeProperty(m_endAngle, angle); }
    bool shapeIsClosed() const { return m_isClosed; }
    void setShapeIsClosed(bool closed) { setShapeProperty(m_isClosed, closed); }
    // Equal angles (within 0.01°) draw an arc of 0.01°, never the whole oval.
    cg::PathRef shapePath() const override;

private:
    double m_startAngle = 0, m_endAngle = 0;
    bool m_isClosed = false;
};

class KesStarCALayer : public KesSizedCALayer {
public:
    static std::shared_ptr<KesStarCALayer> make();
    QString className() const override { return QStringLiteral("KesStarCALayer"); }
    unsigned long shapeNumberOfSides() const { return m_numberOfSides; }
    void setShapeNumberOfSides(unsigned long sides) { setShapeProperty(m_numberOfSides, sides); }
    double shapeInnerRadiusRatio() const { return m_innerRadiusRatio; }
    void setShapeInnerRadiusRatio(double ratio) { setShapeProperty(m_innerRadiusRatio, ratio); }
    cg::PathRef shapePath() const override;

private:
    unsigned long m_numberOfSides = 0;
    double m_innerRadiusRatio = 0;
};

class KesPolygonCALayer : public KesSizedCALayer {
public:
    static std::shared_ptr<KesPolygonCALayer> make();
    QString className() const override { return QStringLiteral("KesPolygonCALayer"); }
    unsigned long shapeNumberOfSides() const { return m_numberOfSides; }
    void setShapeNumberOfSides(unsigned long sides) { setShapeProperty(m_numberOfSides, sides); }
    cg::PathRef shapePath() const override;

private:
    unsigned long m_numberOfSides = 0;
};

// The scroll layer's own rectangle: square corners and no stroke margin.
class KesScrollCALayer : public KesSizedCALayer {
public:
    static std::shared_ptr<KesScrollCALayer> make();
    QString className() const override { return QStringLiteral("KesScrollCALayer"); }
    double strokeBorder() const override { return 0; }
    cg::PathRef shapePath() const override;
};

// A shape of its own path; its bounds are the path's bounding box.
class KesBezierCALayer : public KesShapeCALayer {
public:
    static std::shared_ptr<KesBezierCALayer> make();
    QString className() const override { return QStringLiteral("KesBezierCALayer"); }
    const cg::PathRef &shapeBezierPath() const { return m_bezierPath; }
    // A path equal to the one held (element by element) is no change.
    void setShapeBezierPath(cg::PathRef path);
    cg::PathRef shapePath() const override { return m_bezierPath; }
    cg::Rect shapeBounds() const override;

private:
    cg::PathRef m_bezierPath;
};
