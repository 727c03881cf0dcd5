/*
 * Turns a triangulation into something a draw can bind, and measures its pixel bounds. Creation
 * decides between inline points and a private device buffer; binding then follows whichever
 * exists. The points stay on the CPU either way, for inline draws and bounds.
 */
#include "Orvo/Device/OrvoTriangles.h"

#include "Orvo/Device/OrvoContext.h"
#include "platform/core/KesLog.h"

#include <cmath>

OrvoTriangles::OrvoTriangles(OrvoPoint2DBuffer buffer) : m_pointBuffer(std::move(buffer)) {}

OrvoTrianglesPtr OrvoTriangles::trianglesWithBuffer(OrvoPoint2DBuffer buffer, OrvoContext &context, bool forceMetalBuffer)
{
    auto triangles = std::make_shared<OrvoTriangles>(std::move(buffer));
    const std::uint64_t bytes = triangles->sizeInBytes();
    if (bytes == 0 || (!forceMetalBuffer && bytes <= kOrvoInlineTriangleBytes)) return triangles;

    const mtl::DevicePtr &device = context.renderer()->device();
    KesError error;
    // The CPU cannot write private storage directly, so the points enter a shared buffer first and
    // the GPU copies them across.
    const mtl::BufferPtr staging = device->newBuffer(triangles->m_pointBuffer.points(), std::size_t(bytes), mtl::StorageMode::Shared, &error);
    // Tried only when staging succeeded, so the single null check below covers both failures.
    const mtl::BufferPtr target = staging ? device->newBuffer(std::size_t(bytes), mtl::StorageMode::Private, &error) : nullptr;
    if (!target) {
        KesLog("Unable to make a vertex buffer of %ld bytes: %@", long(bytes), error.message);
        return triangles;
    }
    target->setLabel(QStringLiteral("OrvoTriangles Buffer"));
    context.triangleBlitTargetBuffer(target, staging, bytes);
    triangles->m_metalBuffer = target;
    return triangles;
}

bool OrvoTriangles::encodeBufferWithEncoder(mtl::RenderCommandEncoder &encoder, std::uint32_t index) const
{
    if (m_metalBuffer) {
        encoder.setVertexBuffer(m_metalBuffer, 0, index);
        return true;
    }
    if (sizeInBytes() > mtl::kMaxVertexBytes) return false;
    encoder.setVertexBytes(m_pointBuffer.points(), std::size_t(sizeInBytes()), index);
    return true;
}

OrvoIntegralRect OrvoTriangles::boundsWithTransform(const OrvoMatrix &transform) const
{
    OrvoIntegralRect rect = OrvoIntegralRectNull();
    for (const OrvoFloat2 &vertex : m_pointBuffer.data()) {
        const OrvoFloat4 p = OrvoMatrixTransformPoint3D(OrvoFloat3Make(vertex.x, vertex.y, 0), transform);
        // Vertices landing at (2.3, 4.7) and (5.1, 1.2) give pixel rects (2, 4)–(3, 5) and (5,
        // 1)–(6, 2), whose union is (2, 1)–(6, 5).
        const OrvoIntegralRect pixel = OrvoIntegralRectFromBounds(OrvoBounds{{std::floor(p.x), std::floor(p.y)}, {std::ceil(p.x), std::ceil(p.y)}});
        rect = OrvoIntegralRectUnion(rect, pixel);
    }
    return rect;
}
