/*
 * Shows one attachment at a time in a tool window shared by all who ask for it. setController
 * takes the window from the previous controller, and reloadData then pulls the new one's first
 * item, picks its own picture or the document icon, and sizes the window. Painting uses what
 * reloadData stored and does not read the file again. Hiding or closing gives up the controller,
 * so one has to be set again before the next showing, or the window comes up empty.
 */
#include "window/feedback/KesFeedbackPreviewPanel.h"

#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheet.h"
#include "platform/imageio/CGImage.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/uti/UTType.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace {

// The guarded pointer turns null if the panel is deleted, and sharedPreviewPanel then makes a new
// one instead of handing out a dangling address.
QPointer<KesFeedbackPreviewPanel> &attachmentSharedPreviewPanel()
{
    static QPointer<KesFeedbackPreviewPanel> panel;
    return panel;
}

// The largest picture the window shows at its own size; larger ones are scaled down.
constexpr int kFeedbackPreviewMaximumWidth = 640;
constexpr int kFeedbackPreviewMaximumHeight = 480;
constexpr int kFeedbackPreviewMargin = 16;
// The document icon and the file name under it.
constexpr int kFeedbackPreviewIconSide = 128;
// Includes the 8-point gap under the icon, which leaves 32 for the text.
constexpr int kFeedbackPreviewNameHeight = 40;
constexpr int kFeedbackPreviewIconWindowWidth = 280;

// The size a picture is shown at: its own, scaled down to fit the maximum.
QSizeF attachmentPreviewShownSize(cg::Size size)
{
    // Keeps a zero side out of the divisions below.
    if (size.width <= 0 || size.height <= 0) return {};
    // The 1.0 keeps small pictures from being enlarged. A 1280 by 720 picture gives min(1, 0.5,
    // 0.667) = 0.5 and shows at 640 by 360.
    const double scale = std::min({1.0, kFeedbackPreviewMaximumWidth / size.width, kFeedbackPreviewMaximumHeight / size.height});
    return {size.width * scale, size.height * scale};
}

} // namespace

// Reads the whole file into memory but decodes just its first picture. One pixel counts as one
// point, whatever resolution the file states.
ns::ImagePtr KesFeedbackImageOfFile(const QUrl &url)
{
    if (!url.isLocalFile()) return nullptr;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    KesError error;
    std::unique_ptr<imageio::ImageSource> source = imageio::ImageSource::create(file.readAll(), QString(), &error);
    if (!source || source->count() == 0) return nullptr;
    cg::ImagePtr picture = source->createImageAtIndex(0, &error);
    if (!picture) return nullptr;
    return ns::Image::imageWithCGImage(picture, cg::Size(double(picture->width()), double(picture->height())));
}

KesFeedbackPreviewPanelController::~KesFeedbackPreviewPanelController() = default;

KesFeedbackPreviewPanel *KesFeedbackPreviewPanel::sharedPreviewPanel()
{
    QPointer<KesFeedbackPreviewPanel> &panel = attachmentSharedPreviewPanel();
    if (!panel) panel = new KesFeedbackPreviewPanel();
    return panel.data();
}

bool KesFeedbackPreviewPanel::sharedPreviewPanelExists() { return !attachmentSharedPreviewPanel().isNull(); }

KesFeedbackPreviewPanel::KesFeedbackPreviewPanel(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    // Closing merely hides the panel, so the shared pointer stays good for the next showing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("Preview"));
    // Fixed colours keep the file name dark on light whatever the desktop's theme.
    QPalette light = palette();
    light.setColor(QPalette::Window, QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    light.setColor(QPalette::WindowText, QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    setPalette(light);
    setAutoFillBackground(true);
}

KesFeedbackPreviewPanel::~KesFeedbackPreviewPanel() { setController(nullptr); }

void KesFeedbackPreviewPanel::setController(KesFeedbackPreviewPanelController *controller)
{
    // Setting the same controller again does not reread its item; reloadData is there for that.
    if (controller == m_controller) return;
    KesFeedbackPreviewPanelController *previous = m_controller;
    // Cleared before the previous controller is called, so a setController(nullptr) made from its
    // endPreviewPanelControl returns at once and does not end it twice.
    m_controller = nullptr;
    if (previous) previous->endPreviewPanelControl(this);
    if (controller && controller->acceptsPreviewPanelControl(this)) {
        m_controller = controller;
        controller->beginPreviewPanelControl(this);
    }
    // Also runs after a refusal or for nullptr, which empties the window.
    reloadData();
}

void KesFeedbackPreviewPanel::reloadData()
{
    m_item = QUrl();
    if (m_controller && m_controller->numberOfPreviewItemsInPreviewPanel(this) > 0)
        m_item = m_controller->previewPanelPreviewItemAtIndex(this, 0);
    // Only an image file shows its own picture; anything else shows what it is.
    const bool isImage = m_item.isLocalFile() && ut::TypeConformsTo(ut::TypeOfFileAtPath(m_item.toLocalFile()), ut::kUTTypeImage);
    m_picture = isImage ? KesFeedbackImageOfFile(m_item) : nullptr;
    // An image file that cannot be decoded falls back to the icon too. With no item there is
    // neither picture nor icon.
    m_showsIcon = !m_picture && !m_item.isEmpty();
    if (m_showsIcon) m_picture = KesArtImage::nsImage(KesArtSheet::imageOfTirraDocumentIcon());
    setWindowTitle(m_item.isEmpty() ? QStringLiteral("Preview") : m_item.fileName());
    resize(contentSize());
    update();
}

QSize KesFeedbackPreviewPanel::contentSize() const
{
    if (m_showsIcon)
        return {kFeedbackPreviewIconWindowWidth, kFeedbackPreviewMargin * 2 + kFeedbackPreviewIconSide + kFeedbackPreviewNameHeight};
    // With nothing to show, 240 by 180 and the margins make a window of 272 by 212.
    const QSizeF shown = m_picture ? attachmentPreviewShownSize(m_picture->size()) : QSizeF(240, 180);
    // Rounded up so that no part row is cut off: 640 by 426.7 gives 672 by 459.
    return {int(std::ceil(shown.width())) + kFeedbackPreviewMargin * 2, int(std::ceil(shown.height())) + kFeedbackPreviewMargin * 2};
}

void KesFeedbackPreviewPanel::makeKeyAndOrderFront()
{
    // The file may have changed since the controller was set. The item must also be current before
    // the controller is asked for its frame.
    reloadData();
    m_sourceFrame = m_controller ? m_controller->previewPanelSourceFrameOnScreenForPreviewItem(this, m_item) : cg::Rect::zero();
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void KesFeedbackPreviewPanel::orderOut()
{
    // Hidden first, because ending the control empties and resizes the window, which would
    // otherwise be seen.
    hide();
    setController(nullptr);
}

void KesFeedbackPreviewPanel::paintEvent(QPaintEvent *)
{
    if (!m_picture) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = devicePixelRatioF();
    const cg::ImagePtr pixels = m_picture->CGImageForScale(scale);
    if (!pixels) return;
    if (m_showsIcon) {
        const QRectF iconRect((width() - kFeedbackPreviewIconSide) / 2.0, kFeedbackPreviewMargin, kFeedbackPreviewIconSide,
                              kFeedbackPreviewIconSide);
        painter.drawImage(iconRect, pixels->qImage());
        QFont font = QApplication::font();
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRectF nameRect(kFeedbackPreviewMargin, iconRect.bottom() + 8, width() - 2 * kFeedbackPreviewMargin, kFeedbackPreviewNameHeight - 8);
        // Shortened in the middle, so the start of the name and its extension both stay readable.
        const QString name = painter.fontMetrics().elidedText(m_item.fileName(), Qt::ElideMiddle, int(nameRect.width()));
        painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop, name);
        return;
    }
    const QSizeF shown = attachmentPreviewShownSize(m_picture->size());
    const QRectF target((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0, shown.width(), shown.height());
    painter.drawImage(target, pixels->qImage());
}

void KesFeedbackPreviewPanel::keyPressEvent(QKeyEvent *event)
{
    // The controller is offered the key first; the panel's own Space and Escape handling gets just
    // what it declines.
    const KesPlatformEvent platformEvent = KesInputConverter::shared().convertKey(event);
    if (m_controller && m_controller->previewPanelHandleEvent(this, platformEvent)) return event->accept();
    // Space toggles the preview here as on the attachment; Escape closes it.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape) {
        orderOut();
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

void KesFeedbackPreviewPanel::closeEvent(QCloseEvent *event)
{
    // The window's own close button does not pass through orderOut, so control is given up here as
    // well.
    setController(nullptr);
    QWidget::closeEvent(event);
}
