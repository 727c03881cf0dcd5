#pragma once
// The cursor makers: the cursor artwork's pictures wrapped into cursors with
// their hot spots (from the picture's top-left corner), by the names the
// views ask for ("kestorCursorRectangle" …; KesCursor::artworkCursor). The
// tool cursors and the locked arrow are made once; the turned resize and
// rotate cursors anew for each angle, the artwork turned by the negated
// angle. KesArtCursorArtwork hands these pictures to KesCursor, which shows
// them on this system instead of the stand-in cross.

#include "artwork/KesArtCursor.h"

#include <QtCore/QString>
#include <QtGui/QCursor>

#include <optional>

class KesArtCursorMakers {
public:
    // The cursor a maker name stands for, at the angle (degrees) for the
    // turned ones; null for a name no maker has. A turned resize cursor
    // needs a finite angle.
    static KesArtCursorPtr cursorNamed(const QString &name, double angle = 0);
    // The picture rendered at the scale (device pixels per point) as this
    // system's cursor, its hot spot in points; nothing without a picture.
    static std::optional<QCursor> qtCursorForCursor(const KesArtCursor &cursor, double scale);

    KesArtCursorMakers() = delete;
};
