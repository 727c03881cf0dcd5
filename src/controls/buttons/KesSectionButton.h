#pragma once
// The header of a collapsible inspector section: a toggle whose state is
// the section's open state (1 open), its title 30 points from the left edge
// in the section font, a disclosure arrow before it (only for a header with
// an action) that turns a quarter as the section opens, and an optional
// proxy view shown always, never, or only while the pointer is over the
// header. Under the pointer the title and the arrow take the accent colour.
// Flipped: y runs down from the top.

#include "platform/ui/KesPlatformButton.h"

#include "artwork/KesArtColor.h"
#include "controls/buttons/KesSectionButtonLayer.h"
#include "platform/text/CTAttributedString.h"

#include <QtCore/QPointer>

class KesViewLayerHost;

class KesSectionButton : public KesPlatformButton {
public:
    explicit KesSectionButton(QWidget *parent = nullptr);
    ~KesSectionButton() override;

    bool isFlipped() const override { return true; }

    // Builds what the nib would: call it once the frame, action and flags are set.
    void awakeFromNib();

    const ca::LayerRef &layer() const;
    // None for a header without an action.
    const KesSectionButtonLayerRef &arrowLayer() const { return m_arrowLayer; }
    // A new arrow at (5, 4, 20, 20), anchored at its middle, at the window's scale.
    KesSectionButtonLayerRef createArrowLayer() const;

    bool isHovered() const { return m_isHovered; }
    // The title's colour, the arrow's look and the proxy (when it shows only under the pointer) follow.
    void setIsHovered(bool hovered);
    // Hovered exactly when the pointer is in the bounds.
    void updateIsHovered();

    QWidget *proxyView() const { return m_proxyView; }
    void setProxyView(QWidget *view) { m_proxyView = view; }
    bool showsProxyOnMouseOver() const { return m_showsProxyOnMouseOver; }
    void setShowsProxyOnMouseOver(bool on) { m_showsProxyOnMouseOver = on; }
    bool showDisclosureArrow() const { return m_showDisclosureArrow; }
    // The arrow is hidden when NO.
    void setShowDisclosureArrow(bool show);
    bool showProxy() const { return m_showProxy; }
    // The proxy is hidden when NO; YES shows it again (under the pointer
    // only, when it shows on mouse-over).
    void setShowProxy(bool show);

    // The title in the section font and its colour of the moment, left aligned.
    ct::AttributedString attributedTitle() const;
    const KesArtColorPtr &titleColor() const { return m_titleColor; }
    void setTitleColor(const KesArtColorPtr &color);
    // The platform's, then the colour of the hover state.
    void setTitle(const QString &title) override;
    // Draws the title in (30, 4, frame width, 20) and answers that rectangle.
    cg::Rect drawTitle(cg::Context &context, const ct::AttributedString &title, const cg::Rect &frame);

    // The platform's, then the arrow opens exactly when the state is on:
    // turning, once the header has been on screen; before that (a header
    // made when first needed and set up before its first picture) it takes
    // its position at once, so it never shows the other one for a moment.
    void setState(int state) override;
    // Holds the arrow half-way while the platform tracks the click, then
    // moves it to the new state's position.
    void mouseDown(const KesPlatformEvent &event) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    // Replaces the area (0x141) and sends entered or exited by where the pointer is now.
    void updateTrackingAreas();
    // The window's scale for the view's layer and every layer below but transform layers.
    void viewDidChangeBackingProperties() override;

protected:
    // The window's scale for the view's layer and every layer below.
    void viewDidMoveToWindow();
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<KesViewLayerHost> m_host;
    KesSectionButtonLayerRef m_arrowLayer;
    bool m_isHovered = false;
    QPointer<QWidget> m_proxyView;
    bool m_showsProxyOnMouseOver = false;
    bool m_showDisclosureArrow = true;
    bool m_showProxy = true;
    // The header has painted itself at least once.
    bool m_painted = false;
    KesArtColorPtr m_titleColor;
};
