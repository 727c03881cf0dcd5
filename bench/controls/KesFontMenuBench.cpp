// The font pop-up's background build (every installed family's name
// measured, drawn in its face and scaled into a menu picture) against the
// floor of drawing each family's name once into a picture, and the first
// opening of the family pop-up after that build, from the press to the
// shown menu.

#include "KesBenchWidgetMain.h"

#include "controls/buttons/KesFontFamilyPopUpButton.h"
#include "controls/buttons/NSMenuItem+KesFont.h"

#include "platform/graphics/CGContext.h"
#include "platform/text/CTAttributedString.h"
#include "values/KesFontFace.h"

#include <QtWidgets/QMenu>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr double kesBenchScale = 2;

// The floor: each name laid out once in its face and drawn once into a bitmap of its size.
void BM_DrawEachFamilyNameOnce(benchmark::State &state)
{
    const std::vector<KesFontFamilyPtr> &families = KesFontFamily::allInstalledFamilies();
    for (auto _ : state) {
        for (const KesFontFamilyPtr &family : families) {
            const ct::AttributedString name(family->name(), family->primaryFace()->fontWithSize(ct::SystemFontSize()));
            const cg::Size size = ct::AttributedStringBoundingSize(name, std::numeric_limits<double>::infinity());
            auto bitmap = cg::Context::createBitmap(int(std::ceil(size.width * kesBenchScale)), int(std::ceil(size.height * kesBenchScale)), kesBenchScale);
            ct::AttributedStringDrawInRect(*bitmap, name, cg::Rect(0, 0, std::ceil(size.width), std::ceil(size.height)), false);
            benchmark::DoNotOptimize(bitmap->pixelAt(0, 0));
        }
    }
    state.counters["families"] = double(families.size());
}
BENCHMARK(BM_DrawEachFamilyNameOnce)->Unit(benchmark::kMillisecond);

// What the pop-up's worker does: every family's picture, drawn at the screen's scale.
void BM_FontItemsBackgroundBuild(benchmark::State &state)
{
    const std::vector<KesFontFamilyPtr> &families = KesFontFamily::allInstalledFamilies();
    for (auto _ : state) {
        const std::vector<KesFontNamePicture> pictures = KesFontMenuItems::namePicturesForFontFamilies(families, kesBenchScale);
        benchmark::DoNotOptimize(pictures.data());
    }
    state.counters["families"] = double(families.size());
}
BENCHMARK(BM_FontItemsBackgroundBuild)->Unit(benchmark::kMillisecond);

// Shows the menu as Qt's loop would (laid out, polished and painted) and closes it at once.
class KesBenchMenuShower final : public KesMenuPresenter {
public:
    QAction *popUpMenu(QMenu &menu, QAction *positioningItem, QPoint globalLocation) override
    {
        menu.popup(globalLocation, positioningItem);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(menu.sizeHint());
        menu.hide();
        return nullptr;
    }
};

void BM_FontFamilyPopUpFirstOpening(benchmark::State &state)
{
    const KesInstalled<KesMenuPresenter>::Override shower(std::make_shared<KesBenchMenuShower>());
    for (auto _ : state) {
        state.PauseTiming();
        QWidget window;
        window.resize(240, 80);
        auto *button = new KesFontFamilyPopUpButton(&window);
        button->setFrame(cg::Rect(10, 10, 170, 34));
        button->setLabel(QStringLiteral("Font"));
        button->awakeFromNib();
        button->waitForAllFonts();
        button->setSelectedFamily(KesFontFamily::defaultFamily());
        window.show();
        QCoreApplication::processEvents();
        KesPlatformEvent press;
        press.type = KesPlatformEventType_LeftMouseDown;
        press.locationOnScreen = button->convertPointToScreen(cg::Point(50, 20));
        state.ResumeTiming();
        // The first press makes the items from the drawn pictures, builds the menu and shows it.
        button->mouseDown(press);
    }
    state.counters["families"] = double(KesFontFamily::allInstalledFamilies().size());
}
BENCHMARK(BM_FontFamilyPopUpFirstOpening)->Unit(benchmark::kMillisecond);

} // namespace

// The menus and buttons need a widget application; offscreen unless a display is asked for.
KES_BENCH_WIDGET_MAIN()
