#pragma once
// One colour of the picker's palette: a button drawn by a KesPaletteSwatchLayer
// that grows by 3 points on every side while the pointer is over it (0.25 s,
// ease-out) and shrinks back when it leaves (0.4 s, ease-out, from wherever
// the growth had reached), both through the layers' explicit animations, so
// a new one replaces a running one. A swatch that is on (its colour is the
// picker's) or highlighted does not react to the pointer; turning it off
// puts the drawing back to its rest size at once.
//
// A Qt widget cannot draw outside itself, so the widget is the swatch's rest
// rectangle (swatchBounds) plus the 3-point growth margin on every side; the
// layer rests on swatchBounds and grows into the margin.
//
// A press only puts the drawing back to its rest size; a release over the
// swatch sends the action to the target (the picker), a release elsewhere
// sends nothing. The two palette actions ask the delegate, when it adopts
// KesPaletteSwatchDelegate, for the colour to show: the picker's current
// colour stored into the slot, or the slot's default restored. A right
// click offers the two. The tag is the palette index.

#include "editors/KesPaletteSwatchLayer.h"

#include "platform/ui/KesPlatformButton.h"

#include <cstdint>
#include <memory>

class KesViewLayerHost;

// Who answers a swatch's two palette actions (the picker).
class KesPaletteSwatchDelegate {
public:
    virtual ~KesPaletteSwatchDelegate();
    // Stores the current colour into the slot and answers it.
    virtual cg::Color getCurrentColorForIndex(std::int64_t index) = 0;
    // Restores the slot's default (and picks it) and answers it.
    virtual cg::Color getDefaultColorForIndex(std::int64_t index) = 0;
};

class KesPaletteSwatch : public KesPlatformButton {
public:
    // How far the drawing grows on each side.
    static constexpr double kGrowth = 3;

    explicit KesPaletteSwatch(QWidget *parent = nullptr);
    ~KesPaletteSwatch() override;

    const cg::Color &color() const { return m_color; }
    void setColor(const cg::Color &color);
    bool isGrey() const { return m_isGrey; }
    void setIsGrey(bool isGrey);
    std::int64_t tag() const { return m_tag; }
    void setTag(std::int64_t tag) { m_tag = tag; }
    // Any object; the palette actions reach it only when it adopts KesPaletteSwatchDelegate.
    std::shared_ptr<KesActionTarget> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesActionTarget> &delegate) { m_delegate = delegate; }

    void setState(int state) override;
    void setHighlighted(bool highlighted) override;

    // The swatch at rest, in the view (the bounds less the growth margin).
    cg::Rect swatchBounds() const;
    // The layer's bounds at rest, and grown.
    cg::Rect restLayerBounds() const;
    const KesPaletteSwatchLayerRef &swatchLayer() const { return m_swatchLayer; }
    const ca::LayerRef &layer() const;

    void animateToOn();
    void animateToOff();
    void updateTrackingAreas();

    void setToCustomColor();
    void resetToDefaultColor();

    void mouseDown(const KesPlatformEvent &event) override;
    void mouseUp(const KesPlatformEvent &event);

protected:
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void viewDidChangeBackingProperties() override;

private:
    void releaseInside(bool inside);
    void restLayer();

    std::unique_ptr<KesViewLayerHost> m_host;
    KesPaletteSwatchLayerRef m_swatchLayer;
    cg::Color m_color;
    bool m_isGrey = false;
    std::int64_t m_tag = 0;
    std::weak_ptr<KesActionTarget> m_delegate;
};
