#pragma once
// Small pictures for tests of the providers that hold images.

#include "values/KesImage.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>

// A PNG of one colour; two calls with the same colour give content-equal resources.
inline KesImageResourcePtr kesResource(QColor colour)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return KesImageResource::imageResourceWithUTI(QStringLiteral("public.png"), bytes, 1);
}

inline KesImagePtr kesImage(const KesImageResourcePtr &resource) { return KesImage::imageWithResource(resource); }
