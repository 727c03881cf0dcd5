// The feedback form over a real untitled document and a plain window with a
// feedback button: opening and closing, the attachments and their private
// folders, the validation order, the states, and the upload to the loopback
// server over https and plain http with the server's answers mapped to the
// form's messages.
#include "window/feedback/KesFeedbackViewController.h"

#include "window/feedback/KesFeedbackImageView.h"
#include "window/feedback/KesFeedbackTextView.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetEditor.h"
#include "controls/containers/KesPopover.h"
#include "foundation/KesApplicationInfo.h"
#include "foundation/KesStringAdditions.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/system/KesBundle.h"
#include "platform/ui/KesPlatformButton.h"

#include "KesLogCapture.h"
#include "KesLoopbackHTTPServer.h"
#include "KesTestCertificate.h"
#include "KesTestProcessing.h"
#include "KesTestWidgetApplication.h"
#include "KesUsageEventRecorder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Gives each test a document, a window with a feedback button and a controller, with the
// preferences and the temporary files kept inside one directory of its own. The controller is
// built last because it takes the document and the window. Tests change the preferences before
// they call open(), then work on the form's own widgets.
class FeedbackFormTest : public ::testing::Test {
protected:
    FeedbackFormTest()
    {
        // The main run loop is shared by all tests in the process, so it is reset before this
        // test's clock goes in, and again in the destructor.
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        // The preferences file lies in home. The override is held by a member declared after home,
        // so it ends before the directory is removed.
        defaults.emplace(std::make_shared<KesDefaults>(home.filePath(QStringLiteral("preferences.json"))));
        // The attachments' folders land in a temporary directory of the test's own.
        QDir(home.path()).mkdir(QStringLiteral("tmp"));
        // The environment belongs to the whole process, so the old value is kept for the
        // destructor to put back.
        previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", home.filePath(QStringLiteral("tmp")).toUtf8());
        // The document's processor takes its commands from the registry.
        KesTestHandOverCommandClasses();
        document = KesDocument::untitledDocument();
        window.resize(900, 600);
        button = new KesPlatformButton(&window);
        button->setGeometry(840, 8, 40, 30);
        document->setWindowForSheet(&window);
        window.show();
        controller = std::make_shared<KesFeedbackViewController>(document, &window);
    }
    ~FeedbackFormTest() override
    {
        // Released here rather than with the other members, so that whatever it does on its way
        // out still finds TMPDIR pointing into home, and the document and the window alive.
        controller.reset();
        qputenv("TMPDIR", previousTemp);
        KesRunLoop::main().reset();
    }

    // Lists what stands in the test's TMPDIR. An empty list means that no attachment folder is
    // left.
    QStringList leftInTemp() const { return QDir(home.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    // Goes through the preferences, because that is where feedbackEndpoint() looks the address up.
    void setEndpoint(const QUrl &url) { KesInstalled<KesDefaults>::current()->setString(url.toString(), KesFeedbackViewController::kEndpointKey); }

    void open()
    {
        // The form does not have to be shown when this call returns, so the run loop is spun until
        // it is. A failed ASSERT leaves only this helper, and the calling test goes on.
        controller->toggleFeedbackForm(button);
        ASSERT_TRUE(KesSpinUntil([&] { return controller->isFormShown(); })) << "the form never opened";
    }
    // Fills the form and presses Send until the upload has started (past the confirmation when asked).
    void fillAndSend(const QString &email, const QString &message)
    {
        controller->emailTextField()->setText(email);
        controller->messageTextView()->setPlainText(message);
        controller->sendFeedback();
        // With an empty address the first press only reaches Confirmation, and the second one
        // starts the upload. With a valid address Send is pressed once.
        if (controller->formState() == KesFeedbackFormState::Confirmation) controller->sendFeedback();
        // Progress is entered within sendFeedback() itself, so no spinning is needed here. The
        // request goes out later, from the run loop, which lets tests look at the form in between.
        ASSERT_EQ(controller->formState(), KesFeedbackFormState::Progress);
    }
    // The state once the upload has ended.
    bool finished()
    {
        // False means that the form was still in Progress when the spinning gave up, so callers
        // assert on the result.
        return KesSpinUntil([&] { return controller->formState() != KesFeedbackFormState::Progress; });
    }

    // The widget application before the window.
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    // Declared ahead of the defaults, the document, the window and the controller, so the
    // directory is removed after all of them are gone.
    QTemporaryDir home;
    QByteArray previousTemp;
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
    // Puts the run loop's time in the test's hands: the time-out case moves this clock instead of
    // waiting in real time.
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    KesDocumentPtr document;
    QWidget window;
    // Owned by the window as its Qt child, so it is not deleted here.
    KesPlatformButton *button = nullptr;
    std::shared_ptr<KesFeedbackViewController> controller;
};

// Refuses every close of the window it filters, as a window with unsaved changes may.
class KesClosingRefusal final : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close) return false;
        // Both steps count. The ignored event makes QWidget::close() give up and leave the window
        // open, and returning true keeps the event from the window's own handler, which could
        // accept it again.
        event->ignore();
        return true;
    }
};

// Finds the value of a form field as it was sent, still percent-encoded. The name is matched
// together with its "=" at the start of a pair, so it cannot match inside another field's value.
// In "email=&message=Hi", "email" gives an empty value and "message" gives "Hi", while "document"
// gives "<missing>": a field that was sent empty can be told from one that was left out.
QByteArray bodyField(const QByteArray &body, const QByteArray &name)
{
    for (const QByteArray &pair : body.split('&'))
        if (pair.startsWith(name + '=')) return pair.mid(name.size() + 1);
    return "<missing>";
}

} // namespace

TEST_F(FeedbackFormTest, OpeningPreparesTheAttachmentsInPrivateFoldersAndClosingSendsItsEvent)
{
    // Has to exist before the form opens, or it would miss "show_feedback".
    KesUsageEventRecorder events;
    // Stored ahead of open(), since the form fills in the remembered address while it opens.
    KesInstalled<KesDefaults>::current()->setString(QStringLiteral("ann@example.com"), KesFeedbackViewController::kEmailAddressKey);
    // Pressed in advance, as after a click, so that the 0 checked below shows that opening the
    // form released it.
    button->setState(1);
    open();
    EXPECT_EQ(events.names, QStringList{QStringLiteral("show_feedback")});
    EXPECT_EQ(button->state(), 0) << "the toolbar button stays pressed";
    EXPECT_EQ(controller->formState(), KesFeedbackFormState::Default);
    EXPECT_EQ(controller->view()->size(), QSize(349, 422));
    EXPECT_EQ(controller->sendButton()->text(), QStringLiteral("Send Feedback"));
    EXPECT_TRUE(controller->statusLabel()->isHidden());
    EXPECT_TRUE(controller->progressIndicator()->isHidden());
    EXPECT_EQ(controller->emailTextField()->text(), QStringLiteral("ann@example.com"));
    EXPECT_FALSE(controller->sendButton()->isEnabled()) << "no message yet";

    // The screenshot is the window's own pixels, as a PNG in a folder only its owner reads.
    const QString shot = controller->screenshotImageView()->url().toLocalFile();
    EXPECT_EQ(QFileInfo(shot).fileName(), QStringLiteral("screenshot.png"));
    QImage image;
    ASSERT_TRUE(image.load(shot, "PNG"));
    // Compared with a fresh grab instead of 900 × 600, because a grab is measured in device pixels
    // and is larger on a scaled screen.
    EXPECT_EQ(image.size(), window.grab().size());
    // The permissions checked are those of the folder around the file: the group may not list it,
    // and others may neither list nor enter it.
    EXPECT_EQ(QFileInfo(QFileInfo(shot).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions{});
    EXPECT_TRUE(controller->screenshotImageView()->canPreviewContent());
    EXPECT_EQ(controller->screenshotCheckbox()->title(), QStringLiteral("Include Tirra Screenshot"));

    // The untitled document is a saved copy; the document itself stays untitled.
    const QString copy = controller->documentURL().toLocalFile();
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("untitled.tirra"));
    EXPECT_TRUE(QFileInfo(copy).isFile() && QFileInfo(copy).size() > 0);
    EXPECT_TRUE(document->fileURL().isEmpty());
    EXPECT_EQ(controller->documentImageView()->url(), controller->documentURL());
    EXPECT_TRUE(controller->documentCheckbox()->isEnabled());
    // Unlike the screenshot, the document has no preview, but it still has an image to show.
    EXPECT_FALSE(controller->documentImageView()->canPreviewContent());
    EXPECT_NE(controller->documentImageView()->image(), nullptr);

    controller->toggleFeedbackForm(button);
    EXPECT_FALSE(controller->isFormShown());
    EXPECT_EQ(events.names, (QStringList{QStringLiteral("show_feedback"), QStringLiteral("close_feedback")}));

    // Opening again makes fresh folders and removes the old ones.
    const QStringList before = leftInTemp();
    // Closing the form keeps both folders, one for the screenshot and one for the document's copy.
    // Only the next opening or the window's closing removes them.
    ASSERT_EQ(before.size(), 2);
    open();
    EXPECT_FALSE(QFileInfo::exists(shot));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(leftInTemp().size(), 2);
    for (const QString &name : before) EXPECT_FALSE(leftInTemp().contains(name));

    // A refused close keeps them; closing the window leaves no attachment behind.
    KesClosingRefusal refusal;
    window.installEventFilter(&refusal);
    window.close();
    // Once nothing is queued any more, a removal wrongly scheduled by the refused close would have
    // run, so the count below can be relied on.
    ASSERT_TRUE(KesSpinUntil([] { return KesRunLoop::main().pendingPerformCount() == 0; }));
    EXPECT_EQ(leftInTemp().size(), 2);
    window.removeEventFilter(&refusal);
    window.close();
    // The removal need not be finished when close() returns, so the run loop is spun until the
    // folder is empty.
    EXPECT_TRUE(KesSpinUntil([&] { return leftInTemp().isEmpty(); })) << leftInTemp().join(QLatin1Char(' ')).toStdString();
}

// The window takes its children with it, the shown form's popover among them.
TEST_F(FeedbackFormTest, AWindowDeletedWhileTheFormShowsTakesTheFormAndItsFoldersAlong)
{
    // A window on the heap, apart from the fixture's own, so that the test can delete it while the
    // form is shown.
    auto *other = new QWidget;
    other->resize(900, 600);
    auto *anchor = new KesPlatformButton(other);
    anchor->setGeometry(840, 8, 40, 30);
    other->show();
    auto form = std::make_shared<KesFeedbackViewController>(document, other);
    form->toggleFeedbackForm(anchor);
    ASSERT_TRUE(KesSpinUntil([&] { return form->isFormShown(); }));
    ASSERT_FALSE(leftInTemp().isEmpty());
    delete other;
    // The controller is still held here and has outlived its window. Work queued by the deletion
    // runs now, and then the controller is destroyed, both with the window and the popover already
    // gone.
    KesSpinUntil([] { return KesRunLoop::main().pendingPerformCount() == 0; });
    form.reset();
    EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(QLatin1Char(' ')).toStdString();
}

TEST_F(FeedbackFormTest, ASavedDocumentIsAttachedFromItsOwnFileAndANoticeOfAnInvalidRememberedAddressIsIgnored)
{
    // Saved next to the tmp folder rather than in it, so the file does not count in leftInTemp().
    const QUrl file = QUrl::fromLocalFile(home.filePath(QStringLiteral("Mine.tirra")));
    bool done = false;
    // The result comes through the callback, which may run after the call has returned, so the
    // test spins until it has been heard.
    document->saveToURL(file, KesDocument::documentType(), KesSaveOperation::SaveAs, [&](const KesPlatformErrorPtr &error) {
        EXPECT_EQ(error, nullptr);
        done = true;
    });
    ASSERT_TRUE(KesSpinUntil([&] { return done; }));
    // Without a dot after the "@" the address is not valid, so the form has to open with an empty
    // field instead of filling it in.
    KesInstalled<KesDefaults>::current()->setString(QStringLiteral("ann@example"), KesFeedbackViewController::kEmailAddressKey);
    open();
    EXPECT_EQ(controller->documentURL(), document->fileURL());
    // No folder path means that no copy was made: the attachment is the saved file itself.
    EXPECT_TRUE(controller->documentFolderPath().isEmpty());
    EXPECT_TRUE(controller->emailTextField()->text().isEmpty());
    EXPECT_EQ(leftInTemp().size(), 1) << "only the screenshot's folder: " << leftInTemp().join(QLatin1Char(' ')).toStdString();
}

TEST_F(FeedbackFormTest, InputIsValidatedInOrderAndNeverStartsAnUpload)
{
    // A working server stands at the endpoint, so an empty request list at the end means that
    // nothing was sent, not that nothing could be reached.
    KesLoopbackHTTPServer server;
    setEndpoint(server.url());
    open();
    struct Case {
        const char *email, *message;
        KesFeedbackFormState state;
        const char *status, *button;
        int height;
    };
    const KesArtColorPtr &record = KesArtSheetEditor::recordColor();
    const QColor recordRed = QColor::fromRgbF(float(record->red()), float(record->green()), float(record->blue()), float(record->alpha()));
    // The rows share one open form. Its height follows the lines of the status text: 422 without a
    // status, 442 with one line, 462 with the two lines of the confirmation. The confirmation row
    // uses up the one question asked per opening, which the end of the test relies on.
    const Case cases[] = {
        {"", "Hello", KesFeedbackFormState::Confirmation, "You didn’t provide your email address.\nWe won’t be able to contact you back.",
         "Send Anyway", 462},
        // The address is looked at before the message.
        {"ann@example", "", KesFeedbackFormState::Error, "Please enter a valid email address.", "Try Sending Again", 442},
        {"ann@example.com", "", KesFeedbackFormState::Error, "Please enter your feedback.", "Try Sending Again", 442},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        controller->emailTextField()->setText(QString::fromUtf8(c.email));
        controller->messageTextView()->setPlainText(QString::fromUtf8(c.message));
        // The button depends on the message alone, so a bad address leaves it enabled. The first
        // character is 0 just for an empty message. sendFeedback() is called directly below, which
        // reaches the check for an empty message even though the button is disabled.
        EXPECT_EQ(controller->sendButton()->isEnabled(), *c.message != 0);
        controller->sendFeedback();
        EXPECT_EQ(controller->formState(), c.state);
        EXPECT_EQ(controller->statusLabel()->text(), QString::fromUtf8(c.status));
        EXPECT_TRUE(controller->statusLabel()->isVisible());
        EXPECT_EQ(controller->statusLabel()->palette().color(QPalette::WindowText), recordRed) << "the editor's record colour";
        EXPECT_EQ(controller->sendButton()->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(controller->view()->size(), QSize(349, c.height));
        EXPECT_EQ(controller->formView()->size(), QSize(349, c.height));
        ASSERT_NE(controller->popover(), nullptr);
        // For a form 442 high this gives 371 × 464. The popover has to grow with the form, or the
        // status text would not fit.
        EXPECT_EQ(controller->popover()->desiredSize(), cg::Size(349 + 22, c.height + 22)) << "the popover's content and its margins";
        EXPECT_EQ(controller->emailTextField()->text(), QString::fromUtf8(c.email)) << "the form keeps its content";
    }
    // Whatever the presses queued has run: no upload reached the server.
    ASSERT_TRUE(KesSpinUntil([] { return KesRunLoop::main().pendingPerformCount() == 0; }));
    EXPECT_EQ(controller->formState(), KesFeedbackFormState::Error);
    EXPECT_TRUE(server.requests.isEmpty());
    // The confirmation is asked once per opening: an empty address now goes through.
    controller->emailTextField()->clear();
    controller->messageTextView()->setPlainText(QStringLiteral("Hello"));
    controller->sendFeedback();
    EXPECT_EQ(controller->formState(), KesFeedbackFormState::Progress);
}

TEST_F(FeedbackFormTest, ASuccessfulUploadOverHTTPSCarriesTheFormAndItsAttachmentsAndEmptiesTheForm)
{
    const KesTestCertificate certificate = KesTestCertificate::make();
    ASSERT_FALSE(certificate.certificate.isNull());
    // The trust is tied to a named object, so it is still in place when the upload runs inside
    // finished().
    const KesTrustedTestCertificate trust(certificate.certificate);
    KesLoopbackHTTPServer server(certificate.serverConfiguration());
    setEndpoint(server.url("/feedback"));
    open();
    const QString shot = controller->screenshotImageView()->url().toLocalFile();
    // The bytes are read before sending, because a successful upload removes the folders they lie
    // in.
    QFile shotFile(shot), copyFile(controller->documentURL().toLocalFile());
    ASSERT_TRUE(shotFile.open(QIODevice::ReadOnly) && copyFile.open(QIODevice::ReadOnly));
    const QByteArray shotBytes = shotFile.readAll(), copyBytes = copyFile.readAll();

    // Spaces become "+", other bytes upper-case "%XX" of their UTF-8.
    fillAndSend(QStringLiteral("ann+1@example.com"), QStringLiteral("  café & co"));
    EXPECT_EQ(controller->statusLabel()->text(), QStringLiteral("Preparing feedback..."));
    EXPECT_EQ(controller->statusLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(controller->sendButton()->isHidden());
    EXPECT_TRUE(controller->progressIndicator()->isVisible());
    EXPECT_EQ(controller->progressIndicator()->maximum(), 0) << "indeterminate";
    EXPECT_TRUE(server.requests.isEmpty()) << "the progress state is drawn before the upload starts";
    ASSERT_TRUE(finished());

    ASSERT_EQ(server.requests.size(), 1);
    const KesLoopbackHTTPServer::Request &request = server.requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/feedback");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    // The order of the fields is part of the check. In the address "+" becomes "%2B", since a bare
    // "+" stands for a space, and "@" becomes "%40". The two leading spaces of the message arrive
    // as "++", so it is not trimmed, and "é" becomes its two UTF-8 bytes, "%C3%A9". The text stops
    // at "screenshot=" because the attachments are decoded and compared separately.
    const QByteArray expectedHead = "product=" + KesBundle::bundleIdentifier().toUtf8() + "&platform=" +
                                    kes::stringEncodedForURL(KesOperatingSystemVersionString()).toUtf8() +
                                    "&email=ann%2B1%40example.com&message=++caf%C3%A9+%26+co&version=" +
                                    QByteArray::number(qint64(KesApplicationBuildNumber())) + "&origin=linux&filename=document.tirra&screenshot=";
    EXPECT_TRUE(request.body.startsWith(expectedHead)) << request.body.left(300).toStdString();
    // The percent-encoding has to come off first. Decoded the other way round, the "2F" of an
    // escaped slash would be read as base64 data.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromPercentEncoding(bodyField(request.body, "screenshot"))), shotBytes);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromPercentEncoding(bodyField(request.body, "document"))), copyBytes);
    // Base64 itself uses "/" and "=", so finding neither in the raw value shows that they were
    // escaped.
    EXPECT_FALSE(bodyField(request.body, "screenshot").contains('/') || bodyField(request.body, "screenshot").contains('='));

    EXPECT_EQ(controller->formState(), KesFeedbackFormState::Success);
    EXPECT_TRUE(controller->successView()->isVisible());
    EXPECT_FALSE(controller->formView()->isVisible());
    EXPECT_EQ(controller->view()->size(), controller->successView()->size());
    // The message has been emptied, and without a message there is nothing to send.
    EXPECT_FALSE(controller->sendButton()->isEnabled());
    EXPECT_TRUE(controller->emailTextField()->text().isEmpty());
    EXPECT_TRUE(controller->messageTextView()->toPlainText().isEmpty());
    // The field is cleared but the address is kept in the preferences, from where the next opening
    // fills it in.
    EXPECT_EQ(KesInstalled<KesDefaults>::current()->stringForKey(KesFeedbackViewController::kEmailAddressKey), QStringLiteral("ann+1@example.com"));
    EXPECT_TRUE(controller->progressIndicator()->isHidden());
    EXPECT_TRUE(leftInTemp().isEmpty()) << "attachment folders left after a successful send";
}

TEST_F(FeedbackFormTest, SendAnywaySendsAnEmptyAddressAndLeavesOutUntickedOrUnreadableAttachments)
{
    KesLoopbackHTTPServer server;
    setEndpoint(server.url());
    open();
    controller->screenshotCheckbox()->setState(0);
    // This file is never created, so reading it fails when the upload is put together. The box
    // stays ticked, which keeps this case apart from the unticked screenshot.
    controller->documentImageView()->setUrl(QUrl::fromLocalFile(home.filePath(QStringLiteral("gone.tirra"))));
    KesLogCapture log;
    controller->emailTextField()->clear();
    controller->messageTextView()->setPlainText(QStringLiteral("Hi"));
    controller->sendFeedback();
    ASSERT_EQ(controller->sendButton()->text(), QStringLiteral("Send Anyway"));
    controller->sendFeedback();
    ASSERT_TRUE(finished());
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray body = server.requests.front().body;
    // The field is sent with an empty value. Had it been left out, bodyField() would give
    // "<missing>".
    EXPECT_EQ(bodyField(body, "email"), "");
    EXPECT_EQ(bodyField(body, "message"), "Hi");
    EXPECT_FALSE(body.contains("&screenshot=")) << "unticked";
    EXPECT_FALSE(body.contains("&document=")) << "unreadable";
    // The file name is sent even when no document goes with it, and is then the last field.
    EXPECT_TRUE(body.endsWith("&filename=document.tirra"));
    EXPECT_TRUE(log.contains("gone.tirra"));
    EXPECT_EQ(controller->formState(), KesFeedbackFormState::Success);
    // Also an empty address is remembered.
    EXPECT_EQ(KesInstalled<KesDefaults>::current()->stringForKey(KesFeedbackViewController::kEmailAddressKey), QString());
}

TEST_F(FeedbackFormTest, AFailedUploadShowsItsMessageAndKeepsTheFormAndItsAttachments)
{
    KesLoopbackHTTPServer server;
    setEndpoint(server.url());
    open();
    const QString shot = controller->screenshotImageView()->url().toLocalFile();
    struct Case {
        const char *name;
        KesLoopbackHTTPServer::Mode mode;
        // Counts for the rows that answer. Where the connection is dropped or held, the expected
        // message does not come from the 200.
        int status;
        const char *message;
    };
    const Case cases[] = {
        {"too large", KesLoopbackHTTPServer::Mode::Answer, 413, "File too large. Delete unrelated content and try again."},
        {"refused", KesLoopbackHTTPServer::Mode::Answer, 400, "Internet Connection Failed"},
        {"server error", KesLoopbackHTTPServer::Mode::Answer, 503, "Internet Connection Failed"},
        {"dropped", KesLoopbackHTTPServer::Mode::Drop, 200, "Internet Connection Lost"},
        {"silent", KesLoopbackHTTPServer::Mode::Hold, 200, "Connection timed out, please try again in a few minutes."},
    };
    // All rows use the same open form, so from the second row on each send starts in the Error
    // state left by the one before. This also shows that trying again works from there.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.mode = c.mode;
        server.status = c.status;
        // A new capture for each row, so the logged failure has to come from this row's upload and
        // not from an earlier one.
        KesLogCapture log;
        fillAndSend(QStringLiteral("ann@example.com"), QStringLiteral("It broke"));
        if (c.mode == KesLoopbackHTTPServer::Mode::Hold) {
            // The request has to be waiting at the server before the clock moves on. Otherwise the
            // time could run out before anything was sent, and the case would not test a silent
            // server.
            ASSERT_TRUE(KesSpinUntil([&] { return server.heldCount() > 0; }));
            // Goes one second past the limit on the manual clock, so the row does not last as long
            // as a real time-out.
            ASSERT_TRUE(KesSpinPastTimeOut(*clock, KesFeedbackViewController::kRequestTimeout + 1,
                                           [&] { return controller->formState() != KesFeedbackFormState::Progress; }));
        } else {
            ASSERT_TRUE(finished());
        }
        EXPECT_EQ(controller->formState(), KesFeedbackFormState::Error);
        EXPECT_EQ(controller->statusLabel()->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(controller->sendButton()->text(), QStringLiteral("Try Sending Again"));
        EXPECT_EQ(controller->view()->size(), QSize(349, 442));
        EXPECT_TRUE(controller->progressIndicator()->isHidden());
        EXPECT_TRUE(log.contains("Connection failed! Error - ")) << log.text().toStdString();
        EXPECT_EQ(controller->messageTextView()->toPlainText(), QStringLiteral("It broke"));
        EXPECT_TRUE(QFileInfo::exists(shot)) << "kept for the next try";
        // Lets go of the request the silent row left waiting, so that the server does not keep it
        // beyond the row.
        server.releaseHeld();
    }
}

TEST_F(FeedbackFormTest, OnlyAnHTTPSEndpointOrOneOnThisMachineIsEverContacted)
{
    struct Case {
        const char *endpoint;
        bool allowed;
    };
    // Plain http passes for the two hosts that name this machine and for no other here. Another
    // scheme is refused even on this machine, and so is text that gives no usable address.
    const Case cases[] = {
        {"https://feedback.example.com/form", true}, {"http://127.0.0.1:8080/", true}, {"http://localhost/form", true},
        {"http://feedback.example.com/form", false}, {"ftp://127.0.0.1/", false},    {"", false},
        {"not a url", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endpoint);
        // Stored as plain text rather than with setEndpoint(), which takes a QUrl, so that the
        // strings reach the endpoint check exactly as they are written.
        KesInstalled<KesDefaults>::current()->setString(QString::fromUtf8(c.endpoint), KesFeedbackViewController::kEndpointKey);
        QString why;
        // An address and a reason exclude each other: a refused endpoint gives an empty URL and
        // fills in why, an allowed one leaves why empty.
        EXPECT_EQ(!KesFeedbackViewController::feedbackEndpoint(&why).isEmpty(), c.allowed);
        EXPECT_EQ(why.isEmpty(), c.allowed);
    }

    // A refused endpoint ends in the error state without a request, saying why in the log.
    KesLoopbackHTTPServer server;
    QUrl other = server.url();
    // Scheme and port stay those of the running server and just the host changes, so the host
    // alone is what gets the endpoint refused.
    other.setHost(QStringLiteral("feedback.example.com"));
    setEndpoint(other);
    open();
    KesLogCapture log;
    // The form still enters Progress, which the helper asserts. The refusal comes afterwards and
    // takes the same way to the Error state as a failed upload.
    fillAndSend(QStringLiteral("ann@example.com"), QStringLiteral("Hello"));
    ASSERT_TRUE(finished());
    EXPECT_EQ(controller->formState(), KesFeedbackFormState::Error);
    EXPECT_EQ(controller->statusLabel()->text(), QStringLiteral("Internet Connection Failed"));
    EXPECT_TRUE(log.contains("neither https nor on this machine")) << log.text().toStdString();
    EXPECT_TRUE(server.requests.isEmpty());
}

// The mapping is a static function, so this test needs neither the fixture nor a form. A bad
// server response and an untrusted certificate have no text of their own and share the one for a
// missing connection.
TEST(FeedbackFormMessages, EachURLErrorCodeHasTheFormsMessage)
{
    const std::pair<long, const char *> cases[] = {
        {KesURLErrorNotConnectedToInternet, "Internet Connection Failed"},
        {KesURLErrorNetworkConnectionLost, "Internet Connection Lost"},
        {KesURLErrorTimedOut, "Connection timed out, please try again in a few minutes."},
        {KesURLErrorDataLengthExceedsMaximum, "File too large. Delete unrelated content and try again."},
        {KesURLErrorBadServerResponse, "Internet Connection Failed"},
        {KesURLErrorServerCertificateUntrusted, "Internet Connection Failed"},
    };
    for (const auto &[code, message] : cases) EXPECT_EQ(KesFeedbackViewController::messageForErrorCode(code), QString::fromUtf8(message)) << code;
}
