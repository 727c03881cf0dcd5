/*
 * Previews a movie in a well and lets the pointer scrub through it: the pointer's x becomes a
 * time, and scrub seeks run one after another towards the latest time wanted. The movie shown
 * changes only through setResource; drops, pastes and deletes are merely told to the delegate,
 * which may answer with a new resource. Player, duration and seek state are renewed together when
 * the movie data differs. The player's layer and the seek line are painted over the well's own
 * drawing.
 */
#include "editors/KesVideoResourceView.h"

#include "editors/KesEditorLabel.h"
#include "editors/core/KesResourceWellText.h"

#include "Orvo/Device/KesVideoLoader.h"
#include "artwork/KesArtColor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <cmath>

KesVideoResourceViewDelegate::~KesVideoResourceViewDelegate() = default;

namespace {

// Marks this view's own tracking area, so that it can be replaced by tag and events of other areas
// are ignored.
constexpr int kesPreviewTrackingTag = 0x5650;

} // namespace

KesVideoResourceView::KesVideoResourceView(QWidget *parent) : KesResourceWellView(parent), m_host(std::make_unique<KesViewLayerHost>(*this))
{
    setMouseTracking(true);
    setTitle(KesResourceWellText::moviePrompt());
    m_seekLayer = ca::Layer::make();
    // With the anchor at the origin, setPosition places the line's corner rather than its middle.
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
    // The observer captures this view as a plain pointer, and the player may still be held
    // elsewhere.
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
    // Sameness means the same buffer address and length, not equal bytes. A new resource object
    // around the same shared buffer keeps the player and its position, while a separate copy of
    // the bytes gets a new player. If either side is null, they match only when both are. This
    // must be worked out before m_resource is overwritten.
    const bool sameData = (resource && m_resource) ? resource->data().constData() == m_resource->data().constData() &&
                                                         resource->data().size() == m_resource->data().size()
                                                   : resource == m_resource;
    m_resource = resource;
    if (!sameData) {
        std::shared_ptr<KesMoviePreviewPlayer> player;
        // Stays 0 without a movie or when no player can be made, so the previous movie's length is
        // not used for scrubbing.
        m_duration = 0;
        if (resource) {
            KesError error;
            player = KesMoviePreviewPlayer::playerWithLoader(KesVideoLoader::videoLoaderWithData(resource->data(), resource->UTI()), &error);
            if (!player) KES_WARNING("No preview of the movie: %@", error.message);
            else m_duration = player->duration();
        }
        // m_resource must already be the new one, because setPlayer reads it. A null player just
        // takes the old one away.
        setPlayer(player);
    }
    updateSeekLayer();
    updateLabels();
    // A widget without a parent is its own window, so the focus is taken only when the view sits
    // inside another window.
    if (window() && window() != this) setFocus(Qt::OtherFocusReason);
}

void KesVideoResourceView::setPlayer(const std::shared_ptr<KesMoviePreviewPlayer> &player)
{
    if (m_player) {
        m_player->setVideoRectObserver(nullptr);
        m_player->playerLayer()->removeFromSuperlayer();
    }
    m_player = player;
    // A seek still running on the old player will find another player in its callback and return
    // without clearing the flag. Without this reset no scrub seek would start on the new player.
    m_isSeeking = false;
    if (m_player && m_resource) {
        m_player->setVideoRectObserver([this] {
            updateSeekLayer();
            setNeedsDisplay();
        });
        m_player->setPlayerLayerFrame(playerLayerFrame());
        // Index 0 puts the movie beneath the seek line, which was added in the constructor.
        m_host->layer()->insertSublayer(m_player->playerLayer(), 0);
        // The paused player shows the first frame.
        const QPointer<KesVideoResourceView> view = this;
        // This seek does not set m_isSeeking, so a scrub can start before it has finished.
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

bool KesVideoResourceView::acceptsDraggedFiles(const KesDroppedFiles &dropped) const
{
    return dropped.hasFileNames && !dropped.files.isEmpty() && KesImageResource::supportedVideoUTIs().contains(dropped.firstFileType());
}

void KesVideoResourceView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) return removeResource();
    KesResourceWellView::keyPressEvent(event);
}

void KesVideoResourceView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    KesResourceWellView::mousePressEvent(event);
}

void KesVideoResourceView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (const auto receiver = delegate()) receiver->videoResourceViewWantsOpenDialog(*this);
}

void KesVideoResourceView::updateTrackingAreas()
{
    // The area is fixed to the bounds it was made with, so each resize replaces it; removing it
    // first keeps areas from piling up.
    removeTrackingAreasWithTag(kesPreviewTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveInActiveApp | KesTrackingAssumeInside,
                     kesPreviewTrackingTag});
    sendMouseEnteredOrExitedByPointer(kesPreviewTrackingTag);
}

void KesVideoResourceView::resizeEvent(QResizeEvent *event)
{
    KesResourceWellView::resizeEvent(event);
    m_host->layOut();
    if (m_player) m_player->setPlayerLayerFrame(playerLayerFrame());
    updateTrackingAreas();
}

void KesVideoResourceView::mouseEntered(const KesPlatformEvent &event, int trackingTag)
{
    if (trackingTag != kesPreviewTrackingTag) return;
    setMouseOver(true);
    m_pointerX = KesEventMouseLocationInView(event, this).x;
    // Entering only places the line under the pointer; the movie itself does not seek until the
    // first move.
    updateSeekLayer();
    setNeedsDisplay();
}

void KesVideoResourceView::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesPreviewTrackingTag) return;
    pointerDidLeave();
    updateSeekLayer();
    const QPointer<KesVideoResourceView> view = this;
    // The preview goes back to time 0 when the pointer leaves, with the return tolerance instead
    // of the scrubbing one.
    if (m_player)
        m_player->seekToTime(0, KesMoviePreviewPlayer::kReturnTolerance, KesMoviePreviewPlayer::kReturnTolerance, [view](bool, double) {
            if (view) view->setNeedsDisplay();
        });
}

void KesVideoResourceView::mouseMovedInArea(const KesPlatformEvent &event, int trackingTag)
{
    if (trackingTag != kesPreviewTrackingTag) return;
    // Set on a move too, so the line appears even if no enter event came first.
    setMouseOver(true);
    scrubToPointerX(KesEventMouseLocationInView(event, this).x);
}

void KesVideoResourceView::scrubToPointerX(double x)
{
    m_pointerX = x;
    const double seconds = KesResourceWellText::scrubTime(x, videoFrame(), m_duration);
    // Rounding to whole timescale units lets seekToTime compare two times exactly.
    seekToTime(std::llround(seconds * kTimescale));
    updateSeekLayer();
}

// Keeps at most one scrub seek running and remembers only the newest target. If 20 and then 30 are
// asked for while 10 is running, the end of 10 finds 30 wanted and starts that; 20 is never
// sought. Without a player the time is only stored.
void KesVideoResourceView::seekToTime(std::int64_t time)
{
    m_desiredSeekTime = time;
    if (m_isSeeking || !m_player) return;
    // Set before the call, so that a completion that runs at once can clear it again.
    m_isSeeking = true;
    // Identifies the player this seek was made on without keeping it alive.
    const std::weak_ptr<KesMoviePreviewPlayer> player = m_player;
    m_player->seekToTime(double(time) / kTimescale, KesMoviePreviewPlayer::kScrubTolerance, KesMoviePreviewPlayer::kScrubTolerance,
                         [view = QPointer<KesVideoResourceView>(this), player, time](bool, double) {
                             // A view gone, or a player replaced meanwhile, has no say over the seek state.
                             if (!view || player.lock() != view->m_player) return;
                             // Cleared whatever the outcome, since the callback's arguments are
                             // not read. It must happen before the follow-up seek below, which
                             // would otherwise return at the busy check.
                             view->m_isSeeking = false;
                             view->setNeedsDisplay();
                             if (time != view->m_desiredSeekTime) view->seekToTime(view->m_desiredSeekTime);
                         });
}

bool KesVideoResourceView::shouldSeekLayerBeVisible() const { return mouseOver() && m_resource != nullptr; }

void KesVideoResourceView::updateSeekLayer()
{
    const bool visible = shouldSeekLayerBeVisible();
    m_seekLayer->setOpacity(visible ? 1 : 0);
    // Comes before the early return because hiding the line needs a repaint as well.
    setNeedsDisplay();
    if (!visible) return;
    m_seekLayer->setBounds(KesResourceWellText::seekLineBounds(bounds()));
    m_seekLayer->setPosition(cg::Point(KesResourceWellText::seekLineX(m_pointerX, videoFrame()), 3));
    // A high z position keeps the line in front of the movie layer regardless of their order as
    // sublayers.
    m_seekLayer->setZPosition(1000);
}

void KesVideoResourceView::updateLabels()
{
    const QString format = KesResourceWellText::formatLabel(m_resource);
    // Without a resource the duration is blank; a movie whose player could not be made gets the
    // label for 0.
    const QString duration = m_resource ? KesResourceWellText::durationLabel(m_duration) : QString();
    if (m_formatLabel) m_formatLabel->setStringValue(format);
    if (m_durationLabel) m_durationLabel->setStringValue(duration);
}

void KesVideoResourceView::drawRect(cg::Context &context, const cg::Rect &) { drawWell(context, !m_resource); }

void KesVideoResourceView::paintEvent(QPaintEvent *event)
{
    // The well is painted first and the layers second, so the movie and the seek line end up on
    // top.
    KesResourceWellView::paintEvent(event);
    m_host->paint();
}
