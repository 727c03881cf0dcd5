#pragma once
// What the inspector's two check boxes share: a toggle button, flipped,
// whose box is a KesCheckBoxLayer on the view's own layer while the view
// draws only the title. The box follows the button's state; a press of an
// enabled button holds the box pressed (0.9 of its size) while the platform
// tracks the click, then shows the new state at full size. One tracking area
// over the bounds (entered and exited, active application, assume inside)
// keeps `mouseOver`, the title's hover look.

#include "platform/ui/KesPlatformButton.h"

#include "controls/buttons/KesCheckBoxLayer.h"

#include <functional>

class KesViewLayerHost;

class KesCheckBoxButton : public KesPlatformButton {
public:
    explicit KesCheckBoxButton(QWidget *parent = nullptr);
    ~KesCheckBoxButton() override;

    bool isFlipped() const override { return true; }

    // Makes the box at its frame, on the view's layer, in the button's state.
    virtual void awakeFromNib();
    // The box's frame in the view.
    virtual cg::Rect boxFrame() const = 0;

    const ca::LayerRef &layer() const;
    const KesCheckBoxLayerRef &checkBoxLayer() const { return m_checkBoxLayer; }

    bool mouseOver() const { return m_mouseOver; }
    // Stores and marks the button for display.
    void setMouseOver(bool mouseOver);

    // The platform's, then the box takes the state.
    void setState(int state) override;
    void mouseDown(const KesPlatformEvent &event) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    // Replaces the area and sends entered or exited by where the pointer is now.
    virtual void updateTrackingAreas();
    // The window's scale for the view's layer and every layer below but transform layers.
    void viewDidChangeBackingProperties() override;

protected:
    // The box takes the window's scale (when the view is shown in its window).
    void viewDidMoveToWindow();
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<KesViewLayerHost> m_host;
    KesCheckBoxLayerRef m_checkBoxLayer;
    bool m_mouseOver = false;
};

// The tag of the check boxes', corner picker's and section headers' one tracking area.
inline constexpr int kesInspectorButtonTrackingTag = 0x141;
// Entered and exited, in the active application, assuming the pointer inside at first.
inline constexpr unsigned kesInspectorButtonTrackingOptions =
    KesTrackingMouseEnteredAndExited | KesTrackingActiveInActiveApp | KesTrackingAssumeInside;

// Replaces the view's area of that tag by one over its bounds, then sends it
// entered or exited by where the pointer is now.
void KesUpdateInspectorButtonTracking(KesPlatformView &view, const std::function<void(bool inside, const KesPlatformEvent &)> &send);
