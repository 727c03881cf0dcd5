/*
 * Wraps bitmaps with a size in points, loads them by name from a resource folder, and draws them
 * upright in flipped and unflipped contexts. The folder is process-wide state behind a lock: an
 * override if one was set, otherwise a path relative to the application's directory.
 */
#include "artwork/KesArtPicture.h"

#include "platform/imageio/CGImageSource.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>

#include <cmath>

namespace {

QMutex directoryLock;
std::optional<QString> directoryOverride;

QString resourceDirectory()
{
    QMutexLocker hold(&directoryLock);
    // Returned by value, so the copy is made while the lock is held. An override set to an empty
    // string still counts as set.
    if (directoryOverride) return *directoryOverride;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tirra/artwork");
}

} // namespace

KesArtPicture KesArtPicture::withBitmap(cg::ImagePtr bitmap, double scale)
{
    KesArtPicture made;
    // The size is read before the bitmap is moved away. 200 × 100 pixels at scale 2 give 100 × 50
    // points; a bad scale leaves the size at its default.
    if (bitmap && std::isfinite(scale) && scale > 0) made.size = cg::Size(double(bitmap->width()) / scale, double(bitmap->height()) / scale);
    made.bitmap = std::move(bitmap);
    return made;
}

void KesArtPicture::setResourceDirectory(const QString &directory)
{
    QMutexLocker hold(&directoryLock);
    directoryOverride = directory;
}

std::optional<KesArtPicture> KesArtPicture::named(const QString &name)
{
    // A bare file name only: a name never reaches outside the resource folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")) return std::nullopt;
    // Nothing is cached here: each call reads and decodes the file again.
    QFile file(QDir(resourceDirectory()).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.readAll();
    KesError error;
    const std::unique_ptr<imageio::ImageSource> source = imageio::ImageSource::create(data, QString(), &error);
    if (!source) return std::nullopt;
    cg::ImagePtr bitmap = source->createImageAtIndex(0, &error);
    if (!bitmap) return std::nullopt;
    return withBitmap(std::move(bitmap));
}

void KesArtPicture::drawInRect(KesArtContext &context, const cg::Rect &rect) const
{
    if (!bitmap || !KesArtIsFinite(rect)) return;
    if (context.isFlipped()) {
        context.save();
        // Maps y to minY + maxY - y, turning the picture over within the same rectangle.
        context.translate(0, rect.minY() + rect.maxY());
        context.scale(1, -1);
        context.cg().drawImage(rect, bitmap);
        context.restore();
        return;
    }
    context.cg().drawImage(rect, bitmap);
}
