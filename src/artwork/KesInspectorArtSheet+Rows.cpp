// The attribute inspector's text rows: labelled and inline attribute
// fields, the name field, the event button, and the label and value title
// they are made of. Nothing is scaled: every element is placed from the
// frame's edges (maxY = y + h, y up).

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesInspectorArtSheet.h"

#include <cmath>

using namespace kes::art;
using KIS = KesInspectorArtSheet;

void KesInspectorArtSheetDrawings::drawLabel(KesArtContext &context, const cg::Rect &frame, const Text &attributeName, bool mouseOver)
{
    const KesArtColorPtr &color = mouseOver ? KIS::accentColor() : KIS::p_two();
    const cg::Rect box(frame.origin.x, frame.origin.y, frame.size.width, std::floor(frame.size.height + 0.5));
    drawTextBox(context, attributeName, inspectorFont(InspectorFont::Medium8), color, ct::TextAlignment::Left, box, TextPlacement::Top);
}

void KesInspectorArtSheetDrawings::drawAttrTitle(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isSelected)
{
    if (isSelected) return;
    // (x, maxY − 21, w, 21) inset by 1 at top and bottom, then 3 down.
    const cg::Rect rect(frame.origin.x, frame.origin.y + frame.size.height - 23, frame.size.width, 19);
    drawTextStraight(context, title, inspectorFont(InspectorFont::Medium12), KIS::accentColor(), ct::TextAlignment::Left, rect);
}

void KesInspectorArtSheetDrawings::drawAttribute(KesArtContext &context, const cg::Rect &frame, const Text &title,
                                                 const Text &attributeName, bool isSelected, bool mouseOver)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, maxY = y + frame.size.height;
    if (isSelected) fillWith(context, *KesArtRoundedRect(cg::Rect(x + 3, maxY - 20, w - 8, 17), 3), KIS::textFieldFocus());
    context.save();
    context.clipToRect(cg::Rect(x + 5, y + 5, w - 5, 10));
    context.translate(x + 5, y + 5);
    drawLabel(context, cg::Rect(0, 0, w - 5, 10), attributeName, mouseOver);
    context.restore();
    // The title shows in the selected state too: the selection shows only in the background.
    context.save();
    context.clipToRect(cg::Rect(x + 5, maxY - 20, w - 5, 21));
    context.translate(x + 5, maxY - 20);
    drawAttrTitle(context, cg::Rect(0, 0, w - 5, 21), title, false);
    context.restore();
}

void KesInspectorArtSheetDrawings::drawInlineAttribute(KesArtContext &context, const cg::Rect &frame, const Text &title,
                                                       const Text &attributeName, bool isSelected, bool mouseOver)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    const double maxX = x + w, maxY = y + h;
    const KesArtColorPtr &labelColor = mouseOver ? KIS::accentColor() : KIS::p_two();
    if (isSelected) fillWith(context, *KesArtRoundedRect(cg::Rect(maxX - 52, maxY - 23, 42, 17), 3), KIS::textFieldFocus());
    // The value area is 40 wide at the right edge, whatever the frame's width.
    context.save();
    context.clipToRect(cg::Rect(maxX - 50, maxY - 23, 40, 21));
    context.translate(maxX - 50, maxY - 23);
    drawAttrTitle(context, cg::Rect(0, 0, 40, 21), title, false);
    context.restore();
    const cg::Rect box(x + 30, y + 6, std::floor((w - 30) * 0.5 + 0.5), std::floor((h - 6) * 0.875 + 0.5));
    drawTextBox(context, attributeName, inspectorFont(InspectorFont::DemiBold12), labelColor, ct::TextAlignment::Left, box, TextPlacement::Centred, -1.5);
}

void KesInspectorArtSheetDrawings::drawName(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isSelected)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    const cg::PathRef field = KesArtRoundedRect(cg::Rect(x + 2, y + h - 25, w - 4, 20), 3);
    if (isSelected) {
        // The field editor shows the text.
        fillWith(context, *field, KIS::textFieldFocus());
        return;
    }
    fillWith(context, *field, KIS::textFieldBackgroundColor());
    const cg::Rect box(x + 5, y + std::floor((h - 30) * 0.5 + 0.5) + 3, w - 10, 24);
    drawTextBox(context, title, inspectorFont(InspectorFont::Medium12), KIS::accentColor(), ct::TextAlignment::Left, box, TextPlacement::Top);
}

void KesInspectorArtSheetDrawings::drawEventButton(KesArtContext &context, const cg::Rect &frame, const Text &title)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    drawTextBox(context, title, inspectorFont(InspectorFont::Medium12), KIS::accentColor(), ct::TextAlignment::Left, cg::Rect(x + 35, y + 4, w - 60, 18),
                TextPlacement::Top);
    // The translucent background is painted after, and over, the title.
    fillWith(context, *KesArtRoundedRect(cg::Rect(x + 25, y, w - 25, h), 5), KIS::textFieldBackgroundColor());
}
