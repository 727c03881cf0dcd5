/*
 * Checks how scenes are composed into surface trees and what a composer reuses when it composes
 * again. The usual path is to build a small model, compose it, derive a changed model or context
 * from the first, compose again with the same composer, and compare the trees by surface address,
 * cache flag or contents. New contexts are derived from old ones so that unchanged layers keep the
 * keys by which their surfaces are recognised. The composer's records carry over between
 * compositions, so a fresh composer serves as the reference for a result that reused nothing.
 */
#include "Orvo/Surfaces/OrvoSurfaceComposer.h"

#include "KesContextTestModels.h"
#include "OrvoComposerTestScenes.h"
#include "KesTestSupport.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_SceneTime.h"
#include "model/KesSymbol.h"
#include "values/KesContextOverride.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

using namespace kes_test_document;
using namespace orvo_composer_test;

namespace {

// The surfaces of the tree by name (the first of each name in walking order).
std::map<QString, const OrvoSurface *> surfacesByName(const OrvoSurface &root)
{
    // The pointers are borrowed from the tree, so the caller has to keep the root alive while it
    // uses the map. That matters most when two compositions are compared: if the old tree were
    // released first, a new surface could be allocated at an old address and look as if it had
    // been reused.
    std::map<QString, const OrvoSurface *> byName;
    // emplace leaves an existing entry alone, which is what makes the first surface of a name win.
    root.transitiveApplyBlock([&](const OrvoSurface &s) { byName.emplace(s.name(), &s); });
    return byName;
}

// Returns one flag per surface in walking order, so comparing the result with a vector of known
// length also checks how many surfaces the tree has.
std::vector<bool> cacheFlags(const OrvoSurface &root)
{
    std::vector<bool> flags;
    root.transitiveApplyBlock([&](const OrvoSurface &s) { flags.push_back(s.canDrawFromCache()); });
    return flags;
}

// A layer's opacity (or another number) as its scene's override answers it.
class OpacityOf final : public KesContextOverride {
public:
    // The attribute defaults to "opacity", but the same class serves other numbers: a later test
    // passes "width" with 12 to narrow a card.
    OpacityOf(QString scene, QString layer, double opacity, QString attribute = QStringLiteral("opacity"))
        : m_scene(std::move(scene)), m_layer(std::move(layer)), m_attribute(std::move(attribute)), m_opacity(KesNumber::numberWithValue(opacity))
    {
    }
    KesValuePtr valueForAttribute(const QString &attribute, const QString &layer, const QString &scene) const override
    {
        // Attribute, layer and scene must all match. Null means this override has no answer, so a
        // layer of the same name in another scene is not affected.
        return attribute == m_attribute && layer == m_layer && scene == m_scene ? m_opacity : nullptr;
    }
    KesValuePtr valueForValueProvider(const KesValueProvider *) const override { return nullptr; }
    // Names the single scene in which this override can answer, in agreement with the scene test
    // in valueForAttribute.
    QSet<QString> affectedSceneNames() const override { return {m_scene}; }

private:
    // m_attribute selects which number is answered; m_opacity holds that number whatever the
    // attribute is, so it may be a width.
    QString m_scene, m_layer, m_attribute;
    KesValuePtr m_opacity;
};

// Maps a point of the plane through a matrix and keeps x and y. There is no division by w, so this
// suits matrices that scale and move, as the placements compared below do.
OrvoFloat2 mapped(const OrvoMatrix &m, float x, float y)
{
    const OrvoFloat4 p = OrvoMatrixTransformPoint(OrvoFloat2Make(x, y), m);
    return OrvoFloat2Make(p.x, p.y);
}

} // namespace

// Composing the same scenes twice in the same context has to return the very same root object, not
// merely an equal tree.
TEST(OrvoSurfaceComposer, AnUnchangedSceneIsHandedOnWhole)
{
    const KesModelPtr model = kesModel({kesScene("Home", {box("A", 10, 20, 30, 40, {box("A1", 0, 0, 5, 5)}), group("G", {box("B", 50, 0, 10, 10)})})});
    const KesContextPtr context = contextOf(model);
    OrvoSurfaceComposer composer;
    const OrvoSurfacePtr first = composer.surfacesForScenes(model->scenes(), *context).front();
    // The four surfaces are the scene's root, A, A1 and B; the group G gets none of its own. The
    // flags have to be read before the second composition, because that one returns this same
    // object with its flags turned on.
    EXPECT_EQ(cacheFlags(*first), std::vector<bool>(4, false)) << "a first composition builds everything";
    EXPECT_TRUE(composer.usedSymbols().empty());

    const OrvoSurfacePtr second = composer.surfacesForScenes(model->scenes(), *context).front();
    EXPECT_EQ(second, first);
    EXPECT_EQ(cacheFlags(*second), std::vector<bool>(4, true));
    EXPECT_EQ(composer.records().size(), 4u) << "the records are carried over";

    // A fresh composer builds anew; optimising marks the whole tree.
    OrvoSurfaceComposer other;
    const OrvoSurfacePtr fresh = other.surfacesForScenes(model->scenes(), *context).front();
    EXPECT_NE(fresh, first);
    // The flags are set on the surfaces in place, so the tree passed in is the one examined next.
    OrvoSurfaceComposer::optimizeSurfacesForReuse({fresh});
    EXPECT_EQ(cacheFlags(*fresh), std::vector<bool>(4, true));
}

// A moved layer is a new layer object, so the context gives it a new visual
// ID as well as a new geometry ID: its surface is rebuilt (not drawable from
// the cache), while its path ID, and so its path objects, stay.
TEST(OrvoSurfaceComposer, AMovedLayerKeepsItsPathsAndRebuildsItsDescendants)
{
    const KesLayerPtr a = box("A", 10, 20, 30, 40, {box("A1", 0, 0, 5, 5)});
    const KesLayerPtr b = box("B", 50, 0, 10, 10);
    const KesModelPtr model = kesModel({kesScene("Home", {a, b})});
    const KesContextPtr context = contextOf(model);
    OrvoSurfaceComposer composer;
    const OrvoSurfacePtr before = composer.surfacesForScenes(model->scenes(), *context).front();
    // Both trees stay referenced by before and after until the test ends, which keeps the
    // addresses in old and now comparable.
    auto old = surfacesByName(*before);

    const KesScenePtr &home = model->scenes()[0];
    // Depth alone: the outline stays, so does the path ID.
    const KesLayerPtr moved = a->changingAttributes(numbers({{"z", 7}}));
    // B is put back as the same layer object, and that is the condition for its surface being
    // handed on.
    const KesModelPtr next = kesReplacing(model, home, home->replacingRootLayer(home->rootLayer()->replacingSublayers({moved, b})));
    // The context is derived from the previous one instead of being made anew, so that layers the
    // edit left alone keep their IDs.
    const OrvoSurfacePtr after = composer.surfacesForScenes(next->scenes(), *context->replacingModel(next)).front();
    auto now = surfacesByName(*after);

    EXPECT_NE(now["A"], old["A"]);
    EXPECT_FALSE(now["A"]->canDrawFromCache());
    EXPECT_EQ(now["A"]->fillPaths(), old["A"]->fillPaths()) << "paths are kept";
    // The fourth column holds the translation, so its z component differs by exactly the 7 added
    // to the layer.
    EXPECT_FLOAT_EQ(now["A"]->transformToParentSurfaceFromSurface().columns[3].z - old["A"]->transformToParentSurfaceFromSurface().columns[3].z, 7);
    // A1's layer object did not change, yet its surface is a new one: rebuilding a moved layer
    // takes its descendants along.
    EXPECT_NE(now["A1"], old["A1"]);
    EXPECT_FALSE(now["A1"]->canDrawFromCache());
    EXPECT_EQ(now["B"], old["B"]) << "the sibling is handed on";
    EXPECT_TRUE(now["B"]->canDrawFromCache());
}

// Each case changes one input of the composition (a sublayer, the time, an override, a symbol's
// master scene) and names which surfaces must be new objects and which must be the same ones.
TEST(OrvoSurfaceComposer, ReuseFollowsTheRenderKeys)
{
    // B's opacity follows the scene's time; the symbol layer S shows "Card".
    const KesLayerPtr timed = kesWithOpacity(box("B", 50, 0, 10, 10), KesValueProvider_SceneTime::sceneTimeProvider());
    const KesLayerPtr c = box("C", 0, 0, 10, 10);
    const KesModelPtr model = kesModel({kesScene("Home", {box("A", 0, 0, 10, 10, {box("A1", 0, 0, 5, 5)}), timed, box("D", 0, 30, 5, 5)}),
                                        kesScene("List", {kesSymbolLayer("S", "Card")}), kesScene("Card", {c})});
    const KesContextPtr context = contextOf(model);
    const KesScenePtr &card = model->scenes()[2];
    const KesScenePtr &home = model->scenes()[0];
    const KesLayerPtr &a = home->rootLayer()->sublayers()[0];
    // A1's width goes from 5 to 8, which also makes a new A around it. The timed layer and D are
    // passed on as the same objects, so their surfaces can be reused.
    const KesModelPtr sublayerChanged = kesReplacing(
        model, home,
        home->replacingRootLayer(home->rootLayer()->replacingSublayers(
            {a->replacingSublayers({a->sublayers()[0]->changingAttributes(numbers({{"width", 8}}))}), timed, home->rootLayer()->sublayers()[2]})));
    // C lives in the Card scene and goes from width 10 to 20. The List scene is left as it was, so
    // S has to notice the change through the scene it shows.
    const KesModelPtr masterChanged =
        kesReplacing(model, card, card->replacingRootLayer(card->rootLayer()->replacingSublayers({c->changingAttributes(numbers({{"width", 20}}))})));
    // The next context carries its own model, from which the second composition takes its scenes.
    // Names listed here must occur in the Home or List tree: the lookup by operator[] gives null
    // for an unknown name, and two nulls compare equal.
    struct Case {
        const char *name;
        KesContextPtr next;
        std::vector<const char *> rebuilt, reused;
    } cases[] = {
        {"a sublayer's size", context->replacingModel(sublayerChanged), {"A", "A1"}, {"B", "D"}},
        {"the scene's time", context->replacingSettings(context->settings()->replacingTime(0.5, QStringLiteral("Home"))), {"B"}, {"A", "A1", "D"}},
        {"an override", context->replacingOverride(std::make_shared<const OpacityOf>(QStringLiteral("Home"), QStringLiteral("D"), 0.25)), {"D"}, {"A", "B"}},
        {"the symbol's master scene", context->replacingModel(masterChanged), {"S", "C"}, {"A", "B", "D"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A composer per case keeps the cases independent, since the records of one would
        // otherwise decide what the next can reuse.
        OrvoSurfaceComposer composer;
        const OrvoSurfaceArray before = composer.surfacesForScenes(model->scenes(), *context);
        std::map<QString, const OrvoSurface *> old = surfacesByName(*before[0]), oldList = surfacesByName(*before[1]);
        // The Home and List trees are merged into one map. The Card scene's own tree, the third
        // root, is left out, so "C" means the surface of C nested under S and not the one composed
        // for Card itself.
        old.insert(oldList.begin(), oldList.end());
        const OrvoSurfaceArray after = composer.surfacesForScenes(c.next->model()->scenes(), *c.next);
        std::map<QString, const OrvoSurface *> now = surfacesByName(*after[0]), nowList = surfacesByName(*after[1]);
        now.insert(nowList.begin(), nowList.end());
        for (const char *name : c.rebuilt) EXPECT_NE(now[name], old[name]) << name << " is rebuilt";
        for (const char *name : c.reused) EXPECT_EQ(now[name], old[name]) << name << " is handed on";
    }
    // The override reached the rebuilt surface.
    OrvoSurfaceComposer composer;
    const KesContextPtr overridden = context->replacingOverride(std::make_shared<const OpacityOf>(QStringLiteral("Home"), QStringLiteral("D"), 0.25));
    EXPECT_FLOAT_EQ(surfacesByName(*composer.surfacesForScenes(model->scenes(), *overridden)[0])["D"]->opacity(), 0.25f);
}

// Only Home is composed, so Card's layers appear solely through the symbol S. A surface is
// identified by the path of layer IDs from the root down to it, and the test pins down those paths
// and what the root's record keeps.
TEST(OrvoSurfaceComposer, IdentitiesRecordsAndFlattenedGroups)
{
    const KesLayerPtr a = box("A", 0, 0, 10, 10), b = box("B", 20, 0, 10, 10);
    const KesLayerPtr g = group("G", {a, b});
    const KesLayerPtr s = kesSymbolLayer("S", "Card");
    const KesLayerPtr c = box("C", 0, 0, 10, 10);
    const KesModelPtr model = kesModel({kesScene("Home", {g, s}), kesScene("Card", {c})});
    const KesContextPtr context = contextOf(model);
    const KesLayerPtr &r = model->scenes()[0]->rootLayer();
    const KesLayerPtr &r2 = model->scenes()[1]->rootLayer();
    OrvoSurfaceComposer composer;
    const OrvoSurfacePtr root = composer.surfacesForScenes({model->scenes()[0]}, *context).front();

    // Collects the ID paths in walking order, which has to be the order of the expected list
    // below.
    std::vector<std::vector<KesRedovovIDPtr>> ids;
    root->transitiveApplyBlock([&](const OrvoSurface &surface) { ids.push_back(surface.surfaceID()->redovovLayerIDs()); });
    const auto id = [](std::initializer_list<KesLayerPtr> layers) {
        std::vector<KesRedovovIDPtr> out;
        for (const KesLayerPtr &l : layers) out.push_back(l->redovovID());
        return out;
    };
    // G is missing from the paths of A and B, which read [R, A] and [R, B]. Grouping layers
    // therefore leaves their surfaces' identities alone. A symbol does extend the path: C reads
    // [R, S, R2, C], where R2 is the root layer of Card, so the same scene shown by two symbols
    // would give distinct IDs.
    const std::vector<std::vector<KesRedovovIDPtr>> expected = {id({r}), id({r, a}), id({r, b}), id({r, s}), id({r, s, r2}), id({r, s, r2, c})};
    ASSERT_EQ(ids.size(), expected.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(ids[i].size(), expected[i].size()) << i;
        // IDs are compared by value through KesIsEqual, since equal IDs need not be the same
        // object.
        for (std::size_t k = 0; k < ids[i].size(); ++k) EXPECT_TRUE(KesIsEqual(ids[i][k].get(), expected[i][k].get())) << i << ", " << k;
    }
    // A and B are R's own subsurfaces; the record of [R] holds the geometry IDs of R and G.
    ASSERT_EQ(root->subsurfaces().size(), 3u);
    EXPECT_EQ(root->subsurfaces()[0]->name(), QStringLiteral("A"));
    EXPECT_EQ(root->subsurfaces()[1]->name(), QStringLiteral("B"));
    const OrvoSurfaceComposerLayerInfo *record = composer.oldInfoForSurfaceID(root->surfaceID());
    ASSERT_TRUE(record);
    // G has no surface and so no record of its own; its geometry ID is kept by the surface it is
    // flattened into. A does have a surface, so asking this record for A's ID gives null.
    ASSERT_EQ(record->geometryIDForRedovovLayerID().size(), 2u);
    EXPECT_TRUE(KesIsEqual(record->geometryIDForRedovovLayerID(r->redovovID()).get(), context->geometryIDForLayer(r.get()).get()));
    EXPECT_TRUE(KesIsEqual(record->geometryIDForRedovovLayerID(g->redovovID()).get(), context->geometryIDForLayer(g.get()).get()));
    EXPECT_EQ(record->geometryIDForRedovovLayerID(a->redovovID()), nullptr);
    EXPECT_EQ(record->surface(), root);
    EXPECT_TRUE(record->description().startsWith(QStringLiteral("[OrvoSurfaceComposerLayerInfo name: ")));
    // Root surfaces draw without antialiasing; the symbol scene's background is not drawn.
    auto byName = surfacesByName(*root);
    EXPECT_FALSE(root->shouldAntialias());
    EXPECT_TRUE(byName["A"]->shouldAntialias());
    const OrvoSurface *symbolRoot = byName["S"]->subsurfaces().front().get();
    EXPECT_FALSE(symbolRoot->shouldAntialias());
    // The missing fill is what hides the symbol scene's background; its fill paths are still
    // there, as the next check shows.
    EXPECT_EQ(symbolRoot->fill(), nullptr);
    EXPECT_FALSE(symbolRoot->fillPaths().empty());
}

// A group's children are attached to the group's parent, a mask goes into a list of its own, and a
// hidden layer gets no surface. The second half changes nothing but the group's opacity and
// follows what that does to its children.
TEST(OrvoSurfaceComposer, GroupsOpacityMasksAndHiddenLayers)
{
    const KesLayerPtr mask = box("M", 0, 0, 10, 10)->changingAttributes(changes({{"isMask", ns::Number::numberWithBool(true)}}));
    const KesLayerPtr hidden = box("H", 0, 0, 10, 10)->changingAttributes(changes({{"isVisible", ns::Number::numberWithBool(false)}}));
    const KesLayerPtr inner = box("I", 0, 0, 10, 10, {box("I1", 0, 0, 2, 2)});
    // G's opacity of 0.5 has no surface to be stored on, so it must reach the child I, whose own
    // opacity is 1: 0.5 × 1 = 0.5. I1 sits under I, which does have a surface, and is left at 1.
    const KesLayerPtr g = group("G", {inner, hidden}, {{"left", 100}, {"opacity", 0.5}});
    const KesModelPtr model = kesModel({kesScene("Home", {box("P", 0, 0, 50, 50, {mask, g})})});
    const KesContextPtr context = contextOf(model);
    OrvoSurfaceComposer composer;
    const OrvoSurfacePtr root = composer.surfacesForScenes(model->scenes(), *context).front();
    auto byName = surfacesByName(*root);
    const OrvoSurface *p = byName["P"];
    ASSERT_EQ(p->maskSubsurfaces().size(), 1u);
    EXPECT_EQ(p->maskSubsurfaces()[0]->name(), QStringLiteral("M"));
    ASSERT_EQ(p->subsurfaces().size(), 1u);
    EXPECT_EQ(p->subsurfaces()[0]->name(), QStringLiteral("I"));
    EXPECT_EQ(byName.count(QStringLiteral("H")), 0u);
    EXPECT_EQ(byName.count(QStringLiteral("G")), 0u);
    EXPECT_FLOAT_EQ(byName["I"]->opacity(), 0.5f) << "the group's opacity is multiplied in";
    EXPECT_FLOAT_EQ(byName["I1"]->opacity(), 1.0f) << "an ordinary layer's children keep their own";

    // The group's opacity alone changes: its flattened children are rebuilt with it.
    const KesScenePtr &home = model->scenes()[0];
    const KesLayerPtr &pLayer = home->rootLayer()->sublayers()[0];
    const KesModelPtr next = kesReplacing(model, home, home->replacingRootLayer(home->rootLayer()->replacingSublayers(
                                                             {pLayer->replacingSublayers({mask, g->changingAttributes(numbers({{"opacity", 0.25}}))})})));
    // The same composer is used again, so the surfaces in byName, kept alive by root, are the
    // candidates for reuse.
    const OrvoSurfacePtr after = composer.surfacesForScenes(next->scenes(), *context->replacingModel(next)).front();
    auto now = surfacesByName(*after);
    EXPECT_NE(now["I"], byName["I"]);
    EXPECT_FLOAT_EQ(now["I"]->opacity(), 0.25f);
    EXPECT_TRUE(now["I"]->canDrawFromCache()) << "I itself did not change";
    EXPECT_EQ(now["I"]->fill(), byName["I"]->fill()) << "so it keeps its paint";
    EXPECT_EQ(now["I1"], byName["I1"]) << "I1 keeps its own opacity, and its surface";
    EXPECT_EQ(now["M"], byName["M"]) << "the mask beside the group is handed on";
}

// Checks where a symbol's scene lands inside its layer, and that a symbol whose scene is missing
// or is the one holding it gets the invalid paint and no subsurfaces.
TEST(OrvoSurfaceComposer, SymbolsPlacedByContentModeOrInvalid)
{
    // A 100 × 50 scene in a 200 × 200 layer.
    const auto symbolIn = [](KesSymbolContentMode mode, const char *scene) {
        return kesSymbolLayer("S", scene, mode)->changingAttributes(numbers({{"width", 200}, {"height", 200}}));
    };
    struct Case {
        const char *name;
        KesSymbolContentMode mode;
        const char *scene;
        bool invalid;
        OrvoFloat2 origin, corner; // where the symbol scene's (0, 0) and (100, 50) land in S
    } cases[] = {
        {"AspectFit scales by 2 and moves by (0, 50)", KesSymbolContentMode_AspectFit, "Card", false, {0, 50}, {200, 150}},
        {"Resize places the scene as it is", KesSymbolContentMode_Resize, "Card", false, {0, 0}, {100, 50}},
        {"a missing scene", KesSymbolContentMode_AspectFit, "Nowhere", true, {}, {}},
        {"the scene it belongs to", KesSymbolContentMode_AspectFit, "Home", true, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr model = kesModel({kesScene("Home", {symbolIn(c.mode, c.scene)}), kesScene("Card", {box("C", 0, 0, 10, 10)})});
        OrvoSurfaceComposer composer;
        // Home alone is composed; Card is in the model so that the symbol can find it by name.
        const OrvoSurfacePtr root = composer.surfacesForScenes({model->scenes()[0]}, *contextOf(model)).front();
        const OrvoSurface *s = root->subsurfaces().front().get();
        ASSERT_EQ(s->name(), QStringLiteral("S"));
        if (c.invalid) {
            EXPECT_TRUE(kes_isKind<OrvoPaint_Invalid>(s->fill().get()));
            EXPECT_TRUE(s->subsurfaces().empty());
            // An invalid symbol has no subsurface, so there is no placement left to measure.
            continue;
        }
        EXPECT_FALSE(kes_isKind<OrvoPaint_Invalid>(s->fill().get()));
        ASSERT_EQ(s->subsurfaces().size(), 1u);
        // The right-hand matrix takes the symbol scene into the space of S's subsurfaces and the
        // left-hand one takes that into S. Their product is checked because the scaling and the
        // move may be divided between the two in either way.
        const OrvoMatrix placed = OrvoMatrixMultiply(s->transformToSurfaceFromSubsurfaces(), s->subsurfaces()[0]->transformToParentSurfaceFromSurface());
        const OrvoFloat2 origin = mapped(placed, 0, 0), corner = mapped(placed, 100, 50);
        EXPECT_NEAR(origin.x, c.origin.x, 1e-4);
        EXPECT_NEAR(origin.y, c.origin.y, 1e-4);
        EXPECT_NEAR(corner.x, c.corner.x, 1e-4);
        EXPECT_NEAR(corner.y, c.corner.y, 1e-4);
    }
}

namespace {

// Hands out a new copy of one scene (same identity, same layers) at every request.
class CopyingSceneProvider final : public KesContextSymbolProvider {
public:
    explicit CopyingSceneProvider(KesScenePtr scene) : m_scene(std::move(scene)) {}
    // Answers every request with the one scene, whatever name or ID is asked for, and leaves the
    // context output unset.
    bool getSymbolScene(KesScenePtr *scene, KesContextPtr *, const QString &, const KesRedovovIDPtr &) const override
    {
        // The clone is a new object for each request, so a comparison of scene pointers alone
        // would not recognise it.
        if (scene) *scene = m_scene->clone();
        return true;
    }
    bool shouldRespectBaseContextTime() const override { return false; }
    // Providers are equal only to themselves; two that hold the same scene still count as
    // different.
    bool isEqualToSymbolProvider(const KesContextSymbolProvider *other) const override { return other == this; }

private:
    KesScenePtr m_scene;
};

} // namespace

// A symbol scene is matched to the scenes on the path by identity as well as
// by object: a supplier that hands out copies of the scene holding the symbol
// would otherwise nest it without end.
TEST(OrvoSurfaceComposer, ASymbolShowingACopyOfItsOwnSceneIsInvalid)
{
    const KesModelPtr model = kesModel({kesScene("Home", {kesSymbolLayer("S", "Home")})});
    const KesScenePtr &home = model->scenes()[0];
    const KesContextPtr base = contextOf(model);
    // The provider is passed along with the otherwise unchanged model and settings, so S gets its
    // scene from it.
    const KesContextPtr context = base->replacingModel(model, base->settings(), nullptr, nullptr, std::make_shared<const CopyingSceneProvider>(home));
    // The test rests on this: if clone returned the scene itself, matching by object would be
    // enough and matching by identity would go untested.
    ASSERT_NE(home->clone(), home);
    OrvoSurfaceComposer composer;
    const OrvoSurfacePtr root = composer.surfacesForScenes(model->scenes(), *context).front();
    const OrvoSurface &s = *root->subsurfaces().front();
    EXPECT_TRUE(kes_isKind<OrvoPaint_Invalid>(s.fill().get()));
    EXPECT_TRUE(s.subsurfaces().empty());
    // A symbol found invalid is not counted among the used ones.
    EXPECT_TRUE(composer.usedSymbols().empty());
}

// Covers the options of a composition: with or without the background, moved by an offset or
// placed at an origin, and with a text layer being edited.
TEST(OrvoSurfaceComposer, BackgroundOffsetsAndEditedText)
{
    const KesLayerPtr text = layer(KesLayerKind_Text, "T");
    // Text is edited where the model's selection leads: its scene selected, the text its root's whole selection.
    KesScenePtr home = kesScene("Home", {text, box("A", 0, 0, 10, 10)});
    // The selection has no part in the first checks; it is set up here so that the text can count
    // as edited at the end of the test.
    home = home->replacingRootLayer(home->rootLayer()->replacingSelectedSublayers({text}, nullptr));
    const KesModelPtr plainModel = kesModel({home});
    const KesModelPtr model = plainModel->replacingSelectedScenes({plainModel->scenes()[0]}, plainModel->scenes()[0], {}, nullptr);
    const KesContextPtr context = contextOf(model);
    OrvoSurfaceComposer composer;
    const OrvoSurfacePtr plain = composer.surfacesForScenes(model->scenes(), *context).front();
    EXPECT_NE(plain->fill(), nullptr) << "the background";
    EXPECT_TRUE(plain->subsurfaces()[0]->mask() & OrvoSurfaceMask_ClipsToBounds) << "text is clipped to its bounds";
    // The box A is the contrast to the text: its mask lacks the clipping bit.
    EXPECT_EQ(plain->subsurfaces()[1]->mask() & OrvoSurfaceMask_ClipsToBounds, 0u);
    EXPECT_EQ(plain->mask(), 0u) << "a clipping root is no clipping surface";
    EXPECT_FLOAT_EQ(plain->subsurfaces()[0]->opacity(), 1.0f);

    // Without the background the root keeps its fill paths; the offset moves the scene.
    OrvoSurfaceComposer other;
    const OrvoSurfacePtr moved = other.surfacesForScenes(model->scenes(), KesVector2D{30, 40}, false, *context).front();
    EXPECT_EQ(moved->fill(), nullptr);
    EXPECT_FALSE(moved->fillPaths().empty());
    // The shift is measured against the plain composition, so the test does not depend on where a
    // root is placed by default.
    const OrvoFloat2 shift = mapped(moved->transformToParentSurfaceFromSurface(), 0, 0), base = mapped(plain->transformToParentSurfaceFromSurface(), 0, 0);
    EXPECT_FLOAT_EQ(shift.x - base.x, 30);
    EXPECT_FLOAT_EQ(shift.y - base.y, 40);
    // The scene's frame origin lands on the origin asked for.
    const OrvoSurfacePtr placed = other.surfaceForScene(model->scenes()[0], KesPoint2D{5, 6}, true, *context);
    const cg::Rect frame = model->scenes()[0]->frameWithoutContext();
    const OrvoFloat2 at = mapped(placed->transformToParentSurfaceFromSurface(), 0, 0);
    EXPECT_FLOAT_EQ(at.x - base.x, float(5 - frame.origin.x));
    EXPECT_FLOAT_EQ(at.y - base.y, float(6 - frame.origin.y));

    // The text being edited on the canvas is left to the editor.
    const KesContextPtr editing = context->replacingSettings(context->settings()->replacingEditedText(KesTestModelLayerNavigator::to(model, *text->redovovID())));
    ASSERT_TRUE(editing->isEditingTextOfLayer(text.get()));
    // The composer that already holds the text's surface at opacity 1 is used on purpose: the
    // layers are the same as before, and the edited text in the settings alone has to make that
    // surface transparent.
    const OrvoSurfacePtr edited = composer.surfacesForScenes(model->scenes(), *editing).front();
    EXPECT_FLOAT_EQ(edited->subsurfaces()[0]->opacity(), 0.0f);
    EXPECT_FLOAT_EQ(edited->subsurfaces()[1]->opacity(), 1.0f);
}

// The records are changed in place as a composition goes (a subtree handed
// on keeps its records, the surfaces that went take theirs along): after
// every edit the composer holds exactly the records a fresh composer makes
// of the same scenes, one for every surface of the trees, each naming that
// very surface.
TEST(OrvoSurfaceComposer, TheRecordsKeptInPlaceAreThoseOfAFreshComposition)
{
    // The nesting of A11 in A1 lets a later step delete a subtree two levels deep, so that records
    // below the deleted child have to go as well.
    const KesLayerPtr a = box("A", 10, 20, 30, 40, {box("A1", 0, 0, 5, 5, {box("A11", 1, 1, 2, 2)}), box("A2", 5, 5, 5, 5)});
    const KesLayerPtr b = box("B", 50, 0, 10, 10, {box("B1", 0, 0, 5, 5)});
    const KesLayerPtr c = box("C", 0, 60, 10, 10);
    const KesLayerPtr d = box("D", 30, 60, 10, 10);
    const KesLayerPtr s = kesSymbolLayer("S", "Card");
    const KesModelPtr start = kesModel({kesScene("Home", {a, b, c, d, s}), kesScene("Card", {box("K", 0, 0, 10, 10)})});

    // Each edit replaces the Home scene's top-level layers.
    const auto withHome = [](const KesModelPtr &model, KesLayerArray layers) {
        const KesScenePtr &home = model->scenes()[0];
        return kesReplacing(model, home, home->replacingRootLayer(home->rootLayer()->replacingSublayers(std::move(layers))));
    };
    const KesLayerPtr movedA = a->changingAttributes(numbers({{"left", 15}}));
    // Index 1 is A2, so A1 and its child A11 disappear together.
    const KesLayerPtr aWithoutA1 = movedA->replacingSublayers({movedA->sublayers()[1]});
    // Moving C into B changes its path from [R, C] to [R, B, C]. The record under the old path has
    // to go and one under the new path has to appear.
    const KesLayerPtr bHoldingC = b->replacingSublayers({b->sublayers()[0], c});
    const KesLayerPtr grouped = group("G", {c, d});
    const KesLayerPtr maskD = d->changingAttributes(changes({{"isMask", ns::Number::numberWithBool(true)}}));
    const KesLayerPtr hiddenB = b->changingAttributes(changes({{"isVisible", ns::Number::numberWithBool(false)}}));
    // edit receives the model left by the previous step. With allScenes false, the Card scene is
    // composed without Home.
    struct Step {
        const char *name;
        std::function<KesModelPtr(const KesModelPtr &)> edit;
        bool allScenes = true;
    };
    // The order of the steps matters, because each is checked against what the composer kept from
    // the one before. Every step that calls withHome gives the full list of Home's layers, so what
    // changed is the difference from the previous list.
    const Step steps[] = {
        {"the first composition", [](const KesModelPtr &m) { return m; }},
        {"nothing changed", [](const KesModelPtr &m) { return m; }},
        {"a layer moved, its subtree rebuilt", [&](const KesModelPtr &m) { return withHome(m, {movedA, b, c, d, s}); }},
        {"a child and its own child deleted", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, b, c, d, s}); }},
        {"a layer deleted", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, b, d, s}); }},
        {"a layer moved into another", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, bHoldingC, d, s}); }},
        {"and back out", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, b, c, d, s}); }},
        {"two layers grouped (their surfaces keep their IDs)", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, b, grouped, s}); }},
        {"ungrouped", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, b, c, d, s}); }},
        {"two layers swapped (handed on at each other's places)", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, c, b, d, s}); }},
        {"the last layer brought to the front, one deleted", [&](const KesModelPtr &m) { return withHome(m, {s, aWithoutA1, c, b}); }},
        {"back in order", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, b, c, d, s}); }},
        {"a layer made a mask", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, b, c, maskD, s}); }},
        {"a layer with a child hidden", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, hiddenB, c, maskD, s}); }},
        {"shown again", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, b, c, maskD, s}); }},
        {"the symbol deleted", [&](const KesModelPtr &m) { return withHome(m, {aWithoutA1, b, c, maskD}); }},
        {"one scene composed of two", [](const KesModelPtr &m) { return m; }, false},
        {"both again", [](const KesModelPtr &m) { return m; }},
        {"every layer deleted", [&](const KesModelPtr &m) { return withHome(m, {}); }},
    };
    OrvoSurfaceComposer composer;
    KesModelPtr model = start;
    // Each edit's context follows the last one, so that the layers it left
    // alone keep their render keys and their subtrees are handed on.
    KesContextPtr context;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        model = step.edit(model);
        context = context ? context->replacingModel(model) : contextOf(model);
        // Index 1 is Card. Composing it alone must drop the records of Home's surfaces, including
        // those of Card's layers nested under the symbol, whose paths begin at Home's root.
        const KesSceneArray scenes = step.allScenes ? model->scenes() : KesSceneArray{model->scenes()[1]};
        const OrvoSurfaceArray roots = composer.surfacesForScenes(scenes, *context);
        // The reference composer is made anew for each step, so it cannot hold records of earlier
        // models.
        OrvoSurfaceComposer fresh;
        fresh.surfacesForScenes(scenes, *context);

        std::size_t surfaces = 0;
        for (const OrvoSurfacePtr &root : roots)
            root->transitiveApplyBlock([&](const OrvoSurface &surface) {
                ++surfaces;
                const OrvoSurfaceComposerLayerInfo *record = composer.oldInfoForSurfaceID(surface.surfaceID());
                // A fatal assertion inside the lambda ends this visit only. It guards the
                // dereference on the next line, and the walk goes on to the other surfaces.
                ASSERT_NE(record, nullptr) << qPrintable(surface.name());
                EXPECT_EQ(record->surface().get(), &surface) << qPrintable(surface.name());
            });
        // Every surface was found to have its record, so equal counts rule out leftovers. In the
        // first step there are 14: Home's root, A, A1, A11, A2, B, B1, C, D, S, the symbol's root
        // and K, then Card's own root and K.
        EXPECT_EQ(composer.records().size(), surfaces) << "no record of a surface that went";
        EXPECT_EQ(composer.records().size(), fresh.records().size());
        // With the counts equal, finding every fresh ID in the kept records shows that both hold
        // the same set of IDs.
        for (const auto &[id, record] : fresh.records()) EXPECT_NE(composer.oldInfoForSurfaceID(id), nullptr) << qPrintable(id->description());
    }
}

namespace {

// What a surface tree shows, written out: every surface's name, identity,
// placement, opacity, bounds and paths' bounds, in walking order.
QString treeDescription(const OrvoSurface &root)
{
    // Addresses and cache flags are left out, because a tree with reused surfaces differs from a
    // fresh one in just those and must still give the same text.
    QStringList lines;
    root.transitiveApplyBlock([&](const OrvoSurface &s) {
        QString line = s.name() + QLatin1Char(' ') + s.surfaceID()->description();
        const OrvoMatrix &m = s.transformToParentSurfaceFromSurface();
        for (const OrvoFloat4 &column : m.columns) line += QStringLiteral(" %1,%2,%3,%4").arg(column.x).arg(column.y).arg(column.z).arg(column.w);
        const OrvoBounds content = s.contentBounds();
        // The two child counts tell subsurfaces from masks and show the nesting, which a flat list
        // of lines would not.
        line += QStringLiteral(" opacity %1 content %2,%3,%4,%5 children %6/%7")
                    .arg(s.opacity())
                    .arg(content.min.x)
                    .arg(content.min.y)
                    .arg(content.max.x)
                    .arg(content.max.y)
                    .arg(s.subsurfaces().size())
                    .arg(s.maskSubsurfaces().size());
        for (const OrvoPathPtr &path : s.fillPaths()) line += QStringLiteral(" path %1,%2").arg(path->bounds().max.x).arg(path->bounds().max.y);
        lines.append(line);
    });
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// A surface rebuilt hands on the surfaces of its sublayers left alone at
// their places, from what it kept of its last composition: through moves,
// going back to an earlier model (undo), removals, insertions, hiding,
// masks, edited text, overrides and time, every composition shows what a
// fresh composer makes of the same context, and the cards no edit touched
// keep their surfaces.
TEST(OrvoSurfaceComposer, SublayersHandedOnByPlaceFollowEveryEdit)
{
    KesLayerArray cards;
    // Card i stands at x = 40 × i, so Card 2 is at 80 and Card 3 at 120, and each holds an item so
    // that whole subtrees are handed on.
    for (int i = 0; i < 6; ++i) cards.push_back(box(qPrintable(QStringLiteral("Card %1").arg(i)), 40.0 * i, 0, 30, 30, {box(qPrintable(QStringLiteral("Item %1").arg(i)), 2, 2, 5, 5)}));
    const KesLayerPtr text = layer(KesLayerKind_Text, "Label");
    // The label takes index 6, behind the six cards, so the card numbers are also their places in
    // the array.
    cards.push_back(text);
    const KesLayerPtr timed = kesWithOpacity(box("Timed", 0, 50, 10, 10), KesValueProvider_SceneTime::sceneTimeProvider());
    const KesModelPtr start = kesModel({kesScene("Home", cards)});
    const auto withHome = [](const KesModelPtr &model, KesLayerArray layers) {
        const KesScenePtr &home = model->scenes()[0];
        return kesReplacing(model, home, home->replacingRootLayer(home->rootLayer()->replacingSublayers(std::move(layers))));
    };
    const KesModelPtr withTimed = withHome(start, [&] {
        KesLayerArray layers = cards;
        layers.push_back(timed);
        return layers;
    }());
    // Starts from the original cards and not from the previous step's, so a step that uses it also
    // undoes earlier replacements.
    const auto replaced = [&](int at, const KesLayerPtr &by) {
        KesLayerArray layers = cards;
        layers[std::size_t(at)] = by;
        return layers;
    };
    const KesLayerPtr moved = cards[2]->changingAttributes(numbers({{"left", 95}}));
    const KesLayerPtr movedAgain = cards[2]->changingAttributes(numbers({{"left", 97}}));
    const KesLayerPtr hidden = cards[4]->changingAttributes(changes({{"isVisible", ns::Number::numberWithBool(false)}}));
    const KesLayerPtr mask = cards[1]->changingAttributes(changes({{"isMask", ns::Number::numberWithBool(true)}}));
    // A card given keyframes as a recorded move gives them: its opacity from 0.2 at 0 s to 1 at 1 s.
    const KesLayerPtr keyframed = kesWithOpacity(cards[3], KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
                                                               {KesNumber::numberWithValue(0.2), KesNumber::numberWithValue(1)}, {0, 1},
                                                               {KesTimingFunction_Linear::timingFunction()}));
    KesLayerArray removed = cards, inserted = cards;
    // Without Card 1, Cards 2 to 5 move up one place; the insertion below pushes Cards 3 to 5 back
    // by one. Their surfaces have to be kept although their places changed.
    removed.erase(removed.begin() + 1);
    inserted.insert(inserted.begin() + 3, box("New", 0, 80, 10, 10));

    // next derives a context from the previous step's, so overrides and the time stay in force
    // until a later step replaces them.
    struct Step {
        const char *name;
        std::function<KesContextPtr(const KesContextPtr &)> next;
        // A card left out is not claimed to be rebuilt; it is just not checked, and an empty list
        // leaves the comparison with the fresh tree. A listed card must have a surface both before
        // and after the step, since the lookup by at() throws otherwise. That is why Card 1 is
        // missing from the step that puts it back.
        std::vector<int> untouched; // cards whose surfaces stay
    };
    const Step steps[] = {
        {"a card moved", [&](const KesContextPtr &c) { return c->replacingModel(withHome(start, replaced(2, moved))); }, {0, 1, 3, 4, 5}},
        {"moved again", [&](const KesContextPtr &c) { return c->replacingModel(withHome(start, replaced(2, movedAgain))); }, {0, 1, 3, 4, 5}},
        {"undone to the first model", [&](const KesContextPtr &c) { return c->replacingModel(start); }, {0, 1, 3, 4, 5}},
        {"a card removed", [&](const KesContextPtr &c) { return c->replacingModel(withHome(start, removed)); }, {0, 2, 3, 4, 5}},
        {"and put back", [&](const KesContextPtr &c) { return c->replacingModel(start); }, {0, 2, 3, 4, 5}},
        {"a card inserted", [&](const KesContextPtr &c) { return c->replacingModel(withHome(start, inserted)); }, {0, 1, 2, 3, 4, 5}},
        {"a card hidden", [&](const KesContextPtr &c) { return c->replacingModel(withHome(start, replaced(4, hidden))); }, {0, 1, 2, 3, 5}},
        {"a card made a mask", [&](const KesContextPtr &c) { return c->replacingModel(withHome(start, replaced(1, mask))); }, {0, 2, 3, 5}},
        {"back to the first model", [&](const KesContextPtr &c) { return c->replacingModel(start); }, {0, 2, 3, 5}},
        {"an override of a card's opacity",
         [&](const KesContextPtr &c) { return c->replacingOverride(std::make_shared<const OpacityOf>(QStringLiteral("Home"), QStringLiteral("Card 3"), 0.5)); },
         {0, 1, 2, 4, 5}},
        {"the override gone", [&](const KesContextPtr &c) { return c->replacingOverride(nullptr); }, {0, 1, 2, 4, 5}},
        {"an override of a card's width",
         [&](const KesContextPtr &c) {
             // Narrows Card 4 from 30 to 12. The override is still in force in the next step,
             // where Card 2 is moved, and is removed in the one after.
             return c->replacingOverride(std::make_shared<const OpacityOf>(QStringLiteral("Home"), QStringLiteral("Card 4"), 12, QStringLiteral("width")));
         },
         {0, 1, 2, 5}},
        {"a card moved under it", [&](const KesContextPtr &c) { return c->replacingModel(withHome(start, replaced(2, moved))); }, {0, 1, 3, 5}},
        {"that override gone", [&](const KesContextPtr &c) { return c->replacingOverride(nullptr); }, {0, 1, 2, 3, 5}},
        {"a card's opacity keyframed", [&](const KesContextPtr &c) { return c->replacingModel(withHome(start, replaced(3, keyframed))); }, {0, 1, 5}},
        {"the time moved over its keyframes",
         [&](const KesContextPtr &c) { return c->replacingSettings(c->settings()->replacingTime(0.75, QStringLiteral("Home"))); }, {}},
        {"a card moved beside the keyframed one", [&](const KesContextPtr &c) {
             // Card 3 keeps the same keyframed layer object as in the two steps before, at the
             // time 0.75 already set, while Card 2 moves from 80 to 95.
             KesLayerArray layers = replaced(3, keyframed);
             layers[2] = moved;
             return c->replacingModel(withHome(start, layers));
         }, {0, 1, 4, 5}},
        {"a card of the time's opacity added", [&](const KesContextPtr &c) { return c->replacingModel(withTimed); }, {}},
        {"the time changed", [&](const KesContextPtr &c) { return c->replacingSettings(c->settings()->replacingTime(0.5, QStringLiteral("Home"))); }, {}},
        {"a card moved beside it", [&](const KesContextPtr &c) {
             // The timed layer is appended again as the same object, so the change from the
             // previous step is Card 2's place alone.
             return c->replacingModel(withHome(withTimed, [&] {
                 KesLayerArray layers = replaced(2, moved);
                 layers.push_back(timed);
                 return layers;
             }()));
         }, {0, 1, 3, 4, 5}},
    };
    OrvoSurfaceComposer composer;
    KesContextPtr context = contextOf(start);
    // This first composition is the baseline for the first step and gives the composer the
    // surfaces it can hand on.
    OrvoSurfacePtr last = composer.surfacesForScenes(start->scenes(), *context).front();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const KesContextPtr next = step.next(context);
        const OrvoSurfacePtr root = composer.surfacesForScenes(next->model()->scenes(), *next).front();
        OrvoSurfaceComposer fresh;
        EXPECT_EQ(treeDescription(*root), treeDescription(*fresh.surfacesForScenes(next->model()->scenes(), *next).front()));
        // last still owns the previous tree here, which keeps the addresses in before valid; it is
        // replaced only after the comparison.
        const auto before = surfacesByName(*last), now = surfacesByName(*root);
        for (const int card : step.untouched) {
            const QString name = QStringLiteral("Card %1").arg(card);
            EXPECT_EQ(now.at(name), before.at(name)) << qPrintable(name) << " keeps its surface";
        }
        EXPECT_EQ(composer.records().size(), fresh.records().size());
        // Passing the context on keeps the keys of unchanged layers; starting each step from a new
        // one would leave nothing to recognise them by.
        context = next;
        last = root;
    }
    // The text being edited is left to the editor (its surface drawn
    // transparent), with a card beside it moved.
    // Text is edited where the model's selection leads: its scene selected, the text its root's whole selection.
    const KesModelPtr selecting = [&] {
        const KesScenePtr &home = start->scenes()[0];
        const KesModelPtr selected = kesReplacing(start, home, home->replacingRootLayer(home->rootLayer()->replacingSelectedSublayers({text}, nullptr)));
        return selected->replacingSelectedScenes({selected->scenes()[0]}, selected->scenes()[0], {}, nullptr);
    }();
    const KesContextPtr moving = context->replacingModel(withHome(selecting, replaced(3, cards[3]->changingAttributes(numbers({{"left", 125}})))));
    // The result is not looked at. This run fills the composer with surfaces of the unedited text,
    // so that the next composition has an opaque label it must not hand on.
    composer.surfacesForScenes(moving->model()->scenes(), *moving);
    const KesContextPtr editing =
        moving->replacingSettings(moving->settings()->replacingEditedText(KesTestModelLayerNavigator::to(moving->model(), *text->redovovID())));
    ASSERT_TRUE(editing->isEditingTextOfLayer(text.get()));
    // The editing context itself is not composed, so the next composition meets two changes at
    // once: the text is being edited and Card 3 goes from 125 to 127. Rebuilding the root for the
    // card must not bring back the label's old surface.
    const KesContextPtr next = editing->replacingModel(withHome(selecting, replaced(3, cards[3]->changingAttributes(numbers({{"left", 127}})))));
    const OrvoSurfacePtr edited = composer.surfacesForScenes(next->model()->scenes(), *next).front();
    OrvoSurfaceComposer fresh;
    EXPECT_EQ(treeDescription(*edited), treeDescription(*fresh.surfacesForScenes(next->model()->scenes(), *next).front()));
    // The comparison above shows agreement with a fresh composer; this pins the value itself, so
    // both being wrong in the same way would not pass.
    EXPECT_FLOAT_EQ(surfacesByName(*edited).at(QStringLiteral("Label"))->opacity(), 0.0f);
}
