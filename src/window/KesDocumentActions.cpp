/*
 * Runs saving, closing, reverting and quitting as chains of callbacks, where each step asks a
 * question or starts a save and passes the outcome on through a Done function. The callbacks hold
 * the document weakly, so a waiting question does not itself keep it alive. A failed save may lead
 * into Save As, whose own failure returns to the same alert. Closing takes the document off the
 * controller at once but releases it only later, from the event loop. Quitting puts the closing
 * question to the edited documents one at a time, and closes documents only after the last answer.
 */
#include "window/KesDocumentActions.h"

#include "document/KesDocument.h"
#include "platform/ui/KesAlert.h"
#include "platform/ui/KesFilePanel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

const QString KesDocumentFileSuffix = QStringLiteral("tirra");

namespace {

// Deletes the actions with the window they stand on, and turns the
// window's own close requests (its close button, QWidget::close) into the
// document's Close, which asks first and closes the windows itself.
class KesDocumentActionsHolder final : public QObject {
public:
    // The window becomes the holder's QObject parent, which both ties their lifetimes together and
    // gives eventFilter the object to compare with.
    KesDocumentActionsHolder(std::unique_ptr<KesDocumentActions> actions, QWidget *window) : QObject(window), m_actions(std::move(actions))
    {
        window->installEventFilter(this);
    }
    KesDocumentActions *actions() const { return m_actions.get(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || watched != parent()) return false;
        // Ignoring the event tells Qt that the window stays open, because the answer to the
        // question may come later. Returning true stops the event here; if the document may close,
        // close() hides the window itself.
        event->ignore();
        m_actions->close();
        return true;
    }

private:
    std::unique_ptr<KesDocumentActions> m_actions;
};

// Calling an empty std::function throws, and the menu actions and the autosave handler pass no
// Done, so outcomes are reported through this check.
void kesDocumentActionsReport(const KesDocumentActions::Done &done, bool result)
{
    if (done) done(result);
}

// The name the save panel suggests: the display name without its suffix.
QString kesDocumentSuggestedName(const KesDocument &document)
{
    // “Plan.v2.tirra” becomes “Plan.v2”, since only the last suffix is cut, while “Plan.v2” stays
    // whole because its suffix is not the document's. The comparison ignores case, so “Plan.TIRRA”
    // gives “Plan”.
    const QFileInfo name(document.displayName());
    return name.suffix().compare(KesDocumentFileSuffix, Qt::CaseInsensitive) == 0 ? name.completeBaseName() : name.fileName();
}

// Both are declared ahead of their callers; Save As and the failure alert call each other, as a
// failed Save As shows the alert and the alert can start another Save As.
void kesDocumentAsk(QWidget *window, const KesAlert &alert, std::function<void(KesModalResponse)> answered);
void kesDocumentSaveAs(const KesDocumentPtr &document, const QString &title, const KesDocumentActions::Done &done);

// The alert of a failed save. Where another file or place would keep the
// changes (a read-only file or folder, a full disk, a file that is gone),
// it offers Save As at once; the outcome is that of the Save As.
void kesDocumentPresentSaveError(const KesDocumentPtr &document, const KesPlatformErrorPtr &error, const QString &title,
                                 const KesDocumentActions::Done &done)
{
    // A file found read-only shows so in the title from now on.
    document->synchronizeWindowTitles();
    // The title arrives with its %1 still open and gets the display name here, so a caller must
    // pass a text with that placeholder.
    KesAlert alert = KesDocumentController::alertForError(*error, title.arg(document->displayName()));
    // Where another place would not help, the alert keeps the buttons it came with, and whatever
    // the answer, the save counts as failed.
    if (!KesFileFailureOffersSaveAs(error->cause)) {
        kesDocumentAsk(document->windowForSheet(), alert, [done](KesModalResponse) { kesDocumentActionsReport(done, false); });
        return;
    }
    // The order of the buttons matters: the callback below takes the first-button response for
    // Save As and treats the rest as giving up.
    alert.buttons = QStringList{QStringLiteral("Save As…"), QStringLiteral("Cancel")};
    const std::weak_ptr<KesDocument> weak = document;
    kesDocumentAsk(document->windowForSheet(), alert, [weak, done](KesModalResponse response) {
        const KesDocumentPtr owner = weak.lock();
        if (!owner || response != KesAlertFirstButtonReturn) return kesDocumentActionsReport(done, false);
        // The caller's done travels on instead of being called here, so a close or a quit waiting
        // for this save still goes ahead if Save As succeeds.
        kesDocumentSaveAs(owner, QStringLiteral("Save As"), done);
    });
}

const QString kesDocumentNotSaved = QStringLiteral("The document “%1” could not be saved.");

void kesDocumentSaveAs(const KesDocumentPtr &document, const QString &title, const KesDocumentActions::Done &done)
{
    // The panel is given the folder of the current file; an untitled document, or one whose URL is
    // not a local file, passes an empty directory.
    const QString directory = document->fileURL().isLocalFile() ? QFileInfo(document->fileURL().toLocalFile()).absolutePath() : QString();
    const std::optional<QUrl> url = KesInstalled<KesFilePanel>::current()->chooseSaveURL(
        title, KesDocumentFileSuffix, kesDocumentSuggestedName(*document), directory, document->windowForSheet());
    // A cancelled panel counts as not saved, which also stops a close or quit that was waiting for
    // it.
    if (!url) {
        kesDocumentActionsReport(done, false);
        return;
    }
    const std::weak_ptr<KesDocument> weak = document;
    // Save As writes the document's standard type whatever type the file had before, whereas
    // kesDocumentSave keeps an existing type.
    document->saveToURL(kesFilePanelWithSuffix(*url, KesDocumentFileSuffix), KesDocument::documentType(), KesSaveOperation::SaveAs,
                        [weak, done](const KesPlatformErrorPtr &error) {
                            // A null error means success. If the document went away while the save
                            // ran, there is no window left for an alert, so only the outcome is
                            // reported.
                            const KesDocumentPtr owner = weak.lock();
                            if (error && owner) return kesDocumentPresentSaveError(owner, error, kesDocumentNotSaved, done);
                            kesDocumentActionsReport(done, error == nullptr);
                        });
}

void kesDocumentSave(const KesDocumentPtr &document, const KesDocumentActions::Done &done)
{
    // Only a document with a file of its own saves in place; an untitled
    // one (or a duplicate, which has no file yet) asks where.
    if (document->fileURL().isEmpty()) {
        kesDocumentSaveAs(document, QStringLiteral("Save"), done);
        return;
    }
    // A document that has a file but no recorded type is written as the standard type.
    const QString type = document->fileType().isEmpty() ? KesDocument::documentType() : document->fileType();
    const std::weak_ptr<KesDocument> weak = document;
    document->saveToURL(document->fileURL(), type, KesSaveOperation::Save, [weak, done](const KesPlatformErrorPtr &error) {
        const KesDocumentPtr owner = weak.lock();
        // The alert takes over done, so it must not be reported here as well; the caller would
        // otherwise hear twice.
        if (error && owner) return kesDocumentPresentSaveError(owner, error, kesDocumentNotSaved, done);
        kesDocumentActionsReport(done, error == nullptr);
    });
}

// The answer comes back only through `answered`, so whatever depends on it belongs in that
// callback and not after the call.
void kesDocumentAsk(QWidget *window, const KesAlert &alert, std::function<void(KesModalResponse)> answered)
{
    const auto presenter = KesInstalled<KesAlertPresenter>::current();
    KES_ASSERT(presenter != nullptr, "An alert presenter is installed before documents open");
    presenter->beginSheetModalForWindow(window, alert, std::move(answered));
}

} // namespace

// ---- one document

KesDocumentActions::KesDocumentActions(const std::shared_ptr<KesDocument> &owner) : m_document(owner)
{
    // The actions sent from menus give no Done, so the outcome of these commands goes no further.
    addAction(QStringLiteral("performClose:"), [this](QObject *) { close(); });
    addAction(QStringLiteral("saveDocument:"), [this](QObject *) { save(); });
    addAction(QStringLiteral("saveDocumentAs:"), [this](QObject *) { saveAs(); });
    addAction(QStringLiteral("duplicateWithoutHistory:"), [this](QObject *) { duplicateWithoutHistory(); });
    addAction(QStringLiteral("revertDocumentToSaved:"), [this](QObject *) { revert(); });
    // The mirror buttons: the document's mirroring shows its popover.
    addAction(QStringLiteral("toggleMirrorPopover:"), [this](QObject *sender) {
        const KesDocumentPtr shown = document();
        if (shown && shown->mirrorController()) shown->mirrorController()->toggleMirrorPopover(sender);
    });
    // There is something to revert to only with a file and unsaved changes.
    addValidator(QStringLiteral("revertDocumentToSaved_validateMenuItem:"), [this](KesValidatedItem &) {
        // The test for unsaved changes stands only here: revert() itself asks for a file but not
        // for edits.
        const KesDocumentPtr shown = document();
        return shown && !shown->fileURL().isEmpty() && shown->isDocumentEdited();
    });
}

KesDocumentActions::~KesDocumentActions() = default;

// Call this after the window exists and while the document is held by a shared pointer. The
// returned pointer is good only as long as the window.
KesDocumentActions *KesDocumentActions::install(const std::shared_ptr<KesDocument> &document, QWidget *window)
{
    KES_ASSERT(window != nullptr, "Document actions stand on a window");
    // No one deletes the holder by hand; the window does so as its parent.
    auto *holder = new KesDocumentActionsHolder(std::make_unique<KesDocumentActions>(document), window);
    KesActionRoad::setWindowDocument(window, holder->actions());
    // An autosave that fails is told in the window, with Save As at hand.
    const std::weak_ptr<KesDocument> weak = document;
    // The handler is handed to the document itself, so a strong reference in it could keep the
    // document alive in a circle.
    document->setAutosaveFailureHandler([weak](const KesPlatformErrorPtr &error) {
        if (const KesDocumentPtr owner = weak.lock())
            kesDocumentPresentSaveError(owner, error, QStringLiteral("The document “%1” could not be autosaved."), nullptr);
    });
    return holder->actions();
}

void KesDocumentActions::save(Done done)
{
    // The actions refer to their document weakly. Locking it here keeps it alive for the length of
    // the call, and a command that comes after it has gone reports false.
    const KesDocumentPtr owner = document();
    if (!owner) return kesDocumentActionsReport(done, false);
    kesDocumentSave(owner, done);
}

void KesDocumentActions::saveAs(Done done)
{
    const KesDocumentPtr owner = document();
    if (!owner) return kesDocumentActionsReport(done, false);
    kesDocumentSaveAs(owner, QStringLiteral("Save As"), done);
}

// Calls `decided` with true when closing may go on: after Don't Save, or after a save that
// succeeded. Cancel, a failed save and a cancelled save panel all give false.
void KesDocumentActions::askToSaveChanges(KesDocument &document, std::function<void(bool proceed)> decided)
{
    KesAlert alert;
    alert.messageText = QStringLiteral("Do you want to save the changes made to the document “%1”?").arg(document.displayName());
    alert.informativeText = QStringLiteral("Your changes will be lost if you don’t save them.");
    alert.buttons = QStringList{QStringLiteral("Save"), QStringLiteral("Don’t Save"), QStringLiteral("Cancel")};
    // shared_from_this needs a document already owned by a shared pointer, so this can't be called
    // from the document's constructor.
    const std::weak_ptr<KesDocument> weak = document.shared_from_this();
    kesDocumentAsk(document.windowForSheet(), alert, [weak, decided = std::move(decided)](KesModalResponse response) {
        const KesDocumentPtr owner = weak.lock();
        // A document that has gone counts as a cancel, and so does a sheet that ends with the
        // general cancel response instead of the third button.
        if (!owner || response == KesAlertThirdButtonReturn || response == KesModalResponseCancel) return decided(false);
        if (response == KesAlertSecondButtonReturn) return decided(true);
        // An untitled document asks for a place first, so `decided` may wait for the save panel
        // and for a failure alert with its Save As.
        kesDocumentSave(owner, [decided](bool saved) { decided(saved); });
    });
}

// The caller must have settled unsaved changes already. The queued call goes to the application
// object, because Qt drops calls queued for an object that is destroyed first, as a window might
// be.
void KesDocumentActions::closeWithoutAsking(const std::shared_ptr<KesDocument> &document)
{
    // close() passes a locked weak pointer, which is null if the document went away during the
    // question.
    if (!document) return;
    // The windows are deleted only later with the document, so hiding them makes the close visible
    // at once.
    for (QWidget *window : document->windows()) window->hide();
    KesDocumentController::shared().removeDocument(document.get());
    // The document deletes its windows when it goes; the close may come from
    // inside one of their own event handlers, so the last reference is
    // dropped on the next turn of the event loop.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [keep = document]() mutable { keep.reset(); }, Qt::QueuedConnection);
}

void KesDocumentActions::close(Done done)
{
    const KesDocumentPtr owner = document();
    if (!owner) return kesDocumentActionsReport(done, false);
    // The document's own refusal comes before the question, so the user is not asked about a close
    // that can't happen.
    if (!owner->canCloseDocument()) return kesDocumentActionsReport(done, false);
    if (!owner->isDocumentEdited()) {
        closeWithoutAsking(owner);
        return kesDocumentActionsReport(done, true);
    }
    const std::weak_ptr<KesDocument> weak = owner;
    // The callback captures no `this`: the actions belong to the window and may be gone when the
    // answer comes.
    askToSaveChanges(*owner, [weak, done](bool proceed) {
        if (proceed) closeWithoutAsking(weak.lock());
        kesDocumentActionsReport(done, proceed);
    });
}

void KesDocumentActions::revert(Done done)
{
    const KesDocumentPtr owner = document();
    // Without a file there is nothing to read back, so no question is put.
    if (!owner || owner->fileURL().isEmpty()) return kesDocumentActionsReport(done, false);
    KesAlert alert;
    alert.messageText = QStringLiteral("Do you want to revert to the most recently saved version of the document “%1”?").arg(owner->displayName());
    alert.informativeText = QStringLiteral("Your current changes will be lost.");
    alert.buttons = QStringList{QStringLiteral("Revert"), QStringLiteral("Cancel")};
    const std::weak_ptr<KesDocument> weak = owner;
    kesDocumentAsk(owner->windowForSheet(), alert, [weak, done](KesModalResponse response) {
        const KesDocumentPtr document = weak.lock();
        if (!document || response != KesAlertFirstButtonReturn) return kesDocumentActionsReport(done, false);
        KesPlatformErrorPtr error;
        // File and type are looked up at the answer and not when the question was put, so a save
        // in between is taken into account.
        const QString type = document->fileType().isEmpty() ? KesDocument::documentType() : document->fileType();
        if (!document->revertToContentsOfURL(document->fileURL(), type, &error)) {
            // The failure is shown here, so the caller gets only false and need not present it
            // again.
            KesDocumentController::shared().presentError(error);
            return kesDocumentActionsReport(done, false);
        }
        kesDocumentActionsReport(done, true);
    });
}

void KesDocumentActions::duplicateWithoutHistory()
{
    if (const KesDocumentPtr owner = document()) owner->duplicateWithoutHistory();
}

// ---- the document controller

KesDocumentControllerActions::KesDocumentControllerActions(KesDocumentController &controller, std::function<void()> quit)
    : m_controller(controller), m_quit(quit ? std::move(quit) : std::function<void()>([] { QCoreApplication::quit(); }))
{
    addAction(QStringLiteral("newDocument:"), [this](QObject *) { newDocument(); });
    addAction(QStringLiteral("openDocument:"), [this](QObject *) { openDocument(); });
    addAction(QStringLiteral("terminate:"), [this](QObject *) { terminate(); });
}

KesDocumentControllerActions::~KesDocumentControllerActions() = default;

void KesDocumentControllerActions::newDocument()
{
    KesPlatformErrorPtr error;
    if (!m_controller.openUntitledDocumentAndDisplay(&error)) m_controller.presentError(error);
}

void KesDocumentControllerActions::openDocument()
{
    // The active window is passed to the panel; Qt gives null when none of the application's
    // windows is active.
    const std::optional<QUrl> url =
        KesInstalled<KesFilePanel>::current()->chooseFileToOpen(QStringLiteral("Open"), QStringList{KesDocumentFileSuffix}, QApplication::activeWindow());
    // A cancelled panel is not an error and ends quietly.
    if (!url) return;
    // The URL is copied because the local one may be gone when the callback runs. The callback
    // also uses `this`, so these actions must outlive the opening.
    m_controller.openDocumentWithContentsOfURL(*url, true, [this, file = *url](const KesDocumentPtr &, bool, const KesPlatformErrorPtr &error) {
        if (error) m_controller.presentError(error, KesDocumentController::notOpenedTitle(file));
    });
}

namespace {
// Reviews the edited documents from the index on, one question each, then
// closes everything and quits.
void kesDocumentsReviewFrom(const std::shared_ptr<std::vector<std::weak_ptr<KesDocument>>> &edited, std::size_t index,
                            const std::function<void(bool)> &finish)
{
    while (index < edited->size() && (*edited)[index].expired()) ++index;
    // Coming past the end means that no question was cancelled. Of A, B and C, with B closed
    // meanwhile, A is asked at index 0, then the loop moves from 1 to 2 and C is asked.
    if (index == edited->size()) return finish(true);
    const KesDocumentPtr document = (*edited)[index].lock();
    // The document's window comes forward first, so the user sees which document the sheet is
    // about.
    KesDocumentController::displayDocument(*document);
    // The next question starts from the answer to this one, so two sheets are never up at once.
    // The list is shared because it must last until the final answer.
    KesDocumentActions::askToSaveChanges(*document, [edited, index, finish](bool proceed) {
        if (!proceed) return finish(false);
        kesDocumentsReviewFrom(edited, index + 1, finish);
    });
}
} // namespace

void KesDocumentControllerActions::terminate(std::function<void(bool)> done)
{
    m_controller.reviewUnsavedDocuments([this, done] {
        // The edited documents are gathered once the controller calls back. They are held weakly,
        // so one that closes during the review is passed over.
        auto edited = std::make_shared<std::vector<std::weak_ptr<KesDocument>>>();
        for (const KesDocumentPtr &document : m_controller.documents())
            if (document->isDocumentEdited()) edited->push_back(document);
        // Nothing closes before the whole review is through: Don't Save on the first document
        // followed by Cancel on the second leaves both open, with their changes.
        kesDocumentsReviewFrom(edited, 0, [this, done](bool reviewed) {
            if (reviewed) {
                // The loop runs over a copy, since each close takes a document off the
                // controller's own list.
                const std::vector<KesDocumentPtr> open = m_controller.documents();
                for (const KesDocumentPtr &document : open) KesDocumentActions::closeWithoutAsking(document);
                m_quit();
            }
            // `done` hears true only after m_quit has been called, and false when the review was
            // stopped.
            if (done) done(reviewed);
        });
    });
}
