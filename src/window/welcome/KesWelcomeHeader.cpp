/*
 * Paints the header band through a layer host made in awakeFromNib; before that, painting and
 * resizing pass the host by. Afterwards paintEvent draws its layer and resizeEvent lays it out
 * again.
 */
#include "window/welcome/KesWelcomeHeader.h"

#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesViewLayerHost.h"

KesWelcomeHeader::KesWelcomeHeader(QWidget *parent) : KesPlatformView(parent) {}

KesWelcomeHeader::~KesWelcomeHeader() = default;

void KesWelcomeHeader::awakeFromNib()
{
    if (!m_host) m_host = std::make_unique<KesViewLayerHost>(*this);
    m_host->layer()->setBackgroundColor(KesLayerColor(*KesArtSheetEditor::darkNeutralColor()));
    update();
}

void KesWelcomeHeader::paintEvent(QPaintEvent *)
{
    if (m_host) m_host->paint();
}

void KesWelcomeHeader::resizeEvent(QResizeEvent *event)
{
    if (m_host) m_host->layOut();
    KesPlatformView::resizeEvent(event);
}
