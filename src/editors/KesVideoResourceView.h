#pragma once
// The movie preview: a drop area that shows a movie's frame (aspect fit, 10
// points inside its bounds) and is scrubbed by moving the pointer across it,
// a thin seek line following the pointer; without a movie, the grey area
// and the prompt "Drop Movie File Here\n(or Double-Click to Open)". Two
// labels give the format with the byte size and the duration.
//
// A drop (of a movie type) or a paste (of any type) of exactly one file, a
// delete and a double click only tell the delegate; the view changes when
// the value that comes back is shown. A file that gives no resource is
// refused as a drop of the wrong type is: nothing is reported, and the log
// names the file. A preview player is made only when the shown data object
// changes (identity, not content). At most one seek runs: pointer moves
// during a seek only replace the wanted time, and after each seek one more
// goes to the latest wanted time (tolerance 1/10 s); leaving the view goes
// back to the first frame (1/20 s). All of this runs on the main thread.

#include "editors/KesEditorLabel.h"
#include "editors/KesMoviePreviewPlayer.h"
#include "editors/KesResourceWellView.h"

#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <cstdint>

class KesVideoResourceView;
class KesViewLayerHost;

class KesVideoResourceViewDelegate {
public:
    virtual ~KesVideoResourceViewDelegate();
    virtual void videoResourceViewDidChangeResource(KesVideoResourceView &view, const KesImageResourcePtr &resource) = 0;
    virtual void videoResourceViewWantsOpenDialog(KesVideoResourceView &view) = 0;
};

class KesVideoResourceView : public KesResourceWellView<KesPlatformView> {
public:
    // Media times of the scrubbing are counted in 1/240 s.
    static constexpr std::int32_t kTimescale = 240;

    explicit KesVideoResourceView(QWidget *parent = nullptr);
    ~KesVideoResourceView() override;

    void setResource(const KesImageResourcePtr &resource);
    std::shared_ptr<KesVideoResourceViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesVideoResourceViewDelegate> &delegate) { m_delegate = delegate; }
    double duration() const { return m_duration; }
    void setLabels(KesEditorLabel *format, KesEditorLabel *duration);
    KesEditorLabel *videoFormatLabel() const { return m_formatLabel; }
    KesEditorLabel *videoDurationLabel() const { return m_durationLabel; }
    const std::shared_ptr<KesMoviePreviewPlayer> &player() const { return m_player; }
    const ca::LayerRef &seekLayer() const { return m_seekLayer; }
    bool isSeeking() const { return m_isSeeking; }
    std::int64_t desiredSeekTime() const { return m_desiredSeekTime; }

    void removeResource();
    // A drop or a paste only tells the delegate.
    bool takeResourceFromPasteboard(const KesDroppedFiles &dropped) override;

    // Scrubbing to a pointer x in view points, and the coalesced seek (time in 1/240 s).
    void scrubToPointerX(double x);
    void seekToTime(std::int64_t time);
    void updateSeekLayer();
    bool shouldSeekLayerBeVisible() const;
    void updateLabels();
    cg::Rect videoFrame() const { return bounds(); }
    cg::Rect playerLayerFrame() const { return bounds().insetBy(10, 10); }
    void updateTrackingAreas();

protected:
    bool acceptsDraggedFiles(const KesDroppedFiles &dropped) const override;
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void mouseMovedInArea(const KesPlatformEvent &event, int trackingTag) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setPlayer(const std::shared_ptr<KesMoviePreviewPlayer> &player);
    void tellDelegate(const KesImageResourcePtr &resource);

    std::weak_ptr<KesVideoResourceViewDelegate> m_delegate;
    double m_duration = 0;
    QPointer<KesEditorLabel> m_formatLabel;
    QPointer<KesEditorLabel> m_durationLabel;
    std::unique_ptr<KesViewLayerHost> m_host;
    std::shared_ptr<KesMoviePreviewPlayer> m_player;
    ca::LayerRef m_seekLayer;
    std::int64_t m_desiredSeekTime = 0;
    bool m_isSeeking = false;
    double m_pointerX = 0;
};
