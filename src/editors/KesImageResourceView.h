#pragma once
// The image well: a drop area that shows an image resource fitted within a
// 10-point margin (enlarged when small), or without one the grey area and
// the prompt "Drop Image File Here\n(or Double-Click to Open)" in the accent
// colour while the pointer is over it. Its tool tip names the type, the
// size in points, the scale when not 1 and the byte size. It takes a drop
// or a paste of exactly one file (the drop only of an image type, the paste
// of any type) or of TIFF data without file names, shows it at once and
// sends its action; a drag without the copy operation, of a movie or of
// several files, is refused or takes nothing. A file that gives no resource
// (empty, unreadable, damaged) is refused like a file of the wrong type: the
// well keeps what it shows, nothing is reported, and the log names the file.
// It looks selected while it has the focus or an acceptable drag is over
// it, and draws no focus ring. A double click sends "openDialog:" to its
// target. A prompt without a title fails "self.title != nil".

#include "editors/KesResourceWellView.h"

#include "platform/ui/KesPlatformImageView.h"

class KesImageResourceView : public KesResourceWellView<KesPlatformImageView> {
public:
    explicit KesImageResourceView(QWidget *parent = nullptr);
    ~KesImageResourceView() override;

    // Shows the resource (nil: none), sets the tool tip and takes the focus.
    void setResource(const KesImageResourcePtr &resource);
    static QString tooltipForResource(const KesImageResourcePtr &resource);
    // A paste (the Edit menu's) or a drop sends the action only when something was taken.
    bool takeResourceFromPasteboard(const KesDroppedFiles &dropped) override;
    void notifyTarget();

    // The fitted rectangle of the shown image, in y-down view points.
    cg::Rect scaledImageRect() const;
    void updateTrackingAreas();
    void mouseDown(const KesPlatformEvent &event) override;

protected:
    bool acceptsDraggedFiles(const KesDroppedFiles &dropped) const override;
    // Without the platform's editable image control, the well sends its action after each drop or paste taken.
    void didTakeResource() override { notifyTarget(); }
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
