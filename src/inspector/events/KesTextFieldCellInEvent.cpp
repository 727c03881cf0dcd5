/*
 * Moves the field editor without resizing it: control bounds of (0, 0, 80, 22) become (-1, 1, 80,
 * 22).
 */
#include "inspector/events/KesTextFieldCellInEvent.h"

#include "platform/ui/KesPlatformView.h"

cg::Rect KesTextFieldCellInEvent::editorFrame() const
{
    const cg::Rect bounds = controlView() ? controlView()->bounds() : cg::Rect();
    return cg::Rect(bounds.minX() - 1, bounds.minY() + 1, bounds.width(), bounds.height());
}
