#pragma once
// The cursor artwork as this system's KesCursorArtwork: the cursor makers'
// pictures (KesArtCursorMakers) at the screens' largest scale. The
// application installs it through KesInstalled<KesCursorArtwork> when it
// starts. Needs a GUI application when a cursor is shown.

#include "platform/ui/KesCursorArtwork.h"

class KesArtCursorArtwork final : public KesCursorArtwork {
public:
    std::optional<QCursor> cursorForArtwork(const QString &name, double angle, double detail) const override;
};
