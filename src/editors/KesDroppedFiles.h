#pragma once
// What a drag or the clipboard offers the image well and the movie
// preview: the local files named ("text/uri-list", in order; "#" lines are
// comments) and TIFF data, read alike from a drag's QMimeData and from a
// KesPasteboard. A file that yields no resource is refused as a drop of the
// wrong type is: resourceForFile answers nil and logs the file and the
// factory's error, and the caller changes nothing.

#include "values/KesImageResource.h"

#include <QtCore/QList>
#include <QtCore/QUrl>

class KesPasteboard;
class QMimeData;

struct KesDroppedFiles {
    bool hasFileNames = false;
    QList<QUrl> files;
    QByteArray tiff;

    static KesDroppedFiles fromMimeData(const QMimeData *data);
    static KesDroppedFiles fromPasteboard(const KesPasteboard &pasteboard);

    // The workspace's type of the first file (empty without one).
    QString firstFileType() const;
    // The resource of the file, or nil (logged).
    static KesImageResourcePtr resourceForFile(const QUrl &url);
};
