/*
 * Lets a box view take a picture dropped on it. The Qt event handlers pass the mime data to the
 * dragging methods and translate their answers back into accepted or ignored events. Entering and
 * dropping both pick the file through firstImageFile, so they apply the same test. The sample
 * button's highlight is set on entering and cleared on leaving or after a drop, whether or not the
 * drop succeeded.
 */
#include "inspector/KesInspectorBoxView_WithImageSampleButton.h"

#include "controls/transport/KesSampleButton.h"
#include "platform/core/KesLog.h"
#include "platform/uti/UTType.h"

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>

namespace {

const QString kFileNamesType = QStringLiteral("text/uri-list");
const QString kTIFFType = QStringLiteral("image/tiff");

bool isImageFile(const QUrl &url)
{
    // The type is looked up from a path on disk, so a remote URL is passed over.
    if (!url.isLocalFile()) return false;
    const QString type = ut::TypeOfFileAtPath(url.toLocalFile());
    return KesImageResource::supportedImageUTIs().contains(type) || ut::TypeConformsTo(type, ut::kUTTypeImage);
}

} // namespace

KesInspectorBoxView_WithImageSampleButtonDelegate::~KesInspectorBoxView_WithImageSampleButtonDelegate() = default;

KesInspectorBoxView_WithImageSampleButton::KesInspectorBoxView_WithImageSampleButton(QWidget *parent) : KesInspectorBoxView(parent)
{
    setAcceptDrops(true);
}

KesInspectorBoxView_WithImageSampleButton::~KesInspectorBoxView_WithImageSampleButton() = default;

QStringList KesInspectorBoxView_WithImageSampleButton::availableTypes() { return {kFileNamesType, kTIFFType}; }

QUrl KesInspectorBoxView_WithImageSampleButton::firstImageFile(const QMimeData *data)
{
    if (!data || !data->hasUrls()) return {};
    for (const QUrl &url : data->urls())
        if (isImageFile(url)) return url;
    return {};
}

Qt::DropAction KesInspectorBoxView_WithImageSampleButton::draggingEntered(const QMimeData *data, Qt::DropActions sourceAllows)
{
    bool accepted = false;
    // Files take precedence over picture data: a drag that has URLs but no image file among them
    // is refused even if it also carries TIFF data.
    if (data && (sourceAllows & Qt::CopyAction)) accepted = data->hasUrls() ? !firstImageFile(data).isEmpty() : data->hasFormat(kTIFFType);
    if (m_sampleButton) m_sampleButton->setHighlighted(accepted);
    return accepted ? Qt::CopyAction : Qt::IgnoreAction;
}

void KesInspectorBoxView_WithImageSampleButton::draggingExited()
{
    if (m_sampleButton) m_sampleButton->setHighlighted(false);
}

void KesInspectorBoxView_WithImageSampleButton::draggingEnded() { draggingExited(); }

bool KesInspectorBoxView_WithImageSampleButton::performDragOperation(const QMimeData *data)
{
    if (!data) return false;
    KesImageResourcePtr resource;
    KesError error;
    QString source;
    if (data->hasUrls()) {
        // The file is chosen afresh from the dropped data; nothing is remembered from the entering
        // phase.
        const QUrl url = firstImageFile(data);
        if (url.isEmpty()) return false;
        source = url.toLocalFile();
        resource = KesImageResource::imageResourceWithURL(url, 0, &error);
    } else if (data->hasFormat(kTIFFType)) {
        source = QStringLiteral("TIFF data");
        resource = KesImageResource::imageResourceWithUTI(QStringLiteral("public.tiff"), data->data(kTIFFType), 0, &error);
    } else {
        return false;
    }
    if (!resource) {
        KesLog("%@: Cannot use the dropped image %@: %@", QStringLiteral("KesInspectorBoxView_WithImageSampleButton"), source, error.message);
        return false;
    }
    // Locking the weak pointer keeps the delegate alive during the call. With no delegate the drop
    // still counts as done.
    if (const auto delegate = m_dropDelegate.lock()) delegate->imageWasDropped(resource);
    return true;
}

void KesInspectorBoxView_WithImageSampleButton::dragEnterEvent(QDragEnterEvent *event)
{
    if (draggingEntered(event->mimeData(), event->possibleActions()) != Qt::CopyAction) {
        event->ignore();
        return;
    }
    // Copy is set explicitly because the source may have proposed a move, after which it could
    // remove its original.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void KesInspectorBoxView_WithImageSampleButton::dragLeaveEvent(QDragLeaveEvent *event)
{
    draggingExited();
    event->accept();
}

void KesInspectorBoxView_WithImageSampleButton::dropEvent(QDropEvent *event)
{
    const bool done = performDragOperation(event->mimeData());
    // Qt sends no leave event after a drop, so the highlight has to be cleared here, before the
    // refused case returns.
    draggingEnded();
    if (!done) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
