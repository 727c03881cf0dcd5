/*
 * Checks when the requests found in a context's interfaces reach their handler: some are carried
 * out at once, while those that can start a stream are queued on the main run loop. The fixture's
 * deliver raises a flag around the dispatch, and the recording handler reads that flag in each
 * call, which tells a call made during the post from one made later. Queued calls come out when
 * the test runs the loop until it is idle.
 */
#include "KesContextTestModels.h"

#include "editor/KesInterfaceRequestDispatch.h"
#include "platform/runloop/KesRunLoop.h"

#include <gtest/gtest.h>

namespace {

// Records each request carried out, and whether the context's change was
// still being posted at that moment (a stream started then would nest).
class KesRecordingRequestHandler final : public KesInterfaceRequestHandler {
public:
    // Keeps a reference to the flag and not its value, so note sees the state at the time of the
    // call; the flag has to outlive the handler.
    explicit KesRecordingRequestHandler(const bool &posting) : m_posting(posting) {}
    void showFloatingMenu(const std::shared_ptr<const KesInterface_FloatingMenu> &) override { note("menu"); }
    void showError(const std::shared_ptr<const KesInterface_Error> &error) override { note("error " + error->message().toStdString()); }
    void selectAllInTextEditor() override { note("select all"); }
    void importContent(const std::shared_ptr<const KesInterface_ImportContent> &) override { note("import"); }
    void presentDialogForDeletingSymbolicatedScenes(const QStringList &names) override { note("dialog " + names.join(',').toStdString()); }
    void openURL(const QUrl &url) override { note("url " + url.toString().toStdString()); }

    std::vector<std::string> calls;
    std::vector<std::string> duringPost;
    // Outlives the handler when set.
    std::vector<std::string> *log = nullptr;

private:
    void note(const std::string &call)
    {
        calls.push_back(call);
        // The outside log gets the same entries as calls but can still be read once the handler is
        // destroyed.
        if (log) log->push_back(call);
        if (m_posting) duringPost.push_back(call);
    }
    const bool &m_posting;
};

class KesInterfaceRequestDispatchTest : public ::testing::Test {
protected:
    // The main loop is shared between tests, so it is reset on both sides of each one.
    void SetUp() override { KesRunLoop::main().reset(); }
    void TearDown() override { KesRunLoop::main().reset(); }
    // What the window controller does in the bridge's change notification.
    void deliver(const std::vector<KesInterfacePtr> &interfaces)
    {
        posting = true;
        KesCarryOutInterfaceRequests(kesInterfaces(interfaces), handler);
        posting = false;
    }
    // Declared before handler, which is built with a reference to it, so it is also destroyed
    // after it.
    bool posting = false;
    std::shared_ptr<KesRecordingRequestHandler> handler = std::make_shared<KesRecordingRequestHandler>(posting);
};

} // namespace

TEST_F(KesInterfaceRequestDispatchTest, RequestsThatCanStartAStreamWaitForTheNextTurnOfTheMainLoop)
{
    // Deferred and immediate requests are mixed on purpose: import and menu come first in the list
    // yet run after the error. The camera interface is no request and leaves no entry in either
    // phase.
    deliver({KesInterface_ImportContent::importContentObjects({}), KesInterface_FloatingMenu::menuWithItems({}),
             KesInterface_Error::errorWithMessage(QStringLiteral("No"), nullptr, cg::Rect(0, 0, 10, 10)),
             KesInterface_SelectAllInTextEditor::interface(), KesInterface_DeleteSymbolicatedSceneDialog::interfaceForSceneNames({}),
             KesInterface_DeleteSymbolicatedSceneDialog::interfaceForSceneNames({QStringLiteral("A"), QStringLiteral("B")}),
             KesInterface_OpenURL::interfaceWithURL(QUrl(QStringLiteral("https://example.org/"))),
             KesInterface_Camera::interfaceForZoomIn()});
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"error No", "select all", "url https://example.org/"}));
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(handler->calls,
              (std::vector<std::string>{"error No", "select all", "url https://example.org/", "import", "menu", "dialog A,B"}))
        << "in the context's order; an empty dialog shows nothing";
    // The import and the dialog send streams (the import, commands 225 and
    // 226): none of them runs while the change is being posted.
    EXPECT_EQ(handler->duringPost, (std::vector<std::string>{"error No", "select all", "url https://example.org/"}));
}

TEST_F(KesInterfaceRequestDispatchTest, AHandlerGoneByTheNextTurnMissesTheDeferredRequests)
{
    std::vector<std::string> log;
    handler->log = &log;
    deliver({KesInterface_ImportContent::importContentObjects({}), KesInterface_SelectAllInTextEditor::interface()});
    // Drops the fixture's own pointer while the import is still queued. The queue must not keep
    // the handler alive, or "import" would follow "select all" in the log.
    handler.reset();
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"select all"}));
}
