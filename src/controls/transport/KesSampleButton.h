#pragma once
// The swatch of the inspector's fill, stroke and shadow boxes and of the
// value editors' argument rows: it shows the paints of the selection, each
// distinct one once, side by side in equal columns over a checkerboard, and
// a black swatch with a red slash for no value. It lights up in the accent
// colour under the pointer and while its state is on (its editor is open).
// Drawn with layers only; the view itself draws nothing.
//
// The view's layer holds, bottom to top: the container (the bounds at
// creation, radius 3, resting or accent background), the sample mask (the
// bounds inset by 2, clipped to a 1-point-inset rounded mask, holding the
// checkerboard and one layer per sample) and the overlay stroke (the same
// rectangle with a dark 1-point border of radius 2).

#include "platform/ui/KesPlatformButton.h"

#include "platform/layers/CALayer.h"

#include <optional>
#include <vector>

class KesColor;
class KesGradient;
class KesImage;
class KesShadow;
class KesViewLayerHost;

using KesSampleArray = std::vector<KesObjectPtr>;

class KesSampleButton : public KesPlatformButton {
public:
    explicit KesSampleButton(QWidget *parent = nullptr);
    ~KesSampleButton() override;

    // Builds the container, the sample mask and the overlay stroke, in that
    // order, and the checkerboard; no sample layer exists until setSamples.
    virtual void awakeFromNib();

    const KesSampleArray &samples() const { return m_samples; }
    // Shows the distinct samples of the array; an array equal to the stored
    // samples (element by element) changes nothing.
    void setSamples(const KesSampleArray &samples);
    // The null object alone for an empty array, else the first occurrence of
    // each sample, in order, dropping later ones of the same class equal for
    // animation. Every element must be a sample (asserted).
    static KesSampleArray processSamples(const KesSampleArray &samples);
    // Whether the array holds an object of the sample's class equal to it for animation.
    static bool samplesContain(const KesSampleArray &samples, const KesObject *sample);
    // At least one shown sample is not the null object.
    bool hasValidSample() const { return m_hasValidSample; }

    // The bounds inset by 2 on every side.
    cg::Rect overlayRect() const;
    // Rebuilds the columns: one layer per sample over the checkerboard. With
    // one sample it never animates.
    void updateLayersForSamples();
    // The sample mask at the overlay rectangle and its mask inset by 1 in it.
    void updateLayersSize();

    // The layer tree.
    const ca::LayerRef &layer() const;
    const ca::LayerRef &containerLayer() const { return m_containerLayer; }
    const ca::LayerRef &checkerboxLayer() const { return m_checkerboxLayer; }
    const ca::LayerRef &sampleMaskLayer() const { return m_sampleMaskLayer; }
    const ca::LayerRef &overlayStrokeLayer() const { return m_overlayStrokeLayer; }

    // Each removes the previous layer of its kind, then adds a new one to the view's layer.
    void addContainerLayer();
    void addSampleMaskLayer();
    void addOverlayStrokeLayer();
    // Removes the previous checkerboard and answers a new one, not added.
    ca::LayerRef createCheckerboxLayer();

    // The layer of one sample in the frame, by its class (an unsupported
    // class is asserted); nil stands for no value, as the null object does.
    virtual ca::LayerRef makeLayerForSample(const KesObjectPtr &sample, const cg::Rect &frame);
    static ca::LayerRef makeSampleLayerForNullWithFrame(const cg::Rect &frame);
    static ca::LayerRef makeSampleLayerForColor(const KesColor &color, const cg::Rect &frame);
    static ca::LayerRef makeSampleLayerForGradient(const KesGradient &gradient, const cg::Rect &frame);
    // The picture at the button's backing scale.
    ca::LayerRef makeSampleLayerForImage(const KesImage &image, const cg::Rect &frame);
    // The colour layer of the shadow's colour (nothing without one).
    static ca::LayerRef makeSampleLayerForShadow(const KesShadow &shadow, const cg::Rect &frame);

    bool isFlipped() const override { return false; }
    bool allowsVibrancy() const { return false; }

    // The platform's, then the container's background follows the state (at
    // once while the button is in no window).
    void setState(int state) override;
    // On shows the accent at once; off returns to the resting background,
    // animated while the button is in a window.
    void setHighlighted(bool highlighted) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    // Unhighlights only while off with no pointer button held.
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    // One area over the bounds (entered and exited, moved, always), then the
    // hover look by where the pointer is now.
    void updateTrackingAreas();
    // The window's scale for the view's layer and every layer below but
    // transform layers; nothing is redrawn.
    void viewDidChangeBackingProperties() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The container's background for the look.
    void showsAccent(bool accent);

    std::unique_ptr<KesViewLayerHost> m_host;
    KesSampleArray m_samples;
    bool m_hasSamples = false;
    bool m_hasValidSample = false;
    ca::LayerRef m_containerLayer;
    // The look the container shows, accent or not; none before the first.
    std::optional<bool> m_showsAccent;
    ca::LayerRef m_checkerboxLayer;
    ca::LayerRef m_sampleMaskLayer;
    ca::LayerRef m_overlayStrokeLayer;
};

// The tag of the sample button's one tracking area.
inline constexpr int kesSampleButtonTrackingTag = 0x5b;
// Entered and exited, moved, always active (0x83).
inline constexpr unsigned kesSampleButtonTrackingOptions = KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveAlways;
