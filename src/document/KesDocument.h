#pragma once
// One open document file: its repository (every version, the file), its
// event processor (streams become new models) and its current context, which
// every view of the document follows. The document is the main context
// bridge and the delegate of both the processor and the repository: each
// edit reaches the repository as a new version, each focus change of the
// repository (undo, redo, a branch switch, a remote change, opening) comes
// back as command 150, and the platform's save operations map onto the
// repository's save, save as and export.
//
// Made through the factories only (the processor and the repository hold
// the document weakly). Main thread only. The repository's remote updates
// are held back for exactly the length of one processEventStream, so no
// remote change lands in the middle of an edit or a drag.

#include "editor/KesAction.h"
#include "editor/KesCommandRegistry.h"
#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "editor/KesImportSession.h"
#include "editor/KesDocumentMirror.h"
#include "editor/KesSystemEventProcessor.h"
#include "platform/ui/KesPlatformDocument.h"
#include "storage/KesRepository.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <optional>

class KesDocument;
class KesSceneNavigator;
class KesWeakTimer;
class KesRunLoopTimer;
struct KesAlert;
using KesDocumentPtr = std::shared_ptr<KesDocument>;

// Posted after every successful write, autosaves included, with the
// identifier of the saved context's model as object.
inline const QString KesDocumentHasBeenSaved = QStringLiteral("KesDocumentHasBeenSaved");

// How a document is made up: the command classes its streams are offered to
// (the registry unless given) and what is done to each repository it makes
// before first use (tests install their usage sinks and users there).
struct KesDocumentEnvironment {
    std::optional<KesActionClassList> actionClasses;
    std::function<void(KesRepository &)> prepareRepository;
    // The importers of dropped and opened files, and the progress sheet;
    // without an importer nothing is imported.
    KesImportSessionFactory importSessionFactory;
    KesProgressPanelFactory progressPanelFactory;
};

class KesDocument final : public KesPlatformDocument,
                          public KesContextBridge,
                          public KesSystemEventProcessorDelegate,
                          public KesRepositoryDelegate,
                          public std::enable_shared_from_this<KesDocument> {
public:
    // The format of every version this application writes.
    static constexpr std::int64_t documentFormat = KesDocumentFormat_Current;
    static constexpr bool autosavesInPlace = true;
    static constexpr bool preservesVersions = false;
    // The one document type read and written: the application's identifier.
    static QString documentType();

    // ---- creation
    // An empty repository, a processor, and the empty context of the empty
    // model; the document of a file being opened starts so.
    static KesDocumentPtr document(KesDocumentEnvironment environment = {});
    // A new untitled document: one version of one scene "Scene 1" of
    // 320 × 568 at the origin, without layers or events.
    static KesDocumentPtr untitledDocument(KesDocumentEnvironment environment = {});
    // A document whose one version is the context's model.
    static KesDocumentPtr documentWithContext(const KesContextPtr &context, KesDocumentEnvironment environment = {});
    // The document of a file: made empty, then read; null with the error.
    static KesDocumentPtr documentForURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError, KesDocumentEnvironment environment = {});

    // Use the factories: the document is made whole only once it is shared.
    explicit KesDocument(KesDocumentEnvironment environment);
    ~KesDocument() override;

    const KesRepositoryPtr &repository() const { return m_repository; }
    const std::shared_ptr<KesSystemEventProcessor> &eventProcessor() const { return m_eventProcessor; }
    const KesContextPtr &documentContext() const { return m_context; }
    void setMirrorController(std::shared_ptr<KesDocumentMirror> controller) { m_mirrorController = std::move(controller); }
    const std::shared_ptr<KesDocumentMirror> &mirrorController() const { return m_mirrorController; }
    // The repeating sync, once sync() has run.
    const KesWeakTimer *syncTimer() const { return m_syncTimer.get(); }
    bool isAddingNewVersionLocally() const { return m_isAddingNewVersionLocally; }

    // Only with an importer installed.
    bool canImportContent() const override { return m_environment.importSessionFactory != nullptr; }

    // ---- reading, writing, saving (KesPlatformDocument)
    // Asserts the document type; the change count is cleared after a read.
    bool readFromURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError) override;
    // Save and autosave in place save in place, save as and autosave as save
    // under the new name, save to and autosave elsewhere export.
    bool writeToURL(const QUrl &url, const QString &type, KesSaveOperation operation, const QUrl &originalContentsURL,
                    KesPlatformErrorPtr *outError) override;
    // The platform's save; the caller's completion runs first, then a
    // successful save, save as or autosave clears the change count. A save,
    // save as or save to after an undo or redo first makes it permanent (as
    // closing does), so the file opens on what the window shows; the redo
    // is then gone, the undone edits stay in the history. An autosave
    // writes the history as it stands.
    void saveToURL(const QUrl &url, const QString &type, KesSaveOperation operation, SaveCompletion completion) override;
    // A new repository and the empty context, then the file is read again.
    bool revertToContentsOfURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError) override;
    // Makes a pending branch undo permanent; then the document may close.
    bool canCloseDocument();
    // The repository makes a pending branch undo permanent. A document whose
    // file held every change before (saved after the undo) writes the
    // commit in place at once and stays unedited: the commit only records
    // the undo that was saved, and the file then opens on what it showed.
    void commitPendingBranchUndoIfNeeded();

    // ---- processing and versions
    // KesContextBridge
    void processEventStream(const KesSystemEventStreamPtr &stream) override;
    KesProcessingContextPtr context() const override { return m_context; }
    // KesSystemEventProcessorDelegate
    void setContext(const KesProcessingContextPtr &context) override;
    bool needsContextBeforeAddingNewVersion() const override { return false; }
    bool addNewVersionForModel(const KesModelPtr &model, const QString &info) override;
    // The same with the context's model.
    bool addNewVersionForCurrentModelWithInfo(const QString &info);
    void undo() { m_repository->undo(); }
    void redo() { m_repository->redo(); }
    bool canUndo() const { return m_repository->canUndo(); }
    bool canRedo() const { return m_repository->canRedo(); }
    QString undoActionName() const { return m_repository->undoActionName(); }
    QString redoActionName() const { return m_repository->redoActionName(); }

    // ---- KesRepositoryDelegate
    void repositoryDidChangeFocusedVersion(KesRepository &repository, const KesVersionPtr &version) override;
    std::int64_t documentFormatForRepository(const KesRepository &) override { return documentFormat; }
    KesFocusIntent focusIntentForAddingNewVersion() override;
    KesFocusIntent focusIntentForChangingBranch() override;
    KesFocusIntent focusIntentForClosingDocument() override;
    KesFocusIntent focusIntentForAddingNewBranch() override;

    // ---- import
    // As new scenes; deleteInitialScene asks the import command to remove
    // the empty first scene.
    void importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects, bool deleteInitialScene);
    // Into a scene at a model point, keeping the initial scene.
    void importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects, const std::shared_ptr<const KesSceneNavigator> &sceneNavigator,
                              KesPoint3D point);
    // Layers are made exactly when a scene navigator is given; the imported
    // model goes to the import command (160), an error to the import alert
    // (first, when both arrive). Without an importer: the alert "Import is
    // not available." and nothing changes.
    void importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects, const std::shared_ptr<const KesSceneNavigator> &sceneNavigator,
                              KesPoint3D point, bool deleteInitialScene);
    void showImportAlertForError(const KesImportErrorPtr &error);

    // ---- actions
    // A new document of the present context with one version, named after
    // this one with " Without History" before the extension; it joins the
    // shared document controller.
    // Its windows are made and shown.
    KesDocumentPtr duplicateWithoutHistory();
    // Pops the sender's menu up below it; nothing for a sender without one.
    void showCloudMenu(QWidget *sender);
    // Syncs with the remote server (nothing without one), then every 0.1 s
    // while no drag runs; a failure is only logged.
    void sync();
    // The remote server's history replaces this one; a failure is only logged.
    void replace();

protected:
    // Points the document file's store at the destination the moment the
    // saved file reached it.
    void didMoveWrittenContents(const QUrl &writtenURL, const QUrl &destinationURL, KesSaveOperation operation) override;

private:
    // init: the repository, the processor and the empty context.
    void initialize();
    void makeRepository();
    void syncTimerFired(KesRunLoopTimer &timer);
    // Before a save the designer asked for: an undo or redo still pending
    // is made permanent, so the file opens on what the window shows.
    void commitUndoBeforeSaving(KesSaveOperation operation);
    KesFocusIntent askFocusIntent(const QString &message, const QString &informative, const QStringList &buttons,
                                  std::initializer_list<KesFocusIntent> answers);

    KesDocumentEnvironment m_environment;
    KesRepositoryPtr m_repository;
    std::shared_ptr<KesSystemEventProcessor> m_eventProcessor;
    KesContextPtr m_context;
    std::shared_ptr<KesDocumentMirror> m_mirrorController;
    std::unique_ptr<KesWeakTimer> m_syncTimer;
    bool m_isAddingNewVersionLocally = false;
    // Imports still running; each leaves at its completion.
    std::vector<KesImportSessionPtr> m_imports;
};

// The application's document controller: the open documents, in the order
// they joined, and how documents are opened, found and shown.
class KesDocumentController {
public:
    // The completion of an open: the document (null on failure), whether it
    // was open already (its windows were brought forward then), the error.
    using OpenCompletion = std::function<void(KesDocumentPtr document, bool alreadyOpen, KesPlatformErrorPtr error)>;

    static KesDocumentController &shared();

    void addDocument(const KesDocumentPtr &document);
    void removeDocument(const KesDocument *document);
    const std::vector<KesDocumentPtr> &documents() const { return m_documents; }
    // Every open document makes its pending branch undo permanent, in order,
    // before the unsaved ones are reviewed (the review is the caller's).
    void reviewUnsavedDocuments(const std::function<void()> &review);

    // How the documents this controller makes are made up (command classes,
    // importers); the composition root sets it once at start-up.
    void setDocumentEnvironment(KesDocumentEnvironment environment) { m_environment = std::move(environment); }
    const KesDocumentEnvironment &documentEnvironment() const { return m_environment; }

    // Whether documents of this type are read as documents (the application's
    // own type) rather than imported.
    bool handlesDocumentType(const QString &type) const;
    // The document one of whose windows is the active window (or holds the
    // focus), else nullptr.
    KesDocumentPtr currentDocument() const;
    // The open document whose file is at the URL (the same file by its
    // canonical path), else nullptr.
    KesDocumentPtr documentForURL(const QUrl &url) const;
    // The document whose windows include this one, else nullptr.
    KesDocumentPtr documentForWindow(const QWidget *window) const;

    // A new untitled document joins the controller, its windows made and
    // shown; null with the error when it could not be made.
    KesDocumentPtr openUntitledDocumentAndDisplay(KesPlatformErrorPtr *outError);
    // Opens the file as a document. A file already open brings its windows
    // forward and completes with alreadyOpen; otherwise the document is read,
    // joins the controller and, when display is true, its windows are made
    // and shown. The completion runs once, before this returns; presenting
    // an error is the caller's (presentError).
    void openDocumentWithContentsOfURL(const QUrl &url, bool display, const OpenCompletion &completion);
    // The alert of an error: its description as the message (the title when
    // it has none, "The operation could not be completed." without either),
    // its reason and suggestion as the text, one "OK".
    static KesAlert alertForError(const KesPlatformError &error, const QString &title = QString());
    // "The document “%1” could not be opened." for the file's name.
    static QString notOpenedTitle(const QUrl &url);
    // Shows that alert through the installed alert presenter.
    void presentError(const KesPlatformErrorPtr &error, const QString &title = QString()) const;
    // Brings the document's windows forward, the first one active.
    static void displayDocument(KesDocument &document);

private:
    std::vector<KesDocumentPtr> m_documents;
    KesDocumentEnvironment m_environment;
};
