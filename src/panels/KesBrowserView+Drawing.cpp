// How the browser's rows draw: the sidebar's black, the model's selection in
// the faint selection colour, a 1-point hover line, a 2-point frame on the
// row a drop goes into and the disclosure triangles. The pictures, names and
// toggles are the cells' (KesBrowserTableCellView).

#include "panels/KesBrowserView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"

#include <cmath>

namespace {

void kesStrokeInset(KesArtContext &art, const cg::Rect &rect, double inset, double width)
{
    art.setStroke(KesArtSheetEditor::selectionColor());
    art.stroke(*KesArtRectangle(rect.insetBy(inset, inset)), width);
}

} // namespace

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
}
