#pragma once
// The driver editor's two-part pill. The left part names the selected layer
// (the title as upper-case words and a small down-pointing triangle), the
// right part reads "ADD NEW DRIVER..."; each part lights up on its own under
// the pointer, and the editor opens its layer menu under the left part and
// its attribute menu under the right one (layerNameRectangle and
// layerAttributeRectangle). The pill is a layer tree over the view's own
// layer, rebuilt with the title, and the button always takes the width of
// its two texts. It answers every point of its frame itself.

#include "platform/ui/KesPlatformButton.h"

#include "artwork/KesArtColor.h"
#include "platform/layers/CALayer.h"
#include "platform/text/CTAttributedString.h"

class KesViewLayerHost;

class KesAddMasterHookButton : public KesPlatformButton {
public:
    // Puts a new tree on the view's layer and fits it to the (empty) title.
    explicit KesAddMasterHookButton(QWidget *parent = nullptr);
    ~KesAddMasterHookButton() override;

    const ca::LayerRef &layer() const;

    // The whole pill, the left (layer) part, the right (attribute) part
    // under the pointer. Each setter rebuilds the texts and refreshes the
    // tree; the button never sets isHovered itself.
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);
    bool isTitleHovered() const { return m_isTitleHovered; }
    void setIsTitleHovered(bool hovered);
    bool isAttributeHovered() const { return m_isAttributeHovered; }
    void setIsAttributeHovered(bool hovered);

    // The two texts as shown.
    const ct::AttributedString &layerTitle() const { return m_layerTitle; }
    const ct::AttributedString &attributeTitle() const { return m_attributeTitle; }
    // Rebuilds the texts, then a new tree replaces the view layer's sublayers.
    void setTitle(const QString &title) override;
    void updateAttributedStrings();
    // " ▾" in the bold system font of 11, black.
    static ct::AttributedString arrowString();
    static QString attributeName() { return QStringLiteral("ADD NEW DRIVER..."); }

    // The left part: the hook colour, at 0.8 unless the title is hovered.
    KesArtColorPtr primaryColor() const;
    // The right part: the hook colour at 0.8 while the attribute is hovered, at 0.6 otherwise.
    KesArtColorPtr secondaryColor() const;
    static double leftOffset() { return 0; }
    static double leftPadding() { return 2; }
    // Answered on request; the tree does not use them.
    static KesArtColorPtr primaryBackgroundColor();
    static KesArtColorPtr secondaryBackgroundColor();

    // In the button's coordinates; the editor places its menus by them.
    cg::Rect viewRectangle() const;
    cg::Rect layerNameRectangle() const;
    cg::Rect layerAttributeRectangle() const;
    // The button itself for a point of its frame (in the superview's
    // coordinates), else nothing: never one of its layers.
    QWidget *hitTest(cg::Point point);

    // A new tree: a transform layer "contentLayer" holding "right", "left",
    // "leftText" and "rightText", bottom to top.
    ca::LayerRef contentLayer() const;
    // Lays the tree out for the texts, cross-fades the texts and colours
    // (0.3 s) and fits the button's width to the pill.
    void updateContentLayer(ca::Layer &tree);

    // Replaces the area (options 0x83) and sends entered or exited by where the pointer is.
    void updateTrackingAreas();
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseMovedInArea(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void viewDidChangeBackingProperties() override;
    bool isFlipped() const override { return true; }

protected:
    // Draws nothing: the layers show the pill.
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Lights the part under the event's location.
    void hoverPartAt(const KesPlatformEvent &event);
    // Refreshes the tree the view's layer holds.
    void updateShownContentLayer();
    double titleWidth() const;
    double attributeWidth() const;

    std::unique_ptr<KesViewLayerHost> m_host;
    bool m_isHovered = false;
    bool m_isTitleHovered = false;
    bool m_isAttributeHovered = false;
    ct::AttributedString m_layerTitle;
    ct::AttributedString m_attributeTitle;
};
