// The inspector's artwork drawn once into a 320 × 900 point bitmap at scale
// 2: every drawing from its vector code, against the same drawings taken as
// images made once (their pictures cached per scale), as a view that keeps
// images would draw them.

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

// Two benchmarks draw one shared list of drawings into one kind of bitmap, the first by running
// each drawing's code in every iteration, the second by drawing images whose pictures were
// rendered before the timing began. The list pairs each drawing's size with a function that draws
// from the origin, and the layout step turns the sizes into one origin per drawing. Entry i of the
// drawings, the origins and the images belong together, so all three must keep the same order.
// Both loops clear the sheet first and read a pixel last, so their times differ only in how the
// drawings are made.
struct Drawing {
    cg::Size size;
    std::function<void(KesArtContext &)> draw; // at its own place, from the origin
};

// The lambdas outlive this call, so those that need the colour, ramp, checker, hue or strings
// capture them by value, which keeps the shared objects alive. Capturing by reference would leave
// them dangling once the list is returned.
std::vector<Drawing> inspectorDrawings()
{
    using S = KesInspectorArtSheet;
    const KesArtColorPtr colour = KesArtColor::colorWithRGBA(0.2, 0.6, 0.9, 0.6);
    const KesArtGradientPtr ramp = KesArtGradient::gradientWithColors(KesArtColor::white(), colour);
    const KesArtFillColor checker = KesArtFillColor::patternWithImage(S::imageOfChecker());
    // The handler holds its own copy of the ramp because it may run after this function has
    // returned.
    const KesArtImagePtr hue = KesArtImage::imageWithSize(cg::Size(180, 10), false, [ramp](KesArtContext &c, const cg::Rect &rect) {
        ramp->drawInRect(c, rect, 0);
        return true;
    });
    const QString title = QStringLiteral("Opacity"), name = QStringLiteral("opacity");
    std::vector<Drawing> drawings = {
        // Rows, controls, glyphs and the popover frame.
        {{200, 20}, [=](KesArtContext &c) { S::drawAttribute(c, cg::Rect(0, 0, 200, 20), title, name, false, false); }},
        {{200, 20}, [=](KesArtContext &c) { S::drawInlineAttribute(c, cg::Rect(0, 0, 200, 20), title, name, true, false); }},
        {{60, 10}, [=](KesArtContext &c) { S::drawLabel(c, cg::Rect(0, 0, 60, 10), QStringLiteral("POSITION"), false); }},
        {{20, 20}, [](KesArtContext &c) { S::drawCheckbox(c, true, false); }},
        {{20, 20}, [](KesArtContext &c) { S::drawCrossSymbol(c, cg::Rect(0, 0, 20, 20), true, false, 45); }},
        {{21, 21}, [](KesArtContext &c) { S::drawTransformIconZ(c, false, 30); }},
        {{20, 20}, [](KesArtContext &c) { S::drawTextAlignLeft(c); }},
        {{20, 20}, [](KesArtContext &c) { S::drawTextAlignTop(c); }},
        {{210, 210}, [](KesArtContext &c) { S::drawPopover(c, 170, cg::Rect(0, 0, 210, 210), true); }},
        {{20, 20}, [](KesArtContext &c) { S::drawResetArgumentsSymbol(c, cg::Rect(0, 0, 20, 20), true, false); }},
        {{200, 60}, [](KesArtContext &c) { S::drawParameterBackground(c, cg::Rect(0, 0, 200, 60)); }},
        // The value editors' faces.
        {{23, 23}, [=](KesArtContext &c) { S::drawColorKnob(c, cg::Rect(0, 0, 23, 23), colour, true); }},
        {{30, 30}, [](KesArtContext &c) { S::drawPicker(c, cg::Rect(0, 0, 30, 30), false); }},
        {{180, 10}, [=](KesArtContext &c) { S::drawSliderHue(c, cg::Rect(0, 0, 180, 10), hue); }},
        {{180, 14}, [=](KesArtContext &c) { S::drawSliderChecker(c, cg::Rect(0, 0, 180, 14), checker, colour); }},
        {{180, 14}, [=](KesArtContext &c) { S::drawGradientRamp(c, cg::Rect(0, 0, 180, 14), checker, ramp); }},
        {{20, 20}, [=](KesArtContext &c) { S::drawPaletteSwatch(c, cg::Rect(0, 0, 20, 20), colour, true, false); }},
        {{27, 40}, [=](KesArtContext &c) { S::drawGradientColorStep(c, colour, true); }},
        {{27, 34}, [=](KesArtContext &c) { S::drawGradientColorSpotUnpressed(c, colour); }},
        {{27, 27}, [=](KesArtContext &c) { S::drawGradientColorSpot(c, colour, false); }},
        {{24, 24}, [](KesArtContext &c) { S::drawMediaFillButton(c, true, false); }},
        {{23, 23}, [](KesArtContext &c) { S::drawCogWheel(c); }},
        {{200, 200}, [](KesArtContext &c) { KesArtSheet::drawShadowControl(c, cg::Size(20, -10), true, true, false, false, 25); }},
        {{180, 14}, [=](KesArtContext &c) { KesArtSheet::drawGradientRamp(c, ramp, KesArtSheet::imageOfCheckboard()); }},
        {{100, 60}, [](KesArtContext &c) { KesArtSheet::drawDropArea(c, cg::Rect(0, 0, 100, 60), true); }},
    };
    return drawings;
}

// Rows of drawings from the top of the 320 × 900 sheet, left to right.
std::vector<cg::Point> layout(const std::vector<Drawing> &drawings)
{
    std::vector<cg::Point> at;
    double x = 0, top = 900, rowHeight = 0;
    for (const Drawing &drawing : drawings) {
        // The gap after the last drawing is not counted, so a drawing may end exactly at 320. The
        // first drawing leaves x at 204; the second, also 200 wide, would end at 404, so it starts
        // a new row at top 900 - (20 + 4) = 876. The label, 60 wide, then ends at 264 and stays in
        // that row.
        if (x + drawing.size.width > 320) {
            x = 0;
            top -= rowHeight + 4;
            rowHeight = 0;
        }
        // y grows upwards and a drawing's origin is its bottom edge, so its height is taken off
        // the row's top and the drawings of a row line up along their upper edges. The label in
        // the second row lands at (204, 866). The last row of the present list reaches down to y =
        // 234; a longer list must still end above 0 to stay on the sheet.
        at.emplace_back(x, top - drawing.size.height);
        x += drawing.size.width + 4;
        rowHeight = std::max(rowHeight, drawing.size.height);
    }
    return at;
}

void BM_InspectorArtworkFromVectors(benchmark::State &state)
{
    const std::vector<Drawing> drawings = inspectorDrawings();
    const std::vector<cg::Point> at = layout(drawings);
    // The size is in pixels and the last argument is the scale: 640 × 1800 at 2 gives the 320 ×
    // 900 points that the layout and the clearing use.
    auto bitmap = cg::Context::createBitmap(640, 1800, 2);
    KesArtContext context(*bitmap);
    for (auto _ : state) {
        bitmap->clearRect(cg::Rect(0, 0, 320, 900));
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            // The translation adds to the current state, so without this save and its restore each
            // drawing would be shifted by the places of all those before it.
            context.save();
            context.translate(at[i].x, at[i].y);
            drawings[i].draw(context);
            context.restore();
        }
        benchmark::DoNotOptimize(bitmap->pixelAt(0, 0));
    }
    state.counters["drawings"] = double(drawings.size());
}
BENCHMARK(BM_InspectorArtworkFromVectors)->Unit(benchmark::kMillisecond);

void BM_InspectorArtworkFromCachedImages(benchmark::State &state)
{
    const std::vector<Drawing> drawings = inspectorDrawings();
    const std::vector<cg::Point> at = layout(drawings);
    std::vector<KesArtImagePtr> images;
    for (const Drawing &drawing : drawings) {
        // The image gets its own copy of the drawing function, so its handler does not depend on
        // the loop's reference.
        images.push_back(KesArtImage::imageWithSize(drawing.size, false, [draw = drawing.draw](KesArtContext &c, const cg::Rect &) {
            draw(c);
            return true;
        }));
        // The scale has to match that of the bitmap below. With another one, the picture at scale
        // 2 would first be rendered inside the timed loop.
        images.back()->bitmapForScale(2); // made once, before the drawing is timed
    }
    auto bitmap = cg::Context::createBitmap(640, 1800, 2);
    KesArtContext context(*bitmap);
    for (auto _ : state) {
        bitmap->clearRect(cg::Rect(0, 0, 320, 900));
        for (std::size_t i = 0; i < images.size(); ++i)
            images[i]->drawInRect(context, cg::Rect(at[i].x, at[i].y, drawings[i].size.width, drawings[i].size.height));
        benchmark::DoNotOptimize(bitmap->pixelAt(0, 0));
    }
    state.counters["drawings"] = double(drawings.size());
}
BENCHMARK(BM_InspectorArtworkFromCachedImages)->Unit(benchmark::kMillisecond);

} // namespace
