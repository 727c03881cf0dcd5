/*
 * Checks a sized geometry whose content can be larger than its own frame. Each axis may have a
 * scroll, given either as a content dimension with an offset or as a page count with a current
 * page, and the two together decide the scrolling kind. The first test follows size and offset
 * into the transform of the sublayers, then edits, encodes and decodes. The second covers dragging
 * the edges of the content and converting between the kinds, where offsets and pages have to be
 * translated into each other.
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

using SAL = KesAxisSizableLayout_AnchoredLeading;

// Builds a scroll area at the origin of its parent, without rotation and at scale 1. A null scroll
// means that the axis does not scroll.
std::shared_ptr<const KesGeometryScrollRect> scrollArea(double width, double height, KesAxisScrollPtr x, KesAxisScrollPtr y)
{
    return std::make_shared<KesGeometryScrollRect>(SAL::layoutForX(kesNum(0), kesNum(width)), SAL::layoutForY(kesNum(0), kesNum(height)), kesNum(0),
                                                   kesNum(0), kesNum(0), kesNum(0), kesNum(1), std::move(x), std::move(y));
}

} // namespace

TEST(KesGeometryScrollRect, ContentSizeAndOffsetCarryTheSublayers)
{
    KesRegisterGeometryClasses();
    KesLayoutTestContext context;
    // Content 600 high in a frame of 200, scrolled by 40. Across there is no scroll, so the
    // content is as wide as the frame and its offset is 0.
    const auto vertical = scrollArea(100, 200, nullptr, KesAxisScrollWithDimension::scrollWithHeight(kesNum(600), kesNum(40)));
    EXPECT_EQ(vertical->scrollingKind(), KesScrollingKind_VerticalDimension);
    EXPECT_DOUBLE_EQ(vertical->scrollSizeInContext(context).width, 100);
    EXPECT_DOUBLE_EQ(vertical->scrollSizeInContext(context).height, 600);
    EXPECT_DOUBLE_EQ(vertical->scrollOffsetInContext(context).x, 0);
    EXPECT_DOUBLE_EQ(vertical->sizeForSublayersInContext(context).height, 600);
    // The sublayers move 40 points up: a child at the origin shows at −40.
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({0, 0, 0}, movable(0, 0, 0, {0, 0, 0})->transformFromLayerToParent(*vertical, context)), {0, -40, 0}));
    // The scroll shift is part of the invertible transform, unlike the perspective of a scene,
    // which is left out of it.
    EXPECT_DOUBLE_EQ(vertical->invertableSubgeometryTransformInContext(context).m42, -40);

    // Pages are as wide as the frame and are counted from 1: four of them make 4 * 320 = 1280, and
    // page 2 starts at (2 - 1) * 320 = 320.
    const auto paging = scrollArea(320, 100, KesAxisScrollWithPaging::scrollWithHorizontalPageCount(4, kesNum(2)), nullptr);
    EXPECT_EQ(paging->scrollingKind(), KesScrollingKind_HorizontalPaging);
    EXPECT_DOUBLE_EQ(paging->scrollSizeInContext(context).width, 1280);
    EXPECT_DOUBLE_EQ(paging->scrollOffsetInContext(context).x, 320);
    EXPECT_EQ(scrollArea(1, 1, KesAxisScrollWithPaging::scrollWithHorizontalPageCount(1, kesNum(1)),
                         KesAxisScrollWithPaging::scrollWithVerticalPageCount(2, kesNum(1)))->scrollingKind(),
              KesScrollingKind_BothPaging);

    // Edits by attribute name, with the kinds' limits when adjusted.
    const auto scrolled = kes_cast<KesGeometryScrollRect>(paging->adjustingAttributes(dict({{"scrollPageX", kesNum(50)}}), context));
    ASSERT_TRUE(scrolled);
    // The requested page of 50 is limited to 30, which starts at 29 * 320 = 9280. The limit
    // belongs to the kind of attribute and does not depend on the four pages of this area.
    EXPECT_DOUBLE_EQ(scrolled->scrollOffsetInContext(context).x, 29 * 320);
    const auto more = kes_cast<KesGeometryScrollRect>(paging->changingAttributes(dict({{"scrollHorizontalPageCount", ns::Number::numberWithInteger(6)}})));
    ASSERT_TRUE(more);
    // Six pages of 320 make 1920. Changing the count leaves the X layout shared.
    EXPECT_DOUBLE_EQ(more->scrollSizeInContext(context).width, 1920);
    EXPECT_EQ(more->layoutX().get(), paging->layoutX().get());
    // The area pages across and has no vertical scroll, so a vertical offset finds no place and
    // the receiver comes back.
    EXPECT_EQ(paging->changingAttributes(dict({{"scrollOffsetY", kesNum(3)}})).get(), paging.get());
    EXPECT_EQ(vertical->attributes().size(), 13u);
    EXPECT_KES_ASSERTION(vertical->valueForAxisAttribute(KesAxisAttribute_Dimension, KesAxis_None, context), "axis != KesAxis_None");
    EXPECT_KES_ASSERTION(KesAxisScrollWithPaging::scrollWithVerticalPageCount(0, kesNum(1)), "pageCount > 0");

    // Coding round trips; damaged scrolls are errors.
    KesError error;
    // One area of each scroll type, so both stored forms are read back and resolved again.
    for (const auto &g : {vertical, paging}) {
        const auto back = kes_cast<KesGeometryScrollRect>(decode(kesEncodeStored(g), &error));
        ASSERT_TRUE(back) << error.message.toStdString();
        EXPECT_EQ(back->scrollingKind(), g->scrollingKind());
        EXPECT_DOUBLE_EQ(back->scrollSizeInContext(context).width, g->scrollSizeInContext(context).width);
        EXPECT_DOUBLE_EQ(back->scrollOffsetInContext(context).y, g->scrollOffsetInContext(context).y);
    }
    const QByteArray lx = R"({"#r":"lx","#c":"KesAxisSizableLayout_AnchoredLeading","axis":1,"anchor":0,"leadingPosition":0,"dimension":100})";
    const QByteArray ly = R"({"#r":"ly","#c":"KesAxisSizableLayout_AnchoredLeading","axis":2,"anchor":0,"leadingPosition":0,"dimension":100})";
    // In order: no scroll at all, a page count of 0, a vertical scroll in the horizontal place,
    // and text as an offset. The layouts are sound in each case, so the scroll is what causes the
    // refusal.
    const std::vector<std::vector<QByteArray>> bad = {
        {R"({"#r":"g","#c":"KesGeometryScrollRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"}})", lx, ly},
        {R"({"#r":"g","#c":"KesGeometryScrollRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"scrollX":{"#r":"s"}})", lx, ly,
         R"({"#r":"s","#c":"KesAxisScrollWithPaging","axis":1,"page":1,"pageCount":0})"},
        {R"({"#r":"g","#c":"KesGeometryScrollRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"scrollX":{"#r":"s"}})", lx, ly,
         R"({"#r":"s","#c":"KesAxisScrollWithDimension","axis":2,"offset":0,"dimension":10})"},
        {R"({"#r":"g","#c":"KesGeometryScrollRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"scrollY":{"#r":"s"}})", lx, ly,
         R"({"#r":"s","#c":"KesAxisScrollWithDimension","axis":2,"offset":"top","dimension":10})"},
    };
    for (const auto &texts : bad) {
        SCOPED_TRACE(texts.front().toStdString());
        error = KesError();
        EXPECT_EQ(decode(texts, &error), nullptr);
        EXPECT_FALSE(error.message.isEmpty());
    }
}

TEST(KesGeometryScrollRect, MovingContentEdgesAndChangingKinds)
{
    KesLayoutTestContext context;
    const KesSize2D viewport{100, 100};
    const auto scroll = KesAxisScrollWithDimension::scrollWithWidth(kesNum(300), kesNum(50));
    // Moves the leading edge of the content by the given distance and returns the attributes to
    // change, without changing the scroll itself.
    const auto leading = [&](double d) { return scroll->attributeAdjustmentDictionaryForMovingMinEdge(true, viewport, d, context); };
    // The edge may move inwards by no more than the 50 already scrolled past. A drag of 80
    // therefore removes 50, leaving a width of 300 - 50 = 250 and an offset of 0.
    EXPECT_DOUBLE_EQ(numberOf(leading(80)->objectForKey(QStringLiteral("scrollWidth"))), 250);
    EXPECT_DOUBLE_EQ(numberOf(leading(80)->objectForKey(QStringLiteral("scrollOffsetX"))), 0);
    // Moving outwards adds 20 in front. The offset grows by the same amount, from 50 to 70, so the
    // visible content stays where it is.
    EXPECT_DOUBLE_EQ(numberOf(leading(-20)->objectForKey(QStringLiteral("scrollWidth"))), 320);
    EXPECT_DOUBLE_EQ(numberOf(leading(-20)->objectForKey(QStringLiteral("scrollOffsetX"))), 70);
    const auto trailing = scroll->attributeAdjustmentDictionaryForMovingMinEdge(false, viewport, -200, context);
    // A drag of -200 would leave 100, but the content has to reach the end of what is visible: the
    // offset of 50 plus the viewport of 100 gives 150.
    EXPECT_DOUBLE_EQ(numberOf(trailing->objectForKey(QStringLiteral("scrollWidth"))), 150);
    // Nothing changes in front of the visible part, so the offset is left out of the dictionary.
    EXPECT_FALSE(trailing->objectForKey(QStringLiteral("scrollOffsetX")));

    const auto pages = KesAxisScrollWithPaging::scrollWithHorizontalPageCount(3, kesNum(2));
    const auto front = pages->attributeAdjustmentDictionaryForMovingMinEdge(true, viewport, -100, context);
    // A drag of 100 is one whole page, so three pages become four. The page goes from 2 to 3,
    // because the content shown now has one more page before it.
    EXPECT_EQ(kes_cast<ns::Number>(front->objectForKey(QStringLiteral("scrollHorizontalPageCount")))->integerValue(), 4);
    EXPECT_DOUBLE_EQ(numberOf(front->objectForKey(QStringLiteral("scrollPageX"))), 3);

    const auto both = scrollArea(100, 100, KesAxisScrollWithDimension::scrollWithWidth(kesNum(250), kesNum(0)),
                                 KesAxisScrollWithDimension::scrollWithHeight(kesNum(100), kesNum(0)));
    // Asking for the kind it already has answers the receiver.
    EXPECT_EQ(both->convertingToScrollingKind(KesScrollingKind_BothDimension, context).get(), both.get());
    const auto paged = kes_cast<KesGeometryScrollRect>(both->convertingToScrollingKind(KesScrollingKind_BothPaging, context));
    ASSERT_TRUE(paged);
    const auto x = kes_cast<KesAxisScrollWithPaging>(paged->scrollX());
    const auto y = kes_cast<KesAxisScrollWithPaging>(paged->scrollY());
    ASSERT_TRUE(x && y);
    // Width 250 over pages of 100 makes 2.5, which is rounded up to 3 so that no content is cut
    // off. The offset of 0 becomes page 1, and the height of 100 fits one page.
    EXPECT_EQ(x->pageCount(), 3);
    EXPECT_DOUBLE_EQ(numberOf(x->page()), 1);
    EXPECT_EQ(y->pageCount(), 1);
    // A partly scrolled offset of 150 becomes page 3; dropping an axis removes its scroll.
    const auto scrolled = scrollArea(100, 100, KesAxisScrollWithDimension::scrollWithWidth(kesNum(250), kesNum(150)), nullptr);
    const auto horizontal = kes_cast<KesGeometryScrollRect>(scrolled->convertingToScrollingKind(KesScrollingKind_HorizontalPaging, context));
    // The offset of 150 lies at 150 / 100 + 1 = 2.5 when counted in pages, and this goes up to 3,
    // the last page of the content.
    EXPECT_DOUBLE_EQ(numberOf(kes_cast<KesAxisScrollWithPaging>(horizontal->scrollX())->page()), 3);
    const auto vertical = kes_cast<KesGeometryScrollRect>(both->convertingToScrollingKind(KesScrollingKind_VerticalDimension, context));
    EXPECT_EQ(vertical->scrollX(), nullptr);
    // The axis that stays keeps its very scroll object, since its kind does not change.
    EXPECT_EQ(vertical->scrollY().get(), both->scrollY().get());
}
