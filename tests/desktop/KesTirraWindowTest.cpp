// The real tirra on a desktop of the test's own (KesTestDesktop): its window
// with an untitled document, saving through Qt's own file dialog and opening
// the file again, a rectangle drawn with the toolbar's tool kept in the file,
// a file written without the application, Zoom to Fit from a close-up
// drawing the whole scene in every frame of the way, documents holding
// extreme numbers opened and dragged, a second launch handing its file to
// the first, the refusal to start without a Vulkan
// device, the README's command, and the welcome window floating above the
// first window until its check box is cleared, and the scene kept on screen
// while the View menu switches renderers. Every picture is grabbed from the
// screen, checked at named points and kept beside the program to be looked at.
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "document/KesDocument.h"
#include "editor/KesAction.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesColor.h"
#include "values/KesShadow.h"

#include "KesTestDesktop.h"
#include "KesTestDocument.h"
#include "KesTestImageComparison.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QLibraryInfo>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QPainter>
#include <gtest/gtest.h>
#include <iostream>
#include <tuple>

namespace {

const QString kesTirra = QStringLiteral(KES_DESKTOP_TIRRA);

QColor kesArtColour(const KesArtColorPtr &colour)
{
    const cg::RGBA rgba = colour->rgba();
    return QColor::fromRgbF(float(rgba.r), float(rgba.g), float(rgba.b));
}

// What the window shows on its canvas: the workspace around the scenes, as
// the GPU renderer clears it, and a new scene's white fill.
const QColor kesWorkspace = kesArtColour(KesArtSheetEditor::workspaceColor());
const QColor kesSceneGround(255, 255, 255);

// The smallest rectangle holding every pixel of the colour (within a
// level), inside the area; empty when there is none.
QRect kesAreaOfColour(const QImage &picture, const QColor &colour, QRect area = {})
{
    if (area.isNull()) area = picture.rect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) > 1 || std::abs(c.green() - colour.green()) > 1 || std::abs(c.blue() - colour.blue()) > 1) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The inspector's column along the window's right edge: 194 points beside
// the legacy scroll bars of the test's X server. Its scroller line is of the
// workspace's grey, so searches for the canvas leave the column out.
constexpr int kesInspectorColumn = 194;

// Where the workspace shows left of the inspector: the canvas.
QRect kesCanvasArea(const QImage &picture, QRect area = {})
{
    if (area.isNull()) area = picture.rect();
    return kesAreaOfColour(picture, kesWorkspace, area.intersected(QRect(0, 0, picture.width() - kesInspectorColumn, picture.height())));
}

bool kesNearColour(const QColor &actual, const QColor &expected, int tolerance = 2)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// A document of one scene, the untitled document's size, holding one red
// rectangle, written through the document without the application.
const QColor kesBoxColour(255, 0, 0);
constexpr QRectF kesBoxFrame(80, 120, 160, 100);

// The model written to the file through a document, without the application.
void kesWriteDocument(const QString &path, const KesModelPtr &model)
{
    // Writing needs no commands: none are looked up.
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{};
    const KesDocumentPtr document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(model), environment);
    ASSERT_EQ(document->repository()->saveAsURL(QUrl::fromLocalFile(path), QUrl()), nullptr);
}

// The red box, with the attributes given beside its frame.
KesLayerPtr kesRedBox(kes_test_document::Numbers numbers = {})
{
    using namespace kes_test_document;
    const KesLayerPtr box = layer(KesLayerKind_Rectangle, "Box",
                                  {{"left", kesBoxFrame.left()}, {"top", kesBoxFrame.top()}, {"width", kesBoxFrame.width()}, {"height", kesBoxFrame.height()}})
                                ->replacingFill(KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(1, 0, 0, 1), KesAttributeFillPrefix),
                                                                       true, KesAttributeFillPrefix));
    return numbers.size() ? box->changingAttributes(kes_test_document::numbers(numbers)) : box;
}

void kesWriteBoxDocument(const QString &path)
{
    kesWriteDocument(path, kes_test_document::model({kes_test_document::scene("Scene 1", {kesRedBox()}, cg::Rect(0, 0, 320, 568))}));
}

class KesTirraWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (desktop.problem()) GTEST_SKIP() << desktop.problem();
        ASSERT_TRUE(home.isValid());
        // The welcome window stays out of the way of the document windows
        // unless a test asks for it.
        writeShowsWelcome(false);
    }

    // The preference the next launch reads, in a preferences file of its own.
    void writeShowsWelcome(bool shows) { ASSERT_TRUE(home.writeShowsWelcome(shows)); }

    std::unique_ptr<KesTestDesktopProgram> launch(const QStringList &arguments, KesTestVulkanDriver driver = KesTestVulkanDriver::CPU)
    {
        return std::make_unique<KesTestDesktopProgram>(desktop, home, kesTirra, arguments, driver,
                                                       QHash<QString, QString>{{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}});
    }

    // The X id of the next window whose canvas painted; empty when none did.
    static QString firstWindow(KesTestDesktopProgram &tirra)
    {
        return tirra.waitForLine(QStringLiteral("first-frame ")).value_or(QString());
    }

    // The program's welcome windows (its title is the greeting).
    QStringList welcomeWindowsOf(const KesTestDesktopProgram &tirra) const
    {
        return desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra.pid()), QStringLiteral("--name"), QStringLiteral("^Welcome to Tirra$")});
    }

    // What the window shows, also kept in the build folder under the name.
    QImage grab(const QString &window, const QString &name)
    {
        const QImage picture = desktop.grabWindow(QStringLiteral(KES_WINDOW_GRAB), window, QDir(home.root()).filePath(name + QStringLiteral(".png")));
        const QString kept = QStringLiteral(KES_DESKTOP_SCREENSHOTS "/") + name + QStringLiteral(".png");
        if (!picture.isNull() && picture.save(kept)) std::cout << "Screenshot: " << kept.toStdString() << "\n";
        return picture;
    }

    // Saves the window's document as the file through the Save As dialog,
    // typing its path, then quits the application with its key; the
    // pictures of the way are kept under names beginning with the given one.
    void saveAsThroughTheDialogAndQuit(KesTestDesktopProgram &tirra, const QString &window, const QString &path, const QString &pictures)
    {
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+s")));
        const QStringList dialogs = desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra.pid()), QStringLiteral("--name"), QStringLiteral("^Save As$")});
        ASSERT_EQ(dialogs.size(), 1) << tirra.output().toStdString();
        ASSERT_TRUE(desktop.focusWindow(dialogs.front()));
        // The name field has the focus, its suggestion selected: the path replaces it.
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(desktop.typeText(path));
        grab(dialogs.front(), pictures + QStringLiteral("-dialog"));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        // Saved, the window takes the file's name. The save runs after the
        // key, and a search over the program's windows may fail while the
        // dialog's window goes away: the window's own name and the file are
        // read until both show the save (or the guard passes).
        const QString name = QFileInfo(path).completeBaseName();
        const auto saved = [&] { return desktop.windowName(window).startsWith(name) && QFileInfo(path).isFile(); };
        QElapsedTimer guard;
        guard.start();
        while (!saved() && guard.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
        EXPECT_TRUE(desktop.windowName(window).startsWith(name)) << desktop.windowName(window).toStdString();
        EXPECT_TRUE(QFileInfo(path).isFile());
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
        const int exitCode = tirra.waitForExit();
        EXPECT_EQ(exitCode, 0) << tirra.output().toStdString();
        if (exitCode != 0) grab(window, pictures + QStringLiteral("-not-quit"));
    }

    QString preferences() const
    {
        QFile file(QDir(home.configuration()).filePath(QStringLiteral("Tirra/preferences.json")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    KesTestDesktop desktop;
    KesTestDesktopHome home;
};

} // namespace

// The alert a start without any Vulkan device must show: the texts name
// this platform's graphics interface, and one button quits.
TEST_F(KesTirraWindowTest, WithoutAVulkanDeviceOnlyTheAlertShowsAndItsButtonQuits)
{
    const QString message = QStringLiteral("Tirra cannot run on your computer.");
    const QString informative = QStringLiteral("Unfortunately, Tirra requires support for Vulkan, which is only available on newer computers.");
    KesTestDesktopProgram reference(desktop, home, QStringLiteral(KES_DESKTOP_ALERT_PROBE), {message, informative, QStringLiteral("Quit Tirra")});
    const std::optional<QString> referenceWindow = reference.waitForLine(QStringLiteral("painted "));
    ASSERT_TRUE(referenceWindow) << reference.output().toStdString();
    const QImage expected = grab(*referenceWindow, QStringLiteral("no-device-expected"));
    ASSERT_FALSE(expected.isNull());
    ASSERT_TRUE(desktop.focusWindow(*referenceWindow));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    ASSERT_EQ(reference.waitForExit(), 0);

    const auto tirra = launch({}, KesTestVulkanDriver::None);
    const QStringList windows = desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())});
    ASSERT_EQ(windows.size(), 1) << tirra->output().toStdString();
    // The box maps before it paints: the screen is read until it shows the
    // alert (or the guard passes).
    QImage shown;
    QElapsedTimer guard;
    guard.start();
    do shown = grab(windows.front(), QStringLiteral("no-device"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !(shown.size() == expected.size() && kesImageDifference(shown, expected, 8).pixelsOver == 0));
    EXPECT_TRUE(kesImagesMatch(shown, expected, {.channelTolerance = 8, .pixelBudget = 0}));
    // Nothing else opened: no document window, no canvas.
    EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}), windows);
    EXPECT_FALSE(tirra->output().contains(QStringLiteral("first-frame")));

    ASSERT_TRUE(desktop.focusWindow(windows.front()));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    const int exitCode = tirra->waitForExit();
    EXPECT_NE(exitCode, -1) << tirra->output().toStdString();
    EXPECT_FALSE(preferences().contains(QStringLiteral("app_launch"))) << preferences().toStdString();
}

// Where the scene of a window lies on the screen: the white of its ground
// inside its one-pixel border, surrounded by the workspace.
QRect kesSceneOnScreen(const QImage &shown)
{
    // The canvas is where the workspace shows; the toolbar's icons and the
    // panels keep their own whites outside it.
    const QRect canvas = kesCanvasArea(shown);
    EXPECT_GT(canvas.width(), 400);
    EXPECT_GT(canvas.height(), 400);
    const QRect ground = kesAreaOfColour(shown, kesSceneGround, canvas);
    EXPECT_FALSE(ground.isEmpty());
    if (ground.isEmpty()) return {};
    const QRect scene = ground.adjusted(-1, -1, 1, 1);
    const QPoint middle = scene.center();
    EXPECT_TRUE(kesNearColour(shown.pixelColor(middle), kesSceneGround));
    EXPECT_LT(shown.pixelColor(scene.left(), middle.y()).lightness(), 60) << "the scene's border";
    EXPECT_LT(shown.pixelColor(middle.x(), scene.bottom()).lightness(), 60) << "the scene's border";
    for (const QPoint &outside : {QPoint(scene.left() - 6, middle.y()), QPoint(scene.right() + 6, middle.y()), QPoint(middle.x(), scene.bottom() + 6)})
        EXPECT_TRUE(kesNearColour(shown.pixelColor(outside), kesWorkspace))
            << outside.x() << "," << outside.y() << " " << shown.pixelColor(outside).name().toStdString();
    return scene;
}

TEST_F(KesTirraWindowTest, AnUntitledDocumentsWindowShowsItsPaintedScene)
{
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    EXPECT_TRUE(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}).contains(window));
    EXPECT_TRUE(desktop.windowName(window).startsWith(QStringLiteral("Untitled"))) << desktop.windowName(window).toStdString();
    const QImage shown = grab(window, QStringLiteral("untitled"));
    ASSERT_FALSE(shown.isNull());
    // "Scene 1" at 100 %, with the toolbar above the canvas and the sidebar
    // beside it in the window's dark colour.
    const QRect scene = kesSceneOnScreen(shown);
    ASSERT_FALSE(scene.isEmpty());
    EXPECT_EQ(scene.size(), QSize(320, 568));
    // The canvas's edges, walking out from the scene through the workspace.
    QPoint left(scene.left() - 2, scene.center().y()), top(scene.center().x(), scene.top() - 2);
    while (left.x() > 0 && kesNearColour(shown.pixelColor(left - QPoint(1, 0)), kesWorkspace)) left.rx()--;
    while (top.y() > 0 && kesNearColour(shown.pixelColor(top - QPoint(0, 1)), kesWorkspace)) top.ry()--;
    EXPECT_GT(left.x(), 100);
    EXPECT_GT(top.y(), 30);
    const QColor dark = kesArtColour(KesArtSheetEditor::tirraWindowColor());
    EXPECT_TRUE(kesNearColour(shown.pixelColor(top - QPoint(0, 20)), dark)) << "the toolbar " << top.y();
    EXPECT_TRUE(kesNearColour(shown.pixelColor(left - QPoint(60, 0)), dark)) << "the sidebar " << left.x();
}

// The picture without the canvas's two overlay scrollers: they flash as the
// window opens and fade soon after, so a grab shows them or not by its
// moment. The strips along the canvas's right and bottom edges are painted
// in the workspace's colour.
QImage kesWithoutOverlayScrollers(QImage picture, const QRect &canvas)
{
    constexpr int strip = 16;
    QPainter painter(&picture);
    painter.fillRect(QRect(canvas.right() - strip + 1, canvas.top(), strip, canvas.height()), kesWorkspace);
    painter.fillRect(QRect(canvas.left(), canvas.bottom() - strip + 1, canvas.width(), strip), kesWorkspace);
    return picture;
}

// The untitled window as it first shows: the inspector in its column at the
// right edge, empty with nothing selected, and the placeholders of the
// panels still to come. The picture in images/ was grabbed from the window
// once the inspector had entered through its factory. A panel that lands
// draws another window, and its picture replaces this one. The screen is read until it
// shows the picture (or the guard passes), as the window may still be
// painting when its canvas reports its first frame.
TEST_F(KesTirraWindowTest, TheUntitledWindowLooksAsItsPictureWithThePanelsPlaceholders)
{
    const QImage picture(QStringLiteral(KES_DESKTOP_IMAGES "/untitled-window.png"));
    ASSERT_EQ(picture.size(), QSize(1280, 800));
    // The canvas of the picture: where the workspace shows.
    const QRect canvas = kesCanvasArea(picture);
    ASSERT_GT(canvas.width(), 400);
    const QImage expected = kesWithoutOverlayScrollers(picture.convertToFormat(QImage::Format_ARGB32), canvas);
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    QImage shown;
    QElapsedTimer guard;
    guard.start();
    do shown = kesWithoutOverlayScrollers(grab(window, QStringLiteral("untitled-window")).convertToFormat(QImage::Format_ARGB32), canvas);
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !(shown.size() == expected.size() && kesImageDifference(shown, expected, 2).pixelsOver == 0));
    EXPECT_TRUE(kesImagesMatch(shown, expected, {.channelTolerance = 2, .pixelBudget = 0}));
}

// The scene and a margin of workspace around it.
QImage kesSceneSurroundings(const QImage &shown, const QRect &scene)
{
    return shown.copy(scene.adjusted(-12, -12, 12, 12));
}

TEST_F(KesTirraWindowTest, SavedAsThroughTheDialogTheSceneOpensAgainFromItsFile)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Saved Card.tirra"));
    QImage before;
    {
        const auto tirra = launch({});
        const QString window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        before = grab(window, QStringLiteral("save-as-before"));
        saveAsThroughTheDialogAndQuit(*tirra, window, path, QStringLiteral("save-as"));
        if (HasFatalFailure()) return;
    }
    // A start with a device queued its launch, unlike one without.
    EXPECT_TRUE(preferences().contains(QStringLiteral("app_launch")));

    const auto again = launch({path});
    const QString window = firstWindow(*again);
    ASSERT_FALSE(window.isEmpty()) << again->output().toStdString();
    EXPECT_TRUE(desktop.windowName(window).startsWith(QStringLiteral("Saved Card"))) << desktop.windowName(window).toStdString();
    const QImage after = grab(window, QStringLiteral("save-as-reopened"));
    const QRect sceneBefore = kesSceneOnScreen(before), sceneAfter = kesSceneOnScreen(after);
    ASSERT_FALSE(sceneBefore.isEmpty());
    EXPECT_EQ(sceneAfter.size(), sceneBefore.size());
    EXPECT_TRUE(kesImagesMatch(kesSceneSurroundings(after, sceneAfter), kesSceneSurroundings(before, sceneBefore), {.channelTolerance = 2}));
}

// The rectangle of kesWriteBoxDocument where the scene lies on screen.
void kesExpectBoxInScene(const QImage &shown)
{
    const QRect scene = kesSceneOnScreen(shown);
    ASSERT_FALSE(scene.isEmpty());
    const double zoom = scene.width() / 320.0;
    EXPECT_NEAR(zoom, 1.0, 0.01);
    const QRectF expected(scene.left() + kesBoxFrame.left() * zoom, scene.top() + kesBoxFrame.top() * zoom, kesBoxFrame.width() * zoom,
                          kesBoxFrame.height() * zoom);
    const QRect box = kesAreaOfColour(shown, kesBoxColour, scene);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.left(), expected.left(), 1);
    EXPECT_NEAR(box.top(), expected.top(), 1);
    EXPECT_NEAR(box.width(), expected.width(), 2);
    EXPECT_NEAR(box.height(), expected.height(), 2);
    // Named points: the box's middle, the scene just above and left of it.
    EXPECT_TRUE(kesNearColour(shown.pixelColor(expected.center().toPoint()), kesBoxColour));
    EXPECT_TRUE(kesNearColour(shown.pixelColor(QPointF(expected.center().x(), expected.top() - 4).toPoint()), kesSceneGround));
    EXPECT_TRUE(kesNearColour(shown.pixelColor(QPointF(expected.left() - 4, expected.center().y()).toPoint()), kesSceneGround));
}

TEST_F(KesTirraWindowTest, AFileWrittenWithoutTheApplicationShowsItsRectangle)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    EXPECT_TRUE(desktop.windowName(window).startsWith(QStringLiteral("Box"))) << desktop.windowName(window).toStdString();
    // Only the file's window: no untitled document beside it.
    EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}), QStringList{window});
    kesExpectBoxInScene(grab(window, QStringLiteral("box")));
}

// The pixels inside a scene that are neither its white ground nor its red
// box (nor a mix of the two at the box's edges): the dark of a part the
// frame left undrawn. The scene lies inside its black one-pixel border,
// which the frame draws around it however much of it is drawn.
int kesUndrawnPixelsInScene(const QImage &shown, const QRect &canvas)
{
    QRect scene;
    for (int y = canvas.top(); y <= canvas.bottom(); ++y)
        for (int x = canvas.left(); x <= canvas.right(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) <= 2) scene = scene.united(QRect(x, y, 1, 1));
        }
    if (scene.width() < 100 || scene.height() < 100) return -1;
    int undrawn = 0;
    // The overlay scrollers flash along the canvas's right and bottom edges
    // while the zoom changes: their strips are not the scene's to draw.
    constexpr int scrollerStrip = 16;
    const QRect inside = scene.adjusted(2, 2, -2, -2).intersected(canvas.adjusted(0, 0, -scrollerStrip, -scrollerStrip));
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (std::max({shown.pixelColor(x, y).red(), shown.pixelColor(x, y).green(), shown.pixelColor(x, y).blue()}) < 200) ++undrawn;
    return undrawn;
}

// Zoomed in until the scene covers the canvas, then Zoom to Fit Everything:
// every frame of the way back, the quick ones drawn from the zoomed-in
// rendering included, shows the scene white where it is white.
TEST_F(KesTirraWindowTest, ZoomToFitFromCloseUpShowsTheWholeSceneInEveryFrame)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    // The canvas: the workspace on the row and the column through the scene's middle.
    const QImage before = grab(window, QStringLiteral("zoom-fit-before"));
    const QPoint middle = kesSceneOnScreen(before).center();
    const QRect row = kesCanvasArea(before, QRect(0, middle.y(), before.width(), 1));
    const QRect column = kesAreaOfColour(before, kesWorkspace, QRect(middle.x(), 0, 1, before.height()));
    const QRect canvas(QPoint(row.left(), column.top()), QPoint(row.right(), column.bottom()));
    ASSERT_GT(canvas.width(), 400);
    ASSERT_GT(canvas.height(), 400);
    ASSERT_TRUE(desktop.focusWindow(window));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+equal")));
        QThread::msleep(400);
    }
    const QImage close = grab(window, QStringLiteral("zoom-fit-close-up"));
    ASSERT_FALSE(close.isNull());
    const QRect closeGround = kesAreaOfColour(close, kesSceneGround, canvas);
    ASSERT_GE(closeGround.width(), canvas.width() - 4) << "the scene does not cover the canvas when zoomed in";
    ASSERT_GE(closeGround.height(), canvas.height() - 4) << "the scene does not cover the canvas when zoomed in";

    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+1")));
    for (int frame = 0; frame < 8; ++frame) {
        const QImage shown = grab(window, QStringLiteral("zoom-fit-%1").arg(frame));
        ASSERT_FALSE(shown.isNull());
        const QRect ground = kesAreaOfColour(shown, kesSceneGround, canvas);
        if (ground.width() >= canvas.width() - 4 && ground.height() >= canvas.height() - 4) continue; // still the close-up
        EXPECT_EQ(kesUndrawnPixelsInScene(shown, canvas), 0) << "frame " << frame;
    }
    QThread::msleep(500);
    const QImage fitted = grab(window, QStringLiteral("zoom-fit-after"));
    EXPECT_EQ(kesUndrawnPixelsInScene(fitted, canvas), 0);
    EXPECT_FALSE(kesSceneOnScreen(fitted).isEmpty());
}

// A picture or text pasted from another program (xclip here) while nothing
// can import it: the alert says so, and the document is left unchanged (its
// window shows no unsaved change).
TEST_F(KesTirraWindowTest, PastedPicturesAndTextSayImportIsNotAvailableAndChangeNothing)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const QString png = QDir(home.root()).filePath(QStringLiteral("dot.png"));
    QImage dot(8, 8, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(png));
    const QString text = QDir(home.root()).filePath(QStringLiteral("words.txt"));
    QFile words(text);
    ASSERT_TRUE(words.open(QIODevice::WriteOnly));
    words.write("Words from a terminal");
    words.close();
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QString title = desktop.windowName(window);

    const struct {
        const char *name, *target;
        QString file;
    } cases[] = {{"a picture", "image/png", png}, {"text", "UTF8_STRING", text}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // xclip owns the clipboard in the foreground until it is stopped.
        QProcess clipboard;
        clipboard.setProcessEnvironment(desktop.clientEnvironment());
        clipboard.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                  QString::fromLatin1(c.target), QStringLiteral("-i"), c.file});
        ASSERT_TRUE(clipboard.waitForStarted());
        QThread::msleep(300); // xclip takes the selection after it started
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+v")));

        QStringList alerts;
        QElapsedTimer guard;
        guard.start();
        while (alerts.isEmpty() && guard.elapsed() < kesTestDesktopGuardMilliseconds) {
            for (const QString &shown : desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}))
                if (shown != window) alerts << shown;
        }
        clipboard.kill();
        clipboard.waitForFinished();
        ASSERT_EQ(alerts.size(), 1) << tirra->output().toStdString();
        EXPECT_FALSE(grab(alerts.front(), QStringLiteral("import-not-available-") + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'))).isNull());
        EXPECT_TRUE(tirra->waitForLine(QStringLiteral("No importer is installed"))) << tirra->output().toStdString();
        ASSERT_TRUE(desktop.focusWindow(alerts.front()));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        EXPECT_EQ(desktop.windowName(window), title) << "no unsaved change";
    }
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
    EXPECT_EQ(tirra->waitForExit(), 0) << tirra->output().toStdString();
}

// The program's visible windows now, bottom first as X stacks them; empty
// when it shows none.
QStringList kesVisibleWindowsOf(const KesTestDesktop &desktop, qint64 pid)
{
    const std::optional<QString> found =
        desktop.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)}, 5000);
    return found ? found->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// Waits until the program shows a window that is not among the known ones;
// empty when none came.
QString kesNextWindowOf(const KesTestDesktop &desktop, qint64 pid, const QStringList &known)
{
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds) {
        for (const QString &window : kesVisibleWindowsOf(desktop, pid))
            if (!known.contains(window)) return window;
    }
    return {};
}

// Opens the menu whose title is the given run of text along the menu bar
// (0 File, 1 Edit, 2 Insert, 3 Arrange, 4 View) with a click on it, and
// once its list shows (one more window of the program) presses the keys in
// it. The list's window, when asked, is answered before the keys.
bool kesChooseFromTheMenuBar(const KesTestDesktop &desktop, const KesTestDesktopProgram &tirra, const QString &window, const QImage &shown, int titleIndex,
                             const QStringList &keys, QString *list = nullptr)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0, gap = 99; x < shown.width(); ++x) {
        bool text = false;
        for (int y = 2; y < 18 && !text; ++y) text = shown.pixelColor(x, y).lightness() < 100;
        if (!text) {
            ++gap;
            continue;
        }
        if (gap >= 6) runs.emplace_back(x, x);
        runs.back().second = x;
        gap = 0;
    }
    if (int(runs.size()) <= titleIndex) return false;
    const int title = (runs[titleIndex].first + runs[titleIndex].second) / 2;
    const QStringList known = kesVisibleWindowsOf(desktop, tirra.pid());
    if (!desktop.focusWindow(window)) return false;
    if (!desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(title), QStringLiteral("10"), QStringLiteral("click"),
                          QStringLiteral("1")}))
        return false;
    const QString opened = kesNextWindowOf(desktop, tirra.pid(), known);
    if (opened.isEmpty()) return false;
    if (list) *list = opened;
    QStringList arguments;
    for (const QString &key : keys) arguments << QStringLiteral("key") << key;
    return arguments.isEmpty() || desktop.xdotool(arguments).has_value();
}

// Chooses the other renderer from the View menu: the up arrow wraps from the
// top to the last entry that can be chosen: the menu ends with Layer
// Rendering and GPU Rendering, the one in use disabled.
bool kesChooseTheOtherRendererFromTheViewMenu(const KesTestDesktop &desktop, const KesTestDesktopProgram &tirra, const QString &window, const QImage &shown)
{
    return kesChooseFromTheMenuBar(desktop, tirra, window, shown, 4, {QStringLiteral("Up"), QStringLiteral("Return")});
}

// View > Layer Rendering shows the file's box through the layer renderer;
// View > GPU Rendering again shows it at once, with no edit in between.
TEST_F(KesTirraWindowTest, SwitchingRenderersFromTheViewMenuKeepsTheSceneShown)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    QImage shown = grab(window, QStringLiteral("renderer-gpu"));
    kesExpectBoxInScene(shown);
    // The layer renderer paints its own workspace, without the scenes'
    // borders: there the box alone is looked for.
    for (const auto &[entry, picture, wholeScene] :
         {std::tuple{"Layer Rendering", "renderer-layers", false}, std::tuple{"GPU Rendering", "renderer-gpu-again", true}}) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(kesChooseTheOtherRendererFromTheViewMenu(desktop, *tirra, window, shown));
        // The box shows as soon as the menu has gone (or the guard passes).
        QElapsedTimer guard;
        guard.start();
        do shown = grab(window, QString::fromLatin1(picture));
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesAreaOfColour(shown, kesBoxColour).width() < kesBoxFrame.width() - 2);
        EXPECT_NEAR(kesAreaOfColour(shown, kesBoxColour).width(), kesBoxFrame.width(), 2);
        EXPECT_NEAR(kesAreaOfColour(shown, kesBoxColour).height(), kesBoxFrame.height(), 2);
        if (wholeScene) kesExpectBoxInScene(shown);
    }
}

// Documents holding the numbers a stored document may hold at the edges of
// what the reader takes, one number in one field each (a size, scale,
// stroke width, miter limit, text size, letter spacing, scene position or
// shadow blur): each opens to its first frame, takes a drag across the
// canvas, and still answers the quit key within ten seconds (by quitting
// or by asking to save the drag's change).
TEST_F(KesTirraWindowTest, DocumentsOfExtremeNumbersOpenAndTakeADrag)
{
    using namespace kes_test_document;
    struct Case {
        QString name;
        KesModelPtr model;
    };
    const auto inScene = [](KesLayerArray layers, cg::Rect frame = cg::Rect(0, 0, 320, 568)) { return model({scene("Scene 1", std::move(layers), frame)}); };
    std::vector<Case> cases;
    for (const double number : {1e9, -1e9, 3.4e38, -3.4e38}) {
        const QString n = QString::number(number, 'g', 3);
        // Sizes are positive in the model.
        if (number > 0) {
            cases.push_back({QStringLiteral("width ") + n, inScene({kesRedBox({{"width", number}})})});
            cases.push_back({QStringLiteral("height ") + n, inScene({kesRedBox({{"height", number}})})});
        }
        cases.push_back({QStringLiteral("scale ") + n, inScene({kesRedBox({{"scale", number}})})});
        const KesLayerPtr stroked = kesRedBox()->replacingStroke(KesStroke::defaultStroke());
        cases.push_back({QStringLiteral("stroke width ") + n, inScene({stroked->changingAttributes(numbers({{"stroke_width", number}}))})});
        cases.push_back({QStringLiteral("miter limit ") + n,
                         inScene({stroked->changingAttributes(numbers({{"stroke_width", 8}, {"stroke_miterLimit", number}}))})});
        const KesLayerPtr text = layer(KesLayerKind_Text, "Label", {{"left", 40}, {"top", 40}, {"width", 200}, {"height", 60}});
        if (number > 0) cases.push_back({QStringLiteral("text size ") + n, inScene({text->changingAttributes(numbers({{"fontSize", number}}))})});
        cases.push_back({QStringLiteral("letter spacing ") + n, inScene({text->changingAttributes(numbers({{"characterSpacing", number}}))})});
        cases.push_back({QStringLiteral("scene left ") + n, inScene({kesRedBox()}, cg::Rect(number, 0, 320, 568))});
    }
    for (const double radius : {1e9, 3.4e38, 1e308}) {
        const auto shadow = KesShadowContainer::containerWithShadow(KesShadow::shadowWithColor(KesColor::colorWithRed(0, 0, 0, 1), {0, 10}, radius), true,
                                                                   KesAttributeOuterShadowPrefix);
        cases.push_back({QStringLiteral("shadow blur ") + QString::number(radius, 'g', 3), inScene({kesRedBox()->replacingOuterShadow(shadow)})});
    }
    constexpr int answerMilliseconds = 10000;
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = QDir(home.root()).filePath(QStringLiteral("Extreme %1.tirra").arg(index++));
        kesWriteDocument(path, c.model);
        if (HasFatalFailure()) return;
        const auto tirra = launch({path});
        const std::optional<QString> first = tirra->waitForLine(QStringLiteral("first-frame "), answerMilliseconds);
        ASSERT_TRUE(first.has_value()) << tirra->output().toStdString();
        const QString window = *first;
        const std::optional<QRect> frame = desktop.windowGeometry(window);
        ASSERT_TRUE(frame.has_value());
        const auto at = [&](int x, int y) {
            return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y)};
        };
        const QPoint middle(frame->width() / 2, frame->height() / 2);
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool(at(middle.x(), middle.y()) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                    at(middle.x() + 30, middle.y() + 20) + at(middle.x() + 60, middle.y() + 40) +
                                    QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
        const int exitCode = tirra->waitForExit(answerMilliseconds);
        if (exitCode == -1) {
            // Still running: it answered if it asks whether to save.
            const QStringList windows = desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}, answerMilliseconds);
            EXPECT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
            EXPECT_GE(windows.size(), 2) << tirra->output().toStdString();
            if (windows.size() < 2) grab(window, QStringLiteral("extreme-") + QString::number(index));
        } else {
            EXPECT_EQ(exitCode, 0) << tirra->output().toStdString();
        }
    }
}

// The first creation tool of the toolbar, where its icon shows in the band
// above the canvas: the first yellow pixel from the window's left edge on the
// band's middle row. The band is found walking up from the scene through the
// workspace, then through the toolbar's dark colour.
QPoint kesRectangleToolOnScreen(const QImage &shown, const QRect &scene)
{
    const QColor dark = kesArtColour(KesArtSheetEditor::tirraWindowColor());
    QPoint walk(scene.center().x(), scene.top() - 2);
    while (walk.y() > 0 && kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), kesWorkspace)) walk.ry()--;
    const int canvasTop = walk.y();
    while (walk.y() > 0 && !kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), dark)) walk.ry()--;
    const int toolbarBottom = walk.y();
    while (walk.y() > 0 && kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), dark)) walk.ry()--;
    EXPECT_GT(toolbarBottom - walk.y(), 20) << "the toolbar above the canvas at " << canvasTop;
    const int row = (walk.y() + toolbarBottom) / 2;
    // The creation tools are drawn in yellow; the layers-and-history switch
    // before them is not.
    for (int x = 0; x < scene.left(); ++x) {
        const QColor pixel = shown.pixelColor(x, row);
        if (pixel.hsvSaturation() > 150 && pixel.value() > 150 && pixel.hsvHue() >= 30 && pixel.hsvHue() <= 60) return QPoint(x + 8, row);
    }
    return {};
}

// Drawn with the Rectangle tool by a drag from the top left to the bottom
// right corner, in the scene's coordinates.
constexpr QRectF kesDraggedFrame(60, 100, 160, 130);

TEST_F(KesTirraWindowTest, ARectangleDrawnWithTheToolbarIsSavedAndOpensAgain)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Drawn.tirra"));
    {
        const auto tirra = launch({});
        const QString window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        const QImage untitled = grab(window, QStringLiteral("drawn-untitled"));
        const QRect scene = kesSceneOnScreen(untitled);
        ASSERT_FALSE(scene.isEmpty());
        const QPoint tool = kesRectangleToolOnScreen(untitled, scene);
        ASSERT_FALSE(tool.isNull());
        const auto at = [&](QPointF inScene) {
            const QPoint p = scene.topLeft() + inScene.toPoint();
            return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
        };
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(tool.x()), QString::number(tool.y()),
                                     QStringLiteral("click"), QStringLiteral("1")}));
        // X delivers the events in order: the press, the moves and the
        // release reach the canvas after the tool changed, and the keys of
        // the save after the drag.
        ASSERT_TRUE(desktop.xdotool(at(kesDraggedFrame.topLeft()) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                    at(kesDraggedFrame.center()) + at(kesDraggedFrame.bottomRight()) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
        // The canvas is read until the rectangle shows in the middle of the
        // drag (or the guard passes).
        const QPoint middle = scene.topLeft() + kesDraggedFrame.center().toPoint();
        QImage drawn;
        QElapsedTimer guard;
        guard.start();
        do drawn = grab(window, QStringLiteral("drawn"));
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesNearColour(drawn.pixelColor(middle), kesSceneGround));
        ASSERT_FALSE(kesNearColour(drawn.pixelColor(middle), kesSceneGround)) << tirra->output().toStdString();
        saveAsThroughTheDialogAndQuit(*tirra, window, path, QStringLiteral("drawn"));
        if (HasFatalFailure()) return;
    }

    const auto again = launch({path});
    const QString window = firstWindow(*again);
    ASSERT_FALSE(window.isEmpty()) << again->output().toStdString();
    const QImage shown = grab(window, QStringLiteral("drawn-reopened"));
    const QRect scene = kesSceneOnScreen(shown);
    ASSERT_FALSE(scene.isEmpty());
    const QRectF expected = kesDraggedFrame.translated(scene.topLeft());
    // Named points: the rectangle's middle is drawn in a colour of its own,
    // which fills it to the dragged corners; the scene shows just outside.
    const QColor fill = shown.pixelColor(expected.center().toPoint());
    EXPECT_FALSE(kesNearColour(fill, kesSceneGround, 8)) << fill.name().toStdString();
    const QRect drawn = kesAreaOfColour(shown, fill, scene.adjusted(1, 1, -1, -1));
    EXPECT_NEAR(drawn.left(), expected.left(), 2);
    EXPECT_NEAR(drawn.top(), expected.top(), 2);
    EXPECT_NEAR(drawn.right() + 1, expected.right(), 2);
    EXPECT_NEAR(drawn.bottom() + 1, expected.bottom(), 2);
    for (const QPointF &outside : {QPointF(expected.left() - 4, expected.center().y()), QPointF(expected.right() + 4, expected.center().y()),
                                   QPointF(expected.center().x(), expected.top() - 4), QPointF(expected.center().x(), expected.bottom() + 4)})
        EXPECT_TRUE(kesNearColour(shown.pixelColor(outside.toPoint()), kesSceneGround))
            << outside.x() << "," << outside.y() << " " << shown.pixelColor(outside.toPoint()).name().toStdString();

    // The file, read without the application: one scene holding the one
    // rectangle, named by its tool, at the dragged frame. The file's model
    // arrives through the repository's focus command, the one command used.
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
    ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
    const KesModelPtr model = document->documentContext()->model();
    const KesSceneArray &scenes = model->scenes();
    ASSERT_EQ(scenes.size(), 1u);
    const KesLayerArray &layers = scenes.front()->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), 1u);
    const KesLayerPtr &rectangle = layers.front();
    EXPECT_EQ(rectangle->name(), QStringLiteral("Rectangle 1"));
    EXPECT_EQ(rectangle->kind(), KesLayerKind_Rectangle);
    using kes_test_document::numberOf;
    EXPECT_NEAR(numberOf(rectangle, "left"), kesDraggedFrame.left(), 1);
    EXPECT_NEAR(numberOf(rectangle, "top"), kesDraggedFrame.top(), 1);
    EXPECT_NEAR(numberOf(rectangle, "width"), kesDraggedFrame.width(), 1);
    EXPECT_NEAR(numberOf(rectangle, "height"), kesDraggedFrame.height(), 1);
}

TEST_F(KesTirraWindowTest, ASecondLaunchHandsItsFileToTheCopyRunning)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto first = launch({});
    const QString untitled = firstWindow(*first);
    ASSERT_FALSE(untitled.isEmpty()) << first->output().toStdString();

    // The same home, so the same runtime folder and the running copy's socket.
    const auto second = launch({path});
    EXPECT_EQ(second->waitForExit(), 0) << second->output().toStdString();
    EXPECT_FALSE(second->output().contains(QStringLiteral("first-frame")));
    // The running copy's second window, reported once its canvas painted.
    const QString handed = firstWindow(*first);
    ASSERT_FALSE(handed.isEmpty()) << first->output().toStdString();
    EXPECT_NE(handed, untitled);
    EXPECT_TRUE(desktop.windowName(handed).startsWith(QStringLiteral("Box"))) << desktop.windowName(handed).toStdString();
    const QImage shown = grab(handed, QStringLiteral("handed-over"));
    kesExpectBoxInScene(shown);
}

// The README's command, in a copy of the tree whose installing and building
// steps are already done: it launches the window with the files given, and
// without a display it says so and ends.
TEST_F(KesTirraWindowTest, TheLaunchScriptOpensTheWindowOrSaysWhyNot)
{
    QDir tree(QDir(home.root()).filePath(QStringLiteral("tree")));
    ASSERT_TRUE(tree.mkpath(QStringLiteral("scripts")) && tree.mkpath(QStringLiteral("build/src/app")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KES_DESKTOP_SOURCE_ROOT "/scripts/run-app.sh"), tree.filePath(QStringLiteral("scripts/run-app.sh"))));
    for (const char *step : {"install-deps", "build"}) {
        QFile stub(tree.filePath(QStringLiteral("scripts/%1.sh").arg(QLatin1String(step))));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(QStringLiteral("echo \"step %1\"\n").arg(QLatin1String(step)).toUtf8());
    }
    ASSERT_TRUE(QFile::link(kesTirra, tree.filePath(QStringLiteral("build/src/app/tirra"))));
    const QString script = tree.filePath(QStringLiteral("scripts/run-app.sh"));
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);

    {
        KesTestDesktopProgram run(desktop, home, QStringLiteral("/bin/sh"), {script, path}, KesTestVulkanDriver::CPU,
                                  {{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}});
        const QString window = run.waitForLine(QStringLiteral("first-frame ")).value_or(QString());
        ASSERT_FALSE(window.isEmpty()) << run.output().toStdString();
        EXPECT_TRUE(run.output().contains(QStringLiteral("step install-deps\nstep build\n")));
        EXPECT_TRUE(desktop.windowName(window).startsWith(QStringLiteral("Box"))) << desktop.windowName(window).toStdString();
        kesExpectBoxInScene(grab(window, QStringLiteral("run-app")));
    }

    QProcess headless;
    QProcessEnvironment environment = KesTestDesktopProgram::environment(desktop, home, KesTestVulkanDriver::CPU);
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(name));
    headless.setProcessEnvironment(environment);
    headless.setProcessChannelMode(QProcess::MergedChannels);
    headless.start(QStringLiteral("/bin/sh"), {script});
    ASSERT_TRUE(headless.waitForFinished(kesTestDesktopGuardMilliseconds));
    const QString said = QString::fromUtf8(headless.readAll());
    EXPECT_EQ(headless.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("DISPLAY"))) << said.toStdString();
}

// A display that cannot be opened: one sentence that says which, exit
// status 1 and no abort (Qt's own end tells the user to reinstall and
// leaves a core).
TEST_F(KesTirraWindowTest, ADisplayThatCannotBeOpenedIsToldInOneSentenceAndExitsWithOne)
{
    struct Case {
        const char *name;
        QHash<QString, QString> set;
        QStringList removed;
        const char *sentence;
    };
    const QString socketless = QStringLiteral("tirra-test-no-compositor-%1").arg(QCoreApplication::applicationPid());
    const Case cases[] = {
        {"an X display with no server", {{"DISPLAY", ":4711"}}, {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
         "Tirra cannot open its window: the X display “:4711” cannot be opened"},
        {"the X platform named, with no server", {{"DISPLAY", ":4711"}, {"QT_QPA_PLATFORM", "xcb"}}, {"WAYLAND_DISPLAY"},
         "Tirra cannot open its window: the X display “:4711” cannot be opened"},
        // Either no compositor answers, or (without Debian's qt6-wayland) Qt cannot draw for Wayland at all.
        {"Wayland named, with no compositor", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", socketless}}, {"DISPLAY"},
         QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so"))
             ? "Tirra cannot open its window: the Wayland display"
             : "Tirra cannot open its window: this system cannot show “wayland” windows"},
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment = KesTestDesktopProgram::environment(desktop, home, KesTestVulkanDriver::CPU);
        for (const QString &name : c.removed) environment.remove(name);
        for (auto it = c.set.begin(); it != c.set.end(); ++it) environment.insert(it.key(), it.value());
        QProcess tirra;
        tirra.setProcessEnvironment(environment);
        tirra.start(kesTirra, {});
        ASSERT_TRUE(tirra.waitForFinished(kesTestDesktopGuardMilliseconds)) << c.name;
        const QString said = QString::fromUtf8(tirra.readAllStandardError());
        EXPECT_EQ(tirra.exitStatus(), QProcess::NormalExit) << c.name << ": " << said.toStdString();
        EXPECT_EQ(tirra.exitCode(), 1) << c.name << ": " << said.toStdString();
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.sentence))) << c.name << ": " << said.toStdString();
        EXPECT_EQ(said.count(QLatin1Char('\n')), 1) << c.name << ": one sentence, " << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("einstall"))) << c.name;
    }
}

// A Wayland session whose compositor does not answer (or whose Qt lacks
// the Wayland plugin) starts on its X server when the platform is left to
// the application.
TEST_F(KesTirraWindowTest, AWaylandSessionWithoutWaylandStartsOnItsXServer)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    KesTestDesktopProgram tirra(desktop, home, kesTirra, {path}, KesTestVulkanDriver::CPU,
                                {{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")},
                                 {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("tirra-test-no-compositor")},
                                 {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")},
                                 {QStringLiteral("QT_QPA_PLATFORM"), QString()}});
    const QString window = firstWindow(tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra.output().toStdString();
    EXPECT_TRUE(desktop.windowName(window).startsWith(QStringLiteral("Box"))) << desktop.windowName(window).toStdString();
}

// ---- launching with ShowsWelcome on and off

namespace {

// Where the welcome window's parts lie in its own picture: the header band
// at the top, four cards in a row below it with their pictures, and the
// check box's label at the bottom left.
const QColor kesWelcomeGround(242, 240, 238);
constexpr QSize kesWelcomeSize(720, 456);
QRect kesWelcomeCardPicture(int column) { return QRect(24 + column * 172 + 46, 144 + 24, 64, 64); }
constexpr QPoint kesWelcomeCheckBoxLabel(120, 424);

// The pixels of the area that are not the window's ground.
int kesPixelsOffGround(const QImage &picture, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += !kesNearColour(picture.pixelColor(x, y), kesWelcomeGround, 6);
    return count;
}

} // namespace

TEST_F(KesTirraWindowTest, TheWelcomeWindowFloatsAboveTheUntitledWindowUntilItsCheckBoxIsCleared)
{
    writeShowsWelcome(true);
    // The pointer waits in a corner, away from the cards.
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("1430"), QStringLiteral("890")}));
    {
        const auto tirra = launch({});
        const QString window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        const QStringList welcomes = welcomeWindowsOf(*tirra);
        ASSERT_EQ(welcomes.size(), 1) << tirra->output().toStdString();
        const QString welcome = welcomes.front();
        const std::optional<QRect> frame = desktop.windowGeometry(welcome);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->size(), kesWelcomeSize);

        // Read until the window shows its header (or the guard passes).
        const QColor band = kesArtColour(KesArtSheetEditor::darkNeutralColor());
        QImage shown;
        QElapsedTimer guard;
        guard.start();
        do shown = grab(welcome, QStringLiteral("welcome-launch"));
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !(shown.size() == kesWelcomeSize && kesNearColour(shown.pixelColor(4, 4), band)));
        ASSERT_EQ(shown.size(), kesWelcomeSize);
        EXPECT_TRUE(kesNearColour(shown.pixelColor(4, 4), band)) << shown.pixelColor(4, 4).name().toStdString();
        // Four cards, each with its picture on the ground, the ground between them.
        for (int column = 0; column < 4; ++column) {
            EXPECT_GT(kesPixelsOffGround(shown, kesWelcomeCardPicture(column)), 600) << column;
            EXPECT_TRUE(kesNearColour(shown.pixelColor(24 + column * 172 + 164, 260), kesWelcomeGround)) << column;
        }

        // Above the document's window: where they overlap, the document's
        // window shows the welcome window's pixels.
        const std::optional<QRect> documentFrame = desktop.windowGeometry(window);
        ASSERT_TRUE(documentFrame);
        const QRect overlap = documentFrame->intersected(*frame);
        ASSERT_EQ(overlap.size(), kesWelcomeSize) << "the welcome window lies inside the document window's area";
        const QImage document = grab(window, QStringLiteral("welcome-above-document"));
        EXPECT_TRUE(kesImagesMatch(document.copy(overlap.translated(-documentFrame->topLeft())), shown, {.channelTolerance = 2, .pixelBudget = 0}));

        // The check box cleared, then Return closes the window.
        ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), welcome, QString::number(kesWelcomeCheckBoxLabel.x()),
                                     QString::number(kesWelcomeCheckBoxLabel.y()), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                     QStringLiteral("1430"), QStringLiteral("890")}));
        QImage cleared;
        guard.restart();
        do cleared = grab(welcome, QStringLiteral("welcome-cleared"));
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && cleared.copy(24, 408, 24, 32) == shown.copy(24, 408, 24, 32));
        EXPECT_NE(cleared.copy(24, 408, 24, 32), shown.copy(24, 408, 24, 32)) << "the check box's mark changed";
        ASSERT_TRUE(desktop.focusWindow(welcome));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        guard.restart();
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds &&
               desktop.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Welcome to Tirra$")}, 5000))
            ;
        EXPECT_FALSE(desktop.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Welcome to Tirra$")}));
        // The document's window stays, uncovered.
        EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}), QStringList{window});
        const QImage uncovered = grab(window, QStringLiteral("welcome-closed"));
        EXPECT_FALSE(kesImagesMatch(uncovered.copy(overlap.translated(-documentFrame->topLeft())), shown, {.channelTolerance = 2, .pixelBudget = 1000}));
        // Every change of a preference is written at once: the box's is there
        // while the application still runs.
        const QJsonObject stored = QJsonDocument::fromJson(preferences().toUtf8()).object();
        ASSERT_TRUE(stored.contains(QStringLiteral("ShowsWelcome"))) << preferences().toStdString();
        EXPECT_EQ(stored.value(QStringLiteral("ShowsWelcome")), QJsonValue(false));
    }

    // The next launch shows the untitled document's window alone.
    const auto again = launch({});
    const QString window = firstWindow(*again);
    ASSERT_FALSE(window.isEmpty()) << again->output().toStdString();
    EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(again->pid())}), QStringList{window});
    grab(window, QStringLiteral("welcome-next-launch"));
}

TEST_F(KesTirraWindowTest, TheWelcomeWindowsFeedbackCardOpensTheFormOnTheDocumentWindow)
{
    writeShowsWelcome(true);
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("1430"), QStringLiteral("890")}));
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QStringList welcomes = welcomeWindowsOf(*tirra);
    ASSERT_EQ(welcomes.size(), 1) << tirra->output().toStdString();
    const QImage before = grab(window, QStringLiteral("feedback-before"));
    const std::optional<QRect> documentFrame = desktop.windowGeometry(window);
    const std::optional<QRect> welcomeFrame = desktop.windowGeometry(welcomes.front());
    ASSERT_TRUE(documentFrame && welcomeFrame);

    // A click on the feedback card, the welcome window never given the focus.
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), welcomes.front(), QString::number(24 + 3 * 172 + 78),
                                 QStringLiteral("220"), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("1430"),
                                 QStringLiteral("890")}));
    // The feedback item joins the end of the toolbar, and the form opens in
    // the document's window beside it: read until light pixels of a panel
    // appear in the window's right half, outside the welcome window, where
    // there were none (or the guard passes).
    const QRect welcomeInDocument = welcomeFrame->translated(-documentFrame->topLeft());
    const auto newLightPixels = [&](const QImage &shown) {
        int count = 0;
        for (int y = 0; y < std::min(shown.height(), before.height()); ++y)
            for (int x = shown.width() / 2; x < std::min(shown.width(), before.width()); ++x)
                count += !welcomeInDocument.contains(x, y) && shown.pixelColor(x, y).lightness() > 200 && !kesNearColour(shown.pixelColor(x, y), before.pixelColor(x, y), 8);
        return count;
    };
    QImage after;
    QElapsedTimer guard;
    guard.start();
    do after = grab(window, QStringLiteral("feedback-form"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && newLightPixels(after) < 5000);
    EXPECT_GE(newLightPixels(after), 5000) << tirra->output().toStdString();
    // The item's filled yellow icon at the toolbar's right end, where only
    // the zoom's thin yellow figures were.
    const auto yellowAtToolbarEnd = [&](const QImage &shown) {
        int count = 0;
        for (int y = 25; y < 65; ++y)
            for (int x = shown.width() - 60; x < shown.width(); ++x) count += shown.pixelColor(x, y).hsvSaturation() > 150 && shown.pixelColor(x, y).value() > 150;
        return count;
    };
    EXPECT_GT(yellowAtToolbarEnd(after), yellowAtToolbarEnd(before) + 250);
    // Still floating above the document's window: its header (the cards may
    // still be fading back from the click) shows over the document's window.
    const QImage welcome = grab(welcomes.front(), QStringLiteral("feedback-welcome"));
    const QRect header(0, 0, kesWelcomeSize.width(), 120);
    EXPECT_TRUE(kesImagesMatch(after.copy(header.translated(welcomeInDocument.topLeft())), welcome.copy(header), {.channelTolerance = 2, .pixelBudget = 0}));
}

// ---- toolbar buttons, Insert entries and contextual menus on a fresh document

namespace {

// Presses Escape until the program shows only the given windows again.
bool kesEscapeBackTo(const KesTestDesktop &desktop, qint64 pid, const QStringList &windows)
{
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds) {
        if (kesVisibleWindowsOf(desktop, pid) == windows) return true;
        desktop.pressKeys(QStringLiteral("Escape"));
    }
    return false;
}

// The toolbar's items where their icons show: runs of columns whose pixels
// in the band around the row differ from the window's dark colour, a gap of
// more than 6 pixels between two runs.
std::vector<std::pair<int, int>> kesToolbarRuns(const QImage &shown, int row)
{
    const QColor dark = kesArtColour(KesArtSheetEditor::tirraWindowColor());
    std::vector<std::pair<int, int>> runs;
    int last = -100;
    for (int x = 0; x < shown.width(); ++x) {
        bool ink = false;
        for (int y = row - 12; y <= row + 12 && !ink; ++y) ink = !kesNearColour(shown.pixelColor(x, y), dark, 24);
        if (!ink) continue;
        if (x - last > 6) runs.emplace_back(x, x);
        runs.back().second = x;
        last = x;
    }
    return runs;
}

// The middle row of the toolbar's band: walking up from the scene through
// the workspace, then through the band's dark colour.
int kesToolbarRow(const QImage &shown, const QRect &scene)
{
    const QColor dark = kesArtColour(KesArtSheetEditor::tirraWindowColor());
    QPoint walk(scene.center().x(), scene.top() - 2);
    while (walk.y() > 0 && kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), kesWorkspace)) walk.ry()--;
    while (walk.y() > 0 && !kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), dark)) walk.ry()--;
    const int bottom = walk.y();
    while (walk.y() > 0 && kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), dark)) walk.ry()--;
    return (walk.y() + bottom) / 2;
}

QStringList kesClickAt(const QString &window, QPoint at)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
            QStringLiteral("1")};
}

} // namespace

// Every toolbar button and every Insert entry once, on a fresh untitled
// document: the application is alive after each (no action may reach the
// change-tool command with the symbol tool, which needs a scene), and the
// symbols button and Insert > Symbol show the menu of symbols.
TEST_F(KesTirraWindowTest, EveryToolbarButtonAndInsertEntryLeavesTheApplicationRunning)
{
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const qint64 pid = tirra->pid();
    const QStringList alone{window};
    const QImage shown = grab(window, QStringLiteral("every-button-before"));
    const QRect scene = kesSceneOnScreen(shown);
    ASSERT_FALSE(scene.isEmpty());
    const int row = kesToolbarRow(shown, scene);
    const std::vector<std::pair<int, int>> runs = kesToolbarRuns(shown, row);
    // The layers-and-history switch, six tools, five commands.
    ASSERT_EQ(runs.size(), 12u) << row;
    const auto middle = [&](std::size_t i) { return QPoint((runs[i].first + runs[i].second) / 2, row); };
    const QPoint layers(runs[0].first + (runs[0].second - runs[0].first) / 4, row);
    const QPoint history(runs[0].first + (runs[0].second - runs[0].first) * 3 / 4, row);

    // The application answers a click on the menu bar's first title once it
    // has handled everything before it: the next window it shows.
    const auto expectAlive = [&](const char *name) {
        ASSERT_TRUE(tirra->isRunning()) << name << "\n" << tirra->output().toStdString();
        ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(16, 8))));
        EXPECT_FALSE(kesNextWindowOf(desktop, pid, alone).isEmpty()) << name << "\n" << tirra->output().toStdString();
        ASSERT_TRUE(kesEscapeBackTo(desktop, pid, alone)) << name;
        ASSERT_TRUE(tirra->isRunning()) << name << "\n" << tirra->output().toStdString();
    };

    enum class Shows { Nothing, Menu };
    const struct {
        const char *name;
        QPoint at;
        Shows shows;
    } buttons[] = {
        {"Layers", layers, Shows::Nothing},  {"History", history, Shows::Nothing}, {"Rectangle", middle(1), Shows::Nothing},
        {"Oval", middle(2), Shows::Nothing}, {"Text", middle(3), Shows::Nothing},  {"Bezier", middle(4), Shows::Nothing},
        {"Scene", middle(5), Shows::Nothing}, {"Symbol", middle(6), Shows::Menu},  {"Group", middle(7), Shows::Nothing},
        {"Align", middle(8), Shows::Nothing}, {"Combine", middle(9), Shows::Nothing}, {"ZoomTo", middle(11), Shows::Menu},
        // Last: the simulator's window may cover the toolbar.
        {"Simulator", middle(10), Shows::Nothing},
    };
    for (const auto &button : buttons) {
        ASSERT_TRUE(desktop.xdotool(kesClickAt(window, button.at))) << button.name;
        if (button.shows == Shows::Menu) {
            const QString menu = kesNextWindowOf(desktop, pid, alone);
            ASSERT_FALSE(menu.isEmpty()) << button.name << "\n" << tirra->output().toStdString();
            const std::optional<QRect> frame = desktop.windowGeometry(menu);
            ASSERT_TRUE(frame);
            // Below its button, 25 points under the button's bottom edge.
            EXPECT_NEAR(frame->left(), runs[button.name == std::string("Symbol") ? 6 : 11].first, 8) << button.name;
            EXPECT_GT(frame->top(), row + 16) << button.name;
            if (button.name == std::string("Symbol")) {
                // The fresh document's one scene is its one entry.
                const QImage picture = grab(menu, QStringLiteral("every-button-symbols"));
                int ink = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) ink += picture.pixelColor(x, y).lightness() < 100;
                EXPECT_GT(ink, 20) << "the entry's title";
            }
            ASSERT_TRUE(kesEscapeBackTo(desktop, pid, alone)) << button.name;
        }
        if (std::string(button.name) == "Simulator") {
            ASSERT_TRUE(tirra->isRunning()) << button.name << "\n" << tirra->output().toStdString();
            break;
        }
        expectAlive(button.name);
        if (HasFatalFailure()) return;
    }

    // Insert, reached along the bar from File, its entries in order by the
    // keyboard; the submenus open with Return.
    const QStringList insertEntries{"Create Scene", "Select", "Rectangle", "Oval", "Bezier", "Text", "Polygon",
                                    "Star", "Scroll", "Scene", "Zoom", "Symbol", "Event Target", "Toggle Zoom Tool"};
    QStringList now = kesVisibleWindowsOf(desktop, pid);
    for (int index = 0; index < insertEntries.size(); ++index) {
        const std::string name = insertEntries[index].toStdString();
        ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(16, 8)))) << name;
        const QString file = kesNextWindowOf(desktop, pid, now);
        ASSERT_FALSE(file.isEmpty()) << name;
        for (int right = 0; right < 2; ++right) ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Right")));
        for (int down = 0; down < index; ++down) ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Down")));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        if (name == "Symbol") {
            // The menu of symbols opens beside Insert: the bar's menu and two more.
            QElapsedTimer guard;
            guard.start();
            while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesVisibleWindowsOf(desktop, pid).size() < now.size() + 2) {
            }
            const QStringList open = kesVisibleWindowsOf(desktop, pid);
            EXPECT_EQ(open.size(), now.size() + 2) << tirra->output().toStdString();
            if (!open.isEmpty()) grab(open.back(), QStringLiteral("every-entry-symbols"));
        }
        ASSERT_TRUE(kesEscapeBackTo(desktop, pid, now)) << name;
        ASSERT_TRUE(tirra->isRunning()) << name << "\n" << tirra->output().toStdString();
        // Handled: the next title click still opens a menu (inside the next round).
    }
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(16, 8))));
    EXPECT_FALSE(kesNextWindowOf(desktop, pid, now).isEmpty());
    EXPECT_TRUE(kesEscapeBackTo(desktop, pid, now));
    EXPECT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
}

// A right click on a layer opens its contextual menu under the pointer while
// the button is down (over the selected box, so that it offers to embed
// it). Its own release, after a press held 10, 150 or 600 ms,
// chooses nothing: the menu stays open and the document unedited. A drag
// from the press onto the third entry ("Embed in Scroll") and a release
// there runs it, and the file saved afterwards holds the box in a scroll,
// never locked.
TEST_F(KesTirraWindowTest, ARightClicksOwnReleaseLeavesTheMenuOpenAndADragOntoAnEntryChoosesIt)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const qint64 pid = tirra->pid();
    const QStringList alone{window};
    const QRect scene = kesSceneOnScreen(grab(window, QStringLiteral("right-click-before")));
    ASSERT_FALSE(scene.isEmpty());
    const QPoint box = scene.topLeft() + kesBoxFrame.center().toPoint();
    const auto at = [&](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
    };
    const auto edited = [&] { return desktop.windowName(window).contains(QLatin1Char('*')); };
    ASSERT_FALSE(edited()) << desktop.windowName(window).toStdString();
    // The box selected first, so that its menu offers to embed it.
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, box)));

    for (const char *held : {"0.01", "0.15", "0.6"}) {
        ASSERT_TRUE(desktop.xdotool(at(box) + QStringList{QStringLiteral("mousedown"), QStringLiteral("3"), QStringLiteral("sleep"), QLatin1String(held),
                                                          QStringLiteral("mouseup"), QStringLiteral("3")}));
        const QString menu = kesNextWindowOf(desktop, pid, alone);
        ASSERT_FALSE(menu.isEmpty()) << held << "\n" << tirra->output().toStdString();
        const QImage opened = grab(menu, QStringLiteral("right-click-menu"));
        // The menu answers the pointer after the release: moved onto the
        // second entry, that one lights, so the menu is still open once the
        // release was handled.
        const std::optional<QRect> frame = desktop.windowGeometry(menu);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QString::number(frame->left() + 30), QString::number(frame->top() + 32)}));
        QImage moved;
        QElapsedTimer guard;
        guard.start();
        do moved = grab(menu, QStringLiteral("right-click-menu-hover"));
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !moved.isNull() && moved == opened);
        EXPECT_FALSE(moved.isNull()) << held << " s: the release chose an entry and closed the menu";
        EXPECT_NE(moved, opened) << held;
        EXPECT_TRUE(kesVisibleWindowsOf(desktop, pid).contains(menu)) << held;
        ASSERT_TRUE(kesEscapeBackTo(desktop, pid, alone)) << held;
        EXPECT_FALSE(edited()) << held << " ms: " << desktop.windowName(window).toStdString();
    }

    // Press, then drag down onto the third entry and release there. The
    // entries' rows are as high as the first one's highlight.
    ASSERT_TRUE(desktop.xdotool(at(box) + QStringList{QStringLiteral("mousedown"), QStringLiteral("3")}));
    const QString menu = kesNextWindowOf(desktop, pid, alone);
    ASSERT_FALSE(menu.isEmpty()) << tirra->output().toStdString();
    const std::optional<QRect> frame = desktop.windowGeometry(menu);
    ASSERT_TRUE(frame);
    const QImage opened = grab(menu, QStringLiteral("right-click-drag-menu"));
    // Left of the titles, where the highlight shows alone.
    const QColor highlight = opened.pixelColor(3, 6);
    int top = 6, bottom = 6;
    while (top > 0 && kesNearColour(opened.pixelColor(3, top - 1), highlight, 8)) --top;
    while (bottom + 1 < opened.height() && kesNearColour(opened.pixelColor(3, bottom + 1), highlight, 8)) ++bottom;
    const int rowHeight = bottom - top + 1;
    ASSERT_GT(rowHeight, 12) << "the first entry is highlighted under the pointer";
    const QPoint third(frame->left() + frame->width() / 2, frame->top() + top + rowHeight * 5 / 2);
    const QPoint halfway((box.x() + third.x()) / 2, (box.y() + third.y()) / 2);
    ASSERT_TRUE(desktop.xdotool(QStringList{QStringLiteral("mousemove"), QString::number(halfway.x()), QString::number(halfway.y()),
                                            QStringLiteral("mousemove"), QString::number(third.x()), QString::number(third.y()),
                                            QStringLiteral("mouseup"), QStringLiteral("3")}));
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !edited()) {
    }
    ASSERT_TRUE(edited()) << tirra->output().toStdString();
    ASSERT_TRUE(kesEscapeBackTo(desktop, pid, alone));
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+s")));
    guard.restart();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && edited()) {
    }
    ASSERT_FALSE(edited()) << "saved";

    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
    ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
    const KesLayerArray &layers = document->documentContext()->model()->scenes().front()->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.front()->kind(), KesLayerKind_Scroll);
    ASSERT_EQ(layers.front()->sublayers().size(), 1u);
    EXPECT_EQ(layers.front()->sublayers().front()->name(), QStringLiteral("Box"));
    EXPECT_FALSE(layers.front()->sublayers().front()->isLocked());
    EXPECT_FALSE(layers.front()->isLocked());
}

// The keys a designer types on the canvas. A menu opened with the mouse and
// closed with Escape gives the focus back, so the arrow keys move the
// selected box again; the shapes menu's letters choose their tools there
// (each draws its kind of layer), and Ctrl++ and Ctrl with the keypad's +
// zoom in as Ctrl+= does. The file saved at the end holds what was drawn.
TEST_F(KesTirraWindowTest, ArrowsAfterAnEscapedMenuToolLettersAndPlusKeysReachTheCanvas)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const qint64 pid = tirra->pid();
    const QStringList alone{window};
    const QImage before = grab(window, QStringLiteral("keys-before"));
    const QRect scene = kesSceneOnScreen(before);
    ASSERT_FALSE(scene.isEmpty());
    ASSERT_TRUE(desktop.focusWindow(window));
    const QPoint box = scene.topLeft() + kesBoxFrame.center().toPoint();
    const QPoint workspace(scene.right() + 60, scene.center().y());

    // The box selected, the File menu opened with the mouse and closed with Escape.
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, box)));
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(16, 8))));
    ASSERT_FALSE(kesNextWindowOf(desktop, pid, alone).isEmpty());
    ASSERT_TRUE(kesEscapeBackTo(desktop, pid, alone));
    for (int step = 0; step < 10; ++step) ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Right")));
    // Read until the box shows moved (or the guard passes).
    // The middle (within a pixel: the selection's outline covers an edge).
    const int middle = kesAreaOfColour(before, kesBoxColour, scene).center().x();
    QImage moved;
    QElapsedTimer guard;
    guard.start();
    do moved = grab(window, QStringLiteral("keys-arrows"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesAreaOfColour(moved, kesBoxColour, scene).center().x() < middle + 9);
    EXPECT_NEAR(kesAreaOfColour(moved, kesBoxColour, scene).center().x(), middle + 10, 1);

    // Each letter's tool, used in the lower half of the scene: a drag, or
    // clicks ending with Return for the bezier; Escape then ends any editing
    // and a click on the workspace gives the canvas the focus again.
    const struct {
        const char *key;
        KesLayerKind kind;
        bool clicks;
    } letters[] = {{"r", KesLayerKind_Rectangle, false}, {"o", KesLayerKind_Oval, false}, {"t", KesLayerKind_Text, false},
                   {"b", KesLayerKind_Bezier, true},    {"l", KesLayerKind_Scroll, false}};
    std::vector<KesLayerKind> drawn{KesLayerKind_Rectangle};
    int column = 0;
    for (const auto &letter : letters) {
        ASSERT_TRUE(desktop.xdotool(kesClickAt(window, workspace)));
        ASSERT_TRUE(desktop.pressKeys(QLatin1String(letter.key)));
        const QPoint from = scene.topLeft() + QPoint(20 + (column % 2) * 150, 280 + (column / 2) * 90), to = from + QPoint(110, 60);
        const QStringList at = {QStringLiteral("mousemove"), QStringLiteral("--window"), window};
        const auto point = [&](QPoint p) { return at + QStringList{QString::number(p.x()), QString::number(p.y())}; };
        if (letter.clicks) {
            ASSERT_TRUE(desktop.xdotool(point(from) + QStringList{QStringLiteral("click"), QStringLiteral("1")} + point(to) +
                                        QStringList{QStringLiteral("click"), QStringLiteral("1")} + point(from + QPoint(0, 60)) +
                                        QStringList{QStringLiteral("click"), QStringLiteral("1")}));
            ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        } else {
            ASSERT_TRUE(desktop.xdotool(point(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + point((from + to) / 2) + point(to) +
                                        QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
        }
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Escape")));
        drawn.push_back(letter.kind);
        ++column;
    }
    grab(window, QStringLiteral("keys-letters"));

    // Ctrl++ (typed with Shift), then back, then Ctrl with the keypad's +:
    // the scene shows twice as wide each time.
    // The pointer rests on the scene's middle, which a zoom keeps in place,
    // so that the scene stays inside the canvas at 200 %.
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, workspace)));
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(scene.center().x()),
                                 QString::number(scene.center().y())}));
    const auto sceneWidth = [&](const QString &name) {
        const QImage shown = grab(window, name);
        return kesAreaOfColour(shown, kesSceneGround, QRect(scene.left() - 400, scene.top() - 100, scene.width() + 800, scene.height() + 90)).width();
    };
    const int fitted = sceneWidth(QStringLiteral("keys-zoom-before"));
    for (const char *keys : {"ctrl+plus", "ctrl+KP_Add"}) {
        ASSERT_TRUE(desktop.pressKeys(QLatin1String(keys)));
        int width = fitted;
        guard.restart();
        // Read until the zoom has come to its end (a frame on the way shows a size between).
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && std::abs(width - fitted * 2) > 4) width = sceneWidth(QStringLiteral("keys-zoom-in"));
        EXPECT_NEAR(width, fitted * 2, 4) << keys;
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+minus")));
        guard.restart();
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && std::abs(width - fitted) > 4) width = sceneWidth(QStringLiteral("keys-zoom-out"));
    }

    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+s")));
    guard.restart();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && desktop.windowName(window).contains(QLatin1Char('*'))) {
    }
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
    ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
    const KesLayerArray &layers = document->documentContext()->model()->scenes().front()->rootLayer()->sublayers();
    std::vector<KesLayerKind> kinds;
    for (const KesLayerPtr &layer : layers) kinds.push_back(layer->kind());
    EXPECT_EQ(kinds, drawn);
    ASSERT_FALSE(layers.empty());
    using kes_test_document::numberOf;
    EXPECT_NEAR(numberOf(layers.front(), "left"), kesBoxFrame.left() + 10, 0.01) << "ten steps of the arrow key";
}

// A damaged file given at launch with the welcome window on: the alert that
// says so lies above the welcome window (X stacks the windows xdotool lists
// bottom first). Another application's window shown afterwards stays above
// the welcome window even when a document window of Tirra comes forward,
// and Escape closes the welcome window as Return does.
TEST_F(KesTirraWindowTest, AlertsLieAboveTheWelcomeWindowWhichLiesBelowOtherApplicationsAndEscapeClosesIt)
{
    writeShowsWelcome(true);
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("1430"), QStringLiteral("890")}));
    const QString path = QDir(home.root()).filePath(QStringLiteral("Damaged.tirra"));
    {
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a document at all");
    }
    const auto tirra = launch({path});
    const qint64 pid = tirra->pid();
    const QStringList welcomes = welcomeWindowsOf(*tirra);
    ASSERT_EQ(welcomes.size(), 1) << tirra->output().toStdString();
    const QString welcome = welcomes.front();
    const QString alert = kesNextWindowOf(desktop, pid, welcomes);
    ASSERT_FALSE(alert.isEmpty()) << tirra->output().toStdString();
    // Both mapped and stacked once the welcome window's own raise has run:
    // read the order until it has settled on the alert above (or the guard passes).
    const auto stackIndex = [&](const QString &window) { return kesVisibleWindowsOf(desktop, pid).indexOf(window); };
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < 3000 && stackIndex(alert) < stackIndex(welcome)) {
    }
    EXPECT_GT(stackIndex(alert), stackIndex(welcome)) << "the alert above the welcome window";
    grab(alert, QStringLiteral("damaged-alert"));
    // The alert answered, the welcome window shows on.
    ASSERT_TRUE(desktop.focusWindow(alert));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    guard.restart();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesVisibleWindowsOf(desktop, pid).contains(alert)) {
    }
    ASSERT_TRUE(kesVisibleWindowsOf(desktop, pid).contains(welcome)) << tirra->output().toStdString();

    // Another application's window, then one of Tirra's own coming forward.
    KesTestDesktopProgram other(desktop, home, QStringLiteral(KES_DESKTOP_COLOUR_PROBE), {});
    const std::optional<QString> otherWindow = other.waitForLine(QStringLiteral("painted "));
    ASSERT_TRUE(otherWindow) << other.output().toStdString();
    const auto above = [&](const QString &upper, const QString &lower) {
        const std::optional<QString> all = desktop.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".")});
        const QStringList order = all ? all->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
        return order.indexOf(upper) > order.indexOf(lower) && order.indexOf(lower) >= 0;
    };
    EXPECT_TRUE(above(*otherWindow, welcome));
    ASSERT_TRUE(desktop.focusWindow(welcome));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Escape")));
    guard.restart();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesVisibleWindowsOf(desktop, pid).contains(welcome)) {
    }
    EXPECT_FALSE(kesVisibleWindowsOf(desktop, pid).contains(welcome)) << "Escape closes the welcome window";
    EXPECT_TRUE(tirra->isRunning());
}

// The quit prompt of an edited document brings its window forward: the
// welcome window goes back above that window, the prompt above both.
TEST_F(KesTirraWindowTest, TheQuitPromptLiesAboveTheWelcomeWindowAndItAboveTheDocumentWindow)
{
    writeShowsWelcome(true);
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("1430"), QStringLiteral("890")}));
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const qint64 pid = tirra->pid();
    const QStringList welcomes = welcomeWindowsOf(*tirra);
    ASSERT_EQ(welcomes.size(), 1) << tirra->output().toStdString();
    // The welcome window covers the scene: the toolbar is found from the
    // workspace beside it, the Rectangle tool after the browsers' switch.
    const QImage shown = grab(window, QStringLiteral("quit-prompt-before"));
    const int row = kesToolbarRow(shown, QRect(1040, 300, 20, 20));
    const std::vector<std::pair<int, int>> runs = kesToolbarRuns(shown, row);
    ASSERT_EQ(runs.size(), 12u) << row;
    const QPoint tool((runs[1].first + runs[1].second) / 2, row);
    // A rectangle drawn beside the welcome window, which covers the scene.
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, tool)));
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("1060"), QStringLiteral("120"),
                                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                 QStringLiteral("1070"), QStringLiteral("140"), QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                 QStringLiteral("1080"), QStringLiteral("160"), QStringLiteral("mouseup"), QStringLiteral("1")}));
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !desktop.windowName(window).contains(QLatin1Char('*'))) {
    }
    ASSERT_TRUE(desktop.windowName(window).contains(QLatin1Char('*'))) << "edited";
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
    const QString prompt = kesNextWindowOf(desktop, pid, {window, welcomes.front()});
    ASSERT_FALSE(prompt.isEmpty()) << tirra->output().toStdString();
    const QStringList expected{window, welcomes.front(), prompt};
    // Read until the order has settled (or the guard passes).
    guard.restart();
    while (guard.elapsed() < 3000 && kesVisibleWindowsOf(desktop, pid) != expected) {
    }
    EXPECT_EQ(kesVisibleWindowsOf(desktop, pid), expected) << "bottom first: the document, the welcome window, the prompt";
    grab(prompt, QStringLiteral("quit-prompt"));
}

// On a screen scaled by 2 the desktop holds 720 × 450 points: the first
// window fits the screen rather than taking its usual 1280 × 800 points.
TEST_F(KesTirraWindowTest, OnAScaledScreenTheFirstWindowFitsTheScreen)
{
    const auto tirra = std::make_unique<KesTestDesktopProgram>(
        desktop, home, kesTirra, QStringList{}, KesTestVulkanDriver::CPU,
        QHash<QString, QString>{{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}, {QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const std::optional<QRect> frame = desktop.windowGeometry(window);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(QRect(0, 0, 1440, 900).contains(*frame)) << frame->x() << "," << frame->y() << " " << frame->width() << " × " << frame->height();
    const QImage shown = grab(window, QStringLiteral("scaled-first-window"));
    EXPECT_EQ(shown.size(), frame->size());
}

// At 900 × 600 the toolbar's right end holds the overflow button instead of
// cut-off items; it opens the menu of the items that do not fit, the
// simulator and the zoom among them (a row of text each).
TEST_F(KesTirraWindowTest, AtNineHundredPointsTheToolbarsOverflowButtonOpensTheItemsThatDoNotFit)
{
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const qint64 pid = tirra->pid();
    const QImage wide = grab(window, QStringLiteral("overflow-wide"));
    const QRect scene = kesSceneOnScreen(wide);
    ASSERT_FALSE(scene.isEmpty());
    const int row = kesToolbarRow(wide, scene);
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("windowsize"), window, QStringLiteral("900"), QStringLiteral("600")}));
    // Read until the bar is laid out at the new width, the button last (or
    // the guard passes); the last run is the button at the very end,
    // narrower than any item.
    const auto laidOut = [&](const QImage &shown) {
        const std::vector<std::pair<int, int>> runs = kesToolbarRuns(shown, row);
        return shown.width() == 900 && !runs.empty() && runs.back().second > 870 && runs.back().second - runs.back().first < 16;
    };
    QImage narrow;
    QElapsedTimer guard;
    guard.start();
    do narrow = grab(window, QStringLiteral("overflow-narrow"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !laidOut(narrow));
    ASSERT_EQ(narrow.size(), QSize(900, 600));
    const std::vector<std::pair<int, int>> runs = kesToolbarRuns(narrow, row);
    ASSERT_TRUE(laidOut(narrow)) << "the overflow button at the bar's end";
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint((runs.back().first + runs.back().second) / 2, row))));
    const QString menu = kesNextWindowOf(desktop, pid, {window});
    ASSERT_FALSE(menu.isEmpty()) << tirra->output().toStdString();
    const QImage listed = grab(menu, QStringLiteral("overflow-menu"));
    // Rows of text: bands of lines holding dark pixels.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < listed.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < listed.width() && !ink; ++x) ink = listed.pixelColor(x, y).lightness() < 100;
        bands += ink && !inBand;
        inBand = ink;
    }
    EXPECT_GE(bands, 2) << "the simulator and the zoom";
    EXPECT_TRUE(kesEscapeBackTo(desktop, pid, {window}));
    EXPECT_TRUE(tirra->isRunning());
}

// The file's box made a symbol (Arrange > Create Symbol by its keys) and
// detached again (Arrange > Detach Symbol) draws at the same place and size
// as it stood before, through the renderer in use while it changed and
// through the other one chosen afterwards: the GPU renderer first or the
// layer renderer first, on a plain screen and on one scaled twice as a
// high-density one is.
TEST_F(KesTirraWindowTest, ASymbolMadeAndDetachedDrawsAtItsSizeWithBothRenderers)
{
    struct Case {
        const char *name;
        const char *scale;
        bool layersFirst;
    };
    for (const Case &entry : {Case{"gpu-first-1x", "1", false}, Case{"gpu-first-2x", "2", false}, Case{"layers-first-1x", "1", true}}) {
        SCOPED_TRACE(entry.name);
        const QString picture = QStringLiteral("symbol-%1-").arg(QLatin1String(entry.name));
        const QString path = QDir(home.root()).filePath(QStringLiteral("Box %1.tirra").arg(QLatin1String(entry.name)));
        kesWriteBoxDocument(path);
        const auto tirra = std::make_unique<KesTestDesktopProgram>(
            desktop, home, kesTirra, QStringList{path}, KesTestVulkanDriver::CPU,
            QHash<QString, QString>{{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")},
                                    {QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(entry.scale)}});
        const QString window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        QImage shown = grab(window, picture + QStringLiteral("box"));
        // The one red of the window: the scaled window shows less workspace than scene.
        const QRect box = kesAreaOfColour(shown, kesBoxColour);
        ASSERT_NEAR(box.width(), kesBoxFrame.width() * QByteArray(entry.scale).toInt(), 2);
        // The box's surroundings, clear of the symbol's scene that shows beside the document's.
        const QRect around = box.adjusted(-box.height() / 4, -box.height() / 4, box.height() / 4, box.height() / 4);
        // What the window shows once the box is drawn there again (or the guard passed).
        const auto boxShown = [&](const QString &name) {
            QElapsedTimer guard;
            guard.start();
            do shown = grab(window, picture + name);
            while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesAreaOfColour(shown, kesBoxColour, around).width() < box.width() - 2);
            return kesAreaOfColour(shown, kesBoxColour, around);
        };
        // The GPU renderer draws the selection's outline over the box's edge.
        const auto expectTheBox = [&](const QRect &drawn) {
            EXPECT_NEAR(drawn.left(), box.left(), 2);
            EXPECT_NEAR(drawn.top(), box.top(), 2);
            EXPECT_NEAR(drawn.width(), box.width(), 2);
            EXPECT_NEAR(drawn.height(), box.height(), 2);
        };
        if (entry.layersFirst) {
            ASSERT_TRUE(kesChooseTheOtherRendererFromTheViewMenu(desktop, *tirra, window, shown));
            expectTheBox(boxShown(QStringLiteral("layers")));
        }

        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool(kesClickAt(window, box.center())));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+alt+k")));
        {
            // Made, the document has a change to save.
            SCOPED_TRACE("the symbol's instance");
            QElapsedTimer guard;
            guard.start();
            while (!desktop.windowName(window).contains(QLatin1Char('*')) && guard.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
            ASSERT_TRUE(desktop.windowName(window).contains(QLatin1Char('*'))) << desktop.windowName(window).toStdString();
            expectTheBox(boxShown(QStringLiteral("instance")));
        }
        // The Arrange menu's last entries: Create Symbol, Detach Symbol, Go to
        // Symbol Scene and Back to Previous Scene, which has no scene to go back to.
        QString list;
        ASSERT_TRUE(kesChooseFromTheMenuBar(desktop, *tirra, window, shown, 3, {QStringLiteral("Up"), QStringLiteral("Up")}, &list));
        grab(list, picture + QStringLiteral("menu"));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        ASSERT_TRUE(kesEscapeBackTo(desktop, tirra->pid(), {window}));

        // Saved (the save's key comes after the menu's), the window shows
        // the detached box.
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+s")));
        {
            QElapsedTimer guard;
            guard.start();
            while (desktop.windowName(window).contains(QLatin1Char('*')) && guard.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
            ASSERT_FALSE(desktop.windowName(window).contains(QLatin1Char('*'))) << desktop.windowName(window).toStdString();
        }
        {
            SCOPED_TRACE("detached");
            expectTheBox(boxShown(QStringLiteral("detached")));
        }
        ASSERT_TRUE(kesChooseTheOtherRendererFromTheViewMenu(desktop, *tirra, window, shown));
        {
            SCOPED_TRACE("detached, through the other renderer");
            expectTheBox(boxShown(QStringLiteral("detached-other")));
        }

        // The file, read once the application has quit (a reader beside its
        // save would stand in the save's way): its scene holds the box
        // itself again, no instance of its symbol, whose scene stays beside it.
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
        ASSERT_EQ(tirra->waitForExit(), 0) << tirra->output().toStdString();
        KesDocumentEnvironment environment;
        environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
        KesPlatformErrorPtr error;
        const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
        ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
        const KesSceneArray &scenes = document->documentContext()->model()->scenes();
        ASSERT_EQ(scenes.size(), 2u);
        ASSERT_EQ(scenes.front()->rootLayer()->sublayers().size(), 1u);
        const KesLayerPtr &saved = scenes.front()->rootLayer()->sublayers().front();
        EXPECT_EQ(saved->kind(), KesLayerKind_Rectangle);
        EXPECT_EQ(saved->name(), QStringLiteral("Box"));
    }
}

// The rows of the inspector's column that show a section's separator: a
// line across a section of the separator's grey (the primary colour at 0.35
// over black), found near both of its ends (outside the behaviour's pop-up),
// one per row.
std::vector<int> kesInspectorSeparatorRows(const QImage &shown)
{
    const int left = shown.width() - kesInspectorColumn;
    const QColor separator = kesArtColour(KesInspectorArtSheet::primaryColor());
    const QColor expected(int(std::lround(separator.red() * 0.35)), int(std::lround(separator.green() * 0.35)), int(std::lround(separator.blue() * 0.35)));
    std::vector<int> rows;
    for (int y = 72; y < shown.height(); ++y)
        if (kesNearColour(shown.pixelColor(left + 5, y), expected, 3) && kesNearColour(shown.pixelColor(left + 175, y), expected, 3)
            && (rows.empty() || rows.back() != y - 1))
            rows.push_back(y);
    return rows;
}

// A designer selects a rectangle and reads its sections in the inspector at
// the window's right edge: the header rows, one section each, separated; a
// click on the transform header opens it (its arrow turns) and makes no
// edit, so Undo takes the drawing away instead; a click on the inspector's
// empty space leaves the canvas's selection as it was.
TEST_F(KesTirraWindowTest, TheInspectorShowsTheDrawnRectanglesSectionsAndOpensOneWithoutAnEdit)
{
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage untitled = grab(window, QStringLiteral("inspector-untitled"));
    const QRect scene = kesSceneOnScreen(untitled);
    ASSERT_FALSE(scene.isEmpty());
    EXPECT_TRUE(kesInspectorSeparatorRows(untitled).empty()) << "nothing selected shows no section";
    const QPoint tool = kesRectangleToolOnScreen(untitled, scene);
    ASSERT_FALSE(tool.isNull());
    const auto moveTo = [&](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
    };
    const auto inScene = [&](QPointF p) { return scene.topLeft() + p.toPoint(); };
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(moveTo(tool) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(desktop.xdotool(moveTo(inScene(kesDraggedFrame.topLeft())) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                moveTo(inScene(kesDraggedFrame.center())) + moveTo(inScene(kesDraggedFrame.bottomRight())) +
                                QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));

    // The drawn rectangle is selected: five header rows, four separators between them.
    QImage selected;
    QElapsedTimer guard;
    guard.start();
    // Read until the inspector shows its sections and the canvas the drawn
    // rectangle's fill (a frame may still show the scene's ground there).
    const QPoint drawnMiddle = inScene(kesDraggedFrame.center());
    do selected = grab(window, QStringLiteral("inspector-rectangle"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds
           && (kesInspectorSeparatorRows(selected).size() != 4 || kesNearColour(selected.pixelColor(drawnMiddle), kesSceneGround)));
    const std::vector<int> separators = kesInspectorSeparatorRows(selected);
    QString rows;
    for (int y : separators) rows += QString::number(y) + QLatin1Char(' ');
    ASSERT_EQ(separators.size(), 4u) << "separators at " << rows.toStdString();
    // Corners, resizing, position and size, transform, then the behaviour's pop-up.
    for (std::size_t i = 1; i < separators.size(); ++i) EXPECT_EQ(separators[i] - separators[i - 1], 38) << i;
    const int left = selected.width() - kesInspectorColumn;
    const QRect transformHeader(left, separators[2] + 1, kesInspectorColumn, 37);
    const QRect resizingHeader(left, separators[0] + 1, kesInspectorColumn, 37);
    const QRect positionHeader(left, separators[1] + 1, kesInspectorColumn, 37);
    // A closed section's arrow looks as another closed one's; an open one's differs.
    const QRect arrow(4, 6, 26, 26);
    EXPECT_TRUE(kesImagesMatch(selected.copy(transformHeader).copy(arrow), selected.copy(resizingHeader).copy(arrow), {.channelTolerance = 2, .pixelBudget = 0}));
    EXPECT_FALSE(kesImagesMatch(selected.copy(transformHeader).copy(arrow), selected.copy(positionHeader).copy(arrow), {.channelTolerance = 2, .pixelBudget = 0}));

    // A click on the empty inspector below the sections keeps the canvas as it was.
    ASSERT_TRUE(desktop.xdotool(moveTo(QPoint(left + 90, separators.back() + 200)) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    QThread::msleep(400);
    const QImage afterEmptyClick = grab(window, QStringLiteral("inspector-empty-click"));
    // The selection's outline along the rectangle's right edge is still drawn
    // (the corners' handles and marks change as the pointer moves, and are left out).
    const QRectF frame = kesDraggedFrame.translated(scene.topLeft());
    const QRect rightEdge(int(frame.right()) - 4, int(frame.top()) + 20, 9, int(frame.height()) - 40);
    EXPECT_TRUE(kesImagesMatch(afterEmptyClick.copy(rightEdge), selected.copy(rightEdge), {.channelTolerance = 2, .pixelBudget = 0}));
    EXPECT_EQ(kesInspectorSeparatorRows(afterEmptyClick), separators) << "the inspector still shows the rectangle";

    // The transform header opens: its arrow turns to the open look.
    // The pointer then leaves the header, whose arrow takes the accent colour under it.
    ASSERT_TRUE(desktop.xdotool(moveTo(transformHeader.center()) + QStringList{QStringLiteral("click"), QStringLiteral("1")} +
                                moveTo(QPoint(left + 90, separators.back() + 200))));
    const auto isOpen = [&](const QImage &shown) {
        return kesImagesMatch(shown.copy(transformHeader).copy(arrow), selected.copy(positionHeader).copy(arrow), {.channelTolerance = 2, .pixelBudget = 0});
    };
    QImage opened;
    guard.restart();
    do opened = grab(window, QStringLiteral("inspector-transform-open"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !isOpen(opened));
    EXPECT_TRUE(isOpen(opened));

    // Opening was no edit: Undo takes the drawing away.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QPoint middle = inScene(kesDraggedFrame.center());
    QImage undone;
    guard.restart();
    do undone = grab(window, QStringLiteral("inspector-undone"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !kesNearColour(undone.pixelColor(middle), kesSceneGround));
    EXPECT_TRUE(kesNearColour(undone.pixelColor(middle), kesSceneGround)) << "Undo did not take the drawing: opening a section made an undo step";
}
