/*
 * Fits a button's width to its title and draws it through the history artwork. Setting a title
 * measures the text, pads the result and resizes the frame in one go.
 */
#include "panels/KesBranchNavigationButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetHistory.h"
#include "platform/text/CTTextLayout.h"

#include <cmath>
#include <limits>

KesBranchNavigationButton::KesBranchNavigationButton(QWidget *parent) : KesPlatformButton(parent)
{
    setObjectName(QStringLiteral("KesBranchNavigationButton"));
}

// A measured 40.2 gives ceil(57.2) = 58; an empty title measures 0 and still gives 17.
double KesBranchNavigationButton::widthForTitleWidth(double titleWidth) { return std::ceil(titleWidth + 17); }

double KesBranchNavigationButton::measuredTitleWidth(const QString &title)
{
    if (title.isEmpty()) return 0;
    ct::TextAttributes attributes;
    attributes.font = ct::Font::create(QStringLiteral("AvenirNext-DemiBold"), 11);
    // The infinite width keeps a long title from wrapping, which would report too small a width.
    return ct::TextSuggestFrameSize(title, attributes, cg::Size(std::numeric_limits<double>::infinity(), 20)).width;
}

void KesBranchNavigationButton::setTitle(const QString &title)
{
    KesPlatformButton::setTitle(title);
    cg::Rect frame = this->frame();
    frame.size.width = widthForTitleWidth(measuredTitleWidth(title));
    setFrame(frame);
}

void KesBranchNavigationButton::drawRect(cg::Context &cgContext, const cg::Rect &)
{
    KesArtContext context(cgContext);
    const cg::Rect b = bounds();
    // Grows the rect by 3 at both ends: a height of 20 from y 0 is drawn from -3 to 23.
    KesArtSheetHistory::drawListBranchButton(context, cg::Rect(b.origin.x, b.origin.y - 3, b.size.width, b.size.height + 6), title(), isHighlighted());
}
