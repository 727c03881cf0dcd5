#pragma once
// The screen colour picker. Where the desktop offers its own colour picker
// (KesDesktopColorPicker, installed by the application), the pick is handed
// to it and the magnifier's window never opens: its one answer is reported
// as final (a cancelled pick reports originalColor, as Escape does), and the
// delegate then hears colorMagnifierDidClose.
//
// Otherwise the magnifier's own window (KesColorMagnifierWindow) follows the
// pointer with a loupe of the 12 × 12 device pixels round it. X11 has no
// capture that leaves one window out, so the picture under the loupe is one
// picture of the screen taken (QScreen::grabWindow) when the pick starts,
// before the loupe shows: every move and the final click read that picture,
// so a movie playing under the pointer does not move in the loupe.
//
// Opening reports originalColor once as continuous; every move reports the
// colour under the pointer as continuous; a click closes the window and
// reports that colour as final, Escape closes it and reports originalColor
// as final. Where the delegate calls the location unsafe (over the picker
// itself) no colour is taken, though the loupe still shows the pixels. The
// backing scale is that of the window's screen, 1 without a screen.

#include "values/KesColor.h"

#include "platform/geometry/CGGeometry.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <functional>
#include <memory>

class KesColorMagnifier;
class KesColorMagnifierView;
class KesColorMagnifierWindow;

class KesColorMagnifierDelegate {
public:
    virtual ~KesColorMagnifierDelegate();
    virtual KesColorPtr originalColorForMagnifier(KesColorMagnifier &magnifier) = 0;
    // continuously is YES while the pointer moves (and for the opening report), NO for a final colour.
    virtual void colorMagnifierDidPickColor(KesColorMagnifier &magnifier, const KesColorPtr &color, bool continuously) = 0;
    virtual void colorMagnifierDidClose() = 0;
    // Whether a colour may be taken at the point (screen coordinates).
    virtual bool isSafePickLocation(cg::Point screenPoint) = 0;
};

// The picture of the screen a pick reads: the image (its device pixel
// ratio set) and the screen's frame in global coordinates.
struct KesScreenPicture {
    QImage image;
    cg::Rect screenFrame;
};

class KesColorMagnifier : public std::enable_shared_from_this<KesColorMagnifier> {
public:
    using PictureTaker = std::function<KesScreenPicture(cg::Point pointer)>;

    static std::shared_ptr<KesColorMagnifier> make();
    ~KesColorMagnifier();

    std::shared_ptr<KesColorMagnifierDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesColorMagnifierDelegate> &delegate) { m_delegate = delegate; }
    const KesColorPtr &originalColor() const { return m_originalColor; }
    const KesColorPtr &pickedColor() const { return m_pickedColor; }

    // Starts a pick.
    void showWindow();
    // The magnifier's window is visible.
    bool isOpen() const;
    KesColorMagnifierWindow *window();
    KesColorMagnifierView *view();

    // The pointer's screen location, each coordinate rounded down.
    cg::Point roundedMouseLocation() const;
    // The window's screen's device pixel ratio, 1 without a screen.
    double backingScale() const;
    // The square of d points round the pointer, out of the picture taken at the start.
    QImage imageWithDimension(double dimension) const;
    void updatePickedColorAsFinal(bool final);
    void setPickedColor(const KesColorPtr &color, bool final);
    void updateWindowPosition();

    // A click and Escape, from the window.
    void mouseUp();
    void cancelOperation();
    void windowWillClose();

    // Where the screen picture comes from (the screen under the pointer by default).
    void setPictureTaker(PictureTaker taker) { m_pictureTaker = std::move(taker); }
    const KesScreenPicture &screenPicture() const { return m_picture; }

private:
    KesColorMagnifier();
    void startMonitoringMouse();
    void endMonitoringMouse();
    void closeWindow();

    std::weak_ptr<KesColorMagnifierDelegate> m_delegate;
    KesColorPtr m_originalColor;
    KesColorPtr m_pickedColor;
    QPointer<KesColorMagnifierWindow> m_window;
    PictureTaker m_pictureTaker;
    KesScreenPicture m_picture;
    bool m_monitoring = false;
};
