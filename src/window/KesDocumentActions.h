#pragma once
// Documents from the desktop: the File menu's actions as targets of the
// action road.
//
// KesDocumentActions stands for one document on its window's road (after
// the window's controller): Close, Save, Save As…, Duplicate Without
// History and Revert to Saved. KesDocumentControllerActions is the road's
// last stop, the document controller: New, Open… and Quit.
//
// Questions go to the installed alert presenter as sheets of the
// document's window; where to save and what to open are asked of the
// installed file panel (platform/ui/KesFilePanel.h). Errors are presented
// by the document controller. Autosave is the document's own (in place, a
// while after each change); nothing here changes it.

#include "platform/core/KesPlatformError.h"
#include "platform/ui/KesActionRoad.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <functional>
#include <memory>

class KesDocument;
class KesDocumentController;
class QWidget;

// The suffix of saved documents.
extern const QString KesDocumentFileSuffix; // "tirra"

class KesDocumentActions final : public KesActionTarget {
public:
    // "performClose:", "saveDocument:", "saveDocumentAs:",
    // "duplicateWithoutHistory:", "revertDocumentToSaved:", and
    // "toggleMirrorPopover:" for the document's mirroring.
    explicit KesDocumentActions(const std::shared_ptr<KesDocument> &document);
    ~KesDocumentActions() override;

    // Makes the document's actions the window's document stop of the road,
    // owned by the window (they go when it is destroyed). The window's own
    // close requests become `close`.
    static KesDocumentActions *install(const std::shared_ptr<KesDocument> &document, QWidget *window);

    std::shared_ptr<KesDocument> document() const { return m_document.lock(); }

    // Each reports once whether it did what it was asked (false when the
    // user cancelled or an error was presented).
    using Done = std::function<void(bool)>;
    // A document with a file saves there; an untitled one asks where, as
    // Save As does.
    void save(Done done = {});
    void saveAs(Done done = {});
    // After the document allows it (canCloseDocument), an edited document
    // asks Save, Don't Save or Cancel; then it leaves the document
    // controller and its windows close.
    void close(Done done = {});
    // Asks first; then the file is read again and the changes are gone.
    void revert(Done done = {});
    void duplicateWithoutHistory();

    // The question an edited document asks before it closes: "Save" 1000,
    // "Don’t Save" 1001, "Cancel" 1002.
    static void askToSaveChanges(KesDocument &document, std::function<void(bool proceed)> decided);
    // Closes the document without asking: it leaves the controller and its
    // windows close.
    static void closeWithoutAsking(const std::shared_ptr<KesDocument> &document);

private:
    std::weak_ptr<KesDocument> m_document;
};

class KesDocumentControllerActions final : public KesActionTarget {
public:
    // "newDocument:", "openDocument:", "terminate:". `quit` ends the
    // application once every document has been reviewed (the built-in one
    // quits Qt's event loop).
    explicit KesDocumentControllerActions(KesDocumentController &controller, std::function<void()> quit = {});
    ~KesDocumentControllerActions() override;

    void newDocument();
    // The open panel for Tirra documents; a file already open brings its
    // window forward.
    void openDocument();
    // Every edited document is reviewed in turn (its window in front):
    // Save, Don't Save or Cancel; a Cancel, a cancelled save panel or a
    // failed save stops quitting. Then every document closes and the
    // application quits. `done` tells whether it quit.
    void terminate(std::function<void(bool)> done = {});

private:
    KesDocumentController &m_controller;
    std::function<void()> m_quit;
};
