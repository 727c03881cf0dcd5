/*
 * Edits the fills, gradients, blurs and symbols of layers through navigators and checks the
 * document that comes back. A test builds a small model with a scene called Home, walks to a layer
 * in it, calls an edit and turns the returned root object into a model with modelOf. The outcome
 * is read from that new model by layer name, while the model held by Doc still shows the state
 * before. An edit that builds on an earlier one therefore needs a navigator made from the returned
 * model. Where nothing should change, pointers are compared, since the old instance is expected
 * back.
 */
#include "KesNavigatorFixtures.h"

#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "styles/KesStroke.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

#include <cmath>

using namespace kes_navigators;

namespace {

// The bytes are plain words, not encoded picture data; they only let a test tell one resource from
// another. The decoded frame is handed over beside them, and a duration above 0 is what the movie
// case passes.
KesImagePtr picture(const char *bytes, double duration = 0)
{
    // The frame measures 4 by 4 to agree with the KesSize2D given to the resource below.
    QImage frame(4, 4, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(Qt::green);
    return KesImage::imageWithResource(std::make_shared<const KesImageResource>(QStringLiteral("public.png"), QByteArray(bytes), 1, KesSize2D{4, 4},
                                                                                 std::make_shared<const cg::Image>(frame), duration));
}

// Works on a bare layer without a navigator, so it can prepare layers before any model holds them.
KesLayerPtr changed(const KesLayerPtr &layer, std::initializer_list<std::pair<const char *, KesObjectPtr>> values)
{
    auto changes = ns::MutableDictionary::dictionary();
    for (const auto &[name, value] : values) changes->setObject(value, QString::fromUtf8(name));
    return layer->changingAttributes(changes);
}

// Evaluates the attribute in the context instead of reading a stored value. The attribute must
// yield a KesNumber, as the cast result is used at once.
double number(const KesLayerPtr &layer, const char *name, const KesTestSceneContext &context)
{
    return kes_cast<KesNumber>(layer->valueForAttribute(QString::fromUtf8(name), context))->doubleValue();
}

// A rectangle filled with a gradient of the kind and three stops.
KesLayerPtr gradientRect(const char *name, bool radial)
{
    const KesGradientPtr three = KesGradient::randomGradientWithCount(3);
    // Both arms are converted to KesPaintPtr because the conditional operator needs one common
    // type, which pointers to two different paint classes don't offer.
    const KesPaintPtr paint = radial ? KesPaintPtr(KesPaintGradientRadial::defaultPaintWithAttributePrefix(KesAttributeFillPrefix))
                                     : KesPaintPtr(KesPaintGradientAxial::defaultPaintWithAttributePrefix(KesAttributeFillPrefix));
    // The gradient fill goes in first, and the three stops are then set on it through the
    // fill_gradient attribute.
    const KesLayerPtr plain = rect(name)->replacingFill(KesFill::fillWithPaint(paint, true, KesAttributeFillPrefix));
    return changed(plain, {{"fill_gradient", three}});
}

// Both at and root start from the stored model on every call, so edits made through them are
// independent of each other. To continue from an edit, pass its result to navigatorTo or
// navigatorWithModel.
struct Doc {
    KesModelPtr model;
    KesTestSceneContext context;
    explicit Doc(const KesSceneArray &scenes) : model(KesModel::modelWithScenes(scenes, {})) {}
    KesLayerNavigatorPtr at(const char *name) const { return navigatorTo(model, "Home", name); }
    KesLayerNavigatorPtr root() const { return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName("Home")->navigatorToRootLayer(); }
};

} // namespace

TEST(LayerNavigatorPaints, DroppedPicturesAndMoviesBecomeFills)
{
    Doc doc({scene("Home", {rect("R")})});
    const KesImagePtr first = picture("first");
    // The first drop puts an image paint in place and sets the fit mode itself, which gives the
    // second drop below something to preserve.
    const KesModelPtr dropped = modelOf(doc.at("R")->adjustFillImage(first, doc.context));
    const auto image = kes_cast<KesPaintImage>(layerNamed(dropped, "R")->fill()->paint());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mode(), KesPaintFitMode_AspectFill);
    EXPECT_TRUE(layerNamed(dropped, "R")->fill()->isVisible());

    // A second picture replaces only the picture: a fit mode set since stays.
    const KesModelPtr refit = modelOf(navigatorTo(dropped, "Home", "R")->changeAttributes([] {
        auto changes = ns::MutableDictionary::dictionary();
        // Stretch differs from the AspectFill of the first drop; with the same mode, the later
        // check could not tell a kept mode from a reset one.
        changes->setObject(ns::Number::numberWithInteger(KesPaintFitMode_Stretch), QStringLiteral("fill_fitMode"));
        return changes;
    }()));
    const KesImagePtr second = picture("second");
    const KesModelPtr again = modelOf(navigatorTo(refit, "Home", "R")->adjustFillImage(second, doc.context));
    const auto replaced = kes_cast<KesPaintImage>(layerNamed(again, "R")->fill()->paint());
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->mode(), KesPaintFitMode_Stretch);
    // The mode check alone would also pass if the second drop did nothing, so the resource bytes
    // are compared too.
    EXPECT_EQ(kes_cast<KesImage>(replaced->image())->resources().front()->data(), QByteArray("second"));

    // A movie: muted, once, at once, aspect fit.
    const KesModelPtr movie = modelOf(doc.at("R")->adjustFillVideo(picture("movie", 4), doc.context));
    // This drop starts from the original R, so neither the image paint nor the Stretch mode set
    // above can influence the video's settings.
    const auto video = kes_cast<KesPaintVideoAutomatic>(layerNamed(movie, "R")->fill()->paint());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->mode(), KesPaintFitMode_AspectFit);
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(video->volume())->doubleValue(), 0);
    EXPECT_EQ(video->speed(), 1);
    EXPECT_EQ(video->delay(), 0);
    EXPECT_EQ(video->trimStart(), 0);
    EXPECT_EQ(video->trimEnd(), 0);
    EXPECT_FALSE(video->isLooping());
    EXPECT_EQ(video->attributePrefix(), KesAttributeFillPrefix);
}

TEST(LayerNavigatorPaints, GradientPointsMoveByTheRadialRule)
{
    Doc doc({scene("Home", {gradientRect("Axial", false), gradientRect("Radial", true)})});
    // NAN has two roles here. In start it asks the edit to leave that coordinate alone; in the
    // expected columns it means the value from before the edit. The second row, start {NAN, 0.4},
    // thus expects the old start x, a start y of 0.4 and both old end coordinates.
    const struct {
        const char *name;
        KesRelativePoint start;
        double startX, startY, endX, endY;
    } cases[] = {
        {"Axial", {0.3, 0.7}, 0.3, 0.7, NAN, NAN},
        {"Axial", {NAN, 0.4}, NAN, 0.4, NAN, NAN},
    };
    for (const auto &c : cases) {
        // Both rows use the layer called Axial, so the start x is added to tell their failures
        // apart.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.start.x));
        const KesLayerPtr before = layerNamed(doc.model, c.name);
        EXPECT_FALSE(doc.at(c.name)->hasRadialGradientForAttributePrefix(KesAttributeFillPrefix));
        const KesLayerPtr after = layerNamed(modelOf(doc.at(c.name)->adjustGradientStartPoint(c.start, KesAttributeFillPrefix, doc.context)), c.name);
        // NaN: the coordinate stays as it was.
        const auto expect = [&](const char *attribute, double value) {
            const double expected = std::isnan(value) ? number(before, attribute, doc.context) : value;
            EXPECT_NEAR(number(after, attribute, doc.context), expected, 1e-9) << attribute;
        };
        // All four coordinates are checked after moving the start point alone, so an edit that
        // dragged the end point along would fail.
        expect("fill_gradientStartPointX", c.startX);
        expect("fill_gradientStartPointY", c.startY);
        expect("fill_gradientEndPointX", c.endX);
        expect("fill_gradientEndPointY", c.endY);
    }
    // A radial gradient is placed by its centre and radius: its end points
    // move together, and the centre stays.
    EXPECT_TRUE(doc.at("Radial")->hasRadialGradientForAttributePrefix(KesAttributeFillPrefix));
    // The question is asked per prefix: a radial fill does not make the stroke of the same layer
    // radial.
    EXPECT_FALSE(doc.at("Radial")->hasRadialGradientForAttributePrefix(KesAttributeStrokePrefix));
    const KesLayerPtr end = layerNamed(modelOf(doc.at("Radial")->adjustGradientEndPoint({0.9, 0.1}, KesAttributeFillPrefix, doc.context)), "Radial");
    EXPECT_NEAR(number(end, "fill_gradientCenterPointX", doc.context), 0.5, 1e-9);
    // NAN works here as it does for the axial points: {0.2, NAN} moves the centre from x 0.5 to
    // 0.2 and leaves y at 0.5.
    const KesLayerPtr centre = layerNamed(modelOf(doc.at("Radial")->adjustGradientCenterPoint({0.2, NAN}, KesAttributeFillPrefix, doc.context)), "Radial");
    EXPECT_NEAR(number(centre, "fill_gradientCenterPointX", doc.context), 0.2, 1e-9);
    EXPECT_NEAR(number(centre, "fill_gradientCenterPointY", doc.context), 0.5, 1e-9);
    const KesLayerPtr radius = layerNamed(modelOf(doc.at("Radial")->adjustGradientRadius(0.25, KesAttributeFillPrefix, doc.context)), "Radial");
    EXPECT_NEAR(number(radius, "fill_gradientRadius", doc.context), 0.25, 1e-9);
}

TEST(LayerNavigatorPaints, AGradientKeepsTwoStops)
{
    Doc doc({scene("Home", {gradientRect("G", false)})});
    // Takes a plain object pointer so that it accepts both the stored model and the root object an
    // edit returns.
    const auto gradientOf = [&](const KesObjectPtr &root) {
        return kes_cast<KesGradient>(layerNamed(modelOf(root), "G")->valueForAttribute(QStringLiteral("fill_gradient"), doc.context));
    };
    const KesGradientPtr three = gradientOf(doc.model);
    // Deleting index 1 from stops 0, 1, 2 leaves 0 and 2, so the new second colour must equal the
    // old third one. The colours are compared with those read from the document, as the gradient
    // is not built from fixed ones.
    const KesGradientPtr two = gradientOf(doc.at("G")->deleteGradientColorStop(1, KesAttributeFillPrefix, doc.context));
    ASSERT_EQ(two->count(), 2u);
    EXPECT_TRUE(two->colors()[0]->isEqual(three->colors()[0].get()));
    EXPECT_TRUE(two->colors()[1]->isEqual(three->colors()[2].get()));
    const KesModelPtr twoStops = modelOf(doc.at("G")->deleteGradientColorStop(1, KesAttributeFillPrefix, doc.context));
    // With two stops left the deletion is refused, and the same model instance comes back.
    EXPECT_EQ(modelOf(navigatorTo(twoStops, "Home", "G")->deleteGradientColorStop(0, KesAttributeFillPrefix, doc.context)).get(), twoStops.get());
    // Index 3 is one past the end of three stops, which also leaves the model untouched.
    EXPECT_EQ(modelOf(doc.at("G")->deleteGradientColorStop(3, KesAttributeFillPrefix, doc.context)).get(), doc.model.get());
}

TEST(LayerNavigatorPaints, BlurIsSwitchedOnlyWhereItDiffers)
{
    // Kind and radius both differ from the layer blur of radius 10 that switching on creates, so
    // an overwritten blur would be noticed.
    const KesLayerPtr blurred = rect("Blurred")->replacingBlur(KesBlur::blurWithKind(KesBlurKind_Background, 3));
    Doc doc({scene("Home", {blurred, rect("P"), rect("Q")})});
    // Selecting yields a new model. The root navigator has to be taken again from it, because
    // doc.root() still sees the document without this selection.
    const KesModelPtr selected = modelOf(doc.root()->selectSublayers(doc.root()->layer()->sublayers()));
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(selected)->navigatorToSceneWithName("Home")->navigatorToRootLayer();
    const KesModelPtr on = modelOf(root->toggleBlurOfSelectedSublayersTo(true));
    EXPECT_EQ(layerNamed(on, "Blurred").get(), layerNamed(selected, "Blurred").get());
    for (const char *name : {"P", "Q"}) {
        const KesBlurPtr blur = layerNamed(on, name)->blur();
        ASSERT_TRUE(blur) << name;
        EXPECT_EQ(blur->kind(), KesBlurKind_Layer);
        EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(blur->radius())->doubleValue(), 10);
    }
    // P and Q must not share one blur object, even though their settings are equal.
    EXPECT_NE(layerNamed(on, "P")->blur().get(), layerNamed(on, "Q")->blur().get());
    // Switching off starts from the model that was just switched on, whose selection still covers
    // the three layers. The background blur goes as well, so the kind plays no part in removal.
    const KesModelPtr off = modelOf(KesModelNavigator::navigatorWithModel(on)->navigatorToSceneWithName("Home")->navigatorToRootLayer()->toggleBlurOfSelectedSublayersTo(false));
    for (const char *name : {"Blurred", "P", "Q"}) EXPECT_FALSE(layerNamed(off, name)->hasBlur()) << name;
}

TEST(LayerNavigatorPaints, SymbolsReturnToTheirScenesDefaults)
{
    // The factory takes the layer name first and the parameter's own name last, while this helper
    // takes its own name first.
    const auto parameter = [](const char *name, const char *layerName, const char *attribute) {
        return KesParameter::parameterWithLayerName(QString::fromUtf8(layerName), QString::fromUtf8(attribute), QString::fromUtf8(name));
    };
    // The opacity of 0.25 is stored on the layer inside Card, and P1 points at it. That makes 0.25
    // the default an instance of Card should return to.
    const KesScenePtr card = scene("Card", {changed(rect("Face"), {{"opacity", KesNumber::numberWithValue(0.25)}})})
                                 ->replacingParameters({parameter("P1", "Face", "opacity"), parameter("P2", "Face", "fill_color")});
    // The scene name belongs to the symbol inside the layer, so the symbol is changed and then put
    // back into a new layer.
    const auto instance = [](const char *name, const char *sceneName) {
        const KesLayerPtr plain = layer(KesLayerKind_Symbol, name);
        return plain->replacingSymbol(plain->symbol()->replacingSceneName(QString::fromUtf8(sceneName)));
    };
    // Lost refers to a scene that the model does not hold, and R is no symbol at all; both are
    // selected along with Button to show that the reset passes them by.
    Doc doc({scene("Home", {instance("Button", "Card"), instance("Lost", "Nowhere"), rect("R")}), card});
    const KesModelPtr selected = modelOf(doc.root()->selectSublayers(doc.root()->layer()->sublayers()));
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(selected)->navigatorToSceneWithName("Home")->navigatorToRootLayer();
    const KesModelPtr reset = modelOf(root->resetSymbolsOfSelectedSublayersInContext(doc.context));
    const KesSymbolPtr symbol = layerNamed(reset, "Button")->symbol();
    // Neither argument was set on the instance, so the two found here come from Card's two
    // parameters.
    ASSERT_EQ(symbol->arguments().size(), 2u);
    EXPECT_EQ(symbol->defaultArguments().size(), 2u);
    for (const KesAttributePtr &argument : symbol->arguments()) EXPECT_TRUE(symbol->isDefaultArgument(argument.get())) << argument->name().toStdString();
    // The argument's name joins its value type and the parameter's name. Its value is Face's
    // opacity, carried over from Card.
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(symbol->argumentWithName(QStringLiteral("argument_number_P1"))->value())->doubleValue(), 0.25);
    // A symbol whose scene is gone stays as it was.
    EXPECT_EQ(layerNamed(reset, "Lost").get(), layerNamed(selected, "Lost").get());
    EXPECT_EQ(layerNamed(reset, "R").get(), layerNamed(selected, "R").get());
}
