/*
 * Drives a KesDocumentController through opening, finding and tracking documents, and through
 * reporting a failed open. The files it opens are written beforehand, by the fixture's save or as
 * raw bytes. A substitute window maker records every widget it makes, so window counts and
 * visibility show what the controller did. Results are read straight after each call with no event
 * loop run between, so the tests rely on completions arriving before the open returns.
 */
#include "KesDocumentFixture.h"

#include "KesTestWidgetApplication.h"
#include "KesTestWindowMaker.h"

#include <QtCore/QFile>

using namespace kes_document_test;

// The controller's opening: a file opens once (a second open, however its
// path is spelt, brings the same document forward), an untitled document
// joins with its window shown, and the active window names the current one.
TEST_F(KesDocumentTest, TheControllerOpensEachFileOnceAndKnowsTheDocumentOfTheActiveWindow)
{
    untitled();
    edit(modelOfScenes({"saved"}));
    ASSERT_EQ(save(url("a.tirra"), KesSaveOperation::SaveAs), nullptr);
    // Releases the fixture's own document, so the scene names checked below come from the
    // controller's open and not from a document still held here.
    document.reset();

    // Qt needs a QApplication before the first QWidget is constructed.
    KesTestWidgetApplication();
    std::vector<QWidget *> made;
    // The lambda refers to made, which is declared first and so outlives this override.
    const KesInstalled<KesDocumentWindowMaker>::Override maker(std::make_shared<KesTestWindowMaker>([&](KesPlatformDocument &) {
        made.push_back(new QWidget);
        return std::vector<QWidget *>{made.back()};
    }));
    KesDocumentController controller;
    controller.setDocumentEnvironment(environment);

    struct Opened {
        KesDocumentPtr document;
        bool alreadyOpen = false;
        KesPlatformErrorPtr error;
        int calls = 0;
    };
    const auto open = [&](const QUrl &at, bool display) {
        Opened result;
        controller.openDocumentWithContentsOfURL(at, display, [&](KesDocumentPtr d, bool already, KesPlatformErrorPtr e) {
            // The old count is read before the assignment replaces result, so a second completion
            // would leave calls at 2.
            result = {std::move(d), already, std::move(e), result.calls + 1};
        });
        return result;
    };

    const Opened first = open(url("a.tirra"), true);
    ASSERT_EQ(first.calls, 1);
    ASSERT_NE(first.document, nullptr);
    EXPECT_FALSE(first.alreadyOpen);
    EXPECT_EQ(first.error, nullptr);
    EXPECT_EQ(sceneNames(first.document->documentContext()->model()), QStringList{"saved"});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_EQ(controller.documents(), std::vector<KesDocumentPtr>{first.document});

    // The extra "/./" changes the path's text but not the file, so comparing the spellings alone
    // would miss the match.
    const QUrl otherSpelling = QUrl::fromLocalFile(dir.path() + QStringLiteral("/./a.tirra"));
    EXPECT_EQ(controller.documentForURL(otherSpelling), first.document);
    // Hidden first, because the window is still visible from the first open and the later check
    // would otherwise prove nothing.
    made[0]->hide();
    const Opened again = open(otherSpelling, true);
    EXPECT_EQ(again.document, first.document);
    EXPECT_TRUE(again.alreadyOpen);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_EQ(controller.documents().size(), 1u);
    EXPECT_EQ(controller.documentForURL(url("b.tirra")), nullptr);

    // Opened without display: it joins, and no window is made.
    untitled();
    ASSERT_EQ(save(url("c.tirra"), KesSaveOperation::SaveAs), nullptr);
    const Opened hidden = open(url("c.tirra"), false);
    ASSERT_NE(hidden.document, nullptr);
    EXPECT_TRUE(hidden.document->windows().empty());
    EXPECT_EQ(controller.documents().size(), 2u);

    // Starts non-null, so the next check shows that success clears it.
    KesPlatformErrorPtr error = std::make_shared<const KesPlatformError>();
    const KesDocumentPtr untitledOne = controller.openUntitledDocumentAndDisplay(&error);
    EXPECT_EQ(error, nullptr);
    ASSERT_NE(untitledOne, nullptr);
    EXPECT_EQ(sceneNames(untitledOne->documentContext()->model()), QStringList{"Scene 1"});
    // Three documents but two windows: a.tirra's and the untitled one's.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[1]->isVisible());
    EXPECT_EQ(controller.documents().back(), untitledOne);
    EXPECT_EQ(controller.documentForWindow(made[1]), untitledOne);
    EXPECT_EQ(controller.documentForWindow(nullptr), nullptr);

    made[1]->activateWindow();
    // Sets Qt's active window directly, since activateWindow only asks the window system, which
    // may answer later.
    QApplication::setActiveWindow(made[1]);
    EXPECT_EQ(controller.currentDocument(), untitledOne);
    QApplication::setActiveWindow(made[0]);
    EXPECT_EQ(controller.currentDocument(), first.document);
    // The widgets have no parent, so the test deletes them; the documents live on, yet none is
    // current without an active window.
    for (QWidget *window : made) delete window;
    EXPECT_EQ(controller.currentDocument(), nullptr);
}

// A file that cannot be read completes once with an error that names it,
// adds nothing, and presenting the error shows its texts with one "OK".
TEST_F(KesDocumentTest, TheControllerReportsAFileItCannotOpenAndPresentsTheError)
{
    QFile junk(dir.filePath(QStringLiteral("junk.tirra")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    KesDocumentController controller;
    controller.setDocumentEnvironment(environment);
    int calls = 0;
    KesPlatformErrorPtr error;
    controller.openDocumentWithContentsOfURL(url("junk.tirra"), true, [&](KesDocumentPtr d, bool already, KesPlatformErrorPtr e) {
        ++calls;
        EXPECT_EQ(d, nullptr);
        EXPECT_FALSE(already);
        error = std::move(e);
    });
    // Catches a completion that never ran, which would skip the checks inside it.
    EXPECT_EQ(calls, 1);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(controller.documents().empty());
    EXPECT_EQ(error->localizedDescription, QStringLiteral("The document “junk.tirra” could not be opened."));
    // Every string starts with an empty one, so the startsWith check below needs a non-empty
    // reason.
    ASSERT_FALSE(error->localizedFailureReason.isEmpty());

    controller.presentError(error);
    // A null error adds no alert: two calls, one shown.
    controller.presentError(nullptr);
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    const KesAlert &shown = alerts->shownAlerts()[0];
    EXPECT_EQ(shown.messageText, error->localizedDescription);
    EXPECT_TRUE(shown.informativeText.startsWith(error->localizedFailureReason));
    EXPECT_TRUE(shown.informativeText.endsWith(error->localizedRecoverySuggestion));
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
}
