/*
 * Exercises the attachment view along the ways a file reaches it (set directly, dropped, pasted,
 * chosen in the open panel) and through the preview window that it opens and controls. The fixture
 * puts one view and its check box in a shown window, and most tests begin by attaching a blue
 * screenshot with the box off, so that a taken file shows as a new URL and a tick. Single clicks
 * act through a timer, which moves only when a test advances the manual clock and then runs the
 * main loop. The preview window is shared between views and tests, so it has to be hidden after
 * each test.
 */
#include "window/feedback/KesFeedbackImageView.h"
#include "window/feedback/KesFeedbackPreviewPanel.h"

#include "document/KesDocument.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesFilePanel.h"
#include "platform/ui/KesPasteboard.h"
#include "platform/ui/KesPlatformButton.h"
#include "platform/ui/KesPlatformEvent.h"
#include "platform/uti/UTType.h"

#include "KesBeepCounter.h"
#include "KesTestPasteboard.h"
#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QStyleHints>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

#include <deque>

namespace {

// An open panel that answers from a list given in advance and records each request.
class FeedbackScriptedFilePanel final : public KesFilePanel {
public:
    // Used up from the front, one for each request. A std::nullopt entry stands for a cancelled
    // panel, and so does a list that has run out.
    std::deque<std::optional<QList<QUrl>>> answers;
    std::vector<KesFilePanelOpenOptions> requests;
    // Grows in step with requests: the same index in both belongs to the same call.
    std::vector<QWidget *> parents;

    std::optional<QUrl> chooseFileToOpen(const QString &, const QStringList &, QWidget *) override
    {
        ADD_FAILURE() << "the attachment asks for one file through the window-modal panel";
        return std::nullopt;
    }
    std::optional<QUrl> chooseSaveURL(const QString &, const QString &, const QString &, const QString &, QWidget *) override
    {
        return std::nullopt;
    }
    std::optional<QList<QUrl>> chooseFilesToOpen(const KesFilePanelOpenOptions &options, QWidget *parent) override
    {
        requests.push_back(options);
        parents.push_back(parent);
        // The request is recorded before this return, so a cancelled panel still counts as asked.
        // The check also keeps front() off an empty deque, where it is undefined.
        if (answers.empty()) return std::nullopt;
        std::optional<QList<QUrl>> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class FeedbackImageViewTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the application, the clock and the
    // window already exist here.
    FeedbackImageViewTest()
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        window.setGeometry(100, 80, 320, 240);
        // The window owns the view and the check box as their Qt parent; the fixture's pointers
        // only borrow them.
        view = new KesFeedbackImageView(&window);
        // A view of 200 × 150 has its middle at (100, 75), the point used by the drags and clicks
        // below.
        view->setGeometry(20, 30, 200, 150);
        checkbox = new KesPlatformButton(&window);
        checkbox->setGeometry(20, 190, 200, 20);
        checkbox->setTitle(QStringLiteral("Include Tirra Screenshot"));
        view->setIncludeCheckbox(checkbox);
        view->setAcceptedUTI(ut::kUTTypeImage);
        window.show();
    }
    ~FeedbackImageViewTest() override
    {
        // This body runs before the members are destroyed, so the preview is put away while the
        // window still exists. The first check avoids asking for the shared panel in a test that
        // had none.
        if (KesFeedbackPreviewPanel::sharedPreviewPanelExists()) KesFeedbackPreviewPanel::sharedPreviewPanel()->orderOut();
        KesRunLoop::main().reset();
    }

    // QImage::save picks the format from the suffix, so "photo.jpg" becomes a real JPEG and "shot
    // one.png" a real PNG.
    QUrl writeImage(const QString &name, QSize size, QColor colour)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return QUrl::fromLocalFile(path);
    }
    // The QFile closes when it goes out of scope, so the bytes are on disk before a caller hands
    // the URL to the view.
    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }
    // The view with a screenshot already attached and its check box off.
    void attachScreenshot()
    {
        // The view must accept images when this is called. Setting an image URL retitles the check
        // box "Include Image", so the title and the state are put back after setUrl, not before.
        screenshot = writeImage(QStringLiteral("screenshot.png"), QSize(100, 50), Qt::blue);
        view->setUrl(screenshot);
        checkbox->setTitle(QStringLiteral("Include Tirra Screenshot"));
        checkbox->setState(0);
    }
    static std::unique_ptr<QMimeData> mimeWithURLs(const QList<QUrl> &urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
    // A drag that enters the view and, when it is taken, drops there.
    bool dragAndDrop(const QMimeData &data, Qt::DropActions allowed)
    {
        // Both events go straight to the view, with no system drag behind them. They carry the
        // mime data as a bare pointer, so the caller has to keep it alive for the whole call.
        QDragEnterEvent enter(QPoint(100, 75), allowed, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        if (!enter.isAccepted()) return false;
        // Read between the two events, because the highlight has to be gone again after the drop.
        highlightedWhileOver = view->isHighlighted();
        QDropEvent drop(QPointF(100, 75), allowed, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        return drop.isAccepted();
    }
    bool previewShows() const
    {
        return KesFeedbackPreviewPanel::sharedPreviewPanelExists() && KesFeedbackPreviewPanel::sharedPreviewPanel()->isVisible();
    }
    // Qt gives the interval in milliseconds and the clock counts seconds: a setting of 400 becomes
    // 0.4.
    double doubleClickInterval() const { return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0; }
    // Builds a press for mouseDown() without going through Qt, so a test states the click count
    // itself: 1 for a single click, 2 for the second press of a double click.
    static KesPlatformEvent press(long clicks)
    {
        KesPlatformEvent event;
        event.type = KesPlatformEventType_LeftMouseDown;
        event.clickCount = clicks;
        return event;
    }

    // Made before the window.
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    QTemporaryDir folder;
    // Declared after the application because a QWidget needs one to exist. Members are destroyed
    // in reverse order, so the window and the children it still has go before the folder and the
    // clock.
    QWidget window;
    KesFeedbackImageView *view = nullptr;
    KesPlatformButton *checkbox = nullptr;
    QUrl screenshot;
    // Written only when the drag was accepted; a refused one leaves the old value, so a caller
    // that checks it clears it first.
    bool highlightedWhileOver = false;
};

TEST_F(FeedbackImageViewTest, AnImageAttachmentShowsItsFileAndNamesItWhileADocumentKeepsItsPicture)
{
    const QUrl image = writeImage(QStringLiteral("shot one.png"), QSize(64, 32), Qt::red);
    view->setUrl(image);
    EXPECT_EQ(view->url(), image);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), cg::Size(64, 32));
    EXPECT_EQ(view->toolTip(), QStringLiteral("shot one.png"));
    EXPECT_EQ(checkbox->title(), QStringLiteral("Include Image"));

    // The document preview keeps the picture it was given and its check box's title.
    KesFeedbackImageView document(&window);
    // This box and the view above live on the stack although the window is their parent. They go
    // out of scope first, and Qt then takes them off the window's list of children, so nothing is
    // deleted twice.
    KesPlatformButton documentBox(&window);
    documentBox.setTitle(QStringLiteral("Include Tirra Document"));
    document.setIncludeCheckbox(&documentBox);
    document.setAcceptedUTI(KesDocument::documentType());
    document.setImage(view->image());
    // The file holds only a few bytes of text and no picture, so the image compared below can only
    // be the one set before the URL.
    const QUrl file = writeFile(QStringLiteral("untitled.tirra"), "SQLite format 3");
    document.setUrl(file);
    EXPECT_EQ(document.url(), file);
    EXPECT_EQ(document.image(), view->image());
    EXPECT_EQ(document.toolTip(), QStringLiteral("untitled.tirra"));
    EXPECT_EQ(documentBox.title(), QStringLiteral("Include Tirra Document"));
}

TEST_F(FeedbackImageViewTest, ADropIsTakenOnlyWhenTheFirstLocalFileIsOfTheAcceptedType)
{
    const QUrl png = writeImage(QStringLiteral("replacement.png"), QSize(40, 40), Qt::green);
    const QUrl jpeg = writeImage(QStringLiteral("photo.jpg"), QSize(40, 30), Qt::yellow);
    const QUrl text = writeFile(QStringLiteral("notes.txt"), "hello");
    const QUrl document = writeFile(QStringLiteral("design.tirra"), "SQLite format 3");
    const QUrl remote(QStringLiteral("https://example.com/picture.png"));
    const QString documentType = KesDocument::documentType();
    struct Case {
        const char *what;
        QString accepted;
        // The order counts. Remote URLs are passed over, so {remote, png} takes the PNG, but the
        // first local file decides alone: {text, png} is refused although a picture follows.
        QList<QUrl> urls;
        // The view takes a file only as a copy. A source that offers nothing but a move is
        // refused, even with a fitting picture.
        Qt::DropActions allowed;
        QUrl taken; // empty: refused
    } cases[] = {
        {"a PNG on the screenshot", ut::kUTTypeImage, {png}, Qt::CopyAction, png},
        {"a JPEG on the screenshot", ut::kUTTypeImage, {jpeg}, Qt::CopyAction | Qt::MoveAction, jpeg},
        {"a remote picture before a local one", ut::kUTTypeImage, {remote, png}, Qt::CopyAction, png},
        {"text on the screenshot", ut::kUTTypeImage, {text}, Qt::CopyAction, {}},
        {"text before a picture", ut::kUTTypeImage, {text, png}, Qt::CopyAction, {}},
        {"a document on the screenshot", ut::kUTTypeImage, {document}, Qt::CopyAction, {}},
        {"a picture whose source only moves", ut::kUTTypeImage, {png}, Qt::MoveAction, {}},
        {"only a remote picture", ut::kUTTypeImage, {remote}, Qt::CopyAction, {}},
        {"a document on the document", documentType, {document}, Qt::CopyAction, document},
        {"a picture on the document", documentType, {png}, Qt::CopyAction, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left the document type set. The screenshot has to be attached
        // as an image, so the type goes back first and changes to the case's own only afterwards.
        view->setAcceptedUTI(ut::kUTTypeImage);
        attachScreenshot();
        view->setAcceptedUTI(c.accepted);
        const ns::ImagePtr before = view->image();
        highlightedWhileOver = false;
        const auto data = mimeWithURLs(c.urls);

        // The answer to the drag is asked for directly first, then the same data goes through Qt's
        // events, so the returned action and the event handling are both checked.
        EXPECT_EQ(view->draggingEntered(data.get(), c.allowed), c.taken.isEmpty() ? Qt::IgnoreAction : Qt::CopyAction);
        const bool dropped = dragAndDrop(*data, c.allowed);
        // Holds for both outcomes: a refused drag never lights the view, and a drop puts the
        // highlight out.
        EXPECT_FALSE(view->isHighlighted());
        if (c.taken.isEmpty()) {
            EXPECT_FALSE(dropped);
            EXPECT_FALSE(highlightedWhileOver);
            EXPECT_EQ(view->url(), screenshot);
            // A refusal must leave the URL, the picture, the tick and the title all as they were.
            EXPECT_EQ(view->image(), before);
            EXPECT_EQ(checkbox->state(), 0);
            EXPECT_EQ(checkbox->title(), QStringLiteral("Include Tirra Screenshot"));
        } else {
            EXPECT_TRUE(dropped);
            EXPECT_TRUE(highlightedWhileOver);
            EXPECT_EQ(view->url(), c.taken);
            // attachScreenshot() left the box at 0, so the 1 comes from the drop. The title is
            // left out here since it changes for a picture but not for a document.
            EXPECT_EQ(checkbox->state(), 1);
        }
    }
}

TEST_F(FeedbackImageViewTest, ADroppedImageReplacesTheScreenshotTicksItsBoxAndTitlesIt)
{
    attachScreenshot();
    // Upright at 30 × 60, where the screenshot is 100 × 50, so the size alone tells which picture
    // the view holds.
    const QUrl replacement = writeImage(QStringLiteral("mine.png"), QSize(30, 60), Qt::magenta);
    const auto data = mimeWithURLs({replacement});
    ASSERT_TRUE(dragAndDrop(*data, Qt::CopyAction));
    EXPECT_EQ(view->url(), replacement);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), cg::Size(30, 60));
    EXPECT_EQ(view->toolTip(), QStringLiteral("mine.png"));
    EXPECT_EQ(checkbox->state(), 1);
    EXPECT_EQ(checkbox->title(), QStringLiteral("Include Image"));
}

TEST_F(FeedbackImageViewTest, APasteTakesAFileOfTheAcceptedTypeAndLeavesAnythingElseToTheImageView)
{
    const auto pasteboard = std::make_shared<KesTestPasteboard>();
    // The named object keeps the test pasteboard installed until the end of the test.
    KesInstalled<KesPasteboard>::Override installed(pasteboard);
    // A text/uri-list holds one encoded URL to a line, with lines ending in CR LF, and a line that
    // begins with # is a comment. The second case depends on that line being skipped.
    const QString urlList = KesPasteboard::typeForFormat(QStringLiteral("text/uri-list"));
    const QUrl png = writeImage(QStringLiteral("pasted.png"), QSize(20, 20), Qt::cyan);
    const QUrl text = writeFile(QStringLiteral("notes.txt"), "hello");
    struct Case {
        const char *what;
        QHash<QString, QByteArray> contents;
        QUrl taken; // empty: the image view's own paste
    } cases[] = {
        {"a picture file", {{urlList, png.toEncoded() + "\r\n"}}, png},
        {"a comment line, then a picture file", {{urlList, "# from the files\r\n" + png.toEncoded() + "\r\n"}}, png},
        {"a text file", {{urlList, text.toEncoded() + "\r\n"}}, {}},
        {"a text file before a picture file", {{urlList, text.toEncoded() + "\r\n" + png.toEncoded()}}, {}},
        {"a remote address", {{urlList, "https://example.com/a.png\r\n"}}, {}},
        {"plain text naming a picture", {{ut::kUTTypeUTF8PlainText, png.toLocalFile().toUtf8()}}, {}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        attachScreenshot();
        pasteboard->takeOverWithData(c.contents);
        // A fresh counter for each case, made before the action runs, so the count covers this
        // paste alone.
        KesBeepCounter beeps;
        // "paste:" reaches the view along the action road.
        KesActionTarget *target = KesActionRoad::targetOfObject(view);
        ASSERT_NE(target, nullptr);
        // The action counts as performed in every case, even when no file is taken: the paste then
        // falls to the image view, which beeps once and changes nothing.
        ASSERT_TRUE(target->perform(QStringLiteral("paste:"), nullptr));
        if (c.taken.isEmpty()) {
            EXPECT_EQ(beeps.beeps, 1);
            EXPECT_EQ(view->url(), screenshot);
            EXPECT_EQ(checkbox->state(), 0);
        } else {
            EXPECT_EQ(beeps.beeps, 0);
            EXPECT_EQ(view->url(), c.taken);
            EXPECT_EQ(checkbox->state(), 1);
            EXPECT_EQ(checkbox->title(), QStringLiteral("Include Image"));
        }
    }
}

TEST_F(FeedbackImageViewTest, SpaceTogglesThePreviewWindowWhichTheViewControlsWhileItShows)
{
    attachScreenshot();
    view->setFocus();
    // Any other key is not the view's: it goes on to the window (the menu's
    // shortcuts and the sheet's own keys depend on that).
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(view, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_FALSE(previewShows());

    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(previewShows());
    KesFeedbackPreviewPanel *panel = KesFeedbackPreviewPanel::sharedPreviewPanel();
    EXPECT_EQ(view->previewPanel(), panel);
    EXPECT_EQ(panel->controller(), static_cast<KesFeedbackPreviewPanelController *>(view));
    EXPECT_EQ(panel->currentItem(), screenshot);
    EXPECT_EQ(view->numberOfPreviewItemsInPreviewPanel(panel), 1);
    // An event the view does not want is answered with false.
    EXPECT_FALSE(view->previewPanelHandleEvent(panel, KesPlatformEvent()));

    // A replacement while it shows is shown at once.
    const QUrl replacement = writeImage(QStringLiteral("other.png"), QSize(10, 10), Qt::black);
    // No toggle and no reload call follows: setting the URL has to update the open panel by
    // itself.
    view->setUrl(replacement);
    EXPECT_EQ(panel->currentItem(), replacement);

    // Shift does not keep the space bar from toggling. Closing must cut the link on both sides,
    // the view's panel and the panel's controller, so neither is left pointing at the other.
    QTest::keyClick(view, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_FALSE(previewShows());
    EXPECT_EQ(view->previewPanel(), nullptr);
    EXPECT_EQ(panel->controller(), nullptr);
}

TEST_F(FeedbackImageViewTest, ASingleClickTogglesThePreviewOnceTheDoubleClickIntervalHasPassed)
{
    attachScreenshot();
    view->mouseDown(press(1));
    ASSERT_TRUE(view->doubleClickTimer());
    EXPECT_FALSE(view->doubleClickTimer()->repeats());
    // The timer is due one full interval after the press. With an interval of 0.4 that is 1000.4,
    // as the clock stands still at 1000.
    EXPECT_DOUBLE_EQ(view->doubleClickTimer()->fireDate(), 1000.0 + doubleClickInterval());

    // Half an interval is too early for the timer. The next advance brings the total to one and a
    // half, past its date.
    clock->advance(doubleClickInterval() / 2);
    KesRunLoop::main().runUntilIdle();
    EXPECT_FALSE(previewShows());
    clock->advance(doubleClickInterval());
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(previewShows());

    // Each single click schedules its own toggle (two presses too far apart
    // to make a double click); the view keeps the latest, and both run.
    view->togglePreviewPanel();
    ASSERT_FALSE(previewShows());
    view->mouseDown(press(1));
    // Holding the first timer keeps it alive, so the comparison below cannot be misled by a new
    // timer at a reused address.
    const KesRunLoopTimerPtr first = view->doubleClickTimer();
    clock->advance(doubleClickInterval() / 2);
    view->mouseDown(press(1));
    EXPECT_NE(view->doubleClickTimer(), first);
    // With a whole interval of 1 and the first press at time 0, the second press is at 0.5 and the
    // timers are due at 1 and 1.5. This advance reaches 1 and the first toggle opens the preview;
    // the next reaches 1.5 and the second closes it.
    clock->advance(doubleClickInterval() / 2);
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(previewShows());
    clock->advance(doubleClickInterval() / 2);
    KesRunLoop::main().runUntilIdle();
    EXPECT_FALSE(previewShows());
}

TEST_F(FeedbackImageViewTest, ADoubleClickCancelsThePendingToggleAndOpensThePanelForTheAcceptedType)
{
    attachScreenshot();
    auto panel = std::make_shared<FeedbackScriptedFilePanel>();
    KesInstalled<KesFilePanel>::Override installed(panel);
    const QUrl first = writeImage(QStringLiteral("first.png"), QSize(8, 8), Qt::red);
    const QUrl chosen = writeImage(QStringLiteral("chosen.png"), QSize(12, 6), Qt::green);
    // Two files come back although the request allows only one, which shows which of them the view
    // picks.
    panel->answers.push_back(QList<QUrl>{first, chosen});

    // A double click through Qt: a click, then the press Qt reports as a
    // double click (QTest stamps two clicks too far apart to make one).
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 75));
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 75));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 75));
    // The loop has not been turned since the clicks: the panel is asked, and its answer taken,
    // while the double click is being handled.
    ASSERT_EQ(panel->requests.size(), 1u);
    EXPECT_FALSE(panel->requests[0].allowsMultipleSelection);
    // The suffixes follow from the accepted type: images offer png and jpg among others and leave
    // out the document's own.
    EXPECT_TRUE(panel->requests[0].suffixes.contains(QStringLiteral("png")));
    EXPECT_TRUE(panel->requests[0].suffixes.contains(QStringLiteral("jpg")));
    EXPECT_FALSE(panel->requests[0].suffixes.contains(QStringLiteral("tirra")));
    // The panel's parent is the window around the view, not the view itself.
    EXPECT_EQ(panel->parents[0], &window);
    // The last file chosen is taken.
    EXPECT_EQ(view->url(), chosen);
    EXPECT_EQ(checkbox->state(), 1);
    EXPECT_EQ(checkbox->title(), QStringLiteral("Include Image"));

    // Twice the interval is well past the date of the first click's timer, so a toggle still
    // pending would open the preview here.
    clock->advance(doubleClickInterval() * 2);
    KesRunLoop::main().runUntilIdle();
    EXPECT_FALSE(previewShows());

    // The document preview's panel offers documents; cancelling changes nothing.
    view->setAcceptedUTI(KesDocument::documentType());
    checkbox->setState(0);
    view->mouseDown(press(1));
    // The one scripted answer is used up, so the panel returns std::nullopt, as if cancelled. The
    // box was cleared above so that a wrongly set tick would show.
    view->mouseDown(press(2));
    ASSERT_EQ(panel->requests.size(), 2u);
    EXPECT_EQ(panel->requests[1].suffixes, QStringList{QStringLiteral("tirra")});
    EXPECT_EQ(view->url(), chosen);
    EXPECT_EQ(checkbox->state(), 0);
    clock->advance(doubleClickInterval() * 2);
    KesRunLoop::main().runUntilIdle();
    EXPECT_FALSE(previewShows());
}

TEST_F(FeedbackImageViewTest, TheZoomStartsFromThePictureCoveringTheInsetBoundsUnlessItIsScrolledAway)
{
    attachScreenshot(); // 100 × 50 in a 200 × 150 view
    KesFeedbackPreviewPanel *panel = KesFeedbackPreviewPanel::sharedPreviewPanel();
    // The inset bounds are 176 × 126; covering them scales the picture by 2.52
    // to 252 × 126, centred: 26 points past each side, 12 from the top.
    const QPoint viewOnScreen = view->mapToGlobal(QPoint(0, 0));
    // Covering the width takes 176 / 100 = 1.76 and the height 126 / 50 = 2.52, and the larger
    // scale covers both. The left edge is then (200 − 252) / 2 = −26 and the top (150 − 126) / 2 =
    // 12, both counted from the view's corner on the screen.
    EXPECT_EQ(view->previewPanelSourceFrameOnScreenForPreviewItem(panel, screenshot),
              cg::Rect(viewOnScreen.x() - 26, viewOnScreen.y() + 12, 252, 126));
    cg::Rect content;
    EXPECT_EQ(view->previewPanelTransitionImageForPreviewItem(panel, screenshot, &content), view->image());
    // The content rectangle is in the picture's own points, so it is the whole 100 × 50 and not
    // the scaled size.
    EXPECT_EQ(content, cg::Rect(0, 0, 100, 50));

    // In a scroll view: out of sight, partly in sight.
    QScrollArea scroller;
    scroller.setGeometry(300, 300, 240, 120);
    auto *scrolledContent = new QWidget;
    scrolledContent->resize(220, 800);
    // The scroll area takes over the content widget below and with it the view, so both go when
    // the scroller leaves scope. Nothing may use the fixture's view pointer after that.
    view->setParent(scrolledContent);
    view->setGeometry(10, 500, 200, 150);
    scroller.setWidget(scrolledContent);
    scroller.show();
    scroller.verticalScrollBar()->setValue(0);
    // The view lies between 500 and 650 in the content and the scroller is only 120 high, so at 0
    // none of it is in sight. An empty rectangle stands for having no place to start from.
    EXPECT_EQ(view->previewPanelSourceFrameOnScreenForPreviewItem(panel, screenshot), cg::Rect::zero());
    // At 420 the visible part ends near 540, so about the top 40 points of the view are in sight.
    // The frame is still given whole, not cut to that strip.
    scroller.verticalScrollBar()->setValue(420);
    const cg::Rect partly = view->previewPanelSourceFrameOnScreenForPreviewItem(panel, screenshot);
    EXPECT_EQ(partly.size, cg::Size(252, 126));
    EXPECT_EQ(partly.origin.y, view->mapToGlobal(QPoint(0, 0)).y() + 12);

    // The preview window records where its showing started.
    view->togglePreviewPanel();
    EXPECT_EQ(panel->lastSourceFrame(), partly);
    // The source frame is recorded when the window opens, so it has to be closed and opened again
    // to pick up the new scroll position.
    view->togglePreviewPanel();
    scroller.verticalScrollBar()->setValue(0);
    view->togglePreviewPanel();
    EXPECT_EQ(panel->lastSourceFrame(), cg::Rect::zero());
}

// The pixels of a region that differ from a colour.
int feedbackInkIn(const QImage &picture, const QRect &region, QColor background)
{
    // QColor::rgb() drops the alpha, so pixels are compared by colour alone.
    int ink = 0;
    // bottom() and right() of a QRect are the last pixels inside it, hence the <=: a region 128
    // wide from 16 ends at 143.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (picture.pixelColor(x, y).rgb() != background.rgb()) ++ink;
    return ink;
}

TEST_F(FeedbackImageViewTest, ThePreviewWindowShowsAnImagesPictureElseTheDocumentIconAndTheFilesName)
{
    KesFeedbackPreviewPanel *panel = KesFeedbackPreviewPanel::sharedPreviewPanel();
    // The background is read from the panel's own palette, so the pixel checks hold under a light
    // or a dark theme.
    const QColor background = panel->palette().color(QPalette::Window);

    // Twice as wide as the preview allows: 640 / 1280 = 0.5, which also brings the height from 240
    // to 120.
    const QUrl wide = writeImage(QStringLiteral("wide.png"), QSize(1280, 240), QColor(200, 30, 40));
    view->setUrl(wide);
    view->togglePreviewPanel();
    ASSERT_TRUE(previewShows());
    // Scaled down to fit 640 points, inside a margin of 16.
    EXPECT_EQ(panel->size(), QSize(640 + 32, 120 + 32));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("wide.png"));
    const QImage shot = panel->grab().toImage();
    // The macro is a string literal that joins with the file name. The result of save() is not
    // checked, so a folder that cannot be written does not fail the test.
    shot.save(QStringLiteral(KES_WINDOW_FEEDBACK_PICTURES "/feedback-preview-image.png"));
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2).rgb(), QColor(200, 30, 40).rgb());
    // Four pixels in from the corner is still inside the margin, so only the background may show
    // there.
    EXPECT_EQ(shot.pixelColor(4, 4).rgb(), background.rgb());
    // The window has to be closed here, because the toggle below would otherwise close it instead
    // of opening it for the document.
    view->togglePreviewPanel();

    KesFeedbackImageView document(&window);
    document.setAcceptedUTI(KesDocument::documentType());
    document.setUrl(writeFile(QStringLiteral("untitled.tirra"), "SQLite format 3"));
    document.togglePreviewPanel();
    ASSERT_TRUE(previewShows());
    EXPECT_EQ(panel->controller(), static_cast<KesFeedbackPreviewPanelController *>(&document));
    const QImage icon = panel->grab().toImage();
    icon.save(QStringLiteral(KES_WINDOW_FEEDBACK_PICTURES "/feedback-preview-document.png"));
    const int iconLeft = (icon.width() - 128) / 2;
    // At least a quarter of the icon's 128 × 128 square, 4096 pixels, must be drawn on. A lower
    // bound leaves room for differences in how the icon is rendered.
    EXPECT_GT(feedbackInkIn(icon, QRect(iconLeft, 16, 128, 128), background), 128 * 128 / 4);
    // The name's line starts under the margin, the icon and a gap: 16 + 128 + 8 = 152. Forty
    // pixels are enough to show that text is there, whatever the font.
    EXPECT_GT(feedbackInkIn(icon, QRect(16, 16 + 128 + 8, icon.width() - 32, 32), background), 40);
    EXPECT_EQ(feedbackInkIn(icon, QRect(0, 0, icon.width(), 12), background), 0);
    // Another view taking the window ends the first one's control.
    view->togglePreviewPanel();
    // The toggle goes by whether the shared window shows, not by who controls it. The view's first
    // call therefore closes the document's preview, and only the second opens its own.
    EXPECT_FALSE(previewShows());
    view->togglePreviewPanel();
    EXPECT_EQ(document.previewPanel(), nullptr);
    EXPECT_EQ(view->previewPanel(), panel);
}

TEST_F(FeedbackImageViewTest, AnAcceptedDragOutlinesTheView)
{
    attachScreenshot();
    window.setStyleSheet(QString());
    // Taken before the drag begins, so the same pixel can be compared with and without the
    // outline.
    const QImage rest = view->grab().toImage();
    const auto data = mimeWithURLs({writeImage(QStringLiteral("drag.png"), QSize(10, 10), Qt::white)});
    // Only the entering event is sent, with no drop after it, so the highlight stays on while the
    // view is grabbed.
    QDragEnterEvent enter(QPoint(100, 75), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    ASSERT_TRUE(view->isHighlighted());
    const QImage over = view->grab().toImage();
    over.save(QStringLiteral(KES_WINDOW_FEEDBACK_PICTURES "/feedback-drag-over.png"));
    rest.save(QStringLiteral(KES_WINDOW_FEEDBACK_PICTURES "/feedback-drag-rest.png"));
    const QColor outline = view->palette().color(QPalette::Highlight);
    // The picture of 100 × 50 sits centred in 200 × 150 and begins at x = 50, so the pixel at x =
    // 1 belongs to the outline and not to the picture.
    EXPECT_EQ(over.pixelColor(1, 75).rgb(), outline.rgb());
    EXPECT_NE(rest.pixelColor(1, 75).rgb(), outline.rgb());
    // The picture itself, at its own size in the middle, is blue.
    EXPECT_EQ(over.pixelColor(100, 75).rgb(), QColor(Qt::blue).rgb());
    // A drag may also go away without a drop, and the highlight must end then too.
    QDragLeaveEvent leave;
    QApplication::sendEvent(view, &leave);
    EXPECT_FALSE(view->isHighlighted());
}

} // namespace
