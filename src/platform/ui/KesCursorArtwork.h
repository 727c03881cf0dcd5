#pragma once
// What draws the artwork cursors (KesCursor::artworkCursor) on this system.
// The cursor artwork implements it and the application installs it through
// KesInstalled<KesCursorArtwork> when it starts; without one, or when it has
// no picture for a cursor, the cursor shows as the cross.

#include "platform/core/KesInstalled.h"

#include <QtCore/QString>
#include <QtGui/QCursor>
#include <optional>

class KesCursorArtwork {
public:
    virtual ~KesCursorArtwork() = default;
    // The cursor drawn for the artwork name at the angle (degrees) with the
    // detail (KesCursor::detail); nothing when there is no picture for it.
    virtual std::optional<QCursor> cursorForArtwork(const QString &name, double angle, double detail) const = 0;
};
