/*
 * Runs the feedback form, a popover with an address, a message and two attachments that are posted
 * to a configured server. Opening goes from toggleFeedbackForm through obtainDocumentURLThen,
 * which may finish later, to showForm, which makes the popover, captures the window and fills the
 * views. Sending goes from sendFeedback over the run loop to the request, whose answer returns to
 * connectionDidFinish on the main thread. The switchTo methods set the form state and the look
 * that belongs to it. Temporary attachments live in folders owned by the controller. The delayed
 * callbacks hold weak pointers to it, so without a shared_ptr owner the form would not open.
 */
#include "window/feedback/KesFeedbackViewController.h"

#include "window/feedback/KesFeedbackCheckbox.h"
#include "window/feedback/KesFeedbackImageView.h"
#include "window/feedback/KesFeedbackTextView.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetEditor.h"
#include "controls/containers/KesPopover.h"
#include "controls/containers/KesPopoverWindow.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesApplicationInfo.h"
#include "foundation/KesNetwork.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLog.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/imageio/CGImage.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/system/KesBundle.h"
#include "platform/uti/UTType.h"

#include <QtCore/QDir>
#include <functional>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

// The address from the last sending, offered again when the form opens with an empty field.
const QString KesFeedbackViewController::kEmailAddressKey = QStringLiteral("userEmailAddress");
// Where the feedback is posted. Without a value nothing is sent and the form shows its error
// state.
const QString KesFeedbackViewController::kEndpointKey = QStringLiteral("KesFeedbackEndpoint");

namespace {

// Hands every press of the application to the form while it shows.
class KesFeedbackPressMonitor final : public QObject {
public:
    explicit KesFeedbackPressMonitor(std::function<void(QObject *)> pressed) : m_pressed(std::move(pressed)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) m_pressed(watched);
        // It just listens: false lets the press go on to the widget it was meant for.
        return false;
    }

private:
    std::function<void(QObject *)> m_pressed;
};

// The popover's margin around its content on every side.
constexpr double kFeedbackPopoverMargin = 11;
constexpr double kFeedbackSideInset = 16;
constexpr double kFeedbackSuccessHeight = 200;

QString feedbackText(const char *text) { return QString::fromUtf8(text); }

// Removes the attachment folders once the document window has closed. The
// window's close may be refused (unsaved changes) or carried out by the
// document, which hides its windows; either way a window that closes is
// hidden by the program, while the window manager's hiding (minimising) is
// spontaneous and keeps the form's files.
class KesFeedbackWindowCloseWatch final : public QObject {
public:
    KesFeedbackWindowCloseWatch(QWidget *window, std::function<void()> onClose) : m_window(window), m_onClose(std::move(onClose)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous()) {
            // The check is queued on the run loop and acts just if the window is still hidden or
            // gone by then, so a window shown again at once keeps its files. The guard covers a
            // watch destroyed in the meantime.
            const QPointer<KesFeedbackWindowCloseWatch> watch = this;
            KesRunLoop::main().perform([watch] {
                if (watch && (!watch->m_window || !watch->m_window->isVisible()) && watch->m_onClose) watch->m_onClose();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_onClose;
};

// The folder and its contents are deleted with the returned object, so whoever holds the pointer
// decides how long the attachments last. Gives nullptr when no folder can be made, which callers
// have to expect.
std::unique_ptr<QTemporaryDir> feedbackMakePrivateFolder()
{
    // QTemporaryDir makes the folder readable by its owner only.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                                  QStringLiteral("-XXXXXX"));
    if (!folder->isValid()) {
        KesLog("Cannot make a folder for the feedback attachments: %@", folder->errorString());
        return nullptr;
    }
    return folder;
}

// The status's colour for errors and the confirmation: the editor's record red.
QColor feedbackRecordColor()
{
    const KesArtColorPtr &color = KesArtSheetEditor::recordColor();
    return QColor::fromRgbF(float(color->red()), float(color->green()), float(color->blue()), float(color->alpha()));
}

// Fixed light colours, so the form stays readable on a dark desktop. Child widgets inherit them
// from the form's view.
QPalette feedbackLightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Button, QColor(250, 250, 250));
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    return palette;
}

} // namespace

struct KesFeedbackViewController::Views {
    // The view is ours, though a window that goes first takes its children
    // (the popover's content among them) with it.
    ~Views() { delete view.data(); }
    QPointer<QWidget> view;
    // These widgets are descendants of view and are deleted with it; the guards then turn null.
    QPointer<QWidget> formView, successView;
    QPointer<QLineEdit> emailTextField;
    QPointer<KesFeedbackTextView> messageTextView;
    QPointer<QLabel> emailLabel;
    QPointer<KesFeedbackCheckbox> documentCheckbox, screenshotCheckbox;
    QPointer<KesFeedbackImageView> screenshotImageView, documentImageView;
    QPointer<QPushButton> sendButton;
    QPointer<QLabel> statusLabel;
    QPointer<QProgressBar> progressIndicator;
    // Serves as the window's event filter and as the context of its destroyed connection, so both
    // end when it goes.
    std::unique_ptr<KesFeedbackWindowCloseWatch> closeWatch;
};

KesFeedbackViewController::KesFeedbackViewController(const KesDocumentPtr &document, QWidget *window)
    : m_document(document), m_window(window), m_views(std::make_unique<Views>())
{
    buildViews();
    // Without a window the form is still built, but nothing watches for a close.
    if (m_window) {
        // The watch is owned by this controller through m_views, which is why its callback can
        // hold a bare this.
        m_views->closeWatch = std::make_unique<KesFeedbackWindowCloseWatch>(m_window, [this] {
            dropClosedPopover();
            removeAttachmentFolders();
        });
        m_window->installEventFilter(m_views->closeWatch.get());
        // A window deleted with the form open took the popover's window along:
        // the popover must not touch it again.
        QObject::connect(m_window.data(), &QObject::destroyed, m_views->closeWatch.get(), [this] {
            dropClosedPopover();
            removeAttachmentFolders();
        });
    }
}

KesFeedbackViewController::~KesFeedbackViewController()
{
    if (m_window && m_views->closeWatch) m_window->removeEventFilter(m_views->closeWatch.get());
    // The popover lets go of its content when it goes; the view is ours.
    m_popover.reset();
    removeAttachmentFolders();
}

// ---- the views

void KesFeedbackViewController::buildViews()
{
    // Lays out the form once. The fields, previews and check boxes keep these places;
    // setFormHeight places the send button, the status and the progress bar for each height.
    Views &v = *m_views;
    v.view = new QWidget;
    v.view->setPalette(feedbackLightPalette());
    v.view->setAutoFillBackground(true);
    v.view->resize(int(kFormWidth), int(kDefaultHeight));

    auto *form = new QWidget(v.view.data());
    v.formView = form;
    form->setGeometry(0, 0, int(kFormWidth), int(kDefaultHeight));
    const int inner = int(kFormWidth - 2 * kFeedbackSideInset);
    const int x = int(kFeedbackSideInset);

    v.emailLabel = new QLabel(QStringLiteral("Your email address (optional)"), form);
    v.emailLabel->setGeometry(x, 14, inner, 18);
    v.emailTextField = new QLineEdit(form);
    v.emailTextField->setGeometry(x, 34, inner, 24);
    v.messageTextView = new KesFeedbackTextView(form);
    v.messageTextView->setGeometry(x, 68, inner, 140);

    // Two previews of equal width with 12 points between them. An inner width of 288 gives 138 for
    // each, the second starting 150 points after the first.
    const int half = (inner - 12) / 2;
    v.screenshotImageView = new KesFeedbackImageView(form);
    v.screenshotImageView->setGeometry(x, 218, half, 96);
    // The type limits what a drop, a paste or the open panel may put here: an image in this view,
    // a document of the application in the other.
    v.screenshotImageView->setAcceptedUTI(ut::kUTTypeImage);
    v.documentImageView = new KesFeedbackImageView(form);
    v.documentImageView->setGeometry(x + half + 12, 218, half, 96);
    v.documentImageView->setAcceptedUTI(KesDocument::documentType());

    v.screenshotCheckbox = new KesFeedbackCheckbox(form);
    v.screenshotCheckbox->setGeometry(x, 322, inner, 20);
    v.screenshotCheckbox->setTitle(QStringLiteral("Include Tirra Screenshot"));
    // Both boxes start ticked, so the attachments go along unless the user unticks them.
    v.screenshotCheckbox->setState(1);
    v.screenshotImageView->setIncludeCheckbox(v.screenshotCheckbox);
    v.documentCheckbox = new KesFeedbackCheckbox(form);
    v.documentCheckbox->setGeometry(x, 344, inner, 20);
    v.documentCheckbox->setTitle(QStringLiteral("Include Document"));
    v.documentCheckbox->setState(1);
    v.documentImageView->setIncludeCheckbox(v.documentCheckbox);

    v.statusLabel = new QLabel(form);
    v.statusLabel->setWordWrap(true);
    v.statusLabel->hide();
    v.sendButton = new QPushButton(QStringLiteral("Send Feedback"), form);
    v.progressIndicator = new QProgressBar(form);
    v.progressIndicator->setTextVisible(false);
    // A range of 0 to 1 is the bar at rest; switchToProgressUI changes it to the busy one.
    v.progressIndicator->setRange(0, 1);
    v.progressIndicator->hide();

    auto *success = new QWidget;
    v.successView = success;
    success->resize(int(kFormWidth), int(kFeedbackSuccessHeight));
    auto *thanks = new QLabel(QStringLiteral("Thank you!"), success);
    QFont big = thanks->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    thanks->setFont(big);
    thanks->setAlignment(Qt::AlignCenter);
    thanks->setGeometry(0, 56, int(kFormWidth), 40);
    auto *sent = new QLabel(QStringLiteral("Your feedback has been sent."), success);
    sent->setAlignment(Qt::AlignCenter);
    sent->setGeometry(0, 104, int(kFormWidth), 24);
    success->setParent(v.view.data());
    // Built once and kept hidden beside the form view. switchToSuccessUI and switchToDefaultUI
    // swap the two.
    success->hide();

    // The controller is the delegate of both fields and the send button's target.
    QObject::connect(v.messageTextView.data(), &QTextEdit::textChanged, v.view.data(), [this] { validate(); });
    // The view is the context of these connections, so they end when it is deleted.
    QObject::connect(v.emailTextField.data(), &QLineEdit::textChanged, v.view.data(), [this] { validate(); });
    QObject::connect(v.sendButton.data(), &QPushButton::clicked, v.view.data(), [this] { sendFeedback(); });
    // No popover exists yet, so this just sizes the view and places the bottom row.
    setFormHeight(kDefaultHeight, false);
    validate();
}

// The accessors from here to progressIndicator give nullptr once their widget is gone, which
// happens when a window is deleted with the form inside it.
QWidget *KesFeedbackViewController::view() const { return m_views->view; }
QWidget *KesFeedbackViewController::formView() const { return m_views->formView; }
QWidget *KesFeedbackViewController::successView() const { return m_views->successView; }
QLineEdit *KesFeedbackViewController::emailTextField() const { return m_views->emailTextField; }
KesFeedbackTextView *KesFeedbackViewController::messageTextView() const { return m_views->messageTextView; }
KesPlatformButton *KesFeedbackViewController::documentCheckbox() const { return m_views->documentCheckbox; }
KesPlatformButton *KesFeedbackViewController::screenshotCheckbox() const { return m_views->screenshotCheckbox; }
KesFeedbackImageView *KesFeedbackViewController::screenshotImageView() const { return m_views->screenshotImageView; }
KesFeedbackImageView *KesFeedbackViewController::documentImageView() const { return m_views->documentImageView; }
QPushButton *KesFeedbackViewController::sendButton() const { return m_views->sendButton; }
QLabel *KesFeedbackViewController::statusLabel() const { return m_views->statusLabel; }
QProgressBar *KesFeedbackViewController::progressIndicator() const { return m_views->progressIndicator; }

// Empty while there is no folder: before the first opening, after a removal, or when making it
// failed. The document's is empty too when the document has a local file of its own.
QString KesFeedbackViewController::screenshotFolderPath() const { return m_screenshotFolder ? m_screenshotFolder->path() : QString(); }
QString KesFeedbackViewController::documentFolderPath() const { return m_documentFolder ? m_documentFolder->path() : QString(); }

// ---- opening and closing

bool KesFeedbackViewController::isFormShown() const
{
    // A popover that was closed stays in m_popover until dropClosedPopover, so its state decides
    // here and not the pointer alone.
    if (!m_popover) return false;
    const KesPopoverState state = m_popover->state();
    return state == KesPopoverState_Opening || state == KesPopoverState_Ready;
}

void KesFeedbackViewController::toggleFeedbackForm(QWidget *anchor)
{
    if (isFormShown()) {
        KesSendUsageEvent(QStringLiteral("close_feedback"));
        m_popover->close();
        return;
    }
    // The copy started by an earlier press may still be in the making. Going on would remove the
    // folder it is being written to.
    if (m_isObtainingDocument) return;
    KesSendUsageEvent(QStringLiteral("show_feedback"));
    // The previous opening's folders go; this one makes its own.
    removeAttachmentFolders();
    // Set before the call, because the block may run at once and clears the flag itself.
    m_isObtainingDocument = true;
    // The save may end after the controller or the button has gone. Without the controller the
    // answer is dropped; without the button showForm gets nullptr and makes no popover.
    const std::weak_ptr<KesFeedbackViewController> weak = weak_from_this();
    QPointer<QWidget> sender = anchor;
    obtainDocumentURLThen([weak, sender](const QUrl &url) {
        const auto self = weak.lock();
        if (!self) return;
        self->m_isObtainingDocument = false;
        self->showForm(sender, url);
    });
}

// Brings the form to its starting state and opens it beside the anchor. The old popover must be
// dropped before a new one takes the view, and switchToDefaultUI must size the view before it is
// handed over. A message typed earlier is kept, since just a successful sending clears it.
void KesFeedbackViewController::showForm(QWidget *anchor, const QUrl &documentURL)
{
    m_documentURL = documentURL;
    // The toolbar button does not stay pressed.
    if (auto *button = dynamic_cast<KesPlatformButton *>(anchor)) button->setState(0);
    dropClosedPopover();
    switchToDefaultUI();
    // With no anchor, or one that is itself a window, there is nothing to attach to. No popover is
    // made, yet the fields below are still filled.
    if (anchor && anchor->window() != anchor) {
        // Beside the sender's frame moved 12 points to the left, in its own coordinates.
        const cg::Rect frame(-12, 0, anchor->width(), anchor->height());
        // This rectangle is measured for the confirmation height; the size to open at is set from
        // the default height right after.
        const cg::Rect content(0, 0, kFormWidth + 2 * kFeedbackPopoverMargin, kConfirmationHeight + 2 * kFeedbackPopoverMargin + 10);
        m_popover = KesPopover::make(content, view(), frame, anchor, 0, nullptr);
        m_popover->setDesiredSize(cg::Size(kFormWidth + 2 * kFeedbackPopoverMargin, kDefaultHeight + 2 * kFeedbackPopoverMargin));
        m_popover->open();
        m_popover->startMonitoring();
        m_anchor = anchor;
        // The callback closes the popover but leaves the monitor in place until dropClosedPopover,
        // because the monitor must not be destroyed while its own function is running.
        m_outsidePressMonitor = std::make_unique<KesFeedbackPressMonitor>([this](QObject *watched) {
            if (!isFormShown() || !isOutsidePress(watched)) return;
            KesSendUsageEvent(QStringLiteral("close_feedback"));
            m_popover->close();
        });
        qApp->installEventFilter(m_outsidePressMonitor.get());
    }
    updateAppScreenshot();
    updateUI();
    // The question about a missing address is asked afresh at each opening.
    m_didAskForEmailConfirmation = false;
    // An address still in the field wins over the remembered one, and a remembered one that fails
    // the check is not filled in.
    if (emailTextField()->text().isEmpty()) {
        const std::optional<QString> remembered = KesInstalled<KesDefaults>::current()->stringForKey(kEmailAddressKey);
        if (remembered && kes::isValidEmailAddress(*remembered)) emailTextField()->setText(*remembered);
    }
    validate();
}

// True for a press in the document's window that hits neither the popover nor the anchor. The
// anchor is left out because its click toggles the form: closing on the press would make that same
// click open it again. Presses in other windows, or while a modal dialog is up, leave the form
// open.
bool KesFeedbackViewController::isOutsidePress(QObject *watched) const
{
    // Qt also sends a press to the QWindow behind the widgets. That is no QWidget, so the cast
    // drops it.
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || !m_window || target->window() != m_window->window() || QApplication::activeModalWidget()) return false;
    const auto inside = [target](const QWidget *area) { return area && (area == target || area->isAncestorOf(target)); };
    return !inside(m_popover ? m_popover->window() : nullptr) && !inside(m_anchor);
}

// Takes the popover down without closing it in the usual way, for a new opening or for a window
// that closed or was deleted. The press monitor goes first, so that no press reaches a popover
// half taken down. Does no harm when there is none.
void KesFeedbackViewController::dropClosedPopover()
{
    m_outsidePressMonitor.reset();
    if (!m_popover) return;
    if (m_popover->isMonitoring()) m_popover->stopMonitoring();
    m_popover.reset();
}

// Finds a file for the document attachment and hands its URL to the block. The block runs before
// this returns when the document has a local file or no copy can be made, and otherwise when the
// save has ended. Callers must be ready for both.
void KesFeedbackViewController::obtainDocumentURLThen(const std::function<void(const QUrl &)> &block)
{
    const KesDocumentPtr doc = document();
    if (doc && doc->fileURL().isValid() && doc->fileURL().isLocalFile()) {
        // The file itself is attached and not a copy, so what goes out is what the disk holds at
        // the time of sending.
        block(doc->fileURL());
        return;
    }
    m_documentFolder = feedbackMakePrivateFolder();
    const QUrl url = m_documentFolder ? QUrl::fromLocalFile(m_documentFolder->filePath(QStringLiteral("untitled.tirra"))) : QUrl();
    if (!doc || url.isEmpty()) {
        // The form opens in any case; there is just no document to attach.
        block(url);
        return;
    }
    doc->saveToURL(url, KesDocument::documentType(), KesSaveOperation::SaveTo, [block, url](const KesPlatformErrorPtr &error) {
        // A failed save still opens the form. If the file cannot be opened at sending,
        // attachmentBytes leaves it out.
        if (error) KesLog("Cannot save a copy of the document for the feedback form: %@", error->localizedDescription);
        block(url);
    });
}

// ---- the attachments

QImage KesFeedbackViewController::imageOfWindow(QWidget *window)
{
    if (!window) return {};
    // The window draws itself into the pixmap, so other windows lying over it are not in the
    // picture. At a display scale of 2, an 800 by 600 window gives 1600 by 1200 pixels.
    const QPixmap pixmap = window->grab();
    QImage image = pixmap.toImage();
    // Its size is the capture's pixels.
    image.setDevicePixelRatio(1);
    return image;
}

void KesFeedbackViewController::updateAppScreenshot()
{
    const KesDocumentPtr doc = document();
    QWidget *window = doc && doc->windowForSheet() ? doc->windowForSheet() : m_window.data();
    // Assigning a new folder deletes the previous one with its screenshot.
    m_screenshotFolder = feedbackMakePrivateFolder();
    QUrl url;
    if (m_screenshotFolder) {
        const QString path = m_screenshotFolder->filePath(QStringLiteral("screenshot.png"));
        url = QUrl::fromLocalFile(path);
        const QImage image = imageOfWindow(window);
        KesError error;
        // A null image gives empty bytes, which the test below treats like a failed write: it is
        // logged and the form goes on.
        const QByteArray png = image.isNull() ? QByteArray() : imageio::DataFromImage(cg::Image(image), ut::kUTTypePNG, &error);
        QFile file(path);
        if (png.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
            KesLog("Cannot write the feedback screenshot %@", path);
    }
    // The URL is empty when no folder could be made, which keeps a screenshot out of the feedback.
    screenshotImageView()->setUrl(url);
    screenshotImageView()->setCanPreviewContent(true);
    // Put back after setUrl, which retitles the box of an image attachment.
    screenshotCheckbox()->setTitle(QStringLiteral("Include Tirra Screenshot"));
}

void KesFeedbackViewController::updateUI()
{
    const bool hasDocument = !m_documentURL.isEmpty();
    documentImageView()->setEnabled(hasDocument);
    documentCheckbox()->setEnabled(hasDocument);
    // Unticked as well as disabled, because attachmentBytes looks at the tick and not at whether
    // the box is enabled.
    if (!hasDocument) documentCheckbox()->setState(0);
    documentImageView()->setUrl(m_documentURL);
    documentImageView()->setImage(KesArtImage::nsImage(KesArtSheet::imageOfTirraDocumentIcon()));
    documentImageView()->setCanPreviewContent(false);
}

// Destroying the QTemporaryDir objects deletes the files from the disk. The image views keep their
// URLs, so one that points into a removed folder names no file until the next opening sets it
// again.
void KesFeedbackViewController::removeAttachmentFolders()
{
    m_screenshotFolder.reset();
    m_documentFolder.reset();
}

// ---- validation and sending

bool KesFeedbackViewController::isEmailValid() const
{
    // An empty field passes, as the address is optional; shouldAskForEmailConfirmation deals with
    // that case.
    const QString text = emailTextField()->text();
    return text.isEmpty() || kes::isValidEmailAddress(text);
}

bool KesFeedbackViewController::shouldAskForEmailConfirmation() const
{
    return emailTextField()->text().isEmpty() && !m_didAskForEmailConfirmation;
}

// Just the message decides here. A malformed address leaves the button on and is reported by
// sendFeedback when it is pressed.
void KesFeedbackViewController::validate() { sendButton()->setEnabled(!messageTextView()->toPlainText().isEmpty()); }

// Runs the checks in order and stops at the first that fails, leaving the form ready for another
// press. With no address, the first press shows the question and sets the flag; the second finds
// the flag set, passes the address check as empty, and sends.
void KesFeedbackViewController::sendFeedback()
{
    if (shouldAskForEmailConfirmation()) {
        askForConfirmation(feedbackText("You didn’t provide your email address.\nWe won’t be able to contact you back."));
        m_didAskForEmailConfirmation = true;
        return;
    }
    if (!isEmailValid()) {
        handleError(QStringLiteral("Please enter a valid email address."));
        return;
    }
    // validate keeps the button off for an empty message; this covers a call that does not come
    // from the button.
    if (messageTextView()->toPlainText().isEmpty()) {
        handleError(QStringLiteral("Please enter your feedback."));
        return;
    }
    switchToProgressUI();
    // Stored before the outcome is known. An empty field is stored too and replaces the earlier
    // address.
    KesInstalled<KesDefaults>::current()->setString(emailTextField()->text(), kEmailAddressKey);
    // Drawn in the progress state first.
    const std::weak_ptr<KesFeedbackViewController> weak = weak_from_this();
    KesRunLoop::main().perform([weak] {
        if (const auto self = weak.lock()) self->sendFeedbackWithURLConnection();
    });
}

// Gives the URL to post to, or an empty one with the reason in why, which may be nullptr.
QUrl KesFeedbackViewController::feedbackEndpoint(QString *why)
{
    const QString text = KesInstalled<KesDefaults>::current()->stringForKey(kEndpointKey).value_or(QString()).trimmed();
    auto refuse = [why](const QString &reason) {
        if (why) *why = reason;
        return QUrl();
    };
    if (text.isEmpty()) return refuse(QStringLiteral("no feedback endpoint is set (%1)").arg(kEndpointKey));
    // Strict parsing refuses malformed text, where Qt's tolerant mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    // Text such as example.com/feedback parses as a relative path without a host, so the host is
    // checked as well.
    if (!url.isValid() || url.host().isEmpty()) return refuse(QStringLiteral("the feedback endpoint \"%1\" is not a URL").arg(text));
    // The message, the address and the document leave the machine over TLS
    // only; plain http is for a server on this machine.
    if (KesURLIsHTTPSOrLoopbackHTTP(url)) return url;
    return refuse(QStringLiteral("the feedback endpoint \"%1\" is neither https nor on this machine").arg(text));
}

QByteArray KesFeedbackViewController::bodyForFeedback(const QString &email, const QString &message, const std::optional<QByteArray> &screenshot,
                                                      const std::optional<QByteArray> &document)
{
    // One arg call fills the places in a single pass. Chained calls would take the percent codes
    // of encoded text, such as %20, for further places. The file name sent is fixed, so the
    // document's own name does not go out.
    QString body = QStringLiteral("product=%1&platform=%2&email=%3&message=%4&version=%5&origin=%6&filename=%7")
                       .arg(KesBundle::bundleIdentifier(), kes::stringEncodedForURL(KesOperatingSystemVersionString()), kes::stringEncodedForURL(email),
                            kes::stringEncodedForURL(message), QString::number(KesApplicationBuildNumber()), QStringLiteral("linux"),
                            QStringLiteral("document.tirra"));
    // Base64 may contain + and =, and form decoding reads a bare + as a space, so the result is
    // encoded once more.
    if (screenshot) body += QStringLiteral("&screenshot=") + kes::stringEncodedForURL(QString::fromLatin1(screenshot->toBase64()));
    if (document) body += QStringLiteral("&document=") + kes::stringEncodedForURL(QString::fromLatin1(document->toBase64()));
    return body.toUtf8();
}

// Reads the file at the time of sending, so a replacement chosen in the form is what goes out. No
// value leaves the field out of the body altogether; a readable but empty file gives an empty
// field. A file that cannot be opened is logged and the rest is still sent.
std::optional<QByteArray> KesFeedbackViewController::attachmentBytes(KesPlatformButton *checkbox, KesFeedbackImageView *preview, const char *what) const
{
    if (!checkbox || checkbox->state() != 1 || !preview || preview->url().isEmpty()) return std::nullopt;
    QFile file(preview->url().toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        KesLog("The feedback leaves out the %@: cannot read %@", QString::fromUtf8(what), file.fileName());
        return std::nullopt;
    }
    return file.readAll();
}

void KesFeedbackViewController::sendFeedbackWithURLConnection()
{
    QString why;
    const QUrl endpoint = feedbackEndpoint(&why);
    if (endpoint.isEmpty()) {
        KesLog("Feedback not sent: %@", why);
        // Stops the progress bar first, since handleError does not touch it. The user gets the
        // general connection message, while the actual reason goes to the log.
        finishConnection();
        handleError(messageForErrorCode(KesURLErrorUnsupportedURL));
        return;
    }
    KesURLRequest request;
    request.url = endpoint;
    request.httpMethod = "POST";
    request.cachePolicy = KesURLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    request.timeoutInterval = kRequestTimeout;
    request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    request.httpBody = bodyForFeedback(emailTextField()->text(), messageTextView()->toPlainText(),
                                       attachmentBytes(screenshotCheckbox(), screenshotImageView(), "screenshot"),
                                       attachmentBytes(documentCheckbox(), documentImageView(), "document"));
    const std::weak_ptr<KesFeedbackViewController> weak = weak_from_this();
    // The answer is passed to the main thread before it touches a widget. If the controller has
    // gone by then, it is dropped.
    KesNetwork::sharedURLSession()->dataTask(request, [weak](const QByteArray &, const KesURLResponsePtr &response, const KesURLError &error) {
        KesNetwork::performHandlerOnMainThreadInAnyRunLoopMode([weak, response, error] {
            if (const auto self = weak.lock()) self->connectionDidFinish(response, error);
        });
    });
}

QString KesFeedbackViewController::messageForErrorCode(long code)
{
    switch (code) {
    case KesURLErrorNetworkConnectionLost: return QStringLiteral("Internet Connection Lost");
    case KesURLErrorTimedOut: return QStringLiteral("Connection timed out, please try again in a few minutes.");
    case KesURLErrorDataLengthExceedsMaximum: return QStringLiteral("File too large. Delete unrelated content and try again.");
    // Having no connection shares its message with the codes not named above, among them the one
    // for an unusable endpoint.
    case KesURLErrorNotConnectedToInternet:
    default: return QStringLiteral("Internet Connection Failed");
    }
}

void KesFeedbackViewController::connectionDidFinish(const KesURLResponsePtr &response, const KesURLError &error)
{
    // Zero means success; other codes choose the message for the user.
    const long code = KesNetwork::resultCode(response, error);
    if (code == 0) {
        handleSuccess();
        finishConnection();
        return;
    }
    finishConnection();
    handleError(messageForErrorCode(code));
    QString description = error.message;
    // Without a transport error the log tells what the server did: a status of 500 gives "The
    // server answered with the status 500".
    if (error.isNull()) {
        description = response && response->isHTTP ? QStringLiteral("The server answered with the status %1").arg(response->statusCode)
                                                    : QStringLiteral("The server gave no answer");
    }
    KesLog("Connection failed! Error - %@", description);
}

// The popover stays open with the thanks; the next showForm brings the form back through
// switchToDefaultUI.
void KesFeedbackViewController::handleSuccess()
{
    switchToSuccessUI();
    // What was sent needs no copy any more.
    removeAttachmentFolders();
}

void KesFeedbackViewController::handleError(const QString &message)
{
    // The state is switched first, which shows the label and places it; then the text goes in.
    switchToErrorUI();
    statusLabel()->setText(message);
}

void KesFeedbackViewController::askForConfirmation(const QString &message)
{
    switchToConfirmationUI();
    statusLabel()->setText(message);
}

// Ends the busy animation by restoring a normal range, then hides the bar. switchToDefaultUI calls
// it with no request running, so it must also work on a bar at rest.
void KesFeedbackViewController::finishConnection()
{
    progressIndicator()->setRange(0, 1);
    progressIndicator()->hide();
}

// ---- the states

void KesFeedbackViewController::setFormHeight(double height, bool resizePopoverFirst)
{
    // Sizes the view and the form and places the bottom row. The row depends on m_formState, so
    // the switchTo methods set the state before they call this.
    Views &v = *m_views;
    const int h = int(height);
    if (resizePopoverFirst) resizePopover(false);
    v.view->resize(int(kFormWidth), h);
    v.formView->setGeometry(0, 0, int(kFormWidth), h);
    const int x = int(kFeedbackSideInset), inner = int(kFormWidth - 2 * kFeedbackSideInset);
    const int buttonWidth = 150, buttonHeight = 28;
    // The button ends 16 points above the bottom edge: a height of 400 puts its top at 356.
    const int buttonY = h - 16 - buttonHeight;
    v.sendButton->setGeometry(int(kFormWidth) - x - buttonWidth, buttonY, buttonWidth, buttonHeight);
    if (m_formState == KesFeedbackFormState::Progress) {
        // While sending, this row takes the hidden button's place. The text ends 20 points before
        // the bar, and the bar, 10 high, sits 9 down in the row of 28.
        v.statusLabel->setGeometry(x, buttonY, inner - 120, buttonHeight);
        v.progressIndicator->setGeometry(int(kFormWidth) - x - 100, buttonY + 9, 100, 10);
    } else {
        // The status fills the space between the check boxes and a 4-point gap above the button. A
        // height of 460 puts the button at 416 and leaves 42; a height of 400 would give −18,
        // which becomes 0.
        v.statusLabel->setGeometry(x, 370, inner, std::max(0, buttonY - 4 - 370));
    }
    // Animated just for a popover that has finished opening; one still opening gets its new size
    // at once.
    if (!resizePopoverFirst) resizePopover(m_popover && m_popover->state() == KesPopoverState_Ready);
}

void KesFeedbackViewController::resizePopover(bool animated)
{
    // A popover that is closing or closed is left as it is.
    if (!m_popover || !isFormShown()) return;
    const QSize size = view()->size();
    // The margin counts on both sides, so the popover is 22 points wider and higher than the view.
    m_popover->setDesiredSize(cg::Size(size.width() + 2 * kFeedbackPopoverMargin, size.height() + 2 * kFeedbackPopoverMargin));
    m_popover->updatePositionWithAnimation(animated);
}

// Undoes what the last state left behind, whichever it was, including the success view. The two
// text fields are not touched.
void KesFeedbackViewController::switchToDefaultUI()
{
    Views &v = *m_views;
    m_formState = KesFeedbackFormState::Default;
    v.sendButton->setText(QStringLiteral("Send Feedback"));
    v.sendButton->show();
    v.statusLabel->hide();
    finishConnection();
    v.successView->hide();
    v.formView->show();
    setFormHeight(kDefaultHeight, true);
    // Success leaves the button off, so it is worked out again from the message.
    validate();
}

void KesFeedbackViewController::switchToErrorUI()
{
    Views &v = *m_views;
    m_formState = KesFeedbackFormState::Error;
    // The fields keep their contents, and a press runs sendFeedback again from its first check.
    v.sendButton->setText(QStringLiteral("Try Sending Again"));
    v.sendButton->show();
    QPalette palette = v.statusLabel->palette();
    palette.setColor(QPalette::WindowText, feedbackRecordColor());
    v.statusLabel->setPalette(palette);
    v.statusLabel->show();
    setFormHeight(kErrorHeight, false);
}

// Nothing has been sent at this point, so there is no progress bar to stop. The button's new title
// tells the user that a second press sends without an address.
void KesFeedbackViewController::switchToConfirmationUI()
{
    Views &v = *m_views;
    m_formState = KesFeedbackFormState::Confirmation;
    v.sendButton->setText(QStringLiteral("Send Anyway"));
    v.sendButton->show();
    QPalette palette = v.statusLabel->palette();
    palette.setColor(QPalette::WindowText, feedbackRecordColor());
    v.statusLabel->setPalette(palette);
    v.statusLabel->show();
    setFormHeight(kConfirmationHeight, false);
}

void KesFeedbackViewController::switchToProgressUI()
{
    Views &v = *m_views;
    m_formState = KesFeedbackFormState::Progress;
    // With the button hidden it cannot be clicked again while the request runs.
    v.sendButton->hide();
    QPalette palette = v.statusLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    v.statusLabel->setPalette(palette);
    v.statusLabel->setText(QStringLiteral("Preparing feedback..."));
    v.statusLabel->show();
    // A range of 0 to 0 makes QProgressBar show that it is busy, without a share done.
    v.progressIndicator->setRange(0, 0);
    v.progressIndicator->show();
    setFormHeight(kDefaultHeight, true);
    // Painted at once and not queued, so this state is on screen before the attachments are read
    // and encoded on the main thread.
    v.view->repaint();
}

void KesFeedbackViewController::switchToSuccessUI()
{
    Views &v = *m_views;
    m_formState = KesFeedbackFormState::Success;
    v.sendButton->setEnabled(false);
    v.formView->hide();
    v.successView->move(0, 0);
    v.successView->show();
    // The view takes the smaller size of the success page, and the popover follows it.
    // setFormHeight restores the form's size at the next opening.
    v.view->resize(v.successView->size());
    resizePopover(true);
    // Cleared so that the next opening starts a new message. The address was stored by
    // sendFeedback, and showForm can fill it in again.
    v.emailTextField->clear();
    v.messageTextView->clear();
    // Emptying the message ran validate; the button stays off in this state.
    v.sendButton->setEnabled(false);
}
