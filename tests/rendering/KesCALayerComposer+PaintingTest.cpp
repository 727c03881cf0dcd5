// Scenes composed into layer trees and painted as the canvas paints them.
#include "rendering/KesCALayerComposer.h"

#include "KesContextTestModels.h"
#include "KesTestSupport.h"

#include "platform/graphics/CGContext.h"
#include "platform/layers/CALayer+KestorAdditions.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "styles/KesFill.h"
#include "styles/KesPaintImage.h"
#include "values/KesColor.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"
#include "values/KesPaintFitMode.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kes_test_document;

namespace {

// Composes a one-scene model and paints the layer tree into an image. Model and context are made
// anew on each call, so whatever carries over from one call to the next is held by the composer or
// by the model layers passed in.
QImage kesPaintScene(KesCALayerComposer &composer, const KesScenePtr &scene, QSize size)
{
    const KesModelPtr model = kesModel({scene});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    const ca::LayerRef root = composer.CALayerForScene(*model->scenes()[0], *context);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and painting blends over what is there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Without a root layer the image stays transparent, which fails the colour checks instead of
    // crashing.
    if (root) ca::LayerRenderInPainter(*root, painter);
    painter.end();
    return image;
}

// The position is relative to the parent layer, which matters for boxes nested in others.
KesLayerPtr kesBox(const char *name, double x, double y, double w, double h)
{
    return layer(KesLayerKind_Rectangle, name, {{"left", x}, {"top", y}, {"width", w}, {"height", h}});
}

} // namespace

// A 40 × 20 red box at (10.5, 5) on a white 100 × 50 scene, with a 4-unit blue
// stroke inside it; the box's layer is at a fractional place.
TEST(KesCALayerComposerPainting, AShapeIsDrawnWhereTheSceneHasItWithItsStroke)
{
    KesCALayerComposer composer;
    const KesLayerPtr box = kesBox("Box", 10, 5, 40, 20)
                                ->changingAttributes(changes({{"fill_color", KesColor::red()},
                                                              {"stroke_isVisible", ns::Number::numberWithBool(true)},
                                                              {"stroke_color", KesColor::blue()},
                                                              {"stroke_width", KesNumber::numberWithValue(4)},
                                                              {"stroke_placement", ns::Number::numberWithInteger(1)}}));
    const QImage image = kesPaintScene(composer, kesScene("Home", {box}), QSize(100, 50));
    // Kept for looking at by eye; no check reads the file.
    image.save(QDir::temp().filePath(QStringLiteral("KesCALayerComposerPaintingTest-box.png")));
    // The alpha is kept in the colour, so a transparent pixel does not pass for opaque white.
    const auto at = [&](int x, int y) { return QColor::fromRgba(image.pixel(x, y)); };
    // The scene's fill around the box, the stroke inside its edge, the fill within.
    EXPECT_EQ(at(5, 2), QColor(Qt::white));
    EXPECT_EQ(at(30, 15), QColor(Qt::red));
    // The box covers x 10 to 50 and y 5 to 25, so a stroke 4 wide inside it fills x 10 to 14 and
    // 46 to 50, y 5 to 9 and 21 to 25. The samples at 11, 48, 6 and 23 fall in those bands; 9, 51
    // and 26 lie just outside the box.
    EXPECT_EQ(at(11, 15), QColor(Qt::blue));
    EXPECT_EQ(at(48, 15), QColor(Qt::blue));
    EXPECT_EQ(at(30, 6), QColor(Qt::blue));
    EXPECT_EQ(at(30, 23), QColor(Qt::blue));
    EXPECT_EQ(at(9, 15), QColor(Qt::white));
    EXPECT_EQ(at(51, 15), QColor(Qt::white));
    EXPECT_EQ(at(30, 26), QColor(Qt::white));

    // Only the colour changes: the same layers draw the new colour.
    const ca::LayerRef main = composer.cachedCALayerForRedovovID(box->redovovID());
    const QImage green = kesPaintScene(composer, kesScene("Home", {box->changingAttributes(changes({{"fill_color", KesColor::green()}}))}),
                                       QSize(100, 50));
    // Compares the layer objects themselves: the changed box keeps its ID, and the composer has to
    // update the layer it already has for that ID.
    EXPECT_EQ(composer.cachedCALayerForRedovovID(box->redovovID()), main);
    EXPECT_EQ(QColor::fromRgba(green.pixel(48, 15)), QColor(Qt::blue));
}

// The mask sits at (0, 0) in a holder at (10, 10), so it covers x and y from 10 to 30 in the
// scene. (15, 15) is within it and red; (50, 20) is within the holder but outside the mask, so the
// scene's white shows.
TEST(KesCALayerComposerPainting, AMaskChildShowsItsParentOnlyWhereItIs)
{
    KesCALayerComposer composer;
    const KesLayerPtr mask = kesBox("Mask", 0, 0, 20, 20)->replacingIsMask(true);
    const KesLayerPtr holder = kesBox("Holder", 10, 10, 60, 30)->changingAttributes(changes({{"fill_color", KesColor::red()}}));
    const KesLayerPtr masked = holder->replacingSublayers(KesLayerArray{mask});
    const QImage image = kesPaintScene(composer, kesScene("Home", {masked}), QSize(100, 50));
    image.save(QDir::temp().filePath(QStringLiteral("KesCALayerComposerPaintingTest-mask.png")));
    const auto at = [&](int x, int y) { return QColor::fromRgba(image.pixel(x, y)); };
    EXPECT_EQ(at(15, 15), QColor(Qt::red));
    EXPECT_EQ(at(50, 20), QColor(Qt::white));
}

// A picture red on its top half and blue below fills a 40 × 20 box at
// (10, 10) stretched; a text layer below it draws its string in black.
TEST(KesCALayerComposerPainting, PicturesAndTextAreUprightInTheScene)
{
    auto picture = cg::Context::createBitmap(4, 4);
    picture->setRGBFillColor(0, 0, 1, 1);
    // The bitmap context has its origin at the bottom left with y going up, so y from 0 to 2 is
    // the lower half and the red rectangle from 2 to 4 is the top.
    picture->fillRect(cg::Rect(0, 0, 4, 2));
    picture->setRGBFillColor(1, 0, 0, 1);
    picture->fillRect(cg::Rect(0, 2, 4, 2));
    const KesImageResourcePtr resource = KesImageResource::imageResourceFromCGImage(picture->createImage(), 1);
    // Stops the test here, since the fill below cannot be built without the resource.
    ASSERT_TRUE(resource);
    const KesFillPtr fill = KesFill::fillWithPaint(
        KesPaintImage::paintImageWithImage(KesImage::imageWithResource(resource), KesPaintFitMode_Stretch, KesAttributeFillPrefix), true,
        KesAttributeFillPrefix);
    const KesLayerPtr photo = kesBox("Photo", 10, 10, 40, 20)->replacingFill(fill);
    const KesLayerPtr title = layer(KesLayerKind_Text, "Title", {{"left", 10}, {"top", 40}, {"width", 80}, {"height", 30}});
    KesCALayerComposer composer;
    const QImage image = kesPaintScene(composer, kesScene("Home", {photo, title}, {100, 80}), QSize(100, 80));
    image.save(QDir::temp().filePath(QStringLiteral("KesCALayerComposerPaintingTest-upright.png")));
    // The box runs from y 10 to 30 and its middle is at 20, so y = 13 samples the top half and y =
    // 27 the lower. A picture drawn upside down would swap the two colours.
    EXPECT_EQ(QColor::fromRgba(image.pixel(30, 13)), QColor(Qt::red));
    EXPECT_EQ(QColor::fromRgba(image.pixel(30, 27)), QColor(Qt::blue));
    // Some ink of the text within its rectangle, none below it.
    int ink = 0, below = 0;
    // The scan starts at y = 40, below the photo's end at 30, so the photo's blue cannot be
    // counted as ink. The text's rectangle ends at 70.
    for (int y = 40; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // The conditional picks which counter is raised: rows 40 to 69 count as ink, rows 70
            // to 79 as below.
            if (c.lightness() < 128) (y < 70 ? ink : below)++;
        }
    // A loose bound, because the exact number of dark pixels depends on the font and its
    // rendering.
    EXPECT_GT(ink, 20);
    EXPECT_EQ(below, 0);
}

// Composing a scene again after it was painted redraws only what changed.
TEST(KesCALayerComposerPainting, AnUpdateThatChangesNothingRedrawsNothing)
{
    KesCALayerComposer composer;
    const KesLayerPtr card = kesBox("Card", 10.5, 5, 40, 30)->changingAttributes(changes({{"stroke_isVisible", ns::Number::numberWithBool(true)}}));
    const KesLayerPtr text = layer(KesLayerKind_Text, "Title", {{"left", 10}, {"top", 40}, {"width", 80}, {"height", 30}});
    const KesLayerPtr oval = layer(KesLayerKind_Oval, "Oval", {{"left", 60}, {"top", 5}, {"width", 20}, {"height", 20}});
    const KesScenePtr scene = kesScene("Home", {card, text, oval}, {100, 80});
    // This first paint draws the new layers, so that they no longer ask to be displayed.
    kesPaintScene(composer, scene, QSize(100, 80));
    const KesModelPtr model = kesModel({scene});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    // A second composition with no painting after it. A layer that needs display now was marked by
    // this composition, although the model and context objects are new and only the scene is the
    // same.
    const ca::LayerRef root = composer.CALayerForScene(*model->scenes()[0], *context);
    std::vector<QString> redrawn;
    ca::TraverseAllSublayers(*root, [&](ca::Layer &layer, bool *) {
        if (layer.needsDisplay()) redrawn.push_back(layer.className());
    });
    EXPECT_TRUE(redrawn.empty()) << redrawn.size();
}

namespace {

// The scene composed and painted rasterised, as the canvas shows it, once the
// cross-fades the composition started are over.
QImage kesPaintRasterisedInContext(KesCALayerComposer &composer, const KesContext &context, KesManualTimeSource &clock)
{
    const ca::LayerRef root = composer.CALayerForScene(*context.model()->scenes()[0], context);
    QImage image(160, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A missing root gives a transparent image; there is nothing to rasterise.
    if (!root) return image;
    // Set before the first pass, so both passes go through the rasterised path.
    root->setShouldRasterize(true);
    QPainter painter(&image);
    ca::LayerRenderInPainter(*root, painter);
    // Time stands still on the manual clock, so a cross-fade would stay at its start. One second
    // is added between the passes to let it finish.
    clock.advance(1);
    // Wipes the first pass, which may show a fade half done; the result must hold the second pass
    // alone.
    image.fill(Qt::transparent);
    ca::LayerRenderInPainter(*root, painter);
    return image;
}

// Gives the main run loop a manual clock, so animations move only when a test advances it and two
// paintings can be compared pixel for pixel.
class KesCALayerComposerKeptSubtrees : public ::testing::Test {
protected:
    void SetUp() override { KesRunLoop::main().setClock(clock); }
    // The main run loop outlives the fixture, so the clock is taken off it again and does not
    // reach into later tests.
    void TearDown() override { KesRunLoop::main().setClock(nullptr); }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(100);
};

} // namespace

// A composer leaves the layers of unchanged model layers alone from one frame
// to the next, yet paints what a new composer paints, wherever the change is:
// deep in the tree, in what only the context says (the text being edited), and
// back again to the frame before.
TEST_F(KesCALayerComposerKeptSubtrees, EveryChangeShowsAsInAFreshTree)
{
    const KesLayerPtr deep = kesBox("Deep", 4, 4, 12, 8)->changingAttributes(changes({{"fill_color", KesColor::red()}}));
    const KesLayerPtr card = kesBox("Card", 10, 10, 70, 40)->replacingSublayers({deep});
    const KesLayerPtr other = kesBox("Other", 100, 10, 40, 40)->changingAttributes(changes({{"fill_color", KesColor::blue()}}));
    const KesLayerPtr title = layer(KesLayerKind_Text, "Title", {{"left", 10}, {"top", 60}, {"width", 80}, {"height", 30}});
    // The tree has six main layers: the root, Group, Card, Deep, Other and Title. Those are the 6
    // updates expected of a first composition.
    KesScenePtr home = kesScene("Home", {group("Group", {card}), other, title}, {160, 100});
    // Text can be edited where the model's selection leads.
    home = home->replacingRootLayer(home->rootLayer()->replacingSelectedSublayers({title}, nullptr));
    const KesModelPtr plain = kesModel({home});
    const KesModelPtr model = plain->replacingSelectedScenes({plain->scenes()[0]}, plain->scenes()[0], {}, nullptr);

    // Model layers are replaced, not altered, so a change to Deep means new copies of Card, Group,
    // the root layer, the scene and the model around it. Other and Title go in as the same
    // objects, which lets the composer leave them alone.
    const auto replacingDeep = [&](const KesLayerPtr &changed) {
        const KesScenePtr &scene = model->scenes()[0];
        KesLayerArray top = scene->rootLayer()->sublayers();
        // Group is the first layer of the scene, so index 0 depends on the order in which the
        // scene was built.
        top[0] = top[0]->replacingSublayers({card->replacingSublayers({changed})});
        return model->replacingScenes({scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(top))});
    };
    struct Case {
        const char *change;
        // Makes the next context out of the one it is given and not from an empty one, so the two
        // stay related. The check at the end shows what is lost otherwise.
        std::function<KesContextPtr(const KesContextPtr &)> next;
        // For Deep that is Deep, Card, Group and the root, 4 in all; for Title it is Title and the
        // root, 2.
        std::size_t updated; // the changed layer and the main layers above it
    };
    const std::vector<Case> cases = {
        {"a deep layer's colour",
         [&](const KesContextPtr &c) { return c->replacingModel(replacingDeep(deep->changingAttributes(changes({{"fill_color", KesColor::green()}})))); }, 4},
        {"a deep layer moved",
         [&](const KesContextPtr &c) {
             return c->replacingModel(replacingDeep(deep->changingAttributes(changes({{"left", KesNumber::numberWithValue(30)}}))));
         },
         4},
        {"the text being edited",
         [&](const KesContextPtr &c) {
             // The model stays the same here. Only the settings name a text as being edited, so
             // the composer must notice a change that no model layer shows.
             return c->replacingSettings(c->settings()->replacingEditedText(KesTestModelLayerNavigator::to(model, *title->redovovID())));
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        const KesContextPtr before = KesContext::emptyContext()->replacingModel(model);
        KesCALayerComposer composer;
        const QImage first = kesPaintRasterisedInContext(composer, *before, *clock);
        // A new composer has nothing to keep, so the whole tree is updated.
        EXPECT_EQ(composer.numberOfCALayersUpdatedInLastComposition(), 6u);
        const KesContextPtr after = c.next(before);
        const QImage kept = kesPaintRasterisedInContext(composer, *after, *clock);
        EXPECT_EQ(composer.numberOfCALayersUpdatedInLastComposition(), c.updated);
        // A composer without history serves as the reference: if the kept layers were out of date,
        // its image would differ.
        KesCALayerComposer fresh;
        EXPECT_TRUE(kept == kesPaintRasterisedInContext(fresh, *after, *clock));
        // Guards the comparison above, which would prove little if the change had no visible
        // effect.
        EXPECT_FALSE(kept == first) << "the change shows";
        // Going back must bring the first image again, and the next check expects it to cost as
        // many updates as going forward.
        EXPECT_TRUE(kesPaintRasterisedInContext(composer, *before, *clock) == first);
        EXPECT_EQ(composer.numberOfCALayersUpdatedInLastComposition(), c.updated);
    }

    // A context whose cache was built afresh has keys of its own: every layer is updated.
    KesCALayerComposer composer;
    // Both calls use the same model object, so only the separately built contexts can account for
    // the full 6 updates.
    kesPaintRasterisedInContext(composer, *KesContext::emptyContext()->replacingModel(model), *clock);
    kesPaintRasterisedInContext(composer, *KesContext::emptyContext()->replacingModel(model), *clock);
    EXPECT_EQ(composer.numberOfCALayersUpdatedInLastComposition(), 6u);
}
