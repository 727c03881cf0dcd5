/*
 * Draws the player's toolbar buttons through the art sheet and turns mouse events into clicks, a
 * menu or a running clock. In the plain button a left press sets the highlight, and the release
 * clears it and calls performClick, which runs the action. The options button opens its menu on
 * the press instead. The record button ties its title to its state, and while it records a timer
 * and the pointer decide between the elapsed time and "Stop".
 */
#include "simulator/player/KesSimulatorToolbarButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetEditor.h"
#include "foundation/KesStringAdditions.h"
#include "platform/ui/KesMenuPopUp.h"

#include <QtGui/QFont>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>

// ---- the plain button

KesSimulatorToolbarButton::KesSimulatorToolbarButton(QWidget *parent) : KesPlatformView(parent), m_color(KesArtSheetEditor::timeColor()) {}

void KesSimulatorToolbarButton::awakeFromNib() { m_color = KesArtSheetEditor::timeColor(); }

void KesSimulatorToolbarButton::setColor(const KesArtColorPtr &color)
{
    m_color = color;
    update();
}

void KesSimulatorToolbarButton::setTitle(const QString &title)
{
    if (m_title == title) return;
    m_title = title;
    update();
}

void KesSimulatorToolbarButton::setState(long state)
{
    m_state = state;
    update();
}

void KesSimulatorToolbarButton::setHighlighted(bool on)
{
    m_highlighted = on;
    update();
}

void KesSimulatorToolbarButton::performClick()
{
    if (!isEnabled()) return;
    // The state flips before the action runs, so the action reads the new one. State 1 becomes 0
    // and any other becomes 1.
    if (m_twoState) setState(m_state == 1 ? 0 : 1);
    if (m_action) m_action(*this);
}

void KesSimulatorToolbarButton::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, true);
    // An empty title is passed as no title at all.
    const std::optional<QString> title = m_title.isEmpty() ? std::nullopt : std::optional<QString>(m_title);
    KesArtSheet::drawSimulatorToolbarButton(art, bounds(), KesArtColor::black(), m_color, m_highlighted, title);
}

void KesSimulatorToolbarButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) return KesPlatformView::mousePressEvent(event);
    setHighlighted(true);
}

void KesSimulatorToolbarButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The highlight doubles as the mark of a press taken here: a release without it is passed on.
    // Letting go outside the button clears it without a click.
    if (event->button() != Qt::LeftButton || !m_highlighted) return KesPlatformView::mouseReleaseEvent(event);
    setHighlighted(false);
    if (rect().contains(event->position().toPoint())) performClick();
}

// ---- the options button

KesSimulatorToolbarOptionsButton::KesSimulatorToolbarOptionsButton(QWidget *parent) : KesSimulatorToolbarButton(parent) {}

QMenu *KesSimulatorToolbarOptionsButton::optionsMenu() const { return m_optionsMenu.data(); }
void KesSimulatorToolbarOptionsButton::setOptionsMenu(QMenu *menu) { m_optionsMenu = menu; }

void KesSimulatorToolbarOptionsButton::showMenu()
{
    if (!m_optionsMenu) return;
    setHighlighted(true);
    QFont font(QStringLiteral("AvenirNext-Medium"));
    font.setPixelSize(12);
    m_optionsMenu->setFont(font);
    // The highlight is off again after this call, so a release that follows finds no press to
    // complete and does not run the button's action.
    KesPopUpMenuAtRectangle(*m_optionsMenu, QRect(0, 30, 0, 0), *this, true);
    setHighlighted(false);
}

void KesSimulatorToolbarOptionsButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) return KesPlatformView::mousePressEvent(event);
    showMenu();
}

void KesSimulatorToolbarOptionsButton::drawRect(cg::Context &context, const cg::Rect &dirtyRect)
{
    // The plain button is drawn first, so the settings sign lies on top of it.
    KesSimulatorToolbarButton::drawRect(context, dirtyRect);
    KesArtContext art(context, true);
    KesArtSheet::drawSettingsButton(art, KesArtColor::black());
}

// ---- the record button

KesSimulatorToolbarRecordButton::KesSimulatorToolbarRecordButton(QWidget *parent) : KesSimulatorToolbarButton(parent)
{
    m_recordTimer.setInterval(1000);
    QObject::connect(&m_recordTimer, &QTimer::timeout, this, [this] { updateRecordTime(); });
    // Replaces the time colour, which the base constructor has set, with the record colour.
    awakeFromNib();
    setState(0);
}

KesSimulatorToolbarRecordButton::~KesSimulatorToolbarRecordButton() { m_recordTimer.stop(); }

void KesSimulatorToolbarRecordButton::awakeFromNib()
{
    KesSimulatorToolbarButton::awakeFromNib();
    m_color = KesArtSheetEditor::recordColor();
}

void KesSimulatorToolbarRecordButton::setState(long state)
{
    KesSimulatorToolbarButton::setState(state);
    // Stopped in either case, so setting state 1 again starts the count afresh from 00:00.
    m_recordTimer.stop();
    m_recordTimeTitle = QStringLiteral("00:00");
    if (state == 1) {
        setTitle(QStringLiteral("00:00"));
        m_startDate = QDateTime::currentDateTimeUtc();
        m_recordTimer.start();
    } else {
        setTitle(QStringLiteral("Record Video"));
    }
}

void KesSimulatorToolbarRecordButton::updateRecordTime()
{
    // Measured from the start date and not by counting ticks, so a late or missed tick does not
    // make the clock lag.
    const double seconds = double(m_startDate.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    m_recordTimeTitle = kes::timeStringWithInterval(seconds);
    // Under a pointer that came in while recording, the title stays "Stop" and only the stored
    // time moves on.
    if (!(m_mouseOver && !m_wasInside)) setTitle(m_recordTimeTitle);
}

void KesSimulatorToolbarRecordButton::setMouseOver(bool flag)
{
    m_mouseOver = flag;
    // Remembers that the pointer came in before the recording ran. After the click that starts it,
    // the pointer is still inside and the title shows the time; once it has left and come back,
    // this is false and the title reads "Stop".
    m_wasInside = flag && !m_recordTimer.isActive();
    if (m_recordTimer.isActive()) setTitle(flag ? QStringLiteral("Stop") : m_recordTimeTitle);
    update();
}

void KesSimulatorToolbarRecordButton::enterEvent(QEnterEvent *event)
{
    KesSimulatorToolbarButton::enterEvent(event);
    setMouseOver(true);
}

void KesSimulatorToolbarRecordButton::leaveEvent(QEvent *event)
{
    KesSimulatorToolbarButton::leaveEvent(event);
    setMouseOver(false);
}
