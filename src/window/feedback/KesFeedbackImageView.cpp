/*
 * Shows one attachment file and lets the user replace or preview it. A file from the open dialog,
 * the pasteboard or a drop ends in takeReplacement, which stores it through setUrl and ticks the
 * include check box. The space key and a single click toggle the shared preview panel, with this
 * view as its controller; the click waits out the double-click interval first, because a double
 * click opens the dialog instead. Paste and drop test the file against the accepted type, so while
 * that type is empty they refuse everything.
 */
#include "window/feedback/KesFeedbackImageView.h"

#include "foundation/CGRect+KestorAdditions.h"
#include "platform/core/KesInstalled.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesAlertSound.h"
#include "platform/ui/KesFilePanel.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesPasteboard.h"
#include "platform/ui/KesPlatformButton.h"
#include "platform/ui/NSWindow+WDMAdditions.h"
#include "platform/uti/UTType.h"

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QStyleHints>

namespace {

// How far the preview's picture stands in from the view's edges when the
// preview window zooms out of it.
constexpr double kAttachmentSourceFrameInset = 12;

bool attachmentFileConforms(const QUrl &url, const QString &uti)
{
    return url.isLocalFile() && !uti.isEmpty() && ut::TypeConformsTo(ut::TypeOfFileAtPath(url.toLocalFile()), uti);
}

// The file URLs on the pasteboard, in order: a URL list travels as
// "text/uri-list", one URL a line, "#" lines being comments.
QList<QUrl> attachmentPasteboardFileURLs()
{
    // An installed pasteboard takes precedence over the general one; with neither, the list is
    // simply empty.
    KesPasteboardPtr pasteboard = KesInstalled<KesPasteboard>::current();
    if (!pasteboard) pasteboard = KesPasteboard::generalPasteboard();
    QList<QUrl> urls;
    if (!pasteboard) return urls;
    const QString listType = KesPasteboard::typeForFormat(QStringLiteral("text/uri-list"));
    if (!pasteboard->types().contains(listType)) return urls;
    for (QByteArray line : pasteboard->dataForType(listType).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QUrl url = QUrl::fromEncoded(line);
        if (url.isValid() && url.isLocalFile()) urls.append(url);
    }
    return urls;
}

// The suffixes the open panel offers for a type: its own, and those of the
// picture formats that conform to it.
QStringList attachmentSuffixesForType(const QString &uti)
{
    QStringList suffixes;
    const auto addExtensionsOf = [&suffixes](const QString &type) {
        // A type without a declaration adds nothing. Suffixes keep the order in which they are
        // found, the asked type's own first, and repeats are skipped.
        if (const ut::TypeDeclaration *declaration = ut::TypeCopyDeclaration(type))
            for (const QString &extension : declaration->extensions)
                if (!suffixes.contains(extension)) suffixes.append(extension);
    };
    addExtensionsOf(uti);
    for (const QString &type : imageio::CopyTypeIdentifiers())
        if (ut::TypeConformsTo(type, uti)) addExtensionsOf(type);
    return suffixes;
}

} // namespace

KesFeedbackImageView::KesFeedbackImageView(QWidget *parent)
    : KesPlatformImageView(parent), m_responder(std::make_unique<KesActionTarget>())
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    m_responder->addAction(QStringLiteral("paste:"), [this](QObject *) { paste(); });
    // The registration holds a plain pointer to the responder, which this view owns, so the
    // destructor has to clear it.
    KesActionRoad::setTargetForObject(this, m_responder.get());
}

KesFeedbackImageView::~KesFeedbackImageView()
{
    // The body runs before the members are destroyed, so the responder still exists while its
    // registration is cleared. Letting go of the panel keeps it from calling a controller that is
    // gone.
    if (m_doubleClickTimer) m_doubleClickTimer->invalidate();
    if (m_previewPanel) m_previewPanel->setController(nullptr);
    KesActionRoad::setTargetForObject(this, nullptr);
}

void KesFeedbackImageView::setUrl(const QUrl &url)
{
    // Stored before the panel reloads, so that a panel asking for its item again gets the new
    // file.
    m_url = url;
    // The test is for equality, not conformance: a view that accepts a narrower type, such as PNG
    // alone, keeps its present picture and check box title, and changes just its URL and tool tip.
    if (ut::TypeEqual(m_acceptedUTI, ut::kUTTypeImage)) {
        setImage(KesFeedbackImageOfFile(url));
        if (m_includeCheckbox) m_includeCheckbox->setTitle(QStringLiteral("Include Image"));
    }
    setToolTip(url.fileName());
    if (m_previewPanel) m_previewPanel->reloadData();
}

void KesFeedbackImageView::setIncludeCheckbox(KesPlatformButton *checkbox) { m_includeCheckbox = checkbox; }

// ---- the preview window's controller

bool KesFeedbackImageView::acceptsPreviewPanelControl(KesFeedbackPreviewPanel *) const { return true; }

void KesFeedbackImageView::beginPreviewPanelControl(KesFeedbackPreviewPanel *panel) { m_previewPanel = panel; }

void KesFeedbackImageView::endPreviewPanelControl(KesFeedbackPreviewPanel *) { m_previewPanel = nullptr; }

long KesFeedbackImageView::numberOfPreviewItemsInPreviewPanel(KesFeedbackPreviewPanel *) const { return 1; }

// The index is ignored because the count above is fixed at one.
QUrl KesFeedbackImageView::previewPanelPreviewItemAtIndex(KesFeedbackPreviewPanel *, long) const { return m_url; }

bool KesFeedbackImageView::previewPanelHandleEvent(KesFeedbackPreviewPanel *, const KesPlatformEvent &) { return false; }

ns::ImagePtr KesFeedbackImageView::previewPanelTransitionImageForPreviewItem(KesFeedbackPreviewPanel *, const QUrl &,
                                                                             cg::Rect *contentRect) const
{
    // With no picture the caller's rectangle is left untouched, so it should hold a usable value
    // beforehand. A picture of 800 by 600 gives a rectangle of that size at the origin.
    if (contentRect && image()) *contentRect = cg::Rect(cg::Point(), image()->size());
    return image();
}

cg::Rect KesFeedbackImageView::previewPanelSourceFrameOnScreenForPreviewItem(KesFeedbackPreviewPanel *, const QUrl &) const
{
    const ns::ImagePtr &picture = image();
    if (!picture || picture->size().width <= 0 || picture->size().height <= 0) return cg::Rect::zero();
    // The inset comes off both sides: a view of 224 by 124 leaves 200 by 100. A view 24 or less in
    // either direction leaves nothing, and the answer is the zero rectangle.
    const cg::Rect target = bounds().insetBy(kAttachmentSourceFrameInset, kAttachmentSourceFrameInset);
    if (target.isEmpty()) return cg::Rect::zero();
    const cg::Rect frame = KesCGRectAspectFill(cg::Rect(cg::Point(), picture->size()), target);

    // What the ancestors leave of the bounds (a scroll view's clip among them).
    QRect visible = rect();
    for (const QWidget *ancestor = parentWidget(); ancestor && !visible.isEmpty(); ancestor = ancestor->parentWidget()) {
        // Each ancestor's area is brought into this view's coordinates and cut from what is left.
        // If a 200 high view is scrolled up by 150 inside a 100 high clip, the clip maps to 150
        // through 250 and leaves 50 visible.
        visible &= QRect(mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
        if (ancestor->isWindow()) break;
    }
    if (visible.isEmpty()) return cg::Rect::zero();
    // The rectangle's origin is its lower left corner, so the point is taken at the bottom in Qt's
    // downward coordinates. QRect::bottom() would be one pixel short, hence top plus height.
    const cg::Point corner = pointFromQtPoint(QPointF(visible.left(), visible.top() + visible.height()));
    const cg::Rect visibleRect(corner, cg::Size(visible.width(), visible.height()));
    // The overlap just decides whether there is a frame to report; a partly clipped picture still
    // returns its whole frame.
    const cg::Rect shared = frame.intersection(visibleRect);
    if (shared.isNull() || shared.isEmpty()) return cg::Rect::zero();

    return KesWindowConvertRectToScreen(this, convertRectToView(frame, nullptr));
}

// ---- the operations

void KesFeedbackImageView::togglePreviewPanel()
{
    // Existence is tested first, so visibility is asked only of a panel that is there. A visible
    // panel is closed whichever controller it has.
    if (KesFeedbackPreviewPanel::sharedPreviewPanelExists() && KesFeedbackPreviewPanel::sharedPreviewPanel()->isVisible()) {
        KesFeedbackPreviewPanel::sharedPreviewPanel()->orderOut();
        return;
    }
    KesFeedbackPreviewPanel *panel = KesFeedbackPreviewPanel::sharedPreviewPanel();
    // The controller is set before the panel is shown, so it has an item to show from the start.
    panel->setController(this);
    panel->makeKeyAndOrderFront();
}

void KesFeedbackImageView::doubleClickTimeHasPassed(KesRunLoopTimer &) { togglePreviewPanel(); }

void KesFeedbackImageView::openImageWithDialog()
{
    const std::shared_ptr<KesFilePanel> panel = KesInstalled<KesFilePanel>::current();
    if (!panel) return;
    KesFilePanelOpenOptions options;
    options.suffixes = attachmentSuffixesForType(m_acceptedUTI);
    options.allowsMultipleSelection = false;
    const std::optional<QList<QUrl>> chosen = panel->chooseFilesToOpen(options, window());
    // No answer and an empty list both leave the current attachment as it is.
    if (!chosen || chosen->isEmpty()) return;
    takeReplacement(chosen->constLast());
}

void KesFeedbackImageView::paste()
{
    const QList<QUrl> files = attachmentPasteboardFileURLs();
    // Only the first file is judged: a text file followed by a picture is refused where pictures
    // are accepted. The emptiness test must come first, since constFirst needs an element.
    if (!files.isEmpty() && attachmentFileConforms(files.constFirst(), m_acceptedUTI)) {
        takeReplacement(files.constFirst());
        return;
    }
    platformPaste();
}

// The image view takes no picture of its own here (it is not editable), so
// the paste is refused as the platform refuses an action nobody takes.
void KesFeedbackImageView::platformPaste() { KesBeep(); }

void KesFeedbackImageView::takeReplacement(const QUrl &url)
{
    setUrl(url);
    // Choosing a replacement also includes it, whereas a plain setUrl leaves the tick alone.
    if (m_includeCheckbox) m_includeCheckbox->setState(1);
}

// ---- drag and drop

QUrl KesFeedbackImageView::acceptableFileInMimeData(const QMimeData *data, const QString &uti)
{
    if (!data || !data->hasUrls()) return {};
    for (const QUrl &url : data->urls()) {
        // URLs that are not local files are passed over, so a web address followed by a picture
        // file still yields the picture.
        if (!url.isLocalFile()) continue;
        // Only the first file counts: a drag of several is judged by it.
        return attachmentFileConforms(url, uti) ? url : QUrl();
    }
    return {};
}

Qt::DropAction KesFeedbackImageView::draggingEntered(const QMimeData *data, Qt::DropActions sourceAllows)
{
    // A source that permits only moving or linking is turned away before its files are examined.
    if (!(sourceAllows & Qt::CopyAction)) return Qt::IgnoreAction;
    return acceptableFileInMimeData(data, m_acceptedUTI).isEmpty() ? Qt::IgnoreAction : Qt::CopyAction;
}

bool KesFeedbackImageView::performDragOperation(const QMimeData *data)
{
    // The data is judged afresh at the drop, not remembered from the time the drag entered.
    const QUrl url = acceptableFileInMimeData(data, m_acceptedUTI);
    if (url.isEmpty()) return false;
    takeReplacement(url);
    return true;
}

void KesFeedbackImageView::dragEnterEvent(QDragEnterEvent *event)
{
    if (draggingEntered(event->mimeData(), event->possibleActions()) != Qt::CopyAction) {
        event->ignore();
        return;
    }
    // Copy is set explicitly because the proposed action may be a move, which could lead the
    // source to remove its file.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setHighlighted(true);
}

void KesFeedbackImageView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setHighlighted(false);
    draggingExited();
    event->accept();
}

void KesFeedbackImageView::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the outline is cleared here, before either outcome.
    setHighlighted(false);
    // The steps run in the order prepare, perform, conclude; a refusal in either of the first two
    // ignores the event and skips the conclusion.
    if (!prepareForDragOperation() || !performDragOperation(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    concludeDragOperation();
}

// ---- events

void KesFeedbackImageView::keyDown(const KesPlatformEvent &event)
{
    if (event.charactersIgnoringModifiers == QStringLiteral(" ")) togglePreviewPanel();
    else KesPlatformImageView::keyDown(event);
}

void KesFeedbackImageView::keyPressEvent(QKeyEvent *event)
{
    const KesPlatformEvent platformEvent = KesInputConverter::shared().convertKey(event);
    // Keys other than space go to the base class as the original Qt event. Space is routed to
    // keyDown and accepted, so it does not travel on to the parent widget.
    if (platformEvent.charactersIgnoringModifiers != QStringLiteral(" ")) return KesPlatformImageView::keyPressEvent(event);
    keyDown(platformEvent);
    event->accept();
}

void KesFeedbackImageView::mouseDown(const KesPlatformEvent &event)
{
    if (event.clickCount == 2) {
        // The second click of a double click: the first one's toggle never happens.
        if (m_doubleClickTimer) m_doubleClickTimer->invalidate();
        // Dropping the timer before the dialog opens means the first click cannot toggle the
        // preview while the user is choosing.
        m_doubleClickTimer.reset();
        openImageWithDialog();
        return;
    }
    // The third and later clicks of a quick series do nothing.
    if (event.clickCount != 1) return;
    // A new single click's timer replaces the one kept, which still runs:
    // two clicks too far apart for a double click toggle twice.
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    // The style hint is in milliseconds, so 400 becomes 0.4 seconds. The guard matters because a
    // replaced timer is no longer reachable from the destructor; if it fires after the view is
    // gone, it finds null and does nothing.
    QPointer<KesFeedbackImageView> guard(this);
    m_doubleClickTimer = KesRunLoopTimer::timer(interval, false, [guard](KesRunLoopTimer &timer) {
        if (guard) guard->doubleClickTimeHasPassed(timer);
    });
    KesRunLoop::main().addTimer(m_doubleClickTimer, KesRunLoopDefaultMode);
}

// ---- drawing

void KesFeedbackImageView::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so the outline lies over the picture.
    KesPlatformImageView::paintEvent(event);
    if (!isHighlighted()) return;
    // An accepted drag outlines the view in the focus colour.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
    // The pen is 3 wide and centred on its path, so moving in by 1.5 keeps the whole stroke
    // inside: a view 100 wide gets a path from 1.5 to 98.5, painted from 0 to 100.
    painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}
