/*
 * Runs one drag from start to finish inside a single blocking call. run() grabs the mouse, feeds
 * each drag event through moveTo(), then hides the picture and tells the source where the drag
 * ended. moveTo() informs the source first and moves the picture second, so the source may swap or
 * hide the picture from within its callback. The last screen point is the state that ties these
 * steps together: it places a newly set picture and stands in as the end point when no button
 * release arrives.
 */
#include "editors/KesDraggingSession.h"

#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtGui/QBitmap>
#include <QtGui/QPainter>

namespace {

// The item's picture, drawn as it is and letting every press through.
class KesDragImageWindow final : public QWidget {
public:
    KesDragImageWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    QImage image;

protected:
    // Stretches the picture to the whole window, the same way setItemImage() stretches the mask,
    // so the painted pixels and the window's shape agree whatever the picture's own size.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(rect(), image);
    }
};

} // namespace

KesDraggingSource::~KesDraggingSource() = default;

KesDraggingSession::KesDraggingSession(KesPlatformView *sourceView, const cg::Rect &draggingFrame, cg::Point grabPoint, KesDraggingSource &source)
    : m_sourceView(sourceView), m_draggingFrame(draggingFrame), m_grabPoint(grabPoint), m_source(source)
{
}

KesDraggingSession::~KesDraggingSession() = default;

KesPlatformEvent KesDraggingSession::run(const KesPlatformEvent &firstEvent)
{
    // The view is held by a QPointer and may be destroyed while the loop runs, which is why it is
    // tested here and again before the release.
    if (m_sourceView) m_sourceView->grabMouse();
    moveTo(firstEvent.locationOnScreen);
    const KesPlatformEvent last = KesEventTrackMouseDragging([&](const KesPlatformEvent &event) {
        // The release is not treated as a move: its point reaches the source only through the end
        // call below.
        if (event.type != KesPlatformEventType_LeftMouseUp) moveTo(event.locationOnScreen);
        return true;
    });
    if (m_sourceView) m_sourceView->releaseMouse();
    const cg::Point end = last.type == KesPlatformEventType_LeftMouseUp ? last.locationOnScreen : m_lastScreenPoint;
    // Hides the picture before the source hears the end, so isShowingImage() is already false
    // inside that callback.
    setItemImage(QImage());
    m_source.draggingSessionEndedAtPoint(*this, end, KesDragOperationNone);
    return last;
}

void KesDraggingSession::moveTo(cg::Point screenPoint)
{
    // Recorded before the source is called, so a picture it sets during the callback is placed at
    // the new point, not the previous one.
    m_lastScreenPoint = screenPoint;
    m_source.draggingSessionMovedToPoint(*this, screenPoint);
    moveImageTo(screenPoint);
}

void KesDraggingSession::setItemImage(const QImage &image)
{
    m_image = image;
    if (image.isNull()) {
        if (m_imageWindow) m_imageWindow->hide();
        return;
    }
    // The window is made with the first real picture and then reused; a null picture only hides
    // it. The cast below holds because this is the one place that fills m_imageWindow.
    if (!m_imageWindow) m_imageWindow = std::make_unique<KesDragImageWindow>();
    auto *window = static_cast<KesDragImageWindow *>(m_imageWindow.get());
    window->image = image;
    window->resize(int(m_draggingFrame.width()), int(m_draggingFrame.height()));
    // Shaped to the picture, so the window shows without a compositor.
    QImage mask = image.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    window->setMask(QBitmap::fromImage(mask.createAlphaMask()));
    // Positioned before it is shown, so it does not appear at the place of an earlier picture.
    moveImageTo(m_lastScreenPoint);
    window->show();
    window->update();
}

void KesDraggingSession::moveImageTo(cg::Point screenPoint)
{
    m_lastScreenPoint = screenPoint;
    if (!m_imageWindow || m_image.isNull()) return;
    // The grab point is unflipped inside the frame; the window's origin is its top left.
    const double left = screenPoint.x - m_grabPoint.x;
    // With a frame 20 high, a grab point 5 above its bottom and the pointer at y 100, the top is
    // 100 - (20 - 5) = 85, which leaves the pointer 15 below the window's top.
    const double top = screenPoint.y - (m_draggingFrame.height() - m_grabPoint.y);
    m_imageWindow->move(int(std::lround(left)), int(std::lround(top)));
}

bool KesDraggingSession::isShowingImage() const { return m_imageWindow && m_imageWindow->isVisible() && !m_image.isNull(); }

// A hidden window still answers its last geometry; the rectangle is null only until the first
// picture has been set.
QRect KesDraggingSession::imageWindowGeometry() const { return m_imageWindow ? m_imageWindow->geometry() : QRect(); }
