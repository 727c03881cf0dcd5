#include "editors/KesImageResourceView.h"

#include "editors/core/KesResourceWellText.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesPasteboard.h"

#include <QtGui/QDragEnterEvent>
#include <QtGui/QKeyEvent>

namespace {

constexpr int kesWellTrackingTag = 0x4957;

cg::Rect kesYUp(const cg::Rect &yDown, double height) { return {{yDown.origin.x, height - yDown.origin.y - yDown.size.height}, yDown.size}; }

} // namespace

KesImageResourceView::KesImageResourceView(QWidget *parent) : KesPlatformImageView(parent)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    m_title = KesResourceWellText::imagePrompt();
    setToolTip(tooltipForResource(nullptr));
}

KesImageResourceView::~KesImageResourceView() { removeTrackingAreasWithTag(kesWellTrackingTag); }

QString KesImageResourceView::tooltipForResource(const KesImageResourcePtr &resource) { return KesResourceWellText::tooltipForResource(resource); }

void KesImageResourceView::setResource(const KesImageResourcePtr &resource)
{
    m_resource = resource;
    setToolTip(tooltipForResource(resource));
    if (window() && window() != this) setFocus(Qt::OtherFocusReason);
    setNeedsDisplay();
}

void KesImageResourceView::notifyTarget() { sendActionTo(action(), target()); }

bool KesImageResourceView::takeResourceFromPasteboard(const KesDroppedFiles &dropped)
{
    if (dropped.hasFileNames) {
        if (dropped.files.size() != 1) return false;
        // A file that gives no resource is refused: the well keeps what it shows.
        const KesImageResourcePtr resource = KesDroppedFiles::resourceForFile(dropped.files.constFirst());
        if (!resource) return false;
        setResource(resource);
        return true;
    }
    if (!dropped.tiff.isEmpty()) {
        KesError error;
        const KesImageResourcePtr resource = KesImageResource::imageResourceWithUTI(QStringLiteral("public.tiff"), dropped.tiff, 0, &error);
        if (!resource) {
            KES_WARNING("Refused TIFF data: %@", error.message);
            return false;
        }
        setResource(resource);
        return true;
    }
    return false;
}

void KesImageResourceView::paste()
{
    KesPasteboardPtr pasteboard = KesInstalled<KesPasteboard>::current();
    if (!pasteboard) pasteboard = KesPasteboard::generalPasteboard();
    const bool taken = pasteboard && takeResourceFromPasteboard(KesDroppedFiles::fromPasteboard(*pasteboard));
    if (taken) notifyTarget();
    setFocus(Qt::OtherFocusReason);
}

Qt::DropAction KesImageResourceView::draggingEntered(const QMimeData *data, Qt::DropActions sourceAllows)
{
    if (!(sourceAllows & Qt::CopyAction)) return Qt::IgnoreAction;
    const KesDroppedFiles dropped = KesDroppedFiles::fromMimeData(data);
    bool accepted = false;
    if (dropped.hasFileNames) accepted = !dropped.files.isEmpty() && KesImageResource::supportedImageUTIs().contains(dropped.firstFileType());
    else accepted = !dropped.tiff.isEmpty();
    m_dragAccepted = accepted;
    setNeedsDisplay();
    return accepted ? Qt::CopyAction : Qt::IgnoreAction;
}

bool KesImageResourceView::performDragOperation(const QMimeData *data) { return takeResourceFromPasteboard(KesDroppedFiles::fromMimeData(data)); }

void KesImageResourceView::dragEnterEvent(QDragEnterEvent *event)
{
    if (draggingEntered(event->mimeData(), event->possibleActions()) != Qt::CopyAction) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void KesImageResourceView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dragAccepted = false;
    setNeedsDisplay();
    event->accept();
}

void KesImageResourceView::dropEvent(QDropEvent *event)
{
    m_dragAccepted = false;
    setNeedsDisplay();
    if (!performDragOperation(event->mimeData())) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Without the platform's editable image control, the well sends its action after each successful drop.
    notifyTarget();
}

void KesImageResourceView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) return paste();
    KesPlatformImageView::keyPressEvent(event);
}

void KesImageResourceView::mouseDown(const KesPlatformEvent &event)
{
    setFocus(Qt::MouseFocusReason);
    KesPlatformImageView::mouseDown(event);
}

void KesImageResourceView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    sendActionTo(QStringLiteral("openDialog:"), target());
}

void KesImageResourceView::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesWellTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInKeyWindow | KesTrackingAssumeInside, kesWellTrackingTag});
    sendMouseEnteredOrExitedByPointer(kesWellTrackingTag);
}

void KesImageResourceView::resizeEvent(QResizeEvent *event)
{
    KesPlatformImageView::resizeEvent(event);
    updateTrackingAreas();
}

void KesImageResourceView::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesWellTrackingTag) return;
    m_mouseOver = true;
    setNeedsDisplay();
}

void KesImageResourceView::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesWellTrackingTag) return;
    m_dragAccepted = false;
    m_mouseOver = false;
    setNeedsDisplay();
}

void KesImageResourceView::focusInEvent(QFocusEvent *event)
{
    KesPlatformImageView::focusInEvent(event);
    setNeedsDisplay();
}

void KesImageResourceView::focusOutEvent(QFocusEvent *event)
{
    KesPlatformImageView::focusOutEvent(event);
    setNeedsDisplay();
}

cg::Rect KesImageResourceView::scaledImageRect() const
{
    if (!m_resource) return cg::Rect();
    const KesSize2D size = m_resource->pointSize();
    return KesResourceWellText::scaledImageRect(bounds(), cg::Size{size.width, size.height});
}

ct::AttributedString KesImageResourceView::attributedStringValue() const
{
    KES_ASSERT_TEXT(m_title.has_value(), "self.title != nil", "Self.label must not be nil");
    const KesArtColorPtr &color = m_mouseOver ? KesInspectorArtSheet::accentColor() : KesInspectorArtSheet::p_two();
    ct::AttributedString text(m_title.value_or(QString()), KesArtSheetAdditions::inspectorFont(), color->rgba());
    ct::ParagraphStyle paragraph;
    paragraph.alignment = ct::TextAlignment::Center;
    text.addParagraphStyle(paragraph);
    text.addKern(m_kerning);
    return text;
}

void KesImageResourceView::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect frame = bounds();
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawDropArea(art, frame, KesArtColor::colorWithRGBA(0.157, 0.157, 0.157, 1), drawsSelected());
    if (m_resource) {
        // Our artwork has no pattern colours: the checkerboard is tiled inside the drop area.
        if (const KesArtImagePtr checker = KesInspectorArtSheet::imageOfDropAreaCheckerboard()) {
            const cg::Size tile = checker->size();
            context.saveGState();
            context.clipToRect(frame.insetBy(3, 3));
            if (tile.width > 0 && tile.height > 0)
                for (double y = 0; y < frame.size.height; y += tile.height)
                    for (double x = 0; x < frame.size.width; x += tile.width) checker->drawInRect(art, cg::Rect(x, y, tile.width, tile.height));
            context.restoreGState();
        }
        if (m_resource->CGImage()) context.drawImage(scaledImageRect(), m_resource->CGImage());
        return;
    }
    ct::AttributedStringDrawInRect(context, attributedStringValue(), kesYUp(KesResourceWellText::promptRect(frame), frame.size.height), false);
}
