#pragma once
// A scroll view that hands every wheel and magnify event on to another
// object as well, and pins floating subviews over its content: the
// subviews of the horizontal container keep their x while the content
// scrolls, those of the vertical container their y.
//
// Over QScrollArea: the document view sits in the viewport (the clip
// view), whose bounds change whenever a scroll bar moves. The containers are
// children of the scroll view itself, above the viewport, the vertical one
// (z 3001) above the horizontal one (3000). With Option held the wheel does
// not scroll, and the recipient still hears it. A press on the scroll view
// itself is swallowed.
//
// Observers written for the platform's notices hear them here, through
// WDMNotificationCenter: a scroll bar's move is posted as
// "NSViewBoundsDidChangeNotification" with the viewport as object, a resize
// of the document view as "NSViewFrameDidChangeNotification". A pinch (a
// QNativeGestureEvent zoom) reaches the recipient as a magnify event.

#include <QtWidgets/QScrollArea>
#include <memory>

#include "controls/containers/KesScrollEventRecipient.h"
#include "platform/geometry/CGGeometry.h"

class KesScrollContainerView;

// The axes of floating subviews.
enum KesScrollAxis : int {
    KesScrollAxisHorizontal = 1,
    KesScrollAxisVertical = 2,
};

class KesScrollView : public QScrollArea {
public:
    explicit KesScrollView(QWidget *parent = nullptr);
    ~KesScrollView() override;

    // The content, placed at the top left of the viewport and scrolled.
    QWidget *documentView() const;
    void setDocumentView(QWidget *view);
    // The clip view's visible part of the document, in the document's coordinates.
    cg::Rect documentVisibleRect() const;

    bool isObserving() const;
    KesScrollContainerView *horizontalContainerView() const;
    KesScrollContainerView *verticalContainerView() const;
    // Weak: the scroll view never keeps the recipient alive.
    std::shared_ptr<KesScrollEventRecipient> recipientOfForwardedEvents() const;
    void setRecipientOfForwardedEvents(const std::shared_ptr<KesScrollEventRecipient> &recipient);

    // Axis 1 horizontal, 2 vertical; any other axis only starts observing
    // (when a container exists).
    void addFloatingSubview(QWidget *view, int axis);
    void stopSynchronizing();
    // Gives the view the vibrant dark appearance.
    void awakeFromNib();
    QString appearanceName() const;
    // Stops synchronizing, then leaves the superview.
    void removeFromSuperview();

    // The view's event entries (Qt's events arrive through them).
    virtual void scrollWheel(const KesPlatformEvent &event);
    virtual void magnifyWithEvent(const KesPlatformEvent &event);

protected:
    // Scrolls by the event's deltas, as the platform's scroll view does.
    void scrollByWheelEvent(const KesPlatformEvent &event);

    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
    void synchronizedViewContentBoundsDidChange();
    void willRemoveSubview(QObject *subview);
};
