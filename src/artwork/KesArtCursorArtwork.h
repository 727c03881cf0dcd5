#pragma once
// The cursor artwork as this system's KesCursorArtwork: the cursor makers'
// pictures (KesArtCursorMakers) at the screens' largest scale. The interface
// installs it through KesInstalled<KesCursorArtwork> the first time it hands
// out an artwork cursor. Needs a GUI application when a cursor is shown.

#include "platform/ui/KesCursorArtwork.h"

class KesArtCursorArtwork final : public KesCursorArtwork {
public:
    std::optional<QCursor> cursorForArtwork(const QString &name, double angle, double detail) const override;
};
