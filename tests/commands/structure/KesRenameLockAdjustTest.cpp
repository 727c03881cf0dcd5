// Renaming, locking and the attribute changes of the inspector through the
// application's registry.

#include "../KesCommandsTestSupport.h"

#include "KesTestInteractionEvents.h"
#include "commands/structure/KesAction_AdjustAttributeValue.h"
#include "commands/structure/KesAction_ChangeLayerIsLocked.h"
#include "commands/structure/KesAction_RenameObject.h"
#include "editor/KesSingleEventStream.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

using namespace kes_commands_test;

namespace {

// The pairs become the dictionary that travels as the event's data, so each key has to be spelled
// as the action reads it, such as "navigator" or "isLocked".
KesSystemEventStreamPtr streamWith(long command, kes_test_document::Changes pairs)
{
    return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, kes_test_document::changes(pairs)));
}

// Home: A and B; Other: A and C, joined to Home by a magic move.
KesModelPtr namingDocument()
{
    // A stands in both scenes, so a rename that follows the magic move shows in Other and one that
    // stays in Home leaves Other's A alone. B and C exist in one scene each.
    return model(
        {scene("Home", {rect("A", 10, 10), rect("B", 100, 10)}), scene("Other", {rect("A", 10, 10), rect("C", 100, 10)}, cg::Rect(400, 0, 320, 480))},
        {kes_test::magicMoveEvent(QStringLiteral("Home"), QStringLiteral("Other"))});
}

// The scene has to exist, since its pointer is followed unchecked. Only a missing layer gives
// false, so a renamed scene must be asked for by its new name.
bool hasLayer(const KesModelPtr &model, const char *sceneName, const char *layerName)
{
    return model->sceneWithName(QString::fromUtf8(sceneName))->layerWithName(QString::fromUtf8(layerName)) != nullptr;
}

// The layers of these documents start at an opacity of 1, and the tests below take a value still
// at 1 as the sign that a change did not reach the layer.
double opacityOf(const KesLayerPtr &layer) { return numberOf(layer, "opacity"); }

using KesRenameLockAdjustTest = KesCommandTest;

} // namespace

TEST_F(KesRenameLockAdjustTest, RenameTakesALayerOrASceneNavigator)
{
    const KesModelPtr start = namingDocument();
    const KesObjectPtr card = ns::String::string("Card");
    struct Case {
        const char *name;
        // Null stands for a missing key, not for a null value: the row "absent" sends a dictionary
        // without "isTransitive", while "NO" sends the key with a false number.
        KesObjectPtr transitive;
        bool inOther;
    };
    // Without "isTransitive" (or with NO) the layer is renamed in its own scene only.
    for (const Case &c : {Case{"absent", nullptr, false}, Case{"NO", ns::Number::numberWithBool(false), false},
                          Case{"YES", ns::Number::numberWithBool(true), true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        startOn(start);
        // The two dictionaries are written out separately so that a null pointer never becomes an
        // entry of the event's data.
        process(c.transitive ? streamWith(KesCommand_RenameObject,
                                          {{"navigator", navigatorTo(start, "Home", "A")}, {"name", card}, {"isTransitive", c.transitive}})
                             : streamWith(KesCommand_RenameObject, {{"navigator", navigatorTo(start, "Home", "A")}, {"name", card}}));
        EXPECT_TRUE(hasLayer(finalModel(), "Home", "Card"));
        EXPECT_FALSE(hasLayer(finalModel(), "Home", "A"));
        // These two lines together say that Other holds exactly one of the two names: Card when
        // the rename spread, and A when it did not. The title and the usage event are the same
        // either way.
        EXPECT_EQ(hasLayer(finalModel(), "Other", "Card"), c.inOther);
        EXPECT_EQ(hasLayer(finalModel(), "Other", "A"), !c.inOther);
        EXPECT_EQ(undoTitles(), QStringList{"Rename Layer"});
        EXPECT_EQ(usageEvents.names, QStringList{"rename_layer"});
    }

    SetUp();
    startOn(start);
    // The same command renames a scene when the navigator in its data leads to a scene instead of
    // a layer. The title and the usage event change with the kind of object.
    process(streamWith(KesCommand_RenameObject, {{"navigator", KesModelNavigator::navigatorWithModel(start)->navigatorToSceneWithName("Other")},
                                                 {"name", ns::String::string("Settings")}}));
    EXPECT_TRUE(finalModel()->sceneWithName("Settings"));
    EXPECT_FALSE(finalModel()->sceneWithName("Other"));
    EXPECT_EQ(undoTitles(), QStringList{"Rename Scene"});
    EXPECT_EQ(usageEvents.names, QStringList{"rename_scene"});

    // Any other object is an internal error naming its class.
    EXPECT_KES_ASSERTION(
        KesActionClassOf<KesAction_RenameObject>().executeEventStream(
            streamWith(KesCommand_RenameObject, {{"navigator", ns::String::string("A")}, {"name", card}}), contextFor(start).get(), processor()),
        "Unexpected class NSString");
}

TEST_F(KesRenameLockAdjustTest, LockingSetsTheStateAndAnUnchangedLockAddsNoVersion)
{
    const KesModelPtr unlocked = namingDocument();
    // The locked document comes straight from the navigator's own change, without the command
    // under test, so it brings no undo title or version into the cases that start from it.
    const KesModelPtr locked = modelOf(navigatorTo(unlocked, "Home", "A")->changeIsLocked(true, *contextFor(unlocked)));
    struct Case {
        const char *name;
        KesModelPtr start;
        bool isLocked;
        QString title;
        // The count is also read as a condition below: 0 means that neither a version nor an undo
        // title is expected, even though the row still names the title of its request.
        std::size_t versions;
    };
    const Case cases[] = {
        {"lock", unlocked, true, "Lock Layer", 1},
        {"lock a locked layer", locked, true, "Lock Layer", 0},
        {"unlock", locked, false, "Unlock Layer", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startOn(c.start);
        // The navigator is made from the same model that startOn received. Execution insists that
        // its model is the context's model, as the assertion after the loop shows, so a navigator
        // from another model, even a similar one, is refused.
        process(streamWith(KesCommand_ChangeIsLocked,
                           {{"navigator", navigatorTo(c.start, "Home", "A")}, {"isLocked", ns::Number::numberWithBool(c.isLocked)}}));
        EXPECT_EQ(navigatorTo(finalModel(), "Home", "A")->layer()->isLocked(), c.isLocked);
        // An unchanged lock adds no version (and the processor asks for none).
        EXPECT_EQ(undoTitles(), c.versions ? QStringList{c.title} : QStringList{});
        EXPECT_EQ(bridge->versions.size(), c.versions);
        // The usage event reports the request, not its effect, so locking a layer that is already
        // locked sends it too.
        EXPECT_EQ(usageEvents.names, QStringList{"change_layer_locked"});
    }
    // A navigator of another model is an internal error.
    EXPECT_KES_ASSERTION(
        KesActionClassOf<KesAction_ChangeLayerIsLocked>().executeEventStream(
            streamWith(KesCommand_ChangeIsLocked, {{"navigator", navigatorTo(locked, "Home", "A")}, {"isLocked", ns::Number::numberWithBool(true)}}),
            contextFor(unlocked).get(), processor()),
        "navigator.navigatorToParentModel.model == context.model");
}

// The title is chosen in a fixed order: an action name given by the sender comes first, then the
// display name of a single attribute, and "Change Attributes" covers several attributes without an
// action name.
TEST_F(KesRenameLockAdjustTest, AdjustingTitlesTheStepByActionNameAttributeOrCount)
{
    struct Case {
        const char *name;
        std::initializer_list<std::pair<const char *, double>> values;
        // A null string means that the sender gave no action name, which leaves the title to the
        // number of attributes.
        QString actionName;
        QString title;
    };
    const Case cases[] = {
        {"one attribute", {{"opacity", 0.5}}, QString(), "Change Opacity"},
        {"two attributes", {{"opacity", 0.5}, {"left", 30}}, QString(), "Change Attributes"},
        {"an action name wins over one", {{"opacity", 0.5}}, "Fade", "Fade"},
        {"an action name wins over two", {{"opacity", 0.5}, {"left", 30}}, "Fade", "Fade"},
    };
    const KesModelPtr start = selecting(namingDocument(), "Home", {"A", "B"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startOn(start);
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithAttributes(kes_test_document::numbers(c.values), c.actionName)));
        // Every entry reaches both selected layers.
        for (const char *layer : {"A", "B"}) {
            EXPECT_NEAR(opacityOf(navigatorTo(finalModel(), "Home", layer)->layer()), 0.5, 1e-9);
            // Only the rows with two entries set "left". A starts at 10 and B at 100, and both
            // must end at 30, so the value is set as it stands and not added to the old position.
            if (c.values.size() == 2) {
                EXPECT_NEAR(numberOf(navigatorTo(finalModel(), "Home", layer)->layer(), "left"), 30, 1e-9);
            }
        }
        EXPECT_EQ(undoTitles(), QStringList{c.title});
        EXPECT_EQ(usageEvents.names, QStringList{"change_attributes"});
    }
}

TEST_F(KesRenameLockAdjustTest, AdjustingReachesTheScenesTheLayersOrAPathsSiblings)
{
    const KesModelPtr document = namingDocument();
    // Each call starts afresh on the given model, sets the opacity to 0.25 for whatever the
    // selection reaches and returns the resulting model. The target therefore depends on nothing
    // but the model passed in.
    const auto fade = [&](const KesModelPtr &start) {
        SetUp();
        startOn(start);
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithAttributeName("opacity", KesNumber::numberWithValue(0.25))));
        return finalModel();
    };
    // A scene's root edited with nothing selected in it: the selected scenes.
    KesModelPtr done = fade(selecting(document, "Home", {}));
    EXPECT_NEAR(opacityOf(rootOf(done, "Home")->layer()), 0.25, 1e-9);
    // The scene's own opacity drops to 0.25 while the layer inside keeps 1, so the change is
    // stored on the root alone and is not written into its sublayers.
    EXPECT_NEAR(opacityOf(navigatorTo(done, "Home", "A")->layer()), 1, 1e-9);
    // A layer selected inside: that layer, not the scene.
    done = fade(selecting(document, "Home", {"A"}));
    EXPECT_NEAR(opacityOf(navigatorTo(done, "Home", "A")->layer()), 0.25, 1e-9);
    EXPECT_NEAR(opacityOf(rootOf(done, "Home")->layer()), 1, 1e-9);
    EXPECT_NEAR(opacityOf(navigatorTo(done, "Home", "B")->layer()), 1, 1e-9);
    // A path in point editing: the selection of the path's parent, which is the path itself.
    const KesLayerNavigatorPtr home = rootOf(selecting(document, "Home", {"A"}), "Home");
    // A is selected when the path is added, and the new path becomes the deepest edited layer. The
    // path gets no proposed name, so its actual name has to be read from the layer further down.
    const KesModelPtr pointEditing = modelOf(home->addNewBezierSublayer(home->newBezierSublayerWithProposedName(QString(), 20, 20, {0, 0}), {0, 0}));
    const KesLayerNavigatorPtr path = KesModelNavigator::navigatorWithModel(pointEditing)->navigatorToDeepestEditedLayer();
    // The rest of the case means something only while the path is in point editing, so the test
    // stops here if adding the path did not start it.
    ASSERT_TRUE(path->layer()->isContentEdited());
    done = fade(pointEditing);
    // The temporary UTF-8 bytes live until the end of this full expression, long enough for
    // navigatorTo to read them. Keeping the pointer in a variable of its own would leave it
    // dangling.
    EXPECT_NEAR(opacityOf(navigatorTo(done, "Home", path->layer()->name().toUtf8().constData())->layer()), 0.25, 1e-9);
    EXPECT_NEAR(opacityOf(navigatorTo(done, "Home", "A")->layer()), 1, 1e-9);
    EXPECT_NEAR(opacityOf(rootOf(done, "Home")->layer()), 1, 1e-9);
}

TEST_F(KesRenameLockAdjustTest, ContinuousAdjustmentsLeaveOneStepAtTheEnd)
{
    const KesModelPtr start = selecting(namingDocument(), "Home", {"A"});
    startOn(start);
    for (double opacity : {0.9, 0.7, 0.5}) {
        auto event = KesSystemEvent::eventWithAttributeName("opacity", KesNumber::numberWithValue(opacity));
        // A continuous event changes the model at once, as the check after each step shows, but
        // leaves the undo title and the usage event to the plain event that ends the series.
        event->setIsContinuous(true);
        process(KesSingleEventStream::eventStreamWithEvent(event));
        EXPECT_NEAR(opacityOf(navigatorTo(finalModel(), "Home", "A")->layer()), opacity, 1e-9);
    }
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
    // The closing event brings its own value, so the layer goes from 0.5 to 0.4. Four changes in
    // all leave one title, one version and one usage event.
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithAttributeName("opacity", KesNumber::numberWithValue(0.4))));
    EXPECT_EQ(undoTitles(), QStringList{"Change Opacity"});
    EXPECT_EQ(bridge->versions.size(), 1u);
    EXPECT_EQ(usageEvents.names, QStringList{"change_attributes"});
    EXPECT_NEAR(opacityOf(navigatorTo(finalModel(), "Home", "A")->layer()), 0.4, 1e-9);
}

TEST_F(KesRenameLockAdjustTest, ADriverChangeGoesToTheNamedLayerOfTheEditedScene)
{
    // A selected; the change names B, which alone changes.
    const KesModelPtr start = selecting(namingDocument(), "Home", {"A"});
    // The data is nested: "attributes" holds a dictionary of its own, here with the opacity, and
    // "layerName" stands beside it. When named is false the second key is left out altogether,
    // which is the faulty form used further down.
    const auto dataFor = [](KesObjectPtr value, bool named) {
        auto data = ns::MutableDictionary::dictionary();
        data->setObject(kes_test_document::changes({{"opacity", std::move(value)}}), QStringLiteral("attributes"));
        if (named) data->setObject(ns::String::string("B"), QStringLiteral("layerName"));
        return data;
    };
    startOn(start);
    process(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithCommand(KesCommand_AdjustAttributeValueOfLayer, dataFor(KesNumber::numberWithValue(0.3), true))));
    EXPECT_NEAR(opacityOf(navigatorTo(finalModel(), "Home", "B")->layer()), 0.3, 1e-9);
    // The selection has no say here: A is selected and keeps 1, and so does the A of the scene
    // that is not edited.
    EXPECT_NEAR(opacityOf(navigatorTo(finalModel(), "Home", "A")->layer()), 1, 1e-9);
    EXPECT_NEAR(opacityOf(navigatorTo(finalModel(), "Other", "A")->layer()), 1, 1e-9);
    EXPECT_EQ(undoTitles(), QStringList{"Change Opacity"});
    EXPECT_EQ(usageEvents.names, QStringList{"change_attributes"});

    // Without the layer's name, or with a null value, the senders' fault is an internal error.
    const KesActionClass &adjust = KesActionClassOf<KesAction_AdjustAttributeValue>();
    // The action is called directly, without the processor, so the assertion raised by its
    // execution reaches the macro that compares the message.
    EXPECT_KES_ASSERTION(adjust.executeEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(
                                                       KesCommand_AdjustAttributeValueOfLayer, dataFor(KesNumber::numberWithValue(0.3), false))),
                                                   contextFor(start).get(), processor()),
                         "layerName != nil");
    // Execution itself refuses the missing value, so a null never ends up as a layer's opacity.
    EXPECT_KES_ASSERTION(
        adjust.executeEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithAttributeName("opacity", nullptr)),
                                  contextFor(start).get(), processor()),
        "(id)newValue != NSNull.null");
}
