// Grabs what a window of the X server shows into a PNG file, the window
// named by its X id (decimal, or hexadecimal after "0x"):
//
//     kes_window_grab <window id> <file.png>
//
// Reports "grab <width> <height>" once the file is written; exits 1 on a
// wrong argument, 2 when the window cannot be read, 3 when the file cannot
// be written.
#include <QtCore/QString>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kes_window_grab <window id> <file.png>\n");
        return 1;
    }
    bool ok = false;
    const WId window = QString::fromUtf8(argv[1]).toULongLong(&ok, 0);
    if (!ok || window == 0) {
        std::fprintf(stderr, "kes_window_grab: not a window id: %s\n", argv[1]);
        return 1;
    }
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "kes_window_grab: window %s cannot be read\n", argv[1]);
        return 2;
    }
    if (!image.save(QString::fromUtf8(argv[2]), "PNG")) {
        std::fprintf(stderr, "kes_window_grab: cannot write %s\n", argv[2]);
        return 3;
    }
    std::printf("grab %d %d\n", image.width(), image.height());
    return 0;
}
