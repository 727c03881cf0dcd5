#pragma once
// The container of a scroll view's floating subviews on one axis. A
// horizontal container's subviews do not move sideways when the content
// scrolls, but follow vertical scrolling; a vertical one's the opposite. It
// keeps its extent along the document: a horizontal container the
// document's height, a vertical one its width.

#include "platform/ui/KesPlatformView.h"

class KesScrollContainerView final : public KesPlatformView {
public:
    explicit KesScrollContainerView(QWidget *parent = nullptr);
    ~KesScrollContainerView() override;

    bool isFlipped() const override { return true; }
    bool isHorizontal() const { return m_isHorizontal; }
    void setIsHorizontal(bool horizontal) { m_isHorizontal = horizontal; }
    // The layer's z position; the scroll view keeps the raise order in step with it.
    double zPosition() const { return m_zPosition; }
    void setZPosition(double z) { m_zPosition = z; }

    // The document view's frame changed (the notification's object is the document view).
    void synchronizedViewDocumentFrameDidChange(const QWidget *documentView);
    // Leaves every notification it observes, then its superview.
    void removeFromSuperview();

private:
    bool m_isHorizontal = false;
    double m_zPosition = 0;
};
