/*
 * Checks how a layer navigator restyles and reshapes the layers selected beneath it: styles are
 * pasted, movies turned from automatic to manual, and outlines, strokes and projections turned
 * into Bezier layers. The tests build a model whose scene Home has a group Holder, run an
 * operation on a navigator and read the layers back by name from the root object it returns. An
 * operation does not alter the model it began from, so results are compared with the starting
 * layers, and a further edit has to begin from a navigator over the returned root. Where two
 * lookups give the same pointer, the layer was left untouched.
 */
#include "KesNavigatorFixtures.h"

#include "foundation/KesEquatableForAnimation.h"
#include "foundation/KesLinePath.h"
#include "geometry/KesGeometryTransformable.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesColor.h"
#include "values/KesImage.h"
#include "values/KesShadow.h"
#include "values/KesString.h"
#include "KesTestDocument.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Wraps one name and value in a set of changes, for attributes the tests set by name, such as
// string and rotationZ. Use the returned layer; the change is not made to the one passed in.
KesLayerPtr changed(const KesLayerPtr &layer, const char *name, const KesObjectPtr &value)
{
    return layer->changingAttributes(kes_test_document::changes({{name, value}}));
}

// A new picture object over a resource of the given bytes: pictures of equal bytes are equal in content.
KesImagePtr picture(const char *bytes)
{
    // The frame is the same blue square in each call, so the bytes are what tells two pictures
    // apart. The resource object is new in each call, even for equal bytes.
    QImage frame(4, 4, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(Qt::blue);
    return KesImage::imageWithResource(std::make_shared<const KesImageResource>(QStringLiteral("public.png"), QByteArray(bytes), 1, KesSize2D{4, 4},
                                                                                 std::make_shared<const cg::Image>(frame), 0));
}

// Since each call brings its own resource object, a resource address found in two layers shows
// that the navigator shared it, not that the test passed it in twice.
KesFillPtr pictureFill(const char *bytes)
{
    return KesFill::fillWithPaint(KesPaintImage::paintImageWithImage(picture(bytes), KesPaintFitMode_AspectFill, KesAttributeFillPrefix), true,
                                  KesAttributeFillPrefix);
}

// Gives the address of the image fill's first resource, for comparing identity, or null when the
// paint is not an image paint. A fill, a paint and at least one resource must be there, as none of
// these is checked.
const KesImageResource *resourceOfFill(const KesLayerPtr &layer)
{
    const auto paint = kes_cast<KesPaintImage>(layer->fill()->paint());
    return paint ? kes_cast<KesImage>(paint->image())->resources().front().get() : nullptr;
}

// Starts from the default Bezier stroke, so that strokes made here differ in width and placement
// alone.
KesStrokePtr stroke(double width, long placement)
{
    return KesStroke::defaultBezierStroke()->replacingWidth(KesNumber::numberWithValue(width))->replacingPlacement(placement);
}

// Holder in Home holding the layers, with those named selected.
struct Doc {
    KesModelPtr model;
    KesTestSceneContext context;

    // Layers in others come before Holder in the scene, so they lie behind it and outside the
    // selection. The names in selected must be found in the model, and an empty list leaves
    // nothing selected.
    Doc(const KesLayerArray &layers, std::initializer_list<const char *> selected, const KesLayerArray &others = {})
    {
        KesLayerArray all = others;
        all.push_back(kes_navigators::group("Holder", layers));
        // Selecting takes layer objects, not names, so a model without a selection has to exist
        // before the names can be looked up. The model that is kept is the one selectSublayers
        // returns.
        const KesModelPtr plain = KesModel::modelWithScenes({scene("Home", all)}, {});
        KesLayerArray selection;
        for (const char *name : selected) selection.push_back(layerNamed(plain, name));
        model = modelOf(navigatorTo(plain, "Home", "Holder")->selectSublayers(selection));
    }
    // Each call makes a navigator over the starting model. After an edit, make one over the
    // returned root instead, or the edit is not seen.
    KesLayerNavigatorPtr holder() const { return navigatorTo(model, "Home", "Holder"); }
    // Takes the root to search in, so that the same name can be read both in doc.model and in the
    // result of an operation.
    KesLayerPtr named(const KesObjectPtr &root, const char *name) const { return layerNamed(modelOf(root), name); }
};

} // namespace

// Applies four styles in a row to a mixed selection and then checks, layer by layer, which of them
// were taken. A kind without a given style is passed over and does not make the call fail.
TEST(LayerNavigatorStyles, PastedStylesGoOnlyToKindsThatHaveThem)
{
    Doc doc({rect("R"), kes_navigators::group("G", {rect("Inner")}), layer(KesLayerKind_Symbol, "S"), layer(KesLayerKind_Text, "T")}, {"R", "G", "S", "T"});
    const KesFillPtr fill = KesFill::fillWithPaint(KesPaint::defaultPaintWithAttributePrefix(KesAttributeFillPrefix), true, KesAttributeFillPrefix);
    const KesStrokePtr line = stroke(3, KesStrokePlacement_Center);
    const KesShadowContainerPtr shadow = KesShadowContainer::containerWithShadow(KesShadowContainer::defaultShadow(), true, KesAttributeOuterShadowPrefix);
    const KesBlurPtr blur = KesBlur::blurWithKind(KesBlurKind_Background, 4);

    KesObjectPtr root = doc.holder()->applyFillOnSelectedSublayers(fill);
    // Each call goes on from the root the last one returned, so the styles add up. Starting from
    // doc.holder() again would lose the fill. It also relies on the selection being carried along
    // in the returned root.
    root = navigatorTo(modelOf(root), "Home", "Holder")->applyStrokeOnSelectedSublayers(line);
    root = navigatorTo(modelOf(root), "Home", "Holder")->applyOuterShadowOnSelectedSublayers(shadow);
    root = navigatorTo(modelOf(root), "Home", "Holder")->applyBlurOnSelectedSublayers(blur);

    // The flags say which styles must differ from the starting layer. The group takes none of the
    // four, the symbol takes shadow and blur but no fill or stroke, and the text takes everything
    // but the stroke.
    const struct {
        const char *name;
        bool fill, stroke, shadow, blur;
    } cases[] = {{"R", true, true, true, true}, {"G", false, false, false, false}, {"S", false, false, true, true}, {"T", true, false, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesLayerPtr before = doc.named(doc.model, c.name);
        const KesLayerPtr after = doc.named(root, c.name);
        // Each layer holds a duplicate of its own, never the given object.
        EXPECT_EQ(after->fill() != before->fill(), c.fill);
        if (c.fill) {
            EXPECT_TRUE(after->fill()->isVisible() && after->fill().get() != fill.get());
        }
        EXPECT_EQ(after->stroke() != before->stroke(), c.stroke);
        if (c.stroke) {
            EXPECT_NE(after->stroke().get(), line.get());
        }
        EXPECT_EQ(after->outerShadow() != before->outerShadow(), c.shadow);
        if (c.shadow) {
            EXPECT_NE(after->outerShadow().get(), shadow.get());
        }
        EXPECT_EQ(after->blur() != before->blur(), c.blur);
        if (c.blur) {
            EXPECT_EQ(after->blur()->kind(), KesBlurKind_Background);
        }
    }
    // Unselected layers and the layers below the selection stay.
    EXPECT_EQ(doc.named(root, "Inner").get(), doc.named(doc.model, "Inner").get());
}

TEST(LayerNavigatorStyles, PicturesAreSharedWithTheDocumentAndAcrossLayers)
{
    // Two layers take one shared picture.
    Doc fresh({rect("A"), rect("B")}, {"A", "B"});
    // One fill is given for two layers. Each layer gets its own duplicate of the fill, yet both
    // duplicates have to lead to a single picture resource.
    const KesObjectPtr both = fresh.holder()->applyFillOnSelectedSublayers(pictureFill("pixels"));
    // Without this check two missing resources would compare equal in the next line.
    ASSERT_TRUE(resourceOfFill(fresh.named(both, "A")));
    EXPECT_EQ(resourceOfFill(fresh.named(both, "A")), resourceOfFill(fresh.named(both, "B")));

    // An equal picture already in the document is reused.
    Doc held({rect("A"), rect("B")}, {"A", "B"}, {rect("Old")->replacingFill(pictureFill("pixels"))});
    const KesImageResource *old = resourceOfFill(held.named(held.model, "Old"));
    // This fill brings a new resource with the same bytes as Old's. Finding Old's address in A and
    // B shows that the resource already in the document replaced the given one.
    const KesObjectPtr reused = held.holder()->applyFillOnSelectedSublayers(pictureFill("pixels"));
    EXPECT_EQ(resourceOfFill(held.named(reused, "A")), old);
    EXPECT_EQ(resourceOfFill(held.named(reused, "B")), old);
    // Strokes given one by one share the same way.
    const auto imageStroke = [](const char *bytes) {
        return KesStroke::defaultBezierStroke()->replacingPaint(
            KesPaintImage::paintImageWithImage(picture(bytes), KesPaintFitMode_AspectFill, KesAttributeStrokePrefix));
    };
    // The lambda makes a picture per call, so these two strokes and Old start with three separate
    // resources of equal bytes, and both strokes must end up at Old's. The search therefore covers
    // fills when strokes are applied.
    const KesObjectPtr strokes = held.holder()->applyStrokesOnSelectedLayers({imageStroke("pixels"), imageStroke("pixels")});
    for (const char *name : {"A", "B"}) {
        const auto paint = kes_cast<KesPaintImage>(held.named(strokes, name)->stroke()->paint());
        ASSERT_TRUE(paint);
        EXPECT_EQ(kes_cast<KesImage>(paint->image())->resources().front().get(), old) << name;
    }
}

TEST(LayerNavigatorStyles, TextStylesKeepTheLayersOwnString)
{
    // The layer says Hello while the style below says World, so the string read at the end tells
    // which of the two won.
    const KesLayerPtr hello = changed(layer(KesLayerKind_Text, "T"), "string", KesString::stringWithValue(QStringLiteral("Hello")));
    Doc doc({hello, rect("R")}, {"T", "R"});
    // The style carries a string as well as a font size, and only the size is to reach the layer.
    // The dictionary returned by the lambda is a temporary that lives to the end of this full
    // expression, so it can be passed by reference here.
    const KesTextPtr style = KesText::emptyText()->changingAttributes(*[] {
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(KesString::stringWithValue(QStringLiteral("World")), QStringLiteral("string"));
        changes->setObject(KesNumber::numberWithValue(21), QStringLiteral("fontSize"));
        return changes;
    }());
    const KesObjectPtr root = doc.holder()->applyTextStyleOnSelectedSublayers(style);
    const KesTextPtr text = doc.named(root, "T")->text();
    EXPECT_EQ(text->stringInContext(&doc.context), QStringLiteral("Hello"));
    EXPECT_DOUBLE_EQ(text->fontSizeInContext(&doc.context), 21);
    // R is selected too, but it is not a text layer, so it comes back as the same object.
    EXPECT_EQ(doc.named(root, "R").get(), doc.named(doc.model, "R").get());
}

TEST(LayerNavigatorStyles, StrokesGoBackToFrontAndTheirCountsMustMatch)
{
    KesLayerArray six;
    for (const char *name : {"L0", "L1", "L2", "L3", "L4", "L5"}) six.push_back(rect(name));
    Doc doc(six, {"L5", "L1", "L3"});
    // Strokes are dealt out in stacking order, not in the order of selection. L5 was named first,
    // yet the backmost selected layer L1 takes width 1, L3 takes 2 and L5 takes 3.
    const KesObjectPtr root = doc.holder()->applyStrokesOnSelectedLayers({stroke(1, 0), stroke(2, 0), stroke(3, 0)});
    const struct {
        const char *name;
        double width;
    } cases[] = {{"L1", 1}, {"L3", 2}, {"L5", 3}};
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(doc.named(root, c.name)->stroke()->widthInContext(&doc.context), c.width) << c.name;
    EXPECT_EQ(doc.named(root, "L2").get(), doc.named(doc.model, "L2").get());
    // Two strokes for three selected layers must fail as a whole instead of leaving one layer
    // without. The message gives the number of strokes first and the number of layers second.
    EXPECT_NE(failureOf([&] { doc.holder()->applyStrokesOnSelectedLayers({stroke(1, 0), stroke(2, 0)}); })
                  .find("Changed strokes (2) for different count of selected layers (3)"),
              std::string::npos);

    // Removing keeps the stroke's record and paint, hidden, and the model
    // takes further edits.
    const KesLayerPtr stroked = navigatorTo(modelOf(root), "Home", "Holder")->layer()->sublayers()[1];
    const KesModelPtr without = modelOf(navigatorTo(modelOf(root), "Home", "Holder")->removeStrokesOnSelectedLayers());
    // L1 stands at index 1 of the six, so it is the same layer that stroked holds from before the
    // removal.
    const KesLayerPtr removed = layerNamed(without, "L1");
    EXPECT_FALSE(removed->stroke()->isVisible());
    // The very same paint object stays on the hidden stroke, so that showing the stroke again
    // needs nothing restored.
    EXPECT_EQ(removed->stroke()->paint().get(), stroked->stroke()->paint().get());
    EXPECT_TRUE(navigatorTo(without, "Home", "Holder")->applyFillOnSelectedSublayers(KesFill::defaultFill()));
    // L1 was given width 1, and that width has to remain readable although the stroke no longer
    // shows.
    EXPECT_DOUBLE_EQ(removed->stroke()->widthInContext(&doc.context), stroked->stroke()->widthInContext(&doc.context));
    EXPECT_EQ(removed->stroke()->placement(), stroked->stroke()->placement());
}

// Converts an automatic movie in the fill and one in the stroke, and checks what is reset (mode
// and time) against what is kept (the movie and the attribute prefix).
TEST(LayerNavigatorStyles, AnAutomaticMovieBecomesManualAtTimeZeroAspectFit)
{
    // Neither movie starts as AspectFit: the fill has AspectFill and the stroke has Center. The
    // mode found after converting must therefore have been set by the conversion.
    const KesPaintPtr movie = KesPaintVideoAutomatic::paintVideoWithVideo(picture("movie"), KesPaintFitMode_AspectFill,
                                                                          {.volume = KesNumber::numberWithValue(1)}, KesAttributeFillPrefix);
    const KesPaintPtr strokeMovie = KesPaintVideoAutomatic::paintVideoWithVideo(picture("movie"), KesPaintFitMode_Center,
                                                                                {.volume = KesNumber::numberWithValue(1)}, KesAttributeStrokePrefix);
    const KesLayerPtr r = rect("R")
                              ->replacingFill(KesFill::fillWithPaint(movie, true, KesAttributeFillPrefix))
                              ->replacingStroke(KesStroke::defaultBezierStroke()->replacingPaint(strokeMovie));
    // Nothing is selected, because these conversions act on the navigator's own layer. They are
    // called on a navigator to R, not on one to Holder.
    Doc doc({r}, {});
    // Pairs each conversion with the way to read the paint it changes, so that the same checks run
    // for the fill and for the stroke.
    const struct {
        const char *prefix;
        std::function<KesObjectPtr(const KesLayerNavigator &)> convert;
        std::function<KesPaintPtr(const KesLayer &)> paint;
    } cases[] = {
        {"fill_", [](const KesLayerNavigator &n) { return n.convertFillFromAutomaticToManualVideoPaint(); },
         [](const KesLayer &l) { return l.fill()->paint(); }},
        {"stroke_", [](const KesLayerNavigator &n) { return n.convertStrokeFromAutomaticToManualVideoPaint(); },
         [](const KesLayer &l) { return l.stroke()->paint(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        const KesLayerPtr after = layerNamed(modelOf(c.convert(*navigatorTo(doc.model, "Home", "R"))), "R");
        const auto manual = kes_cast<KesPaintVideoManual>(c.paint(*after));
        ASSERT_TRUE(manual);
        EXPECT_EQ(manual->mode(), KesPaintFitMode_AspectFit);
        EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(manual->time())->doubleValue(), 0);
        // The prefix has to match the place the paint sits in, as its attributes are named by it.
        EXPECT_EQ(manual->attributePrefix(), QString::fromUtf8(c.prefix));
        // The movie is carried over as the same object, not as an equal copy.
        EXPECT_EQ(manual->video().get(), kes_cast<KesPaintVideo>(c.paint(*r))->video().get());
        // Only an automatic movie converts.
        EXPECT_NE(failureOf([&] { c.convert(*navigatorTo(modelOf(c.convert(*navigatorTo(doc.model, "Home", "R"))), "Home", "R")); }), "no failure");
    }
}

// Converts a text, a group and a rectangle in one call. The two with an outline become Bezier
// layers under their old names, and the group is passed over.
TEST(LayerNavigatorStyles, ShapesAndTextBecomeBezierLayersOfTheirOutline)
{
    const KesLayerPtr text = changed(layer(KesLayerKind_Text, "T", {{"width", 200}, {"height", 60}}), "string", KesString::stringWithValue("Hi"));
    Doc doc({text, kes_navigators::group("G", {rect("Inner")}), rect("R", 10, 10, 40, 20)}, {"T", "G", "R"});
    // One convertible layer in the selection is enough for a yes. The next line selects a group
    // alone, and even with a rectangle inside it the answer is no.
    EXPECT_TRUE(doc.holder()->canConvertSelectionToBezier());
    EXPECT_FALSE(Doc({kes_navigators::group("G", {rect("Inner")})}, {"G"}).holder()->canConvertSelectionToBezier());

    const KesObjectPtr root = doc.holder()->convertSelectionToBezierInContext(doc.context);
    for (const char *name : {"T", "R"}) {
        SCOPED_TRACE(name);
        const KesLayerPtr before = doc.named(doc.model, name);
        const KesLayerPtr after = doc.named(root, name);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->kind(), KesLayerKind_Bezier);
        // The new layer keeps the name but gets an ID of its own, so anything that refers to the
        // old layer by ID will not match the converted one.
        EXPECT_FALSE(after->redovovID()->isEqual(before->redovovID().get()));
        // The outline stays where it was on the canvas: the rectangle's
        // exactly, the glyphs inside the text's frame.
        const cg::Rect was = before->outlinePathWithTransform(before->transformInContext(doc.context), 1, doc.context)->boundingBox();
        // Each outline goes through its own layer's transform. A different origin or anchor in the
        // Bezier layer thus does no harm as long as the path makes up for it; only a shift on the
        // canvas shows.
        const cg::Rect is = after->outlinePathWithTransform(after->transformInContext(doc.context), 1, doc.context)->boundingBox();
        // R is 40 by 20 at (10, 10), so its left edge must stay at 10 and its bottom edge at 30.
        if (std::string(name) == "R") {
            EXPECT_NEAR(is.minX(), was.minX(), 1e-6);
            EXPECT_NEAR(is.maxY(), was.maxY(), 1e-6);
        } else {
            // A text's box before converting is that of its frame, while afterwards it is that of
            // the glyphs. The new box can be smaller and need only lie within the old one.
            EXPECT_GE(is.minX(), was.minX() - 1e-6);
            EXPECT_LE(is.maxX(), was.maxX() + 1e-6);
            EXPECT_GE(is.minY(), was.minY() - 1e-6);
            EXPECT_LE(is.maxY(), was.maxY() + 1e-6);
            // Guards against an empty outline, which has no glyphs to place at all.
            EXPECT_GT(is.size.width, 0);
        }
    }
    // G was selected along with the others and still comes back as the same object.
    EXPECT_EQ(doc.named(root, "G").get(), doc.named(doc.model, "G").get());
}

// Turns a stroke into a filled Bezier layer shaped like the band the stroke covers, once for each
// placement, and checks the band's box, winding rule, paint and hollow middle.
TEST(LayerNavigatorStyles, StrokesBecomeFilledBandsByPlacement)
{
    // The bands belong to a stroke 10 wide round a rectangle from (0, 0) to (100, 50). Inside
    // stays within the rectangle, so the outer edge does not move. Outside adds 10 on every side,
    // from -10 to 110 across, a width of 120. Centre adds half the stroke, from -5 to 105, a width
    // of 110.
    const struct {
        const char *name;
        long placement;
        cg::Rect band;
        KesWindingRule rule;
    } cases[] = {
        {"inside", KesStrokePlacement_Inside, cg::Rect(0, 0, 100, 50), KesWindingRule_NonZero},
        {"outside", KesStrokePlacement_Outside, cg::Rect(-10, -10, 120, 70), KesWindingRule_EvenOdd},
        {"centre", KesStrokePlacement_Center, cg::Rect(-5, -5, 110, 60), KesWindingRule_NonZero},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The colour is set under the stroke prefix, hence the name stroke_color. The band has to
        // show the same red through a paint with the fill prefix.
        const KesPaintPtr red = KesPaint::defaultPaintWithAttributePrefix(KesAttributeStrokePrefix)->changingAttributes(*[] {
            auto changes = ns::MutableDictionary::dictionary();
            changes->setObject(KesColor::red(), QStringLiteral("stroke_color"));
            return changes;
        }());
        const KesLayerPtr r = rect("R", 0, 0, 100, 50)->replacingStroke(stroke(10, c.placement)->replacingPaint(red));
        Doc doc({r, rect("Plain")}, {"R", "Plain"});
        const KesObjectPtr root = doc.holder()->convertSelectionStrokeToBezierInContext(doc.context);
        const KesLayerPtr band = doc.named(root, "R");
        ASSERT_EQ(band->kind(), KesLayerKind_Bezier);
        // Plain is selected as well but keeps the stroke that rect gives it, and it is not
        // converted.
        EXPECT_EQ(doc.named(root, "Plain").get(), doc.named(doc.model, "Plain").get());
        const cg::Rect box = band->outlinePathWithTransform(band->transformInContext(doc.context), 1, doc.context)->boundingBox();
        EXPECT_NEAR(box.minX(), c.band.minX(), 1e-6);
        EXPECT_NEAR(box.minY(), c.band.minY(), 1e-6);
        EXPECT_NEAR(box.maxX(), c.band.maxX(), 1e-6);
        EXPECT_NEAR(box.maxY(), c.band.maxY(), 1e-6);
        EXPECT_EQ(band->geometry()->windingRule(), c.rule);
        EXPECT_TRUE(band->fill()->isVisible());
        // The paint moved from a stroke to a fill, so its prefix has to move with it.
        EXPECT_EQ(band->fill()->paint()->attributePrefix(), KesAttributeFillPrefix);
        // Painted with the stroke's red.
        EXPECT_TRUE(KesIsEqualForAnimation(band->fill()->paint()->content(), KesColor::red()));
        // The fill now draws the band. A stroke left visible would be drawn round the band's own
        // edges on top of it.
        EXPECT_FALSE(band->stroke()->isVisible());
        // The band is hollow: the rectangle's centre is not in it.
        const cg::PathRef outline = band->pathForConversionApplyingAnchor(false, doc.context);
        // The path is in the layer's own coordinates, so the layer's position is taken off the
        // canvas point (50, 25) before asking whether the path contains it.
        const KesPoint3D position = band->positionInContext(doc.context);
        // The rule used for the test must be the geometry's own. Even-odd leaves out a point
        // enclosed by two nested contours whatever their direction, while non-zero winding depends
        // on the direction they run in.
        EXPECT_FALSE(outline->containsPoint({50 - position.x, 25 - position.y},
                                            c.rule == KesWindingRule_EvenOdd ? cg::FillRule::EvenOdd : cg::FillRule::Winding));
    }
}

// Back is redrawn as a Bezier layer lying in Front's plane, without moving on the canvas. The
// frontmost selected layer sets the plane and is not changed itself.
TEST(LayerNavigatorStyles, ProjectionPutsTheBackLayersInTheFrontOnesPlane)
{
    // Front is turned by 30 degrees while Back is not, so a Back that merely kept its own plane
    // would fail the rotation check.
    const KesLayerPtr front = changed(rect("Front", 100, 0, 40, 40), "rotationZ", KesNumber::numberWithValue(30));
    Doc doc({rect("Back", 0, 0, 50, 20), kes_navigators::group("G", {rect("Inner")}), front}, {"Back", "G", "Front"});
    const KesObjectPtr root = doc.holder()->projectSelectionToCommonPlaneInContext(doc.context);
    const KesLayerPtr back = doc.named(root, "Back");
    ASSERT_EQ(back->kind(), KesLayerKind_Bezier);
    // Back takes over the rotation and position of Front. Its path has to be reshaped to undo
    // them, which the box checks below prove: it still ends at 50 across and 20 down.
    EXPECT_NEAR(back->rotationInContext(doc.context).z, 30, 1e-9);
    EXPECT_NEAR(back->positionInContext(doc.context).x, front->positionInContext(doc.context).x, 1e-9);
    // The outline stays where it was, and the order of the layers too.
    const cg::Rect box = back->outlinePathWithTransform(back->transformInContext(doc.context), 1, doc.context)->boundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-6);
    EXPECT_NEAR(box.maxX(), 50, 1e-6);
    EXPECT_NEAR(box.maxY(), 20, 1e-6);
    EXPECT_EQ(namesOf(navigatorTo(modelOf(root), "Home", "Holder")->layer()->sublayers()), QStringList({"Back", "G", "Front"}));
    // Front already lies in the plane, and G is a group, so both come back as the same objects.
    EXPECT_EQ(doc.named(root, "Front").get(), doc.named(doc.model, "Front").get());
    EXPECT_EQ(doc.named(root, "G").get(), doc.named(doc.model, "G").get());

    // With one layer selected there is nothing to project onto its plane, and the call gives back
    // the very same model, not an equal copy.
    Doc one({rect("Back"), rect("Front")}, {"Front"});
    EXPECT_EQ(modelOf(one.holder()->projectSelectionToCommonPlaneInContext(one.context)).get(), one.model.get());
}
