/*
 * Checks how a layer navigator makes, inserts, removes and restacks the sublayers of its layer.
 * Making and inserting are separate steps: the new... calls return a loose layer that is already
 * named and styled, and the addNew... calls put it in the group, place it, select it and return a
 * new root. Sublayers are listed from back to front, so the last name in an expected order is the
 * frontmost layer. Each test builds its own model, and results are read through a navigator over
 * the model of the returned root.
 */
#include "KesNavigatorFixtures.h"

#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintImage.h"
#include "values/KesColor.h"
#include "values/KesImage.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// A missing or non-numeric attribute fails the test here and yields NaN. As NaN equals nothing,
// the caller's comparison then fails too and cannot pass by chance.
double numberOf(const KesLayerPtr &layer, const char *attribute)
{
    const KesNumberPtr number = kes_cast<KesNumber>(layer->attributeValueForName(QString::fromUtf8(attribute)));
    EXPECT_TRUE(number) << attribute;
    return number ? number->doubleValue() : NAN;
}

// Home holds Group with A, B, C, D, A at the back.
struct Four {
    KesModelPtr model = KesModel::modelWithScenes({scene("Home", {kes_navigators::group("Group", {rect("A"), rect("B"), rect("C"), rect("D")})})}, {});
    KesLayerNavigatorPtr group() const { return navigatorTo(model, "Home", "Group"); }
    // Stacking and inserting work on the selection stored in the model. The layers are therefore
    // selected first, and the navigator returned is a new one over the model that holds this
    // selection. An empty list selects nothing.
    KesLayerNavigatorPtr selecting(std::initializer_list<const char *> selected) const
    {
        KesLayerArray layers;
        for (const char *name : selected) layers.push_back(layerNamed(model, name));
        return navigatorTo(modelOf(group()->selectSublayers(layers)), "Home", "Group");
    }
};

// Names of Group's sublayers in the result, from back to front.
QStringList orderAfter(const KesObjectPtr &root) { return namesOf(navigatorTo(modelOf(root), "Home", "Group")->layer()->sublayers()); }

} // namespace

TEST(LayerNavigatorSublayers, NewLayersAreNamedFreeInTheWholeDocument)
{
    const KesModelPtr model = KesModel::modelWithScenes(
        {scene("One", {rect("Rectangle 1"), layer(KesLayerKind_Oval, "Oval")}), scene("Two", {rect("Rectangle 2")}), scene("Three")}, {});
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("Three"))->navigatorToRootLayer();
    // Rectangle 1 is taken in scene One and Rectangle 2 in scene Two, so 3 is the first free
    // number, although scene Three, where the layer is made, has neither.
    EXPECT_EQ(root->newSublayerWithProposedName(QStringLiteral("Rectangle 1"), KesLayerKind_Rectangle, 0ul)->name(), QStringLiteral("Rectangle 3"));
    // A taken name without a number goes on with 2, so the plain Oval counts as the first.
    EXPECT_EQ(root->newSublayerWithProposedName(QStringLiteral("Oval"), KesLayerKind_Oval, 0ul)->name(), QStringLiteral("Oval 2"));
    // A name that is free is kept as proposed, without a number. The shade index may be null.
    EXPECT_EQ(root->newSublayerWithProposedName(QStringLiteral("Star"), KesLayerKind_Star, nullptr)->name(), QStringLiteral("Star"));
    // Drawn paths are Bezier whatever is proposed; symbols start from Symbol 1.
    EXPECT_EQ(root->newBezierSublayerWithProposedName(QStringLiteral("Pen"), 0, 0, {0, 0})->name(), QStringLiteral("Bezier 1"));
    KesTestSceneContext context;
    EXPECT_EQ(root->newSymbolSublayerForSceneName(std::nullopt, false, context)->name(), QStringLiteral("Symbol 1"));
}

TEST(LayerNavigatorSublayers, ShapesGetLighterShadesAndSquareCorners)
{
    Four doc;
    // The brightness starts at 0.2 and rises by 0.15 with each index: index 1 gives 0.35, index 4
    // gives 0.2 + 4 * 0.15 = 0.8 and index 5 gives 0.95. Hue and saturation are the same for all
    // four shapes.
    const struct {
        KesLayerKind kind;
        unsigned long index;
        double brightness;
    } shapes[] = {{KesLayerKind_Rectangle, 0, 0.2}, {KesLayerKind_Oval, 1, 0.35}, {KesLayerKind_Star, 4, 0.8}, {KesLayerKind_Polygon, 5, 0.95}};
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.index);
        const KesLayerPtr made = doc.group()->newSublayerWithProposedName(QStringLiteral("Shape"), shape.kind, shape.index);
        ASSERT_TRUE(made->fill() && made->fill()->isVisible());
        const auto paint = kes_cast<KesPaintColor>(made->fill()->paint());
        ASSERT_TRUE(paint);
        const auto color = kes_cast<KesColor>(paint->color());
        ASSERT_TRUE(color);
        EXPECT_NEAR(color->brightness(), shape.brightness, 1e-9);
        EXPECT_NEAR(color->hue(), 0.6, 1e-9);
        EXPECT_NEAR(color->saturation(), 0.1, 1e-9);
    }
    EXPECT_EQ(numberOf(doc.group()->newSublayerWithProposedName(QStringLiteral("Square"), KesLayerKind_Rectangle, 0ul), "cornerRadius"), 0);
    // Text takes an index like the shapes do, but its fill must match the default for text in
    // class and visibility.
    const KesLayerPtr text = doc.group()->newSublayerWithProposedName(QStringLiteral("Text 1"), KesLayerKind_Text, 3ul);
    const KesFillPtr textFill = KesLayer::defaultFillForKind(KesLayerKind_Text);
    EXPECT_EQ(text->fill()->paint()->className(), textFill->paint()->className());
    EXPECT_EQ(text->fill()->isVisible(), textFill->isVisible());
    if (const auto textColor = kes_cast<KesPaintColor>(text->fill()->paint())) {
        // 0.65 is the shade that index 3 would give a shape, 0.2 + 3 * 0.15, so finding it here
        // would mean the text was shaded like one.
        EXPECT_NE(kes_cast<KesColor>(textColor->color())->brightness(), 0.65);
    }

    // This call has no parameters for a start point and a handle, so it refuses a Bezier and names
    // the call that takes them.
    EXPECT_NE(failureOf([&] { doc.group()->newSublayerWithProposedName(QStringLiteral("Pen"), KesLayerKind_Bezier, 0ul); })
                  .find("Use addNewBezierSublayerWithProposedName:x:y:handle: instead"),
              std::string::npos);
    // Index 5 is the last one allowed. One more step would be 0.2 + 6 * 0.15 = 1.1, beyond full
    // brightness, so index 6 fails and is not clamped.
    EXPECT_NE(failureOf([&] { doc.group()->newSublayerWithProposedName(QStringLiteral("Dark"), KesLayerKind_Oval, 6ul); }).find("colorIndex < 6"),
              std::string::npos);
}

TEST(LayerNavigatorSublayers, SymbolAndImageLayers)
{
    Four doc;
    KesTestSceneContext context;
    // The flag chooses the content mode when a scene name is given: 4 for true and 2 for false.
    const KesLayerPtr resizing = doc.group()->newSymbolSublayerForSceneName(QStringLiteral("Card"), true, context);
    EXPECT_EQ(resizing->symbol()->sceneName(), QStringLiteral("Card"));
    EXPECT_EQ(resizing->symbol()->contentMode(), 4);
    EXPECT_EQ(doc.group()->newSymbolSublayerForSceneName(QStringLiteral("Card"), false, context)->symbol()->contentMode(), 2);
    // Without a scene name the flag has no effect: even with true, the scene name and content mode
    // are those of the default symbol.
    const KesSymbolPtr plain = doc.group()->newSymbolSublayerForSceneName(std::nullopt, true, context)->symbol();
    EXPECT_EQ(plain->sceneName(), KesSymbol::defaultSymbol()->sceneName());
    EXPECT_EQ(plain->contentMode(), KesSymbol::defaultSymbol()->contentMode());

    // An image layer is no kind of its own but a rectangle with a visible image fill. An empty
    // name falls back to Image.
    const KesLayerPtr image = doc.group()->newImageSublayerWithImage(KesImage::zero(), QString(), {0, 0, 0});
    EXPECT_EQ(image->name(), QStringLiteral("Image"));
    EXPECT_EQ(image->kind(), KesLayerKind_Rectangle);
    const auto paint = kes_cast<KesPaintImage>(image->fill()->paint());
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->mode(), 3);
    EXPECT_TRUE(image->fill()->isVisible());
}

TEST(LayerNavigatorSublayers, InsertingSelectsOnlyTheNewLayer)
{
    Four doc;
    KesTestSceneContext context;
    const KesLayerNavigatorPtr selected = doc.selecting({"A", "C"});
    const KesLayerPtr made = selected->newSublayerWithProposedName(QStringLiteral("Rectangle 1"), KesLayerKind_Rectangle, 0ul);
    // The frame has a size of 0 by 0. Its origin (5, 6) is kept, while each side of length zero
    // becomes 1, so that a layer can be seen and grasped.
    const KesModelPtr added = modelOf(selected->addNewSublayer(made, cg::Rect(cg::Point(5, 6), cg::Size(0, 0))));
    const KesLayerNavigatorPtr group = navigatorTo(added, "Home", "Group");
    // The new layer goes to the end of the list, in front of D, and replaces A and C as the
    // selection.
    EXPECT_EQ(namesOf(group->layer()->sublayers()), QStringList({"A", "B", "C", "D", "Rectangle 1"}));
    EXPECT_EQ(namesOf(group->layer()->selectedSublayers()), QStringList({"Rectangle 1"}));
    // The layer is selected but not opened for editing, unlike the drawn Bezier further down.
    EXPECT_EQ(group->layer()->editedSublayer(), nullptr);
    const KesLayerPtr placed = group->layer()->sublayers().back();
    const KesPoint3D position = placed->positionInContext(context);
    EXPECT_DOUBLE_EQ(position.x, 5);
    EXPECT_DOUBLE_EQ(position.y, 6);
    const KesSize2D size = placed->sizeInContext(context);
    EXPECT_DOUBLE_EQ(size.width, 1);
    EXPECT_DOUBLE_EQ(size.height, 1);

    const KesLayerPtr scroll = group->newSublayerWithProposedName(QStringLiteral("Scroll 1"), KesLayerKind_Scroll, 0ul);
    // The frame is 200 high and the scroll height must come out as 300, taller than the frame, so
    // the new layer has something to scroll from the start.
    const KesModelPtr withScroll = modelOf(group->addNewSublayer(scroll, cg::Rect(cg::Point(0, 0), cg::Size(100, 200))));
    EXPECT_DOUBLE_EQ(navigatorTo(withScroll, "Home", "Scroll 1")->layer()->scrollSizeInContext(context).height, 300);

    // A drawn bezier is selected and edited, so its path is edited next.
    const KesLayerPtr bezier = group->newBezierSublayerWithProposedName(QString(), 10, 20, {3, 4});
    // The name was proposed as empty, and the layer is still called Bezier 1 below.
    const KesModelPtr drawing = modelOf(group->addNewBezierSublayer(bezier, {3, 4}));
    const KesLayerPtr drawingGroup = navigatorTo(drawing, "Home", "Group")->layer();
    EXPECT_EQ(drawingGroup->editedSublayer(), drawingGroup->sublayers().back());
    EXPECT_EQ(namesOf(drawingGroup->selectedSublayers()), QStringList({"Bezier 1"}));
    // This call accepts Bezier layers alone; a rectangle makes it fail.
    EXPECT_NE(failureOf([&] { group->addNewBezierSublayer(rect("Square"), {0, 0}); }), "no failure");
}

TEST(LayerNavigatorSublayers, RemovingKeepsTheOthersInOrder)
{
    Four doc;
    const KesLayerNavigatorPtr selected = doc.selecting({"B", "C"});
    // Removing goes by the list given, not by the selection: D goes although it is not selected,
    // and C stays although it is.
    const KesModelPtr removed = modelOf(selected->removeSublayers({layerNamed(doc.model, "B"), layerNamed(doc.model, "D")}));
    const KesLayerPtr group = navigatorTo(removed, "Home", "Group")->layer();
    EXPECT_EQ(namesOf(group->sublayers()), QStringList({"A", "C"}));
    // B leaves the selection together with the group, so the selection never names a layer that is
    // gone.
    EXPECT_EQ(namesOf(group->selectedSublayers()), QStringList({"C"}));
    // An empty list gives back the very same model object, so no new version arises from it.
    EXPECT_EQ(modelOf(doc.group()->removeSublayers({})).get(), doc.model.get());
    // A layer that is not in the group makes the call fail and is not silently skipped.
    EXPECT_NE(failureOf([&] { doc.group()->removeSublayers({rect("Stranger")}); }).find("The specified sublayers to remove are not sublayers of this layer"),
              std::string::npos);
}

TEST(LayerNavigatorSublayers, StackingOrder)
{
    Four doc;
    using Move = KesObjectPtr (KesLayerNavigator::*)() const;
    // Each case starts from A, B, C, D. Forward and backward move by one place. With B and D
    // selected, D is already in front and stays while B passes C, giving A, C, B, D. Moving to the
    // front or back keeps the selected layers in their own order, so A and C brought to the front
    // give B, D, A, C. With no selection, or nowhere left to go, the order stays.
    const struct {
        std::initializer_list<const char *> selected;
        Move move;
        QStringList order;
    } cases[] = {
        {{"B"}, &KesLayerNavigator::bringSelectionForward, {"A", "C", "B", "D"}},
        {{"C"}, &KesLayerNavigator::sendSelectionBackward, {"A", "C", "B", "D"}},
        {{"B", "D"}, &KesLayerNavigator::bringSelectionForward, {"A", "C", "B", "D"}},
        {{"B", "D"}, &KesLayerNavigator::bringSelectionToFront, {"A", "C", "B", "D"}},
        {{"A", "C"}, &KesLayerNavigator::sendSelectionToBack, {"A", "C", "B", "D"}},
        {{"A", "C"}, &KesLayerNavigator::bringSelectionToFront, {"B", "D", "A", "C"}},
        {{"D"}, &KesLayerNavigator::bringSelectionForward, {"A", "B", "C", "D"}},
        {{"A"}, &KesLayerNavigator::sendSelectionBackward, {"A", "B", "C", "D"}},
        {{"C"}, &KesLayerNavigator::sendSelectionToBack, {"C", "A", "B", "D"}},
        {{}, &KesLayerNavigator::bringSelectionToFront, {"A", "B", "C", "D"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order.join(',').toStdString());
        // The navigator is a temporary that lives to the end of the full expression, long enough
        // for the call through the member pointer.
        EXPECT_EQ(orderAfter(((*doc.selecting(c.selected)).*c.move)()), c.order);
    }
    // The given order wins over the old one; the index counts positions before the move.
    EXPECT_EQ(orderAfter(doc.group()->rearrangeSublayers({layerNamed(doc.model, "C"), layerNamed(doc.model, "A")}, 0)), QStringList({"C", "A", "B", "D"}));
    // Index 3 is counted in A, B, C, D and means the place just before D. Once A is taken out that
    // place is index 2, hence B, C, A, D.
    EXPECT_EQ(orderAfter(doc.group()->rearrangeSublayers({layerNamed(doc.model, "A")}, 3)), QStringList({"B", "C", "A", "D"}));
    EXPECT_NE(failureOf([&] { doc.group()->rearrangeSublayers({rect("Stranger")}, 0); }).find("The specified layers to rearrange are not sublayers of this layer"),
              std::string::npos);
}
