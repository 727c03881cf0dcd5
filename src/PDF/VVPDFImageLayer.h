#pragma once
// An image of the PDF layer tree: the picture, the JPEG bytes as stored when
// it came from a DCT stream, and the transform from the image's own space
// (the rectangle from (0, 0) to its size in points) into layer space.

#include "PDF/VVPDFLayer.h"
#include "platform/geometry/CGAffineTransform.h"
#include "platform/graphics/NSImage.h"

#include <QtCore/QByteArray>

class VVPDFImageLayer;
using VVPDFImageLayerPtr = std::shared_ptr<VVPDFImageLayer>;

class VVPDFImageLayer final : public VVPDFLayer {
public:
    static VVPDFImageLayerPtr layer() { return std::make_shared<VVPDFImageLayer>(); }

    const ns::ImagePtr &image() const { return m_image; }
    void setImage(ns::ImagePtr image) { m_image = std::move(image); }
    const std::optional<QByteArray> &JPEGData() const { return m_JPEGData; }
    void setJPEGData(std::optional<QByteArray> data) { m_JPEGData = std::move(data); }
    const cg::AffineTransform &transform() const { return m_transform; }
    void setTransform(const cg::AffineTransform &transform) { m_transform = transform; }

    // (0, 0, width, height) of the image; the null rectangle without one.
    cg::Rect bounds() const override;
    // The rectangle enclosing bounds and the shadow rectangle, mapped by the transform.
    cg::Rect frame() const override;
    bool detectVisiblity() const override;
    QString description() const override;
    QString className() const override { return QStringLiteral("VVPDFImageLayer"); }

private:
    ns::ImagePtr m_image;
    std::optional<QByteArray> m_JPEGData;
    cg::AffineTransform m_transform = cg::AffineTransform::identity();
};
