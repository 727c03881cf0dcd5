/*
 * Shows a scene as a small rendered thumbnail that also acts as a button. updateForScene fits the
 * scene into the view and schedules its rendering; the renderer's frame observer then calls
 * takeNewestFrame, which puts the picture on the render layer and asks for a repaint. The
 * selection outline is derived from the render layer's geometry, so that layer has to be placed
 * first. Separately, observeWindow keeps the rendering scale in step with the screen, and
 * mouseDown turns a press into an action.
 */
#include "window/KesToolbarSceneView.h"

#include "window/KesToolbarItem.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesViewLayerHost.h"
#include "foundation/KesMath.h"
#include "platform/core/KesInstalled.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtGui/QScreen>
#include <QtGui/QWindow>

#include <cmath>

KesToolbarSceneView::KesToolbarSceneView(QWidget *parent) : KesPlatformControl(parent) { initialize(); }

KesToolbarSceneView::~KesToolbarSceneView()
{
    for (const QMetaObject::Connection &connection : m_windowConnections) disconnect(connection);
    // The renderer is shared and may outlive the view, so its observer is taken away here.
    if (m_renderer) m_renderer->setFrameObserver(nullptr);
}

void KesToolbarSceneView::initialize()
{
    if (const auto factory = KesInstalled<KesCanvasRendererFactory>::current()) m_renderer = factory->makeCanvasRenderer();
    if (m_renderer) {
        // The observer holds a guarded pointer, not this: a call that comes after the view is gone
        // does nothing.
        QPointer<KesToolbarSceneView> self(this);
        m_renderer->setFrameObserver([self] {
            if (self) self->takeNewestFrame();
        });
    }
    m_host = std::make_unique<KesViewLayerHost>(*this);
    m_renderLayer = ca::Layer::make();
    // With the anchor at the corner, a layer's position is its corner and not its centre; the
    // arithmetic in updateForScene and updateSelectionLayer counts on that for both layers.
    m_renderLayer->setAnchorPoint(cg::Point(0, 0));
    // Shows only until the first frame covers it.
    m_renderLayer->setBackgroundColor(ca::ColorMakeSRGB(1, 0, 0));
    // Above the outline's 0, so the thumbnail covers the part of the outline that lies under it.
    m_renderLayer->setZPosition(1);
    m_selectionLayer = ca::Layer::make();
    m_selectionLayer->setAnchorPoint(cg::Point(0, 0));
    m_selectionLayer->setBorderWidth(2);
    m_selectionLayer->setBorderColor(KesLayerColor(*KesArtSheetEditor::timeColor()));
    m_selectionLayer->setBackgroundColor(std::nullopt);
    m_selectionLayer->setCornerRadius(2);
    m_selectionLayer->setZPosition(0);
    m_host->layer()->addSublayer(m_renderLayer);
    m_host->layer()->addSublayer(m_selectionLayer);
}

void KesToolbarSceneView::setIsSelected(bool selected)
{
    if (selected == m_isSelected) return;
    m_isSelected = selected;
    updateSelectionLayer();
}

void KesToolbarSceneView::setHighlighted(bool highlighted)
{
    if (highlighted == isHighlighted()) return;
    KesPlatformControl::setHighlighted(highlighted);
    m_renderLayer->setOpacity(highlighted ? 0.8f : 1.0f);
    setNeedsDisplay();
}

namespace {

// The name as the item's label: whole below 13 characters, else an
// ellipsis and its last 12. Characters are code points, not UTF-16 units:
// counted in units, the cut could fall between the two halves of a
// surrogate pair (an emoji or another character beyond the first plane)
// and the label would begin with half a character, a broken glyph.
QString kesToolbarSceneLabel(const QString &name)
{
    const QList<uint> characters = name.toUcs4();
    if (characters.size() < 13) return name;
    // A name of 13 characters already loses its first: ABCDEFGHIJKLM becomes …BCDEFGHIJKLM, so a
    // label is never longer than 13.
    const QList<uint> last = characters.mid(characters.size() - 12);
    return QStringLiteral("…") + QString::fromUcs4(reinterpret_cast<const char32_t *>(last.constData()), last.size());
}

} // namespace

void KesToolbarSceneView::updateForScene(const KesScenePtr &scene, const KesContextPtr &context)
{
    if (!scene || !context) return;
    const KesVisualIDPtr visualID = context->visualIDForObject(scene.get());
    // Skips only when both identities exist and are equal; a scene without one is laid out and
    // rendered on every call.
    if (visualID && m_oldSceneVisualID && visualID->isEqual(m_oldSceneVisualID.get())) return;
    m_oldSceneVisualID = visualID;

    if (m_toolbarItem) m_toolbarItem->setLabel(kesToolbarSceneLabel(scene->name()));

    const cg::Size sceneSize = scene->frameInContext(*context).size;
    const cg::Rect own = bounds();
    // The 6 is a margin of 3 points on both sides, and the smaller ratio makes the whole scene
    // fit. A 480 by 240 scene in a 66 by 46 view gives min(60 / 480, 40 / 240) = 0.125, so a
    // thumbnail of 60 by 30 placed at (3, 8).
    const double scale = std::min((own.size.width - 6) / sceneSize.width, (own.size.height - 6) / sceneSize.height);
    const double width = std::floor(scale * sceneSize.width), height = std::floor(scale * sceneSize.height);
    m_renderLayer->setBounds(cg::Rect(0, 0, width, height));
    m_renderLayer->setPosition(cg::Point(KesRound(own.midX() - width * 0.5), KesRound(own.midY() - height * 0.5)));
    if (m_renderer) {
        m_renderer->setBounds(cg::Rect(0, 0, width, height));
        // The same scale as the thumbnail's, so the scene fills the renderer's bounds.
        m_renderer->setCameraTransform(ca::Transform3D::makeScale(scale, scale, scale));
        m_renderer->scheduleDisplayOfScene(scene, KesPoint2D{0, 0}, true, context);
    }

    // Reads the render layer's new bounds and position, so it comes after both are set.
    updateSelectionLayer();
    m_sceneWidth = width + 4;
    // The arrow view reads sceneWidth when it draws, so it has to repaint once the width is
    // stored.
    if (m_arrowView) m_arrowView->update();
}

void KesToolbarSceneView::updateSelectionLayer()
{
    // How far the outline reaches past the thumbnail on each side: a 60 by 30 thumbnail gets an
    // outline of 62 by 32, or 66 by 36 when selected.
    const double inset = m_isSelected ? 3 : 1;
    const KesArtColorPtr &color = m_isSelected ? KesArtSheetEditor::timeColor() : KesArtSheetEditor::faintNeutralColor();
    const cg::Rect thumbnail = m_renderLayer->bounds();
    const cg::Point origin = m_renderLayer->position();
    m_selectionLayer->setBounds(cg::Rect(0, 0, thumbnail.size.width + 2 * inset, thumbnail.size.height + 2 * inset));
    m_selectionLayer->setPosition(cg::Point(origin.x - inset, origin.y - inset));
    m_selectionLayer->setBorderColor(KesLayerColor(*color));
    setNeedsDisplay();
}

void KesToolbarSceneView::windowDidChangeBackingProperties()
{
    // A child widget often has no native window of its own, so the top-level one's is the
    // fallback; before either exists the widget's own ratio serves.
    const QWindow *window = windowHandle() ? windowHandle() : (this->window() ? this->window()->windowHandle() : nullptr);
    const double ratio = window ? window->devicePixelRatio() : devicePixelRatioF();
    const double scale = ratio == 0 ? 1 : ratio;
    m_renderLayer->setContentsScale(scale);
    if (m_renderer) m_renderer->setRenderingScale(scale);
}

void KesToolbarSceneView::observeWindow()
{
    QWidget *top = window();
    QWindow *handle = top ? top->windowHandle() : nullptr;
    // event calls this often; while the native window is the same, the connections stay as they
    // are.
    if (handle == m_observedWindow) return;
    for (const QMetaObject::Connection &connection : m_windowConnections) disconnect(connection);
    m_windowConnections.clear();
    m_observedWindow = handle;
    if (!handle) return;
    // Qt tells no change of the pixel ratio itself: a move to another
    // screen, or a change of the screen's resolution, is when it changes.
    const auto followScreen = [this](QScreen *screen) {
        // Entry 0 is the connection to screenChanged and has to survive; the entries after it
        // belong to the previous screen and are dropped.
        if (m_windowConnections.size() > 1) {
            for (std::size_t i = 1; i < m_windowConnections.size(); ++i) disconnect(m_windowConnections[i]);
            m_windowConnections.resize(1);
        }
        if (screen) {
            m_windowConnections.push_back(connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { windowDidChangeBackingProperties(); }));
            m_windowConnections.push_back(connect(screen, &QScreen::physicalDotsPerInchChanged, this, [this] { windowDidChangeBackingProperties(); }));
        }
        windowDidChangeBackingProperties();
    };
    // Stored first, since followScreen keeps entry 0 and replaces the rest. The call below then
    // covers the current screen, for which no change is signalled.
    m_windowConnections.push_back(connect(handle, &QWindow::screenChanged, this, followScreen));
    followScreen(handle->screen());
}

bool KesToolbarSceneView::event(QEvent *event)
{
    const bool handled = KesPlatformControl::event(event);
    // Each of these events can bring the view under another native window, or be the first moment
    // one exists.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange || event->type() == QEvent::WinIdChange) observeWindow();
    return handled;
}

void KesToolbarSceneView::takeNewestFrame()
{
    const QImage frame = m_renderer ? m_renderer->newestFrame() : QImage();
    // Without a new frame the layer keeps what it shows.
    if (frame.isNull()) return;
    m_renderLayer->setContents(std::make_shared<const cg::Image>(frame));
    // The frames are opaque: the red has done its part, and would show
    // through a dimmed thumbnail, as the painter fades each layer's parts one by one.
    m_renderLayer->setBackgroundColor(std::nullopt);
    setNeedsDisplay();
}

void KesToolbarSceneView::mouseDown(const KesPlatformEvent &)
{
    setIsHighlighted(true);
    // The highlight doubles as the result: each tracked event sets it to whether the pointer is
    // inside, and its last value decides below whether the action is sent.
    KesEventTrackMouseDragging([this](const KesPlatformEvent &tracked) {
        QWidget *superview = parentWidget();
        bool inside = false;
        if (superview) {
            const QPoint local = superview->mapFromGlobal(QPointF(tracked.locationOnScreen.x, tracked.locationOnScreen.y)).toPoint();
            // Asking the parent for the widget at the point makes a sibling lying over this view
            // count as outside.
            QWidget *hit = superview->childAt(local);
            inside = hit && (hit == this || isAncestorOf(hit));
        } else {
            inside = KesEventIsMouseInView(tracked, this);
        }
        setIsHighlighted(inside);
        return true;
    });
    // The pointer was outside at the end, so the press is dropped.
    if (!isHighlighted()) return;
    setIsHighlighted(false);
    sendActionTo(action(), target());
}

void KesToolbarSceneView::paintEvent(QPaintEvent *) { m_host->paint(); }

void KesToolbarSceneView::resizeEvent(QResizeEvent *event)
{
    KesPlatformControl::resizeEvent(event);
    m_host->layOut();
}
