#pragma once
// A tab view without tabs of its own: a stack of pages, the page shown
// chosen by a segmented control's selected index. Over the canvas it claims
// every pointer event inside itself, and it counts as one panel for
// keyboard focus.

#include "platform/ui/KesGrabsEvent.h"
#include "platform/ui/KesPlatformView.h"

#include <memory>

class KesTabView : public KesPlatformView, public KesGrabsEvent, public KesFocusableUIPart {
public:
    explicit KesTabView(QWidget *parent = nullptr);
    ~KesTabView() override;

    void addTabViewItem(QWidget *page);
    int numberOfTabViewItems() const;
    int indexOfSelectedTabViewItem() const;
    QWidget *selectedTabViewItem() const;
    void selectTabViewItemAtIndex(int index);
    // The segmented control's action: the page at its selected segment.
    void selectTabViewWithSegmentedControl(long selectedSegment) { selectTabViewItemAtIndex(int(selectedSegment)); }

    bool grabsEvent(const KesPlatformEvent &event) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
