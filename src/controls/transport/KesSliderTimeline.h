#pragma once
// The scene-time scrubber of the inspector's timeline box: a thin vertical
// playhead marks the value, and while the pointer hovers the value follows
// it (the document's time previews under the pointer) with a ghost playhead
// at the committed time. Leaving restores the committed time; a press
// commits the time it ends on. The playheads show, hide and move at once,
// never animated. Their colour follows the settings: the record colour
// while animations are recorded, the time colour in transitions, the bright
// neutral otherwise.

#include "controls/transport/KesSlider.h"

#include "artwork/KesArtColor.h"
#include "model/KesModelSettings.h"
#include "platform/layers/CALayer.h"

class KesViewLayerHost;

class KesSliderTimeline : public KesSlider {
public:
    explicit KesSliderTimeline(QWidget *parent = nullptr);
    ~KesSliderTimeline() override;

    void awakeFromNib();

    const KesModelSettingsPtr &settings() const { return m_settings; }
    // Colours the playheads and their handles, and redisplays.
    void setSettings(KesModelSettingsPtr settings);
    KesArtColorPtr playheadColor() const;
    // The playhead colour darkened by 0.4.
    KesArtColorPtr ghostPlayheadColor() const;

    const ca::LayerRef &layer() const;
    const ca::LayerRef &playhead() const { return m_playhead; }
    const ca::LayerRef &playheadHandle() const { return m_playheadHandle; }
    const ca::LayerRef &ghostPlayhead() const { return m_ghostPlayhead; }
    const ca::LayerRef &ghostPlayheadHandle() const { return m_ghostPlayheadHandle; }
    double oldValue() const { return m_oldValue; }
    const cg::Rect &lastPlayheadRect() const { return m_lastPlayheadRect; }

    // A 1-point line the view's height high at the knob's middle, rounded up.
    cg::Rect playheadRectForKnobRect(const cg::Rect &knobRect) const;
    void drawGhostPlayheadAtPosition(cg::Point position);

    // The playhead follows the value at once.
    void setDoubleValue(double value) override;
    // Sets the value and always sends the action (the document's time follows).
    void propagateValue(double value) override;
    void mouseDown(const KesPlatformEvent &event) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseMovedInArea(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    // Once, while enabled: an area over the bounds (entered and exited,
    // moved, active application, assume inside).
    void updateTrackingAreas();

    // The platform's darkening: towards black by the level.
    static KesArtColorPtr shadowWithLevel(const KesArtColor &color, double level);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void drawKnobInRect(cg::Context &context, const cg::Rect &rect) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placePlayhead(const cg::Rect &knobRect);

    KesModelSettingsPtr m_settings;
    ca::LayerRef m_playhead;
    ca::LayerRef m_playheadHandle;
    ca::LayerRef m_ghostPlayhead;
    ca::LayerRef m_ghostPlayheadHandle;
    bool m_hasTrackingArea = false;
    // Between an enter and an exit. An area that assumes the pointer inside
    // sends an exit first when it is not: that exit has no time to restore.
    bool m_isHovering = false;
    double m_oldValue = 0;
    cg::Rect m_lastPlayheadRect;
    std::unique_ptr<KesViewLayerHost> m_host;
};
