/*
 * Installs its own cell at construction, then paints in two steps: the artwork on every pass, and
 * the value over it only when no editing is going on. One attributed string serves both measuring
 * and drawing, so the box height fits the text.
 */
#include "inspector/events/KesTextFieldInEvent.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "inspector/events/KesTextFieldCellInEvent.h"
#include "platform/graphics/CGContext.h"
#include "platform/text/CTAttributedString.h"

#include <limits>

KesTextFieldInEvent::KesTextFieldInEvent(QWidget *parent) : KesTextField(parent)
{
    setCell(std::make_shared<KesTextFieldCellInEvent>(this));
}

ct::AttributedString KesTextFieldInEvent::attributedStringValue() const
{
    const KesTextFieldCell *own = textFieldCell();
    return ct::AttributedString(stringValue(), font(), own ? own->textColor() : KesInspectorArtSheet::accentColor()->rgba());
}

void KesTextFieldInEvent::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheetDrawings::drawAttributeInEvent(art, bounds(), QString(), false);
    if (isEditing()) return;
    const ct::AttributedString text = attributedStringValue();
    // The infinite width rules out wrapping while measuring; only the height of the result is
    // used.
    const cg::Size size = ct::AttributedStringBoundingSize(text, std::numeric_limits<double>::infinity());
    // The text's box starts at (5, height - 18), as the platform draws a string at a point.
    const double y = isFlipped() ? height() - 18 - size.height : height() - 18;
    // With a height of 40 and text 14 high, a flipped view gives y = 8 and a box from 8 to 22; an
    // unflipped one gives y = 22 and a box from 22 to 36.
    ct::AttributedStringDrawInRect(context, text, cg::Rect(5, y, width() - 5, size.height), isFlipped());
}
