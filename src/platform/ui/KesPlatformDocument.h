#pragma once
// The platform document: one file the application has open. Subclasses read
// and write the contents; this class keeps the file's URL and type, counts
// the changes since the last save and autosave, saves safely (the contents
// are written to a new file beside the destination, which then replaces the
// destination in one rename, so a failed write leaves the old file whole) and
// autosaves in place a while after a change, never during a drag (the
// autosave timer runs in the run loop's default mode only).

#include "platform/core/KesPlatformError.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>
#include <functional>
#include <vector>

enum class KesSaveOperation : int {
    Save = 0,
    SaveAs = 1,
    SaveTo = 2,
    AutosaveElsewhere = 3,
    AutosaveInPlace = 4,
    AutosaveAs = 5,
};

enum class KesDocumentChange : int {
    Done = 0,
    Undone = 1,
    Cleared = 2,
    Autosaved = 4,
    Redone = 5,
};

class KesPlatformDocument {
public:
    using SaveCompletion = std::function<void(const KesPlatformErrorPtr &)>;

    KesPlatformDocument();
    virtual ~KesPlatformDocument();
    KesPlatformDocument(const KesPlatformDocument &) = delete;
    KesPlatformDocument &operator=(const KesPlatformDocument &) = delete;

    const QUrl &fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl &url);
    const QString &fileType() const { return m_fileType; }
    void setFileType(const QString &type) { m_fileType = type; }
    // The file's name, or the name given to an untitled document.
    QString displayName() const;
    void setDisplayName(const QString &name);

    // ---- contents (subclasses)
    virtual bool readFromURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError) = 0;
    virtual bool writeToURL(const QUrl &url, const QString &type, KesSaveOperation operation, const QUrl &originalContentsURL,
                            KesPlatformErrorPtr *outError) = 0;

    // ---- opening, saving, reverting
    // Reads the file and makes it the document's file.
    bool initForURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError);
    // Writes beside the destination and renames over it; the completion runs
    // once, with the error or null. Save, save as and autosave as make the
    // destination the document's file; a successful autosave marks the
    // changes autosaved.
    virtual void saveToURL(const QUrl &url, const QString &type, KesSaveOperation operation, SaveCompletion completion);
    // Save, save as, autosave in place and autosave as: the operations after
    // which the destination is the document's file.
    static bool makesDestinationTheFile(KesSaveOperation operation);
    // Reads the file again over the present contents; the changes are cleared.
    virtual bool revertToContentsOfURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError);

    // ---- changes
    virtual void updateChangeCount(KesDocumentChange change);
    bool isDocumentEdited() const { return m_changeCount != 0; }
    bool hasUnautosavedChanges() const { return m_changeCount != m_autosavedChangeCount; }
    std::int64_t changeCount() const { return m_changeCount; }

    // ---- autosave
    // Seconds from a change to its autosave in place.
    double autosaveDelay() const { return m_autosaveDelay; }
    void setAutosaveDelay(double seconds) { m_autosaveDelay = seconds; }
    // Saves in place when the document has a file and unautosaved changes;
    // otherwise the completion gets null at once.
    void autosaveWithCompletion(SaveCompletion completion);
    bool hasScheduledAutosave() const { return m_autosaveTimer && m_autosaveTimer->isValid(); }
    // Told when the scheduled autosave fails: once, until a save succeeds
    // again, however many autosaves fail in between. The changes stay in the
    // document and count as unsaved.
    using AutosaveFailureHandler = std::function<void(const KesPlatformErrorPtr &)>;
    void setAutosaveFailureHandler(AutosaveFailureHandler handler) { m_autosaveFailureHandler = std::move(handler); }

    // ---- windows
    QWidget *windowForSheet() const { return m_windowForSheet; }
    void setWindowForSheet(QWidget *window) { m_windowForSheet = window; }
    // Makes the document's windows, once, through the installed
    // KesDocumentWindowMaker (none without one); the first is the one sheets
    // go to.
    virtual void makeWindowControllers();
    // Shows every window made, the first in front.
    void showWindows();
    std::vector<QWidget *> windows() const;
    // Every window's title is the display name, followed by " [Read-Only]"
    // while the file is read-only, and marked while the document has unsaved
    // changes (Qt's "[*]" placeholder and the modified flag); kept in step
    // with the name, the file and the change count.
    void synchronizeWindowTitles();

protected:
    // A save's new file has just replaced the destination: what was written
    // at the written URL is now at the destination. A subclass that keeps the
    // path it wrote to points it at the destination here, before the save's
    // completion runs.
    virtual void didMoveWrittenContents(const QUrl &writtenURL, const QUrl &destinationURL, KesSaveOperation operation);

private:
    void scheduleAutosave();
    void scheduledAutosaveDidFinish(const KesPlatformErrorPtr &error);

    QUrl m_fileURL;
    QString m_fileType;
    QString m_displayName;
    std::int64_t m_changeCount = 0;
    std::int64_t m_autosavedChangeCount = 0;
    double m_autosaveDelay = 5.0;
    KesRunLoopTimerPtr m_autosaveTimer;
    QPointer<QWidget> m_windowForSheet;
    std::vector<QPointer<QWidget>> m_windows;
    bool m_madeWindows = false;
    AutosaveFailureHandler m_autosaveFailureHandler;
    bool m_toldAutosaveFailure = false;
};
