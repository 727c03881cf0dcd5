/*
 * Gives cells their default behaviour and passes a row's background style to the buttons in it,
 * each of which hands it on to its cell if it has one.
 */
#include "platform/ui/KesPlatformButtonCell.h"

#include "platform/ui/KesPlatformButton.h"

KesPlatformButtonCell::~KesPlatformButtonCell() = default;

bool KesPlatformButtonCell::isHighlighted() const { return m_controlView && m_controlView->isHighlighted(); }

void KesPlatformButtonCell::drawWithFrame(cg::Context &, const cg::Rect &, KesPlatformButton &) {}

void KesRowViewSetBackgroundStyle(QWidget *rowView, KesBackgroundStyle style)
{
    if (!rowView) return;
    if (auto *button = dynamic_cast<KesPlatformButton *>(rowView)) button->setBackgroundStyle(style);
    // The search covers all descendants but not the row itself, hence the check above.
    for (QWidget *child : rowView->findChildren<QWidget *>()) {
        if (auto *button = dynamic_cast<KesPlatformButton *>(child)) button->setBackgroundStyle(style);
    }
}
