// The window controller carries out what commands leave in a context: a
// floating menu, an issue bubble, the text editor's Select All, imported
// content, the dialog before deleting scenes shown as symbols and an address
// to open; and it answers the canvas's camera and the split view's collapse.

#include "window/KesUIController.h"

#include "editor/KesSystemEvent.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/ui/KesAlert.h"

namespace {

// The answer of an alert's button in the deletion dialog: its tag, or the cancel response.
qint64 kesUIDeletionDialogTag(KesModalResponse response)
{
    if (response == KesAlertFirstButtonReturn) return KesDeleteSymbolScenesJustDeleteTag;
    if (response == KesAlertFirstButtonReturn + 1) return KesDeleteSymbolScenesDetachAndDeleteTag;
    return KesModalResponseCancel;
}

} // namespace

// ---- requests of a context

void KesUIController::showFloatingMenu(const std::shared_ptr<const KesInterface_FloatingMenu> &menu)
{
    if (m_floatingMenuPresenter) m_floatingMenuPresenter(menu);
}

void KesUIController::showError(const std::shared_ptr<const KesInterface_Error> &error)
{
    if (!error || !m_parts.errorController) return;
    const KesSystemEventOriginPtr origin = error->event() ? error->event()->origin() : nullptr;
    m_parts.errorController->showError(error->message(), error->rect(), origin, 2);
}

void KesUIController::hideError()
{
    if (m_parts.errorController) m_parts.errorController->hideError();
}

void KesUIController::selectAllInTextEditor()
{
    if (m_textEditor) m_textEditor->selectAllInTextEditor();
}

void KesUIController::importContent(const std::shared_ptr<const KesInterface_ImportContent> &request)
{
    if (!request || !m_parts.document) return;
    // The scene as the current model has it (the request was made against an earlier one).
    const KesContextPtr current = context();
    KesMagnetSceneNavigatorPtr navigator = request->sceneNavigator();
    if (navigator) navigator = current && current->model() ? navigator->equivalentNavigatorWithNewRootObject(current->model().get()) : nullptr;
    const auto sceneNavigator = std::dynamic_pointer_cast<const KesSceneNavigator>(navigator);
    // A scene gone from the current model takes nothing.
    if (request->sceneNavigator() && !sceneNavigator) return;
    m_parts.document->importContentObjects(request->contentObjects(), sceneNavigator, request->point());
}

void KesUIController::presentDialogForDeletingSymbolicatedScenes(const QStringList &sceneNames)
{
    if (sceneNames.isEmpty()) return;
    const bool one = sceneNames.size() == 1;
    const QString scenes = one ? QStringLiteral("scene \u201C%1\u201D").arg(sceneNames.first()) : QStringLiteral("%1 scenes").arg(sceneNames.size());
    const QString justDelete = QStringLiteral("Just Delete");
    const QString detachAndDelete = QStringLiteral("Detach & Delete");
    KesAlert alert;
    alert.style = KesAlertStyle::Informational;
    alert.messageText = QStringLiteral("Are you sure you want to delete %1?").arg(scenes);
    alert.informativeText = QStringLiteral("%1 being used as Symbol in this document. If you choose \u201C%2\u201D, symbol instances will display a "
                                           "placeholder image instead. If you choose \u201C%3\u201D, symbol instances will be replaced with the "
                                           "contents of this scene.")
                                .arg(one ? QStringLiteral("This scene is") : QStringLiteral("These scenes are"), justDelete, detachAndDelete);
    alert.buttons = {justDelete, detachAndDelete, QStringLiteral("Cancel")};

    const std::weak_ptr<KesUIController> weakMe = weak_from_this();
    QWidget *sheetWindow = m_parts.document ? m_parts.document->windowForSheet() : nullptr;
    KesInstalled<KesAlertPresenter>::current()->beginSheetModalForWindow(sheetWindow, alert, [weakMe, sceneNames](KesModalResponse response) {
        const auto controller = weakMe.lock();
        if (!controller) return;
        ns::Array::Storage names;
        for (const QString &name : sceneNames) names.push_back(ns::String::string(name));
        const qint64 tag = kesUIDeletionDialogTag(response);
        long command = 0;
        if (tag == KesDeleteSymbolScenesJustDeleteTag) command = KesCommand_DeleteSymbolScenes;
        if (tag == KesDeleteSymbolScenesDetachAndDeleteTag) command = KesCommand_DetachAndDeleteSymbolScenes;
        if (command) controller->processEventStream(KesSystemEvent::eventWithCommand(command, ns::Array::arrayWithObjects(names))->stream());
    });
}

void KesUIController::showImportAlertForError(const KesImportErrorPtr &error)
{
    const KesAlert alert{QStringLiteral("Could not to import file."), error ? error->info() : QString(), {QStringLiteral("OK")},
                         KesAlertStyle::Critical};
    QWidget *sheetWindow = m_parts.document ? m_parts.document->windowForSheet() : nullptr;
    KesInstalled<KesAlertPresenter>::current()->beginSheetModalForWindow(sheetWindow, alert, [](KesModalResponse) {});
}

void KesUIController::openURL(const QUrl &url)
{
    // The address comes from a document or a command: only the web and mail
    // may reach the desktop's opener, never a file or an application scheme.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))) {
        KesLog("Not opening the address %@: only http, https and mailto addresses are opened", url.toString());
        return;
    }
    if (m_urlOpener) m_urlOpener(url);
}

void KesUIController::editorViewDidChangeCamera(KesEditorView *view)
{
    if (textEditor()) textEditor()->updateUsingContext(context());
    if (view) updateDisplayedZoom(view->zoom());
}

void KesUIController::splitViewWantsCollapse(KesUISplitViewPart &) { closeAnyEditor(nullptr); }
