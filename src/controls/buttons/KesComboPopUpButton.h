#pragma once
// The colour editor's format chooser: a pop-up button whose face is a row of
// column captions. The combined title holds the captions separated by ":"
// ("R:G:B:A", "RGB HEXADECIMAL:A"); they are drawn in columns with the pop-up
// arrows at the right edge. A rounded border layer over the face carries the
// hover tint, and a press opens the format menu below the captions.
//
// The look is set up once, when the button is made; awakeFromNib sets it up
// again on the same border layer, so the one layer always follows the hover.
// The layer tree is y-up (see KesViewLayerHost), while the button draws
// flipped, as the platform's controls do.

#include "controls/buttons/KesButton.h"

#include "artwork/KesArtColor.h"
#include "platform/layers/CALayer.h"

#include <optional>
#include <vector>

class KesViewLayerHost;

class KesComboPopUpButton : public KesButton {
public:
    explicit KesComboPopUpButton(QWidget *parent = nullptr);
    ~KesComboPopUpButton() override;

    // Sets the look up again (the border's frame follows the bounds) and syncs the hover.
    void awakeFromNib();
    void setup();

    bool cursorInside() const { return m_cursorInside; }
    // The rounded background layer, a sublayer of the view's layer.
    const ca::LayerRef &border() const { return m_border; }
    const ca::LayerRef &layer() const;

    const std::optional<QString> &combinedTitle() const { return m_combinedTitle; }
    // Stores and redraws; nullopt shows no caption.
    void setCombinedTitle(std::optional<QString> title);
    double kerning() const { return m_kerning; }
    void setKerning(double kerning);

    // The accent colour at 0.2 while hovered, the neutral colour at 0.1 otherwise.
    static KesArtColorPtr backgroundColorWithHovered(bool hovered);
    // One caption: accent while pressed or hovered, else bright neutral; the
    // colour components font with the button's kerning. nullopt is a fault.
    ct::AttributedString attributedComboTitleForString(const std::optional<QString> &string) const;

    // The rectangles drawLabels draws the captions in, one per part of the
    // combined title, in the button's (flipped) coordinates.
    std::vector<cg::Rect> labelRects() const;
    // Where the arrows go: their frame at the right edge.
    cg::Rect arrowsFrame() const;

    // Replaces the hover area and sends entered or exited by where the pointer is now.
    void updateTrackingAreas();
    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void drawLabels(cg::Context &context);
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    // The border's frame: the bounds inset by (1, 0.5) and moved 0.5 up.
    cg::Rect borderFrame() const;

private:
    void setHovered(bool inside);

    std::unique_ptr<KesViewLayerHost> m_host;
    ca::LayerRef m_border;
    bool m_cursorInside = false;
    std::optional<QString> m_combinedTitle;
    double m_kerning = 0;
};
