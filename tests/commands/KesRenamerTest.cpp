// Renaming through the renamer: the command it sends, the question it asks
// for a layer with rebuild transitions, and what each answer does, run on the
// real processor so the model's own naming rules show.

#include "KesCommandsTestSupport.h"

#include "KesTestInteractionEvents.h"
#include "commands/KesRenamer.h"
#include "platform/core/NSCollections.h"
#include "platform/ui/KesAlert.h"

using namespace kes_commands_test;

namespace {

// Home: A and B; Other: A and C, joined to Home by a magic move, so Home's A
// has a rebuild transition and B has none.
KesModelPtr renamerDocument()
{
    // A stands in both scenes and B in Home alone, so one document serves the rename that asks a
    // question and the one that does not.
    return model(
        {scene("Home", {rect("A", 10, 10), rect("B", 100, 10)}), scene("Other", {rect("A", 10, 10), rect("C", 100, 10)}, cg::Rect(400, 0, 320, 480))},
        {kes_test::magicMoveEvent(QStringLiteral("Home"), QStringLiteral("Other"))});
}

bool renamerHasLayer(const KesModelPtr &model, const char *sceneName, const char *layerName)
{
    // The scene itself must exist, since its result is used without a check; only the layer may be
    // missing.
    return model->sceneWithName(QString::fromUtf8(sceneName))->layerWithName(QString::fromUtf8(layerName)) != nullptr;
}

class KesRenamerTest : public KesCommandTest {
protected:
    // Also called by the table tests at the start of each case. Every call brings a new presenter
    // without answers or shown alerts, and empties what the forwarding bridge recorded.
    void SetUp() override
    {
        KesCommandTest::SetUp();
        alerts = std::make_shared<KesScriptedAlertPresenter>();
        // emplace first destroys an override still held, so calling SetUp twice in a row leaves
        // only the newest one.
        scripted.emplace(alerts);
        sentData.clear();
        sentCommands.clear();
    }
    // Resetting an empty optional does nothing, so the framework's own call after a loop that has
    // already torn down has no effect.
    void TearDown() override { scripted.reset(); }

    // The "isTransitive" of the last stream the processor was handed, as sent.
    KesObjectPtr lastTransitive() const
    {
        // Null stands for three cases: nothing was sent, the data is no dictionary, or the key is
        // absent. Tests that expect null therefore check the sent commands first.
        const auto data = kes_cast<ns::Dictionary>(sentData.empty() ? nullptr : sentData.back());
        return data ? data->objectForKey(QStringLiteral("isTransitive")) : nullptr;
    }

    // A bridge that records the data of each stream, then runs it.
    class Forwarding final : public KesContextBridge {
    public:
        // Keeps a reference to the fixture, so the bridge must not outlive the test that made it.
        explicit Forwarding(KesRenamerTest &test) : m_test(test) {}
        void processEventStream(const KesSystemEventStreamPtr &stream) override
        {
            // Recorded before processing, so the data is seen as the renamer sent it, and a stream
            // is listed whatever its run then does.
            m_test.sentData.push_back(stream->currentEvent()->commandData());
            m_test.sentCommands.push_back(stream->currentEvent()->command());
            m_test.process(stream);
        }
        // The fixture's recording bridge supplies the context, so the renamer sees the same state
        // that finalModel() reads.
        KesProcessingContextPtr context() const override { return m_test.bridge->context(); }

    private:
        KesRenamerTest &m_test;
    };

    std::shared_ptr<KesScriptedAlertPresenter> alerts;
    // An optional, so that each case can end its override and install the next without a new
    // fixture.
    std::optional<KesInstalled<KesAlertPresenter>::Override> scripted;
    std::vector<KesObjectPtr> sentData;
    std::vector<long> sentCommands;
};

} // namespace

TEST_F(KesRenamerTest, LayersWithoutRebuildTransitionsAndScenesAreRenamedAtOnce)
{
    // The navigators are made once from this model, and each case starts again on it, so a rename
    // in one case does not reach the next.
    const KesModelPtr start = renamerDocument();
    const KesModelNavigatorPtr models = KesModelNavigator::navigatorWithModel(start);
    struct Case {
        const char *name;
        KesNavigatorPtr navigator;
        const char *newName;
        // Exactly one of the two expected names is set in each case; the null one skips its check.
        const char *expectedLayer; // in Home, or null for a scene
        const char *expectedScene;
        const char *undo;
    };
    for (const Case &c : {
             Case{"a free name", navigatorTo(start, "Home", "B"), "Card", "Card", nullptr, "Rename Layer"},
             // The model gives the next free name; the typed one stays with its owner.
             Case{"a sibling's name", navigatorTo(start, "Home", "B"), "A", "A 2", nullptr, "Rename Layer"},
             Case{"a scene, to a free name", models->navigatorToSceneWithName("Other"), "Settings", nullptr, "Settings", "Rename Scene"},
             Case{"a scene, to nothing", models->navigatorToSceneWithName("Other"), "", nullptr, "Scene 1", "Rename Scene"},
         }) {
        SCOPED_TRACE(c.name);
        // Without a fresh start the commands of earlier cases would add up, and the check for
        // exactly one would fail from the second case on.
        SetUp();
        startOn(start);
        auto forwarding = std::make_shared<Forwarding>(*this);
        KesRenamer::renameNavigator(c.navigator, QString::fromUtf8(c.newName), forwarding, nullptr);
        EXPECT_TRUE(alerts->shownAlerts().empty());
        ASSERT_EQ(sentCommands, std::vector<long>{KesCommand_RenameObject});
        // No question was asked, so the key must be absent altogether, which differs from a stored
        // false.
        EXPECT_EQ(lastTransitive(), nullptr);
        if (c.expectedLayer) {
            EXPECT_TRUE(renamerHasLayer(finalModel(), "Home", c.expectedLayer)) << c.expectedLayer;
        }
        if (c.expectedScene) {
            EXPECT_TRUE(finalModel()->sceneWithName(QString::fromUtf8(c.expectedScene))) << c.expectedScene;
        }
        // The whole list is compared, so the rename must add exactly one undo step with this
        // title.
        EXPECT_EQ(undoTitles(), QStringList{QString::fromUtf8(c.undo)});
        TearDown();
    }
}

TEST_F(KesRenamerTest, ALayerWithARebuildTransitionIsAskedAboutFirst)
{
    const KesModelPtr start = renamerDocument();
    struct Case {
        const char *name;
        // What the scripted presenter returns in place of a user's click.
        KesModalResponse answer;
        bool sends;
        // Read only when a command is sent; the value in the cancelled case has no effect.
        bool transitive;
    };
    for (const Case &c : {Case{"first button: in all connected scenes", KesAlertFirstButtonReturn, true, true},
                          Case{"second button: in this scene only", KesAlertSecondButtonReturn, true, false},
                          // Closed by its title bar or the window manager: nothing was decided.
                          Case{"closed without a button", KesModalResponseCancel, false, false}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        startOn(start);
        // Must follow SetUp, which replaces the presenter, and precede the rename, which asks
        // during the call.
        alerts->answerWith({c.answer});
        auto forwarding = std::make_shared<Forwarding>(*this);
        KesRenamer::renameNavigator(navigatorTo(start, "Home", "A"), QStringLiteral("Button"), forwarding, nullptr);

        // Ends the test if no alert was shown, because front() on the next line needs one.
        ASSERT_EQ(alerts->shownAlerts().size(), 1u);
        const KesAlert &alert = alerts->shownAlerts().front();
        EXPECT_EQ(alert.messageText, QString::fromUtf8("Rename \u2018A\u2019 to \u2018Button\u2019 in All Connected Scenes?"));
        EXPECT_EQ(alert.informativeText,
                  QString::fromUtf8("Some connected scenes also have a layer with name \u2018A\u2019. Rebuild transitions of this layer will be "
                                    "discarded if you do not rename it to \u2018Button\u2019 in all connected scenes."));
        EXPECT_EQ(alert.buttons, (QStringList{"Rename In All Connected Scenes", "Rename In This Scene Only"}));
        EXPECT_EQ(alert.style, KesAlertStyle::Warning);

        // Without a decision both scenes keep their A and no undo step appears, so closing the
        // alert cancels the rename as a whole.
        if (!c.sends) {
            EXPECT_TRUE(sentCommands.empty());
            EXPECT_TRUE(renamerHasLayer(finalModel(), "Home", "A"));
            EXPECT_TRUE(renamerHasLayer(finalModel(), "Other", "A"));
            EXPECT_TRUE(undoTitles().isEmpty());
        } else {
            ASSERT_EQ(sentCommands, std::vector<long>{KesCommand_RenameObject});
            const auto transitive = kes_cast<ns::Number>(lastTransitive());
            // The number must be present for both buttons: "this scene only" is sent as an
            // explicit false, not left out.
            ASSERT_NE(transitive, nullptr);
            EXPECT_EQ(transitive->boolValue(), c.transitive);
            EXPECT_TRUE(renamerHasLayer(finalModel(), "Home", "Button"));
            // Home gets the new name either way; the layer in Other follows only after the first
            // button.
            EXPECT_EQ(renamerHasLayer(finalModel(), "Other", "Button"), c.transitive);
            EXPECT_EQ(undoTitles(), QStringList{"Rename Layer"});
        }
        TearDown();
    }
}

TEST_F(KesRenamerTest, ANullNavigatorDoesNothing)
{
    // A document is open, so the silence checked below comes from the null navigator and not from
    // having nothing to rename.
    startOn(renamerDocument());
    auto forwarding = std::make_shared<Forwarding>(*this);
    KesRenamer::renameNavigator(nullptr, QStringLiteral("Card"), forwarding, nullptr);
    EXPECT_TRUE(sentCommands.empty());
    EXPECT_TRUE(alerts->shownAlerts().empty());
}
