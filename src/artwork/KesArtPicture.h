#pragma once
// A bitmap picture with its size in points: a screen capture (its pixels at
// the display's scale) or a picture of the application's resources. Drawn
// through its bitmap, at its size in points unless told otherwise.

#include "artwork/KesArtContext.h"

#include <QtCore/QString>

#include <optional>

struct KesArtPicture {
    cg::ImagePtr bitmap;
    cg::Size size;

    // The bitmap at the scale: each pixel 1 / scale points wide.
    static KesArtPicture withBitmap(cg::ImagePtr bitmap, double scale = 1);
    // The application's picture of that name, nothing when it has none (or cannot read it).
    static std::optional<KesArtPicture> named(const QString &name);
    // Where the application's pictures are looked up (its resource folder); tests point it elsewhere.
    static void setResourceDirectory(const QString &directory);

    void drawInRect(KesArtContext &context, const cg::Rect &rect) const;
};
