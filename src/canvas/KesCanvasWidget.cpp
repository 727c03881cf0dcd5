#include "canvas/KesCanvasWidget.h"

#include "artwork/KesArtSheet.h"
#include "canvas/KesCanvasRendererPainter.h"
#include "model/KesContentObject.h"
#include "platform/graphics/CGContext.h"
#include "platform/layers/CAAnimation.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/KesEventSource.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesModifierFlagsMonitor.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The scrollers' integer range for the camera's normalized focus 0 to 1.
constexpr int scrollerRange = 10000;

const QString tiffType = QStringLiteral("image/tiff");

// Whether a layer of the tree still animates (a build-in or build-out in flight).

void setScroller(QScrollBar *bar, const KesCanvasScroller &scroller)
{
    const double k = std::clamp(scroller.knobProportion, 0.0, 1.0);
    // Qt's knob is pageStep / (range + pageStep).
    const double page = k >= 1 ? double(std::numeric_limits<int>::max() / 2) : k * scrollerRange / (1 - k);
    bar->setRange(0, scrollerRange);
    bar->setPageStep(std::max(1, static_cast<int>(std::lround(std::min(page, double(std::numeric_limits<int>::max() / 2))))));
    const double value = std::isfinite(scroller.floatValue) ? std::clamp(scroller.floatValue, 0.0, 1.0) : 0;
    bar->setValue(static_cast<int>(std::lround(value * scrollerRange)));
    bar->setVisible(!scroller.isHidden);
}

} // namespace

// The document window's Space flag as this widget shows it: the open hand
// while Space is held, the arrow once it is released.
class KesCanvasWidget::Window final : public KesCanvasWindow {
public:
    explicit Window(KesCanvasWidget *widget) : m_widget(widget) {}
    void setIsSpacePressed(bool pressed) override
    {
        if (pressed == isSpacePressed()) return;
        KesCanvasWindow::setIsSpacePressed(pressed);
        if (m_widget) m_widget->setCursor((pressed ? KesCursor::openHandCursor() : KesCursor::arrowCursor())->qtCursor());
    }

private:
    QPointer<KesCanvasWidget> m_widget;
};

KesCanvasWidget::KesCanvasWidget(KesEditorViewPtr view, QWidget *parent)
    : QWidget(parent), m_view(view ? view : KesEditorView::editorViewWithSize(cg::Size(width(), height())))
{
    setMouseTracking(true); // moves without a button become hovers
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // A view shown over the canvas lets the canvas show through until its own backdrop has faded in.
    setAttribute(Qt::WA_OpaquePaintEvent, m_view->drawsWorkspace());
    m_window = std::make_shared<Window>(this);
    m_view->setWindow(m_window);
    m_view->setHost(this);

    m_horizontalScroller = new QScrollBar(Qt::Horizontal, this);
    m_verticalScroller = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar *bar : {m_horizontalScroller, m_verticalScroller}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setCursor(Qt::ArrowCursor);
        bar->hide();
    }
    connect(m_horizontalScroller, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncingScrollers) m_view->scrollHorizontally(double(value) / scrollerRange);
    });
    connect(m_verticalScroller, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncingScrollers) m_view->scrollVertically(double(value) / scrollerRange);
    });
    // A given view keeps its size until the widget is laid out.
    if (view) resize(static_cast<int>(std::lround(m_view->frameSize().width)), static_cast<int>(std::lround(m_view->frameSize().height)));
    syncGeometry();
    if (m_view->cursor()) editorViewDidSetCursor(m_view->cursor());
    if (m_view->canvasRenderer())
        m_scenePainter = std::make_shared<KesCanvasRendererPainter>(m_view->canvasRenderer(), [this] {
            syncBusyCursor();
            const QRect area = KesCanvasRendererPainter::areaToPaintForNewestFrame(*m_view->canvasRenderer(), rect());
            if (!area.isEmpty()) update(area);
        });
}

KesCanvasWidget::~KesCanvasWidget()
{
    m_view->setHost(nullptr);
}

void KesCanvasWidget::setScenePainter(std::shared_ptr<KesCanvasScenePainter> painter)
{
    m_scenePainter = std::move(painter);
    update();
}

// ---- host of the view

void KesCanvasWidget::editorViewNeedsDisplay()
{
    syncScrollers();
    update();
}

void KesCanvasWidget::editorViewDidSetCursor(const KesCursorPtr &cursor)
{
    if (cursor && !m_showsBusyCursor) setCursor(cursor->qtCursor());
}

void KesCanvasWidget::syncBusyCursor()
{
    const bool busy = m_view->canvasRenderer() && m_view->canvasRenderer()->isDrawingInSteps();
    if (busy == m_showsBusyCursor) return;
    m_showsBusyCursor = busy;
    if (busy) setCursor(Qt::BusyCursor);
    else if (m_view->cursor()) setCursor(m_view->cursor()->qtCursor());
    else unsetCursor();
}

// ---- geometry

cg::Point KesCanvasWidget::screenPoint(QPointF local) const
{
    const QPointF global = mapToGlobal(local);
    return cg::Point(global.x(), global.y());
}

void KesCanvasWidget::syncGeometry()
{
    m_view->setScreenOrigin(screenPoint(QPointF(0, 0)));
    const cg::Size size(width(), height());
    const cg::Size current = m_view->frameSize();
    if (current.width != size.width || current.height != size.height) m_view->setFrameSize(size);
}

void KesCanvasWidget::syncBackingScale()
{
    const double scale = devicePixelRatioF();
    if (scale == m_backingScale) return;
    m_backingScale = scale;
    m_view->windowDidChangeBackingProperties(scale);
}

void KesCanvasWidget::syncScrollers()
{
    m_syncingScrollers = true;
    setScroller(m_horizontalScroller, m_view->horizontalScroller());
    setScroller(m_verticalScroller, m_view->verticalScroller());
    m_syncingScrollers = false;
}

void KesCanvasWidget::layOutScrollers()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_horizontalScroller->setGeometry(0, height() - extent, std::max(0, width() - extent), extent);
    m_verticalScroller->setGeometry(width() - extent, 0, extent, std::max(0, height() - extent));
}

void KesCanvasWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncGeometry();
    layOutScrollers();
}

void KesCanvasWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_view->setScreenOrigin(screenPoint(QPointF(0, 0)));
}

void KesCanvasWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncGeometry();
    syncBackingScale();
    // Moving into a window restores the camera saved for the model.
    if (window() != m_shownInWindow) {
        m_shownInWindow = window();
        m_view->viewDidMoveToWindow();
    }
}

bool KesCanvasWidget::focusNextPrevChild(bool) { return false; }

// ---- input

bool KesCanvasWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::NativeGesture: {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (const std::optional<KesPlatformEvent> magnify = KesInputConverter::shared().convertNativeGesture(gesture)) {
            syncGeometry();
            m_view->magnifyWithEvent(*magnify);
            event->accept();
            return true;
        }
        break; // rotations, swipes and smart zooms are not the canvas's
    }
    case QEvent::Enter:
        // The platform's cursor update: the stored cursor becomes current again.
        if (m_view->cursor() && !m_window->isSpacePressed()) editorViewDidSetCursor(m_view->cursor());
        break;
    case QEvent::ScreenChangeInternal: syncBackingScale(); break; // another screen, perhaps another scale
    case QEvent::WindowActivate: tellModifierFlagsHeldNow(); break;
    default: break;
    }
    return QWidget::event(event);
}

void KesCanvasWidget::press(QMouseEvent *event)
{
    syncGeometry();
    // The canvas becomes its window's first responder even when inactive.
    setFocus(Qt::MouseFocusReason);
    const KesPlatformEvent converted = KesInputConverter::shared().convertMouse(event);
    switch (converted.type) {
    case KesPlatformEventType_LeftMouseDown: m_view->mouseDown(converted); break;
    case KesPlatformEventType_RightMouseDown: m_view->rightMouseDown(converted); break;
    default: event->ignore(); return; // other buttons are not the canvas's
    }
    event->accept();
    // What the press's tracking loop did not take goes back to the windows.
    KesInstalled<KesEventSource>::current()->redeliverPendingEvents();
}

void KesCanvasWidget::mousePressEvent(QMouseEvent *event) { press(event); }

// Qt reports a second press in time as a double click; the converter counts it.
void KesCanvasWidget::mouseDoubleClickEvent(QMouseEvent *event) { press(event); }

void KesCanvasWidget::mouseReleaseEvent(QMouseEvent *event)
{
    syncGeometry();
    const KesPlatformEvent converted = KesInputConverter::shared().convertMouse(event);
    switch (converted.type) {
    case KesPlatformEventType_LeftMouseUp: m_view->mouseUp(converted); break;
    case KesPlatformEventType_RightMouseUp: m_view->rightMouseUp(converted); break;
    default: event->ignore(); return;
    }
    event->accept();
}

void KesCanvasWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Drags belong to the tracking loop of the command that the press started.
    if (event->buttons() != Qt::NoButton) return;
    syncGeometry();
    m_view->mouseMoved(KesInputConverter::shared().convertMouse(event));
    event->accept();
}

void KesCanvasWidget::keyPressEvent(QKeyEvent *event)
{
    syncGeometry();
    const KesPlatformEvent converted = KesInputConverter::shared().convertKey(event);
    if (converted.type == KesPlatformEventType_FlagsChanged) {
        if (!event->isAutoRepeat()) flagsChanged(converted);
        event->accept();
        return;
    }
    if (!m_view->keyDown(converted)) {
        event->ignore(); // on to the parent, as to the platform's next responder
        return;
    }
    event->accept();
    KesInstalled<KesEventSource>::current()->redeliverPendingEvents();
}

void KesCanvasWidget::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (event->isAutoRepeat()) return;
    syncGeometry();
    const KesPlatformEvent converted = KesInputConverter::shared().convertKey(event);
    if (converted.type == KesPlatformEventType_FlagsChanged)
        flagsChanged(converted);
    else
        m_view->keyUp(converted);
}

void KesCanvasWidget::flagsChanged(const KesPlatformEvent &event)
{
    m_toldModifierFlags = event.modifierFlags & KesModifierFlagsMonitor::watchedFlags;
    m_view->flagsChanged(event);
}

void KesCanvasWidget::tellModifierFlagsHeldNow()
{
    // A key released while a dialog or another window had the keyboard never
    // reached the canvas (Ctrl let go in the Open dialog that Ctrl+O
    // showed): when the window comes back, the canvas hears what is held
    // now, so hints and tools drop a key that is no longer down.
    const std::uint64_t held = KesInputState::modifierFlags() & KesModifierFlagsMonitor::watchedFlags;
    if (held == m_toldModifierFlags) return;
    syncGeometry();
    KesPlatformEvent changed;
    changed.type = KesPlatformEventType_FlagsChanged;
    changed.timestamp = KesRunLoop::main().now();
    changed.locationOnScreen = KesInputState::pointerLocation();
    changed.modifierFlags = held;
    flagsChanged(changed);
}

void KesCanvasWidget::wheelEvent(QWheelEvent *event)
{
    syncGeometry();
    m_view->scrollWheel(KesInputConverter::shared().convertWheel(event));
    event->accept();
}

// ---- drag and drop

bool KesCanvasWidget::acceptsMimeData(const QMimeData *data)
{
    if (!data) return false;
    if (data->hasFormat(tiffType)) return true;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

std::vector<KesContentObjectPtr> KesCanvasWidget::contentObjectsFromMimeData(const QMimeData *data, bool copyData)
{
    std::vector<KesContentObjectPtr> objects;
    if (!data) return objects;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile()) continue;
        // Only a regular file of a size the documents take makes content.
        if (KesContentObjectPtr file = KesContentObject::contentObjectWithUTI(QStringLiteral("public.file-url"), url.toEncoded()))
            objects.push_back(std::move(file));
    }
    if (!objects.empty() || !data->hasFormat(tiffType)) return objects;
    if (copyData) {
        objects.push_back(KesContentObject::contentObjectWithUTI(QStringLiteral("public.tiff"), data->data(tiffType)));
    } else {
        const QPointer<QMimeData> weak(const_cast<QMimeData *>(data));
        objects.push_back(KesContentObject::contentObjectWithUTI(QStringLiteral("public.tiff"),
                                                                 KesContentObject::DataProvider([weak] { return weak ? weak->data(tiffType) : QByteArray(); })));
    }
    return objects;
}

Qt::DropAction KesCanvasWidget::dropActionForOperation(unsigned operation)
{
    if (operation & 1u) return Qt::CopyAction;
    if (operation & 16u) return Qt::MoveAction;
    return Qt::IgnoreAction;
}

void KesCanvasWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering only checks the types; the update that follows asks the overlay.
    if (!acceptsMimeData(event->mimeData())) {
        event->ignore();
        return;
    }
    m_dragOperation = 0;
    event->acceptProposedAction();
}

void KesCanvasWidget::dragMoveEvent(QDragMoveEvent *event)
{
    syncGeometry();
    m_dragOperation = m_view->draggingUpdated(contentObjectsFromMimeData(event->mimeData(), false), screenPoint(event->position()));
    const Qt::DropAction action = dropActionForOperation(m_dragOperation);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void KesCanvasWidget::dropEvent(QDropEvent *event)
{
    syncGeometry();
    const Qt::DropAction action = dropActionForOperation(m_dragOperation);
    if (action == Qt::IgnoreAction || !m_view->prepareForDragOperation()) {
        event->ignore();
        return;
    }
    m_view->performDragOperation(contentObjectsFromMimeData(event->mimeData(), true), screenPoint(event->position()));
    event->setDropAction(action);
    event->accept();
}

// ---- painting

void KesCanvasWidget::paintEvent(QPaintEvent *event)
{
    // A new frame repaints only where it changed: the layers over the
    // scenes elsewhere are not drawn at all.
    const QRectF area(event->rect());
    syncBackingScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto paintScenes = [&](double opacity) {
        if (!m_scenePainter || m_view->renderer() != 2) return;
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        m_scenePainter->paintScenes(painter, QRectF(rect()));
        painter.restore();
    };
    if (m_view->drawsWorkspace()) {
        const cg::RGBA workspace = KesArtSheet::workspaceTColor()->rgba();
        QColor background;
        background.setRgbF(float(workspace.r), float(workspace.g), float(workspace.b), 1);
        painter.fillRect(rect(), background);
        // The GPU renderer's layer lies above the layer renderer's scenes, which
        // are hidden while it draws; the overlay lies above both.
        paintScenes(1);
        ca::LayerRenderInPainter(*m_view->layer(), painter, area);
    } else {
        // A view over the canvas has its backdrop in its own layer's
        // background, under the three sublayers: the layer renderer's
        // scenes, the GPU renderer's (faded with its place) and the overlay.
        const ca::AnimationValue backdrop = m_view->layer()->presentationValueForKeyPath(QStringLiteral("backgroundColor"));
        if (const cg::Color *color = backdrop.get<cg::Color>()) {
            const cg::RGBA rgba = cg::RGBAFromColor(*color);
            QColor fill;
            fill.setRgbF(float(rgba.r), float(rgba.g), float(rgba.b), float(rgba.a));
            painter.fillRect(rect(), fill);
        }
        for (const ca::LayerRef &sublayer : m_view->layer()->sublayers()) {
            if (sublayer == m_view->orvoLayerPlaceholder()) paintScenes(sublayer->presentationOpacity());
            else ca::LayerRenderInPainter(*sublayer, painter, area);
        }
    }
    // Build-ins and build-outs run on the layers' clock: keep painting while one does.
    m_animationRepaint.afterPaint(*this, *m_view->layer());
}
