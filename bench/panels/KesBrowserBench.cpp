// The layer browser's refresh as a designer waits on it, in a scene of
// 10,000 layers (the card fixture: 1,666 cards of six layers).
//
// BM_BrowserRefreshAfterRename: the context of one rename (command 108)
// handed to the browser: rebuilt into items, the one dirty row refreshed, no
// reload. BM_BrowserRefreshAfterAddedLayer:
// a layer added and taken away by turns: the full reload each time, with
// widgets only for the rows in view. BM_BrowserRefreshAfterMove: a drag step,
// the selected card moved, at 1,000 and 10,000 layers. BM_DocumentRenameWithoutBrowser is the
// floor: the same rename processed through the document with no browser
// attached.
// The outline is offscreen, 240 × 800 points.

#include "commands/KesCommandClasses.h"
#include "document/KesDocument.h"
#include "editor/KesCommandRegistry.h"
#include "editor/KesSystemEvent.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "panels/KesBrowserPanelController.h"
#include "panels/KesBrowserView.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include "KesBenchCardScene.h"
#include "KesBenchEditSteps.h"
#include "KesBenchWidgetMain.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace {

KesDocumentPtr benchDocument(int layers = 10000)
{
    if (!KesCommandRegistry::hasApplicationClasses()) KesCommandRegistry::setApplicationClasses(KesCommandClasses());
    const KesModelPtr model = kesBenchModelOfLayers(layers);
    const KesModelPtr selected = KesModelNavigator::navigatorWithModel(model)->selectScenes(model->scenes());
    return KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(selected),
                                            KesBenchDocumentEnvironment(KesCommandRegistry::actionClasses()));
}

// The top-most card, renamed to one of two names by turns.
void benchRename(const KesDocumentPtr &document, int step)
{
    const KesLayerNavigatorPtr root =
        KesModelNavigator::navigatorWithModel(document->documentContext()->model())->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
    const KesLayerNavigatorPtr card = root->navigatorToSublayerAtIndex(root->sublayerCount() - 1);
    const auto data = ns::Dictionary::dictionaryWithPairs(
        {{ns::str("navigator"), card}, {ns::str("name"), ns::str(step % 2 ? QStringLiteral("Renamed A") : QStringLiteral("Renamed B"))}});
    document->processEventStream(KesSystemEvent::eventWithCommand(KesCommand_RenameObject, data)->stream());
}

struct BenchBrowser {
    explicit BenchBrowser(int layers = 10000) : document(benchDocument(layers))
    {
        panel.view()->resize(240, 800);
        panel.view()->show();
        panel.controller().setContextBridge(document);
    }
    ~BenchBrowser()
    {
        panel.controller().setContextBridge(nullptr);
        delete panel.view();
    }
    KesDocumentPtr document;
    KesBrowserPanelController panel;
};

void BM_BrowserRefreshAfterRename(benchmark::State &state)
{
    BenchBrowser browser;
    // The two contexts the document publishes for the two names, made once.
    benchRename(browser.document, 1);
    const KesContextPtr a = browser.document->documentContext();
    benchRename(browser.document, 2);
    const KesContextPtr b = browser.document->documentContext();
    int step = 0;
    for (auto _ : state) browser.panel.controller().setContext(++step % 2 ? a : b);
    if (browser.panel.browserView()->itemAtRow(1)->name() != (step % 2 ? QStringLiteral("Renamed A") : QStringLiteral("Renamed B")))
        state.SkipWithError("the row does not show the new name");
    state.counters["rows"] = static_cast<double>(browser.panel.browserView()->numberOfRows());
}
BENCHMARK(BM_BrowserRefreshAfterRename)->Unit(benchmark::kMillisecond);

// The same refresh followed by painting the outline's rows in view, as the
// screen will: the scene row's picture is drawn again each time, since a
// rename gives the scene a new root layer.
void BM_BrowserRefreshAndDrawAfterRename(benchmark::State &state)
{
    BenchBrowser browser;
    benchRename(browser.document, 1);
    const KesContextPtr a = browser.document->documentContext();
    benchRename(browser.document, 2);
    const KesContextPtr b = browser.document->documentContext();
    QWidget *outline = browser.panel.browserView();
    int step = 0;
    for (auto _ : state) {
        browser.panel.controller().setContext(++step % 2 ? a : b);
        benchmark::DoNotOptimize(outline->grab());
    }
    state.counters["pictures"] = static_cast<double>(browser.panel.controller().thumbnailCache().cachedThumbnailCount());
}
BENCHMARK(BM_BrowserRefreshAndDrawAfterRename)->Unit(benchmark::kMillisecond);

void BM_BrowserRefreshAfterAddedLayer(benchmark::State &state)
{
    BenchBrowser browser;
    const KesContextPtr start = browser.document->documentContext();
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(start->model())->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
    const KesContextPtr added = start->replacingModel(kes_cast<KesModel>(root->addNewSublayer(kesBenchLayer(KesLayerKind_Oval, "Added", 10, 10, 20, 20))));
    int step = 0;
    for (auto _ : state) browser.panel.controller().setContext(++step % 2 ? added : start);
    state.counters["rows"] = static_cast<double>(browser.panel.browserView()->numberOfRows());
}
BENCHMARK(BM_BrowserRefreshAfterAddedLayer)->Unit(benchmark::kMillisecond);

// A drag step: the selected card (the middle one) at one place and then at
// another, by turns, as every step of a drag hands the browser a context
// whose moved card is a new object. At 1,000 and 10,000 layers.
void BM_BrowserRefreshAfterMove(benchmark::State &state)
{
    BenchBrowser browser(static_cast<int>(state.range(0)));
    const KesContextPtr start = browser.document->documentContext();
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(start->model())->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
    const KesLayerPtr card = root->layer()->sublayers()[root->layer()->sublayers().size() / 2];
    const auto selected = kes_cast<KesModel>(root->editAllParentsAndSelectSublayers({card}));
    const auto movedTo = [&](double left) {
        const KesLayerNavigatorPtr selectedRoot = KesModelNavigator::navigatorWithModel(selected)->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
        auto attributes = ns::MutableDictionary::dictionary();
        attributes->setObject(KesNumber::numberWithValue(left), QStringLiteral("left"));
        return start->replacingModel(kes_cast<KesModel>(selectedRoot->navigatorToSublayer(card)->replaceWith(card->changingAttributes(attributes))));
    };
    const KesContextPtr a = movedTo(100), b = movedTo(101);
    KesBrowserController &controller = browser.panel.controller();
    controller.setContext(a);
    int step = 0;
    for (auto _ : state) controller.setContext(++step % 2 ? b : a);
    if (controller.rootItem()->children().front()->children().size() != root->layer()->sublayers().size()) state.SkipWithError("the rows are not the cards");
    state.counters["rows"] = static_cast<double>(browser.panel.browserView()->numberOfRows());
}
BENCHMARK(BM_BrowserRefreshAfterMove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DocumentRenameWithoutBrowser(benchmark::State &state)
{
    const KesDocumentPtr document = benchDocument();
    int step = 0;
    for (auto _ : state) benchRename(document, ++step);
}
BENCHMARK(BM_DocumentRenameWithoutBrowser)->Unit(benchmark::kMillisecond);

} // namespace

KES_BENCH_WIDGET_MAIN()
