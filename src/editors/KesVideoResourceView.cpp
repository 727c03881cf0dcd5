#include "editors/KesVideoResourceView.h"

#include "editors/KesEditorLabel.h"
#include "editors/core/KesResourceWellText.h"

#include "Orvo/Device/KesVideoLoader.h"
#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLog.h"
#include "platform/ui/KesPasteboard.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtGui/QDragEnterEvent>
#include <QtGui/QKeyEvent>
#include <cmath>

KesVideoResourceViewDelegate::~KesVideoResourceViewDelegate() = default;

namespace {

constexpr int kesPreviewTrackingTag = 0x5650;

cg::Rect kesYUp(const cg::Rect &yDown, double height) { return {{yDown.origin.x, height - yDown.origin.y - yDown.size.height}, yDown.size}; }

} // namespace

KesVideoResourceView::KesVideoResourceView(QWidget *parent) : KesPlatformView(parent), m_host(std::make_unique<KesViewLayerHost>(*this))
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_title = KesResourceWellText::moviePrompt();
    m_seekLayer = ca::Layer::make();
    m_seekLayer->setAnchorPoint(cg::Point(0, 0));
    m_seekLayer->setBackgroundColor(KesLayerColor(*KesInspectorArtSheet::accentColor()));
    m_seekLayer->setShadowColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    m_seekLayer->setShadowRadius(1);
    m_seekLayer->setShadowOpacity(0.8f);
    m_seekLayer->setShadowOffset(cg::Size(0, 0));
    m_seekLayer->setOpacity(0);
    m_host->layer()->addSublayer(m_seekLayer);
}

KesVideoResourceView::~KesVideoResourceView()
{
    removeTrackingAreasWithTag(kesPreviewTrackingTag);
    if (m_player) m_player->setVideoRectObserver(nullptr);
}

void KesVideoResourceView::setLabels(KesEditorLabel *format, KesEditorLabel *duration)
{
    m_formatLabel = format;
    m_durationLabel = duration;
    for (KesEditorLabel *label : {format, duration})
        if (label) label->setTextColor(KesInspectorArtSheet::sectionTextColor()->rgba());
    updateLabels();
}

void KesVideoResourceView::setResource(const KesImageResourcePtr &resource)
{
    const bool sameData = (resource && m_resource) ? resource->data().constData() == m_resource->data().constData() &&
                                                         resource->data().size() == m_resource->data().size()
                                                   : resource == m_resource;
    m_resource = resource;
    if (!sameData) {
        std::shared_ptr<KesMoviePreviewPlayer> player;
        m_duration = 0;
        if (resource) {
            KesError error;
            player = KesMoviePreviewPlayer::playerWithLoader(KesVideoLoader::videoLoaderWithData(resource->data(), resource->UTI()), &error);
            if (!player) KES_WARNING("No preview of the movie: %@", error.message);
            else m_duration = player->duration();
        }
        setPlayer(player);
    }
    updateSeekLayer();
    updateLabels();
    if (window() && window() != this) setFocus(Qt::OtherFocusReason);
}

void KesVideoResourceView::setPlayer(const std::shared_ptr<KesMoviePreviewPlayer> &player)
{
    if (m_player) {
        m_player->setVideoRectObserver(nullptr);
        m_player->playerLayer()->removeFromSuperlayer();
    }
    m_player = player;
    m_isSeeking = false;
    if (m_player && m_resource) {
        m_player->setVideoRectObserver([this] {
            updateSeekLayer();
            setNeedsDisplay();
        });
        m_player->setPlayerLayerFrame(playerLayerFrame());
        m_host->layer()->insertSublayer(m_player->playerLayer(), 0);
        // The paused player shows the first frame.
        const QPointer<KesVideoResourceView> view = this;
        m_player->seekToTime(0, 0, KesMoviePreviewPlayer::kReturnTolerance, [view](bool, double) {
            if (view) view->setNeedsDisplay();
        });
    }
    setNeedsDisplay();
}

void KesVideoResourceView::tellDelegate(const KesImageResourcePtr &resource)
{
    if (const auto receiver = delegate()) receiver->videoResourceViewDidChangeResource(*this, resource);
}

void KesVideoResourceView::removeResource() { tellDelegate(nullptr); }

bool KesVideoResourceView::takeResourceFromPasteboard(const KesDroppedFiles &dropped)
{
    if (!dropped.hasFileNames || dropped.files.size() != 1) return false;
    // A file that gives no resource is refused: the movie stays and nothing is reported.
    const KesImageResourcePtr resource = KesDroppedFiles::resourceForFile(dropped.files.constFirst());
    if (!resource) return false;
    tellDelegate(resource);
    return true;
}

void KesVideoResourceView::paste()
{
    KesPasteboardPtr pasteboard = KesInstalled<KesPasteboard>::current();
    if (!pasteboard) pasteboard = KesPasteboard::generalPasteboard();
    if (pasteboard) takeResourceFromPasteboard(KesDroppedFiles::fromPasteboard(*pasteboard));
    setFocus(Qt::OtherFocusReason);
}

Qt::DropAction KesVideoResourceView::draggingEntered(const QMimeData *data, Qt::DropActions sourceAllows)
{
    if (!(sourceAllows & Qt::CopyAction)) return Qt::IgnoreAction;
    const KesDroppedFiles dropped = KesDroppedFiles::fromMimeData(data);
    const bool accepted = dropped.hasFileNames && !dropped.files.isEmpty() && KesImageResource::supportedVideoUTIs().contains(dropped.firstFileType());
    m_dragAccepted = accepted;
    setNeedsDisplay();
    return accepted ? Qt::CopyAction : Qt::IgnoreAction;
}

bool KesVideoResourceView::performDragOperation(const QMimeData *data) { return takeResourceFromPasteboard(KesDroppedFiles::fromMimeData(data)); }

void KesVideoResourceView::dragEnterEvent(QDragEnterEvent *event)
{
    if (draggingEntered(event->mimeData(), event->possibleActions()) != Qt::CopyAction) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void KesVideoResourceView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dragAccepted = false;
    setNeedsDisplay();
    event->accept();
}

void KesVideoResourceView::dropEvent(QDropEvent *event)
{
    m_dragAccepted = false;
    setNeedsDisplay();
    if (!performDragOperation(event->mimeData())) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void KesVideoResourceView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) return paste();
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) return removeResource();
    KesPlatformView::keyPressEvent(event);
}

void KesVideoResourceView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    KesPlatformView::mousePressEvent(event);
}

void KesVideoResourceView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (const auto receiver = delegate()) receiver->videoResourceViewWantsOpenDialog(*this);
}

void KesVideoResourceView::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesPreviewTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveInActiveApp | KesTrackingAssumeInside,
                     kesPreviewTrackingTag});
    sendMouseEnteredOrExitedByPointer(kesPreviewTrackingTag);
}

void KesVideoResourceView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    m_host->layOut();
    if (m_player) m_player->setPlayerLayerFrame(playerLayerFrame());
    updateTrackingAreas();
}

void KesVideoResourceView::mouseEntered(const KesPlatformEvent &event, int trackingTag)
{
    if (trackingTag != kesPreviewTrackingTag) return;
    m_mouseOver = true;
    m_pointerX = KesEventMouseLocationInView(event, this).x;
    updateSeekLayer();
    setNeedsDisplay();
}

void KesVideoResourceView::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesPreviewTrackingTag) return;
    m_dragAccepted = false;
    m_mouseOver = false;
    updateSeekLayer();
    setNeedsDisplay();
    const QPointer<KesVideoResourceView> view = this;
    if (m_player)
        m_player->seekToTime(0, KesMoviePreviewPlayer::kReturnTolerance, KesMoviePreviewPlayer::kReturnTolerance, [view](bool, double) {
            if (view) view->setNeedsDisplay();
        });
}

void KesVideoResourceView::mouseMovedInArea(const KesPlatformEvent &event, int trackingTag)
{
    if (trackingTag != kesPreviewTrackingTag) return;
    m_mouseOver = true;
    scrubToPointerX(KesEventMouseLocationInView(event, this).x);
}

void KesVideoResourceView::scrubToPointerX(double x)
{
    m_pointerX = x;
    const double seconds = KesResourceWellText::scrubTime(x, videoFrame(), m_duration);
    seekToTime(std::llround(seconds * kTimescale));
    updateSeekLayer();
}

void KesVideoResourceView::seekToTime(std::int64_t time)
{
    m_desiredSeekTime = time;
    if (m_isSeeking || !m_player) return;
    m_isSeeking = true;
    const std::weak_ptr<KesMoviePreviewPlayer> player = m_player;
    m_player->seekToTime(double(time) / kTimescale, KesMoviePreviewPlayer::kScrubTolerance, KesMoviePreviewPlayer::kScrubTolerance,
                         [view = QPointer<KesVideoResourceView>(this), player, time](bool, double) {
                             // A view gone, or a player replaced meanwhile, has no say over the seek state.
                             if (!view || player.lock() != view->m_player) return;
                             view->m_isSeeking = false;
                             view->setNeedsDisplay();
                             if (time != view->m_desiredSeekTime) view->seekToTime(view->m_desiredSeekTime);
                         });
}

bool KesVideoResourceView::shouldSeekLayerBeVisible() const { return m_mouseOver && m_resource != nullptr; }

void KesVideoResourceView::updateSeekLayer()
{
    const bool visible = shouldSeekLayerBeVisible();
    m_seekLayer->setOpacity(visible ? 1 : 0);
    setNeedsDisplay();
    if (!visible) return;
    m_seekLayer->setBounds(KesResourceWellText::seekLineBounds(bounds()));
    m_seekLayer->setPosition(cg::Point(KesResourceWellText::seekLineX(m_pointerX, videoFrame()), 3));
    m_seekLayer->setZPosition(1000);
}

void KesVideoResourceView::updateLabels()
{
    const QString format = KesResourceWellText::formatLabel(m_resource);
    const QString duration = m_resource ? KesResourceWellText::durationLabel(m_duration) : QString();
    if (m_formatLabel) m_formatLabel->setStringValue(format);
    if (m_durationLabel) m_durationLabel->setStringValue(duration);
}

ct::AttributedString KesVideoResourceView::attributedStringValue() const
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

void KesVideoResourceView::focusInEvent(QFocusEvent *event)
{
    KesPlatformView::focusInEvent(event);
    setNeedsDisplay();
}

void KesVideoResourceView::focusOutEvent(QFocusEvent *event)
{
    KesPlatformView::focusOutEvent(event);
    setNeedsDisplay();
}

void KesVideoResourceView::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect frame = bounds();
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawDropArea(art, frame, KesArtColor::colorWithRGBA(0.157, 0.157, 0.157, 1), drawsSelected());
    if (m_resource) return;
    ct::AttributedStringDrawInRect(context, attributedStringValue(), kesYUp(KesResourceWellText::promptRect(frame), frame.size.height), false);
}

void KesVideoResourceView::paintEvent(QPaintEvent *event)
{
    KesPlatformView::paintEvent(event);
    m_host->paint();
}
