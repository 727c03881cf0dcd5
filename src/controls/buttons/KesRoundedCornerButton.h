#pragma once
// The inspector's corner picker for rounded rectangles: four corner cells,
// 19 × 11 each, around a 1-point cross, 39 × 23 in all (flipped: y runs down
// from the top). The mask of corners that are on is `corners` (top-left 1,
// top-right 2, bottom-left 4, bottom-right 8); a click in a cell switches
// that corner and sends the action, a click on the cross sends it with the
// corners unchanged, a press released outside changes and sends nothing.
// `multipleCorners` marks the corners the selection disagrees on.

#include "platform/ui/KesPlatformButton.h"

#include "controls/buttons/KesRoundedCornerLayer.h"

#include <functional>
#include <vector>

class KesViewLayerHost;

class KesRoundedCornerButton : public KesPlatformButton {
public:
    explicit KesRoundedCornerButton(QWidget *parent = nullptr);
    ~KesRoundedCornerButton() override;

    bool isFlipped() const override { return true; }

    // Makes the four cells (added top-left, bottom-left, top-right,
    // bottom-right) and the cross above them on the view's layer.
    void awakeFromNib();

    const ca::LayerRef &layer() const;
    const KesRoundedCornerLayerRef &cornerTL() const { return m_cornerTL; }
    const KesRoundedCornerLayerRef &cornerTR() const { return m_cornerTR; }
    const KesRoundedCornerLayerRef &cornerBR() const { return m_cornerBR; }
    const KesRoundedCornerLayerRef &cornerBL() const { return m_cornerBL; }
    const ca::ShapeLayerRef &crossLayer() const { return m_cross; }

    unsigned corners() const { return m_corners; }
    // Each cell takes its bit as its state; the observers hear of every call once.
    void setCorners(unsigned corners);
    // Who hears of a change of `corners` (the key-value observers of "corners").
    void addCornersObserver(std::function<void()> observer) { m_cornersObservers.push_back(std::move(observer)); }
    unsigned multipleCorners() const { return m_multipleCorners; }
    void setMultipleCorners(unsigned corners);

    // Each cell is pressed exactly when its frame holds the point.
    void highlightCornerAtLocation(cg::Point point);
    // Switches the first cell holding the point (top-left, top-right,
    // bottom-right, bottom-left); an on cell is lifted above the cross.
    void setCornerStateAtLocation(cg::Point point);
    void notifyTarget();

    void mouseDown(const KesPlatformEvent &event) override;
    // The window's scale for the view's layer and every layer below but transform layers.
    void viewDidChangeBackingProperties() override;

protected:
    // The layers draw everything.
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<KesRoundedCornerLayerRef> cellsInHitOrder() const;
    std::unique_ptr<KesViewLayerHost> m_host;
    KesRoundedCornerLayerRef m_cornerTL, m_cornerTR, m_cornerBR, m_cornerBL;
    ca::ShapeLayerRef m_cross;
    unsigned m_corners = 0;
    unsigned m_multipleCorners = 0;
    std::vector<std::function<void()>> m_cornersObservers;
};
