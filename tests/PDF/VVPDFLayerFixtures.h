/*
 * Builds minimal layers for tests, so that a suite can name a shape, a string or a size and get a
 * ready layer. Each layer comes from its class's layer() factory and then receives a single path,
 * text or image; all other attributes keep their defaults.
 */
#pragma once
// Small layers for the layer-tree suites: rectangles as bezier layers with
// or without paints, text and image layers.

#include "PDF/VVPDFBezierLayer.h"
#include "PDF/VVPDFImageLayer.h"
#include "PDF/VVPDFTextLayer.h"

inline ns::BezierPathPtr kesPDFRectanglePath(const cg::Rect &rect)
{
    auto path = ns::BezierPath::bezierPath();
    path->moveToPoint(rect.origin);
    path->lineToPoint(cg::Point(rect.maxX(), rect.minY()));
    path->lineToPoint(cg::Point(rect.maxX(), rect.maxY()));
    path->lineToPoint(cg::Point(rect.minX(), rect.maxY()));
    path->closePath();
    return path;
}

inline VVPDFBezierLayerPtr kesPDFRectangleLayer(const cg::Rect &rect, bool filled = true)
{
    auto layer = VVPDFBezierLayer::layer();
    layer->setPath(kesPDFRectanglePath(rect));
    // Without this fill the layer has no paint at all, which suits a clip outline or a layer that
    // must count as invisible.
    if (filled) layer->setFill(VVPDFPaint::paint());
    return layer;
}

inline VVPDFTextLayerPtr kesPDFTextLayer(const QString &text)
{
    auto layer = VVPDFTextLayer::layer();
    ns::TextAttributes attributes;
    attributes.font = ct::Font::createSystemFont(12);
    layer->setText(std::make_shared<const ns::AttributedString>(text, attributes));
    return layer;
}

inline VVPDFImageLayerPtr kesPDFImageLayer(cg::Size size)
{
    auto layer = VVPDFImageLayer::layer();
    // The drawing block paints nothing and just reports success.
    layer->setImage(ns::Image::imageWithSize(size, false, [](cg::Context &, const cg::Rect &) { return true; }));
    return layer;
}
