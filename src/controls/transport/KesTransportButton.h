#pragma once
// The circular toggles of the document window's toolbar (play, loop,
// record): layers only. A ring (the outer disc showing 1 point around the
// base), the base disc and the symbol layers a subclass adds, all centred on
// the view. The ring is the colour (the hover colour while the pointer is
// over an off button), the base the background colour while off and the
// colour while on; pressing grows both discs by 2 points each side. A click
// toggles the state and sends the action; the window controller confirms the
// state from the playback clock.

#include "platform/ui/KesPlatformButton.h"

#include "artwork/KesArtColor.h"
#include "platform/layers/CALayer.h"

class KesViewLayerHost;

class KesTransportButton : public KesPlatformButton {
public:
    explicit KesTransportButton(QWidget *parent = nullptr);
    ~KesTransportButton() override;

    // Builds the discs (white ring, black base); the subclasses add their symbol after.
    virtual void awakeFromNib();

    // The view's own layer, and the tree's parts.
    const ca::LayerRef &layer() const;
    const ca::LayerRef &bkgLayer() const { return m_bkgLayer; }
    const ca::LayerRef &baseLayer() const { return m_baseLayer; }
    // The symbol layer a subclass made (none in the base).
    const ca::LayerRef &centerLayer() const { return m_centerLayer; }

    const KesArtColorPtr &color() const { return m_color; }
    // The hover colour follows: the colour highlighted by 0.3.
    void setColor(const KesArtColorPtr &color);
    const KesArtColorPtr &hoverColor() const { return m_hoverColor; }
    const KesArtColorPtr &bkgColor() const { return m_bkgColor; }
    // The ring takes the new colour too (through updateWithColor).
    void setBkgColor(const KesArtColorPtr &color);
    // The ring takes the colour, the base the background colour.
    void updateWithColor(const KesArtColorPtr &color);

    // The symbol space: (0, 0, 25, 25).
    static cg::Rect baseRect() { return cg::Rect(0, 0, 25, 25); }
    void notifyTarget();

    void setHighlighted(bool highlighted) override;
    // An unchanged state changes nothing.
    void setState(int state) override;
    void mouseDown(const KesPlatformEvent &event) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    // One area over the bounds (entered and exited, cursor update, key
    // window), then the hover look by where the pointer is now.
    void updateTrackingAreas();
    // The window's scale for the view's layer and every layer below but
    // transform layers, each marked for display.
    void viewDidChangeBackingProperties() override;

    // The platform's highlight: towards white by the level.
    static KesArtColorPtr highlightWithLevel(const KesArtColor &color, double level);

protected:
    void setCenterLayer(ca::LayerRef layer) { m_centerLayer = std::move(layer); }
    // Puts the layer's position on the middle of the view.
    void centre(ca::Layer &layer) const;
    void resetCursorRects() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<KesViewLayerHost> m_host;
    ca::LayerRef m_baseLayer;
    ca::LayerRef m_centerLayer;
    KesArtColorPtr m_color;
    KesArtColorPtr m_hoverColor;
    KesArtColorPtr m_bkgColor;
    ca::LayerRef m_bkgLayer;
};
