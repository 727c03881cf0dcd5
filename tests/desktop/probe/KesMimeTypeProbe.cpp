// Prints what the shared MIME database of this process's XDG_DATA_DIRS
// makes of each file given: "<name> <MIME type> <inherits sqlite 0|1>".

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QMimeDatabase database;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QMimeType type = database.mimeTypeForFile(path);
        std::printf("%s %s %d\n", qPrintable(QFileInfo(path).fileName()), qPrintable(type.name()),
                    type.inherits(QStringLiteral("application/vnd.sqlite3")) ? 1 : 0);
    }
    return 0;
}
