/*
 * Checks the settings entry that stands for the text layer being edited: it wraps a layer
 * navigator and answers through it. The settings hold such an entry, and updating them for a newer
 * model looks up the same layer there, which either moves the entry along or drops it. The fixture
 * builds a fresh document at each call, so two of its results look alike but share no layers.
 */
#include "KesNavigatorFixtures.h"

#include "model/KesModelSettings.h"
#include "navigators/KesEditedTextSettingsEntry.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Scene S, selected and edited, whose root layer edits the group Card, which
// selects only its text layer Title: the state in which Title's text is edited.
KesModelPtr editingTitle()
{
    const KesLayerPtr title = layer(KesLayerKind_Text, "Title", {{"width", 120}, {"height", 40}});
    const KesLayerPtr card = group("Card", {title, rect("Back")})->replacingSelectedSublayers({title}, nullptr);
    KesScenePtr s = scene("S", {card});
    // The tree is built from the inside out: each replacing call answers a new object, so Title
    // must be selected in Card before the root layer takes Card in.
    s = s->replacingRootLayer(s->rootLayer()->replacingSelectedSublayers({card}, card));
    const KesModelPtr plain = model({s});
    return plain->replacingSelectedScenes({plain->scenes()[0]}, plain->scenes()[0], {}, nullptr);
}

} // namespace

TEST(EditedTextSettingsEntry, AnswersTheLayerItsParentAndSceneThroughItsNavigator)
{
    const KesModelPtr m = editingTitle();
    const KesLayerNavigatorPtr title = navigatorTo(m, "S", "Title");
    const KesSettingsLayerNavigatorPtr entry = KesEditedTextSettingsEntry::entryWithNavigator(title);
    EXPECT_EQ(KesEditedTextSettingsEntry::navigatorOfEntry(entry.get()), title);
    // An object of another class, here the model, answers null instead of failing, so callers can
    // ask this of whatever entry they hold.
    EXPECT_EQ(KesEditedTextSettingsEntry::navigatorOfEntry(m.get()), nullptr);
    EXPECT_EQ(entry->rootObject().get(), m.get());
    EXPECT_EQ(entry->layer(), title->layer());
    ASSERT_TRUE(entry->parentLayerNavigator());
    EXPECT_EQ(entry->parentLayerNavigator()->layer()->name(), QStringLiteral("Card"));
    EXPECT_EQ(entry->parentScene(), m->scenes()[0].get());
    const KesSettingsLayerNavigatorPtr again = KesEditedTextSettingsEntry::entryWithNavigator(title);
    EXPECT_TRUE(entry->isEqual(again.get()));
    EXPECT_EQ(entry->hash(), again->hash());
    // Equality rests on the wrapped navigator object: a second navigator to the same layer makes
    // an unequal entry, while the two entries above share one navigator and so agree in hash as
    // well.
    EXPECT_FALSE(entry->isEqual(KesEditedTextSettingsEntry::entryWithNavigator(navigatorTo(m, "S", "Title")).get()));
    EXPECT_NE(failureOf([] { KesEditedTextSettingsEntry::entryWithNavigator(nullptr); }).find("needs its layer navigator"), std::string::npos);
}

TEST(EditedTextSettingsEntry, TheSettingsFollowItIntoNewerModelsWhileTheLayerLasts)
{
    const KesModelPtr m = editingTitle();
    const KesModelSettingsPtr settings =
        KesModelSettings::modelSettings()->replacingEditedText(KesEditedTextSettingsEntry::entryWithNavigator(navigatorTo(m, "S", "Title")));
    const KesModelPtr renamed = modelOf(navigatorTo(m, "S", "Title")->renameTo(QStringLiteral("Heading"), false));
    const KesModelSettingsPtr followed = settings->updatingForModel(*renamed);
    ASSERT_TRUE(followed->editedText());
    const KesLayerNavigatorPtr heading = KesEditedTextSettingsEntry::navigatorOfEntry(followed->editedText().get());
    ASSERT_TRUE(heading);
    // The layer is found under its new name, so the lookup does not depend on the name staying the
    // same.
    EXPECT_EQ(heading->layer()->name(), QStringLiteral("Heading"));
    EXPECT_EQ(heading->navigatorToParentModel()->navigatedObject().get(), renamed.get());

    // Another document has no such layer.
    EXPECT_EQ(settings->editedText()->equivalentNavigatorWithNewRootObject(*editingTitle()), nullptr);
    // The second document has the same names and the same structure, yet its Title is another
    // layer. The settings then give up the entry instead of keeping one that leads into the old
    // document.
    EXPECT_EQ(settings->updatingForModel(*editingTitle())->editedText(), nullptr);
}
