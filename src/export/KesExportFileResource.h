#pragma once
// A file of an export whose contents stay on disk: a movie is never read
// into memory. The file lies in a private temporary folder (mode 0700) made
// for the one export; writing copies it into place through QSaveFile, so
// the destination is either the whole file or what was there before. The
// folder, and the file in it, are removed when the last resource or
// renderer holding it lets go: once the export has ended, written, failed
// or cancelled.

#include "editor/KesSceneExport.h"

#include <QtCore/QString>

#include <memory>

class QTemporaryDir;

class KesExportFileResource final : public KesExportResource {
public:
    KesExportFileResource(QString path, std::shared_ptr<const QTemporaryDir> folder);
    ~KesExportFileResource() override;

    // A new private folder in the system's temporary folder, or nullptr
    // when none can be made.
    static std::shared_ptr<const QTemporaryDir> makePrivateFolder();

    const QString &path() const { return m_path; }
    bool writeToFileAtomically(const QString &path, QString *error = nullptr) const override;

private:
    QString m_path;
    std::shared_ptr<const QTemporaryDir> m_folder;
};
