/*
 * Ties a context (the model and its settings) to a repository of versions and to the windows that
 * show it. Changes arrive in two ways: setContext takes a new context and tells the observers, and
 * the repository, which has the document as its delegate, reports a newly focused version, which
 * goes through the event processor as a command. A save the user asks for and a close first settle
 * a pending undo in the repository. The controller at the end keeps the open documents, finds them
 * by file or window, and opens new ones.
 */
#include "document/KesDocument.h"

#include "model/KesCosmos.h"

#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesValueBoxing.h"
#include "foundation/KesWeakTimer.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesCommand.h"
#include "model/KesCosmos.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "platform/system/KesBundle.h"
#include "platform/ui/KesAlert.h"
#include "platform/ui/KesMenuPopUp.h"
#include "storage/KesPersonalizator.h"
#include "storage/KesServer_Local.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <algorithm>
#include <limits>

// ---- creation

QString KesDocument::documentType() { return KesBundle::bundleIdentifier(); }

KesDocument::KesDocument(KesDocumentEnvironment environment) : m_environment(std::move(environment)) {}

KesDocument::~KesDocument()
{
    WDMNotificationCenter::removeObserver(this);
    if (m_syncTimer) m_syncTimer->invalidate();
    // The members go in the order they would, so that the history's objects
    // are gone before the identity map is swept of them. The repository's
    // hold on the map keeps it past the statics' end.
    const KesCosmosPtr cosmos = m_repository ? m_repository->cosmos() : nullptr;
    m_imports.clear();
    m_syncTimer.reset();
    m_mirrorController.reset();
    m_context.reset();
    m_eventProcessor.reset();
    m_repository.reset();
    if (cosmos) cosmos->sweepGoneObjects();
}

void KesDocument::makeRepository()
{
    // A revert comes here too, so the environment's hook prepares each new repository, not just
    // the first.
    m_repository = KesRepository::repositoryWithDelegate(shared_from_this());
    if (m_environment.prepareRepository) m_environment.prepareRepository(*m_repository);
}

// Kept out of the constructor because shared_from_this needs a shared pointer that already owns
// the object; document() makes that pointer and then calls this. The empty model gives m_context a
// value for the methods that read its model without a check.
void KesDocument::initialize()
{
    makeRepository();
    m_eventProcessor = m_environment.actionClasses ? KesSystemEventProcessor::eventProcessorWithDelegate(shared_from_this(), *m_environment.actionClasses)
                                                   : KesSystemEventProcessor::eventProcessorWithDelegate(shared_from_this());
    setContext(KesContext::emptyContext()->replacingModel(KesModel::empty()));
}

KesDocumentPtr KesDocument::document(KesDocumentEnvironment environment)
{
    auto document = std::make_shared<KesDocument>(std::move(environment));
    document->initialize();
    return document;
}

KesDocumentPtr KesDocument::untitledDocument(KesDocumentEnvironment environment)
{
    const KesModelPtr model =
        KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("Scene 1"), cg::Rect(0, 0, 320, 568), {})}, {});
    return documentWithContext(KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings(), KesEmptyInterfaceArray()),
                               std::move(environment));
}

KesDocumentPtr KesDocument::documentWithContext(const KesContextPtr &context, KesDocumentEnvironment environment)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "A document is made of a context with a model");
    // document() has already set an empty context, which the given one replaces. Adding its model
    // as the initial version gives the history its first entry, on which later versions build.
    KesDocumentPtr document = KesDocument::document(std::move(environment));
    document->setFileType(documentType());
    document->setContext(context);
    document->m_repository->addInitialModelVersion(context->model());
    return document;
}

KesDocumentPtr KesDocument::documentForURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError, KesDocumentEnvironment environment)
{
    KesDocumentPtr document = KesDocument::document(std::move(environment));
    // On failure the half-made document is dropped here and the caller gets null, with the reason
    // in outError if initForURL set one.
    if (!document->initForURL(url, type, outError)) return nullptr;
    return document;
}

// ---- reading, writing, saving

bool KesDocument::readFromURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError)
{
    KES_ASSERT(type == documentType(), "Unsupported document format: %@", type);
    // The context arrives with the repository's focus change while it opens
    // the file; clearing the count afterwards leaves no unsaved change.
    if (const KesPlatformErrorPtr error = m_repository->openFromURL(url)) {
        if (outError) *outError = error;
        return false;
    }
    updateChangeCount(KesDocumentChange::Cleared);
    return true;
}

bool KesDocument::writeToURL(const QUrl &url, const QString &type, KesSaveOperation operation, const QUrl &originalContentsURL,
                             KesPlatformErrorPtr *outError)
{
    KES_ASSERT(type == documentType(), "Unsupported document format: %@", type);
    KesPlatformErrorPtr error;
    // Six operations come down to three repository calls, so an autosave writes in the same way as
    // the save it stands beside. The original's URL goes along to each of them.
    switch (operation) {
    case KesSaveOperation::Save:
    case KesSaveOperation::AutosaveInPlace: error = m_repository->saveToURL(url, originalContentsURL); break;
    case KesSaveOperation::SaveAs:
    case KesSaveOperation::AutosaveAs: error = m_repository->saveAsURL(url, originalContentsURL); break;
    case KesSaveOperation::SaveTo:
    case KesSaveOperation::AutosaveElsewhere: error = m_repository->exportAsURL(url, originalContentsURL); break;
    }
    if (error) {
        if (outError) *outError = error;
        return false;
    }
    // Observers get the model's identifier as the sender, so one that filters by sender must
    // register with that same pointer. The document itself is the sender when there is no model.
    const KesModelPtr &model = m_context ? m_context->model() : nullptr;
    WDMNotificationCenter::postNotificationName(KesDocumentHasBeenSaved, model ? static_cast<const void *>(model->redovovID().get()) : this);
    return true;
}

void KesDocument::didMoveWrittenContents(const QUrl &writtenURL, const QUrl &destinationURL, KesSaveOperation)
{
    // Saving in place and under a new name leave the store on the file they
    // wrote, which the rename has just moved; an export's store is dropped.
    const std::shared_ptr<KesServer_Local> &store = m_repository->localServer();
    // A store that sits on some other path has not written this file as its own and is left alone.
    if (store && store->database()->databasePath() == writtenURL.toLocalFile()) store->changeURL(destinationURL);
}

void KesDocument::commitUndoBeforeSaving(KesSaveOperation operation)
{
    // A file opens on its focused branch's head, which an undo leaves where
    // it was: written as it stands, the file would open on the edit the
    // window no longer shows. A save the designer asks for (in place, as a
    // new file or a copy) first makes the undo permanent, as a close does;
    // the undone edits stay in the history. An autosave writes the history
    // as it stands, so a pause after an undo never takes the redo away; the
    // close then commits and writes the undo.
    if (operation == KesSaveOperation::AutosaveInPlace || operation == KesSaveOperation::AutosaveAs ||
        operation == KesSaveOperation::AutosaveElsewhere)
        return;
    // Only an undo or a redo: a past version picked from the history is
    // asked about when the document closes.
    if (!m_repository->isFocusOnPastVersion() || m_repository->intent() != KesFocusIntent_UndoFirst) return;
    // A refusal is logged and does not stop the save.
    if (const KesRepositoryErrorPtr refusal = m_repository->commitPendingBranchUndoIfNeeded())
        KesLog("The undo could not be made permanent before saving: %@", refusal->description());
}

void KesDocument::saveToURL(const QUrl &url, const QString &type, KesSaveOperation operation, SaveCompletion completion)
{
    // Must come before the platform's save, which writes the repository as it stands.
    commitUndoBeforeSaving(operation);
    const std::weak_ptr<KesDocument> weak = weak_from_this();
    KesPlatformDocument::saveToURL(url, type, operation, [weak, operation, completion = std::move(completion)](const KesPlatformErrorPtr &error) {
        // The caller's completion runs even if the document is gone by now, and before the count
        // is cleared. An operation that does not make the destination the document's file leaves
        // the count alone, since the changes are still missing from that file.
        if (completion) completion(error);
        const KesDocumentPtr document = weak.lock();
        if (!document || error) return;
        if (makesDestinationTheFile(operation)) document->updateChangeCount(KesDocumentChange::Cleared);
    });
}

bool KesDocument::revertToContentsOfURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError)
{
    // The old repository goes with its history, and the empty context takes its model out of view
    // before the base class carries on with the revert.
    makeRepository();
    setContext(KesContext::emptyContext()->replacingModel(KesModel::empty()));
    return KesPlatformDocument::revertToContentsOfURL(url, type, outError);
}

bool KesDocument::canCloseDocument()
{
    // Closing is not refused here; a pending undo is settled first, which may save the file.
    commitPendingBranchUndoIfNeeded();
    return true;
}

void KesDocument::commitPendingBranchUndoIfNeeded()
{
    // Read before the commit, which would hide whether earlier changes were there. A document
    // saved since its undo goes from unedited to edited and is written below; one with unsaved
    // work, or with no file yet, is left to the usual question.
    const bool wasEdited = isDocumentEdited();
    m_repository->commitPendingBranchUndoIfNeeded();
    // The commit is a focus change and marks the document changed; saved
    // since the undo, the designer has no change to be asked about. A
    // failed write leaves it edited, and the close asks as usual.
    if (wasEdited || !isDocumentEdited() || fileURL().isEmpty()) return;
    // An autosave, so that commitUndoBeforeSaving returns at once instead of committing a second
    // time.
    saveToURL(fileURL(), fileType().isEmpty() ? documentType() : fileType(), KesSaveOperation::AutosaveInPlace, nullptr);
}

// ---- processing and versions

void KesDocument::processEventStream(const KesSystemEventStreamPtr &stream)
{
    // Held by value: a revert met inside the walk replaces the repository.
    const KesRepositoryPtr repository = m_repository;
    // Remote updates are off for the length of the walk, so they do not mix with the events being
    // processed.
    repository->disableRemoteUpdates();
    m_eventProcessor->processEventStream(stream);
    repository->enableRemoteUpdates();
}

void KesDocument::setContext(const KesProcessingContextPtr &context)
{
    // A null context fails the assertion just as one of another class does, since the cast gives
    // null for both.
    KesContextPtr documentContext = std::dynamic_pointer_cast<const KesContext>(context);
    KES_ASSERT(documentContext != nullptr, "A document's context is a KesContext");
    m_context = std::move(documentContext);
    // Sent after m_context is set: an observer that reads the context from the document gets the
    // new one. The mirror is told last, if there is one.
    KesContextBridgePostChangeNotification(this);
    if (m_mirrorController) m_mirrorController->didChangeFocusedVersion();
}

bool KesDocument::addNewVersionForModel(const KesModelPtr &model, const QString &info)
{
    // The repository reports a focus change back through repositoryDidChangeFocusedVersion. The
    // flag tells that method that the model came from here and need not be processed again. Left
    // set after an exception, it would make later focus changes go unprocessed, hence the catch.
    m_isAddingNewVersionLocally = true;
    KesVersionPtr version;
    try {
        version = m_repository->addNewVersionOfFocusedVersionWithModel(model, info);
    } catch (...) {
        m_isAddingNewVersionLocally = false;
        throw;
    }
    m_isAddingNewVersionLocally = false;
    return version != nullptr;
}

bool KesDocument::addNewVersionForCurrentModelWithInfo(const QString &info) { return addNewVersionForModel(m_context->model(), info); }

// ---- repository delegate

void KesDocument::repositoryDidChangeFocusedVersion(KesRepository &, const KesVersionPtr &version)
{
    // A version the document did not add itself has to be brought into the context. It is sent as
    // a command, so it takes the same way through the event processor as other events.
    if (!m_isAddingNewVersionLocally && version) {
        KesModelPtr model = version->model();
        const KesModelPtr &present = m_context ? m_context->model() : nullptr;
        // The user keeps their selection and the scene, layer and event they edit.
        if (present && !present->isEmpty()) model = KesPersonalizator::personalizeModel(model, present);
        processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_RepositoryFocus, model)));
    }
    // Opening a file counts as a change here too; readFromURL clears it afterwards.
    updateChangeCount(KesDocumentChange::Done);
}

KesFocusIntent KesDocument::askFocusIntent(const QString &message, const QString &informative, const QStringList &buttons,
                                           std::initializer_list<KesFocusIntent> answers)
{
    const KesAlert alert{message, informative, buttons, KesAlertStyle::Warning};
    const KesModalResponse response = KesInstalled<KesAlertPresenter>::current()->runModalSheetForWindow(windowForSheet(), alert);
    const std::vector<KesFocusIntent> byButton(answers);
    // Answers are listed in button order: the second button gives index 1 and so the second
    // answer. A response that matches no button takes the last answer, which is Cancel where the
    // question offers it and undo first in the closing question.
    const long index = response - KesAlertFirstButtonReturn;
    if (index >= 0 && index < static_cast<long>(byButton.size())) return byButton[static_cast<std::size_t>(index)];
    return byButton.back();
}

KesFocusIntent KesDocument::focusIntentForChangingBranch()
{
    const KesVersionPtr &focused = m_repository->focusedVersion();
    // With nothing focused, or a focused version that has no parent, the question is left out.
    if (!focused || !focused->parentVersion()) return KesFocusIntent_JustDoIt;
    return askFocusIntent(QStringLiteral("Undo before changing branch?"),
                          QStringLiteral("Your current version is a past version of your current branch. Do you wish to undo to the current version "
                                         "before switching to other branch?"),
                          {QStringLiteral("Undo and Change Branch"), QStringLiteral("Just Change Branch"), QStringLiteral("Cancel")},
                          {KesFocusIntent_UndoFirst, KesFocusIntent_JustDoIt, KesFocusIntent_Cancel});
}

KesFocusIntent KesDocument::focusIntentForClosingDocument()
{
    const KesVersionPtr &focused = m_repository->focusedVersion();
    if (!focused || !focused->parentVersion()) return KesFocusIntent_JustDoIt;
    // There is no Cancel here: the document closes under either answer, and only the undo is in
    // question.
    return askFocusIntent(QStringLiteral("Undo before closing document?"),
                          QStringLiteral("You are currently viewing a past version of your current branch. Do you wish to undo to this version "
                                         "before closing the document?"),
                          {QStringLiteral("Just Close Document"), QStringLiteral("Undo and Close Document")},
                          {KesFocusIntent_JustDoIt, KesFocusIntent_UndoFirst});
}

// The focused version is not checked as in the two questions above: this one is put each time the
// method is called. Going on without the undo is answered with NewBranch, not JustDoIt.
KesFocusIntent KesDocument::focusIntentForAddingNewVersion()
{
    return askFocusIntent(QStringLiteral("Undo or Add New Branch?"),
                          QStringLiteral("Your current version is a past version of your current branch. You made changes to the current version. "
                                         "Before adding the new branch, do you wish to undo your current branch to your current version, or just "
                                         "add the new branch?"),
                          {QStringLiteral("Undo and Change"), QStringLiteral("Add New Branch"), QStringLiteral("Cancel")},
                          {KesFocusIntent_UndoFirst, KesFocusIntent_NewBranch, KesFocusIntent_Cancel});
}

KesFocusIntent KesDocument::focusIntentForAddingNewBranch()
{
    return askFocusIntent(QStringLiteral("Undo Before Adding New Branch?"),
                          QStringLiteral("Your current version is a past version of your current branch. You tried to add new branch. Before adding "
                                         "the new branch, do you wish to undo your current branch to your current version and add a new branch, or "
                                         "just add a new branch?"),
                          {QStringLiteral("Undo and Add Brunch"), QStringLiteral("Just Add Branch"), QStringLiteral("Cancel")},
                          {KesFocusIntent_UndoFirst, KesFocusIntent_NewBranch, KesFocusIntent_Cancel});
}

// ---- import

void KesDocument::importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects, bool deleteInitialScene)
{
    // NaN coordinates mark a point nobody gave, where (0, 0, 0) would be a real place.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    importContentObjects(contentObjects, nullptr, KesPoint3D{nan, nan, nan}, deleteInitialScene);
}

void KesDocument::importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects,
                                       const std::shared_ptr<const KesSceneNavigator> &sceneNavigator, KesPoint3D point)
{
    importContentObjects(contentObjects, sceneNavigator, point, false);
}

void KesDocument::importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects,
                                       const std::shared_ptr<const KesSceneNavigator> &sceneNavigator, KesPoint3D point, bool deleteInitialScene)
{
    if (!m_environment.importSessionFactory) {
        // Said in the window, as Export says it, rather than only in the log.
        KesLog("No importer is installed; %ld objects were not imported", static_cast<long>(contentObjects.size()));
        // Without a presenter only the log line is left.
        if (const auto presenter = KesInstalled<KesAlertPresenter>::current())
            presenter->beginSheetModalForWindow(
                windowForSheet(),
                KesAlert{QStringLiteral("Import is not available."),
                         QStringLiteral("This version of Tirra cannot import images, videos or documents yet. Nothing has been changed."),
                         {QStringLiteral("OK")},
                         KesAlertStyle::Informational},
                [](KesModalResponse) {});
        return;
    }
    const KesImportSessionPtr controller = m_environment.importSessionFactory(contentObjects, sceneNavigator != nullptr);
    // The document holds the session while it runs. The callbacks below hold it weakly, since a
    // session that owned itself through its own completion would not be freed.
    m_imports.push_back(controller);
    // A session that asks for no progress, or an environment without a factory, leaves the panel
    // null, and the import runs without it.
    const KesProgressPanelPtr panel =
        controller->shouldShowProgress() && m_environment.progressPanelFactory ? m_environment.progressPanelFactory() : nullptr;
    if (panel) panel->showProgressPanelOnWindow(windowForSheet());

    const std::weak_ptr<KesDocument> weak = weak_from_this();
    const std::weak_ptr<KesImportSession> weakController = controller;
    const KesProgressSourcePtr progress =
        controller->beginImportingAllObjectsWithCompletion([weak, weakController, sceneNavigator, point, deleteInitialScene](
                                                               const KesModelPtr &model, const KesImportErrorPtr &error) {
            // The running import does not keep a closed document alive; its result is then
            // dropped.
            const KesDocumentPtr document = weak.lock();
            if (!document) return;
            // Dropped from the running imports only after this call: the list may hold the last reference.
            const KesImportSessionPtr finished = weakController.lock();
            std::erase(document->m_imports, finished);
            // Error and model are looked at separately: a result with both shows the alert and is
            // still imported, one with neither just ends.
            if (error) document->showImportAlertForError(error);
            if (!model) return;
            // Without a navigator the destination is the model as it stands when the import ends,
            // so edits made meanwhile are in it.
            const KesObjectPtr destination = sceneNavigator ? KesObjectPtr(sceneNavigator)
                                                            : KesObjectPtr(KesModelNavigator::navigatorWithModel(document->m_context->model()));
            const auto data = ns::Dictionary::dictionaryWithPairs({
                {ns::str("destinationNavigator"), destination},
                {ns::str("sourceModel"), model},
                {ns::str("point"), kes::valueWithKesPoint3D(point)},
                {ns::str("shouldDeleteInitialScene"), ns::Number::numberWithBool(deleteInitialScene)},
            });
            document->processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_Import, data)));
        });
    if (panel && progress)
        progress->addCallback([panel, weakController](const KesProgressSource &node, double) {
            panel->updateProgress(node.progress(), node.titleWithCount());
            if (node.isFinished()) panel->hideProgressPanel();
            // The click is noticed at a progress report, not at the moment it is made. A session
            // already gone is passed over.
            if (panel->didClickCancel())
                if (const KesImportSessionPtr running = weakController.lock()) running->cancel();
        });
}

void KesDocument::showImportAlertForError(const KesImportErrorPtr &error)
{
    // A null error gives an alert with no further text.
    const KesAlert alert{QStringLiteral("Could not import file."), error ? error->info() : QString(), {QStringLiteral("OK")}, KesAlertStyle::Critical};
    KesInstalled<KesAlertPresenter>::current()->beginSheetModalForWindow(windowForSheet(), alert, [](KesModalResponse) {});
}

// ---- actions

KesDocumentPtr KesDocument::duplicateWithoutHistory()
{
    const QFileInfo name(displayName());
    const QString extension = name.suffix();
    // Logo.ext becomes Logo Without History.ext. Just the last suffix is split off, so A.b.ext
    // keeps A.b as its base.
    const QString base = extension.isEmpty() ? name.fileName() : name.completeBaseName();
    // The same context in a new document gives a repository that starts with one version, the
    // present model; the original's history stays behind.
    KesDocumentPtr duplicate = documentWithContext(m_context, m_environment);
    duplicate->setDisplayName(base + QStringLiteral(" Without History") + (extension.isEmpty() ? QString() : QStringLiteral(".") + extension));
    // From here the controller's list owns the duplicate, so it lives on when the caller ignores
    // the result.
    KesDocumentController::shared().addDocument(duplicate);
    duplicate->makeWindowControllers();
    duplicate->showWindows();
    return duplicate;
}

void KesDocument::showCloudMenu(QWidget *sender)
{
    if (!sender) return;
    if (QMenu *menu = KesMenuOfView(*sender)) KesPopUpMenuAtRectangle(*menu, sender->rect(), *sender, true);
}

void KesDocument::sync()
{
    m_repository->syncRemoteServerThen([](const KesRepositoryErrorPtr &error) {
        if (error) KesLog("Could not sync remote server: %@", error->description());
    });
    // The timer calls sync again through syncTimerFired; the test lets just the first call create
    // it, so the calls do not pile up timers. The destructor invalidates it.
    if (!m_syncTimer)
        m_syncTimer = KesWeakTimer::scheduledTimerWithTimeInterval(0.1, shared_from_this(), &KesDocument::syncTimerFired, nullptr, true, false);
}

void KesDocument::syncTimerFired(KesRunLoopTimer &) { sync(); }

void KesDocument::replace()
{
    m_repository->replaceWithDataFromRemoteServerThen([](const KesRepositoryErrorPtr &error) {
        if (error) KesLog("Could not replace data from remote server: %@", error->description());
    });
}

// ---- the document controller

KesDocumentController &KesDocumentController::shared()
{
    static KesDocumentController controller;
    return controller;
}

void KesDocumentController::addDocument(const KesDocumentPtr &document)
{
    if (std::find(m_documents.begin(), m_documents.end(), document) == m_documents.end()) m_documents.push_back(document);
}

void KesDocumentController::removeDocument(const KesDocument *document)
{
    // This may drop the last reference and so destroy the document; the caller's plain pointer
    // must not be used afterwards unless something else owns it.
    std::erase_if(m_documents, [document](const KesDocumentPtr &each) { return each.get() == document; });
}

void KesDocumentController::reviewUnsavedDocuments(const std::function<void()> &review)
{
    // A copy, because committing can save and so run code that changes the list. The pending undos
    // are settled before the review starts, so a document that the commit itself saved has no
    // change left to be asked about.
    const std::vector<KesDocumentPtr> documents = m_documents;
    for (const KesDocumentPtr &document : documents) document->commitPendingBranchUndoIfNeeded();
    if (review) review();
}

bool KesDocumentController::handlesDocumentType(const QString &type) const { return type == KesDocument::documentType(); }

KesDocumentPtr KesDocumentController::documentForWindow(const QWidget *window) const
{
    if (!window) return nullptr;
    // The comparison is with the documents' own windows, so a child widget must be turned into its
    // window first, as currentDocument does.
    for (const KesDocumentPtr &document : m_documents)
        for (const QWidget *each : document->windows())
            if (each == window) return document;
    return nullptr;
}

KesDocumentPtr KesDocumentController::currentDocument() const
{
    // The active window may belong to no document, as a dialog's does; the window of the focused
    // widget is tried next.
    if (KesDocumentPtr active = documentForWindow(QApplication::activeWindow())) return active;
    const QWidget *focus = QApplication::focusWidget();
    return focus ? documentForWindow(focus->window()) : nullptr;
}

namespace {
// The same file, however the URL spells it: two URLs of one existing file
// share a canonical path; otherwise the plain paths are compared.
QString kesDocumentFileKey(const QUrl &url)
{
    if (!url.isLocalFile()) return url.toString(QUrl::NormalizePathSegments);
    const QFileInfo info(url.toLocalFile());
    // Empty for a file that does not exist, for instance one moved away since it was opened.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

KesDocumentPtr KesDocumentController::documentForURL(const QUrl &url) const
{
    if (url.isEmpty()) return nullptr;
    const QString key = kesDocumentFileKey(url);
    // Untitled documents have an empty URL and are passed over.
    for (const KesDocumentPtr &document : m_documents)
        if (!document->fileURL().isEmpty() && kesDocumentFileKey(document->fileURL()) == key) return document;
    return nullptr;
}

void KesDocumentController::displayDocument(KesDocument &document)
{
    document.showWindows();
    const std::vector<QWidget *> windows = document.windows();
    if (!windows.empty()) windows.front()->activateWindow();
}

KesDocumentPtr KesDocumentController::openUntitledDocumentAndDisplay(KesPlatformErrorPtr *outError)
{
    if (outError) outError->reset();
    // Making an untitled document cannot fail today; the error stays for
    // the callers, who must handle a null document all the same.
    const KesDocumentPtr document = KesDocument::untitledDocument(m_environment);
    addDocument(document);
    // displayDocument only shows windows and brings the first forward, so they are made before it.
    document->makeWindowControllers();
    displayDocument(*document);
    return document;
}

void KesDocumentController::openDocumentWithContentsOfURL(const QUrl &url, bool display, const OpenCompletion &completion)
{
    // A second document on one file would mean two histories for it, so the open one is brought
    // forward and reported with true.
    if (const KesDocumentPtr open = documentForURL(url)) {
        if (display) displayDocument(*open);
        if (completion) completion(open, true, nullptr);
        return;
    }
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(url, KesDocument::documentType(), &error, m_environment);
    if (!document) {
        // The repository's errors give a reason only: the message names the file.
        KesPlatformError named = error ? *error : KesPlatformError{QStringLiteral("NSCocoaErrorDomain"), 256, QString(), QString(), QString()};
        // A description that came with the error is kept.
        if (named.localizedDescription.isEmpty())
            named.localizedDescription = QStringLiteral("The document “%1” could not be opened.").arg(QFileInfo(url.path()).fileName());
        if (completion) completion(nullptr, false, std::make_shared<const KesPlatformError>(std::move(named)));
        return;
    }
    // Without display the document is open but gets no windows here; the completion receives it
    // all the same.
    addDocument(document);
    if (display) {
        document->makeWindowControllers();
        displayDocument(*document);
    }
    if (completion) completion(document, false, nullptr);
}

KesAlert KesDocumentController::alertForError(const KesPlatformError &error, const QString &title)
{
    QStringList details;
    if (!error.localizedFailureReason.isEmpty()) details << error.localizedFailureReason;
    if (!error.localizedRecoverySuggestion.isEmpty()) details << error.localizedRecoverySuggestion;
    KesAlert alert;
    // The error's own description comes first, then the caller's title, then a general sentence,
    // so the message has text even for an error with nothing in it.
    alert.messageText = !error.localizedDescription.isEmpty() ? error.localizedDescription
                        : !title.isEmpty()                    ? title
                                                              : QStringLiteral("The operation could not be completed.");
    alert.informativeText = details.join(QLatin1Char('\n'));
    alert.buttons = QStringList{QStringLiteral("OK")};
    return alert;
}

QString KesDocumentController::notOpenedTitle(const QUrl &url)
{
    // Names the last path component alone: for the file /work/Logo.ext the title speaks of
    // Logo.ext.
    return QStringLiteral("The document “%1” could not be opened.").arg(QFileInfo(url.toLocalFile()).fileName());
}

void KesDocumentController::presentError(const KesPlatformErrorPtr &error, const QString &title) const
{
    if (!error) return;
    const auto presenter = KesInstalled<KesAlertPresenter>::current();
    if (!presenter) return;
    // The alert hangs on the current document's window; with no such document, the presenter is
    // given a null window.
    const KesDocumentPtr current = currentDocument();
    presenter->beginSheetModalForWindow(current ? current->windowForSheet() : nullptr, alertForError(*error, title), [](KesModalResponse) {});
}
