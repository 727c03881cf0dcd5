#pragma once
// The open and save panels behind a role that tests script. The built-in
// one shows QFileDialog's panels, which Qt makes native through the
// desktop's platform theme where one is installed.

#include "platform/core/KesInstalled.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// An open panel for several files, run window-modal on its parent.
struct KesFilePanelOpenOptions {
    QString title;
    // Shown in the panel below its list.
    QString message;
    // File suffixes without the dot; empty for any file.
    QStringList suffixes;
    bool allowsMultipleSelection = true;
};

class KesFilePanel {
public:
    virtual ~KesFilePanel();
    // A file to open; `types` are file suffixes ("tirra") or MIME types
    // ("application/json"), empty for any file. nullopt when cancelled.
    virtual std::optional<QUrl> chooseFileToOpen(const QString &title, const QStringList &types, QWidget *parent) = 0;
    // Where to save; the answer always carries the suffix (added when the
    // chosen name lacks it). nullopt when cancelled.
    virtual std::optional<QUrl> chooseSaveURL(const QString &title, const QString &suffix, const QString &suggestedName,
                                              const QString &directory, QWidget *parent) = 0;

    // The files chosen, nullopt when cancelled. The built-in form shows
    // Qt's own dialog, where the message has a place.
    virtual std::optional<QList<QUrl>> chooseFilesToOpen(const KesFilePanelOpenOptions &options, QWidget *parent);

    // One file to open, no folders, window-modal on the parent and without
    // blocking: the completion runs once, later, on the main thread, with
    // response 1 (OK) and the file, or 0 and an empty URL. By default the
    // answer of chooseFileToOpen is handed to the completion as a queued
    // call (so a scripted panel scripts this one too); the built-in panel
    // opens QFileDialog with open().
    using OpenCompletion = std::function<void(long response, const QUrl &url)>;
    virtual void beginOpenPanel(const QString &title, const QStringList &types, QWidget *parent, OpenCompletion completion);
    static std::shared_ptr<KesFilePanel> builtIn();
};

// The file dialogs' name filter for suffixes or MIME types ("Tirra Document (*.tirra)").
QString kesFilePanelNameFilter(const QStringList &types);
// The file with the suffix, added when its name lacks it ("a" → "a.tirra").
QUrl kesFilePanelWithSuffix(const QUrl &url, const QString &suffix);
