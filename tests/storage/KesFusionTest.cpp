/*
 * Merges small models three ways, an ancestor and two sides edited from it, and checks what the
 * merge keeps of each side. The sides come from the fixtures' edits and from the scene and event
 * helpers here; their time stamps settle which one counts as A, whose word holds in a conflict.
 * Several checks compare raw pointers, to show that an object was carried over and not rebuilt.
 * The last test holds the merge's table of driven attributes against one built here by a plain
 * walk, over random trees from a fixed seed.
 */
#include "KesFusionFixtures.h"
#include "KesTestEvents.h"
#include "KesTestSupport.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesEquatableForAnimation.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLayerDiff.h"
#include "model/KesLibrary.h"
#include "model/KesSceneTransition.h"
#include "storage/KesFusion.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace fusion_test;

namespace {

// The two colors stand for the two sides of a conflict over one fill, so the color found in the
// merged layer names the side that won.
KesObjectPtr red() { return KesColor::colorWithRed(1, 0, 0, 1); }
KesObjectPtr blue() { return KesColor::colorWithRed(0, 0, 1, 1); }

// Null when the paint is not a plain color, which sameColor() turns into a failed check. The layer
// itself is not tested, so a find() that comes back empty would crash here.
KesColorPtr fillColor(const KesLayerPtr &l)
{
    const auto paint = kes_cast<KesPaintColor>(KesObjectPtr(l->fill()->paint()));
    return paint ? kes_cast<KesColor>(KesObjectPtr(paint->color())) : nullptr;
}

// The null test comes first, so a missing color counts as different. The comparison is by value
// and not by pointer, because the expectations ask red() and blue() for the color anew.
bool sameColor(const KesColorPtr &x, const KesObjectPtr &y) { return x && KesIsEqualForAnimation(x, y); }

// The cast is followed at once, so the opacity must be a plain number. A layer made by driven()
// holds a keyframed provider there and must not be passed.
double opacity(const KesLayerPtr &l) { return kes_cast<KesNumber>(KesObjectPtr(l->opacity()))->doubleValue(); }

// Names come in model order, so comparing the lists also checks where the merge put a scene.
QStringList sceneNames(const KesModelPtr &m)
{
    QStringList names;
    for (const KesScenePtr &s : m->scenes()) names.append(s->name());
    return names;
}

// One scene "Home" with two rectangles and a second scene "Detail".
KesModelPtr ancestor()
{
    // Built anew on each call, so two calls give two documents with different identifiers. Both
    // sides of a merge must therefore be derived from the result of one call.
    return model({scene("Home", {rect("Title"), rect("Button")}), scene("Detail", {rect("Back")})});
}

} // namespace

TEST(KesFusion, AnswersAnArgumentItselfWhenNoMergeIsNeeded)
{
    // The checks are by pointer: a merge that built an equal model would fail. The four calls
    // cover two identical sides, only A changed, only B changed, and nothing changed.
    const KesModelPtr o = ancestor();
    const KesModelPtr a = changing(o, "Title", changes({{"opacity", KesNumber::numberWithValue(0.5)}}));
    EXPECT_EQ(KesFusion::mergeModel(a, a, o).get(), a.get());
    EXPECT_EQ(KesFusion::mergeModel(a, o, o).get(), a.get());
    EXPECT_EQ(KesFusion::mergeModel(o, a, o).get(), a.get());
    EXPECT_EQ(KesFusion::mergeModel(o, o, o).get(), o.get());
}

TEST(KesFusion, TheEarlierModelWinsConflictsWhateverTheArgumentOrder)
{
    // Stamps 100 and 200 make the red side the earlier one, whichever argument it is passed as.
    const KesModelPtr o = ancestor();
    const KesModelPtr a = stamped(changing(o, "Title", changes({{"fill_color", red()}})), 100);
    // This side makes two edits, one that collides with the other side and one that does not. The
    // second shows that losing a conflict costs a side only the attribute in conflict and not its
    // other changes.
    const KesModelPtr b = stamped(changing(changing(o, "Title", changes({{"fill_color", blue()}})), "Button",
                                           changes({{"opacity", KesNumber::numberWithValue(0.25)}})),
                                  200);
    // With (a, b) the models are already in order and with (b, a) the merge has to swap them. Both
    // rounds must give red and 0.25.
    for (const auto &[first, second] : {std::pair{a, b}, std::pair{b, a}}) {
        const KesModelPtr merged = KesFusion::mergeModel(first, second, o);
        EXPECT_TRUE(sameColor(fillColor(find(merged, "Title")), red()));
        EXPECT_DOUBLE_EQ(opacity(find(merged, "Button")), 0.25);
        // The merged model is the ancestor's document.
        EXPECT_TRUE(KesIsEqual(merged->redovovID(), o->redovovID()));
    }

    // Equal stamps and identifiers (both sides of one document): the argument order stands.
    b->setTimeStamp(100);
    // True both ways round, because equal identifiers satisfy the "greater or equal" comparison in
    // either direction. Neither order calls for a swap, so the first argument acts as A.
    EXPECT_TRUE(KesFusion::areModelsOrderedCorrectly(*a, *b));
    EXPECT_TRUE(KesFusion::areModelsOrderedCorrectly(*b, *a));
    // Blue comes from b as the first argument, and red from a in the next check.
    EXPECT_TRUE(sameColor(fillColor(find(KesFusion::mergeModel(b, a, o), "Title")), blue()));
    EXPECT_TRUE(sameColor(fillColor(find(KesFusion::mergeModel(a, b, o), "Title")), red()));
}

TEST(KesFusion, ModelsOfEqualStampsAreOrderedByIdentifierText)
{
    // Two separate ancestors, since this test needs identifiers that differ. Were they equal, both
    // orders would be correct and the negated check below would fail.
    const KesModelPtr x = ancestor(), y = ancestor();
    x->setTimeStamp(5);
    y->setTimeStamp(5);
    // On equal stamps the greater identifier text goes first: of "B7" and "A3", the model with
    // "B7" would be A.
    const bool xFirst = x->uniqueIdentifier() >= y->uniqueIdentifier();
    EXPECT_EQ(KesFusion::areModelsOrderedCorrectly(*x, *y), xFirst);
    EXPECT_EQ(KesFusion::areModelsOrderedCorrectly(*y, *x), !xFirst);
    // Once the stamps differ, 5 against 6, the identifiers no longer count, so x comes first
    // whatever was found above.
    y->setTimeStamp(6);
    EXPECT_TRUE(KesFusion::areModelsOrderedCorrectly(*x, *y));
    EXPECT_FALSE(KesFusion::areModelsOrderedCorrectly(*y, *x));

    // The later model is passed first on purpose; the constructor itself must put x, stamped 5, in
    // the place of A.
    KesFusion fusion(ancestor(), y, x);
    EXPECT_EQ(fusion.modelA().get(), x.get());
    EXPECT_EQ(fusion.modelB().get(), y.get());
}

namespace {

// The scene gets a new name but stays the same logical scene, which is what lets the merge match
// it with the ancestor's. A name that is not found leaves the list as it was.
KesModelPtr renamingScene(const KesModelPtr &m, const char *from, const char *to)
{
    KesSceneArray scenes;
    for (const KesScenePtr &s : m->scenes()) scenes.push_back(s->name() == QString::fromUtf8(from) ? s->replacingName(QString::fromUtf8(to)) : s);
    return m->replacingScenes(scenes);
}

// Only the list of scenes is cut; the remaining scenes are handed on as the same objects, in their
// old order.
KesModelPtr withoutScene(const KesModelPtr &m, const char *name)
{
    KesSceneArray scenes;
    for (const KesScenePtr &s : m->scenes())
        if (s->name() != QString::fromUtf8(name)) scenes.push_back(s);
    return m->replacingScenes(scenes);
}

// Appended at the end, so a scene added to each side of the two-scene ancestor sits at index 2 in
// both.
KesModelPtr addingScene(const KesModelPtr &m, const KesScenePtr &added)
{
    KesSceneArray scenes = m->scenes();
    scenes.push_back(added);
    return m->replacingScenes(scenes);
}

} // namespace

TEST(KesFusion, ScenesMergeByIdentity)
{
    // A case gives two edits of this one ancestor and the scene names expected after the merge, in
    // order.
    const KesModelPtr o = ancestor();
    struct Case {
        const char *name;
        // Functions and not finished models, so that both sides are derived from the same ancestor
        // inside the loop.
        std::function<KesModelPtr(const KesModelPtr &)> sideA, sideB;
        QStringList scenes;
    };
    // Sets the Title's opacity to 0.5: a change within the layers of "Home" that leaves the
    // scene's own fields alone.
    const auto opaqueTitle = [](const KesModelPtr &m) { return changing(m, "Title", changes({{"opacity", KesNumber::numberWithValue(0.5)}})); };
    // The names tell which side prevailed: "Start" can only come from A and "Main" only from B.
    // For a deletion it matters where the other side made its edit. B's change to Title, inside
    // "Home", brings the scene back, while a change to Back, inside "Detail", does not.
    const Case cases[] = {
        {"both rename: A's name", [](auto m) { return renamingScene(m, "Home", "Start"); }, [](auto m) { return renamingScene(m, "Home", "Main"); },
         {"Start", "Detail"}},
        {"A edits layers, B renames", opaqueTitle, [](auto m) { return renamingScene(m, "Home", "Main"); }, {"Main", "Detail"}},
        {"both add one name: A's keeps it", [](auto m) { return addingScene(m, scene("Extra", {rect("X")})); },
         [](auto m) { return addingScene(m, scene("Extra", {rect("Y")})); }, {"Home", "Detail", "Extra", "Extra 2"}},
        {"A deletes, B edits: B's form", [](auto m) { return withoutScene(m, "Home"); }, opaqueTitle, {"Home", "Detail"}},
        {"A deletes, B leaves alone: gone", [](auto m) { return withoutScene(m, "Home"); },
         [](auto m) { return changing(m, "Back", changes({{"opacity", KesNumber::numberWithValue(0.5)}})); }, {"Detail"}},
        // Only the scene changed on B, not its layers: its root layer is gone with A's delete, and so is the scene.
        {"A deletes, B renames: no root layer", [](auto m) { return withoutScene(m, "Home"); },
         [](auto m) { return renamingScene(m, "Home", "Main"); }, {"Detail"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr a = stamped(c.sideA(o), 1), b = stamped(c.sideB(o), 2);
        // B is passed first, so the expected names also depend on the merge ordering the sides by
        // their stamps, 1 before 2.
        const KesModelPtr merged = KesFusion::mergeModel(b, a, o);
        EXPECT_EQ(sceneNames(merged), c.scenes);
    }
    // B's renaming and A's layer change meet in one scene.
    const KesModelPtr merged =
        KesFusion::mergeModel(stamped(opaqueTitle(o), 1), stamped(renamingScene(o, "Home", "Main"), 2), o);
    // Title is looked up inside "Main", so the check holds only when the new name and the new
    // opacity ended up in the same scene.
    EXPECT_DOUBLE_EQ(opacity(merged->sceneWithName(QStringLiteral("Main"))->rootLayer()->sublayerWithName(QStringLiteral("Title"), true)), 0.5);
    EXPECT_TRUE(KesIsEqual(merged->scenes().front()->redovovID(), o->scenes().front()->redovovID()));
}

TEST(KesFusion, BothAddedScenesKeepTheirIdentities)
{
    const KesModelPtr o = ancestor();
    // Equal names but separate scenes, each with an identity of its own.
    const KesScenePtr x = scene("Extra", {rect("X")}), y = scene("Extra", {rect("Y")});
    const KesModelPtr merged = KesFusion::mergeModel(stamped(addingScene(o, x), 1), stamped(addingScene(o, y), 2), o);
    // Two scenes from the ancestor and one from each side. An assertion, because the lookups by
    // name below are followed without a null test.
    ASSERT_EQ(merged->scenes().size(), 4u);
    // The earlier side's scene keeps the name and the other gets the numbered one. Making the name
    // unique must not give the renamed scene a new identity.
    EXPECT_TRUE(KesIsEqual(merged->sceneWithName(QStringLiteral("Extra"))->redovovID(), x->redovovID()));
    EXPECT_TRUE(KesIsEqual(merged->sceneWithName(QStringLiteral("Extra 2"))->redovovID(), y->redovovID()));
}

TEST(KesFusion, EventsMergeFieldByField)
{
    const KesModelPtr base = ancestor();
    const auto beep = KesTestEffect::plain(QStringLiteral("KesEffectBeep"));
    const KesModelEventSourcePtr event = KesTestEvent::make(QStringLiteral("Home"), beep, QStringLiteral("KesCauseTap"));
    const KesModelPtr o = base->replacingEvents({event});
    // The event is rebuilt under its old identifier, so the merge sees one event changed in a
    // field and not one event removed and another added.
    const auto replacing = [&](const KesModelPtr &m, const KesObjectPtr &cause, const KesModelEffectSourcePtr &effect) {
        return m->replacingEvents({event->eventWithRedovovID(event->redovovID(), event->sceneName(), cause, effect)});
    };
    const auto flash = KesTestEffect::plain(QStringLiteral("KesEffectFlash"));
    const auto vibrate = KesTestEffect::plain(QStringLiteral("KesEffectVibrate"));
    const KesObjectPtr press = std::make_shared<const KesTestCause>(QStringLiteral("KesCausePress"));

    // A changes the effect and keeps the cause; B does the reverse. With no field changed twice,
    // the merged event must hold flash from A and press from B.
    const KesModelPtr a = stamped(replacing(o, event->cause(), flash), 1);
    const KesModelPtr b = stamped(replacing(o, press, event->effect()), 2);
    KesModelPtr merged = KesFusion::mergeModel(b, a, o);
    ASSERT_EQ(merged->events().size(), 1u);
    EXPECT_EQ(merged->events().front()->effect().get(), flash.get());
    EXPECT_EQ(merged->events().front()->cause().get(), press.get());
    EXPECT_TRUE(KesIsEqual(merged->events().front()->redovovID(), event->redovovID()));

    // Now both sides change the effect, so the earlier side's flash stands and vibrate is dropped.
    merged = KesFusion::mergeModel(a, stamped(replacing(o, event->cause(), vibrate), 2), o);
    EXPECT_EQ(merged->events().front()->effect().get(), flash.get());

    // An event added on each side: both appear.
    const KesModelPtr withTwo = KesFusion::mergeModel(stamped(o->replacingEvents({event, KesTestEvent::make(QStringLiteral("Detail"), beep)}), 1),
                                                      stamped(o->replacingEvents({event, KesTestEvent::make(QStringLiteral("Home"), vibrate)}), 2), o);
    // The shared event counts once, and one more comes from each side: 1 + 1 + 1.
    EXPECT_EQ(withTwo->events().size(), 3u);
}

TEST(KesFusion, EventsFollowTheirSceneByIdentityWhenTheMergeRenamesIt)
{
    // Both sides add a scene "Extra" with an event; B's scene is renamed by the merge, and its event follows it.
    const KesModelPtr o = ancestor();
    const KesScenePtr x = scene("Extra", {rect("X")}), y = scene("Extra", {rect("Y")});
    // Both events name their scene by the same text, so the name alone cannot tell which scene is
    // meant. The merge has to resolve it within the model the event came from.
    const KesModelEventSourcePtr onX = KesTestEvent::make(QStringLiteral("Extra"), KesTestEffect::plain());
    const KesModelEventSourcePtr onY = KesTestEvent::make(QStringLiteral("Extra"), KesTestEffect::plain());
    // The ancestor's own scene objects are put into both models, so the merge meets "Home" and
    // "Detail" unchanged and finds only "Extra" to be new.
    const KesModelPtr a = stamped(model({o->scenes()[0], o->scenes()[1], x}, {onX}), 1);
    const KesModelPtr b = stamped(model({o->scenes()[0], o->scenes()[1], y}, {onY}), 2);
    const KesModelPtr merged = KesFusion::mergeModel(a, b, o);
    ASSERT_EQ(merged->events().size(), 2u);
    // Events are told apart by identifier, so the test does not depend on their order in the
    // merged model.
    for (const KesModelEventSourcePtr &e : merged->events()) {
        const bool isOnY = KesIsEqual(e->redovovID(), onY->redovovID());
        EXPECT_EQ(e->sceneName(), isOnY ? QStringLiteral("Extra 2") : QStringLiteral("Extra"));
    }
}

TEST(KesFusion, ReferenceTablesListEachIdentityOnceInModelOrder)
{
    const KesModelPtr o = ancestor();
    const KesModelEventSourcePtr event = KesTestEvent::transition(QStringLiteral("Home"), QStringLiteral("Detail"));
    const KesModelPtr m = o->replacingEvents({event});
    // The same model is entered twice. The table maps an event's identifier to a set of scene
    // identifiers, so the second pass finds its entry present and the count stays 1.
    auto events = ns::MutableDictionary::dictionary();
    KesFusion::updateEventReferences(*events, *m);
    KesFusion::updateEventReferences(*events, *m);
    const auto set = kes_cast<ns::Set>(events->objectForKey(event->redovovID().get()));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->count(), 1u);
    EXPECT_TRUE(set->containsObject(m->scenes().front()->redovovID().get()));

    // This table is keyed by the effect object and not by the event's identifier. Called with
    // true, it holds the scene the transition leads to: "Detail", at index 1.
    auto targets = ns::MutableDictionary::dictionary();
    KesFusion::updateTransitionReferences(*targets, true, *m);
    const auto target = kes_cast<ns::Set>(targets->objectForKey(event->effect().get()));
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->containsObject(m->scenes()[1]->redovovID().get()));

}

TEST(KesFusion, ATransitionSceneChangedOnBothSidesStaysATransition)
{
    // The animation groups are separate objects, so the pointer checks at the end can tell which
    // of them the merge kept.
    KesSceneTransition::TransitionParts parts;
    parts.rootLayer = scene("S", {rect("R")})->rootLayer();
    parts.sourceSceneName = QStringLiteral("Home");
    parts.destinationSceneName = QStringLiteral("Detail");
    parts.library = KesLibrary::emptyLibrary();
    parts.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    parts.animationGroupBuildIn = KesAnimationGroup::animationGroupWithSelection(1, true, KesBuildKind_BuildIn);
    parts.animationGroupBuildOut = KesAnimationGroup::animationGroupWithSelection(2, false, KesBuildKind_BuildOut);
    parts.animationGroupRebuild = KesAnimationGroup::animationGroupWithSelection(4, true, KesBuildKind_Rebuild);
    const KesSceneTransitionPtr o = KesSceneTransition::sceneWithParts(parts);
    const KesAnimationGroupPtr buildIn = KesAnimationGroup::animationGroupWithSelection(3, true, KesBuildKind_BuildIn);
    // The two sides touch different fields, one the symbol flag and the other the build-in group,
    // so nothing conflicts and both changes must survive.
    const KesScenePtr a = o->replacingCanBeUsedAsSymbol(true);
    const KesScenePtr b = o->replacingAnimationGroupBuildIn(buildIn);
    // The scenes are merged directly, without models or time stamps. The cast is a check in
    // itself: a result rebuilt as a plain scene would have lost the transition's fields and would
    // come back null.
    const auto merged = kes_cast<KesSceneTransition>(KesFusion::mergeSceneO(o, a, b));
    ASSERT_TRUE(merged);
    EXPECT_TRUE(KesIsEqual(merged->redovovID(), o->redovovID()));
    EXPECT_TRUE(merged->canBeUsedAsSymbol());
    EXPECT_EQ(merged->animationGroupBuildIn().get(), buildIn.get());
    EXPECT_EQ(merged->animationGroupRebuild().get(), o->animationGroupRebuild().get());
    EXPECT_EQ(merged->sourceSceneName(), QStringLiteral("Home"));
    EXPECT_EQ(merged->rootLayer().get(), o->rootLayer().get());
}

namespace {

// The driven-attribute table as the merge built it before it asked the
// layers' remembered answers: every layer's own parts walked, each driven
// value's time provider tied to the first layer of its name in the scene.
ns::MutableDictionaryPtr layerAttributeReferencesByWalkingEveryLayer(const std::vector<KesModelPtr> &models)
{
    // Keys are matched by the animation equality, so references to the same attribute held by
    // different layers can meet in one entry.
    auto references = ns::MutableDictionary::dictionary(KesCollectionBehaviorForAnimation());
    for (const KesModelPtr &m : models)
        for (const KesScenePtr &s : m->scenes()) {
            const KesLayerArray layers = s->rootLayer()->allTransitiveLayers();
            for (const KesLayerPtr &l : layers) {
                std::vector<KesValueProvider_LayerAttributeReferencePtr> hooks;
                // A mapping used as a visitor: it returns what it is given, so nothing is
                // replaced, and the result of the walk is thrown away.
                const KesTransitiveMapping collect = [&](const KesObjectPtr &mapped, const KesObjectPtr &) {
                    const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(mapped.get());
                    // A provider without a hook, or whose reference names no layer, has no driver
                    // to look up.
                    if (keyframed && keyframed->isHooked() && keyframed->timeProvider()->layerName()) hooks.push_back(keyframed->timeProvider());
                    return mapped;
                };
                // Child layers are cut off from the walk because the list of all transitive layers
                // already gives them a turn of their own.
                l->replacingObjectsByTransitiveMapping(collect, [](const KesObjectPtr &child) { return kes_isKind<KesLayer>(child.get()); });
                for (const KesValueProvider_LayerAttributeReferencePtr &hook : hooks) {
                    // The search covers one scene only. A name that no layer in it bears, which
                    // the random trees do produce, leaves no entry.
                    const auto driver = std::find_if(layers.begin(), layers.end(), [&](const KesLayerPtr &d) { return d->name() == *hook->layerName(); });
                    if (driver == layers.end()) continue;
                    const KesObjectPtr found = references->objectForKey(hook.get());
                    // The table hands out const pointers, but its sets were created mutable by
                    // this very function, so the constness can be cast away to add to a set in
                    // place.
                    ns::MutableSetPtr set = found ? std::const_pointer_cast<ns::MutableSet>(std::static_pointer_cast<const ns::MutableSet>(found)) : ns::MutableSet::set();
                    set->addObject((*driver)->redovovID());
                    if (!found) references->setObject(set, hook);
                }
            }
        }
    return references;
}

QStringList describedReferences(const ns::Dictionary &references)
{
    // Dictionaries have no order to rely on, so a table becomes sorted lines of text that can be
    // compared. The identifiers within a line stay in the order in which the set yields them.
    QStringList out;
    references.forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
        QStringList ids;
        static_cast<const ns::Set &>(*value).forEach([&](const KesObjectPtr &id) { ids << KesDescribe(id); });
        out << KesDescribe(key) + QStringLiteral(" -> ") + ids.join(QLatin1Char(','));
    });
    out.sort();
    return out;
}

// A layer whose opacity is driven by the named layer's.
KesLayerPtr driven(const KesLayerPtr &layer, const QString &driver)
{
    // Works on a copy of the parts, so the given layer is left as it was. The driver is held by
    // name alone and need not exist.
    KesLayer::Parts parts = layer->parts();
    parts.opacity = KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(
        KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(driver, QStringLiteral("opacity")), 0, KesNumber::numberWithValue(1));
    return KesLayer::layerWithParts(parts);
}

} // namespace

// The table of driven attributes skips the layers known to hold none below
// them, and answers as the walk over every layer did: over random trees with
// driven values at any depth (or none), whether the layers' answers were
// known before the merge (as after edits) or not.
TEST(KesFusion, DrivenAttributeTablesAnswerAsAWalkOverEveryLayer)
{
    // The seed is fixed, so the same trees come up each time and the run number in a failure
    // message is enough to find them again.
    std::mt19937 random(51);
    for (int run = 0; run < 24; ++run) {
        // The counter runs through all three scenes of a run, so no two layers made by tree()
        // share a name.
        int next = 0;
        const auto name = [&] { return QStringLiteral("L%1").arg(next++); };
        // Makes a leaf at depth 0, or one time in three above it, and otherwise a group of one to
        // four subtrees. The name is taken before the children are made, so numbers rise in
        // depth-first order.
        std::function<KesLayerPtr(int)> tree = [&](int depth) -> KesLayerPtr {
            const QString n = name();
            if (depth == 0 || random() % 3 == 0) {
                const KesLayerPtr leaf = rect(qPrintable(n));
                // One leaf in nine is driven, by a name from L0 to L39. That name may belong to a
                // layer of another scene, to the leaf itself or to no layer.
                return random() % 9 == 0 ? driven(leaf, QStringLiteral("L%1").arg(random() % 40)) : leaf;
            }
            KesLayerArray children;
            for (int i = 0, count = 1 + static_cast<int>(random() % 4); i < count; ++i) children.push_back(tree(depth - 1));
            const KesLayerPtr g = group(qPrintable(n), children);
            return random() % 12 == 0 ? driven(g, QStringLiteral("L%1").arg(random() % 40)) : g;
        };
        std::vector<KesScenePtr> scenes;
        for (int s = 0; s < 3; ++s) {
            KesLayerArray top;
            // With three subtrees at the top, the first scene has at least L0, L1 and L2, the
            // layers that the edits below rely on.
            for (int i = 0; i < 3; ++i) top.push_back(tree(3));
            scenes.push_back(scene(qPrintable(QStringLiteral("S%1").arg(s)), top));
        }
        const KesModelPtr o = model(scenes);
        // Half the runs ask the trees' answers first, as the edits that made them would have.
        if (run % 2)
            for (const KesScenePtr &s : o->scenes()) KesLayerDiff::treeHoldsHooks(*s->rootLayer(), *s->rootLayer());
        const KesModelPtr a = stamped(changing(o, "L1", changes({{"opacity", KesNumber::numberWithValue(0.5)}})), 1);
        // L2 and its driver L0 both lie in the first scene, so at least one driven attribute
        // resolves in every run.
        const KesModelPtr b = stamped(edit(o, "L2", [&](const KesLayerPtr &l) { return driven(l, QStringLiteral("L0")); }), 2);
        KesFusion fusion(o, a, b);
        fusion.precacheAllLayers();
        SCOPED_TRACE(testing::Message() << "run " << run);
        EXPECT_EQ(describedReferences(*fusion.layerAttributeReferenceIDs()), describedReferences(*layerAttributeReferencesByWalkingEveryLayer({a, b, o})));
        // Two empty tables would agree as well; this makes sure that there was something to
        // compare.
        EXPECT_FALSE(fusion.layerAttributeReferenceIDs()->count() == 0);
    }
}
