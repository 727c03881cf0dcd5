/*
 * Paints the sidebar's black behind one hosted widget and keeps that widget at the page's full
 * size, when it is set and on every resize.
 */
#include "panels/KesBrowserBackgroundView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"

KesBrowserBackgroundView::KesBrowserBackgroundView(QWidget *parent) : KesPlatformView(parent) {}

void KesBrowserBackgroundView::setContentView(QWidget *content)
{
    m_content = content;
    if (!content) return;
    content->setParent(this);
    content->setGeometry(rect());
    // Qt hides a widget when it changes parent, so it must be shown again.
    content->show();
}

void KesBrowserBackgroundView::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    art.setFill(KesArtSheetEditor::sidebarBlack());
    art.fillRect(bounds());
}

void KesBrowserBackgroundView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    if (m_content) m_content->setGeometry(rect());
}
