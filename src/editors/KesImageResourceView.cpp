/*
 * Draws an image resource in a well and takes new ones from drops, pastes and the owner.
 * takeResourceFromPasteboard turns the offered files or TIFF data into a resource and stores it
 * through setResource, and didTakeResource then sends the action. A resource set directly by the
 * owner takes the same setter but sends nothing. One tagged tracking area, renewed at each resize,
 * drives the look under the pointer.
 */
#include "editors/KesImageResourceView.h"

#include "editors/core/KesResourceWellText.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtImage.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"

#include <QtGui/QMouseEvent>


namespace {

// Tells this class's tracking area from others on the same view, so that removing it or answering
// its events leaves those alone.
constexpr int kesWellTrackingTag = 0x4957;

} // namespace

KesImageResourceView::KesImageResourceView(QWidget *parent) : KesResourceWellView(parent)
{
    setTitle(KesResourceWellText::imagePrompt());
    setToolTip(tooltipForResource(nullptr));
}

KesImageResourceView::~KesImageResourceView() { removeTrackingAreasWithTag(kesWellTrackingTag); }

QString KesImageResourceView::tooltipForResource(const KesImageResourcePtr &resource) { return KesResourceWellText::tooltipForResource(resource); }

void KesImageResourceView::setResource(const KesImageResourcePtr &resource)
{
    m_resource = resource;
    setToolTip(tooltipForResource(resource));
    // A widget without a parent is its own window; such a well, not yet placed in an editor, takes
    // no focus.
    if (window() && window() != this) setFocus(Qt::OtherFocusReason);
    setNeedsDisplay();
}

void KesImageResourceView::notifyTarget() { sendActionTo(action(), target()); }

bool KesImageResourceView::takeResourceFromPasteboard(const KesDroppedFiles &dropped)
{
    // File names win over picture data: two files that come with TIFF data are refused, and the
    // data is not tried.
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

bool KesImageResourceView::acceptsDraggedFiles(const KesDroppedFiles &dropped) const
{
    // Judges a drag by the type of its first file. The number of files and whether the file can be
    // read are settled in takeResourceFromPasteboard.
    if (dropped.hasFileNames) return !dropped.files.isEmpty() && KesImageResource::supportedImageUTIs().contains(dropped.firstFileType());
    return !dropped.tiff.isEmpty();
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
    // The area keeps the bounds it was made with, so the old one goes before the new one is added;
    // otherwise they would pile up with each resize.
    removeTrackingAreasWithTag(kesWellTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInKeyWindow | KesTrackingAssumeInside, kesWellTrackingTag});
    // The area was added as if the pointer were inside; this call settles the state by where the
    // pointer really is.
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
    setMouseOver(true);
    setNeedsDisplay();
}

void KesImageResourceView::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag == kesWellTrackingTag) pointerDidLeave();
}

cg::Rect KesImageResourceView::scaledImageRect() const
{
    // An empty rectangle stands for no image.
    if (!m_resource) return cg::Rect();
    const KesSize2D size = m_resource->pointSize();
    return KesResourceWellText::scaledImageRect(bounds(), cg::Size{size.width, size.height});
}

void KesImageResourceView::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect frame = bounds();
    drawWell(context, !m_resource);
    if (m_resource) {
        KesArtContext art(context, isFlipped());
        // Our artwork has no pattern colours: the checkerboard is tiled inside the drop area.
        if (const KesArtImagePtr checker = KesInspectorArtSheet::imageOfDropAreaCheckerboard()) {
            const cg::Size tile = checker->size();
            context.saveGState();
            // Tiles start at the view's corner and may run past its far edges; the clip trims
            // them. In a well 232 wide, tiles 50 wide start at 0, 50, 100, 150 and 200, and the
            // last is cut at 229.
            context.clipToRect(frame.insetBy(3, 3));
            // A tile without width or height would never advance the loops.
            if (tile.width > 0 && tile.height > 0)
                for (double y = 0; y < frame.size.height; y += tile.height)
                    for (double x = 0; x < frame.size.width; x += tile.width) checker->drawInRect(art, cg::Rect(x, y, tile.width, tile.height));
            context.restoreGState();
        }
        // Drawn after the checkerboard, so that it shows through transparent parts, and outside
        // its clip. A resource that yields no picture leaves the checkerboard alone.
        if (m_resource->CGImage()) context.drawImage(scaledImageRect(), m_resource->CGImage());
    }
}
