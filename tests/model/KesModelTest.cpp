/*
 * Checks how a KesModel behaves when it is built, edited, validated, stored and read back. The
 * tests build scenes and events with small helpers, pass them through the model's factories or its
 * replacing methods, and compare the resulting objects by pointer, name and redovovID, since an
 * edit answers a model of the same identity rather than changing the old one. The storage tests
 * encode a model to JSON texts, alter a text or the model first, and read the refusal message.
 * Later tests compare two ways to the same answer: a short cut against the whole pipeline, and a
 * check by differences against a walk over every layer. For the latter the order of calls matters,
 * because the check draws on scenes it found sound just before.
 */
#include "model/KesModel.h"

#include "KesTestEvents.h"
#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "model/KesEventDiff.h"
#include "model/KesSceneDiff.h"
#include "model/KesSymbol.h"
#include "animation/KesAttribute.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesLibrary.h"
#include "model/KesVariable.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"
#include "KesTestDocument.h"

#include <algorithm>
#include <functional>

using kes_test_document::rect;

namespace {
// The layers given become sublayers of a root layer the scene makes for itself, so even a scene
// built without layers holds one, named 'Scene Background'. Tests that need two scenes apart pass
// their own frame; otherwise scenes share the same 100 by 200 rectangle at the origin.
KesScenePtr scene(const char *name, cg::Rect frame = cg::Rect(0, 0, 100, 200), KesLayerArray layers = {})
{
    return KesScene::sceneWithName(QString::fromUtf8(name), frame, layers);
}

// Hands selection and edited scene straight to the factory, unlike replacingSelectedScenes, which
// starts from a finished model. That lets a test reach the factory's own assertions, such as an
// edited scene that is not among the scenes. The arrays are taken by value and moved into the
// parts, so callers can pass brace lists.
KesModelPtr modelOf(KesSceneArray scenes, KesSceneArray selectedScenes = {}, KesScenePtr editedScene = nullptr,
                    KesModelEventSourceArray events = {}, KesModelEventSourceArray selectedEvents = {})
{
    KesModel::Parts parts;
    parts.scenes = std::move(scenes);
    parts.selectedScenes = std::move(selectedScenes);
    parts.editedScene = std::move(editedScene);
    parts.events = std::move(events);
    parts.selectedEvents = std::move(selectedEvents);
    return KesModel::modelWithScenes(std::move(parts));
}

// Keeps the order of the scenes, so a comparison with a list of names also checks that an edit
// left the scenes in their places.
QStringList namesOf(const KesSceneArray &scenes)
{
    QStringList names;
    for (const KesScenePtr &s : scenes) names.append(s->name());
    return names;
}
} // namespace

TEST(KesModel, EmptyModelsHaveNothingAndTheirOwnIdentity)
{
    const KesModelPtr a = KesModel::empty();
    const KesModelPtr b = KesModel::empty();
    EXPECT_TRUE(a->scenes().empty());
    EXPECT_TRUE(a->events().empty());
    EXPECT_TRUE(a->selectedScenes().empty());
    EXPECT_FALSE(a->editedScene());
    EXPECT_FALSE(a->editedEvent());
    EXPECT_TRUE(a->isEmpty());
    // An empty model is not a shared constant: two calls give two identities. copy answers the
    // very same object, while clone makes a second object that keeps the identity, so identity has
    // to be compared with isEqual and not by pointer.
    EXPECT_FALSE(a->redovovID()->isEqual(b->redovovID().get()));
    EXPECT_EQ(a->copy().get(), a.get());

    const KesModelPtr clone = a->clone();
    EXPECT_NE(clone.get(), a.get());
    EXPECT_TRUE(clone->redovovID()->isEqual(a->redovovID().get()));
    // The clone may be stamped within the same clock reading as its source, so the check allows
    // equal stamps and rules out only an earlier one.
    EXPECT_GE(clone->timeStamp(), a->timeStamp());
    EXPECT_EQ(a->uniqueIdentifier(), a->redovovID()->description());
}

TEST(KesModel, SelectionRulesAndTheirMessages)
{
    const KesScenePtr a = scene("A"), b = scene("B");
    // A plain effect names no target scene, so this event depends on scene A alone and brings no
    // transition into the selection rules tested here.
    const KesModelEventSourcePtr beep = KesTestEvent::make(QStringLiteral("A"), KesTestEffect::plain());
    const KesModelPtr model = modelOf({a, b}, {a}, nullptr, {beep});

    // Equal arguments answer the same object with the same time stamp.
    const double stamp = model->timeStamp();
    // The arguments are the selected scenes, the edited scene, the selected events and the edited
    // event, in that order. Here they repeat what the model already holds, so the model itself
    // comes back. A new object or a new stamp would make an unchanged selection look like an edit.
    const KesModelPtr same = model->replacingSelectedScenes({a}, nullptr, {}, nullptr);
    EXPECT_EQ(same.get(), model.get());
    EXPECT_EQ(same->timeStamp(), stamp);

    // A real change of selection gives a new object but keeps the redovovID, which is how the two
    // are known to be states of one model.
    const KesModelPtr edited = model->replacingSelectedScenes({a, b}, b, {}, nullptr);
    EXPECT_NE(edited.get(), model.get());
    EXPECT_EQ(edited->editedScene(), b);
    EXPECT_TRUE(edited->redovovID()->isEqual(model->redovovID().get()));

    // These calls each break one rule: a scene and an event edited together, scenes and events
    // selected together, a selected scene from elsewhere, an edited scene from elsewhere, and a
    // selected event the model does not hold. The expected texts are part of the check, so
    // rewording an assertion in KesModel breaks this test.
    EXPECT_KES_ASSERTION(model->replacingSelectedScenes({}, a, {}, beep), "KesModel must not have edited scene and edited event at the same time");
    EXPECT_KES_ASSERTION(model->replacingSelectedScenes({a}, nullptr, {beep}, nullptr),
                         "KesModel must not have some scenes and some events selected at the same time");
    EXPECT_KES_ASSERTION(model->replacingSelectedScenes({scene("Elsewhere")}, nullptr, {}, nullptr), "[scenes containsAllObjectsFromSet: selectedScenes]");
    EXPECT_KES_ASSERTION(modelOf({a}, {}, b),
                         "editedScene == nil || [scenes containsObject: editedScene]");
    EXPECT_KES_ASSERTION(modelOf({a}, {}, nullptr, {}, {beep}),
                         "Invalid user event selection - some object from the selection is not a user event of this scene.");

    // The factories accept scenes and events selected together; validation reports it.
    const KesModelPtr both = modelOf({a}, {a}, nullptr, {beep}, {beep});
    // The validator gathers messages instead of asserting, and may hold more than one. Joining
    // them lets the test look for its sentence without depending on its position.
    KesValidator validator;
    validator.validateChild(both);
    EXPECT_TRUE(validator.errorMessages().join('\n').contains(QStringLiteral("KesModel should have either scenes or events selected - never both.")))
        << validator.errorMessages().join('\n').toStdString();
}

// The rule concerns the effect objects, not the events. The first two events hold one effect
// object under different causes and are accepted. The third leads between the same scenes but
// differs in its last argument, so it counts as a different transition and may stand beside them.
TEST(KesModel, TransitionsBetweenOnePairOfScenesThatAreEqualForSharingMustBeOneObject)
{
    const KesScenePtr a = scene("A"), b = scene("B");
    const auto shared = KesTestEffect::transition(QStringLiteral("A"), QStringLiteral("B"));
    const auto one = KesTestEvent::make(QStringLiteral("A"), shared);
    const auto two = KesTestEvent::make(QStringLiteral("A"), shared, QStringLiteral("KesCausePointerDoubleClick"));
    const auto slower = KesTestEvent::transition(QStringLiteral("A"), QStringLiteral("B"), 1.0);
    EXPECT_NO_THROW(KesModel::modelWithScenes({a, b}, {one, two, slower}));
    // Here the second event brings an effect of its own that is equal to the shared one. Equal but
    // separate objects are what the model refuses, so code that adds a transition has to reuse the
    // existing effect object when the two are equal.
    EXPECT_KES_ASSERTION(KesModel::modelWithScenes({a, b}, {one, KesTestEvent::transition(QStringLiteral("A"), QStringLiteral("B"))}),
                         "Two transitions between scenes 'A' and 'B' should be merged");
}

TEST(KesModel, ReplacingScenesCarriesSelectionEditingAndEventsAcrossRenamesAndDeletions)
{
    const KesScenePtr a = scene("A"), b = scene("B"), c = scene("C");
    const auto toB = KesTestEvent::transition(QStringLiteral("A"), QStringLiteral("B"));
    const auto onC = KesTestEvent::make(QStringLiteral("C"), KesTestEffect::plain());
    // The two events cover both ways of depending on a scene: one leads from A to B, the other
    // merely sits on C. The selection goes in through a second call, since this factory takes
    // scenes and events alone.
    const KesModelPtr model = KesModel::modelWithScenes({a, b, c}, {toB, onC})->replacingSelectedScenes({b, c}, b, {}, nullptr);

    EXPECT_EQ(model->replacingScenes(model->scenes()).get(), model.get());

    // Renaming B keeps it selected and edited as the new object; the transition follows.
    const KesScenePtr renamed = model->scenes()[1]->replacingName(QStringLiteral("Menu"));
    // Only the scene array is passed. The model has to recognise the renamed object as the
    // successor of the old B, although its pointer and its name are both new, and from that work
    // out the selection, the edited scene and the transition's target.
    const KesModelPtr afterRename = model->replacingScenes({model->scenes()[0], renamed, model->scenes()[2]});
    EXPECT_EQ(afterRename->editedScene(), renamed);
    EXPECT_EQ(afterRename->selectedScenes().front(), renamed);
    // This stops the test before the indexing below it, which would read past the end if the
    // rename had dropped an event.
    ASSERT_EQ(afterRename->events().size(), 2u);
    EXPECT_EQ(afterRename->events()[0]->effect()->targetSceneName(), QStringLiteral("Menu"));
    // The event had to be rebuilt to name its new target, yet it keeps its redovovID, so whatever
    // refers to the event by identity still finds it.
    EXPECT_TRUE(afterRename->events()[0]->redovovID()->isEqual(toB->redovovID().get()));
    EXPECT_TRUE(afterRename->redovovID()->isEqual(model->redovovID().get()));

    // Deleting the edited scene leaves none edited, drops the transition into
    // it, and leaves the selection; deleting C drops its event.
    const KesModelPtr afterDelete = afterRename->replacingScenes({afterRename->scenes()[0]});
    // Only A remains. The transition starts on A, which survives, but its target is gone, so an
    // event falls away when either end of it is deleted and not just when its own scene is.
    EXPECT_FALSE(afterDelete->editedScene());
    EXPECT_TRUE(afterDelete->selectedScenes().empty());
    EXPECT_TRUE(afterDelete->events().empty());
}

namespace {
// A model's scenes and events against the arrays it was given: "=" for the
// very object given, else what the new object holds; then the selection and
// the edited scene and event by position.
QString outcome(const KesModelPtr &model, const KesSceneArray &given, const KesModelEventSourceArray &events)
{
    // Builds one line of text per model, so two models made on different roads can be compared at
    // once and a failure shows where they part. For five untouched scenes and three untouched
    // events with B selected and edited it reads five times '=', three times 'event =', then
    // 'selected 1' and 'edited 1', joined by semicolons.
    QStringList parts;
    for (std::size_t i = 0; i < model->scenes().size(); ++i) {
        const KesScenePtr &scene = model->scenes()[i];
        const cg::Rect frame = scene->frameWithoutContext();
        // The index is tested before the array is read, since the model could hold more scenes
        // than were given. Comparison is by pointer: a rebuilt scene with equal contents is
        // spelled out in full, so needless rebuilding on one road shows up as a difference.
        parts << (i < given.size() && scene == given[i] ? QStringLiteral("=")
                                                        : QStringLiteral("%1 %2,%3 %4x%5 %6 layers")
                                                              .arg(scene->name())
                                                              .arg(frame.origin.x)
                                                              .arg(frame.origin.y)
                                                              .arg(frame.size.width)
                                                              .arg(frame.size.height)
                                                              .arg(scene->allTransitiveLayers().size()));
    }
    // Gives the place of the scene in the model, starting at 0. A scene the model does not hold
    // gives the number of scenes instead, for example 5 among five scenes, so a stale selection
    // stays visible in the text and is not mistaken for a real position.
    const auto position = [&](const KesScenePtr &scene) {
        return QString::number(std::find(model->scenes().begin(), model->scenes().end(), scene) - model->scenes().begin());
    };
    // A changed event is described by the name of its scene alone, which is enough to see a rename
    // carried over to it. Its effect's target is not part of the text.
    for (std::size_t e = 0; e < model->events().size(); ++e)
        parts << (e < events.size() && model->events()[e] == events[e] ? QStringLiteral("event =") : QStringLiteral("event ") + model->events()[e]->sceneName());
    for (const KesScenePtr &scene : model->selectedScenes()) parts << QStringLiteral("selected ") + position(scene);
    parts << QStringLiteral("edited ") + (model->editedScene() ? position(model->editedScene()) : QStringLiteral("none"));
    for (const KesModelEventSourcePtr &event : model->selectedEvents())
        parts << QStringLiteral("selected event ") + QString::number(std::find(model->events().begin(), model->events().end(), event) - model->events().begin());
    return parts.join(QStringLiteral("; "));
}

// The scene with its first layer hidden, or resized, or renamed.
KesScenePtr hidingFirstLayer(const KesScenePtr &scene)
{
    // Changes are handed over as a dictionary from attribute name to value, so the key has to
    // match the stored attribute's name exactly.
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(ns::Number::numberWithBool(false), QStringLiteral("isVisible"));
    // This is a copy of the array, so putting the changed layer in the first place leaves the
    // original root layer as it was. The scene needs at least one sublayer, as there is no check
    // before the first element is replaced.
    KesLayerArray sublayers = scene->rootLayer()->sublayers();
    sublayers[0] = sublayers[0]->changingAttributes(changes);
    // The change is carried upwards one level at a time: the new layer goes into a new root layer,
    // and that into a new scene. The other sublayers stay the same objects, which is what a short
    // cut can recognise as unchanged.
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
}

// The width is set on the root layer, as that is where a scene's size lives; outcome then shows it
// through the scene's frame. The height and the sublayers are not touched here, so a size change
// in partner scenes must come from the model.
KesScenePtr resizing(const KesScenePtr &scene, double width)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesNumber::numberWithValue(width), QStringLiteral("width"));
    return scene->replacingRootLayer(scene->rootLayer()->changingAttributes(changes));
}
} // namespace

TEST(KesModel, AChangeInPlaceAnswersWhatTheWholePipelineAnswers)
{
    // A -> B -> C linked, D with an event of its own, E alone; B selected and
    // edited. The model the pipeline made takes the short cut; the same parts
    // in a model made without it take the whole pipeline.
    KesSceneArray scenes;
    // The number of scenes made so far gives the horizontal offset, so A stands at 0, B at 200 and
    // E at 800. With a width of 100 they do not overlap, and a scene that moved or grew is easy to
    // tell from its frame.
    for (const char *name : {"A", "B", "C", "D", "E"}) scenes.push_back(scene(name, cg::Rect(scenes.size() * 200.0, 0, 100, 200), {rect("R"), rect("S")}));
    // The order matters further down: index 0 is the transition from A to B, index 1 the event on
    // D and index 2 the transition from B to C. The transitions make A, B and C one group, while D
    // and E stay outside it.
    const KesModelEventSourceArray events = {KesTestEvent::transition(QStringLiteral("A"), QStringLiteral("B")),
                                             KesTestEvent::make(QStringLiteral("D"), KesTestEffect::plain()),
                                             KesTestEvent::transition(QStringLiteral("B"), QStringLiteral("C"))};
    const KesModelPtr made = KesModel::modelWithScenes(scenes, events);
    const KesModelPtr settled = made->replacingSelectedScenes({made->scenes()[1]}, made->scenes()[1], {}, nullptr);
    // The same model with events selected instead of scenes, since the two kinds may not be
    // selected together. They are chosen in the order 1, 0, so the comparison also notices a road
    // that would sort the selection.
    const KesModelPtr withEvents = made->replacingSelectedScenes({}, nullptr, {made->events()[1], made->events()[0]}, made->events()[0]);
    // Rebuilding a model from its own parts leaves its contents alone but sheds whatever the
    // pipeline noted while making it. The result therefore serves as the reference against which
    // the short cut is measured.
    const auto wholePipeline = [](const KesModelPtr &model) { return KesModel::modelWithScenes(model->parts()); };

    struct Case {
        const char *change;
        KesModelPtr model;
        // The array is taken by value, so an edit can change its copy freely and return it while
        // the model's own scenes stay intact for the second road.
        std::function<KesSceneArray(KesSceneArray)> edit;
    } cases[] = {
        {"a layer of the edited scene", settled, [](KesSceneArray s) { s[1] = hidingFirstLayer(s[1]); return s; }},
        {"a layer of a scene outside every transition", settled, [](KesSceneArray s) { s[4] = hidingFirstLayer(s[4]); return s; }},
        {"two scenes of two groups", withEvents, [](KesSceneArray s) { s[3] = hidingFirstLayer(s[3]); s[0] = hidingFirstLayer(s[0]); return s; }},
        {"the edited scene resized: its group follows", settled, [](KesSceneArray s) { s[1] = resizing(s[1], 150); return s; }},
        {"a resize outside every group", settled, [](KesSceneArray s) { s[4] = resizing(s[4], 50); return s; }},
        {"a rename", settled, [](KesSceneArray s) { s[2] = s[2]->replacingName(QStringLiteral("Menu")); return s; }},
        {"a scene dropped", withEvents, [](KesSceneArray s) { s.erase(s.begin()); return s; }},
        {"nothing", settled, [](KesSceneArray s) { return s; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        const KesSceneArray edited = c.edit(c.model->scenes());
        // Both roads receive the very same edited scenes. Had each made its own edit, the pointers
        // would differ and the '=' marks in the two texts could not be compared.
        const KesModelPtr quick = c.model->replacingScenes(edited);
        const KesModelPtr whole = wholePipeline(c.model)->replacingScenes(edited);
        EXPECT_EQ(outcome(quick, edited, c.model->events()), outcome(whole, edited, c.model->events()));
        EXPECT_TRUE(quick->redovovID()->isEqual(c.model->redovovID().get()));
        // What the short cut hands on to the next model answers the next change the same way too.
        const KesSceneArray next = [&] {
            KesSceneArray s = quick->scenes();
            // Hiding a layer and resizing the scene are combined, so the second step has a change
            // inside one scene and one that may spread to its group. In the case that drops a
            // scene, the first scene here is B, because A is already gone.
            s[0] = resizing(hidingFirstLayer(s[0]), 120);
            return s;
        }();
        // The reference is rebuilt from the quick result, not from the earlier whole one. This
        // isolates the second step: a difference can come only from what the short cut left behind
        // in its own model.
        EXPECT_EQ(outcome(quick->replacingScenes(next), next, quick->events()), outcome(wholePipeline(quick)->replacingScenes(next), next, quick->events()));
    }
    EXPECT_EQ(settled->replacingScenes(settled->scenes()), settled);
}

TEST(KesModel, ScenesOfOneGroupShareTheirPathPrefix)
{
    const KesScenePtr a = scene("Flow/A"), b = scene("Flow/B"), c = scene("Other");
    // The transition is what ties the two Flow scenes together; Other has no event and so forms no
    // group with them. The shared prefix is the part of the name before the slash.
    const KesModelPtr model = KesModel::modelWithScenes({a, b, c}, {KesTestEvent::transition(QStringLiteral("Flow/A"), QStringLiteral("Flow/B"))});

    // Moving A to another prefix moves its partner B, not C.
    const KesModelPtr moved = model->replacingScenes({model->scenes()[0]->replacingName(QStringLiteral("Login/A")), model->scenes()[1], model->scenes()[2]});
    // A is renamed from Flow/A to Login/A by the caller, and the model then turns Flow/B into
    // Login/B by itself. The events follow both names, which matters because they refer to scenes
    // by name and would otherwise point at nothing.
    EXPECT_EQ(namesOf(moved->scenes()), (QStringList{QStringLiteral("Login/A"), QStringLiteral("Login/B"), QStringLiteral("Other")}));
    EXPECT_EQ(moved->events()[0]->sceneName(), QStringLiteral("Login/A"));
    EXPECT_EQ(moved->events()[0]->effect()->targetSceneName(), QStringLiteral("Login/B"));

    // A new transition from C joins it to the group and takes it under the
    // most common prefix; a name taken outside the group is numbered.
    const KesScenePtr taken = scene("Flow/Other");
    // The second transition pulls Other into the group, where Flow is the prefix of two scenes and
    // no prefix that of one. Other should become Flow/Other, but a scene outside the group already
    // has that name, so it becomes 'Flow/Other 2' and the outsider keeps its own.
    const KesModelPtr joined = KesModel::modelWithScenes({a, b, c, taken}, {KesTestEvent::transition(QStringLiteral("Flow/A"), QStringLiteral("Flow/B")),
                                                                           KesTestEvent::transition(QStringLiteral("Other"), QStringLiteral("Flow/A"))});
    EXPECT_EQ(namesOf(joined->scenes()),
              (QStringList{QStringLiteral("Flow/A"), QStringLiteral("Flow/B"), QStringLiteral("Flow/Other 2"), QStringLiteral("Flow/Other")}));
    EXPECT_EQ(joined->events()[1]->sceneName(), QStringLiteral("Flow/Other 2"));
}

TEST(KesModel, MappingHandsScenesOrAlsoTheirLayersToTheBlock)
{
    const KesModelPtr model = KesModel::modelWithScenes({scene("A", cg::Rect(0, 0, 10, 10), {rect("R")}), scene("B")}, {});
    QStringList seen;
    // Answers each object unchanged and only notes that it was seen. Since nothing is replaced,
    // the model can answer itself, which the first call checks by pointer.
    const KesTransitiveMapping record = [&](const KesObjectPtr &mapped, const KesObjectPtr &) {
        // The block is called with scenes and layers alike, and kes_cast answers null for an
        // object of another class, so one block can sort them by trying both.
        if (const auto s = kes_cast<KesScene>(mapped)) seen.append(QStringLiteral("scene ") + s->name());
        if (const auto l = kes_cast<KesLayer>(mapped)) seen.append(QStringLiteral("layer ") + l->name());
        return mapped;
    };
    EXPECT_EQ(model->replacingScenesByMapping(record, false).get(), model.get());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("scene A"), QStringLiteral("scene B")}));
    seen.clear();
    model->replacingScenesByMapping(record, true);
    EXPECT_TRUE(seen.contains(QStringLiteral("layer R")));
    EXPECT_TRUE(seen.contains(QStringLiteral("layer Scene Background")));
    // The filter respects case, so 'layer Scene Background' does not match 'scene ' and only the
    // entries for scenes remain. They come once each and in order, even with layers recorded
    // between them.
    EXPECT_EQ(seen.filter(QStringLiteral("scene ")), (QStringList{QStringLiteral("scene A"), QStringLiteral("scene B")}));
}

// ---- stored form

namespace {
// The test event class has to be registered before a model holding such events is encoded. The
// first text in the result is the model's own; refusal and decodedModel rely on this when they
// take the root's identifier from the front.
std::vector<KesJSONEncodedObject> encodedModel(const KesModelPtr &model)
{
    KesTestEvent::registerClass();
    KesCosmos cosmos;
    return KesTestEncodeThroughCosmos(cosmos, model);
}

// The texts with one replaced by an edit of itself.
std::vector<KesJSONEncodedObject> edited(std::vector<KesJSONEncodedObject> encoded, const QByteArray &from, const QByteArray &to)
{
    for (auto &object : encoded)
        if (object.json.contains(from)) {
            // The replacement covers every occurrence within the first text that contains the
            // pattern, and the loop then stops, so other objects keep theirs. If no text contains
            // it, the list comes back unchanged, and callers have to check that something was
            // altered.
            object.json.replace(from, to);
            break;
        }
    return encoded;
}

// An empty string means the texts were accepted; otherwise the answer is the error's message. Each
// call uses a fresh cosmos, so objects from an earlier import cannot satisfy a reference in this
// one.
QString refusal(const std::vector<KesJSONEncodedObject> &encoded)
{
    KesRegisterModelClasses();
    KesCosmos cosmos;
    KesError error;
    KesObjectPtr root;
    const KesCosmosIDPtr rootID = KesCosmosID::cosmosIDFromStringRepresentation(encoded.front().cosmosID);
    // The root is looked up inside the block given to the import and stays null if that block does
    // not run. Acceptance therefore needs both a successful import and a root that was found.
    if (cosmos.importCosmosObjectsFromJSONs(KesTestJSONsOf(encoded), [&] { root = cosmos.cosmosObjectForCosmosID(*rootID); }, &error) && root)
        return QString();
    return error.message;
}

// Answers null when the import fails or when the root is not a model, without the reason, so
// callers assert on the result first. The model outlives the cosmos it was read through, which
// ends with this function.
KesModelPtr decodedModel(const std::vector<KesJSONEncodedObject> &encoded)
{
    KesRegisterModelClasses();
    KesCosmos cosmos;
    KesObjectPtr root;
    const KesCosmosIDPtr rootID = KesCosmosID::cosmosIDFromStringRepresentation(encoded.front().cosmosID);
    if (!cosmos.importCosmosObjectsFromJSONs(KesTestJSONsOf(encoded), [&] { root = cosmos.cosmosObjectForCosmosID(*rootID); }, nullptr)) return nullptr;
    return kes_cast<KesModel>(root);
}
} // namespace

TEST(KesModelCoding, RoundTripsByteForByteAndReadsAMissingTimeStampAsZero)
{
    KesTestEvent::registerClass();
    const KesScenePtr a = scene("A"), b = scene("B", cg::Rect(200, 0, 100, 200));
    const KesModelPtr model = KesModel::modelWithScenes({a, b}, {KesTestEvent::transition(QStringLiteral("A"), QStringLiteral("B"))})
                                  ->replacingSelectedScenes({b}, b, {}, nullptr);
    const auto back = kes_cast<KesModel>(KesTestExpectStableRoundTrip(model));
    ASSERT_TRUE(back);
    EXPECT_EQ(namesOf(back->scenes()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_EQ(back->selectedScenes().size(), 1u);
    // The selection and the edited scene are compared with the decoded scenes by pointer. Reading
    // must tie them to the same objects, since a second, equal copy of B would not count as one of
    // the model's scenes.
    EXPECT_EQ(back->selectedScenes().front(), back->scenes()[1]);
    EXPECT_EQ(back->editedScene(), back->scenes()[1]);
    EXPECT_EQ(back->events().size(), 1u);
    EXPECT_TRUE(back->redovovID()->isEqual(model->redovovID().get()));

    auto encoded = encodedModel(KesModel::empty());
    const QByteArray &json = encoded.front().json;
    const qsizetype at = json.indexOf("\"timeStamp\"");
    ASSERT_GE(at, 0) << json.toStdString();
    const qsizetype end = json.indexOf(',', at);
    // Cuts from the key up to and including the next comma, so a text such as
    // {"timeStamp":5,"x":1} becomes {"x":1}. This needs another field after the time stamp and a
    // value without commas. The right side is built in full before the assignment, so reading
    // through the reference to the same text is fine.
    encoded.front().json = json.left(at) + json.mid(end + 1);
    KesCosmos cosmos;
    const auto stampless = kes_cast<KesModel>(KesTestDecodeThroughCosmos(cosmos, encoded));
    ASSERT_TRUE(stampless) << encoded.front().json.toStdString();
    EXPECT_EQ(stampless->timeStamp(), 0);
}

TEST(KesModelCoding, RefusesModelsThatBreakWhatLaterEditsAssert)
{
    KesTestEvent::registerClass();
    const KesScenePtr a = scene("A", cg::Rect(0, 0, 100, 200), {rect("One"), rect("Two")}), b = scene("B");
    const KesModelPtr model = KesModel::modelWithScenes({a, b}, {KesTestEvent::transition(QStringLiteral("A"), QStringLiteral("B"))});
    const auto encoded = encodedModel(model);
    // The undamaged texts must be accepted first. Without this, a refusal below could come from
    // the model itself and not from the one change the case makes.
    ASSERT_EQ(refusal(encoded), QString());

    struct Case {
        const char *what;
        QByteArray from, to;
        const char *message;
    };
    const Case cases[] = {
        {"two scenes of one name", "\"name\":\"B\"", "\"name\":\"A\"", "Two scenes are named 'A'"},
        {"two layers of one name", "\"name\":\"Two\"", "\"name\":\"One\"", "Scene 'A' has two layers named 'One'"},
        {"an unnamed layer", "\"name\":\"Two\"", "\"name\":\"\"", "Layer Name must not be empty string"},
        {"a transition to a missing scene", "\"target\":\"B\"", "\"target\":\"Gone\"",
         "A transition leads to the scene 'Gone', which the model does not have"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto damaged = edited(encoded, c.from, c.to);
        // Guards the patterns in the table: if the stored form were spelled differently, the
        // replacement would find nothing and the case would test an unaltered model.
        ASSERT_NE(KesTestJSONsOf(damaged), KesTestJSONsOf(encoded));
        EXPECT_TRUE(refusal(damaged).contains(QString::fromUtf8(c.message))) << refusal(damaged).toStdString();
    }

    // Two equal transitions between A and B read back as two objects.
    const auto shared = KesTestEffect::transition(QStringLiteral("A"), QStringLiteral("B"));
    // In memory both events hold one effect object, so the factory accepts them. Each event is
    // stored with its effect, the sharing is lost on reading, and the result is just the pair of
    // equal transitions that the model refuses.
    const KesModelPtr sharing = KesModel::modelWithScenes({a, b}, {KesTestEvent::make(QStringLiteral("A"), shared), KesTestEvent::make(QStringLiteral("A"), shared)});
    EXPECT_TRUE(refusal(encodedModel(sharing)).contains(QStringLiteral("Two transitions between scenes 'A' and 'B' should be merged")));
}

// What the evaluation context would assert on is refused when a model is
// read: references without a target, loops of references, one identity on
// two layers of different scenes.
TEST(KesModelCoding, RefusesModelsNoEvaluationContextCanBeBuiltOver)
{
    // Driven by the other layer's opacity (the stored form of a reference).
    const auto readingAttribute = [](const char *layer, const char *attribute) -> KesValueProviderPtr {
        // The reference stands where the keyframed provider expects its time, so the layer reads
        // the other one's attribute indirectly. The check has to look inside providers for
        // references and not just at the outermost one.
        return KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(
            KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QString::fromUtf8(layer), QString::fromUtf8(attribute)), 0,
            KesNumber::numberWithValue(1));
    };
    const auto reading = [&](const char *layer) { return readingAttribute(layer, "opacity"); };
    const KesValueProviderPtr speed = KesValueProvider_VariableReference::variableReferenceWithName(QStringLiteral("Speed"));
    // Goes through the layer's parts, which keep its identity, and swaps just the opacity. The
    // reference may name a layer that does not exist; nothing objects until the model is read.
    const auto withOpacity = [](const KesLayerPtr &layer, const KesValueProviderPtr &opacity) {
        KesLayer::Parts parts = layer->parts();
        parts.opacity = opacity;
        return KesLayer::layerWithParts(parts);
    };
    // Replaces the scene's library with one that holds the single variable Speed. Passing a
    // provider that itself refers to Speed makes the shortest possible loop.
    const auto variables = [](const KesScenePtr &scene, const KesValueProviderPtr &value) {
        KesScene::Parts parts = scene->parts();
        parts.library = KesLibrary::libraryWithVariables({KesVariable::variableWithName(QStringLiteral("Speed"), value)});
        return KesScene::sceneWithParts(parts);
    };
    const KesLayerPtr one = rect("One");
    // A provider attribute of a plain layer other than its opacity (its geometry's first).
    QByteArray geometryAttribute;
    // Takes the first attribute whose value is a provider and skips opacity, which other cases
    // already use. Looking it up keeps the test free of a fixed attribute name, and the assertion
    // after the loop ensures one was found before it goes into the table.
    for (const KesAttributePtr &attribute : rect("Two")->attributes())
        if (geometryAttribute.isEmpty() && dynamic_cast<const KesValueProvider *>(attribute->value().get()) && attribute->name() != QStringLiteral("opacity"))
            geometryAttribute = attribute->name().toUtf8();
    ASSERT_FALSE(geometryAttribute.isEmpty());
    struct Case {
        const char *what;
        KesSceneArray scenes;
        const char *message;
    };
    const Case cases[] = {
        {"a reference read", {scene("A", cg::Rect(0, 0, 100, 200), {withOpacity(rect("One"), reading("Two")), rect("Two")})}, nullptr},
        {"a missing layer", {scene("A", cg::Rect(0, 0, 100, 200), {withOpacity(rect("One"), reading("Gone"))})},
         "In scene 'A', the attribute 'opacity' of the layer 'One' refers to the attribute 'opacity' of the layer 'Gone', which the scene does not have"},
        {"a loop", {scene("A", cg::Rect(0, 0, 100, 200), {withOpacity(rect("One"), reading("Two")), withOpacity(rect("Two"), reading("One"))})},
         "In scene 'A', references form a loop through the attribute 'opacity' of the layer '"},
        // A layer of plain values is read by the name of any of its provider attributes.
        {"a plain layer's geometry read", {scene("A", cg::Rect(0, 0, 100, 200), {withOpacity(rect("One"), readingAttribute("Two", geometryAttribute.constData())), rect("Two")})}, nullptr},
        {"an attribute a plain layer does not have",
         {scene("A", cg::Rect(0, 0, 100, 200), {withOpacity(rect("One"), readingAttribute("Two", "speed")), rect("Two")})},
         "In scene 'A', the attribute 'opacity' of the layer 'One' refers to the attribute 'speed' of the layer 'Two', which the scene does not have"},
        // The first problem in the order the scene walks its layers (a later sibling first) is the one reported.
        {"two missing targets",
         {scene("A", cg::Rect(0, 0, 100, 200), {withOpacity(rect("One"), reading("Gone")), withOpacity(rect("Two"), reading("Lost"))})},
         "the attribute 'opacity' of the layer 'Two' refers to the attribute 'opacity' of the layer 'Lost'"},
        {"a layer reading itself", {scene("A", cg::Rect(0, 0, 100, 200), {withOpacity(rect("One"), reading("One"))})},
         "In scene 'A', references form a loop through the attribute 'opacity' of the layer 'One'"},
        {"one identity in two scenes", {scene("A", cg::Rect(0, 0, 100, 200), {one}), scene("B", cg::Rect(0, 0, 100, 200), {one->clone()})},
         "Layers 'One' and 'One' have the same identifier"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The factory lets these scenes through, so the model can be built and encoded, and the
        // refusal comes from reading it. Cases without a message must be read without complaint,
        // which keeps the check from refusing sound references.
        const QString refused = refusal(encodedModel(KesModel::modelWithScenes(c.scenes, {})));
        if (!c.message) EXPECT_EQ(refused, QString());
        else EXPECT_TRUE(refused.contains(QString::fromUtf8(c.message))) << refused.toStdString();
    }
    // Variables (held by a scene's library) resolve by name too.
    const KesScenePtr speedy = scene("A", cg::Rect(0, 0, 100, 200), {withOpacity(rect("One"), speed)});
    EXPECT_EQ(KesModel::evaluationProblemOfScenes({speedy}), QStringLiteral("In scene 'A', the attribute 'opacity' of the layer 'One' refers to the variable 'Speed', which the scene does not have"));
    // The same scene passes once its library defines the variable with a plain number. In the next
    // line the variable's value refers to Speed again, so the name resolves but following it never
    // ends, and the problem changes from an unknown name to a loop.
    EXPECT_EQ(KesModel::evaluationProblemOfScenes({variables(speedy, KesNumber::numberWithValue(1))}), QString());
    EXPECT_EQ(KesModel::evaluationProblemOfScenes({variables(speedy, speed)}), QStringLiteral("In scene 'A', references form a loop through the variable 'Speed'"));
}

// A model sharing most of its layer trees with scenes found sound a little
// earlier (a merge beside its ancestor) is checked by what differs: it is
// refused exactly when the walk over every layer refuses it, with that
// walk's message. Reused answers must not hide a repeat that crosses scenes
// or a reference an edit broke.
TEST(KesModelCoding, ScenesBesideSoundOnesAreRefusedAsTheWalkOverEveryLayerRefusesThem)
{
    using Road = KesModel::EvaluationCheckRoad;
    const auto reading = [](const char *layer) -> KesValueProviderPtr {
        return KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(
            KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QString::fromUtf8(layer), QStringLiteral("opacity")), 0,
            KesNumber::numberWithValue(1));
    };
    // The layer made from parts carries the identity of the one it came from. The cases build on
    // this: putting both the old and the new layer into a model gives two objects with one
    // identifier.
    const auto withOpacity = [](const KesLayerPtr &layer, const KesValueProviderPtr &opacity) {
        KesLayer::Parts parts = layer->parts();
        parts.opacity = opacity;
        return KesLayer::layerWithParts(parts);
    };
    // Built from parts: a list with a repeat is no edit the layers' own diffs would take.
    const auto sublayersOf = [](const KesLayerPtr &layer, KesLayerArray sublayers) {
        KesLayer::Parts parts = layer->parts();
        parts.sublayers = std::move(sublayers);
        return KesLayer::layerWithParts(parts);
    };
    // Gives the scene's own root layer a new list of children and leaves the rest of the scene as
    // it was. Sublayers passed on unchanged remain the same objects, so the check can tell them
    // from edited ones by pointer.
    const auto with = [&](const KesScenePtr &s, KesLayerArray sublayers) {
        KesScene::Parts parts = s->parts();
        parts.rootLayer = sublayersOf(s->rootLayer(), std::move(sublayers));
        return KesScene::sceneWithParts(parts);
    };
    const auto faded = [&](const KesLayerPtr &layer) { return withOpacity(layer, KesNumber::numberWithValue(0.5)); };
    // Home: Title, Card [Photo, Caption], Gauge (reads Caption); About: Logo, Panel [Text, Badge].
    const KesLayerPtr title = rect("Title"), photo = rect("Photo"), caption = rect("Caption"), logo = rect("Logo"), text = rect("Text"),
                      badge = rect("Badge");
    const KesLayerPtr card = kes_test_document::group("Card", {photo, caption}), panel = kes_test_document::group("Panel", {text, badge});
    // Gauge sits beside the group that contains Caption, not inside it. References are found by
    // layer name throughout the scene, so an edit deep within Card can break a layer outside it.
    const KesLayerPtr gauge = withOpacity(rect("Gauge"), reading("Caption"));
    const KesScenePtr home = scene("Home", cg::Rect(0, 0, 100, 200), {title, card, gauge}), about = scene("About", cg::Rect(0, 0, 100, 200), {logo, panel});
    const KesSceneArray sound = {home, about};
    const KesValueProviderPtr speed = KesValueProvider_VariableReference::variableReferenceWithName(QStringLiteral("Speed"));
    // Only the library differs from About: its variable Speed has a value that refers to Speed. No
    // layer changes at all, so the check has to compare more than the layer trees to find this
    // loop.
    KesScene::Parts speedy = about->parts();
    speedy.library = KesLibrary::libraryWithVariables({KesVariable::variableWithName(QStringLiteral("Speed"), speed)});

    struct Case {
        const char *what;
        KesSceneArray scenes;
        const char *message; // the start of the walk's message; nil for none
        Road road;
    };
    // Sound scenes and broken references or loops are settled by comparing with the sound scenes,
    // while a repeated layer, identity or layout sends the check to the full walk. A layer moved
    // from Home to About still occurs once, so its removal must be set against its addition; the
    // same layer added to About but kept in Home is a repeat.
    const Case cases[] = {
        {"the same scenes", sound, nullptr, Road::BesideSoundScenes},
        {"an edited layer", {with(home, {faded(title), card, gauge}), about}, nullptr, Road::BesideSoundScenes},
        {"an edit deep in a group", {home, with(about, {logo, sublayersOf(panel, {text, faded(badge)})})}, nullptr, Road::BesideSoundScenes},
        {"a layer moved between scenes", {with(home, {card, gauge}), with(about, {logo, panel, title})}, nullptr, Road::BesideSoundScenes},
        {"an identity moved between scenes", {with(home, {card, gauge}), with(about, {logo, panel, title->clone()})}, nullptr, Road::BesideSoundScenes},
        {"scenes reordered", {about, home}, nullptr, Road::BesideSoundScenes},
        {"a scene removed", {about}, nullptr, Road::BesideSoundScenes},
        {"a layer object in two scenes", {home, with(about, {logo, panel, title})}, "The layer 'Title' is used on multiple places in the model", Road::EveryLayer},
        {"a layer twice among one parent's children", {with(home, {title, card, gauge, title}), about}, "The layer 'Title' is used on multiple places", Road::EveryLayer},
        {"a scene twice", {home, about, home}, "The layer '", Road::EveryLayer},
        {"an identity in two scenes", {home, with(about, {logo, panel, title->clone()})}, "Layers 'Title' and 'Title' have the same identifier", Road::EveryLayer},
        {"an identity twice inside a group", {with(home, {title, sublayersOf(card, {photo, caption, faded(photo)}), gauge}), about},
         "Layers 'Photo' and 'Photo' have the same identifier", Road::EveryLayer},
        {"a new scene holding a kept identity", {home, about, scene("Extra", cg::Rect(0, 0, 100, 200), {badge->clone()})},
         "Layers 'Badge' and 'Badge' have the same identifier", Road::EveryLayer},
        {"a layout shared across scenes", {home, with(about, {logo->replacingGeometry(title->geometry()), panel})},
         "The layer 'Logo' shares its layout with another layer", Road::EveryLayer},
        {"a layout shared with a sibling's", {with(home, {title, card, gauge->replacingGeometry(title->geometry())}), about},
         "The layer 'Title' shares its layout with another layer", Road::EveryLayer},
        {"a read layer renamed", {with(home, {title, sublayersOf(card, {photo, caption->replacingName(QStringLiteral("Note"))}), gauge}), about},
         "In scene 'Home', the attribute 'opacity' of the layer 'Gauge' refers to the attribute 'opacity' of the layer 'Caption', which the scene does not have",
         Road::BesideSoundScenes},
        {"a reference added where nothing read", {home, with(about, {withOpacity(logo, reading("Gone")), panel})},
         "In scene 'About', the attribute 'opacity' of the layer 'Logo' refers to the attribute 'opacity' of the layer 'Gone'", Road::BesideSoundScenes},
        {"a loop an edit closes", {with(home, {title, sublayersOf(card, {photo, withOpacity(caption, reading("Gauge"))}), gauge}), about},
         "In scene 'Home', references form a loop through", Road::BesideSoundScenes},
        {"a variable reading itself", {home, KesScene::sceneWithParts(speedy)}, "In scene 'About', references form a loop through the variable 'Speed'",
         Road::BesideSoundScenes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Run at the start of every round, since the check remembers scenes it found sound and the
        // previous case may have left its own. It puts Home and About back as the neighbours the
        // next scenes are compared with; without it the road taken would depend on the order of
        // the table.
        ASSERT_EQ(KesModel::evaluationProblemOfScenes(sound), QString());
        const QString walked = KesModel::evaluationProblemOfScenesWalkingEveryLayer(c.scenes);
        if (c.message) EXPECT_TRUE(walked.startsWith(QString::fromUtf8(c.message))) << walked.toStdString();
        else EXPECT_EQ(walked, QString());
        // Starts with the opposite of what the short road reports, so a case that expects
        // BesideSoundScenes passes only if the check really wrote that value.
        Road road = Road::EveryLayer;
        // The whole message must equal the walk's, although the table gives just its beginning.
        // When several problems exist, both roads therefore have to pick the same one to report.
        EXPECT_EQ(KesModel::evaluationProblemOfScenes(c.scenes, &road), walked);
        EXPECT_EQ(road, c.road);
    }

    // A scene found reading is read again when it changes, though what
    // changed reads nothing; scenes found sound beside others serve the next.
    const KesLayerPtr readingLogo = withOpacity(logo, reading("Text"));
    // About now contains a layer that reads Text, and the call below finds the scenes sound, so it
    // is these that the next check has beside it and no longer the plain ones.
    const KesSceneArray readingAbout = {home, with(about, {readingLogo, panel})};
    EXPECT_EQ(KesModel::evaluationProblemOfScenes(readingAbout), QString());
    // The only edited layer is Text, whose own values refer to nothing. Checking just the changed
    // layers would miss that Logo, which is the same object as before, now refers to a name that
    // is gone.
    const KesSceneArray textRenamed = {home, with(about, {readingLogo, sublayersOf(panel, {text->replacingName(QStringLiteral("Words")), badge})})};
    Road road = Road::EveryLayer;
    EXPECT_EQ(KesModel::evaluationProblemOfScenes(textRenamed, &road),
              QStringLiteral("In scene 'About', the attribute 'opacity' of the layer 'Logo' refers to the attribute 'opacity' of the layer 'Text', which the scene does not have"));
    EXPECT_EQ(road, Road::BesideSoundScenes);
    const KesSceneArray titleMoved = {with(home, {card, gauge}), with(readingAbout[1], {readingLogo, panel, title})};
    EXPECT_EQ(KesModel::evaluationProblemOfScenes(titleMoved), QString());
    // Title returns to Home while the About that received it stays as it was in the sound pair.
    // The repeat lies between an edited scene and an untouched one, so counting within the changed
    // scene alone would not reveal it.
    const KesSceneArray titleBack = {with(titleMoved[0], {title, card, gauge}), titleMoved[1]};
    EXPECT_EQ(KesModel::evaluationProblemOfScenes(titleBack, &road), QStringLiteral("The layer 'Title' is used on multiple places in the model"));
}

// Right after a model is read, what its check learnt serves the next check
// of scenes near its own (a merge beside an ancestor read from the file):
// such scenes are checked by what differs, and refused exactly when the walk
// over every layer refuses them, with that walk's message.
TEST(KesModelCoding, ScenesBesideOnesJustReadAreRefusedAsTheWalkOverEveryLayerRefusesThem)
{
    using Road = KesModel::EvaluationCheckRoad;
    // Home: Title, Card [Photo, Caption]; About: Logo, Panel [Text, Badge]; no layer reads.
    const KesModelPtr stored = KesModel::modelWithScenes(
        {scene("Home", cg::Rect(0, 0, 100, 200), {rect("Title"), kes_test_document::group("Card", {rect("Photo"), rect("Caption")})}),
         scene("About", cg::Rect(0, 0, 100, 200), {rect("Logo"), kes_test_document::group("Panel", {rect("Text"), rect("Badge")})})},
        {});
    // The model is encoded once and read anew for every case, so all cases start from equal texts
    // but work on layer objects of their own.
    const auto encoded = encodedModel(stored);
    const auto sublayersOf = [](const KesLayerPtr &layer, KesLayerArray sublayers) {
        KesLayer::Parts parts = layer->parts();
        parts.sublayers = std::move(sublayers);
        return KesLayer::layerWithParts(parts);
    };
    const auto with = [&](const KesScenePtr &s, KesLayerArray sublayers) {
        KesScene::Parts parts = s->parts();
        parts.rootLayer = sublayersOf(s->rootLayer(), std::move(sublayers));
        return KesScene::sceneWithParts(parts);
    };
    const auto withOpacity = [](const KesLayerPtr &layer, const KesValueProviderPtr &opacity) {
        KesLayer::Parts parts = layer->parts();
        parts.opacity = opacity;
        return KesLayer::layerWithParts(parts);
    };
    const auto faded = [&](const KesLayerPtr &layer) { return withOpacity(layer, KesNumber::numberWithValue(0.5)); };
    // No layer of either scene is named Gone, so this reference cannot resolve wherever it is
    // placed.
    const KesValueProviderPtr readingGone = KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(
        KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Gone"), QStringLiteral("opacity")), 0,
        KesNumber::numberWithValue(1));
    // The scenes read and their layers by name.
    struct Read {
        KesScenePtr home, about;
        // Searches Home before About, including layers nested in groups, and answers null for an
        // unknown name. The names used by the cases occur once across both scenes, so the order of
        // the search does not affect them.
        KesLayerPtr operator()(const char *name) const
        {
            for (const KesScenePtr &s : {home, about})
                for (const KesLayerPtr &layer : s->allTransitiveLayers())
                    if (layer->name() == QString::fromUtf8(name)) return layer;
            return nullptr;
        }
    };
    struct Case {
        const char *what;
        // A function and not a finished array, because the layers to edit exist only once the
        // model has been read. Building the cases from the scenes that were encoded would use
        // other objects than the ones the reading just checked.
        std::function<KesSceneArray(const Read &)> scenes;
        const char *message; // the start of the walk's message; nil for none
        Road road;
    };
    const Case cases[] = {
        {"the scenes read", [](const Read &r) { return KesSceneArray{r.home, r.about}; }, nullptr, Road::BesideSoundScenes},
        {"an edited layer", [&](const Read &r) { return KesSceneArray{with(r.home, {faded(r("Title")), r("Card")}), r.about}; }, nullptr,
         Road::BesideSoundScenes},
        {"an edit deep in a group",
         [&](const Read &r) { return KesSceneArray{r.home, with(r.about, {r("Logo"), sublayersOf(r("Panel"), {r("Text"), faded(r("Badge"))})})}; }, nullptr,
         Road::BesideSoundScenes},
        {"a layer moved between scenes",
         [&](const Read &r) { return KesSceneArray{with(r.home, {r("Card")}), with(r.about, {r("Logo"), r("Panel"), r("Title")})}; }, nullptr,
         Road::BesideSoundScenes},
        {"a layer object in two scenes", [&](const Read &r) { return KesSceneArray{r.home, with(r.about, {r("Logo"), r("Panel"), r("Title")})}; },
         "The layer 'Title' is used on multiple places in the model", Road::EveryLayer},
        {"an identity in two scenes", [&](const Read &r) { return KesSceneArray{r.home, with(r.about, {r("Logo"), r("Panel"), r("Title")->clone()})}; },
         "Layers 'Title' and 'Title' have the same identifier", Road::EveryLayer},
        {"an identity twice inside a group",
         [&](const Read &r) { return KesSceneArray{with(r.home, {r("Title"), sublayersOf(r("Card"), {r("Photo"), r("Caption"), faded(r("Photo"))})}), r.about}; },
         "Layers 'Photo' and 'Photo' have the same identifier", Road::EveryLayer},
        {"a new scene holding a kept identity",
         [&](const Read &r) { return KesSceneArray{r.home, r.about, scene("Extra", cg::Rect(0, 0, 100, 200), {r("Badge")->clone()})}; },
         "Layers 'Badge' and 'Badge' have the same identifier", Road::EveryLayer},
        {"a layout shared across scenes",
         [&](const Read &r) { return KesSceneArray{r.home, with(r.about, {r("Logo")->replacingGeometry(r("Title")->geometry()), r("Panel")})}; },
         "The layer 'Logo' shares its layout with another layer", Road::EveryLayer},
        {"a reference added where nothing read",
         [&](const Read &r) { return KesSceneArray{r.home, with(r.about, {withOpacity(r("Logo"), readingGone), r("Panel")})}; },
         "In scene 'About', the attribute 'opacity' of the layer 'Logo' refers to the attribute 'opacity' of the layer 'Gone'", Road::BesideSoundScenes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Reading takes the place of the explicit check on sound scenes in the test before:
        // importing the model checks its scenes and leaves behind what the next check can use.
        // Reading again in each round keeps one case from feeding on what another left.
        const KesModelPtr read = decodedModel(encoded);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->scenes().size(), 2u);
        // Scenes are addressed by position, Home first and About second, which holds because their
        // order survives storage. The two assertions above make sure that both exist.
        const KesSceneArray scenes = c.scenes(Read{read->scenes()[0], read->scenes()[1]});
        const QString walked = KesModel::evaluationProblemOfScenesWalkingEveryLayer(scenes);
        if (c.message) EXPECT_TRUE(walked.startsWith(QString::fromUtf8(c.message))) << walked.toStdString();
        else EXPECT_EQ(walked, QString());
        Road road = Road::EveryLayer;
        EXPECT_EQ(KesModel::evaluationProblemOfScenes(scenes, &road), walked);
        // Besides the right answer, the case demands the expected road. Without this, a reading
        // that left nothing behind would pass unnoticed, as the full walk gives the same messages.
        EXPECT_EQ(road, c.road);
    }
}

// A model with a scene selected or edited outside its own scenes cannot be built, since the
// factory asserts. The test therefore builds a valid model and takes the scene out of its stored
// text.
TEST(KesModelCoding, RefusesASelectionOrEditedSceneOutsideTheScenes)
{
    const KesScenePtr a = scene("A"), b = scene("B");
    struct Case {
        const char *what;
        KesModelPtr model;
        const char *message;
    };
    const Case cases[] = {
        {"selected", KesModel::modelWithScenes({a, b}, {})->replacingSelectedScenes({b}, nullptr, {}, nullptr),
         "Invalid selected scenes; some selected scene is not a subscene of this model."},
        {"edited", KesModel::modelWithScenes({a, b}, {})->replacingSelectedScenes({}, b, {}, nullptr),
         "Invalid edited scene; the edited scene is not a scene of this model."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto encoded = encodedModel(c.model);
        QByteArray sceneB;
        // The text of scene B is recognised by its name, and its identifier is kept to find the
        // references to it in the model's text.
        for (const auto &object : encoded)
            if (object.json.contains("\"name\":\"B\"")) sceneB = object.cosmosID.toUtf8();
        ASSERT_FALSE(sceneB.isEmpty());
        // Drop B from the scene array only (it comes first in the model's text).
        QByteArray &json = encoded.front().json;
        // The leading comma limits the match to a later element of an array. B comes second among
        // the scenes, so its entry there has one, whereas as the sole selected scene or as the
        // edited scene it follows a bracket or a colon. Removing the comma too leaves an array
        // that still parses.
        const QByteArray reference = ",{\"#r\":\"" + sceneB + "\"}";
        const qsizetype at = json.indexOf(reference);
        ASSERT_GE(at, 0) << json.toStdString();
        json.remove(at, reference.size());
        EXPECT_EQ(refusal(encoded), QString::fromUtf8(c.message)) << json.toStdString();
    }
}

TEST(KesModel, ValidationReportsEventsWithoutEffects)
{
    // The factory takes an event whose effect is null without asserting, so the fault is left for
    // validation to report, as with scenes and events selected together.
    const KesModelPtr model = KesModel::modelWithScenes({scene("A")}, {KesTestEvent::make(QStringLiteral("A"), nullptr)});
    KesValidator validator;
    validator.validateChild(model);
    EXPECT_TRUE(validator.errorMessages().join('\n').contains(QStringLiteral("Placing events without effects into KesModel is disallowed.")));
}

TEST(KesModel, SymbolLayersFollowTheRenameOfTheSceneTheyShow)
{
    const KesLayerPtr symbolLayer = KesLayer::layerForKind(KesLayerKind_Symbol, QStringLiteral("Button"), {}, nullptr);
    const KesLayerPtr showingCard = symbolLayer->replacingSymbol(symbolLayer->symbol()->replacingSceneName(QStringLiteral("Card")));
    // This second symbol layer shows a scene named Gone, which the model does not have. It serves
    // as the counterpart to the first: a rename must change the names that match the old scene and
    // leave others alone.
    const KesLayerPtr showingGone = KesLayer::layerForKind(KesLayerKind_Symbol, QStringLiteral("Lost"), {}, nullptr);
    const KesLayerPtr gone = showingGone->replacingSymbol(showingGone->symbol()->replacingSceneName(QStringLiteral("Gone")));
    const KesModelPtr model = KesModel::modelWithScenes({scene("Home", cg::Rect(0, 0, 100, 200), {showingCard, gone}), scene("Card")}, {});

    // The caller renames Card and passes Home untouched, so the new name inside the Button layer
    // is the model's own work. Home comes back as a new object for that reason, and the layers are
    // looked up again in the renamed model.
    const KesModelPtr renamed = model->replacingScenes({model->scenes()[0], model->scenes()[1]->replacingName(QStringLiteral("Card View"))});
    const KesLayerPtr button = renamed->scenes()[0]->layerWithName(QStringLiteral("Button"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->symbol()->sceneName(), QStringLiteral("Card View"));
    // A name that does not resolve stays as it was.
    EXPECT_EQ(renamed->scenes()[0]->layerWithName(QStringLiteral("Lost"))->symbol()->sceneName(), QStringLiteral("Gone"));
    // Resolving the layer gives the renamed scene object itself, which shows that the updated name
    // and the model's scenes agree after the edit.
    EXPECT_EQ(renamed->symbolSceneForSymbolLayer(*button), renamed->scenes()[1]);
}
