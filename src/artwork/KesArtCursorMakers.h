#pragma once
// The cursor makers: the cursor artwork's pictures wrapped into cursors with
// their hot spots (from the picture's top-left corner), by the names the
// views ask for ("kestorCursorRectangle" …; KesCursor::artworkCursor), with
// the hot spots of the interface's table (KesArtworkCursorFactsForName). The
// tool cursors, the white I-beam and the locked arrow are made once; the
// turned resize, rotate and value-change cursors anew for each angle, the
// artwork turned by the negated angle, and the touch cursor for each phase. KesArtCursorArtwork hands these pictures to KesCursor, which shows
// them on this system instead of the stand-in cross.

#include "artwork/KesArtCursor.h"

#include <QtCore/QString>
#include <QtGui/QCursor>

#include <optional>

class KesArtCursorMakers {
public:
    // The cursor a maker name stands for, at the angle (degrees) for the
    // turned ones, with the detail (the snap flag, the touch cursor's phase);
    // null for a name no maker has. A turned resize cursor needs a finite angle.
    static KesArtCursorPtr cursorNamed(const QString &name, double angle = 0, double detail = 0);
    // The picture rendered at the scale (device pixels per point) as this
    // system's cursor, its hot spot in points; nothing without a picture.
    static std::optional<QCursor> qtCursorForCursor(const KesArtCursor &cursor, double scale);

    KesArtCursorMakers() = delete;
};
