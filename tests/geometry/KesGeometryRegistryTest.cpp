/*
 * Checks how geometries are written to stored texts and read back. Encoding gives a list of JSON
 * texts, one per object, in which an object has an id and a class name and points to others by id;
 * decoding rebuilds the graph from the root text, which comes first. The tests cover values that
 * survive the trip, malformed texts that must give null together with an error message, and
 * well-formed texts whose values go beyond what the decoder accepts. The limit on polygon sides is
 * checked both in decoding and in drawing.
 */
#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryPathSource.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "KesGeometryTestSupport.h"
#include "KesGeometryLayerFixtures.h"
#include "KesTestSupport.h"
#include "animation/KesValueProvider_SceneTime.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "KesTestNear.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kes_geometry_layers;

namespace {

using PAL = KesAxisPointLayout_AnchoredLeading;
using PFP = KesAxisPointLayout_FloatingPosition;

} // namespace

TEST(KesGeometryCoding, RoundTripsWithDefaultsLeftOut)
{
    KesRegisterGeometryClasses();
    KesLayoutTestContext context(200);
    // The time lies half way through the depth animation, so z reads 5. With a parent of 200 the
    // floating position of 0.25 gives x = 50. A decoder that kept just the starting depth would
    // answer 0 here.
    context.time = 0.5;
    const auto g = std::make_shared<KesGeometryMovable>(std::make_shared<PFP>(KesAxis_X, kesNum(0.25)), PAL::layoutForY(kesNum(30)), keyframed(0, 10),
                                                        kesNum(0), kesNum(12), kesNum(0), kesNum(1));
    const auto texts = kesEncodeStored(g);
    const QByteArray all = joined(texts);
    // The animated depth and the rotation of 12 differ from their defaults and are written. The X
    // rotation of 0 and the scale of 1 equal theirs and are left out, so the decoder has to fill
    // them in again.
    EXPECT_TRUE(all.contains("\"z\"")) << all.toStdString();
    EXPECT_TRUE(all.contains("\"rotationY\""));
    EXPECT_FALSE(all.contains("\"rotationX\""));
    EXPECT_FALSE(all.contains("\"scale\""));
    KesError error;
    const auto back = kes_cast<KesGeometryMovable>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_TRUE(kesNear(back->positionInContext(context), {50, 30, 5}));
    EXPECT_DOUBLE_EQ(back->rotationInContext(context).y, 12);
    EXPECT_DOUBLE_EQ(back->scaleInContext(context).x, 1);
    EXPECT_TRUE(back->hasAnimatedPosition() == g->hasAnimatedPosition());
    EXPECT_FALSE(back->isAlwaysCoplanarWithParent());

    // The second scene has a negative origin and no perspective. An absent perspective has to come
    // back as absent and not as the one a new scene gets.
    for (const KesGeometryScenePtr &scene : {KesGeometryScene::geometrySceneWithX(10, 20, 375, 812),
                                             KesGeometryScene::geometrySceneWithX(-5, 0, 100, 50)->replacingPerspective(nullptr)}) {
        const auto sceneBack = kes_cast<KesGeometryScene>(decode(kesEncodeStored(scene), &error));
        ASSERT_TRUE(sceneBack) << error.message.toStdString();
        EXPECT_EQ(sceneBack->hasPerspective(), scene->hasPerspective());
        EXPECT_TRUE(kesNear(sceneBack->subgeometryTransformInContext(context), scene->subgeometryTransformInContext(context), 1e-12));
        EXPECT_TRUE(kesNear(sceneBack->positionInContext(context), scene->positionInContext(context)));
    }
}

TEST(KesGeometryCoding, MalformedGeometryIsAnError)
{
    KesRegisterGeometryClasses();
    // Axis 1 is X and axis 2 is Y. The ids lx and ly are what the texts below refer to.
    const QByteArray layoutX = R"({"#r":"lx","#c":"KesAxisPointLayout_AnchoredLeading","axis":1,"leadingPosition":3})";
    const QByteArray layoutY = R"({"#r":"ly","#c":"KesAxisPointLayout_AnchoredLeading","axis":2,"leadingPosition":4})";
    // In order: a missing X layout, a Y layout in the X place, an X layout in the Y place, text as
    // a depth, a number in place of a layout, a scene without a height, a scene of zero width,
    // text as a coordinate, a layout in place of a perspective, and a perspective that lacks its
    // second vanishing point coordinate. A case puts its root first and the objects it refers to
    // after it.
    const std::vector<std::vector<QByteArray>> cases = {
        {R"({"#r":"g","#c":"KesGeometryMovable","layoutY":{"#r":"ly"}})", layoutY},
        {R"({"#r":"g","#c":"KesGeometryMovable","layoutX":{"#r":"ly"},"layoutY":{"#r":"ly"}})", layoutY},
        {R"({"#r":"g","#c":"KesGeometryMovable","layoutX":{"#r":"lx"},"layoutY":{"#r":"lx"}})", layoutX},
        {R"({"#r":"g","#c":"KesGeometryMovable","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"z":"up"})", layoutX, layoutY},
        {R"({"#r":"g","#c":"KesGeometryMovable","layoutX":7,"layoutY":{"#r":"ly"}})", layoutY},
        {R"({"#r":"g","#c":"KesGeometryScene","x":0,"y":0,"width":375})"},
        {R"({"#r":"g","#c":"KesGeometryScene","x":0,"y":0,"width":0,"height":812})"},
        {R"({"#r":"g","#c":"KesGeometryScene","x":0,"y":"top","width":10,"height":812})"},
        {R"({"#r":"g","#c":"KesGeometryScene","x":0,"y":0,"width":10,"height":10,"perspective":{"#r":"lx"}})", layoutX},
        {R"({"#r":"g","#c":"KesGeometryScene","x":0,"y":0,"width":10,"height":10,"perspective":{"#r":"p"}})",
         R"({"#r":"p","#c":"KesPerspective","vanishingPointX":0.5,"fieldOfView":20})"},
    };
    for (const auto &texts : cases) {
        SCOPED_TRACE(texts.front().toStdString());
        // A new error for each case, so a message left by an earlier case cannot satisfy the check
        // below.
        KesError error;
        EXPECT_EQ(decode(texts, &error), nullptr);
        EXPECT_FALSE(error.message.isEmpty());
    }
    // Well formed, the same shapes decode; a missing transform key reads as its default.
    KesError error;
    const auto ok = kes_cast<KesGeometryMovable>(
        decode({R"({"#r":"g","#c":"KesGeometryMovable","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"z":2})", layoutX, layoutY}, &error));
    ASSERT_TRUE(ok) << error.message.toStdString();
    KesLayoutTestContext context;
    // The positions 3 and 4 come from the two layouts and the 2 from the stored depth. The layouts
    // are required, but the rotations and the scale may be missing, and the scale then reads as 1.
    EXPECT_TRUE(kesNear(ok->positionInContext(context), {3, 4, 2}));
    EXPECT_DOUBLE_EQ(ok->scaleInContext(context).y, 1);
}

TEST(KesGeometryCoding, HostileStoredFormsAreRefused)
{
    KesRegisterGeometryClasses();
    // A function rather than a value, so each shape gets layouts of its own.
    const auto layoutX = [] { return KesAxisSizableLayout_AnchoredLeading::layoutForX(kesNum(0), kesNum(100)); };
    const auto layoutY = [] { return KesAxisSizableLayout_AnchoredLeading::layoutForY(kesNum(0), kesNum(100)); };
    // Scene time is a provider whose value cannot be adjusted, so it is refused wherever an
    // editable number belongs. The table below tries it as a position, an anchor, a rotation and a
    // scroll offset.
    const KesValueProviderPtr time = KesValueProvider_SceneTime::sceneTimeProvider();
    const auto polygon = [&](unsigned long sides) {
        return std::make_shared<KesGeometryPolygon>(layoutX(), layoutY(), kesNum(0), kesNum(0), kesNum(0), kesNum(0), kesNum(1), sides);
    };
    const auto star = [&](unsigned long sides) {
        return std::make_shared<KesGeometryStar>(layoutX(), layoutY(), kesNum(0), kesNum(0), kesNum(0), kesNum(0), kesNum(1), sides, kesNum(0.5));
    };
    // The stored texts of a well-formed object with one stored value replaced.
    const auto replacing = [](const KesObjectPtr &object, const char *from, const char *to) {
        // The replacement works on the text. If the stored spelling of the key changed, nothing
        // would match, the object would decode and the case would fail rather than pass unnoticed.
        std::vector<QByteArray> texts = kesEncodeStored(object);
        for (QByteArray &text : texts) text.replace(from, to);
        return texts;
    };
    // The reason is a part of the expected message, which shows that the object was refused for
    // the intended cause and not for some other damage. The last case is 10000 + 1, the smallest
    // count that is refused.
    const struct {
        const char *name;
        std::vector<QByteArray> texts;
        const char *reason;
    } cases[] = {
        {"scene time as a layout position", kesEncodeStored(KesAxisPointLayout_AnchoredLeading::layoutForY(time)), "cannot adjust"},
        {"scene time as a sized layout's anchor", kesEncodeStored(std::make_shared<KesAxisSizableLayout_AnchoredLeading>(KesAxis_X, time, kesNum(0), kesNum(10))),
         "cannot adjust"},
        {"scene time as a rotation", kesEncodeStored(std::make_shared<KesGeometryRect>(layoutX(), layoutY(), kesNum(0), kesNum(0), kesNum(0), time, kesNum(1))),
         "cannot adjust"},
        {"scene time as a scroll offset", kesEncodeStored(KesAxisScrollWithDimension::scrollWithWidth(kesNum(300), time)), "cannot adjust"},
        {"10^8 polygon sides", replacing(polygon(5), "\"numberOfSides\":5", "\"numberOfSides\":100000000"), "sides"},
        {"10^8 star points", replacing(star(5), "\"numberOfSides\":5", "\"numberOfSides\":100000000"), "sides"},
        {"one side over the maximum", replacing(polygon(5), "\"numberOfSides\":5", "\"numberOfSides\":10001"), "sides"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list would also decode to null, so the encoding has to be seen to work first.
        ASSERT_FALSE(c.texts.empty());
        KesError error;
        // Decoded as a plain object, because the roots here include layouts and a scroll as well
        // as geometries.
        EXPECT_EQ(kesDecodeFirst<KesObject>(c.texts, &error), nullptr);
        EXPECT_EQ(error.domain, KesCodingErrorDomain);
        EXPECT_TRUE(error.message.contains(QLatin1String(c.reason))) << error.message.toStdString();
    }
    // The maximum itself reads and draws.
    EXPECT_EQ(KesGeometryPolygonMaximumNumberOfSides, 10000u);
    KesError error;
    const auto most = kes_cast<KesGeometryPolygon>(decode(kesEncodeStored(polygon(KesGeometryPolygonMaximumNumberOfSides)), &error));
    ASSERT_TRUE(most) << error.message.toStdString();
    EXPECT_EQ(most->numberOfSides(), KesGeometryPolygonMaximumNumberOfSides);
    KesLayoutTestContext context;
    // The path has one corner per side, so 10000 sides give 10000 corners and none is lost at the
    // limit.
    EXPECT_EQ(corners(most->boundsPathInContext(context)).size(), KesGeometryPolygonMaximumNumberOfSides);
    // A count an edit stored beyond it draws no more than the maximum.
    const auto edited = kes_cast<KesGeometryPolygon>(polygon(5)->changingAttributes(dict({{"numberOfSides", ns::Number::numberWithInteger(100000000)}})));
    ASSERT_TRUE(edited);
    // An edit does not pass through the decoder and its check, so the count used for drawing has a
    // bound of its own: 100000000 comes out as 10000.
    EXPECT_EQ(edited->drawnNumberOfSides(), KesGeometryPolygonMaximumNumberOfSides);
}
