#pragma once
// A path's triangles as the GPU draws them: the vertices of a triangulation
// (three points a triangle, path space) and, unless they are few enough to
// go inline with each draw, a device buffer holding them. The device copy is
// recorded into the pass's triangle-upload command buffer (committed before
// the pass's other work) from a staging buffer into private storage, so
// later passes draw the triangles without copying the points again. Made
// once per path key and kept in the resource context; immutable.

#include "Orvo/Device/OrvoResourceContext.h"
#include "Orvo/Paths/OrvoPoint2DBuffer.h"
#include "platform/gpu/MTLCommandBuffer.h"

class OrvoContext;
class OrvoTriangles;
using OrvoTrianglesPtr = std::shared_ptr<const OrvoTriangles>;

// Vertex sets up to this size may go inline with the draw instead of in a
// device buffer (the limit of inline vertex bytes).
constexpr std::uint64_t kOrvoInlineTriangleBytes = 4096;

class OrvoTriangles final : public OrvoTriangleData {
public:
    // No device buffer for an empty set, nor without force for one of at
    // most kOrvoInlineTriangleBytes; otherwise the copy is recorded into the
    // context's triangle uploads. A buffer the device cannot make is logged
    // and the vertices go inline when they fit.
    static OrvoTrianglesPtr trianglesWithBuffer(OrvoPoint2DBuffer buffer, OrvoContext &context, bool forceMetalBuffer);
    explicit OrvoTriangles(OrvoPoint2DBuffer buffer);

    std::uint64_t count() const { return m_pointBuffer.count(); }
    std::uint64_t sizeInBytes() const override { return m_pointBuffer.sizeInBytes(); }
    const mtl::BufferPtr &metalBuffer() const { return m_metalBuffer; }
    const OrvoPoint2DBuffer &pointBuffer() const { return m_pointBuffer; }

    // Binds the vertices at the index: the device buffer from offset 0, or
    // the points as inline vertex bytes. False, binding nothing, for a set
    // too large to go inline whose device buffer could not be made: it is
    // not drawn.
    bool encodeBufferWithEncoder(mtl::RenderCommandEncoder &encoder, std::uint32_t index) const;
    // The pixel rect covering every vertex transformed (with division by w):
    // floor of the smallest x and y, ceil of the largest; the null rect
    // without vertices.
    OrvoIntegralRect boundsWithTransform(const OrvoMatrix &transform) const;

    QString className() const override { return QStringLiteral("OrvoTriangles"); }

private:
    OrvoPoint2DBuffer m_pointBuffer;
    mtl::BufferPtr m_metalBuffer;
};
