// How the browser's rows draw: the sidebar's black, the model's selection in
// the faint selection colour, a 1-point hover line, a 2-point frame on the
// row a drop goes into, the disclosure triangles, the layers' pictures, the
// names and the eye or padlock toggles, and the drop line.

#include "panels/KesBrowserView.h"

#include "panels/KesBrowserTextField.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "panels/core/KesBrowserController.h"
#include "platform/text/CTAttributedString.h"

#include <cmath>

namespace {

void kesStrokeInset(KesArtContext &art, const cg::Rect &rect, double inset, double width)
{
    art.setStroke(KesArtSheetEditor::selectionColor());
    art.stroke(*KesArtRectangle(rect.insetBy(inset, inset)), width);
}

} // namespace

KesBrowserEyeState KesBrowserView::eyeStateOfRow(long row) const
{
    KesBrowserEyeState state;
    const KesBrowserItem *item = itemAtRow(row);
    if (!item) return state;
    state.isItemHovered = row == pointerRow() && item->isHovered();
    state.isItemVisible = item->isVisible();
    state.isItemLocked = item->isLocked();
    state.isOptionPressed = m_optionPressed;
    return state;
}

void KesBrowserView::drawRect(cg::Context &context, const cg::Rect &dirtyRect)
{
    // The rows draw themselves over it (KesBrowserViewRowView), and the drop
    // indicator is a layer over the rows (see setDropIndicator).
    (void)dirtyRect;
    KesArtContext art(context, isFlipped());
    art.setFill(KesArtSheetEditor::sidebarBlack());
    art.fillRect(bounds());
}

void KesBrowserView::drawRow(cg::Context &context, long row)
{
    KesBrowserItem *item = itemAtRow(row);
    const cg::Rect rect = rectOfRow(row);
    KesArtContext art(context, isFlipped());
    // A move onto the row's item: the row takes the drop.
    const bool isDropTarget = draggingDestination() && draggingDestination()->childIndex == -1 && draggingDestination()->item == item &&
                              draggingDestinationOperation() == KesDragOperation::Move;
    if (item->isSelected() && !isDropTarget) {
        art.setFill(KesArtSheetEditor::faintSelectionColor());
        art.fillRect(rect);
    }
    if (item->isHovered()) kesStrokeInset(art, rect, 0.5, 1);
    if (isDropTarget) kesStrokeInset(art, rect, 1, 2);

    // The disclosure triangle: pointing right when collapsed, down when expanded.
    const cg::Rect disclosure = frameOfOutlineCellAtRow(row);
    if (!disclosure.isEmpty()) {
        const double cx = disclosure.origin.x + disclosure.size.width / 2, cy = disclosure.origin.y + disclosure.size.height / 2;
        cg::MutablePath triangle;
        if (isItemExpanded(item)) {
            triangle.moveTo(cg::Point(cx - 4, cy - 2));
            triangle.lineTo(cg::Point(cx + 4, cy - 2));
            triangle.lineTo(cg::Point(cx, cy + 3));
        } else {
            triangle.moveTo(cg::Point(cx - 2, cy - 4));
            triangle.lineTo(cg::Point(cx + 3, cy));
            triangle.lineTo(cg::Point(cx - 2, cy + 4));
        }
        triangle.closeSubpath();
        art.setFill(KesArtSheetEditor::neutralColor());
        art.fill(*std::move(triangle).copy());
    }

    // The layer's picture from the controller's cache, upright in a y-up space at the thumbnail's corner.
    const cg::Rect thumbnail = frameOfThumbnailAtRow(row);
    const ns::ImagePtr picture = thumbnail.isEmpty() ? nullptr : m_controller ? m_controller->thumbnailForItem(item) : item->thumbnail();
    if (picture) {
        context.saveGState();
        context.translateCTM(thumbnail.origin.x, thumbnail.origin.y + thumbnail.size.height);
        context.scaleCTM(1, -1);
        picture->drawInRect(context, cg::Rect(0, 0, thumbnail.size.width, thumbnail.size.height), cg::Rect::zero(),
                                      ns::CompositingOperation::SourceOver, 1.0, false);
        context.restoreGState();
    }

    // The name, unless it is being edited in place.
    const bool renaming = nameField() && nameField()->isRenaming() && nameField()->item() == item;
    const cg::Rect name = frameOfNameAtRow(row);
    if (!renaming) {
        const ct::AttributedString text(item->name(), ct::SystemFontOfSize(11), KesArtColor::white()->rgba());
        const double textHeight = ct::AttributedStringBoundingSize(text, name.size.width).height;
        const cg::Rect textRect(name.origin.x + 2, name.origin.y + (name.size.height - textHeight) / 2 - 1, name.size.width - 4, textHeight);
        art.save();
        art.clipToRect(name);
        art.drawText(text, textRect, name);
        art.restore();
    }

    // The toggle: the eye 2 points down, the padlock 3.
    const cg::Rect eye = frameOfEyeAtRow(row);
    if (eye.isEmpty() || !kes_cast<KesLayer>(item->object())) return;
    const KesBrowserEyeState state = eyeStateOfRow(row);
    if (!state.isIconVisible()) return;
    const bool lock = state.displaysLock();
    const cg::Rect glyph = cg::Rect(eye.origin.x, eye.origin.y + (lock ? 3 : 2), eye.size.width, eye.size.height).insetBy(2, 2);
    art.save();
    art.clipToRect(glyph);
    if (lock) KesArtSheetEditor::drawSmallLock(art, glyph, state.isMarked());
    else KesArtSheetEditor::drawSmallEye(art, glyph, state.isMarked());
    art.restore();
}
