/*
 * Converts between window and screen coordinates, takes pictures of a window, moves its focus and
 * logs its focus chain. The functions step up to the top-level widget through window(), so a
 * widget inside the window may be passed, but not null. The y flip uses the window's height at the
 * time of the call, so a converted value is out of date once the window moves or changes size.
 */
#include "platform/ui/NSWindow+WDMAdditions.h"

#include "platform/color/CGColorSpace.h"
#include "platform/core/KesLog.h"
#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>
#include <unordered_set>

// In a window 600 high, a point 100 below its top edge gets y 500.
cg::Point KesWindowConvertPointFromScreen(const QWidget *window, cg::Point point)
{
    const QWidget *top = window->window();
    const QPointF local = top->mapFromGlobal(QPointF(point.x, point.y));
    return {local.x(), top->height() - local.y()};
}

// The inverse: y is flipped before the mapping, so 500 in a window 600 high becomes 100 below the
// top edge.
cg::Point KesWindowConvertPointToScreen(const QWidget *window, cg::Point point)
{
    const QWidget *top = window->window();
    const QPointF global = top->mapToGlobal(QPointF(point.x, top->height() - point.y));
    return {global.x(), global.y()};
}

cg::Rect KesWindowConvertRectFromScreen(const QWidget *window, const cg::Rect &rect)
{
    // The screen's y runs down and the window's up: the rectangle's top-left
    // corner on the screen is its top-left in the window, at maximum y.
    const cg::Rect r = rect.standardized();
    // The result's origin is its bottom-left corner, hence the height taken off: a top-left at y
    // 500 with height 50 gives an origin at y 450.
    const cg::Point topLeft = KesWindowConvertPointFromScreen(window, r.origin);
    return cg::Rect(topLeft.x, topLeft.y - r.size.height, r.size.width, r.size.height);
}

cg::Rect KesWindowConvertRectToScreen(const QWidget *window, const cg::Rect &rect)
{
    // Standardizing first makes negative sizes positive, so that minX and maxY are the corner that
    // is top-left on the screen. That corner is the screen rectangle's origin, and no height is
    // subtracted.
    const cg::Rect r = rect.standardized();
    const cg::Point topLeft = KesWindowConvertPointToScreen(window, {r.minX(), r.maxY()});
    return cg::Rect(topLeft.x, topLeft.y, r.size.width, r.size.height);
}

cg::ImagePtr KesWindowImageShot(QWidget *window)
{
    QWidget *top = window->window();
    const QImage picture = top->grab().toImage();
    if (picture.isNull()) return nullptr;
    return std::make_shared<cg::Image>(picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied),
                                       cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB));
}

ns::ImagePtr KesWindowImage(QWidget *window)
{
    const cg::ImagePtr shot = KesWindowImageShot(window);
    if (!shot) return nullptr;
    const QWidget *top = window->window();
    // At scale 2 a window of 800 by 600 has a shot of 1600 by 1200 pixels, and the image still
    // measures 800 by 600.
    return ns::Image::imageWithCGImage(shot, cg::Size(top->width(), top->height()));
}

bool KesWindowMakeFirstResponder(QWidget *window, QWidget *responder)
{
    QWidget *top = window->window();
    if (!responder) {
        if (QWidget *focus = top->focusWidget()) focus->clearFocus();
        return true;
    }
    // A widget of another window is refused before the focus is touched.
    if (responder->window() != top) return false;
    responder->setFocus(Qt::OtherFocusReason);
    // Reads back the focus child the window remembers, which Qt also keeps while the window is
    // inactive. True therefore does not mean that keys arrive there now.
    return top->focusWidget() == responder;
}

bool KesWindowMakeSuperviewFirstResponder(QWidget *view)
{
    QWidget *superview = view->parentWidget();
    // A view without a parent is handled like one whose parent takes no focus.
    if (!superview || superview->focusPolicy() == Qt::NoFocus) {
        if (QWidget *focus = view->window()->focusWidget()) focus->clearFocus();
        return false;
    }
    return KesWindowMakeFirstResponder(view->window(), superview);
}

namespace {
// A key view is one that Tab would give the focus to.
bool kesIsValidKeyView(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !widget->isHidden();
}
} // namespace

QString KesWindowDebugPrintKeyViewLoop(QWidget *window)
{
    QWidget *top = window->window();
    KesLog("Key View Loop of %@:", top->windowTitle());
    QWidget *const start = top;
    std::unordered_set<const QWidget *> seen;
    QWidget *view = start;
    while (view) {
        seen.insert(view);
        if (kesIsValidKeyView(view))
            KesLog("  %@::%p%@", QString::fromLatin1(view->metaObject()->className()), static_cast<const void *>(view),
                   top->focusWidget() == view ? QStringLiteral(" (Current)") : QString());
        QWidget *next = view->nextInFocusChain();
        // This test must come before the one on seen: the start is in the set from the first pass,
        // so the other order would end the loop without logging " Closed".
        if (next == start) {
            KesLog(" Closed");
            break;
        }
        if (!next || seen.count(next)) break;
        view = next;
    }
    return QString();
}
