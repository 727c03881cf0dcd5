#pragma once
// One page's PDF layer tree into one model layer tree. Page space has y
// upwards and every bounds absolute on the page; the model has y downwards
// and every position relative to the parent. A rectangle (x, y, w, h) of
// page space lands at left x - offset.x and top H - (y - offset.y) - h, with
// the offset the enclosing group's origin in page space and H the parent's
// height; the page root's children are placed against the origin of the
// page's content (its crop box in page space), whatever the optimizer kept
// of the root's clip. Groups become containers with their clip and mask
// layers; painted paths become rectangles, ovals, polygons and stars where
// shape detection recognises one, and bezier layers otherwise; text becomes
// text layers and images image-filled rectangles centred where the page
// shows them. Names are unique within the import and handed out in
// conversion order, children before their group.

#include "PDF/VVPDFBezierLayer.h"
#include "PDF/VVPDFGroupLayer.h"
#include "PDF/VVPDFImageLayer.h"
#include "PDF/VVPDFTextLayer.h"
#include "ShapeDetection/Detectors/QXShape.h"
#include "geometry/KesGeometry.h"
#include "model/KesLayer.h"
#include "styles/KesFill.h"
#include "styles/KesStroke.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

class KesImageResource;
class QXRectangle;
class QXRoundrect;
class QXEllipse;
class QXPolygon;
class QXStar;

class KesPDFImporter {
public:
    // Converts the page root. `contentOrigin` is where the page's content
    // starts in page space (the crop box's origin); the page bounds start at (0, 0).
    static KesLayerPtr buildKesLayerFromPDFLayer(const VVPDFLayerPtr &root, const cg::Rect &pageBounds, const QSet<QString> &takenNames,
                                                 cg::Point contentOrigin = cg::PointZero);

    KesPDFImporter() : KesPDFImporter(QSet<QString>(), cg::Rect::zero()) {}
    KesPDFImporter(const QSet<QString> &takenNames, const cg::Rect &pageBounds, cg::Point contentOrigin = cg::PointZero);

    // By class: bezier, group, image, text; any other class asserts "Class %@ not handled.".
    KesLayerPtr buildKesLayerFromPDFLayer(const VVPDFLayerPtr &layer);
    KesLayerPtr buildKesLayerFromPDFGroupLayer(const VVPDFGroupLayer &group);
    KesLayerPtr buildKesLayerFromPDFBezierLayer(const VVPDFBezierLayer &layer);
    KesLayerPtr buildKesLayerFromPDFTextLayer(const VVPDFTextLayer &layer);
    KesLayerPtr buildKesLayerFromPDFImageLayer(const VVPDFImageLayer &layer);

    // ---- Styles
    // `bounds` is the layer's own rectangle at (0, 0). Gradient ends are
    // points of page space; `frame` says where the layer lies there, so that
    // they land in the layer's own rectangle. Without a frame the points are
    // read as given in that rectangle.
    struct PaintFrame {
        cg::Point center;    // the layer's centre in page space, reduced by the enclosing group's offset
        double rotation = 0; // the layer's turn in page space, radians counterclockwise
    };
    KesFillPtr buildKesFillFromPDFPaint(const VVPDFPaintPtr &paint, const cg::Rect &bounds, const std::optional<PaintFrame> &frame = std::nullopt) const;
    KesStrokePtr buildKesStrokeFromPDFPaint(const VVPDFPaintPtr &paint, const ns::BezierPath &path, const cg::Rect &bounds,
                                            const std::optional<PaintFrame> &frame = std::nullopt) const;
    // Solid colours and axial and radial gradients; none for a pattern or an empty paint.
    KesPaintPtr buildKesPaintFromPDFPaint(const VVPDFPaintPtr &paint, const cg::Rect &bounds, const QString &prefix,
                                          const std::optional<PaintFrame> &frame = std::nullopt) const;
    // Dash and gap of the path's first two dash elements (the dash twice for one); none for a solid line.
    static KesStrokePatternPtr strokePatternForNSBezierPath(const ns::BezierPath &path);
    // The JPEG bytes as stored ("public.jpeg"), else the picture's bitmap as PNG ("public.png"), at scale 1.
    static std::shared_ptr<const KesImageResource> imageResourceFromPDFImageLayer(const VVPDFImageLayer &layer);
    // The free form of the proposal, taken from now on.
    QString availableName(const QString &proposedName);

    // ---- Shapes (KesPDFImporter+Shapes.cpp)
    QXShapePtr detectShapeFromNSBezierPath(const ns::BezierPath &path) const;
    // Less than 1 wide or high, or the longer side more than 10 times the shorter.
    static bool shouldSkipDetectionForSize(cg::Size size);
    // By the shape's class; none for another class.
    KesGeometryPtr buildKesGeometryFromQXShape(const QXShapePtr &shape) const;
    KesGeometryPtr geometryForQXRectangle(const QXRectangle &rectangle) const;
    KesGeometryPtr geometryForQXRoundrect(const QXRoundrect &roundrect) const;
    KesGeometryPtr geometryForQXRectangle(const QXRectangle &rectangle, double cornerRadius) const;
    KesGeometryPtr geometryForQXEllipse(const QXEllipse &ellipse) const;
    KesGeometryPtr geometryForQXPolygon(const QXPolygon &polygon) const;
    KesGeometryPtr geometryForQXStar(const QXStar &star) const;
    // Flips the path in place against the parent's height and moves it to its own origin.
    KesGeometryPtr buildKesGeometryFromNSBezierPath(ns::BezierPath &path) const;
    static cg::Size sizeOfQXShape(const QXShapePtr &shape);
    static cg::Rect boundsOfQXShape(const QXShapePtr &shape);
    // Degrees, sign reversed: page space turns counterclockwise, the model clockwise.
    static double convertRotation(double radians);
    // Asserts "Class %@ not supported." for a shape of another class.
    static KesLayerKind layerKindForQXShape(const QXShapePtr &shape);
    static QString baseNameForQXShape(const QXShapePtr &shape);
    QString nameForQXShape(const QXShapePtr &shape) { return availableName(baseNameForQXShape(shape)); }

    // ---- State
    const QSet<QString> &takenNames() const { return m_takenNames; }
    const cg::Rect &pageBounds() const { return m_pageBounds; }
    bool isRootLayer() const { return m_isRootLayer; }
    const cg::Rect &parentBoundsForFlipping() const { return m_parentBoundsForFlipping; }
    cg::Point cumulativeGroupOffset() const { return m_cumulativeGroupOffset; }

private:
    // The recognised shape's centre and turn in (offset-reduced) page space.
    static cg::Point centerOfQXShape(const QXShapePtr &shape);
    static double rotationOfQXShape(const QXShapePtr &shape);
    // The page-space rectangle placed in the current parent.
    cg::Rect convertedRect(const cg::Rect &pageRect) const;
    KesShadowContainerPtr outerShadowForShadow(const std::optional<ns::Shadow> &shadow) const;

    QSet<QString> m_takenNames;
    // Per stem, the number after the last one handed out.
    QHash<QString, long> m_nextNumberForStem;
    cg::Rect m_pageBounds;
    cg::Point m_contentOrigin;
    bool m_isRootLayer = true;
    cg::Rect m_parentBoundsForFlipping;
    cg::Point m_cumulativeGroupOffset;
};
