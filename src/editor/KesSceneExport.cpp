/*
 * Saves the bytes through a temporary file that replaces the target only on commit.
 */
#include "editor/KesSceneExport.h"

#include <QtCore/QSaveFile>

bool KesExportDataResource::writeToFileAtomically(const QString &path, QString *error) const
{
    QSaveFile file(path);
    // A short write skips the commit, keeping the old file.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(m_data) == m_data.size() && file.commit();
    if (!written && error) *error = file.errorString();
    return written;
}
