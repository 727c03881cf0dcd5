// The image well and editor and the movie preview and editor: tool tips,
// the drop rules, pastes (and the refusal of files that give no resource),
// the fitted picture, the open panel, the labels, the coalesced seeks with
// their seek line, and when the preview's player is rebuilt.
#include "editors/KesImageEditorController.h"
#include "editors/KesImageResourceView.h"
#include "editors/KesPaintEditorController.h"
#include "editors/KesVideoEditorController.h"
#include "editors/KesVideoResourceView.h"
#include "editors/core/KesResourceWellText.h"

#include "artwork/KesInspectorArtSheet.h"
#include "editor/KesContext.h"
#include "platform/core/KesByteCountText.h"
#include "platform/imageio/KesBitmapWriters.h"
#include "platform/runloop/KesRunLoop.h"
#include "styles/KesPaintImage.h"
#include "values/KesImage.h"

#include "../controls/KesControlsEventScript.h"
#include "KesEditorsTestSupport.h"
#include "KesTestFilePanel.h"
#include "KesTestMovie.h"
#include "KesTestPasteboard.h"
#include "KesTestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QShowEvent>
#include <gtest/gtest.h>

namespace {

// Stands in as the delegate of the image, movie and paint editors alike, so one recorder serves
// the whole fixture. Nothing here clears the lists: a test that expects silence checks that a list
// is still empty, and a later size of 1 also proves that the earlier steps added nothing.
struct KesImageRecorder final : KesValueProviderEditorDelegate, KesPaintEditorDelegate {
    void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *, const KesValueProviderPtr &provider) override { reports.push_back(provider); }
    void paintEditorDidUpdatePaints(KesPaintEditorController &, const std::vector<KesPaintPtr> &paints) override { paintLists.push_back(paints); }
    // Must be overridden for the class to be usable, but the selected stop has no bearing on the
    // wells, so it is dropped.
    void didUpdateSelectedGradientStop(std::size_t) override {}
    std::vector<KesValueProviderPtr> reports;
    std::vector<std::vector<KesPaintPtr>> paintLists;
};

// The first resource of a reported image value (nil for none).
KesImageResourcePtr kesFirstResource(const KesValueProviderPtr &provider)
{
    // Null covers three cases alike: no provider, a provider of another type (the cast fails), and
    // an image whose resource list is empty.
    const auto image = std::dynamic_pointer_cast<const KesImage>(provider);
    return image && !image->resources().empty() ? image->resources().front() : nullptr;
}

// Turns the main run loop until the condition holds (or ten seconds pass).
template <class Condition>
bool kesWaitUntil(Condition condition)
{
    // Both loops are turned because work may wait in Qt's event queue or in KesRunLoop. The
    // condition is tested before the first turn, so one that already holds returns without running
    // anything.
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        KesRunLoop::main().runOnce();
    }
    // Asked once more rather than returning false on expiry, so a condition that came true in the
    // last turn still counts.
    return condition();
}

// Runs what is queued now (a panel's completion, a queued call).
void kesDrain()
{
    // More than one round, because a call run from one queue may post its follow-up to the other.
    // The count is fixed and nothing is waited for, so work that takes real time, such as a seek,
    // needs kesWaitUntil instead.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        KesRunLoop::main().runOnce();
    }
}

// Each test gets a fresh folder, recorder and pasteboard. The helpers write real files there, so
// the wells load resources from URLs as they would for a user's files.
class KesResourceWellsTest : public KesControlsEventTest {
protected:
    // The pointer over a point of the view (or far away), as the window system would tell it.
    void pointAt(KesPlatformView &view, std::optional<cg::Point> point)
    {
        // This only places the pointer. A view notices it when its updateTrackingAreas() runs, so
        // the tests call that after each move and before they look at mouseOver().
        input->setPointerLocation(point ? view.convertPointToScreen(*point) : cg::Point(-1000, -1000));
    }
    KesStandInLayouts layouts;
    QTemporaryDir folder;
    KesContextPtr context = KesContext::emptyContext();
    std::shared_ptr<KesImageRecorder> recorder = std::make_shared<KesImageRecorder>();
    std::shared_ptr<KesTestPasteboard> pasteboard = std::make_shared<KesTestPasteboard>();
    // Has to stay declared after pasteboard: members are initialised in the order of their
    // declaration, and this one is built from that pointer. It is also destroyed first.
    KesInstalled<KesPasteboard>::Override installedPasteboard{pasteboard};

    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        // The file is closed, and its buffer flushed, when this local goes out of scope on return,
        // so a caller can load the URL at once.
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }
    QUrl writeImage(const QString &name, QSize size, Qt::GlobalColor color)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(color);
        // QImage::save picks the format from the suffix, so the name must end in one that Qt can
        // write, such as .png.
        EXPECT_TRUE(picture.save(folder.filePath(name)));
        return QUrl::fromLocalFile(folder.filePath(name));
    }
    QUrl writeMovie(const QString &name, KesTestMovieOptions options = {})
    {
        QString message;
        const QByteArray bytes = KesMakeTestMovie(options, &message);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. If
        // the movie can't be made, the maker's message is shown and the test goes on with an empty
        // file.
        EXPECT_FALSE(bytes.isEmpty()) << message.toStdString();
        return writeFile(name, bytes);
    }
    // Callers often pass .get() of the returned temporary, so the data lives only until the end of
    // that statement.
    static std::unique_ptr<QMimeData> filesDrag(const QList<QUrl> &urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
    void pasteFiles(const QList<QUrl> &urls)
    {
        QByteArray list;
        // The text/uri-list format wants percent-encoded URLs, each ended by CR LF, hence
        // toEncoded() and the line end after the last one too.
        for (const QUrl &url : urls) list += url.toEncoded() + "\r\n";
        pasteboard->takeOverWithData({{KesPasteboard::typeForFormat(QStringLiteral("text/uri-list")), list}});
    }
};

} // namespace

TEST_F(KesResourceWellsTest, TheWellsToolTipPromptAndPicture)
{
    const auto editor = KesImageEditorController::make();
    editor->setDelegate(recorder);
    editor->setValueProvider(KesImage::zero(), context);
    KesImageResourceView *well = editor->imageView();
    EXPECT_EQ(well->toolTip(), QStringLiteral("No Image. Open or drop image file here."));
    EXPECT_EQ(well->attributedStringValue().string(), QStringLiteral("Drop Image File Here\n(or Double-Click to Open)"));
    // Asks the well again on each call, so the same lambda reads the colour at rest and under the
    // pointer. Just the red component of the first run is compared.
    const auto promptColor = [&] { return well->attributedStringValue().runs().front().color->r; };
    EXPECT_DOUBLE_EQ(promptColor(), KesInspectorArtSheet::p_two()->red());
    // In the accent colour while the pointer is over the well.
    QWidget window;
    editor->view()->setParent(&window);
    window.show();
    pointAt(*well, cg::Point(20, 20));
    well->updateTrackingAreas();
    EXPECT_TRUE(well->mouseOver());
    EXPECT_DOUBLE_EQ(promptColor(), KesInspectorArtSheet::accentColor()->red());
    pointAt(*well, std::nullopt);
    well->updateTrackingAreas();
    EXPECT_FALSE(well->mouseOver());

    const QUrl png = writeImage(QStringLiteral("wide@2x.png"), QSize(200, 100), Qt::red);
    const KesImageResourcePtr resource = KesImageResource::imageResourceWithURL(png);
    ASSERT_TRUE(resource);
    editor->setValueProvider(KesImage::imageWithResource(resource), context);
    EXPECT_EQ(well->resource().get(), resource.get());
    // The @2x in the file name halves the size in points: 200 × 100 pixels are shown as 100 × 50.
    // The text after the second line break is left open by startsWith.
    EXPECT_TRUE(well->toolTip().startsWith(QStringLiteral("PNG Image\n100\u00d750 (@2x)\n"))) << well->toolTip().toStdString();

    // A small picture is enlarged to fit within the margin.
    well->resize(120, 100);
    const QUrl small = writeImage(QStringLiteral("small.png"), QSize(50, 20), Qt::blue);
    // In the 120 × 100 well a margin of 10 leaves a width of 100, so the 50 × 20 picture is scaled
    // by 100 / 50 = 2 to 100 × 40. The height would allow more, so the width decides. Centred, it
    // starts at y (100 − 40) / 2 = 30.
    well->setResource(KesImageResource::imageResourceWithURL(small));
    EXPECT_EQ(well->scaledImageRect(), cg::Rect(10, 30, 100, 40));
    const QImage shown = well->grab().toImage();
    EXPECT_EQ(shown.pixelColor(60, 50), QColor(Qt::blue));
    // The picture covers rows 30 to 70: (60, 50) is its middle, while (60, 20) lies in the bare
    // strip outside it.
    EXPECT_NE(shown.pixelColor(60, 20), QColor(Qt::blue));

    // Taking the title away raises nothing by itself. The missing title is caught when the prompt
    // is asked for, with no resource in the well.
    well->setTitle(std::nullopt);
    well->setResource(nullptr);
    EXPECT_KES_ASSERTION(well->attributedStringValue(), "Self.label must not be nil");
}

TEST_F(KesResourceWellsTest, TheWellsDropRules)
{
    KesImageResourceView well;
    const QUrl a = writeImage(QStringLiteral("a.png"), QSize(10, 10), Qt::red);
    const QUrl b = writeImage(QStringLiteral("b.png"), QSize(10, 10), Qt::green);
    const QUrl movie = writeMovie(QStringLiteral("clip.mp4"));
    QImage tiffPicture(8, 8, QImage::Format_ARGB32);
    tiffPicture.fill(Qt::yellow);
    const QByteArray tiff = imageio::TIFFDataFromImage(cg::Image(tiffPicture), imageio::TIFFCompression::None, 1);
    // Stops the test here, because both the last case and the decodable check below rest on these
    // bytes.
    ASSERT_FALSE(tiff.isEmpty());
    auto tiffDrag = std::make_unique<QMimeData>();
    tiffDrag->setData(QStringLiteral("image/tiff"), tiff);

    // taken: 1 yes, 0 no, -1 as the platform's picture decoder can (TIFF needs a decoder for it).
    struct Case {
        // accepted is the answer while the drag enters, taken the answer to the drop itself. They
        // are separate because a drag of two images is welcomed on entry and still takes nothing
        // when dropped.
        const char *name;
        std::unique_ptr<QMimeData> data;
        Qt::DropActions allowed;
        bool accepted;
        int taken;
    };
    // A plain array filled in place and walked by reference: each case owns its data through a
    // unique_ptr and so can't be copied. The order matters too, since one well goes through them
    // all and keeps its resource and drag state from case to case.
    Case cases[] = {
        {"two image files: accepted, the drop takes nothing", filesDrag({a, b}), Qt::CopyAction, true, 0},
        {"one image file", filesDrag({a}), Qt::CopyAction, true, 1},
        {"a movie file is refused", filesDrag({movie}), Qt::CopyAction, false, 0},
        {"TIFF data without file names", std::move(tiffDrag), Qt::CopyAction, true, -1},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesImageResourcePtr before = well.resource();
        EXPECT_EQ(well.draggingEntered(c.data.get(), c.allowed) == Qt::CopyAction, c.accepted);
        EXPECT_EQ(well.dragAccepted(), c.accepted);
        // A refused drag is never dropped, so for the movie the taken value is not consulted.
        if (!c.accepted) continue;
        // The resource loader itself is asked whether this platform reads TIFF, so the −1 case
        // expects the drop to succeed exactly where loading the same bytes does.
        const bool decodable = KesImageResource::imageResourceWithUTI(QStringLiteral("public.tiff"), tiff) != nullptr;
        const bool taken = c.taken < 0 ? decodable : c.taken == 1;
        EXPECT_EQ(well.performDragOperation(c.data.get()), taken);
        if (!taken) {
            EXPECT_EQ(well.resource().get(), before.get()) << "a refused drop keeps what the well shows";
        }
    }
    // Without the copy operation: refused, and the drag state is left as it was.
    EXPECT_EQ(well.draggingEntered(filesDrag({a}).get(), Qt::MoveAction), Qt::IgnoreAction);
    // This is still the true left by the TIFF case, the last one in the loop. A drag that offers
    // no copy returns before it can change that.
    EXPECT_TRUE(well.dragAccepted());
    // The selected look: an acceptable drag over it, or the focus.
    EXPECT_TRUE(well.drawsSelected());
    // A movie does offer a copy, so this entry is judged and turns the drag state to refused. The
    // selected look goes with it, as the well has no focus, while the picture from the earlier
    // drops stays.
    well.draggingEntered(filesDrag({movie}).get(), Qt::CopyAction);
    EXPECT_FALSE(well.drawsSelected());
    EXPECT_TRUE(well.resource());
}

// A file that gives no resource is refused like a file of the wrong type: the
// well keeps its image, nothing is reported, every selected paint stays.
TEST_F(KesResourceWellsTest, APasteThatGivesNoResourceChangesNothing)
{
    const QUrl shownFile = writeImage(QStringLiteral("shown.png"), QSize(30, 30), Qt::red);
    const QUrl otherFile = writeImage(QStringLiteral("other.png"), QSize(30, 30), Qt::blue);
    const KesImagePtr shown = KesImage::imageWithResource(KesImageResource::imageResourceWithURL(shownFile));
    const KesImagePtr other = KesImage::imageWithResource(KesImageResource::imageResourceWithURL(otherFile));
    QByteArray noise(600, '\0');
    // Computed rather than random, so each run sees the same bytes: 13, 252, 235 and so on. The
    // first is not the 137 that opens a PNG file, so the content contradicts the name.
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) & 0xFF);

    const auto paintEditor = KesPaintEditorController::make();
    paintEditor->setDelegate(recorder);
    const auto imagePaint = [&](const KesImagePtr &image) {
        return KesPaintImage::defaultPaintWithAttributePrefix(QStringLiteral("fill_"))->replacingContent(image);
    };
    // Two paints with different images are selected together, so the end of the test can show that
    // one paste reaches both.
    paintEditor->setPaints({imagePaint(shown), imagePaint(other)}, context);
    KesImageResourceView *well = paintEditor->imageEditor()->imageView();
    const KesImageResourcePtr before = well->resource();
    // Without this a well that was empty from the start would pass the loop below, since null
    // would equal null.
    ASSERT_TRUE(before);

    // The first three files yield no resource at all. The last case has two good images and is
    // refused for their number, not their content.
    const struct {
        const char *name;
        QList<QUrl> files;
    } cases[] = {
        {"an empty file", {writeFile(QStringLiteral("empty.png"), QByteArray())}},
        {"random bytes named .png", {writeFile(QStringLiteral("noise.png"), noise)}},
        {"a text file", {writeFile(QStringLiteral("notes.txt"), "hello")}},
        {"two image files", {shownFile, otherFile}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pasteFiles(c.files);
        well->paste();
        // Compared by address: the well must hold the very same resource object, not an equal one
        // loaded again.
        EXPECT_EQ(well->resource().get(), before.get());
        EXPECT_TRUE(recorder->paintLists.empty());
    }
    // The same files dropped are refused alike.
    for (const auto &c : cases) EXPECT_FALSE(well->performDragOperation(filesDrag(c.files).get())) << c.name;
    // The list has stayed empty through four pastes and four drops, so the single entry expected
    // below can only come from the movie.
    EXPECT_TRUE(recorder->paintLists.empty());

    // A movie file pasted goes in (a paste does not test the type), and is reported.
    pasteFiles({writeMovie(QStringLiteral("clip.mp4"))});
    well->paste();
    ASSERT_TRUE(well->resource());
    EXPECT_TRUE(well->resource()->isVideo());
    ASSERT_EQ(recorder->paintLists.size(), 1u);
    // The report carries the whole selection, and each paint in it must now hold the movie, not
    // just the one whose image the well was showing.
    for (const KesPaintPtr &p : recorder->paintLists.back()) EXPECT_TRUE(kesFirstResource(p->content())->isVideo());
}

TEST_F(KesResourceWellsTest, TheImageEditorReportsOnlyNewImagesAndTheOpenPanel)
{
    const auto panel = std::make_shared<KesTestFilePanel>();
    KesInstalled<KesFilePanel>::Override installedPanel(panel);
    const auto editor = KesImageEditorController::make();
    editor->setDelegate(recorder);
    const KesImagePtr image = KesImage::imageWithResource(KesImageResource::imageResourceWithURL(writeImage(QStringLiteral("a.png"), {9, 9}, Qt::red)));
    editor->setValueProvider(image, context);
    // Sends back the same pointer that setValueProvider was given, which the editor must recognise
    // as no edit.
    editor->sendEditedImage(image);
    EXPECT_TRUE(recorder->reports.empty()) << "the very object it holds";

    // Cancelled: nothing; a file that gives no resource: nothing; a picture: its image.
    const QUrl picture = writeImage(QStringLiteral("b.png"), {12, 6}, Qt::green);
    // The answers are lined up before any panel opens and are used up in this order, one for each
    // openDialog() below.
    panel->answerOpenWith(std::nullopt);
    panel->answerOpenWith(writeFile(QStringLiteral("broken.png"), "not a picture"));
    panel->answerOpenWith(picture);
    for (int i = 0; i < 3; ++i) {
        editor->openDialog();
        // The panel's answer arrives through the queues, so each round is finished before the next
        // panel opens.
        kesDrain();
    }
    ASSERT_EQ(panel->openRequests().size(), 3u);
    EXPECT_TRUE(panel->openRequests().front().types.contains(QStringLiteral("png")));
    ASSERT_EQ(recorder->reports.size(), 1u);
    // The width tells the files apart: 12 is b.png, while the image held before is 9 wide.
    // Together with the single report this shows that the cancelled and the broken rounds sent
    // nothing.
    EXPECT_EQ(kesFirstResource(recorder->reports[0])->pixelSize().width, 12);

    EXPECT_KES_ASSERTION(editor->setValueProvider(KesNumber::numberWithValue(1), context), "valueProvider.type == KesTypeImage");
}

TEST_F(KesResourceWellsTest, TheMoviePreviewsLabelsSeeksAndPlayer)
{
    const auto editor = KesVideoEditorController::make();
    editor->setDelegate(recorder);
    editor->setValueProvider(KesImage::zero(), context);
    KesVideoResourceView *preview = editor->videoView();
    // The seek times and the seek line's geometry further down are worked out from this 200 × 120
    // size.
    preview->resize(200, 120);
    EXPECT_EQ(preview->videoFormatLabel()->stringValue(), QString());
    EXPECT_EQ(preview->videoDurationLabel()->stringValue(), QString());
    EXPECT_EQ(preview->attributedStringValue().string(), QStringLiteral("Drop Movie File Here\n(or Double-Click to Open)"));
    EXPECT_FALSE(preview->player());

    KesTestMovieOptions options;
    // The two seconds return below as the 00:02 label and as the length that the pointer's x is
    // mapped onto.
    options.seconds = 2;
    options.firstRGB = 0xFF0000;
    options.restRGB = 0x0000FF;
    const QUrl file = writeMovie(QStringLiteral("clip.mp4"), options);
    const KesImageResourcePtr movie = KesImageResource::imageResourceWithURL(file);
    ASSERT_TRUE(movie);
    editor->setValueProvider(KesImage::imageWithResource(movie), context);
    ASSERT_TRUE(preview->player());
    EXPECT_NEAR(preview->duration(), 2, 0.05);
    EXPECT_EQ(preview->videoFormatLabel()->stringValue(), QStringLiteral("MP4 (") + KesByteCountText(movie->data().size()) + QLatin1Char(')'));
    EXPECT_EQ(preview->videoDurationLabel()->stringValue(), QStringLiteral("00:02"));
    // A frame has to be there before the seeks are counted, so that loading doesn't mix with
    // scrubbing.
    ASSERT_TRUE(kesWaitUntil([&] { return preview->player()->currentFrame() != nullptr; }));

    // Quick moves keep one seek running; when the pointer stops the frame is near the time under it.
    const std::shared_ptr<KesMoviePreviewPlayer> player = preview->player();
    // Counts are compared with this start value, since the player may have made seeks of its own
    // while loading. It is read before the pointer enters, so a seek begun by entering is counted
    // as well.
    const int seeksBefore = player->seeksStarted();
    pointAt(*preview, cg::Point(20, 60));
    preview->updateTrackingAreas();
    ASSERT_TRUE(preview->mouseOver());
    // No event loop turns between these moves, so the first seek is still running when the last
    // one comes. The later moves just replace the desired time.
    for (const double x : {20.0, 60.0, 100.0, 140.0, 150.0}) preview->scrubToPointerX(x);
    EXPECT_EQ(player->seeksStarted(), seeksBefore + 1);
    // The time is kept in units of 1/240 second: 150 of 200 points is three quarters of 2 seconds,
    // 1.5 s, or 360 units. It already names the latest position although the running seek aims at
    // an earlier one.
    EXPECT_EQ(preview->desiredSeekTime(), std::llround(2.0 * 150 / 200 * 240));
    ASSERT_TRUE(kesWaitUntil([&] { return !preview->isSeeking(); }));
    // When the first seek ends, the desired time has moved on, so a second one starts straight for
    // x = 150. The positions at 60, 100 and 140 never get a seek.
    EXPECT_EQ(player->seeksStarted(), seeksBefore + 2) << "one more seek to the latest time";
    EXPECT_NEAR(player->currentFrameTime(), 1.5, 0.1);

    // The seek line: (0, 0, 1, h − 6) at (x, 3), above the player, clamped to 4 … w − 5.
    EXPECT_EQ(preview->seekLayer()->opacity(), 1.0f);
    // The height is 120 − 6 = 114, which with the y of 3 leaves 3 points free at either end.
    EXPECT_EQ(preview->seekLayer()->bounds(), cg::Rect(0, 0, 1, 114));
    EXPECT_EQ(preview->seekLayer()->position(), cg::Point(150, 3));
    EXPECT_EQ(preview->seekLayer()->zPosition(), 1000);
    preview->scrubToPointerX(199.7);
    // The limit is 200 − 5 = 195, so the line stops short of the pointer at 199.7.
    EXPECT_EQ(preview->seekLayer()->position().x, 195);

    // Leaving hides the line and goes back to the first frame.
    pointAt(*preview, std::nullopt);
    preview->updateTrackingAreas();
    EXPECT_EQ(preview->seekLayer()->opacity(), 0.0f);
    // The line goes at once, but the way back is another seek. Both parts are needed, as the end
    // of seeking alone doesn't tell which frame is showing.
    ASSERT_TRUE(kesWaitUntil([&] { return !preview->isSeeking() && player->currentFrameTime() < 0.05; }));

    // The same data object keeps the player; equal bytes in another rebuild it.
    editor->setValueProvider(KesImage::imageWithResource(movie), context);
    // The image around it is new, but the resource and its data object are the same, so the
    // preview has no cause to load again.
    EXPECT_EQ(preview->player().get(), player.get());
    // Built from pointer and length to force a real copy. Copying the QByteArray itself would
    // share the buffer and not give separate data.
    const QByteArray copy(movie->data().constData(), movie->data().size());
    editor->setValueProvider(KesImage::imageWithResource(KesImageResource::imageResourceWithUTI(movie->UTI(), copy)), context);
    // The local player still holds the old object, so a new one can't be placed at the same
    // address and be mistaken for it.
    EXPECT_NE(preview->player().get(), player.get());
}

TEST_F(KesResourceWellsTest, TheMoviePreviewReportsDropsPastesAndDeletes)
{
    const auto panel = std::make_shared<KesTestFilePanel>();
    KesInstalled<KesFilePanel>::Override installedPanel(panel);
    const auto editor = KesVideoEditorController::make();
    editor->setDelegate(recorder);
    editor->setValueProvider(KesImage::zero(), context);
    KesVideoResourceView *preview = editor->videoView();
    const QUrl a = writeMovie(QStringLiteral("a.mp4"));
    const QUrl b = writeMovie(QStringLiteral("b.mp4"));
    const QUrl png = writeImage(QStringLiteral("still.png"), {8, 8}, Qt::red);

    // Two movie files: accepted on entry, the drop takes nothing; an image is refused.
    EXPECT_EQ(preview->draggingEntered(filesDrag({a, b}).get(), Qt::CopyAction), Qt::CopyAction);
    // As in the image well, entry judges the kind of file and the drop the number: two movies are
    // welcome but can't both be shown.
    EXPECT_FALSE(preview->performDragOperation(filesDrag({a, b}).get()));
    EXPECT_EQ(preview->draggingEntered(filesDrag({png}).get(), Qt::CopyAction), Qt::IgnoreAction);
    EXPECT_TRUE(recorder->reports.empty());

    // A pasted image file is reported as that image; a broken one not at all.
    pasteFiles({writeFile(QStringLiteral("broken.mp4"), "nothing")});
    // The suffix says movie, but the content gives no resource, so the paste ends without a
    // report.
    preview->paste();
    EXPECT_TRUE(recorder->reports.empty());
    pasteFiles({png});
    preview->paste();
    ASSERT_EQ(recorder->reports.size(), 1u);
    // A paste doesn't test the type as entering a drag does, so the PNG refused above goes through
    // here and is reported as a still image.
    EXPECT_FALSE(kesFirstResource(recorder->reports.back())->isVideo());

    // The delete action on the focused preview reports an image without resources.
    QKeyEvent deleteKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers before it returns, so the report can be checked on the next line without
    // turning a loop.
    QApplication::sendEvent(preview, &deleteKey);
    ASSERT_EQ(recorder->reports.size(), 2u);
    EXPECT_FALSE(kesFirstResource(recorder->reports.back()));

    // A double click asks for the open panel.
    panel->answerOpenWith(a);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), preview->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    // The answer has to be lined up before this, because the double click opens the panel right
    // away. The answer itself comes later through the queues, hence the wait for the third report.
    QApplication::sendEvent(preview, &doubleClick);
    ASSERT_TRUE(kesWaitUntil([&] { return recorder->reports.size() == 3; }));
    EXPECT_TRUE(kesFirstResource(recorder->reports.back())->isVideo());
    EXPECT_EQ(panel->openRequests().size(), 1u);
}
