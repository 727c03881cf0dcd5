// Draws the desktop's icons from the artwork into a hicolor icon theme
// folder, so that no picture is kept in the tree:
//   kes_desktop_icons <folder>
// writes <folder>/<N>x<N>/apps/tirra.png (the application) and
// <folder>/<N>x<N>/mimetypes/application-x-tirra.png (its documents) for
// each size the desktop asks for.

#include "artwork/KesArtContext.h"
#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheet.h"
#include "platform/graphics/CGContext.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <cstdio>

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

bool writeIcon(const KesArtImagePtr &design, int size, const QString &path)
{
    auto bitmap = cg::Context::createBitmap(size, size);
    if (!bitmap) return false;
    KesArtContext context(*bitmap);
    design->drawInRect(context, cg::Rect(0, 0, size, size));
    const QByteArray pixels = bitmap->bitmapData();
    // Rows from the top, premultiplied: as QImage keeps them.
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), size, size, int(bitmap->bytesPerRow()), QImage::Format_RGBA8888_Premultiplied);
    return QDir().mkpath(QFileInfo(path).path()) && image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    // Text in the artwork needs fonts, and fonts a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kes_desktop_icons <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const KesArtImagePtr applicationIcon = KesArtSheet::imageOfTirraIconUniversal(false);
    const KesArtImagePtr documentIcon = KesArtSheet::imageOfTirraDocumentIcon();
    for (const int size : kIconSizes) {
        const QString sizeFolder = QStringLiteral("%1/%2x%2").arg(folder).arg(size);
        if (!writeIcon(applicationIcon, size, sizeFolder + QStringLiteral("/apps/tirra.png")) ||
            !writeIcon(documentIcon, size, sizeFolder + QStringLiteral("/mimetypes/application-x-tirra.png"))) {
            std::fprintf(stderr, "kes_desktop_icons: could not write the %d-pixel icons into %s\n", size, argv[1]);
            return 1;
        }
    }
    return 0;
}
