#pragma once
// The editor of a video paint's movie, the first resource of an image value
// (type 6): the movie preview with its format and duration labels. A drop,
// a paste, a delete or a file chosen in the open panel (one movie file, no
// folders, window-modal, without blocking) becomes an image of that one
// resource (none for a delete), reported unless it is the very object the
// editor holds; the preview follows when the host gives the value back. A
// chosen file is read whole and its type found from its bytes; one that
// gives no resource changes nothing (logged). The paint editor shows it on
// its video page; the universal editor never hosts it. The failed type
// condition reads "valueProvider.type == KesTypeImage".

#include "editors/KesVideoResourceView.h"
#include "editors/KesValueEditorController.h"

#include <QtCore/QPointer>

class KesVideoEditorController final : public KesValueEditorController, public KesVideoResourceViewDelegate {
public:
    static constexpr double kPreviewWidth = 232;
    static constexpr double kPreviewHeight = 140;

    static std::shared_ptr<KesVideoEditorController> make();
    ~KesVideoEditorController() override;

    long valueType() const override { return KesTypeImage; }
    bool isTracking() const override { return false; }
    QWidget *firstResponderView() override { return nullptr; }
    void updateEditorsForValueProvider() override;

    KesVideoResourceView *videoView();
    void videoResourceViewDidChangeResource(KesVideoResourceView &view, const KesImageResourcePtr &resource) override;
    void videoResourceViewWantsOpenDialog(KesVideoResourceView &view) override;
    void openDialog();
    void updateEditedMovieWithResource(const KesImageResourcePtr &resource);

protected:
    void buildControls(KesAnimatedContentView *root) override;
    const char *typeCondition() const override { return "valueProvider.type == KesTypeImage"; }
    cg::Size initialViewSize() const override { return {kPreviewWidth + 16, kPreviewHeight + 40}; }

private:
    KesVideoEditorController() = default;
    QPointer<KesVideoResourceView> m_videoView;
};
