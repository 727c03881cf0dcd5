// Path triangulation against filling the same shapes on the CPU: the glyph
// outlines of 200 characters of text (Inter Regular, 14 points, four lines of
// 50 characters) at scale 1. Triangulating: each glyph is a render path of
// its own, as the surface composer makes them, flattened at scale 1 and
// triangulated (the work of a triangle cache miss). Filling: every outline
// filled into a bitmap context of the text's size (created each time, as a
// layer's picture would be).

#include "Orvo/Paths/OrvoPath.h"
#include "Orvo/Paths/OrvoTriangulator.h"

#include "platform/geometry/CGAffineTransform.h"
#include "platform/graphics/CGContext.h"
#include "platform/text/CTFont.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct OrvoBenchGlyphs {
    std::vector<cg::PathRef> outlines; // placed, y up from the text's bottom left
    std::vector<OrvoPathPtr> paths;
    int width = 0, height = 0;
};

const OrvoBenchGlyphs &orvoBenchGlyphs()
{
    static const OrvoBenchGlyphs glyphs = [] {
        OrvoBenchGlyphs g;
        const ct::FontRef font = ct::Font::create(QStringLiteral("Inter-Regular"), 14);
        const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog, again");
        const double lineHeight = 17;
        double maxX = 0;
        for (int line = 0; line < 4; ++line) {
            double x = 0;
            for (const QChar c : text) {
                const ct::Glyph glyph = font->glyphForCharacter(c.unicode());
                const cg::AffineTransform place = cg::AffineTransform::makeTranslation(x, font->descent() + (3 - line) * lineHeight);
                cg::PathRef outline = font->createPathForGlyph(glyph, &place);
                if (OrvoPathPtr path = OrvoPath::pathFromCGPath(outline, false)) {
                    g.paths.push_back(std::move(path));
                    g.outlines.push_back(std::move(outline));
                }
                x += font->advanceOfGlyph(glyph);
            }
            maxX = std::max(maxX, x);
        }
        g.width = int(std::ceil(maxX));
        g.height = int(std::ceil(4 * lineHeight + font->descent()));
        return g;
    }();
    return glyphs;
}

void BM_TriangulateGlyphOutlines(benchmark::State &state)
{
    const OrvoBenchGlyphs &glyphs = orvoBenchGlyphs();
    std::size_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (const OrvoPathPtr &path : glyphs.paths) {
            const OrvoPoint2DBuffer triangles = OrvoTriangulatePolylines(path->flattenWithScale(1), nullptr, path->isEvenOdd());
            vertices += triangles.count();
        }
        benchmark::DoNotOptimize(vertices);
    }
    if (vertices == 0) state.SkipWithError("no triangles");
    state.counters["glyphs"] = double(glyphs.paths.size());
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_TriangulateGlyphOutlines)->Unit(benchmark::kMillisecond);

void BM_FillGlyphOutlinesIntoBitmap(benchmark::State &state)
{
    const OrvoBenchGlyphs &glyphs = orvoBenchGlyphs();
    for (auto _ : state) {
        const std::unique_ptr<cg::Context> context = cg::Context::createBitmap(glyphs.width, glyphs.height);
        context->setRGBFillColor(0, 0, 0, 1);
        for (const cg::PathRef &outline : glyphs.outlines) context->addPath(*outline);
        context->fillPath();
        benchmark::DoNotOptimize(context->pixelAt(glyphs.width / 2, glyphs.height / 2));
    }
    state.counters["glyphs"] = double(glyphs.outlines.size());
    state.counters["pixels"] = double(glyphs.width) * glyphs.height;
}
BENCHMARK(BM_FillGlyphOutlinesIntoBitmap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
