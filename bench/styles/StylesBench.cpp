// Laying out text (a long paragraph, many short ones, fallback fonts) and
// stroking a long curved path.

#include "platform/graphics/CGPath+Qt.h"
#include "platform/graphics/CGPathStroking.h"
#include "platform/text/CTTextLayout.h"

#include <benchmark/benchmark.h>

#include <QtGui/QPainterPathStroker>

#include <sys/resource.h>

#include <cmath>

namespace {

// Copies of the 78-character sentence are added until the text reaches 2000, then the excess is
// cut. 26 copies make 2028 characters, so the last copy loses 28 and the length is exact.
QString paragraph()
{
    const QString words = QStringLiteral("Designers draw screens, animate them and wire them into clickable prototypes. ");
    QString text;
    while (text.size() < 2000) text += words;
    return text.left(2000);
}

void BM_LayoutParagraph2000(benchmark::State &state)
{
    const QString text = paragraph();
    ct::TextAttributes attributes;
    attributes.font = ct::Font::create(QStringLiteral("Inter-Regular"), 14);
    attributes.paragraph.alignment = ct::TextAlignment::Justified;
    // Text, font and attributes are built before the loop, so an iteration times only the frame's
    // creation and release. The rectangle's great height leaves the 320 width as the limit that
    // shapes the lines.
    for (auto _ : state) {
        const ct::TextFrame frame = ct::TextFrame::create(text, attributes, cg::Rect(0, 0, 320, 1e6));
        benchmark::DoNotOptimize(frame.lines().size());
    }
}
BENCHMARK(BM_LayoutParagraph2000)->Unit(benchmark::kMillisecond);

// Hebrew words in Inter (which has no Hebrew) with emoji: every cluster of
// those takes a fallback font.
void BM_LayoutParagraphWithFallbacks(benchmark::State &state)
{
    // Unlike paragraph(), this text is not cut to an exact length: the emoji takes two UTF-16
    // units, and a cut at a fixed index could fall between them.
    const QString words = QStringLiteral("Designers \u05E9\u05DC\u05D5\u05DD draw \U0001F600 screens \u05E2\u05D5\u05DC\u05DD. ");
    QString text;
    while (text.size() < 2000) text += words;
    ct::TextAttributes attributes;
    attributes.font = ct::Font::create(QStringLiteral("Inter-Regular"), 14);
    for (auto _ : state) {
        const ct::TextFrame frame = ct::TextFrame::create(text, attributes, cg::Rect(0, 0, 320, 1e6));
        benchmark::DoNotOptimize(frame.lines().size());
    }
}
BENCHMARK(BM_LayoutParagraphWithFallbacks)->Unit(benchmark::kMillisecond);

void BM_LayoutShortParagraphs200(benchmark::State &state)
{
    QString text;
    // Each newline ends a paragraph, so 200 × 24 = 4800 characters are laid out as short separate
    // paragraphs instead of one that wraps many times.
    for (int i = 0; i < 200; ++i) text += QStringLiteral("Designers draw screens.\n");
    ct::TextAttributes attributes;
    attributes.font = ct::Font::create(QStringLiteral("Inter-Regular"), 14);
    for (auto _ : state) {
        const ct::TextFrame frame = ct::TextFrame::create(text, attributes, cg::Rect(0, 0, 320, 1e6));
        benchmark::DoNotOptimize(frame.lines().size());
    }
}
BENCHMARK(BM_LayoutShortParagraphs200)->Unit(benchmark::kMillisecond);

// Chains S-shaped curves 10 units wide whose control points swap sides with the parity of i. Curve
// 0 arrives at (10, 0) from (7, -8) and curve 1 leaves towards (13, -8), so the path turns sharply
// there and the stroker has joins to build as well as curves to offset.
cg::PathRef wave(int curves)
{
    cg::MutablePath p;
    p.moveTo(cg::Point(0, 0));
    for (int i = 0; i < curves; ++i) {
        const double x = i * 10.0;
        p.curveTo(cg::Point(x + 3, (i % 2 ? -8 : 8)), cg::Point(x + 7, (i % 2 ? 8 : -8)), cg::Point(x + 10, std::sin(i) * 3));
    }
    return p.copy();
}

// The count covers the whole process and only grows, so callers take the difference of two
// readings.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_StrokeOutline500Curves(benchmark::State &state)
{
    const cg::PathRef path = wave(500);
    // Read after the path is built, so that the pages touched in building it stay out of the
    // count.
    const long faults = minorFaults();
    for (auto _ : state) {
        const cg::PathRef outline = cg::PathCreateCopyByStrokingPath(*path, nullptr, 4, cg::LineCap::Round, cg::LineJoin::Miter, 10);
        benchmark::DoNotOptimize(outline->elementCount());
    }
    state.counters["minor_faults_per_call"] = double(minorFaults() - faults) / double(state.iterations());
}
BENCHMARK(BM_StrokeOutline500Curves)->Unit(benchmark::kMillisecond);

// The peer: Qt's stroker on the same path with the same settings, the path
// already a QPainterPath and the outline left as one.
void BM_QtStrokerOutline500Curves(benchmark::State &state)
{
    // Converted once, outside the loop, so that the conversion is not charged to Qt's stroker.
    const QPainterPath path = cg::QPainterPathFromPath(*wave(500));
    QPainterPathStroker stroker;
    stroker.setWidth(4);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::SvgMiterJoin);
    stroker.setMiterLimit(10);
    // A lower threshold makes Qt approximate the curves more finely, which adds elements to the
    // outline and work to each call.
    stroker.setCurveThreshold(0.05);
    const long faults = minorFaults();
    for (auto _ : state) {
        const QPainterPath outline = stroker.createStroke(path);
        benchmark::DoNotOptimize(outline.elementCount());
    }
    state.counters["minor_faults_per_call"] = double(minorFaults() - faults) / double(state.iterations());
}
BENCHMARK(BM_QtStrokerOutline500Curves)->Unit(benchmark::kMillisecond);

void BM_DashedStrokeOutline500Curves(benchmark::State &state)
{
    const cg::PathRef path = wave(500);
    for (auto _ : state) {
        // Dashing and stroking are timed together. Butt caps keep the 5-unit gaps open: round caps
        // at width 4 would reach 2 units into a gap from both ends and leave 1.
        const cg::PathRef dashed = cg::PathCreateCopyByDashingPath(*path, nullptr, 0, {10, 5});
        const cg::PathRef outline = cg::PathCreateCopyByStrokingPath(*dashed, nullptr, 4, cg::LineCap::Butt, cg::LineJoin::Miter, 10);
        benchmark::DoNotOptimize(outline->elementCount());
    }
}
BENCHMARK(BM_DashedStrokeOutline500Curves)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
