// The shape and scrolling boxes, and the blur and opacity boxes, over the
// real commands.

#include "KesInspectorBoxesFixture.h"

#include "controls/buttons/KesAttributeCheckBox.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesCheckBox.h"
#include "controls/buttons/KesPopUpButton.h"
#include "controls/buttons/KesRoundedCornerButton.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "paths/KesPath.h"
#include "paths/KesPathContour.h"
#include "paths/KesPathPoint.h"
#include "inspector/KesInspectorFieldsBox.h"
#include "inspector/boxes/KesInspectorBox_Blur.h"
#include "inspector/boxes/KesInspectorBox_BlurHeader.h"
#include "inspector/boxes/KesInspectorBox_Corner.h"
#include "inspector/boxes/KesInspectorBox_Opacity.h"
#include "inspector/boxes/KesInspectorBox_Oval.h"
#include "inspector/boxes/KesInspectorBox_ScrollHeader.h"
#include "inspector/boxes/KesInspectorBox_ScrollXWithPaging.h"
#include "model/KesCommand.h"
#include "styles/KesBlur.h"

#include <QtGui/QAction>

using namespace kes_inspector_test;
using namespace kes_test_document;

namespace {

using KesInspectorShapeBoxesTest = KesInspectorBoxesTest;

// The changed layer is the return value, so a caller has to use the result. Attributes are named
// by key, which lets a test set up a single property without building the geometry itself.
KesLayerPtr with(const KesLayerPtr &layer, Changes pairs) { return layer->changingAttributes(changes(std::move(pairs))); }
// The cast is to a reference, so a layer whose geometry is not a rounded rectangle throws
// std::bad_cast instead of giving a false set. Use it on rectangles only.
unsigned cornersOf(const KesLayerPtr &layer) { return unsigned(dynamic_cast<const KesGeometryRoundRect &>(*layer->geometry()).roundedCorners()); }

} // namespace

TEST_F(KesInspectorShapeBoxesTest, CornersThatDifferAreMarkedAndAClickWritesTheWholeSet)
{
    // A corner set is a bit mask. 15 is binary 1111 and 14 is 1110, so the two layers differ in
    // bit 1 alone, the top left corner.
    show(selectingLayers(model({scene("Home", {with(rect("A"), {{"roundedCorners", ns::num(15)}}), with(rect("B"), {{"roundedCorners", ns::num(14)}})})}),
                         {0, 1}));
    const auto corner = box<KesInspectorBox_Corner>("KesInspectorBox_Corner");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_Corner"));
    EXPECT_EQ(corner->cornerControlButton()->multipleCorners(), 1u) << "only the top left differs";
    EXPECT_EQ(corner->roundedCorners(), 15u) << "the toggles show the first layer's set, the differing corner marked";
    // 6 is 2 + 4, the top right and bottom left corners. It is written whole to both layers: A
    // goes from 15 to 6 and B from 14 to 6, with no corner kept from the old sets.
    corner->cornerControlButton()->setCorners(6);
    corner->cornerChanged();
    EXPECT_EQ(harness.ran.last(), QStringLiteral("KesAction_AdjustAttributeValue"));
    for (const KesLayerPtr &layer : corner->selectedLayers()) EXPECT_EQ(cornersOf(layer), 6u);
    EXPECT_EQ(corner->roundedCorners(), 6u) << "the bound property reads the new set";
    EXPECT_EQ(corner->cornerControlButton()->multipleCorners(), 0u);

    // Circular and continuous corners.
    show(selectingLayers(model({scene("Home", {with(rect("A"), {{"cornerKind", ns::num(0)}}), with(rect("B"), {{"cornerKind", ns::num(1)}})})}), {0, 1}));
    // The box fetched for the first document is still used after the second one is shown, and this
    // pointer is read again after the change. The test thus relies on the box and its controls
    // being updated in place.
    KesAttributePopUpButton *kind = corner->cornerKindPopUpButton();
    EXPECT_EQ(kind->title(), QStringLiteral("Multiple"));
    EXPECT_TRUE(kind->isMultiple());
    const std::size_t steps = harness.undoTitles().size();
    corner->cornerKindPopupChanged(1);
    // Two layers are selected but the choice makes one undo step, so a single undo covers both.
    EXPECT_EQ(harness.undoTitles().size(), steps + 1);
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Change Corner Kind"));
    EXPECT_EQ(kind->title(), QStringLiteral("Continuous"));
    EXPECT_FALSE(kind->isMultiple());
}

// Several rectangles: the toggles show the first one's set (the binder's
// value of a mixed selection), and every corner in which another differs
// from it is marked.
TEST_F(KesInspectorShapeBoxesTest, MixedCornersShowTheFirstSetAndMarkEveryCornerThatDiffers)
{
    struct Case {
        const char *name;
        std::vector<unsigned> corners;
        unsigned shown;
        unsigned marked;
    };
    // The expected mark is the OR of each set's XOR with the first. For 5, 5, 3 that is 0 | 6 = 6,
    // and for 1, 2, 4, 8 it is 3 | 5 | 9 = 15. With 9, 0, 0 the result is 9, since a layer without
    // rounded corners differs wherever the first has one.
    const Case cases[] = {
        {"all alike", {5, 5, 5}, 5, 0},
        {"the third differs at the top right and the bottom left", {5, 5, 3}, 5, 6},
        {"one corner each: all four differ", {1, 2, 4, 8}, 1, 15},
        {"only the first has rounded corners", {9, 0, 0}, 9, 9},
        {"the first has none", {0, 15}, 0, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KesLayerPtr> rects;
        std::vector<int> all;
        for (unsigned set : c.corners) {
            // The name takes its number from the count before the push, giving R0, R1 and so on.
            // The character pointer comes from a temporary that lives only to the end of this
            // statement, so it must not be stored for later.
            rects.push_back(with(rect(QStringLiteral("R%1").arg(rects.size()).toUtf8().constData()), {{"roundedCorners", ns::num(int(set))}}));
            // Pushing the current size yields 0, 1, 2 and so on, which selects every rectangle in
            // the order made. That order matters, because the first one supplies the set shown.
            all.push_back(int(all.size()));
        }
        show(selectingLayers(model({scene("Home", rects)}), all));
        const auto corner = box<KesInspectorBox_Corner>("KesInspectorBox_Corner");
        ASSERT_TRUE(corner && inspectorShows("KesInspectorBox_Corner"));
        EXPECT_EQ(corner->roundedCorners(), c.shown);
        EXPECT_EQ(corner->cornerControlButton()->corners(), c.shown);
        EXPECT_EQ(corner->cornerControlButton()->multipleCorners(), c.marked);
    }
}

TEST_F(KesInspectorShapeBoxesTest, AnOpenAndAClosedOvalGiveAMixedCheckBox)
{
    show(selectingLayers(model({scene("Home", {layer(KesLayerKind_Oval, "Open"), layer(KesLayerKind_Oval, "Closed")})}), {0}));
    const auto oval = box<KesInspectorBox_Oval>("KesInspectorBox_Oval");
    // Only the first oval is selected at this point, so clearing the check box opens that one and
    // leaves the second closed. Selecting both afterwards then gives the mixed state.
    oval->closeCheckbox()->setState(0);
    oval->closeCheckboxChanged();
    select({0, 1});
    EXPECT_EQ(oval->closeCheckbox()->state(), -1);
    EXPECT_TRUE(oval->closeCheckbox()->isEnabled());
    struct Case {
        int landsOn;
        bool closed;
    };
    // A click that lands on the mixed state -1 counts as closing. The order of the cases matters:
    // the 0 before it has opened both ovals, so finding them closed after -1 proves that the click
    // wrote something.
    for (const Case &c : {Case{1, true}, Case{0, false}, Case{-1, true}}) {
        SCOPED_TRACE(c.landsOn);
        oval->closeCheckbox()->setState(c.landsOn);
        oval->closeCheckboxChanged();
        EXPECT_FALSE(oval->closeCheckbox()->grab().isNull()) << "the check box draws its title in every state";
        for (const KesLayerPtr &layer : oval->selectedLayers())
            EXPECT_EQ(dynamic_cast<const KesGeometryOval &>(*layer->geometry()).isClosed(), c.closed);
    }
}

TEST_F(KesInspectorShapeBoxesTest, ScrollLayersOfDifferentKindsReadMultipleAndPagesAreLimited)
{
    // Only B is selected when the scrolling direction changes, so A keeps the one it was made
    // with. That difference is what the selection of both layers reads as multiple.
    show(selectingLayers(model({scene("Home", {layer(KesLayerKind_Scroll, "A"), layer(KesLayerKind_Scroll, "B")})}), {1}));
    const auto header = box<KesInspectorBox_ScrollHeader>("KesInspectorBox_ScrollHeader");
    header->menuItemSelected(4);
    EXPECT_EQ(harness.ran.last(), QStringLiteral("KesAction_ToggleScrolling"));
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Toggle Scrolling"));
    select({0, 1});
    EXPECT_EQ(header->sectionPopUpButton()->title(), QStringLiteral("Multiple Scrolling Direction"));
    EXPECT_TRUE(header->isMultiple());
    // With mixed directions no menu item may be checked, since a check mark would claim one
    // layer's direction for both.
    for (QAction *item : header->sectionPopUpButton()->menu()->actions()) EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(inspectorShows("KesInspectorBox_ScrollX"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_ScrollYWithPaging"));

    // Both paged horizontally, with 3 and 5 pages.
    header->menuItemSelected(3);
    const double counts[] = {3, 5};
    for (int i = 0; i < 2; ++i) {
        // The binder writes to the current selection, so each layer is selected alone to receive
        // its own page count. With both selected they could not end up with 3 and 5.
        select({i});
        inspector->binder()->setValueForKey(ns::num(counts[i]), QStringLiteral("scrollHorizontalPageCount"));
    }
    select({0, 1});
    const auto paging = box<KesInspectorBox_ScrollXWithPaging>("KesInspectorBox_ScrollXWithPaging");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_ScrollXWithPaging"));
    EXPECT_EQ(paging->pageNumberFormatter()->minimum(), 1.0);
    // The limit is the smaller of the two counts, min(3, 5) = 3, so a page number that can be
    // entered exists in both layers.
    EXPECT_EQ(paging->pageNumberFormatter()->maximum(), 3.0);
}

TEST_F(KesInspectorShapeBoxesTest, TheBlurCheckBoxAndKind)
{
    const KesLayerPtr blurred = rect("Blurred")->replacingBlur(KesBlur::blurWithKind(0, 8));
    const KesLayerPtr background = rect("Behind")->replacingBlur(KesBlur::blurWithKind(1, 8));
    // The plain rectangle sits between the two blurred ones, so indexes 0 and 1 pair a blur with
    // none, and indexes 0 and 2 later pair two blurs of different kinds.
    show(selectingLayers(model({scene("Home", {blurred, rect("Plain"), background})}), {0, 1}));
    const auto header = box<KesInspectorBox_BlurHeader>("KesInspectorBox_BlurHeader");
    EXPECT_EQ(header->checkBox()->state(), -1);
    EXPECT_FALSE(inspectorShows("KesInspectorBox_Blur")) << "the blur box needs a blur on every layer";
    header->checkBox()->setState(1);
    // The click starts from the mixed state and must give the plain rectangle a blur as well. Only
    // then does every selected layer have one, which is what brings up the blur box.
    header->checkBoxClicked();
    EXPECT_EQ(harness.ran.last(), QStringLiteral("KesAction_ToggleBlurWithCommand"));
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Toggle Blur"));
    EXPECT_EQ(header->checkBox()->state(), 1);
    EXPECT_TRUE(inspectorShows("KesInspectorBox_Blur"));
    header->checkBox()->setState(0);
    header->checkBoxClicked();
    EXPECT_EQ(header->checkBox()->state(), 0);

    // A layer blur beside a background blur (the document as it was made).
    show(selectingLayers(model({scene("Home", {blurred, rect("Plain"), background})}), {0, 2}));
    const auto blur = box<KesInspectorBox_Blur>("KesInspectorBox_Blur");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_Blur"));
    EXPECT_TRUE(blur->isMultiple()) << "the bound mixed flag";
    EXPECT_EQ(blur->kindButton()->title(), QStringLiteral("Multiple"));
    // A mixed kind leaves the pop-up without a selected item, so neither kind is offered as the
    // current one and the title alone describes the state.
    EXPECT_EQ(blur->kindButton()->selectedItem(), nullptr);
    // Kind 1 is the one the second layer already has, so this choice changes only the first and
    // the selection stops being mixed.
    blur->kindChanged(1);
    EXPECT_FALSE(blur->isMultiple());
    EXPECT_EQ(blur->kindButton()->title(), QStringLiteral("Background Blur"));

    publish(current().model(), settings()->replacingUIMode(KesUIMode_Transition));
    EXPECT_FALSE(header->checkBox()->isEnabled());
}

TEST_F(KesInspectorShapeBoxesTest, TheMaskPopUpFollowsTheParentAndTheSelection)
{
    // One layer clips its sublayers and the other masks its siblings, so the pop-up has two
    // different settings to fold.
    const KesLayerPtr clipping = rect("Clips")->replacingIsClipping(true);
    const KesLayerPtr masking = rect("Masks")->replacingIsMask(true);
    show(selectingLayers(model({scene("Home", {clipping, masking, group("G", {rect("Inner")})})}), {0, 1}));
    const auto opacity = box<KesInspectorBox_Opacity>("KesInspectorBox_Opacity");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_Opacity"));
    EXPECT_EQ(opacity->maskPopUpButton()->title(), QStringLiteral("Multiple"));
    // A mixed selection reads tag 0, the same tag a plain layer gives, so the tag alone cannot
    // tell them apart and isMultiple() has to be asked too.
    EXPECT_EQ(opacity->maskPopUpButton()->selectedTag(), 0);
    EXPECT_TRUE(opacity->maskPopUpButton()->isMultiple());
    const std::size_t steps = harness.undoTitles().size();
    opacity->maskPopupChanged(2);
    EXPECT_EQ(harness.undoTitles().size(), steps + 1);
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Change Mask Settings"));
    // Tag 2 has to set one flag and clear the other. The first layer was clipping, so turning on
    // its mask without dropping that would leave both settings active.
    for (const KesLayerPtr &layer : opacity->selectedLayers()) {
        EXPECT_TRUE(layer->isMask());
        EXPECT_FALSE(layer->isClipping());
    }
    EXPECT_EQ(opacity->maskPopUpButton()->selectedTag(), 2);

    // A selected group hides the pop-up.
    select({2});
    EXPECT_TRUE(opacity->maskPopUpButton()->isHidden());
    EXPECT_FALSE(opacity->maskChildLayersMenuItem()->isVisible());
    EXPECT_FALSE(opacity->maskSiblingLayersMenuItem()->isVisible());
}


TEST_F(KesInspectorShapeBoxesTest, ABezierWhosePointsAreEditedShowsNoPositionTransformOrAnchor)
{
    const KesLayerPtr made = layer(KesLayerKind_Bezier, "Curve");
    const auto geometry = kes_cast<KesGeometryBezier>(made->geometry());
    // The path itself is marked as edited, and further down the layer is entered as well. The test
    // sets up both halves of the point editing state before it shows the document.
    const KesLayerPtr editing =
        made->replacingGeometry(geometry->replacingPath(KesPath::pathWithLineFromPoint(KesPoint2D{0, 0}, KesPoint2D{40, 30})->replacingIsEdited(true)));
    const KesModelPtr document = model({scene("Home", {editing, rect("Card")})});
    // The scene is entered first, so the deepest edited layer is the scene and its front sublayer
    // is the bezier. Each step returns a new document, and the next navigator has to be built from
    // that one.
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(document)->editScene(document->scenes().front());
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    const KesModelPtr pointsEdited = kes_cast<KesModel>(root->editSublayer(root->layer()->sublayers().front()));
    ASSERT_TRUE(pointsEdited);
    // Every section bit is switched on, so a box that stays away does so because of the point
    // editing and not because its section is closed.
    show(pointsEdited, KesModelSettings::modelSettings()->replacingDisclosedSections(~0ull));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_PositionDimensions"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_Transform"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_Anchor"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_PathPoint")) << "no point selected";
    EXPECT_FALSE(inspectorShows("KesInspectorBox_ResizingConstraints"));
}

namespace {

// The document with the bezier's points edited (the layer entered), the
// bezier beside a rectangle; the bezier may be a mask and may have its
// first point selected.
KesModelPtr kesPointsEditedDocument(bool firstPointSelected, bool bezierIsMask, bool rectIsClipping)
{
    // Neither clipping (a new layer clips its sublayers) nor masking unless asked.
    KesLayerPtr made = layer(KesLayerKind_Bezier, "Curve")->replacingIsClipping(false)->replacingIsMask(bezierIsMask);
    const auto geometry = kes_cast<KesGeometryBezier>(made->geometry());
    KesPathPtr path = KesPath::pathWithLineFromPoint(KesPoint2D{10, 20}, KesPoint2D{40, 30})->replacingIsEdited(true);
    // The first point is the start of the line at (10, 20), the position that the point box test
    // expects to read in its fields.
    if (firstPointSelected) path = path->updatingSelectionUsingPoints(KesPathPointSet({path->contours().front()->points().front()}), false);
    made = made->replacingGeometry(geometry->replacingPath(path));
    const KesModelPtr document = model({scene("Home", {made, rect("Card")->replacingIsClipping(rectIsClipping)})});
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(document)->editScene(document->scenes().front());
    // The bezier selected in the scene, then entered.
    const KesLayerNavigatorPtr scene = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    // Selecting the bezier before entering it gives the scene a selection that holds the bezier.
    // The mask pop-up reads that parent selection during point editing, so without this step it
    // would have nothing to read.
    const KesModelPtr selected = kes_cast<KesModel>(scene->selectSublayers({scene->layer()->sublayers().front()}));
    // A new navigator is needed here because the one above still belongs to the document from
    // before the selection. Entering the layer through the old one would lose the selected bezier.
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(selected)->navigatorToDeepestEditedLayer();
    return kes_cast<KesModel>(root->editSublayer(root->layer()->sublayers().front()));
}

} // namespace

// Under point editing the point box shows once a point is selected, and
// its fields read the selected point.
TEST_F(KesInspectorShapeBoxesTest, ThePathPointBoxShowsWhileAnEditedPointIsSelected)
{
    const KesModelPtr document = kesPointsEditedDocument(true, false, false);
    ASSERT_TRUE(document);
    show(document, KesModelSettings::modelSettings()->replacingDisclosedSections(~0ull));
    ASSERT_TRUE(inspectorShows("KesInspectorBox_PathPoint"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_PositionDimensions"));
    const auto point = box<KesInspectorFieldsBox>("KesInspectorBox_PathPoint");
    ASSERT_TRUE(point);
    // The field is looked up and asserted before its text is read, so an attribute without a field
    // ends the test with a failure instead of a null dereference.
    ASSERT_TRUE(point->fieldForAttribute(QStringLiteral("computedPathPointX")));
    EXPECT_EQ(point->fieldForAttribute(QStringLiteral("computedPathPointX"))->stringValue(), QStringLiteral("10"));
    EXPECT_EQ(point->fieldForAttribute(QStringLiteral("computedPathPointY"))->stringValue(), QStringLiteral("20"));

    // The section closed: the box goes.
    show(document, KesModelSettings::modelSettings()->replacingDisclosedSections(~0ull & ~std::uint64_t(KesDisclosedSection_PathPoint)));
    // The same document is shown with just the path point bit cleared. The point is still
    // selected, so the closed section alone accounts for the missing box.
    EXPECT_FALSE(inspectorShows("KesInspectorBox_PathPoint"));
}

// While a bezier's points are edited, the mask pop-up reads the selection of
// the edited layer's parent (the bezier itself), not the edited layer's own
// (its points).
TEST_F(KesInspectorShapeBoxesTest, UnderPointEditingTheMaskPopUpReadsTheEditedLayerInItsParent)
{
    struct Case {
        const char *name;
        bool bezierIsMask;
        long tag;
    };
    // The two tags differ by the bezier's own mask flag only, since the scene and the clipping
    // rectangle are the same in both cases. A pop-up that read something else would give one
    // answer twice.
    const Case cases[] = {{"a plain bezier", false, 0}, {"a bezier that masks its siblings", true, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle beside it clips: only the bezier's own setting may show.
        show(kesPointsEditedDocument(false, c.bezierIsMask, true), KesModelSettings::modelSettings()->replacingDisclosedSections(~0ull));
        const auto opacity = box<KesInspectorBox_Opacity>("KesInspectorBox_Opacity");
        ASSERT_TRUE(opacity && inspectorShows("KesInspectorBox_Opacity"));
        EXPECT_FALSE(opacity->maskPopUpButton()->isHidden()) << "the bezier lies in the scene, not in a group";
        // This check gives the tag its meaning: 0 is also what a mixed selection reads, so the
        // first case would pass on a mixture of bezier and rectangle without it.
        EXPECT_FALSE(opacity->maskPopUpButton()->isMultiple());
        EXPECT_EQ(opacity->maskPopUpButton()->selectedTag(), c.tag);
        EXPECT_TRUE(opacity->maskSiblingLayersMenuItem()->isVisible());
    }
}

TEST_F(KesInspectorShapeBoxesTest, ABezierBeingDrawnShowsItsPointBoxes)
{
    const KesLayerPtr made = layer(KesLayerKind_Bezier, "Curve");
    const auto geometry = kes_cast<KesGeometryBezier>(made->geometry());
    // This path is started from a handle for drawing, unlike the finished two-point lines of the
    // other point editing tests, so it covers a bezier whose outline is not complete.
    const KesLayerPtr drawing = made->replacingGeometry(geometry->replacingPath(KesPath::pathForDrawingWithHandle(KesVector2D{0, 0})));
    const KesModelPtr document = model({scene("Home", {drawing})});
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(document)->editScene(document->scenes().front());
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    const KesModelPtr pointsEdited = kes_cast<KesModel>(root->editSublayer(root->layer()->sublayers().front()));
    show(pointsEdited, KesModelSettings::modelSettings()->replacingDisclosedSections(~0ull));
    QStringList shown;
    // The cast is unchecked, so it relies on each entry of boxes() being a KesInspectorBox. The
    // names are gathered to see whether the inspector still has boxes to show for an unfinished
    // path.
    for (const auto &b : inspector->boxes()) shown << std::static_pointer_cast<KesInspectorBox>(b)->className();
    EXPECT_FALSE(shown.isEmpty()) << shown.join(QLatin1Char(' ')).toStdString();
}
