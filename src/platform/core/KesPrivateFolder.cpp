/*
 * Creates a folder path level by level from the root, leaving folders that exist untouched and
 * reporting the first level that fails.
 */
#include "platform/core/KesPrivateFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

bool KesMakePrivatePath(const QString &path, QString *problem)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    // Each prefix in turn, from the root down.
    qsizetype next = 1;
    // For "/a/b" the prefixes are "/a" (next 1, slash 2) and "/a/b" (next 3, slash 4); next then
    // becomes 5 and ends the loop.
    while (next <= absolute.size()) {
        qsizetype slash = absolute.indexOf(QLatin1Char('/'), next);
        if (slash < 0) slash = absolute.size();
        const QByteArray prefix = QFile::encodeName(absolute.left(slash));
        next = slash + 1;
        struct stat info {};
        if (::stat(prefix.constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) continue;
            if (problem) *problem = QStringLiteral("%1 is not a folder").arg(QFile::decodeName(prefix));
            return false;
        }
        // EEXIST is let through because another process may make the folder between stat and
        // mkdir; the final isDir decides.
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST) {
            if (problem) *problem = QStringLiteral("Cannot create the folder %1: %2").arg(QFile::decodeName(prefix), QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return QFileInfo(absolute).isDir();
}
