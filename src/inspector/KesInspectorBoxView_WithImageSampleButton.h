#pragma once
// The root view of the fill and stroke-header boxes: it takes an image file
// or TIFF data dropped on it and hands the image resource to its drop
// delegate. A drag with files is accepted (copy) when the source allows
// copying and one of the files is of an image type; without files, when it
// carries TIFF data. The sample button lights up while an accepted drag is
// over the view.
//
// The drop uses the first dragged file of an image type (what the
// acceptance looked at), or the TIFF data. When no resource can be made of
// it (an empty, damaged or unreadable picture) the drop is refused: the
// delegate hears nothing, so the paints stay, and the log names the file and
// the reason.

#include "inspector/KesInspectorBoxView.h"
#include "values/KesImageResource.h"

#include "controls/transport/KesSampleButton.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <memory>

class QMimeData;

class KesInspectorBoxView_WithImageSampleButtonDelegate {
public:
    virtual ~KesInspectorBoxView_WithImageSampleButtonDelegate();
    virtual void imageWasDropped(const KesImageResourcePtr &resource) = 0;
};

class KesInspectorBoxView_WithImageSampleButton : public KesInspectorBoxView {
public:
    explicit KesInspectorBoxView_WithImageSampleButton(QWidget *parent = nullptr);
    ~KesInspectorBoxView_WithImageSampleButton() override;

    // The file-names type and the TIFF type.
    static QStringList availableTypes();
    // The first local file of the drag whose type is an image type, else empty.
    static QUrl firstImageFile(const QMimeData *data);

    KesSampleButton *sampleButton() const { return m_sampleButton; }
    void setSampleButton(KesSampleButton *button) { m_sampleButton = button; }
    void setDropDelegate(const std::shared_ptr<KesInspectorBoxView_WithImageSampleButtonDelegate> &delegate) { m_dropDelegate = delegate; }

    // The drag's phases over its data.
    Qt::DropAction draggingEntered(const QMimeData *data, Qt::DropActions sourceAllows);
    void draggingExited();
    void draggingEnded();
    bool performDragOperation(const QMimeData *data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPointer<KesSampleButton> m_sampleButton;
    std::weak_ptr<KesInspectorBoxView_WithImageSampleButtonDelegate> m_dropDelegate;
};
