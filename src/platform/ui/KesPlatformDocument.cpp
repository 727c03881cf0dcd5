#include "platform/ui/KesPlatformDocument.h"

#include "platform/core/KesInstalled.h"
#include "platform/ui/KesDocumentWindowMaker.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const QString kSavingSuffix = QStringLiteral(".saving");

// A path in the destination's folder that nothing uses yet: the rename that
// replaces the destination must not cross file systems.
QString pathBeside(const QString &destination)
{
    const QFileInfo info(destination);
    return info.dir().filePath(QStringLiteral(".%1.%2").arg(info.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)) + kSavingSuffix);
}

// The files a database leaves beside itself while it writes: its rollback
// journal, or its write-ahead log and the log's index.
const QString kSideFileSuffixes[] = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// The copy a save wrote and the files its database left beside it.
void removeCopy(const QString &copy)
{
    QFile::remove(copy);
    for (const QString &suffix : kSideFileSuffixes) QFile::remove(copy + suffix);
}

// Copies of the document that a save interrupted before its rename left
// beside it (".<name>.<uuid>.saving" and their journals): each is a whole
// copy of the file, so they would fill the folder one kill at a time. Only
// names of exactly that form, for this document's name, are removed.
void removeStaleCopiesOf(const QString &path)
{
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    const QString lead = QStringLiteral(".") + info.fileName() + QStringLiteral(".");
    QDir folder = info.dir();
    // Compared as text: a document's name may hold wildcard characters.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!name.startsWith(lead)) continue;
        QString rest = name.mid(lead.size());
        for (const QString &suffix : kSideFileSuffixes)
            if (rest.endsWith(suffix)) rest.chop(suffix.size());
        if (!rest.endsWith(kSavingSuffix)) continue;
        rest.chop(kSavingSuffix.size());
        if (QUuid::fromString(rest).isNull() || rest.size() != 36) continue;
        folder.remove(name);
    }
}

KesPlatformErrorPtr renameError(const QString &destination, int code)
{
    const KesFileFailureCause cause = KesFileFailureCauseOfSystemError(code, destination);
    const QString reason = cause == KesFileFailureCause::Other
                               ? QStringLiteral("Could not replace “%1”: %2").arg(destination, QString::fromLocal8Bit(std::strerror(code)))
                               : KesFileFailureSentence(cause);
    return std::make_shared<const KesPlatformError>(KesPlatformError{QStringLiteral("NSCocoaErrorDomain"), 512, QStringLiteral("The document could not be saved."),
                                                                     reason, KesFileFailureSuggestion(cause, true), cause});
}

// A read-only file or folder (or a folder that is gone) is told before
// anything is written, so the save leaves no copy behind and the designer
// is offered another place at once.
KesPlatformErrorPtr replacingError(KesFileFailureCause cause)
{
    return std::make_shared<const KesPlatformError>(KesPlatformError{QStringLiteral("NSCocoaErrorDomain"), 513, QString(), KesFileFailureSentence(cause),
                                                                     KesFileFailureSuggestion(cause, true), cause});
}
} // namespace

KesPlatformDocument::KesPlatformDocument() = default;

bool KesPlatformDocument::makesDestinationTheFile(KesSaveOperation operation)
{
    return operation == KesSaveOperation::Save || operation == KesSaveOperation::SaveAs || operation == KesSaveOperation::AutosaveInPlace ||
           operation == KesSaveOperation::AutosaveAs;
}

KesPlatformDocument::~KesPlatformDocument()
{
    if (m_autosaveTimer) m_autosaveTimer->invalidate();
    // A window the user closed may be gone already.
    for (const QPointer<QWidget> &window : m_windows) delete window.data();
}

void KesPlatformDocument::makeWindowControllers()
{
    if (m_madeWindows) return;
    const auto maker = KesInstalled<KesDocumentWindowMaker>::current();
    if (!maker) return;
    m_madeWindows = true;
    for (QWidget *window : maker->makeWindows(*this))
        if (window) m_windows.emplace_back(window);
    if (!m_windowForSheet && !m_windows.empty()) m_windowForSheet = m_windows.front();
    synchronizeWindowTitles();
}

void KesPlatformDocument::showWindows()
{
    // In reverse, so that the first ends in front.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if (!*it) continue;
        (*it)->show();
        (*it)->raise();
    }
}

std::vector<QWidget *> KesPlatformDocument::windows() const
{
    std::vector<QWidget *> live;
    for (const QPointer<QWidget> &window : m_windows)
        if (window) live.push_back(window.data());
    return live;
}

void KesPlatformDocument::synchronizeWindowTitles()
{
    const bool readOnly = m_fileURL.isLocalFile() && KesFileIsReadOnly(m_fileURL.toLocalFile());
    const QString title = displayName() + (readOnly ? QStringLiteral(" [Read-Only]") : QString()) + QStringLiteral("[*]");
    for (QWidget *window : windows()) {
        window->setWindowTitle(title);
        window->setWindowModified(isDocumentEdited());
    }
}

void KesPlatformDocument::setFileURL(const QUrl &url)
{
    m_fileURL = url;
    synchronizeWindowTitles();
}

void KesPlatformDocument::setDisplayName(const QString &name)
{
    m_displayName = name;
    synchronizeWindowTitles();
}

QString KesPlatformDocument::displayName() const
{
    if (!m_displayName.isEmpty()) return m_displayName;
    if (m_fileURL.isLocalFile()) return QFileInfo(m_fileURL.toLocalFile()).fileName();
    return QStringLiteral("Untitled");
}

bool KesPlatformDocument::initForURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError)
{
    if (!readFromURL(url, type, outError)) return false;
    if (url.isLocalFile()) removeStaleCopiesOf(url.toLocalFile());
    m_fileURL = url;
    m_fileType = type;
    return true;
}

void KesPlatformDocument::saveToURL(const QUrl &url, const QString &type, KesSaveOperation operation, SaveCompletion completion)
{
    const QString destination = url.toLocalFile();
    if (const KesFileFailureCause cause = KesFileFailureBeforeReplacing(destination); cause != KesFileFailureCause::Other) {
        if (completion) completion(replacingError(cause));
        return;
    }
    removeStaleCopiesOf(destination);
    const QString temporary = pathBeside(destination);
    const std::int64_t countAtStart = m_changeCount;
    KesPlatformErrorPtr error;
    if (!writeToURL(QUrl::fromLocalFile(temporary), type, operation, m_fileURL, &error)) {
        removeCopy(temporary);
        if (completion) completion(error);
        return;
    }
    // POSIX rename replaces the destination in one step: readers see the old
    // file or the new one, never one half written.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination).constData()) != 0) {
        const int code = errno;
        removeCopy(temporary);
        if (completion) completion(renameError(destination, code));
        return;
    }
    didMoveWrittenContents(QUrl::fromLocalFile(temporary), url, operation);
    if (makesDestinationTheFile(operation)) {
        m_fileURL = url;
        m_fileType = type;
        m_displayName.clear();
        synchronizeWindowTitles();
    }
    if (operation == KesSaveOperation::AutosaveInPlace || operation == KesSaveOperation::AutosaveAs) m_autosavedChangeCount = countAtStart;
    if (operation != KesSaveOperation::SaveTo && operation != KesSaveOperation::AutosaveElsewhere) m_toldAutosaveFailure = false;
    if (completion) completion(nullptr);
}

void KesPlatformDocument::didMoveWrittenContents(const QUrl &, const QUrl &, KesSaveOperation) {}

bool KesPlatformDocument::revertToContentsOfURL(const QUrl &url, const QString &type, KesPlatformErrorPtr *outError)
{
    if (!readFromURL(url, type, outError)) return false;
    m_fileURL = url;
    m_fileType = type;
    updateChangeCount(KesDocumentChange::Cleared);
    return true;
}

void KesPlatformDocument::updateChangeCount(KesDocumentChange change)
{
    switch (change) {
    case KesDocumentChange::Done:
    case KesDocumentChange::Redone: ++m_changeCount; break;
    case KesDocumentChange::Undone: --m_changeCount; break;
    case KesDocumentChange::Cleared: m_changeCount = 0; break;
    case KesDocumentChange::Autosaved: break;
    }
    if (change == KesDocumentChange::Cleared || change == KesDocumentChange::Autosaved) m_autosavedChangeCount = m_changeCount;
    if (hasUnautosavedChanges()) scheduleAutosave();
    synchronizeWindowTitles();
}

void KesPlatformDocument::autosaveWithCompletion(SaveCompletion completion)
{
    if (m_fileURL.isEmpty() || !hasUnautosavedChanges()) {
        if (completion) completion(nullptr);
        return;
    }
    saveToURL(m_fileURL, m_fileType, KesSaveOperation::AutosaveInPlace, std::move(completion));
}

void KesPlatformDocument::scheduleAutosave()
{
    if (hasScheduledAutosave()) return;
    // The default mode only: a drag in progress runs the event-tracking mode,
    // so the save waits until the drag ends instead of pausing it.
    m_autosaveTimer = KesRunLoopTimer::timer(m_autosaveDelay, false, [this](KesRunLoopTimer &) {
        autosaveWithCompletion([this](const KesPlatformErrorPtr &error) { scheduledAutosaveDidFinish(error); });
    });
    KesRunLoop::main().addTimer(m_autosaveTimer, KesRunLoopDefaultMode);
}

void KesPlatformDocument::scheduledAutosaveDidFinish(const KesPlatformErrorPtr &error)
{
    if (!error || m_toldAutosaveFailure) return;
    m_toldAutosaveFailure = true;
    // The file may have become read-only since the title was last set.
    synchronizeWindowTitles();
    if (m_autosaveFailureHandler) m_autosaveFailureHandler(error);
}
