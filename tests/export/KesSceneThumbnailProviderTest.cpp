// The scene pictures of the symbol menus and the browser's layer pictures:
// when a scene is rendered, how often, in which turn and mode of the main
// loop, whom it is told to, where the picture lands in its bitmap, and which
// layer pictures a new context keeps. Rendered on lavapipe.

#include "export/KesLayerThumbnailCache.h"
#include "export/KesSceneThumbnailProvider.h"

#include "KesContextTestModels.h"
#include "KesTestGPU.h"
#include "KesTestSupport.h"
#include "platform/imageio/CGImage.h"
#include "platform/runloop/KesRunLoop.h"
#include "values/KesColor.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

using namespace kes_test_document;

namespace kes_thumbnail_test {

// A scene of the size wholly covered by one box of the colour.
KesScenePtr filledScene(const char *name, cg::Size size, const KesColorPtr &color)
{
    const KesLayerPtr box = layer(KesLayerKind_Rectangle, "Box", {{"left", 0}, {"top", 0}, {"width", size.width}, {"height", size.height}})
                                ->changingAttributes(changes({{"fill_color", color}}));
    return kesScene(name, {box}, size);
}

// The same logical scene with its box in another colour.
KesScenePtr recoloured(const KesScenePtr &scene, const KesColorPtr &color)
{
    const KesLayerPtr &root = scene->rootLayer();
    return scene->replacingRootLayer(root->replacingSublayers({root->sublayers().front()->changingAttributes(changes({{"fill_color", color}}))}));
}

// Each call in one log shared by every delegate of a test: "name scene-name".
struct Log {
    QStringList calls;
    std::vector<KesThumbnail> thumbnails;
};
class Recorder final : public KesSceneThumbnailProviderDelegate {
public:
    Recorder(Log &log, QString name) : m_log(log), m_name(std::move(name)) {}
    void thumbnailProviderHasThumbnailAvailable(KesSceneThumbnailSource &, const KesThumbnail &thumbnail) override
    {
        m_log.calls << m_name + QLatin1Char(' ') + thumbnail.scene->name();
        m_log.thumbnails.push_back(thumbnail);
    }

private:
    Log &m_log;
    QString m_name;
};

QString picturePath(const QString &name)
{
    const QDir dir(QDir::temp().filePath(QStringLiteral("tirra-thumbnail-pictures")));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

class SceneThumbnailProvider : public KesGPUTest {
protected:
    void SetUp() override
    {
        KesGPUTest::SetUp();
        KesRunLoop::main().reset();
    }
    void TearDown() override
    {
        KesRunLoop::main().reset();
        KesGPUTest::TearDown();
    }
    // The scenes in a context of a model of their own; answers them as placed.
    KesSceneArray place(const KesSceneArray &scenes)
    {
        context = KesContext::emptyContext()->replacingModel(kesModel(scenes));
        return context->model()->scenes();
    }
    std::shared_ptr<Recorder> recorder(const char *name) { return std::make_shared<Recorder>(log, QString::fromUtf8(name)); }
    std::shared_ptr<KesSceneThumbnailProvider> provider = KesSceneThumbnailProvider::sceneThumbnailProviderWithSize({32, 32}, 2.0);
    KesContextPtr context;
    Log log;
};

TEST_F(SceneThumbnailProvider, RequestsOfOneSceneBeforeATurnGiveOneRenderingOfTheNewest)
{
    if (!device) return;
    const KesScenePtr red = place({filledScene("Button", {64, 32}, KesColor::red())}).front();
    const KesContextPtr first = context;
    const KesScenePtr blue = place({recoloured(red, KesColor::blue())}).front();
    const auto a = recorder("a"), b = recorder("b");
    provider->requestThumbnailForScene(red, first, a);
    provider->requestThumbnailForScene(blue, context, b);
    // One pending request, holding the newest scene and context.
    ASSERT_EQ(provider->requestedSceneRedovovIDs().size(), 1u);
    EXPECT_EQ(provider->thumbnailRequestForRedovovSceneID(red->redovovID())->scene, blue);
    EXPECT_TRUE(log.calls.isEmpty()) << "told before the loop turned";
    EXPECT_TRUE(provider->renderingIsScheduled());

    KesRunLoop::main().runOnce();
    EXPECT_EQ(log.calls, QStringList({"a Button", "b Button"}));
    ASSERT_EQ(log.thumbnails.size(), 2u);
    EXPECT_EQ(log.thumbnails[0].scene, blue);
    EXPECT_EQ(log.thumbnails[0].context, context);
    EXPECT_EQ(log.thumbnails[0].image.cacheKey(), log.thumbnails[1].image.cacheKey()) << "rendered twice";
    EXPECT_EQ(log.thumbnails[0].image.pixel(32, 32), qRgb(0, 0, 255));
    EXPECT_FALSE(provider->renderingIsScheduled());
    EXPECT_EQ(KesRunLoop::main().pendingPerformCount(), 0u);
}

TEST_F(SceneThumbnailProvider, AFinishedPictureIsHandedOutAtOnceUntilTheSceneLooksDifferent)
{
    if (!device) return;
    const KesScenePtr red = place({filledScene("Card", {32, 32}, KesColor::red()), filledScene("Other", {32, 32}, KesColor::green())}).front();
    const auto a = recorder("a");
    provider->requestThumbnailForScene(red, context, a);
    KesRunLoop::main().runOnce();
    ASSERT_EQ(log.calls, QStringList({"a Card"}));
    const qint64 redPicture = log.thumbnails.back().image.cacheKey();

    struct Case {
        const char *name;
        std::function<KesScenePtr()> scene; // sets `context` too
        bool toldDuringTheCall;
        QRgb centre;
    };
    const Case cases[] = {
        {"the same scene in the same context", [&] { return red; }, true, qRgb(255, 0, 0)},
        // Another scene changes; this one keeps its root layer's visual ID.
        {"the same scene in a newer model",
         [&] {
             context = context->replacingModel(kesReplacing(context->model(), context->model()->scenes()[1],
                                                                               recoloured(context->model()->scenes()[1], KesColor::blue())));
             return context->model()->scenes().front();
         },
         true, qRgb(255, 0, 0)},
        {"the scene edited",
         [&] {
             const KesScenePtr old = context->model()->scenes().front();
             context = context->replacingModel(kesReplacing(context->model(), old, recoloured(old, KesColor::blue())));
             return context->model()->scenes().front();
         },
         false, qRgb(0, 0, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.calls.clear();
        const KesScenePtr scene = c.scene();
        provider->requestThumbnailForScene(scene, context, a);
        EXPECT_EQ(log.calls.size(), c.toldDuringTheCall ? 1 : 0);
        EXPECT_EQ(provider->requestedSceneRedovovIDs().size(), c.toldDuringTheCall ? 0u : 1u);
        EXPECT_EQ(provider->renderingIsScheduled(), !c.toldDuringTheCall);
        KesRunLoop::main().runOnce();
        ASSERT_EQ(log.calls.size(), 1);
        EXPECT_EQ(log.thumbnails.back().image.pixel(32, 32), c.centre);
        EXPECT_EQ(log.thumbnails.back().image.cacheKey() == redPicture, c.toldDuringTheCall);
        // The newest picture is the one kept.
        EXPECT_EQ(provider->thumbnailForRedovovSceneID(red->redovovID())->image.cacheKey(), log.thumbnails.back().image.cacheKey());
    }
}

// 64 × 32 into 32 × 32 points at 2 pixels a point: scale min(32/64, 32/32) × 2
// = 1, so the picture is 64 × 32 pixels, centred in 64 × 64 at (0, 16).
TEST_F(SceneThumbnailProvider, AWideSceneIsFittedAndCentredOnWholePixels)
{
    if (!device) return;
    struct Case {
        const char *name;
        cg::Size sceneSize;
        QRect filled; // in the 64 × 64 pixels, rows from the top
        int partialRow;  // a row the scene covers only in part, or -1
    };
    const Case cases[] = {
        {"64 × 32", {64, 32}, QRect(0, 16, 64, 32), -1},
        {"32 × 64", {32, 64}, QRect(16, 0, 32, 64), -1},
        // Scale 32/75: the scene is 21.3 pixels high, so the picture is 22, at
        // a floored (64 − 22) / 2 = 21, its last row a third covered.
        {"150 × 50", {150, 50}, QRect(0, 21, 64, 21), 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log = Log();
        const KesScenePtr scene = place({filledScene("Wide", c.sceneSize, KesColor::red())}).front();
        provider->requestThumbnailForScene(scene, context, recorder("a"));
        auto keep = recorder("kept");
        provider->requestThumbnailForScene(scene, context, keep);
        KesRunLoop::main().runOnce();
        ASSERT_EQ(log.thumbnails.size(), 1u);
        const QImage picture = log.thumbnails.front().image;
        picture.save(picturePath(QStringLiteral("scene-thumbnail-%1x%2.png").arg(c.sceneSize.width).arg(c.sceneSize.height)));
        EXPECT_EQ(picture.size(), QSize(64, 64));
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);
        long wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QRgb pixel = picture.pixel(x, y);
                const bool red = qRed(pixel) > 250 && qGreen(pixel) < 5 && qAlpha(pixel) > 250;
                const bool clear = qAlpha(pixel) == 0;
                if (y == c.partialRow) {
                    if (clear || qAlpha(pixel) == 255) ++wrong;
                } else if (c.filled.contains(x, y) ? !red : !clear) {
                    ++wrong;
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SceneThumbnailProvider, TurnsRenderOneAtATimeUnlessAllAreAskedForAtOnce)
{
    if (!device) return;
    const KesSceneArray scenes = place({filledScene("One", {32, 32}, KesColor::red()), filledScene("Two", {32, 32}, KesColor::green()),
                                        filledScene("Three", {32, 32}, KesColor::blue())});
    const auto a = recorder("a");
    for (const KesScenePtr &scene : scenes) provider->requestThumbnailForScene(scene, context, a);
    // Another event queued after the first turn: it runs between the turns.
    KesRunLoop::main().perform([&] { log.calls << QStringLiteral("event"); });
    KesRunLoop::main().runOnce();
    KesRunLoop::main().runOnce();
    EXPECT_EQ(log.calls, QStringList({"a One", "event", "a Two"}));

    // The rest, and everything asked for before the next turn, in that one turn.
    provider->makeAllThumbnailsAvailableAtOnce();
    const KesSceneArray more = place({filledScene("Four", {32, 32}, KesColor::red()), filledScene("Five", {32, 32}, KesColor::red())});
    for (const KesScenePtr &scene : more) provider->requestThumbnailForScene(scene, context, a);
    log.calls.clear();
    KesRunLoop::main().runOnce();
    EXPECT_EQ(log.calls, QStringList({"a Three", "a Four", "a Five"}));
    EXPECT_FALSE(provider->shouldMakeAllThumbnailsAvailableAtOnce());
    EXPECT_FALSE(provider->renderingIsScheduled());

    // With nothing pending the flag is cleared by the next turn alone.
    provider->makeAllThumbnailsAvailableAtOnce();
    const KesScenePtr six = place({filledScene("Six", {32, 32}, KesColor::red()), filledScene("Seven", {32, 32}, KesColor::red())}).front();
    provider->requestThumbnailForScene(six, context, a);
    log.calls.clear();
    KesRunLoop::main().runOnce();
    EXPECT_EQ(log.calls, QStringList({"a Six"}));
    EXPECT_FALSE(provider->shouldMakeAllThumbnailsAvailableAtOnce());
}

TEST_F(SceneThumbnailProvider, TurnsAlsoRunWhileAMenuTracksThePointer)
{
    if (!device) return;
    const KesScenePtr scene = place({filledScene("Menu", {32, 32}, KesColor::red())}).front();
    const auto a = recorder("a");
    KesRunLoopModeScope tracking(KesRunLoopMode::EventTracking);
    provider->requestThumbnailForScene(scene, context, a);
    KesRunLoop::main().runOnce();
    EXPECT_EQ(log.calls, QStringList({"a Menu"}));
}

TEST_F(SceneThumbnailProvider, ARequestWhoseDelegatesAreAllGoneIsNeverRendered)
{
    if (!device) return;
    const KesSceneArray scenes = place({filledScene("Gone", {32, 32}, KesColor::red()), filledScene("Kept", {32, 32}, KesColor::green())});
    auto gone = recorder("gone"), alsoGone = recorder("also gone");
    const auto kept = recorder("kept");
    provider->requestThumbnailForScene(scenes[0], context, gone);
    provider->requestThumbnailForScene(scenes[0], context, alsoGone);
    provider->requestThumbnailForScene(scenes[1], context, kept);
    gone.reset();
    alsoGone.reset();
    // The first turn passes over the abandoned request to the next one.
    KesRunLoop::main().runOnce();
    EXPECT_EQ(log.calls, QStringList({"kept Kept"}));
    EXPECT_EQ(provider->thumbnailForRedovovSceneID(scenes[0]->redovovID()), nullptr);
    EXPECT_TRUE(provider->requestedSceneRedovovIDs().empty());

    // One of two delegates left: only it is told.
    auto leaving = recorder("leaving");
    const KesScenePtr edited = place({recoloured(scenes[1], KesColor::blue())}).front();
    provider->requestThumbnailForScene(edited, context, leaving);
    provider->requestThumbnailForScene(edited, context, kept);
    leaving.reset();
    log.calls.clear();
    KesRunLoop::main().runOnce();
    EXPECT_EQ(log.calls, QStringList({"kept Kept"}));
}

TEST_F(SceneThumbnailProvider, RequestsNeedASceneAContextAndADelegate)
{
    const KesScenePtr scene = place({kesScene("Home")}).front();
    const auto a = recorder("a");
    EXPECT_KES_ASSERTION(provider->requestThumbnailForScene(nullptr, context, a), "scene != nil");
    EXPECT_KES_ASSERTION(provider->requestThumbnailForScene(scene, nullptr, a), "context != nil");
    EXPECT_KES_ASSERTION(provider->requestThumbnailForScene(scene, context, nullptr), "delegate != nil");
    EXPECT_TRUE(provider->requestedSceneRedovovIDs().empty());
}

// ---- the layer browser's pictures

TEST(LayerThumbnailCache, PicturesStayWhileTheirLayerLooksTheSame)
{
    const KesScenePtr home = kesScene("Home", {layer(KesLayerKind_Oval, "Dot", {{"left", 10}, {"top", 10}, {"width", 30}, {"height", 30}})
                                                   ->changingAttributes(changes({{"fill_color", KesColor::red()}}))});
    const KesScenePtr other = kesScene("Other");
    KesContextPtr context = KesContext::emptyContext()->replacingModel(kesModel({home, other}));
    const KesLayerPtr dot = context->model()->scenes().front()->rootLayer()->sublayers().front();

    KesLayerThumbnailCache cache;
    EXPECT_EQ(cache.thumbnailForLayer(dot), nullptr) << "drawn without a context";
    cache.setContext(context);
    const ns::ImagePtr picture = cache.thumbnailForLayer(dot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), cg::Size(16, 16));
    const cg::ImagePtr pixels = picture->CGImageForScale(2);
    ASSERT_TRUE(pixels);
    pixels->qImage().save(picturePath(QStringLiteral("layer-thumbnail-dot.png")));
    EXPECT_EQ(pixels->width(), 32u);
    const QRgb centre = pixels->qImage().pixel(16, 16);
    EXPECT_GT(qRed(centre), 200);
    EXPECT_LT(qGreen(centre), 60);
    EXPECT_EQ(cache.thumbnailForLayer(dot), picture) << "drawn again";

    struct Case {
        const char *name;
        std::function<KesContextPtr()> context;
        bool kept;
    };
    const Case cases[] = {
        {"another scene edited", [&] { return context->replacingModel(kesReplacing(context->model(), context->model()->scenes()[1], other->replacingName("Renamed"))); }, true},
        {"the same model again", [&] { return context->replacingModel(context->model()); }, true},
        {"a model without the layer", [&] { return KesContext::emptyContext()->replacingModel(kesModel({kesScene("Elsewhere")})); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cache.setContext(c.context());
        EXPECT_EQ(cache.cachedThumbnailCount(), c.kept ? 1u : 0u);
    }
    // Gone from the cache, and not drawn for a context that does not hold it.
    EXPECT_EQ(cache.thumbnailForLayer(dot), nullptr);
    EXPECT_TRUE(cache.renderedThumbnailImageOfLayer(*dot) == nullptr);
    // Back in a context that holds it: a new picture.
    cache.setContext(context);
    const ns::ImagePtr again = cache.thumbnailForLayer(dot);
    ASSERT_TRUE(again);
    EXPECT_NE(again, picture);
}

// A layer made anew (each edit makes one) is drawn again, and handed the
// picture it had a context before when the pixels are the same: a row showing
// it then sees no change. Only the last context's pictures are offered.
TEST(LayerThumbnailCache, ALayerDrawnAgainWithTheSamePixelsKeepsItsPicture)
{
    const KesScenePtr home = kesScene("Home", {layer(KesLayerKind_Oval, "Dot", {{"left", 10}, {"top", 10}, {"width", 30}, {"height", 30}})
                                                   ->changingAttributes(changes({{"fill_color", KesColor::red()}}))});
    KesContextPtr context = KesContext::emptyContext()->replacingModel(kesModel({home}));
    KesLayerThumbnailCache cache;
    cache.setContext(context);
    const auto dotOf = [](const KesContextPtr &in) { return in->model()->scenes().front()->rootLayer()->sublayers().front(); };
    // The context with the dot's attributes changed.
    const auto editing = [&dotOf](const KesContextPtr &in, const ns::DictionaryPtr &change) {
        const KesScenePtr scene = in->model()->scenes().front();
        const KesScenePtr edited = scene->replacingRootLayer(scene->rootLayer()->replacingSublayers({dotOf(in)->changingAttributes(change)}));
        return in->replacingModel(kesReplacing(in->model(), scene, edited));
    };
    const ns::ImagePtr first = cache.thumbnailForLayer(dotOf(context));
    ASSERT_TRUE(first);
    ns::ImagePtr last = first;

    struct Case {
        const char *name;
        ns::DictionaryPtr change;
        bool sameObject; // as the picture before the edit
        bool likeFirst;  // the pixels of the first picture
    };
    const Case cases[] = {
        {"moved", numbers({{"left", 50}, {"top", 5}}), true, true},
        {"recoloured", changes({{"fill_color", KesColor::blue()}}), false, false},
        {"red again, two contexts after its red picture", changes({{"fill_color", KesColor::red()}}), false, true},
        {"made wider", numbers({{"width", 90}}), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context = editing(context, c.change);
        cache.setContext(context);
        const ns::ImagePtr picture = cache.thumbnailForLayer(dotOf(context));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture == last, c.sameObject);
        EXPECT_EQ(cache.isSamePicture(picture, first), c.likeFirst);
        EXPECT_EQ(cache.thumbnailForLayer(dotOf(context)), picture) << "cached";
        last = picture;
    }
    // Another scale draws every picture again: none is offered from before.
    cache.setScale(3);
    cache.setContext(editing(context, numbers({{"left", 0}})));
    const ns::ImagePtr atThree = cache.thumbnailForLayer(dotOf(cache.context()));
    ASSERT_TRUE(atThree);
    EXPECT_NE(atThree, last);
    EXPECT_EQ(atThree->CGImageForScale(3)->width(), 48u);
}

} // namespace kes_thumbnail_test

namespace kes_thumbnail_test {
// A scene without layers gives a clear picture, and the turn ends.
TEST_F(SceneThumbnailProvider, ASceneWithoutLayersGivesAClearPicture)
{
    if (!device) return;
    const KesScenePtr empty = place({kesScene("Empty", {}, {375, 667})}).front();
    provider->requestThumbnailForScene(empty, context, recorder("a"));
    auto kept = recorder("kept");
    provider->requestThumbnailForScene(empty, context, kept);
    KesRunLoop::main().runOnce();
    ASSERT_EQ(log.calls, QStringList({"kept Empty"}));
    EXPECT_EQ(qAlpha(log.thumbnails.front().image.pixel(32, 32)), 0);
    // Asked again, it is handed out at once.
    provider->requestThumbnailForScene(empty, context, kept);
    EXPECT_EQ(log.calls.size(), 2);
}
} // namespace kes_thumbnail_test
