// The other side of the cross-process clipboard tests: a process of its own
// that writes a layers pack to the system clipboard and serves it until the
// clipboard changes owner ("write"), or reads the pack another process wrote
// and then takes the clipboard itself ("read"). It reports on standard output,
// one "key value" line each, for the test to compare.

#include "storage/KesPastePack.h"

#include "KesTestCopyPasteNavigator.h"
#include "KesTestSceneContext.h"
#include "model/KesContentObject.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <cstdio>

namespace {

void report(const QString &key, const QString &value)
{
    std::printf("%s %s\n", qPrintable(key), qPrintable(value));
    std::fflush(stdout);
}

KesModelPtr sampleModel()
{
    const KesLayerPtr rectangle = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Rectangle 1"));
    const KesLayerPtr button = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("Button"), {}, nullptr);
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Scene 1"), cg::Rect(0, 0, 320, 480), {rectangle, button});
    return KesModel::modelWithScenes({scene}, {});
}

QString uuidText(const QUuid &uuid) { return uuid.toString(QUuid::WithoutBraces); }

void reportNavigator(const KesNavigatorWithCopyPastePtr &navigator)
{
    const auto *test = dynamic_cast<const KesTestCopyPasteNavigator *>(navigator.get());
    if (!test) return report(QStringLiteral("navigator"), QStringLiteral("none"));
    QStringList names;
    for (const KesLayerPtr &layer : test->model()->scenes().front()->rootLayer()->sublayers()) names.append(layer->name());
    report(QStringLiteral("layers"), names.join(QLatin1Char('|')));
    report(QStringLiteral("first-layer-id"), test->model()->scenes().front()->rootLayer()->sublayers().front()->redovovID()->stringRepresentation());
}

int write(QGuiApplication &app)
{
    const KesPasteboardPtr pasteboard = KesPasteboard::generalPasteboard();
    KesTestSceneContext context;
    KesTestCopyPasteNavigatorOptions options;
    options.items = [](const KesSceneEvaluationContext &) {
        return std::vector<KesContentObjectPtr>{KesContentObject::contentObjectWithUTI(QStringLiteral("public.utf8-plain-text"), QByteArray("Rectangle 1"))};
    };
    KesPastePackPtr pack = KesPastePack_Layers::packWithNavigator(KesTestCopyPasteNavigator::with(sampleModel(), options), context);
    if (!pack) return 2;
    pack->writeToPasteboard(*pasteboard);
    const QUuid uuid = pack->uuid();
    report(QStringLiteral("live-same"), KesPastePack_Layers::readFromPasteboard(*pasteboard) == pack ? QStringLiteral("1") : QStringLiteral("0"));
    report(QStringLiteral("date"), QString::number(pack->date().toMSecsSinceEpoch()));
    reportNavigator(pack->navigator());
    // Only the clipboard keeps the pack alive from here on.
    pack.reset();
    report(QStringLiteral("written"), uuidText(uuid));

    // Serve the clipboard until another process takes it (the pack then
    // leaves the table), or give up.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (KesPastePack::activePastePacks().packForUUID(uuid)) return;
        report(QStringLiteral("owner-changed"), uuidText(uuid));
        app.exit(0);
    });
    poll.start(5);
    QTimer::singleShot(60000, &app, [&] {
        report(QStringLiteral("timeout"), uuidText(uuid));
        app.exit(3);
    });
    return app.exec();
}

int read()
{
    const KesPasteboardPtr pasteboard = KesPasteboard::generalPasteboard();
    report(QStringLiteral("scenes-null"), KesPastePack_Scenes::readFromPasteboard(*pasteboard) ? QStringLiteral("0") : QStringLiteral("1"));
    report(QStringLiteral("live-null"), KesPastePack_Layers::readLiveFromPasteboard(*pasteboard) ? QStringLiteral("0") : QStringLiteral("1"));
    report(QStringLiteral("text"), QGuiApplication::clipboard()->text());
    const KesPastePack_LayersPtr pack = KesPastePack_Layers::readFromPasteboard(*pasteboard);
    if (!pack) {
        report(QStringLiteral("read"), QStringLiteral("none"));
        return 1;
    }
    report(QStringLiteral("date"), QString::number(pack->date().toMSecsSinceEpoch()));
    report(QStringLiteral("items"), QString::number(pack->additionalItems().size()));
    reportNavigator(pack->navigator());
    report(QStringLiteral("read"), uuidText(pack->uuid()));
    // Taking the clipboard tells the writer that its owner changed.
    pack->writeToPasteboard(*pasteboard);
    report(QStringLiteral("took"), uuidText(pack->uuid()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    KesTestCopyPasteNavigator::registerClass();
    const QStringList arguments = app.arguments();
    if (arguments.size() == 2 && arguments[1] == QStringLiteral("write")) return write(app);
    if (arguments.size() == 2 && arguments[1] == QStringLiteral("read")) return read();
    std::fprintf(stderr, "usage: %s write|read\n", argv[0]);
    return 64;
}
