// Owns the clipboard with the bytes of a file under one type, as another
// program that copied them would, until it is stopped. It reports on
// standard error "owned" once the clipboard is its own.
//
//     kes_clipboard_owner_probe <type> <file>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) return 2;
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    auto *data = new QMimeData;
    data->setData(QString::fromLocal8Bit(argv[1]), file.readAll());
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    QTimer::singleShot(200, [] { std::fprintf(stderr, "owned\n"); });
    return application.exec();
}
