/*
 * Exercises a layer geometry whose size comes from its path, with polylines in place of curves.
 * Resizing, flipping and changing attributes answer new objects and leave the receiver as it was,
 * so one box serves many checks. The stored-text tests decode a list that starts with the
 * geometry, followed by the two axis layouts it refers to through "#r". They cover paths of the
 * wrong type, a missing path and winding rules kept as plain numbers.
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

// Position, depth and rotations are 0 and the scale is 1, so the bounds a test reads in context
// are the bounds of the path itself. Open lines must pass closed as false.
std::shared_ptr<const KesGeometryBezier> bezier(std::vector<cg::Point> points, bool closed = true)
{
    return std::make_shared<KesGeometryBezier>(PAL::layoutForX(kesNum(0)), PAL::layoutForY(kesNum(0)), kesNum(0), kesNum(0), kesNum(0), kesNum(0),
                                               kesNum(1), std::make_shared<TestPath>(std::move(points), closed), KesWindingRule_NonZero);
}

} // namespace

TEST(KesGeometryBezier, ResizingScalesThePathAboutTheLayerOrigin)
{
    KesLayoutTestContext context;
    const auto box = bezier({{10, 20}, {110, 20}, {110, 70}, {10, 70}});
    // The box spans 10 to 110 by 20 to 70, so it is 100 by 50. Doubling both sizes also doubles
    // the distance from the origin, and the corner (10, 20) moves to (20, 40).
    EXPECT_TRUE(kesNear(box->adjustingSize({200, 100}, context)->contentBoundsInContext(context), cg::Rect(20, 40, 200, 100)));
    // The factors are separate for each axis: 100 to 40 is 0.4 and 50 to 40 is 0.8, which takes
    // the corner (-50, -25) to (-20, -20).
    const auto centred = bezier({{-50, -25}, {50, -25}, {50, 25}});
    EXPECT_TRUE(kesNear(centred->adjustingSize({40, 40}, context)->contentBoundsInContext(context), cg::Rect(-20, -20, 40, 40)));
    // With a width of 0 no horizontal factor exists, so the requested width of 10 cannot be
    // reached; the height still grows from 50 to 80.
    const auto vertical = bezier({{30, 0}, {30, 50}}, false);
    // No extent across: the left edge lands on the origin.
    const cg::Rect line = vertical->adjustingSize({10, 80}, context)->contentBoundsInContext(context);
    EXPECT_DOUBLE_EQ(line.origin.x, 0);
    EXPECT_DOUBLE_EQ(line.size.height, 80);
    // The position goes to the layouts and the size to the path. Both factors are 0.5, so the
    // content corner is (5, 10), whatever the new position (5, 6, 7) is.
    const auto placed = box->adjustingPositionAndSize({5, 6, 7}, {50, 25}, context);
    ASSERT_TRUE(kes_isKind<KesGeometryBezier>(placed.get()));
    EXPECT_TRUE(kesNear(placed->positionInContext(context), {5, 6, 7}));
    EXPECT_TRUE(kesNear(placed->contentBoundsInContext(context), cg::Rect(5, 10, 50, 25)));
    EXPECT_KES_ASSERTION(box->adjustingPositionAndSize({NAN, 0, 0}, {1, 1}, context), "KesIsReal(position.x)");

    const auto segment = bezier({{0, 0}, {50, 50}}, false);
    EXPECT_DOUBLE_EQ(segment->sizeInContext(context).width, 50);
    // An open line of two points encloses nothing, so its stroke can only be centred; the closed
    // box is the opposite case.
    EXPECT_FALSE(segment->hasArea());
    EXPECT_TRUE(segment->needsCenterStroke());
    EXPECT_TRUE(box->hasArea());
    EXPECT_FALSE(box->needsCenterStroke());

    // A flip answers the mirrored path with the position and rotations.
    const auto flips = segment->attributesForFlippingAboutAxis(KesAxis_Y, {{100, 0, 0}, {1, 0, 0}}, context);
    // The position 0 is mirrored at x = 100, which gives 2 * 100 - 0 = 200.
    EXPECT_DOUBLE_EQ(numberOf(flips->objectForKey(QStringLiteral("left"))), 200);
    const auto mirrored = kes_cast<KesGeometryPathSource>(flips->objectForKey(QStringLiteral("path")));
    ASSERT_TRUE(mirrored);
    // The path is mirrored within its own bounds, 0 to 50, so the first point moves from x = 0 to
    // 50.
    EXPECT_EQ(mirrored->cgPath()->elements().front().points[0].x, 50);

    const auto evenOdd = kes_cast<KesGeometryBezier>(box->changingAttributes(dict({{"windingRule", ns::Number::numberWithInteger(1)}})));
    ASSERT_TRUE(evenOdd);
    EXPECT_EQ(evenOdd->windingRule(), KesWindingRule_EvenOdd);
    // Changing one attribute must leave the others shared, here the path object.
    EXPECT_EQ(evenOdd->path().get(), box->path().get());
    EXPECT_KES_ASSERTION(box->changingAttributes(dict({{"path", kesNum(3)}})), "KesPath");
    EXPECT_EQ(box->replacingPath(box->path()).get(), box.get());
    // Unlike a change of attributes, a duplicate owns a path of its own.
    EXPECT_NE(kes_cast<KesGeometryBezier>(box->duplicate())->path().get(), box->path().get());
}

TEST(KesGeometryBezier, StoredPathsMustBePaths)
{
    KesRegisterGeometryClasses();
    const QByteArray lx = R"({"#r":"lx","#c":"KesAxisPointLayout_AnchoredLeading","axis":1,"leadingPosition":3})";
    const QByteArray ly = R"({"#r":"ly","#c":"KesAxisPointLayout_AnchoredLeading","axis":2,"leadingPosition":4})";
    KesError error;
    // The path refers to "lx", which exists but is an axis layout, so the decoder has to check the
    // type of what a reference leads to.
    EXPECT_EQ(decode({R"({"#r":"g","#c":"KesGeometryBezier","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"path":{"#r":"lx"},"windingRule":1})", lx, ly},
                     &error),
              nullptr);
    EXPECT_FALSE(error.message.isEmpty());
    // Without a path the layer has empty bounds and no outline.
    error = KesError();
    // The error was reset just before, so a message printed here belongs to this decode and not to
    // the failed one above.
    const auto empty = kes_cast<KesGeometryBezier>(
        decode({R"({"#r":"g","#c":"KesGeometryBezier","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"windingRule":1})", lx, ly}, &error));
    ASSERT_TRUE(empty) << error.message.toStdString();
    KesLayoutTestContext context;
    EXPECT_EQ(empty->windingRule(), KesWindingRule_EvenOdd);
    EXPECT_EQ(empty->boundsPathInContext(context), nullptr);
    EXPECT_DOUBLE_EQ(empty->sizeInContext(context).width, 0);
}

// The rule is read and changed as stored: a rule that is neither of the two
// named ones is kept through reading, writing and changing, so opening and
// saving a document leaves its bytes alone.
TEST(KesGeometryBezier, TheWindingRuleIsKeptAsStored)
{
    KesRegisterGeometryClasses();
    const QByteArray lx = R"({"#r":"lx","#c":"KesAxisPointLayout_AnchoredLeading","axis":1,"leadingPosition":3})";
    const QByteArray ly = R"({"#r":"ly","#c":"KesAxisPointLayout_AnchoredLeading","axis":2,"leadingPosition":4})";
    for (const long stored : {0L, 1L, 2L, -1L, 7L}) {
        // The text has no path, which is allowed, so the winding rule is the only thing that
        // varies.
        const QByteArray text = R"({"#r":"g","#c":"KesGeometryBezier","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"windingRule":)" +
                                QByteArray::number(static_cast<qlonglong>(stored)) + "}";
        KesError error;
        const auto read = kes_cast<KesGeometryBezier>(decode({text, lx, ly}, &error));
        ASSERT_TRUE(read) << stored << ": " << error.message.toStdString();
        EXPECT_EQ(read->windingRule(), stored);
        const auto attribute = kes_cast<ns::Number>(read->attributeValueForName(QStringLiteral("windingRule")));
        ASSERT_TRUE(attribute);
        EXPECT_EQ(attribute->integerValue(), stored);
        const std::vector<QByteArray> written = kesEncodeStored(read, &error);
        ASSERT_FALSE(written.empty()) << stored << ": " << error.message.toStdString();
        EXPECT_TRUE(written.front().contains("\"windingRule\":" + QByteArray::number(static_cast<qlonglong>(stored)))) << written.front().toStdString();
        const auto again = kes_cast<KesGeometryBezier>(decode(written, &error));
        ASSERT_TRUE(again) << error.message.toStdString();
        EXPECT_EQ(kesEncodeStored(again), written) << stored;

        // Changing to the rule it holds changes nothing; to another stores that one as given.
        EXPECT_EQ(read->changingAttributes(dict({{"windingRule", ns::Number::numberWithInteger(stored)}})).get(), read.get()) << stored;
        // Adding 10 gives 10, 11, 12, 9 and 17, each different from the rule held, so a new
        // geometry must result and carry the number unclamped.
        const auto changed = read->changingAttributes(dict({{"windingRule", ns::Number::numberWithInteger(stored + 10)}}));
        EXPECT_EQ(changed->windingRule(), stored + 10);
    }
}
