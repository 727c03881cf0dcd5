/*
 * Runs one pick of a screen colour from opening to close. showWindow reports the original colour,
 * then either leaves the pick to the desktop or stores a screen picture, shows the loupe and grabs
 * mouse and keyboard. From there the window's callbacks drive it: moves sample the stored picture,
 * while a click or a cancel closes the window and then settles the final colour. The delegate is
 * held weakly and looked up for each report, so it may disappear during a pick.
 */
#include "editors/KesColorMagnifier.h"

#include "editors/KesColorMagnifierView.h"
#include "editors/KesColorMagnifierWindow.h"
#include "editors/core/KesColorMagnifierGeometry.h"

#include "foundation/KesMath.h"
#include "platform/system/KesDesktopColorPicker.h"
#include "platform/ui/KesInputState.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <cmath>

namespace {

// The screen under the pointer, as it is now.
KesScreenPicture kesTakeScreenPicture(cg::Point pointer)
{
    QScreen *screen = QGuiApplication::screenAt(QPoint(int(pointer.x), int(pointer.y)));
    if (!screen) screen = QGuiApplication::primaryScreen();
    // The empty picture later yields a fully clear square, from which no colour is taken.
    if (!screen) return {};
    const QRect frame = screen->geometry();
    return {screen->grabWindow(0).toImage(), cg::Rect(frame.x(), frame.y(), frame.width(), frame.height())};
}

// With an alpha channel, so that what lies off the screen reads as clear.
KesScreenPicture kesWithAlpha(KesScreenPicture picture)
{
    const qreal ratio = picture.image.devicePixelRatio();
    picture.image = picture.image.convertToFormat(QImage::Format_ARGB32);
    picture.image.setDevicePixelRatio(ratio);
    return picture;
}

cg::Color kesSRGB(double red, double green, double blue) { return cg::Color{KesColor::CGColorSpace(), {red, green, blue}, 1}; }

} // namespace

KesColorMagnifierDelegate::~KesColorMagnifierDelegate() = default;

// Goes through a shared_ptr because the callbacks rely on weak_from_this(); without a shared owner
// that would be empty and they would do nothing.
std::shared_ptr<KesColorMagnifier> KesColorMagnifier::make() { return std::shared_ptr<KesColorMagnifier>(new KesColorMagnifier()); }

KesColorMagnifier::KesColorMagnifier() : m_pictureTaker(kesTakeScreenPicture) {}

KesColorMagnifier::~KesColorMagnifier()
{
    // Comes first, while the window still exists to release its grabs.
    endMonitoringMouse();
    if (m_window) {
        m_window->onWillClose = nullptr;
        delete m_window.data();
    }
}

KesColorMagnifierWindow *KesColorMagnifier::window()
{
    // The QPointer turns null if the window is deleted elsewhere, and a new window with fresh
    // callbacks is then made.
    if (!m_window) {
        m_window = new KesColorMagnifierWindow();
        // The window's callbacks hold the magnifier weakly: a destroyed
        // magnifier is not kept alive by its window, and deletes it.
        const std::weak_ptr<KesColorMagnifier> weak = weak_from_this();
        m_window->onMoved = [weak] {
            if (const auto self = weak.lock()) self->updateWindowPosition();
        };
        m_window->onMouseUp = [weak] {
            if (const auto self = weak.lock()) self->mouseUp();
        };
        m_window->onCancel = [weak] {
            if (const auto self = weak.lock()) self->cancelOperation();
        };
        m_window->onWillClose = [weak] {
            if (const auto self = weak.lock()) self->windowWillClose();
        };
    }
    return m_window;
}

KesColorMagnifierView *KesColorMagnifier::view() { return window()->view(); }

bool KesColorMagnifier::isOpen() const { return m_window && m_window->isVisible(); }

void KesColorMagnifier::showWindow()
{
    const std::shared_ptr<KesColorMagnifierDelegate> receiver = delegate();
    m_originalColor = receiver ? receiver->originalColorForMagnifier(*this) : nullptr;
    // Black stands in when there is no delegate or it gives no colour, so later steps that derive
    // a new colour from m_pickedColor have one to start from.
    if (!m_originalColor) m_originalColor = KesColor::black();
    setPickedColor(m_originalColor, false);

    const std::shared_ptr<KesDesktopColorPicker> desktop = KesInstalled<KesDesktopColorPicker>::current();
    if (desktop && desktop->isAvailable()) {
        const std::weak_ptr<KesColorMagnifier> weak = weak_from_this();
        desktop->pickColor([weak](const KesDesktopPickedColor &picked) {
            // The answer may come after the magnifier is gone and is then dropped.
            const auto self = weak.lock();
            if (!self) return;
            switch (picked.outcome) {
            case KesDesktopPickedColor::Outcome::Picked:
                self->setPickedColor(self->m_pickedColor->replacingNSColor(kesSRGB(picked.red, picked.green, picked.blue)), true);
                break;
            case KesDesktopPickedColor::Outcome::Cancelled: self->setPickedColor(self->m_originalColor, true); break;
            case KesDesktopPickedColor::Outcome::Failed:
                // The desktop could not pick: the loupe picks instead.
                self->m_picture = kesWithAlpha(self->m_pictureTaker(self->roundedMouseLocation()));
                self->window()->show();
                self->startMonitoringMouse();
                // Skips the close report below, since the pick goes on in the loupe; the delegate
                // hears of the close when that window closes.
                return;
            }
            if (const auto receiver = self->delegate()) receiver->colorMagnifierDidClose();
        });
        return;
    }
    // The one picture every move reads, taken before the loupe shows.
    m_picture = kesWithAlpha(m_pictureTaker(roundedMouseLocation()));
    window()->show();
    m_window->raise();
    m_window->activateWindow();
    startMonitoringMouse();
}

void KesColorMagnifier::setPickedColor(const KesColorPtr &color, bool final)
{
    // Stored before the report, so a delegate that reads pickedColor() gets the new colour. The
    // flag is inverted on the way, as the delegate is told whether the change is continuous.
    m_pickedColor = color;
    if (const std::shared_ptr<KesColorMagnifierDelegate> receiver = delegate()) receiver->colorMagnifierDidPickColor(*this, color, !final);
}

// The window must exist and be shown beforehand: m_window is used unchecked, and Qt lets only a
// visible widget grab the mouse. The last call places the loupe and takes a first sample without
// waiting for a move.
void KesColorMagnifier::startMonitoringMouse()
{
    m_monitoring = true;
    m_window->grabMouse();
    m_window->grabKeyboard();
    updateWindowPosition();
}

void KesColorMagnifier::endMonitoringMouse()
{
    // Both the closing window and the destructor come here; the flag makes a second call do
    // nothing.
    if (!m_monitoring) return;
    m_monitoring = false;
    if (m_window) {
        m_window->releaseMouse();
        m_window->releaseKeyboard();
    }
}

cg::Point KesColorMagnifier::roundedMouseLocation() const
{
    const cg::Point pointer = KesInputState::pointerLocation();
    return {KesFloor(pointer.x), KesFloor(pointer.y)};
}

double KesColorMagnifier::backingScale() const
{
    const QScreen *screen = m_window ? m_window->screen() : nullptr;
    return KesColorMagnifierGeometry::backingScale(screen ? screen->devicePixelRatio() : 0, screen != nullptr);
}

void KesColorMagnifier::updateWindowPosition()
{
    KesColorMagnifierWindow *shown = window();
    const cg::Point pointer = roundedMouseLocation();
    // Centres the window on the pointer, with the halves rounded down: a width of 101 moves it
    // left by 50.
    shown->move(int(pointer.x) - shown->width() / 2, int(pointer.y) - shown->height() / 2);
    shown->setMask(shown->view()->loupeRegion());
    shown->view()->setNeedsDisplay();
    // A window moved while hidden is placed but reports no colour.
    if (shown->isVisible()) updatePickedColorAsFinal(false);
}

QImage KesColorMagnifier::imageWithDimension(double dimension) const
{
    const double scale = backingScale();
    const cg::Rect square = KesColorMagnifierGeometry::captureRect(roundedMouseLocation(), dimension);
    // Two scales are in play: the picture's own ratio finds the spot in it, and the window's scale
    // sets how many pixels are cut out. On a screen starting at x = 1920 with ratio 2, a square
    // from x = 2000 starts at pixel 160; 6 points at scale 2 make a side of 12.
    const double ratio = m_picture.image.isNull() ? scale : m_picture.image.devicePixelRatio();
    const int side = int(std::lround(square.width() * scale));
    const QRect pixels(int(std::lround((square.minX() - m_picture.screenFrame.minX()) * ratio)),
                       int(std::lround((square.minY() - m_picture.screenFrame.minY()) * ratio)), side, side);
    // Off the picture (past the screen's edges) the square is clear.
    QImage image = m_picture.image.isNull() ? QImage(side, side, QImage::Format_ARGB32_Premultiplied) : m_picture.image.copy(pixels);
    if (m_picture.image.isNull()) image.fill(Qt::transparent);
    image = image.convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    return image;
}

void KesColorMagnifier::updatePickedColorAsFinal(bool final)
{
    const double scale = backingScale();
    const double dimension = KesColorMagnifierGeometry::captureDimension(scale);
    const QImage image = imageWithDimension(dimension);
    // The read point counts up from the bottom-left corner, as the
    // platform's pixel reading does; the image's rows run down.
    const cg::Point at = KesColorMagnifierGeometry::readPoint(dimension, scale);
    const int x = int(std::floor(at.x * scale));
    // In an image 12 pixels high, row 5 from the bottom is row 12 - 1 - 5 = 6 from the top.
    const int y = image.height() - 1 - int(std::floor(at.y * scale));
    // Set ahead of the checks below, so the loupe is refreshed even where they stop a colour from
    // being taken.
    if (m_window) m_window->view()->setSampleImage(image);
    const std::shared_ptr<KesColorMagnifierDelegate> receiver = delegate();
    // Returning here leaves the last picked colour in place and reports nothing, for a final call
    // as well.
    if (!receiver || !image.valid(x, y) || !receiver->isSafePickLocation(roundedMouseLocation())) return;
    const QColor pixel = image.pixelColor(x, y);
    // Off the screen there is no colour to take.
    if (pixel.alpha() == 0) return;
    setPickedColor(m_pickedColor->replacingNSColor(kesSRGB(pixel.redF(), pixel.greenF(), pixel.blueF())), final);
}

void KesColorMagnifier::closeWindow()
{
    // A window that is already hidden is not closed a second time.
    if (m_window && m_window->isVisible()) m_window->close();
}

void KesColorMagnifier::mouseUp()
{
    // Closed first; the final colour comes from the picture taken at the
    // start, so it is the one under the pointer at the click all the same.
    closeWindow();
    updatePickedColorAsFinal(true);
}

void KesColorMagnifier::cancelOperation()
{
    closeWindow();
    // Undoes the colours reported during the moves by making the original the picked colour again.
    setPickedColor(m_originalColor, true);
}

void KesColorMagnifier::windowWillClose()
{
    // The grabs go before the delegate is told, so its code runs with mouse and keyboard free.
    endMonitoringMouse();
    if (const std::shared_ptr<KesColorMagnifierDelegate> receiver = delegate()) receiver->colorMagnifierDidClose();
}
