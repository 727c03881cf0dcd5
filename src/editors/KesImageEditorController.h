#pragma once
// The editor of an image value (type 6): the image well showing the first
// resource of the value. A drop, a paste or a file chosen in the open panel
// (one image file, no folders, window-modal, without blocking) becomes an
// image of that one resource, reported unless it is the very object the
// editor holds. A file the open panel gives that yields no resource changes
// nothing (logged). Cancelling the panel changes nothing. It takes no focus
// of its own; showing a resource makes the well the focus. The failed type
// condition reads "valueProvider.type == KesTypeImage".

#include "editors/KesImageResourceView.h"
#include "editors/KesValueEditorController.h"

#include <QtCore/QPointer>

class KesImageEditorController final : public KesValueEditorController {
public:
    static constexpr double kWellWidth = 232;
    static constexpr double kWellHeight = 160;

    static std::shared_ptr<KesImageEditorController> make();
    ~KesImageEditorController() override;

    long valueType() const override { return KesTypeImage; }
    bool isTracking() const override { return false; }
    QWidget *firstResponderView() override { return nullptr; }
    void updateEditorsForValueProvider() override;

    KesImageResourceView *imageView();
    // The well's action.
    void imageViewDidReceiveImage();
    void openDialog();
    void updateEditedImageWithResource(const KesImageResourcePtr &resource);
    void sendEditedImage(const KesValueProviderPtr &provider);

protected:
    void buildControls(KesAnimatedContentView *root) override;
    const char *typeCondition() const override { return "valueProvider.type == KesTypeImage"; }
    cg::Size initialViewSize() const override { return {kWellWidth + 16, kWellHeight + 16}; }

private:
    KesImageEditorController();
    QPointer<KesImageResourceView> m_imageView;
};
