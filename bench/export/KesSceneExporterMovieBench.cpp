// The MP4 kind's movie of a ten-second animation of the 100-layer 1920 ×
// 1080 card scene (every card sliding 200 points), 601 frames at 60 frames
// a second, from the exporter's resources to the file's bytes in a folder:
// frames rendered by the offscreen rasterizer on the main thread while the
// encoder codes the one before. The peer: the ffmpeg program encoding the
// same 601 frames, rendered once beforehand (in the same run, not timed)
// into a raw BGRA file (`ffmpeg -f rawvideo -pix_fmt bgra -s 1920x1080 -r
// 60 -i frames.bgra -c:v libx264 -pix_fmt yuv420p`). Wall-clock times.

#include "KesBenchCardScene.h"

#include "Orvo/Device/OrvoRasterizer.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "editor/KesContext.h"
#include "export/KesSceneExporter_Movie.h"
#include "Orvo/Device/OrvoDevice.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMovieFrames = 601;

// The card scene with every card's left edge keyframed over ten seconds.
KesContextPtr movingCardContext()
{
    const KesModelPtr still = kesBenchModelOfLayers(100);
    const KesScenePtr scene = still->scenes().front();
    KesLayerArray moved;
    for (const KesLayerPtr &card : scene->rootLayer()->sublayers()) {
        const double left = std::dynamic_pointer_cast<const KesNumber>(card->attributeValueForName(QStringLiteral("left")))->doubleValue();
        const auto keys = KesValueProvider_Keyframed::keyFrameValueProviderWithType(
            KesTypeNumber, nullptr, {KesNumber::numberWithValue(left), KesNumber::numberWithValue(left + 200)}, {0, 10},
            {KesTimingFunction_Linear::timingFunction()}, nullptr, nullptr);
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(keys, QStringLiteral("left"));
        moved.push_back(card->changingAttributes(changes));
    }
    const KesScenePtr animated = KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect{{0, 0}, {1920, 1080}}, moved);
    return KesContext::emptyContext()->replacingModel(KesModel::modelWithScenes({animated}, {}));
}

void kesBenchApplication()
{
    static int argc = 1;
    static char name[] = "bench_export_movie_scene";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

void BM_MovieExporterMP4CardScene(benchmark::State &state)
{
    kesBenchApplication();
    if (!OrvoDevice::device()) return state.SkipWithError("no GPU device");
    const KesContextPtr context = movingCardContext();
    const KesScenePtr scene = context->model()->scenes().front();
    const auto exporter = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_MovieMP4>(1);
    for (auto _ : state) {
        QTemporaryDir dir;
        KesError error;
        const KesSceneExporterResources resources = exporter->allResourcesForScene(*scene, *context, nullptr, &error);
        if (resources.size() != 1 || !resources[0].file) return state.SkipWithError(error.message.toUtf8().constData());
        if (!resources[0].file->writeToFileAtomically(dir.filePath(resources[0].name))) return state.SkipWithError("the movie was not written");
    }
    state.counters["frames"] = kMovieFrames;
}
BENCHMARK(BM_MovieExporterMP4CardScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FFmpegProgramMP4CardScene(benchmark::State &state)
{
    kesBenchApplication();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (program.isEmpty()) return state.SkipWithError("ffmpeg is not installed");
    if (!OrvoDevice::device()) return state.SkipWithError("no GPU device");
    // The same frames, rendered once into a raw file before the clock runs.
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("frames.bgra"));
    {
        const KesContextPtr context = movingCardContext();
        const KesScenePtr scene = context->model()->scenes().front();
        const auto rasterizer = OrvoRasterizer::rasterizerForSceneSize({1920, 1080}, 1);
        QFile file(raw);
        if (!rasterizer || !file.open(QIODevice::WriteOnly)) return state.SkipWithError("the frames could not be made");
        for (int i = 0; i < kMovieFrames; ++i) {
            const KesContextPtr at = context->replacingSettings(context->settings()->replacingTime(double(i) / 60, scene->name()));
            const cg::ImagePtr image = rasterizer->imageOfScene(scene, 1, true, *at);
            if (!image || file.write(image->data()) != qint64(1920) * 1080 * 4) return state.SkipWithError("a frame could not be made");
        }
    }
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.start(program, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                               QStringLiteral("-pix_fmt"), QStringLiteral("bgra"), QStringLiteral("-s"), QStringLiteral("1920x1080"), QStringLiteral("-r"),
                               QStringLiteral("60"), QStringLiteral("-i"), raw, QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"), dir.filePath(QStringLiteral("movie.mp4"))});
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) return state.SkipWithError("ffmpeg failed");
    }
    state.counters["frames"] = kMovieFrames;
}
BENCHMARK(BM_FFmpegProgramMP4CardScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
