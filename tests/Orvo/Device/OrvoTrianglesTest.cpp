#include "Orvo/Device/OrvoTriangles.h"

#include "../Pipelines/OrvoRendererTestSupport.h"
#include "KesTestImageComparison.h"
#include "Orvo/Operations/OrvoRenderPaths.h"
#include "KesTestSupport.h"

using OrvoTrianglesTest = OrvoRendererTest;

namespace {

// The two triangles of a rect, then copies of its first vertex (degenerate
// triangles, which draw nothing) up to the count.
OrvoPoint2DBuffer trianglesOfRect(float minX, float minY, float maxX, float maxY, std::size_t count)
{
    const float floats[12] = {minX, minY, minX, maxY, maxX, minY, maxX, maxY, minX, maxY, maxX, minY};
    OrvoPoint2DBuffer buffer;
    buffer.appendFloats(floats, 12);
    while (buffer.count() < count) buffer.append(OrvoFloat2Make(minX, minY));
    return buffer;
}

} // namespace

// Sets of at most 4096 bytes stay on the CPU unless forced; a larger or a
// forced one gets a private device buffer of its size, filled through the
// pass's triangle uploads before the pass draws with it; an empty one never
// does. Both kinds draw the same.
TEST_F(OrvoTrianglesTest, SmallSetsGoInlineAndTheRestToADeviceBuffer)
{
    struct Case {
        const char *name;
        std::size_t vertices;
        bool force;
        bool deviceBuffer;
    };
    for (const Case &c : {Case{"empty, forced", 0, true, false}, Case{"4096 bytes", 512, false, false}, Case{"4096 bytes, forced", 512, true, true},
                          Case{"4104 bytes", 513, false, true}, Case{"six vertices, forced", 6, true, true}}) {
        SCOPED_TRACE(c.name);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        OrvoTrianglesPtr triangles;
        pass([&](OrvoContext &context) {
            triangles = OrvoTriangles::trianglesWithBuffer(c.vertices ? trianglesOfRect(4, 6, 20, 30, c.vertices) : OrvoPoint2DBuffer(), context, c.force);
            if (triangles->count() == 0) return;
            const OrvoIntegralRect rect = OrvoIntegralRectMake(0, 0, 64, 64);
            context.render(QStringLiteral("operationRenderColor"), target, rect, [&](mtl::RenderCommandEncoder &encoder) {
                const OrvoColor red = OrvoFloat4Make(1, 0, 0, 1);
                encoder.setFragmentBytes(&red, sizeof red, 0);
                triangles->encodeBufferWithEncoder(encoder, 0);
                const OrvoVertexSettings settings{OrvoMatrixOrthographic(0, 64, 0, 64, -10000, 10000), OrvoMatrixIdentity(), OrvoMatrixIdentity(),
                                                  OrvoMatrixIdentity(), OrvoBoundsZero()};
                encoder.setVertexBytes(&settings, sizeof settings, 1);
                encoder.drawPrimitives(mtl::PrimitiveType::Triangle, 0, std::uint32_t(triangles->count()));
            });
        });
        EXPECT_EQ(triangles->count(), c.vertices);
        EXPECT_EQ(triangles->sizeInBytes(), c.vertices * 8);
        EXPECT_EQ(triangles->pointBuffer().count(), c.vertices);
        ASSERT_EQ(triangles->metalBuffer() != nullptr, c.deviceBuffer);
        if (c.deviceBuffer) {
            EXPECT_EQ(triangles->metalBuffer()->length(), c.vertices * 8);
            EXPECT_EQ(triangles->metalBuffer()->storageMode(), mtl::StorageMode::Private);
        }
        if (c.vertices == 0) continue;
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), picture({{QRect(4, 6, 16, 24), qRgba(255, 0, 0, 255)}})));
    }
}

// The pixel rect of the transformed vertices: floor of the least x and y,
// ceil of the greatest, after the division by w; null without vertices.
TEST_F(OrvoTrianglesTest, BoundsCoverTheTransformedVertices)
{
    OrvoPoint2DBuffer points;
    for (const OrvoFloat2 p : {OrvoFloat2{0.2f, 0.5f}, OrvoFloat2{10.5f, 3}, OrvoFloat2{4, -2.25f}}) points.append(p);
    const OrvoTriangles triangles(points);
    OrvoMatrix halving = OrvoMatrixIdentity();
    halving.columns[3].w = 2; // w = 2 everywhere: every point halved
    struct Case {
        const char *name;
        OrvoMatrix transform;
        OrvoIntegralRect expected;
    };
    for (const Case &c : {Case{"identity", OrvoMatrixIdentity(), OrvoIntegralRectMake(0, -3, 11, 3)},
                          Case{"moved", OrvoMatrixTranslate(OrvoMatrixIdentity(), 0.5f, 10, 0), OrvoIntegralRectMake(0, 7, 11, 13)},
                          Case{"divided by w", halving, OrvoIntegralRectMake(0, -2, 6, 2)}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(OrvoIntegralRectEqual(triangles.boundsWithTransform(c.transform), c.expected))
            << NSStringFromOrvoIntegralRect(triangles.boundsWithTransform(c.transform)).toStdString();
    }
    EXPECT_TRUE(OrvoIntegralRectIsNull(OrvoTriangles(OrvoPoint2DBuffer()).boundsWithTransform(OrvoMatrixIdentity())));
}
