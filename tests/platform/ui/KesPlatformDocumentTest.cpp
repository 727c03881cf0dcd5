#include "platform/ui/KesPlatformDocument.h"

#include "KesTestWindowMaker.h"
#include "KesUiTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

// Contents are one text; a write can be made to fail half-way.
class TextDocument final : public KesPlatformDocument {
public:
    QByteArray text = "first";
    bool failWrites = false;
    std::vector<std::pair<QString, KesSaveOperation>> writes;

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
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(failWrites ? text.left(2) : text);
        if (failWrites) {
            *outError = std::make_shared<const KesPlatformError>(KesPlatformError{QStringLiteral("test"), 2, {}, QStringLiteral("disk full"), {}});
            return false;
        }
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
    KesPlatformErrorPtr save(const char *name, KesSaveOperation operation)
    {
        KesPlatformErrorPtr result = std::make_shared<const KesPlatformError>();
        int calls = 0;
        document.saveToURL(QUrl::fromLocalFile(path(name)), QStringLiteral("org.tirra.document"), operation, [&](const KesPlatformErrorPtr &error) {
            result = error;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return result;
    }
    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    TextDocument document;
};

TEST_F(PlatformDocument, SavesBesideTheDestinationAndReplacesItInOneRename)
{
    ASSERT_EQ(save("a.tirra", KesSaveOperation::SaveAs), nullptr);
    EXPECT_EQ(contents("a.tirra"), "first");
    ASSERT_EQ(document.writes.size(), 1u);
    EXPECT_NE(document.writes[0].first, path("a.tirra"));
    EXPECT_EQ(QFileInfo(document.writes[0].first).dir(), QDir(dir.path()));
    EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(path("a.tirra")));
    EXPECT_EQ(document.displayName(), QStringLiteral("a.tirra"));

    // A write that fails half-way leaves the saved file whole and nothing beside it.
    document.text = "second";
    document.failWrites = true;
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

TEST_F(PlatformDocument, OnlySaveSaveAsAndTheirAutosavesMoveTheDocumentsFile)
{
    const std::pair<KesSaveOperation, bool> cases[] = {
        {KesSaveOperation::Save, true},          {KesSaveOperation::SaveAs, true},          {KesSaveOperation::SaveTo, false},
        {KesSaveOperation::AutosaveElsewhere, false}, {KesSaveOperation::AutosaveInPlace, true}, {KesSaveOperation::AutosaveAs, true},
    };
    for (const auto &[operation, moves] : cases) {
        SCOPED_TRACE(static_cast<int>(operation));
        document.setFileURL(QUrl::fromLocalFile(path("old.tirra")));
        ASSERT_EQ(save("new.tirra", operation), nullptr);
        EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(path(moves ? "new.tirra" : "old.tirra")));
        EXPECT_EQ(document.writes.back().second, operation);
    }
}

TEST_F(PlatformDocument, CountsChangesAndClearsThem)
{
    EXPECT_FALSE(document.isDocumentEdited());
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
    ASSERT_EQ(save("a.tirra", KesSaveOperation::SaveAs), nullptr);
    document.updateChangeCount(KesDocumentChange::Cleared);
    document.setAutosaveDelay(5);
    document.text = "edited";
    document.updateChangeCount(KesDocumentChange::Done);
    EXPECT_TRUE(document.hasScheduledAutosave());
    {
        const KesRunLoopModeScope drag(KesRunLoopMode::EventTracking);
        clock->advance(10);
        KesRunLoop::main().runUntilIdle();
        EXPECT_EQ(contents("a.tirra"), "first");
    }
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(contents("a.tirra"), "edited");
    EXPECT_EQ(document.writes.back().second, KesSaveOperation::AutosaveInPlace);
    // Autosaved, yet still edited until an explicit save clears the count.
    EXPECT_FALSE(document.hasUnautosavedChanges());
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_FALSE(document.hasScheduledAutosave());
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
            return std::vector<QWidget *>{new QWidget, nullptr, closable};
        }));
        document.makeWindowControllers();
        document.makeWindowControllers();
    }
    EXPECT_EQ(made, 1);
    ASSERT_EQ(document.windows().size(), 2u);
    EXPECT_EQ(document.windowForSheet(), document.windows().front());
    document.showWindows();
    for (QWidget *window : document.windows()) EXPECT_TRUE(window->isVisible());
    // A window the user closed drops out of the list.
    document.windows().back()->close();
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
        window = other.windows().front();
    }
    EXPECT_TRUE(window.isNull());
}
