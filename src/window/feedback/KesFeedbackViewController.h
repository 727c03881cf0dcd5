#pragma once
// The feedback form of a document window: a popover anchored to the
// toolbar's feedback button, holding an e-mail field, the message, and the
// window's screenshot and the document as optional attachments. The
// controller opens and closes the popover, prepares the attachments,
// validates the input, switches the form between its states and uploads
// everything as one form POST to the endpoint of the preferences.
//
// The form opens from its default state each time; the e-mail address and
// the message stay until a send succeeds. The screenshot and the copy of an
// untitled document live in private temporary folders (mode 0700) that go
// when the form opens again, after a successful send and when the window
// closes; a failed send keeps them for the next try.
//
// The upload runs on the shared network session; its answer comes back to
// the main thread in every run-loop mode, so the form also updates while a
// menu or a modal panel is tracking.

#include "document/KesDocument.h"
#include "platform/net/KesURLSession.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

class KesFeedbackImageView;
class KesFeedbackTextView;
class KesPlatformButton;
class KesPopover;
class QImage;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QWidget;

enum class KesFeedbackFormState { Default, Error, Confirmation, Progress, Success };

class KesFeedbackViewController : public std::enable_shared_from_this<KesFeedbackViewController> {
public:
    static constexpr double kFormWidth = 349;
    static constexpr double kDefaultHeight = 422;
    static constexpr double kErrorHeight = 442;
    static constexpr double kConfirmationHeight = 462;
    static constexpr double kRequestTimeout = 15;
    static const QString kEmailAddressKey; // "userEmailAddress"
    static const QString kEndpointKey;     // "KesFeedbackEndpoint"

    // The document is held weakly; the window is the document window the
    // form shows in and whose screenshot it attaches.
    KesFeedbackViewController(const KesDocumentPtr &document, QWidget *window);
    ~KesFeedbackViewController();
    KesFeedbackViewController(const KesFeedbackViewController &) = delete;
    KesFeedbackViewController &operator=(const KesFeedbackViewController &) = delete;

    // Closes the form when it is shown, else opens it beside the anchor (the
    // toolbar's feedback button). Nothing happens while an opening waits for
    // the document's copy. While it shows, a press on the document window
    // outside the form and its anchor closes it (a press on the anchor
    // leaves the closing to the anchor's own toggle).
    void toggleFeedbackForm(QWidget *anchor);
    // The popover shows (opening or open).
    bool isFormShown() const;
    bool isVisible() const { return isFormShown(); }

    KesDocumentPtr document() const { return m_document.lock(); }
    QWidget *window() const { return m_window; }

    // ---- the form's views (made with the controller, owned by it)
    QWidget *view() const;
    QWidget *formView() const;
    QWidget *successView() const;
    QLineEdit *emailTextField() const;
    KesFeedbackTextView *messageTextView() const;
    KesPlatformButton *documentCheckbox() const;
    KesPlatformButton *screenshotCheckbox() const;
    KesFeedbackImageView *screenshotImageView() const;
    KesFeedbackImageView *documentImageView() const;
    QPushButton *sendButton() const;
    QLabel *statusLabel() const;
    QProgressBar *progressIndicator() const;
    // Null while the form is closed.
    const std::shared_ptr<KesPopover> &popover() const { return m_popover; }

    KesFeedbackFormState formState() const { return m_formState; }
    bool didAskForEmailConfirmation() const { return m_didAskForEmailConfirmation; }
    const QUrl &documentURL() const { return m_documentURL; }
    // The private folders of this opening's attachments; empty when there is none.
    QString screenshotFolderPath() const;
    QString documentFolderPath() const;

    // ---- the operations
    // The document's file at once; for an untitled document a copy saved
    // into a new private folder as "untitled.tirra", once saving ends.
    void obtainDocumentURLThen(const std::function<void(const QUrl &)> &block);
    // The window's own pixels (its frame belongs to the window manager).
    static QImage imageOfWindow(QWidget *window);
    // Captures the window into a new folder as "screenshot.png" and shows it.
    void updateAppScreenshot();
    // The document preview and its check box follow documentURL.
    void updateUI();
    bool isEmailValid() const;
    bool shouldAskForEmailConfirmation() const;
    // The send button's action: confirms, validates, then uploads on the
    // next turn of the run loop, after the progress state was drawn.
    void sendFeedback();
    void sendFeedbackWithURLConnection();
    void handleSuccess();
    void handleError(const QString &message);
    void askForConfirmation(const QString &message);
    void finishConnection();
    // The send button is enabled exactly when there is a message.
    void validate();

    void switchToDefaultUI();
    void switchToErrorUI();
    void switchToConfirmationUI();
    void switchToProgressUI();
    void switchToSuccessUI();

    // ---- the upload's parts
    // The endpoint of the preferences: an https URL, or plain http to this
    // machine. Empty otherwise, with the reason in *why.
    static QUrl feedbackEndpoint(QString *why = nullptr);
    // The form body: the fields, then the attachments that are given, each
    // as Base64 and form-encoded.
    static QByteArray bodyForFeedback(const QString &email, const QString &message, const std::optional<QByteArray> &screenshot,
                                      const std::optional<QByteArray> &document);
    // The form's message for a failed upload's URL error code.
    static QString messageForErrorCode(long code);
    // Evaluates a finished upload on the main thread.
    void connectionDidFinish(const KesURLResponsePtr &response, const KesURLError &error);

private:
    struct Views;
    void buildViews();
    void showForm(QWidget *anchor, const QUrl &documentURL);
    void setFormHeight(double height, bool resizePopoverFirst);
    void resizePopover(bool animated);
    void removeAttachmentFolders();
    void dropClosedPopover();
    // Whether a press on the widget lies on the document window outside the
    // form and the anchor.
    bool isOutsidePress(QObject *watched) const;
    // The bytes of an attachment to send, none when it is not ticked, has no
    // file or cannot be read (logged).
    std::optional<QByteArray> attachmentBytes(KesPlatformButton *checkbox, KesFeedbackImageView *preview, const char *what) const;

    std::weak_ptr<KesDocument> m_document;
    QPointer<QWidget> m_window;
    std::unique_ptr<Views> m_views;
    std::shared_ptr<KesPopover> m_popover;
    QPointer<QWidget> m_anchor;
    // Watches presses while the form shows.
    std::unique_ptr<QObject> m_outsidePressMonitor;
    KesFeedbackFormState m_formState = KesFeedbackFormState::Default;
    bool m_didAskForEmailConfirmation = false;
    bool m_isObtainingDocument = false;
    QUrl m_documentURL;
    std::unique_ptr<QTemporaryDir> m_screenshotFolder;
    std::unique_ptr<QTemporaryDir> m_documentFolder;
};
