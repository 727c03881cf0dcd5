#pragma once
// A drag of an item out of a view, run as a session of our own over the
// drag loop (KesEventTrackMouseDragging) with the pointer grabbed by the
// source view: a system drag tells its source nothing about the moves, and
// the gradient ramp steps its stop on every one. The source hears each move
// and the end with screen points (Qt's global coordinates); it offers only
// the delete operation and ignores modifier keys for the operation, while
// the keys held still reach whoever reads the keyboard (Shift snapping).
//
// Nothing leaves the application: the item's colour is kept with the item
// and is not offered to other applications as pasteboard data, since the
// only thing that can happen to a dragged stop outside its ramp is that it
// is deleted. No destination takes the item, so the session always ends
// with the operation none, and there is no slide back.
//
// While the source gives the item a picture, the picture shows under the
// pointer in a frameless, input-transparent window shaped to the picture
// (so it needs no compositor), at the offset the pointer had in the item's
// frame when the drag began.

#include "platform/ui/KesPlatformEvent.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <memory>

class KesDraggingSession;

enum KesDragOperation : unsigned {
    KesDragOperationNone = 0,
    KesDragOperationDelete = 32,
};

class KesDraggingSource {
public:
    virtual ~KesDraggingSource();
    virtual unsigned draggingSessionSourceOperationMask(KesDraggingSession &session, bool outsideApplication) = 0;
    virtual bool ignoreModifierKeysForDraggingSession(KesDraggingSession &session) = 0;
    virtual void draggingSessionMovedToPoint(KesDraggingSession &session, cg::Point screenPoint) = 0;
    virtual void draggingSessionEndedAtPoint(KesDraggingSession &session, cg::Point screenPoint, unsigned operation) = 0;
};

class KesDraggingSession {
public:
    // The item's frame is in the source view's coordinates; `grabPoint` is
    // where the pointer is inside it.
    KesDraggingSession(KesPlatformView *sourceView, const cg::Rect &draggingFrame, cg::Point grabPoint, KesDraggingSource &source);
    ~KesDraggingSession();

    // Runs the drag from the event that began it until the button goes up;
    // answers the last event.
    KesPlatformEvent run(const KesPlatformEvent &firstEvent);

    // The pointer moved to the screen point: the source hears it and the
    // picture follows. The drag loop calls it for every drag event.
    void moveTo(cg::Point screenPoint);

    const cg::Rect &draggingFrame() const { return m_draggingFrame; }
    bool animatesToStartingPositionsOnCancelOrFail() const { return false; }
    // The item's picture under the pointer; a null image hides it.
    void setItemImage(const QImage &image);
    const QImage &itemImage() const { return m_image; }
    // Whether the picture is on screen now, and where (Qt's global coordinates).
    bool isShowingImage() const;
    QRect imageWindowGeometry() const;

private:
    void moveImageTo(cg::Point screenPoint);

    QPointer<KesPlatformView> m_sourceView;
    cg::Rect m_draggingFrame;
    cg::Point m_grabPoint;
    KesDraggingSource &m_source;
    QImage m_image;
    cg::Point m_lastScreenPoint;
    std::unique_ptr<QWidget> m_imageWindow;
};
