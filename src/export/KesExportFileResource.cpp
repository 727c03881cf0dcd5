/*
 * Copies an export's temporary file to its destination block by block, so memory use does not grow
 * with the length of a movie. The shared folder handle keeps the source on disk for as long as the
 * resource lives. Each failure returns false and, if the caller passed an error string, fills it
 * from the side that failed, source or destination.
 */
#include "export/KesExportFileResource.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>

KesExportFileResource::KesExportFileResource(QString path, std::shared_ptr<const QTemporaryDir> folder)
    : m_path(std::move(path)), m_folder(std::move(folder))
{
}

KesExportFileResource::~KesExportFileResource() = default;

std::shared_ptr<const QTemporaryDir> KesExportFileResource::makePrivateFolder()
{
    // QTemporaryDir makes its folder readable by its owner only.
    auto folder = std::make_shared<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("tirra-export-XXXXXX")));
    if (!folder->isValid()) return nullptr;
    return folder;
}

bool KesExportFileResource::writeToFileAtomically(const QString &path, QString *error) const
{
    QFile source(m_path);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error) *error = source.errorString();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    constexpr qint64 chunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(chunk);
        // An empty read without an error just means the end of the file; only the error state
        // tells a failed read from it.
        if (bytes.isEmpty() && source.error() != QFileDevice::NoError) {
            if (error) *error = source.errorString();
            file.cancelWriting();
            return false;
        }
        if (file.write(bytes) != bytes.size()) {
            if (error) *error = file.errorString();
            file.cancelWriting();
            return false;
        }
    }
    // Until this succeeds the destination's name still refers to what was there before.
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}
