// The update a connected device is sent after one attribute edit of the
// 5,000-layer card document, beside the full update of the same document: the
// payload of the mirror controller for a device on the previous model, up to
// the wrapped "update" message, and the same for a device that shows nothing.
// The first is what every edit costs while a device is connected; the peer
// is what connecting costs.

#include "KesBenchCardScene.h"

#include "document/KesDocument.h"
#include "editor/KesContext.h"
#include "mirror/KesMirrorController.h"
#include "mirror/KesMirrorMessages.h"
#include "model/KesCosmos.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Nothing on the screen: the benchmark only asks for payloads.
class KesBenchPresenter final : public KesMirrorPopoverPresenter {
public:
    void setToolbarButtonsOn(bool) override {}
    bool hasPopover() const override { return false; }
    void makePopover(KesMirrorController &) override {}
    bool isPopoverShown() const override { return false; }
    void closePopover() override {}
    void showPopover(QObject *) override {}
    void refreshDeviceTable() override {}
    void setPopoverContentSize(QSizeF) override {}
    void showNoDeviceAlert(bool) override {}
};

// The model with the first card's opacity changed.
KesModelPtr kesBenchWithOneEdit(const KesModelPtr &model)
{
    const KesScenePtr &scene = model->scenes().front();
    KesLayerArray cards = scene->rootLayer()->sublayers();
    KesLayer::Parts parts = cards.front()->parts();
    parts.opacity = KesNumber::numberWithValue(0.5);
    cards.front() = KesLayer::layerWithParts(parts);
    KesSceneArray scenes = model->scenes();
    scenes.front() = scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(cards));
    return model->replacingScenes(scenes);
}

struct KesBenchMirror {
    KesBenchMirror()
    {
        KesDocumentEnvironment environment;
        environment.actionClasses = KesActionClassList{};
        document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(first), std::move(environment));
        document->setDisplayName(QStringLiteral("Cards.tirra"));
        controller = KesMirrorController::controller(document, std::make_unique<KesBenchPresenter>());
    }

    // A device that was sent the first model and reported it.
    KesMirrorDevicePtr deviceOnFirstModel()
    {
        const KesMirrorDevicePtr device = KesMirrorDevice::deviceWithNetService(KesNetService::service(QStringLiteral("Bench"), KesMirrorServiceType, KesMirrorBrowsingDomain));
        benchmark::DoNotOptimize(controller->payloadForDevice(*device));
        const VyneClientPtr client = VyneClient::clientWithService(device->netService(), {});
        device->clientDidReceiveObject(*client, ns::Dictionary::dictionaryWithPairs(
                                                    {{ns::String::string(QStringLiteral("messageType")), ns::String::string(QStringLiteral("update done"))},
                                                     {ns::String::string(QStringLiteral("modelID")),
                                                      KesMirrorWireObjectFromMessage(KesCosmos::sharedCosmos()->cosmosIDForCosmosObject(first))}}));
        return device;
    }

    KesModelPtr first = kesBenchModelOfLayers(5000);
    KesModelPtr second = kesBenchWithOneEdit(first);
    KesDocumentPtr document;
    std::shared_ptr<KesMirrorController> controller;
};

QCoreApplication &kesBenchApplication()
{
    static int argc = 1;
    static char name[] = "bench_mirror";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_MirrorUpdateAfterOneEdit(benchmark::State &state)
{
    kesBenchApplication();
    KesBenchMirror bench;
    const KesMirrorDevicePtr device = bench.deviceOnFirstModel();
    bench.document->setContext(bench.document->documentContext()->replacingModel(bench.second));
    std::size_t objects = 0;
    for (auto _ : state) {
        const KesObjectPtr update = bench.controller->payloadForDevice(*device);
        benchmark::DoNotOptimize(update.get());
        const auto *payload = dynamic_cast<const ns::Dictionary *>(dynamic_cast<const ns::Dictionary &>(*update).objectForKey(QStringLiteral("payload")).get());
        objects = dynamic_cast<const ns::Array &>(*payload->objectForKey(QStringLiteral("ids"))).objects().size();
        if (!payload->objectForKey(QStringLiteral("fromModel"))) state.SkipWithError("the update is not against the device's model");
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_MirrorUpdateAfterOneEdit)->Unit(benchmark::kMillisecond);

void BM_MirrorFullUpdate(benchmark::State &state)
{
    kesBenchApplication();
    KesBenchMirror bench;
    const KesMirrorDevicePtr device = KesMirrorDevice::deviceWithNetService(KesNetService::service(QStringLiteral("Bench"), KesMirrorServiceType, KesMirrorBrowsingDomain));
    std::size_t objects = 0;
    for (auto _ : state) {
        const KesObjectPtr update = bench.controller->payloadForDevice(*device);
        benchmark::DoNotOptimize(update.get());
        const auto *payload = dynamic_cast<const ns::Dictionary *>(dynamic_cast<const ns::Dictionary &>(*update).objectForKey(QStringLiteral("payload")).get());
        objects = dynamic_cast<const ns::Array &>(*payload->objectForKey(QStringLiteral("ids"))).objects().size();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_MirrorFullUpdate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
