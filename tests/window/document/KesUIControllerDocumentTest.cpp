// The window controller over a real untitled document and the whole command
// registry: the editor switches and the preferences change the document's
// settings, and the interface follows the contexts the document publishes.
// The window's other parts are doubles.

#include "KesUIControllerDoubles.h"

#include "commands/KesCommandClasses.h"
#include "document/KesDocument.h"
#include "editor/KesCommandRegistry.h"
#include "foundation/KesUserDefaults.h"
#include "model/KesModelSettings.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesTimeSource.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

using namespace kes_ui_test;

namespace {

// The fixture sets a window whose other parts are doubles over a live document. Each step of the
// set-up leans on earlier ones: clock and preferences first, then the command classes, then the
// document, and last the window, which is made from the document's part.
class KesUIControllerDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesTestWidgetApplication();
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        // The override has to stand before the two setters below write their start values; its
        // file sits in the temporary folder.
        defaults.emplace(std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json"))));
        // Both start values are the opposite of what the preferences test sets later, so its
        // writes are real changes.
        KesUserDefaults::setIsShowingHints(true);
        KesUserDefaults::setClickThroughSelection(false);
        // The registry outlives a single test, so a later set-up finds the classes in place and
        // leaves them.
        if (!KesCommandRegistry::hasApplicationClasses()) KesCommandRegistry::setApplicationClasses(KesCommandClasses());
        KesDocumentEnvironment environment;
        environment.prepareRepository = [](KesRepository &repository) {
            repository.setUsageEventSink([](const QString &) {});
            repository.setUserNameSource([] { return QStringLiteral("ada"); });
        };
        document = KesDocument::untitledDocument(std::move(environment));
        window = std::make_unique<Window>(KesUIDocumentPartForDocument(document));
        window->make();
    }
    void TearDown() override
    {
        // The window goes before the document it was made over, and the preferences override goes
        // last, so both are torn down while it still stands.
        window.reset();
        document.reset();
        defaults.reset();
        KesRunLoop::main().reset();
    }
    KesUIController &controller() { return *window->controller; }
    // Asks the document anew on each call, so an expectation after a command reads the settings
    // that hold then, not a copy kept from before it.
    KesModelSettingsPtr settings() const { return document->documentContext()->settings(); }

    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(100.0);
    QTemporaryDir folder;
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
    KesDocumentPtr document;
    std::unique_ptr<Window> window;
};

TEST_F(KesUIControllerDocumentTest, OpeningAndClosingTheAnimationsEditorMovesTheDocumentsSettings)
{
    Window &w = *window;
    ASSERT_EQ(settings()->uiMode(), KesUIMode_Normal);
    EXPECT_TRUE(w.split->collapsed);

    controller().toggleAnimationEditor(nullptr);
    EXPECT_EQ(settings()->uiMode(), KesUIMode_Animation);
    EXPECT_FALSE(w.split->collapsed);
    EXPECT_EQ(w.modeStrip->modes.back(), 5) << "no scene is edited in a new document";
    ASSERT_NE(controller().timelineController(), nullptr);
    EXPECT_EQ(controller().timelineController()->kind(), KesTimelineKind::Empty);
    EXPECT_EQ(w.timelines->made.back()->message, QStringLiteral("Select a scene to edit animations inside the scene."));

    controller().closeAnyEditor(nullptr);
    EXPECT_EQ(settings()->uiMode(), KesUIMode_Normal);
    EXPECT_TRUE(w.split->collapsed);
    EXPECT_EQ(w.timelines->made.back()->message, QStringLiteral("No Editor Selected"));
    EXPECT_FALSE(document->canUndo()) << "switching editors records no version";
}

TEST_F(KesUIControllerDocumentTest, ThePreferencesReachTheDocumentWithoutAnUndoStep)
{
    KesRunLoop::main().runUntilIdle();
    ASSERT_TRUE(settings()->isShowingHints());
    KesUserDefaults::setIsShowingHints(false);
    KesUserDefaults::setClickThroughSelection(true);
    // The run loop is not turned between the setters and these checks: the settings have to follow
    // the preferences at once.
    EXPECT_FALSE(settings()->isShowingHints());
    EXPECT_TRUE(settings()->clickThroughSelection());
    EXPECT_FALSE(document->canUndo());

    // And the Undo entry has nothing to offer.
    class Entry final : public KesValidatedItem {
    public:
        QString actionName() const override { return QStringLiteral("tirraUndo:"); }
        void setTitle(const QString &t) override { shown = t; }
        QString shown;
    } entry;
    // The optional must hold a value: false means the controller answered and disabled the entry,
    // while an empty optional would also fail here.
    EXPECT_EQ(controller().validate(entry), std::optional<bool>(false));
    EXPECT_EQ(entry.shown, QStringLiteral("Undo"));
}

} // namespace
