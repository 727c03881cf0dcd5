#include "Orvo/Surfaces/OrvoSurfaceComposer.h"

#include "Orvo/Paths/OrvoGlyphPaths.h"

#include "KesContextTestModels.h"
#include "OrvoComposerTestScenes.h"
#include "KesTestSupport.h"

#include "platform/text/CTFont.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "paths/KesPath.h"
#include "values/KesColor.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"
#include "values/KesPaintFitMode.h"
#include "values/KesString.h"
#include "values/KesTextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kes_test_document;
using namespace orvo_composer_test;

namespace {

KesLayerPtr withStrokeVisible(const KesLayerPtr &layer, bool visible)
{
    return layer->changingAttributes(changes({{"stroke_isVisible", ns::Number::numberWithBool(visible)}}));
}

// The one surface under the scene's root.
OrvoSurfacePtr composedLayer(OrvoSurfaceComposer &composer, const KesModelPtr &model, const KesContext &context)
{
    return composer.surfacesForScenes(model->scenes(), context).front()->subsurfaces().front();
}

const QString kFill = QStringLiteral("fill_");

} // namespace

TEST(OrvoSurfaceComposerLayerContent, OutlinesAndTheirRectangles)
{
    const KesLayerPtr hidden = withStrokeVisible(box("Hidden", 0, 0, 40, 30), false);
    const KesLayerPtr stroked = withStrokeVisible(box("Stroked", 0, 0, 40, 30), true);
    const KesModelPtr model = kesModel({kesScene("Home", {hidden, stroked})});
    const KesContextPtr context = contextOf(model);
    OrvoSurfaceComposer composer;
    const OrvoSurfacePtr root = composer.surfacesForScenes(model->scenes(), *context).front();
    const OrvoSurface &h = *root->subsurfaces()[0], &s = *root->subsurfaces()[1];
    ASSERT_EQ(h.fillPaths().size(), 1u);
    ASSERT_TRUE(h.strokePaths());
    EXPECT_TRUE(h.strokePaths()->empty());
    EXPECT_EQ(h.stroke(), nullptr);
    EXPECT_TRUE(OrvoBoundsEqual(h.fillPaths()[0]->bounds(), OrvoBounds{{0, 0}, {40, 30}}));
    EXPECT_EQ(s.fillPaths().size(), 1u);
    ASSERT_EQ(s.strokePaths()->size(), 1u);
    EXPECT_NE(s.stroke(), nullptr);
    const OrvoSurfaceComposerLayerInfo *record = composer.oldInfoForSurfaceID(h.surfaceID());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->fillBounds(), cg::Rect(0, 0, 40, 30));
    EXPECT_TRUE(record->hasFill());
    EXPECT_FALSE(record->hasStroke());

    // A bounds path of move-tos only draws nothing, yet the paints still get rectangles.
    cg::MutablePath moves;
    moves.moveTo(cg::Point(0, 0));
    moves.moveTo(cg::Point(10, 10));
    const KesLayerPtr points = withStrokeVisible(layer(KesLayerKind_Bezier, "Points"), true)
                                   ->changingAttributes(changes({{"path", KesPath::pathFromCGPath(moves.copy())}}));
    const KesModelPtr pointModel = kesModel({kesScene("Home", {points})});
    OrvoSurfaceComposer other;
    const OrvoSurfacePtr p = composedLayer(other, pointModel, *contextOf(pointModel));
    ASSERT_TRUE(KesCGPathHasOnlyMoveTos(points->geometry()->boundsPathInContext(*contextOf(pointModel))));
    EXPECT_TRUE(p->fillPaths().empty());
    EXPECT_TRUE(p->strokePaths()->empty());
    const OrvoSurfaceComposerLayerInfo *pointRecord = other.oldInfoForSurfaceID(p->surfaceID());
    ASSERT_TRUE(pointRecord);
    EXPECT_FALSE(pointRecord->fillBounds().isNull());
    EXPECT_FALSE(pointRecord->strokeBounds().isNull());
}

TEST(OrvoSurfaceComposerLayerContent, EmojiSurfaces)
{
    const ct::FontRef font = ct::Font::create(QStringLiteral("AppleColorEmoji"), 20);
    ASSERT_TRUE(font);
    const std::uint16_t smile = font->glyphForCharacter(U'\U0001F600');
    const OrvoSurfaceIDPtr textID = OrvoSurfaceID::empty()->addingRandom();
    // A 20 × 30 glyph rectangle: a 20 × 20 image centred in it.
    const OrvoSurfacePtr emoji = OrvoSurfaceComposer::emojiImageSubsurface(KesTextEmojiInfo(smile, cg::Rect(5, 7, 20, 30), QStringLiteral("😀")), textID);
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->name(), QStringLiteral("emoji"));
    EXPECT_TRUE(OrvoBoundsEqual(emoji->bounds(), OrvoBounds{{5, 12}, {25, 32}}));
    EXPECT_FLOAT_EQ(emoji->transformToParentSurfaceFromSurface().columns[3].x, 5);
    EXPECT_FLOAT_EQ(emoji->transformToParentSurfaceFromSurface().columns[3].y, 12);
    ASSERT_EQ(emoji->fillPaths().size(), 1u);
    EXPECT_TRUE(OrvoBoundsEqual(emoji->fillPaths()[0]->bounds(), OrvoBounds{{0, 0}, {20, 20}}));
    const auto *paint = dynamic_cast<const OrvoPaint_Image *>(emoji->fill().get());
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->rect(), cg::Rect(0, 0, 20, 20));
    EXPECT_TRUE(paint->isTransparent());
    EXPECT_EQ(paint->data().left(4), QByteArray("\x89PNG", 4));
    EXPECT_TRUE(emoji->shouldAntialias());
    EXPECT_FALSE(emoji->canDrawFromCache());
    EXPECT_EQ(emoji->surfaceID()->redovovLayerIDs().size(), 2u);
    EXPECT_FALSE(emoji->surfaceID()->isEqual(textID.get()));
    // No bitmap, or no area: no surface.
    EXPECT_EQ(OrvoSurfaceComposer::emojiImageSubsurface(KesTextEmojiInfo(0xFFFF, cg::Rect(0, 0, 20, 20), QString()), textID), nullptr);
    EXPECT_EQ(OrvoSurfaceComposer::emojiImageSubsurface(KesTextEmojiInfo(smile, cg::Rect(0, 0, 0, 30), QStringLiteral("😀")), textID), nullptr);
}

TEST(OrvoSurfaceComposerLayerContent, TextKeepsItsGlyphsAndEmojiUntilItsPathChanges)
{
    const auto textOf = [](const char *string) {
        return KesText::textWithString({.string = KesString::stringWithValue(QString::fromUtf8(string)),
                                        .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                        .fontSize = KesNumber::numberWithValue(30),
                                        .characterSpacing = KesNumber::numberWithValue(0),
                                        .lineSpacing = KesNumber::numberWithValue(0)});
    };
    const KesLayerPtr text = layer(KesLayerKind_Text, "T", {{"width", 200}, {"height", 60}})->replacingText(textOf("Hi 😀"));
    const KesModelPtr model = kesModel({kesScene("Home", {text}, {300, 100})});
    const KesContextPtr context = contextOf(model);
    OrvoSurfaceComposer composer;
    const OrvoSurfacePtr first = composedLayer(composer, model, *context);
    ASSERT_EQ(first->fillPaths().size(), 2u) << "H and i; the emoji has no outline";
    ASSERT_EQ(first->imageSubsurfaces().size(), 1u);
    EXPECT_TRUE(first->mask() & OrvoSurfaceMask_ClipsToBounds);
    EXPECT_TRUE(first->strokePaths()->empty());

    const KesScenePtr &home = model->scenes()[0];
    const auto replaced = [&](const KesLayerPtr &layer) {
        return kesReplacing(model, home, home->replacingRootLayer(home->rootLayer()->replacingSublayers({layer})));
    };
    // Only the colour: the same path objects and emoji surfaces, a new paint.
    const KesModelPtr recoloured = replaced(text->changingAttributes(changes({{"fill_color", KesColor::colorWithRed(1, 0, 0, 1)}})));
    const KesContextPtr second = context->replacingModel(recoloured);
    const OrvoSurfacePtr coloured = composedLayer(composer, recoloured, *second);
    EXPECT_NE(coloured, first);
    EXPECT_EQ(coloured->fillPaths(), first->fillPaths());
    EXPECT_EQ(coloured->imageSubsurfaces(), first->imageSubsurfaces());
    EXPECT_NE(coloured->fill(), first->fill());

    // Another string: new glyphs and new emoji surfaces with new IDs.
    const KesModelPtr rewritten = kesReplacing(recoloured, recoloured->scenes()[0],
                                               recoloured->scenes()[0]->replacingRootLayer(recoloured->scenes()[0]->rootLayer()->replacingSublayers(
                                                   {recoloured->scenes()[0]->rootLayer()->sublayers()[0]->replacingText(textOf("Ho 😀"))})));
    const OrvoSurfacePtr retyped = composedLayer(composer, rewritten, *second->replacingModel(rewritten));
    ASSERT_EQ(retyped->imageSubsurfaces().size(), 1u);
    EXPECT_NE(retyped->fillPaths(), first->fillPaths());
    EXPECT_FALSE(retyped->imageSubsurfaces()[0]->surfaceID()->isEqual(first->imageSubsurfaces()[0]->surfaceID().get()));
}

TEST(OrvoSurfaceComposerLayerContent, PaintConversion)
{
    const KesContextPtr context = KesContext::emptyContext();
    const OrvoSurfaceIDPtr id = OrvoSurfaceID::empty()->addingRandom();
    const cg::Rect bounds(0, 0, 100, 50);
    const auto convert = [&](const KesPaintPtr &paint, const cg::Rect &in = cg::Rect(0, 0, 100, 50), bool isFill = true) {
        return OrvoSurfaceComposer::orvoPaintForKesPaint(paint.get(), in, isFill, id, *context);
    };

    const auto colour = kes_cast<OrvoPaint_Color>(convert(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(1, 0, 0, 0.5), kFill)));
    ASSERT_TRUE(colour);
    EXPECT_FLOAT_EQ(colour->color().x, 1);
    EXPECT_FLOAT_EQ(colour->color().w, 0.5f);

    const auto angularModel = KesPaintGradientAngular::defaultPaintWithAttributePrefix(kFill);
    const auto angular = kes_cast<OrvoPaint_GradientAngular>(convert(angularModel));
    ASSERT_TRUE(angular);
    EXPECT_EQ(angular->angle(), 0.0f) << "the model's angular gradient has no start angle";
    const KesPoint2D centre = static_cast<const KesPaintGradientAngular &>(*angularModel).centerPointInBounds(bounds, context.get());
    EXPECT_FLOAT_EQ(angular->center().x, float(centre.x));
    EXPECT_FLOAT_EQ(angular->center().y, float(centre.y));
    const auto axialModel = KesPaintGradientAxial::defaultPaintWithAttributePrefix(kFill);
    const auto axial = kes_cast<OrvoPaint_GradientLinear>(convert(axialModel));
    ASSERT_TRUE(axial);
    EXPECT_FLOAT_EQ(axial->end().y, float(static_cast<const KesPaintGradientAxial &>(*axialModel).endPointInBounds(bounds, context.get()).y));
    EXPECT_TRUE(kes_cast<OrvoPaint_GradientRadial>(convert(KesPaintGradientRadial::defaultPaintWithAttributePrefix(kFill))));

    // Images: the resource's own bytes, fitted; nothing to show gives no paint.
    const QByteArray bytes("encoded picture");
    const auto imagePaint = [&](const KesImagePtr &image) { return KesPaintImage::paintImageWithImage(image, KesPaintFitMode_AspectFit, kFill); };
    const KesImagePtr picture = KesImage::imageWithResource(resource(bytes, 20, 20));
    const auto image = kes_cast<OrvoPaint_Image>(convert(imagePaint(picture)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->data().constData(), picture->resources()[0]->data().constData()) << "the shared buffer, not a copy";
    EXPECT_EQ(image->rect(), cg::Rect(25, 0, 50, 50));
    EXPECT_TRUE(image->isTransparent());
    EXPECT_EQ(convert(imagePaint(KesImage::zero())), nullptr) << "no resource";
    EXPECT_EQ(convert(imagePaint(picture), cg::Rect(0, 0, 100, 0)), nullptr) << "a layer narrowed to a line";

    // A manual video at 0.5 of a 10 s movie.
    const KesImagePtr movie = KesImage::imageWithResource(resource(QByteArray("movie"), 40, 20, 10));
    const auto manualPaint = KesPaintVideoManual::paintVideoWithVideo(movie, KesPaintFitMode_AspectFit, KesNumber::numberWithValue(0.5), kFill);
    const auto manual = kes_cast<OrvoPaint_Video>(convert(manualPaint, bounds, false));
    ASSERT_TRUE(manual);
    EXPECT_DOUBLE_EQ(manual->time(), 5);
    EXPECT_EQ(manual->speed(), 0);
    EXPECT_EQ(manual->volume(), 0);
    EXPECT_FALSE(manual->isAutomatic());
    EXPECT_FALSE(manual->isFill());
    EXPECT_FALSE(manual->isTransparent());
    EXPECT_EQ(manual->surfaceID(), id);
    EXPECT_EQ(manual->rect(), cg::Rect(0, 0, 100, 50));
    EXPECT_EQ(convert(manualPaint, cg::Rect(0, 0, 0, 50), false), nullptr) << "a layer narrowed to a line";
}

TEST(OrvoSurfaceComposerLayerContent, AutomaticVideoPastItsEnd)
{
    const KesImagePtr movie = KesImage::imageWithResource(resource(QByteArray("movie"), 40, 20, 10));
    const auto automatic = KesPaintVideoAutomatic::paintVideoWithVideo(
        movie, KesPaintFitMode_AspectFill, {.volume = KesNumber::numberWithValue(0.5), .speed = 1}, kFill);
    const KesLayerPtr filmed = box("Film", 0, 0, 40, 20)->replacingFill(KesFill::fillWithPaint(automatic, true, kFill));
    const KesModelPtr model = kesModel({kesScene("Home", {filmed})});
    struct Case {
        const char *name;
        double sceneTime;
        bool isAutomatic;
        double time;
    } cases[] = {{"playing", 4, true, 4}, {"past its end", 30, false, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesContextPtr base = contextOf(model);
        const KesContextPtr context = base->replacingSettings(base->settings()->replacingTime(c.sceneTime, QStringLiteral("Home")));
        OrvoSurfaceComposer composer;
        const OrvoSurfacePtr surface = composedLayer(composer, model, *context);
        const auto video = kes_cast<OrvoPaint_Video>(surface->fill());
        ASSERT_TRUE(video);
        EXPECT_EQ(video->isAutomatic(), c.isAutomatic);
        EXPECT_NEAR(video->time(), c.time, 1e-9);
        EXPECT_DOUBLE_EQ(video->volume(), 0.5);
        EXPECT_TRUE(video->isFill());
        EXPECT_TRUE(video->surfaceID()->isEqual(surface->surfaceID().get()));
        ASSERT_EQ(surface->allVideoPaints().size(), 1u);
    }
}

// Every placement of a glyph has one outline key, so one triangulation: at
// any place in a layer (the second layer lies at a fraction of a unit) and
// in every layer of the face and size, not in one of another size. A layer
// whose text runs far past its bounds gets paths only for the lines they
// show (the surface clips the rest away).
TEST(OrvoSurfaceComposerLayerContent, GlyphsShareOneOutlinePerFaceAndSizeAndOnlyShownLinesGetPaths)
{
    const auto textOf = [](const QString &string, double size) {
        return KesText::textWithString({.string = KesString::stringWithValue(string),
                                        .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                        .fontSize = KesNumber::numberWithValue(size),
                                        .characterSpacing = KesNumber::numberWithValue(0),
                                        .lineSpacing = KesNumber::numberWithValue(0)});
    };
    QString words;
    for (int i = 0; i < 4000; ++i) words += QStringLiteral("ab ba ");
    const KesLayerPtr longText = layer(KesLayerKind_Text, "Long", {{"width", 200}, {"height", 60}})->replacingText(textOf(words, 12));
    const KesLayerPtr shifted =
        layer(KesLayerKind_Text, "Shifted", {{"left", 7.3}, {"top", 80.6}, {"width", 120}, {"height", 30}})->replacingText(textOf(QStringLiteral("ba ab"), 12));
    const KesLayerPtr larger =
        layer(KesLayerKind_Text, "Larger", {{"left", 0}, {"top", 120}, {"width", 120}, {"height", 30}})->replacingText(textOf(QStringLiteral("a"), 13));
    const KesModelPtr model = kesModel({kesScene("Home", {longText, shifted, larger}, {300, 200})});
    const KesContextPtr context = contextOf(model);
    OrvoSurfaceComposer composer;
    const std::size_t madeBefore = OrvoGlyphPaths::cachedGlyphCount();
    const OrvoSurfacePtr root = composer.surfacesForScenes(model->scenes(), *context).front();
    ASSERT_EQ(root->subsurfaces().size(), 3u);
    // At most a, b and the space at 12 points and a at 13 were made, once each.
    EXPECT_LE(OrvoGlyphPaths::cachedGlyphCount() - madeBefore, 4u);
    std::vector<OrvoPathKeyPtr> keys;
    const auto distinctKeys = [&](const OrvoSurface &surface) {
        for (const OrvoPathPtr &path : surface.fillPaths()) {
            const OrvoPathKeyPtr key = OrvoPathKey::pathKeyWithPath(path, 1);
            if (std::none_of(keys.begin(), keys.end(), [&](const OrvoPathKeyPtr &k) { return k->isEqual(key.get()); })) keys.push_back(key);
        }
        return keys.size();
    };
    const OrvoSurface &shown = *root->subsurfaces()[0];
    // 24,000 glyphs in about 1,100 lines of 14.5 units; 60 units show about
    // five lines of 30 glyphs, and a line's height more on each side.
    EXPECT_GE(shown.fillPaths().size(), 100u);
    EXPECT_LE(shown.fillPaths().size(), 9u * 40u);
    EXPECT_EQ(distinctKeys(shown), 2u) << "a and b";
    EXPECT_EQ(distinctKeys(*root->subsurfaces()[1]), 2u) << "the same a and b";
    EXPECT_EQ(root->subsurfaces()[1]->fillPaths().size(), 4u);
    EXPECT_EQ(distinctKeys(*root->subsurfaces()[2]), 3u) << "an a of another size";
}
