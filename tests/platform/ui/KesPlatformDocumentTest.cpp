/*
 * Tests how a platform document saves, autosaves, counts edits and owns its windows, using a small
 * text document. An explicit save goes through the fixture's helper to `saveToURL`, which has
 * `writeToURL` fill a copy beside the destination and then puts the copy in its place; the
 * recorded writes show which path and operation arrived. Autosaves need no such call: an edit is
 * counted, the test clock advanced and the main run loop run until idle. The files live in a
 * temporary folder of the fixture's own.
 */
#include "platform/ui/KesPlatformDocument.h"

#include "KesTestWindowMaker.h"
#include "KesUiTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

// Contents are one text; a write can be made to fail half-way. A write
// keeps a journal beside the file while it runs, as the document database
// does, and leaves it behind when it fails.
class TextDocument final : public KesPlatformDocument {
public:
    QByteArray text = "first";
    bool failWrites = false;
    // Path and operation of each `writeToURL` call, failed ones included, as the entry is added
    // before any file is opened.
    std::vector<std::pair<QString, KesSaveOperation>> writes;

    // Replaces `text` only once the file is open, so a failed open leaves it as it was. `outError`
    // is written without a check, so callers must pass a valid pointer.
    bool readFromURL(const QUrl &url, const QString &, KesPlatformErrorPtr *outError) override
    {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) {
            *outError = std::make_shared<const KesPlatformError>(KesPlatformError{QStringLiteral("test"), 1, {}, QStringLiteral("unreadable"), {}});
            return false;
        }
        text = file.readAll();
        return true;
    }
    bool writeToURL(const QUrl &url, const QString &, KesSaveOperation operation, const QUrl &, KesPlatformErrorPtr *outError) override
    {
        writes.emplace_back(url.toLocalFile(), operation);
        QFile journal(url.toLocalFile() + QStringLiteral("-journal"));
        QFile file(url.toLocalFile());
        if (!journal.open(QIODevice::WriteOnly) || !file.open(QIODevice::WriteOnly)) return false;
        journal.write("journal");
        journal.close();
        // With `failWrites` set, "second" leaves "se" in the file, so a test can tell a
        // half-written file from a whole one.
        file.write(failWrites ? text.left(2) : text);
        if (failWrites) {
            *outError = std::make_shared<const KesPlatformError>(KesPlatformError{QStringLiteral("test"), 2, {}, QStringLiteral("disk full"), {}});
            return false;
        }
        journal.remove();
        return true;
    }
};

class PlatformDocument : public KesInputTest {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray contents(const char *name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Saves and returns the callback's error, null for success. The callback captures locals by
    // reference, so it has to run before `saveToURL` returns, which the count of one also checks.
    KesPlatformErrorPtr save(const char *name, KesSaveOperation operation)
    {
        // Starts as a non-null error so that a callback that never comes can't look like a
        // success.
        KesPlatformErrorPtr result = std::make_shared<const KesPlatformError>();
        int calls = 0;
        document.saveToURL(QUrl::fromLocalFile(path(name)), QStringLiteral("org.tirra.document"), operation, [&](const KesPlatformErrorPtr &error) {
            result = error;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return result;
    }
    // Hidden names are included because the temporary copies start with a dot; folders are left
    // out.
    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    void makeFile(const QString &name, const QByteArray &contents = "copy") const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Declared before `document`, so the folder is removed only after the document is destroyed.
    QTemporaryDir dir;
    TextDocument document;
};

TEST_F(PlatformDocument, SavesBesideTheDestinationAndReplacesItInOneRename)
{
    ASSERT_EQ(save("a.tirra", KesSaveOperation::SaveAs), nullptr);
    EXPECT_EQ(contents("a.tirra"), "first");
    ASSERT_EQ(document.writes.size(), 1u);
    EXPECT_NE(document.writes[0].first, path("a.tirra"));
    // The copy has to be in the destination's folder: a rename replaces a file in one step only
    // within one file system.
    EXPECT_EQ(QFileInfo(document.writes[0].first).dir(), QDir(dir.path()));
    EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(path("a.tirra")));
    EXPECT_EQ(document.displayName(), QStringLiteral("a.tirra"));

    // A write that fails half-way leaves the saved file whole and nothing beside it.
    document.text = "second";
    document.failWrites = true;
    // The half-written "se" goes to the copy, so "first" survives; the copy and its journal must
    // both be gone afterwards.
    const KesPlatformErrorPtr error = save("a.tirra", KesSaveOperation::Save);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->localizedFailureReason, QStringLiteral("disk full"));
    EXPECT_EQ(contents("a.tirra"), "first");
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("a.tirra")});

    document.failWrites = false;
    ASSERT_EQ(save("a.tirra", KesSaveOperation::Save), nullptr);
    EXPECT_EQ(contents("a.tirra"), "second");
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("a.tirra")});
}

TEST_F(PlatformDocument, ARenameThatFailsLeavesNothingBesideTheDestination)
{
    // A folder in the file's place: the copy is written, the rename refused.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a.tirra/inside")));
    // `failWrites` is off, so `writeToURL` succeeds and the reported reason comes from the
    // replacing step. The list below is empty because it leaves out folders, `a.tirra` among them.
    const KesPlatformErrorPtr error = save("a.tirra", KesSaveOperation::SaveAs);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->localizedFailureReason.startsWith(QStringLiteral("Could not replace"))) << error->localizedFailureReason.toStdString();
    EXPECT_EQ(filesInFolder(), QStringList{});
    EXPECT_TRUE(document.fileURL().isEmpty());
}

// What a save that was interrupted before its rename leaves: a whole copy of
// the file under a hidden name and its database's journal. Opening or saving
// the document removes those of this document and nothing else.
TEST_F(PlatformDocument, OpeningAndSavingRemoveTheCopiesInterruptedSavesLeft)
{
    const QString uuid = QStringLiteral("0f8e4a0c-5d43-4c52-9d0e-3f8b6a1e2c77");
    struct Leftover {
        QString name;
        bool removed;
    };
    // A name is removed only if it is a dot, the document's file name, a dot, a bare uuid and
    // ".saving", with at most one of the database suffixes after it. Matching the prefix
    // ".a.tirra." alone would also take the copy of a document named a.tirra.b.tirra.
    const Leftover leftovers[] = {
        {QStringLiteral(".a.tirra.%1.saving").arg(uuid), true},
        {QStringLiteral(".a.tirra.%1.saving-journal").arg(uuid), true},
        {QStringLiteral(".a.tirra.%1.saving-wal").arg(uuid), true},
        {QStringLiteral(".a.tirra.%1.saving-shm").arg(uuid), true},
        {QStringLiteral(".[a]*.tirra.%1.saving").arg(uuid), false},       // another document, whose name is a wildcard pattern
        {QStringLiteral(".b.tirra.%1.saving").arg(uuid), false},          // another document
        {QStringLiteral(".a.tirra.b.tirra.%1.saving").arg(uuid), false},  // another document's name continues this one's
        {QStringLiteral(".a.tirra.not-a-uuid.saving"), false},
        {QStringLiteral(".a.tirra.{%1}.saving").arg(uuid), false},
        {QStringLiteral(".a.tirra.%1.saving.kept").arg(uuid), false},
        {QStringLiteral("a.tirra.%1.saving").arg(uuid), false},           // not hidden: not a name a save writes
    };
    const auto expectRemoved = [&] {
        QStringList left = filesInFolder();
        for (const Leftover &leftover : leftovers) {
            SCOPED_TRACE(leftover.name.toStdString());
            // Passes when exactly one holds: the file is still there, or it was to be removed. A
            // file left behind though `removed` is true compares true with true and fails.
            EXPECT_NE(left.contains(leftover.name), leftover.removed);
        }
        EXPECT_TRUE(left.contains(QStringLiteral("a.tirra")));
    };
    // Run again before each step, because the step before has already removed the matching names.
    const auto makeLeftovers = [&] {
        for (const Leftover &leftover : leftovers) makeFile(leftover.name);
    };

    makeFile(QStringLiteral("a.tirra"), "first");
    makeLeftovers();
    KesPlatformErrorPtr error;
    ASSERT_TRUE(document.initForURL(QUrl::fromLocalFile(path("a.tirra")), QStringLiteral("org.tirra.document"), &error));
    expectRemoved();

    makeLeftovers();
    document.text = "second";
    ASSERT_EQ(save("a.tirra", KesSaveOperation::Save), nullptr);
    EXPECT_EQ(contents("a.tirra"), "second");
    expectRemoved();

    // A failed save removes them too, and keeps the file.
    makeLeftovers();
    document.failWrites = true;
    ASSERT_NE(save("a.tirra", KesSaveOperation::Save), nullptr);
    EXPECT_EQ(contents("a.tirra"), "second");
    expectRemoved();
}

TEST_F(PlatformDocument, OnlySaveSaveAsAndTheirAutosavesMoveTheDocumentsFile)
{
    const std::pair<KesSaveOperation, bool> cases[] = {
        {KesSaveOperation::Save, true},          {KesSaveOperation::SaveAs, true},          {KesSaveOperation::SaveTo, false},
        {KesSaveOperation::AutosaveElsewhere, false}, {KesSaveOperation::AutosaveInPlace, true}, {KesSaveOperation::AutosaveAs, true},
    };
    for (const auto &[operation, moves] : cases) {
        SCOPED_TRACE(static_cast<int>(operation));
        // Reset for each case, so a move made by one operation can't hide that the next makes
        // none.
        document.setFileURL(QUrl::fromLocalFile(path("old.tirra")));
        ASSERT_EQ(save("new.tirra", operation), nullptr);
        EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(path(moves ? "new.tirra" : "old.tirra")));
        EXPECT_EQ(document.writes.back().second, operation);
    }
}

TEST_F(PlatformDocument, CountsChangesAndClearsThem)
{
    EXPECT_FALSE(document.isDocumentEdited());
    // Done and Redone add one and Undone takes one away: 1 + 1 - 1 = 1, then 2 after the Redone.
    // Cleared settles both the count and the autosave state.
    document.updateChangeCount(KesDocumentChange::Done);
    document.updateChangeCount(KesDocumentChange::Done);
    document.updateChangeCount(KesDocumentChange::Undone);
    EXPECT_EQ(document.changeCount(), 1);
    EXPECT_TRUE(document.isDocumentEdited());
    document.updateChangeCount(KesDocumentChange::Redone);
    EXPECT_EQ(document.changeCount(), 2);
    document.updateChangeCount(KesDocumentChange::Cleared);
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(document.hasUnautosavedChanges());
}

TEST_F(PlatformDocument, AutosavesInPlaceAfterTheDelayButNeverDuringADrag)
{
    // The document needs a file first, since an untitled one isn't autosaved. The count is then
    // cleared so that the edit below is the only change.
    ASSERT_EQ(save("a.tirra", KesSaveOperation::SaveAs), nullptr);
    document.updateChangeCount(KesDocumentChange::Cleared);
    document.setAutosaveDelay(5);
    document.text = "edited";
    document.updateChangeCount(KesDocumentChange::Done);
    EXPECT_TRUE(document.hasScheduledAutosave());
    {
        // In event tracking mode the autosave stays pending, though the clock moves by 10 against
        // a delay of 5.
        const KesRunLoopModeScope drag(KesRunLoopMode::EventTracking);
        clock->advance(10);
        KesRunLoop::main().runUntilIdle();
        EXPECT_EQ(contents("a.tirra"), "first");
    }
    // The clock isn't moved again: the overdue autosave runs as soon as the loop is back in its
    // earlier mode.
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(contents("a.tirra"), "edited");
    EXPECT_EQ(document.writes.back().second, KesSaveOperation::AutosaveInPlace);
    // Autosaved, yet still edited until an explicit save clears the count.
    EXPECT_FALSE(document.hasUnautosavedChanges());
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_FALSE(document.hasScheduledAutosave());
}

TEST_F(PlatformDocument, AFailingAutosaveIsToldOnceUntilASaveSucceedsAndTheChangesStayUnsaved)
{
    ASSERT_EQ(save("a.tirra", KesSaveOperation::SaveAs), nullptr);
    document.updateChangeCount(KesDocumentChange::Cleared);
    std::vector<QString> told;
    document.setAutosaveFailureHandler([&](const KesPlatformErrorPtr &error) { told.push_back(error->localizedFailureReason); });
    // Each call is one edit followed by one chance to autosave. The advance of 10 has to outlast
    // the delay the document starts with, as this test sets none.
    const auto editAndWait = [&](const char *text) {
        document.text = text;
        document.updateChangeCount(KesDocumentChange::Done);
        clock->advance(10);
        KesRunLoop::main().runUntilIdle();
    };
    document.failWrites = true;
    editAndWait("one");
    editAndWait("two");
    EXPECT_EQ(told, std::vector<QString>{"disk full"}) << "told once, however many autosaves fail";
    EXPECT_TRUE(document.hasUnautosavedChanges());
    EXPECT_EQ(contents("a.tirra"), "first");

    document.failWrites = false;
    // A successful autosave rearms the handler, so the failure of "four" is told and brings the
    // total to 2.
    editAndWait("three");
    EXPECT_EQ(contents("a.tirra"), "three");
    document.failWrites = true;
    editAndWait("four");
    EXPECT_EQ(told.size(), 2u) << "a failure after a save that succeeded is told again";
}

TEST_F(PlatformDocument, AReadOnlyFileOrFolderRefusesTheSaveBeforeAnythingIsWritten)
{
    ASSERT_EQ(save("a.tirra", KesSaveOperation::SaveAs), nullptr);
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions previous = QFile::permissions(dir.path());
    struct Case {
        const char *name;
        QString path;
        QFile::Permissions permissions;
        KesFileFailureCause cause;
    };
    // Each case takes write permission from one of the two and leaves the other alone, so the
    // cause is unambiguous. The folder keeps its execute bits, without which the file inside
    // couldn't be reached at all.
    const Case cases[] = {
        {"the file", path("a.tirra"), readable, KesFileFailureCause::ReadOnlyFile},
        {"the folder", dir.path(), readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther, KesFileFailureCause::ReadOnlyFolder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFile::Permissions before = QFile::permissions(c.path);
        ASSERT_TRUE(QFile::setPermissions(c.path, c.permissions));
        document.writes.clear();
        document.text = "edited";
        const KesPlatformErrorPtr error = save("a.tirra", KesSaveOperation::Save);
        // Restored before the assertions, as a failed ASSERT returns at once and would leave the
        // folder read-only, which would also hinder the removal of the temporary folder.
        QFile::setPermissions(c.path, before);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->cause, c.cause);
        EXPECT_EQ(error->localizedFailureReason, KesFileFailureSentence(c.cause));
        EXPECT_TRUE(document.writes.empty()) << "nothing was written";
        EXPECT_EQ(contents("a.tirra"), "first");
        EXPECT_EQ(filesInFolder(), QStringList{"a.tirra"});
    }
    EXPECT_EQ(QFile::permissions(dir.path()), previous);
}

TEST_F(PlatformDocument, AnUntitledDocumentIsNotAutosaved)
{
    document.updateChangeCount(KesDocumentChange::Done);
    clock->advance(10);
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(document.writes.empty());
    EXPECT_EQ(document.displayName(), QStringLiteral("Untitled"));
}

} // namespace

TEST_F(PlatformDocument, MakesItsWindowsOnceWithTheInstalledMakerShowsAndFreesThem)
{
    // Without a maker a document has no windows.
    document.makeWindowControllers();
    EXPECT_TRUE(document.windows().empty());
    int made = 0;
    {
        const KesInstalled<KesDocumentWindowMaker>::Override maker(std::make_shared<KesTestWindowMaker>([&](KesPlatformDocument &madeFor) {
            EXPECT_EQ(&madeFor, &document);
            ++made;
            auto *closable = new QWidget;
            closable->setAttribute(Qt::WA_DeleteOnClose);
            // The null entry is dropped, so three entries give two windows. `closable` deletes
            // itself on close, which the plain window doesn't.
            return std::vector<QWidget *>{new QWidget, nullptr, closable};
        }));
        document.makeWindowControllers();
        // This second call makes nothing more, while the earlier call without a maker did not use
        // up the one chance.
        document.makeWindowControllers();
    }
    EXPECT_EQ(made, 1);
    ASSERT_EQ(document.windows().size(), 2u);
    EXPECT_EQ(document.windowForSheet(), document.windows().front());
    document.showWindows();
    for (QWidget *window : document.windows()) EXPECT_TRUE(window->isVisible());
    // A window the user closed drops out of the list.
    document.windows().back()->close();
    // Closing only posts the deletion, and no event loop runs here to carry it out, so it is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(document.windows().size(), 1u);

    // The windows go with their document.
    QPointer<QWidget> window;
    {
        TextDocument other;
        {
            const KesInstalled<KesDocumentWindowMaker>::Override maker(
                std::make_shared<KesTestWindowMaker>([](KesPlatformDocument &) { return std::vector<QWidget *>{new QWidget}; }));
            other.makeWindowControllers();
        }
        ASSERT_EQ(other.windows().size(), 1u);
        // The `QPointer` becomes null when the widget is destroyed, so the check after the block
        // never touches a freed window.
        window = other.windows().front();
    }
    EXPECT_TRUE(window.isNull());
}
