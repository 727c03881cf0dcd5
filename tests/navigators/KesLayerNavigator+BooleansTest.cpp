/*
 * Checks how a layer navigator merges its selected shapes by union, difference and intersection,
 * and how it reads and toggles bold type across a selection. A test builds a one-scene model whose
 * "Holder" group contains the layers, selects some of them, and calls the operation on a navigator
 * to that group. The operation hands back a root object instead of editing in place, so the
 * results are read through new navigators on the returned model. Where nothing should change, the
 * tests compare model pointers, which is stricter than comparing contents.
 */
#include "KesNavigatorFixtures.h"

#include "foundation/KesLinePath.h"
#include "foundation/KesTriState.h"
#include "paths/KesPath.h"
#include "geometry/KesGeometryTransformable.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// The changes are collected in a dictionary and applied in a single changingAttributes call. The
// layer passed in is not what carries them: callers must go on with the returned layer.
KesLayerPtr changed(const KesLayerPtr &layer, std::initializer_list<std::pair<const char *, KesObjectPtr>> values)
{
    auto changes = ns::MutableDictionary::dictionary();
    for (const auto &[name, value] : values) changes->setObject(value, QString::fromUtf8(name));
    return layer->changingAttributes(changes);
}

// Only a visible stroke.
KesLayerPtr outlined(const KesLayerPtr &layer)
{
    return changed(layer, {{"fill_isVisible", ns::Number::numberWithBool(false)}, {"stroke_isVisible", ns::Number::numberWithBool(true)}});
}

// One size serves as width and height, so the shape is a circle. With left 50, top 50 and size 100
// it spans 50 to 150 on both axes, which the expected boxes below rely on.
KesLayerPtr oval(const char *name, double left, double top, double size)
{
    return layer(KesLayerKind_Oval, name, {{"left", left}, {"top", top}, {"width", size}, {"height", size}});
}

KesLayerPtr text(const char *name, const char *font)
{
    return changed(layer(KesLayerKind_Text, name),
                   {{"string", KesString::stringWithValue(QStringLiteral("Ab"))}, {"fontName", KesString::stringWithValue(QString::fromUtf8(font))}});
}

// Construction takes two steps because a selection is made of layer objects, not names. The names
// are looked up in an unselected model first, and the model kept here is the one selectSublayers
// returns.
struct Doc {
    KesModelPtr model;
    KesTestSceneContext context;
    Doc(const KesLayerArray &layers, std::initializer_list<const char *> selected)
    {
        const KesModelPtr plain = KesModel::modelWithScenes({scene("Home", {kes_navigators::group("Holder", layers)})}, {});
        KesLayerArray selection;
        for (const char *name : selected) selection.push_back(layerNamed(plain, name));
        model = modelOf(navigatorTo(plain, "Home", "Holder")->selectSublayers(selection));
    }
    // Builds a navigator from the stored model on each call. Since edits return new roots, the
    // model stays a valid "before" state to compare with, however many operations a test runs.
    KesLayerNavigatorPtr holder() const { return navigatorTo(model, "Home", "Holder"); }
};

KesLayerPtr holderOf(const KesObjectPtr &root) { return navigatorTo(modelOf(root), "Home", "Holder")->layer(); }

// Applying the layer's own transform puts the outline in the coordinates of Holder. An oval at
// (10, 20) of size 30 therefore gives the box (10, 20, 30, 30), not one starting at zero.
cg::Rect boxOf(const KesLayerPtr &layer, const KesTestSceneContext &context)
{
    return layer->outlinePathWithTransform(layer->transformInContext(context), 1, context)->boundingBox();
}

// A layer whose geometry is not a bezier, or whose path is of another class, counts as 0 contours.
// A wrong result type then shows up as a failed count and not as a null access.
std::size_t contoursOf(const KesLayerPtr &layer)
{
    const auto bezier = kes_cast<KesGeometryBezier>(layer->geometry());
    const auto path = bezier ? kes_cast<KesPath>(bezier->path()) : nullptr;
    return path ? path->contours().size() : 0;
}

} // namespace

TEST(LayerNavigatorBooleans, TheBackMostShapeTakesInTheOthers)
{
    // The layers are listed from back to front, so A is the base in each case. In the first, A
    // covers 0 to 100 and the circle B covers 50 to 150, which makes a union box of 150 by 150.
    const struct {
        const char *name;
        KesLayerArray layers;
        std::function<KesObjectPtr(const KesLayerNavigator &, const KesNavigatorContext &)> operation;
        // Left, top, width and height in Holder's coordinates. For the difference, B removes the
        // left half of A and C removes the lower right quarter, which leaves x from 50 to 100 and
        // y from 0 to 50.
        cg::Rect box;
        // Tells a real merge from mere appending. Both union cases have the same box, but the one
        // with a filled shape gives 1 contour while the two outlines keep their own and give 2.
        std::size_t contours;
    } cases[] = {
        {"union of a filled and an outlined shape",
         {rect("A", 0, 0, 100, 100), outlined(oval("B", 50, 50, 100))},
         [](const KesLayerNavigator &n, const KesNavigatorContext &c) { return n.unionOnSelectionInContext(c); },
         cg::Rect(0, 0, 150, 150),
         1},
        {"union of outlines appends them",
         {outlined(rect("A", 0, 0, 100, 100)), outlined(oval("B", 50, 50, 100))},
         [](const KesLayerNavigator &n, const KesNavigatorContext &c) { return n.unionOnSelectionInContext(c); },
         cg::Rect(0, 0, 150, 150),
         2},
        {"difference of three",
         {rect("A", 0, 0, 100, 100), rect("B", 0, 0, 50, 100), rect("C", 50, 50, 50, 50)},
         [](const KesLayerNavigator &n, const KesNavigatorContext &c) { return n.differenceOnSelectionInContext(c); },
         cg::Rect(50, 0, 50, 50),
         1},
        {"intersection",
         {rect("A", 0, 0, 100, 100), oval("B", 50, 50, 100)},
         [](const KesLayerNavigator &n, const KesNavigatorContext &c) { return n.intersectionOnSelectionInContext(c); },
         cg::Rect(50, 50, 50, 50),
         1},
        {"a single shape",
         {oval("A", 10, 20, 30)},
         [](const KesLayerNavigator &n, const KesNavigatorContext &c) { return n.intersectionOnSelectionInContext(c); },
         cg::Rect(10, 20, 30, 30),
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KesLayerArray all = c.layers;
        // A group is selected along with the shapes in each case, so every operation also has to
        // pass over a layer that it cannot merge.
        all.push_back(kes_navigators::group("G", {rect("Inner")}));
        std::vector<const char *> names;
        for (const KesLayerPtr &layer : all) names.push_back(layer->name() == "A" ? "A" : layer->name() == "B" ? "B" : layer->name() == "C" ? "C" : "G");
        Doc doc(all, {});
        KesLayerArray selection = doc.holder()->layer()->sublayers();
        // The selection is made from the layer objects of this very model, and the operation then
        // needs a navigator to the model that selectSublayers returned.
        const KesModelPtr selected = modelOf(doc.holder()->selectSublayers(selection));
        const KesObjectPtr root = c.operation(*navigatorTo(selected, "Home", "Holder"), doc.context);
        const KesLayerPtr holder = holderOf(root);
        // The merged layer keeps the base's name and takes its place; the
        // group stays where it was and leaves the selection.
        EXPECT_EQ(namesOf(holder->sublayers()), QStringList({"A", "G"}));
        ASSERT_EQ(holder->selectedSublayers().size(), 1u);
        const KesLayerPtr merged = holder->selectedSublayers().front();
        EXPECT_EQ(merged->name(), QStringLiteral("A"));
        EXPECT_EQ(merged->kind(), KesLayerKind_Bezier);
        EXPECT_EQ(holder->editedSublayer(), nullptr);
        // The merged layer is a new layer under an old name: its identity must differ from that of
        // A.
        EXPECT_FALSE(merged->redovovID()->isEqual(layerNamed(selected, "A")->redovovID().get()));
        // Pointer equality shows that the group was carried over as the same object and not
        // rebuilt.
        EXPECT_EQ(layerNamed(modelOf(root), "G").get(), layerNamed(selected, "G").get());
        const cg::Rect box = boxOf(merged, doc.context);
        EXPECT_NEAR(box.minX(), c.box.minX(), 1e-3);
        EXPECT_NEAR(box.minY(), c.box.minY(), 1e-3);
        EXPECT_NEAR(box.maxX(), c.box.maxX(), 1e-3);
        EXPECT_NEAR(box.maxY(), c.box.maxY(), 1e-3);
        EXPECT_EQ(contoursOf(merged), c.contours);
    }
}

TEST(LayerNavigatorBooleans, AnEmptyResultOrNoShapeChangesNothing)
{
    // A ends at 10 and B starts at 50, so the shapes share no area and the intersection is empty.
    Doc apart({rect("A", 0, 0, 10, 10), rect("B", 50, 50, 10, 10)}, {"A", "B"});
    const KesModelPtr same = modelOf(apart.holder()->intersectionOnSelectionInContext(apart.context));
    EXPECT_EQ(same.get(), apart.model.get());
    EXPECT_EQ(holderOf(same)->selectedSublayers().size(), 2u);

    // A, the base, spans 10 to 20 and lies wholly within B, which spans 0 to 50. Subtracting B
    // leaves nothing, so the order of the two layers matters here.
    Doc covered({rect("A", 10, 10, 10, 10), rect("B", 0, 0, 50, 50)}, {"A", "B"});
    EXPECT_EQ(modelOf(covered.holder()->differenceOnSelectionInContext(covered.context)).get(), covered.model.get());

    Doc groups({kes_navigators::group("G", {rect("Inner")})}, {"G"});
    EXPECT_EQ(modelOf(groups.holder()->unionOnSelectionInContext(groups.context)).get(), groups.model.get());
}

TEST(LayerNavigatorBooleans, BoldTogglesAcrossAMixedSelection)
{
    Doc doc({text("Bold", "Inter-Bold"), text("Plain", "Inter-Regular"), rect("R")}, {"Bold", "Plain", "R"});
    // One of the two texts is bold, hence mixed. The rectangle has no say in it, and italic is off
    // rather than none because there are texts to ask.
    EXPECT_EQ(doc.holder()->hasSelectionBoldFontInContext(doc.context), KesTriState_Mixed);
    EXPECT_EQ(doc.holder()->hasSelectionItalicFontInContext(doc.context), KesTriState_Off);

    // From a mixed state the toggle turns bold on for all texts; only from a state that is fully
    // on, as in the next toggle, does it turn bold off.
    const KesModelPtr bold = modelOf(doc.holder()->toggleBoldFontOnSelectionInContext(doc.context));
    const KesLayerNavigatorPtr boldHolder = navigatorTo(bold, "Home", "Holder");
    EXPECT_EQ(boldHolder->hasSelectionBoldFontInContext(doc.context), KesTriState_On);
    EXPECT_EQ(layerNamed(bold, "R").get(), layerNamed(doc.model, "R").get());

    const KesModelPtr plain = modelOf(boldHolder->toggleBoldFontOnSelectionInContext(doc.context));
    EXPECT_EQ(navigatorTo(plain, "Home", "Holder")->hasSelectionBoldFontInContext(doc.context), KesTriState_Off);
    const auto fontOf = [&](const KesModelPtr &model, const char *name) {
        return kes_cast<KesString>(layerNamed(model, name)->valueForAttribute(QStringLiteral("fontName"), doc.context))->value();
    };
    // This text began as Inter-Bold, so two toggles do not restore it: the first evens out the
    // selection and the second makes both texts regular.
    EXPECT_EQ(fontOf(plain, "Bold"), QStringLiteral("Inter-Regular"));

    // A map answering nothing keeps the font.
    const KesModelPtr kept = modelOf(doc.holder()->transformFontsOfSelectedLayersInContext(doc.context, [](const QString &) { return QString(); }));
    EXPECT_EQ(fontOf(kept, "Plain"), QStringLiteral("Inter-Regular"));

    // Without a text layer the state is none, which differs from off, and the toggle returns the
    // very same model.
    Doc none({rect("R")}, {"R"});
    EXPECT_EQ(none.holder()->hasSelectionBoldFontInContext(none.context), KesTriState_None);
    EXPECT_EQ(modelOf(none.holder()->toggleBoldFontOnSelectionInContext(none.context)).get(), none.model.get());
}

TEST(LayerNavigatorBooleans, AContextOfAnotherLayerIsRefusedByTheOperationsOnly)
{
    // Differs from the shared test context only in rejecting whichever layer it is asked about, so
    // the refusals below come from that one answer.
    struct Foreign : KesTestSceneContext {
        bool isValidForLayer(const KesLanguageLayer &) const override { return false; }
    } foreign;
    Doc doc({rect("A", 0, 0, 10, 10), rect("B", 5, 5, 10, 10)}, {"A", "B"});
    for (const auto &edit : std::vector<std::function<void()>>{[&] { doc.holder()->intersectionOnSelectionInContext(foreign); },
                                                                [&] { doc.holder()->unionOnSelectionInContext(foreign); },
                                                                [&] { doc.holder()->differenceOnSelectionInContext(foreign); }})
        EXPECT_NE(failureOf(edit).find("Sending wrong context to this navigator."), std::string::npos);
    // The font state reads no shape through the context when there is no text.
    EXPECT_EQ(doc.holder()->hasSelectionBoldFontInContext(foreign), KesTriState_None);
}
