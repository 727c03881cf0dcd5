#pragma once
// What the real-window tests share: the real tirra launched on a desktop of
// the test's own (KesTestDesktop) with a home of its own, each picture
// grabbed from the screen and kept beside the program; the colours its
// canvas shows and where the scene, its box, the Rectangle tool and the
// toolbar's items lie in a picture; the program's windows as X stacks them
// and clicks on them; and documents written without the application.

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
#include "values/KesColor.h"

#include "KesTestDesktop.h"
#include "KesTestDocument.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

inline const QString kesTirra = QStringLiteral(KES_DESKTOP_TIRRA);

// The answer bound of a step on a heavy document: ten seconds; a program
// built with the sanitizers runs several times slower, and gets six times as long.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KES_DESKTOP_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KES_DESKTOP_SANITIZED)
constexpr int kesHeavyAnswerMilliseconds = 60000;
#else
constexpr int kesHeavyAnswerMilliseconds = 10000;
#endif

inline QColor kesArtColour(const KesArtColorPtr &colour)
{
    const cg::RGBA rgba = colour->rgba();
    return QColor::fromRgbF(float(rgba.r), float(rgba.g), float(rgba.b));
}

// What the window shows on its canvas: the workspace around the scenes, as
// the GPU renderer clears it, and a new scene's white fill.
inline const QColor kesWorkspace = kesArtColour(KesArtSheetEditor::workspaceColor());
inline const QColor kesSceneGround(255, 255, 255);
// The colour editor's palette: its sixth swatch, a red.
inline const QColor kesSwatchSix(255, 40, 43);

// The smallest rectangle holding every pixel of the colour (within the
// tolerance, a level unless given), inside the area; empty when there is none.
inline QRect kesAreaOfColour(const QImage &picture, const QColor &colour, QRect area = {}, int tolerance = 1)
{
    if (area.isNull()) area = picture.rect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) > tolerance || std::abs(c.green() - colour.green()) > tolerance ||
                std::abs(c.blue() - colour.blue()) > tolerance)
                continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A file the program saved, opened again headlessly (nil with the reason
// when it does not open).
inline KesDocumentPtr kesOpenSavedDocument(const QString &path, std::string *reason)
{
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
    if (!document && reason) *reason = error ? error->localizedFailureReason.toStdString() : std::string("no document");
    return document;
}

// The inspector's column along the window's right edge: 194 points beside
// the legacy scroll bars of the test's X server. Its scroller line is of the
// workspace's grey, so searches for the canvas leave the column out.
inline constexpr int kesInspectorColumn = 194;

// The sidebar's column along the left edge: the layer browser's rows, whose
// pictures and names hold whites and greys of their own.
inline constexpr int kesSidebarColumn = 240;

// Where the workspace shows between the sidebar and the inspector: the canvas.
inline QRect kesCanvasArea(const QImage &picture, QRect area = {})
{
    if (area.isNull()) area = picture.rect();
    return kesAreaOfColour(picture, kesWorkspace,
                           area.intersected(QRect(kesSidebarColumn, 0, picture.width() - kesInspectorColumn - kesSidebarColumn, picture.height())));
}

inline bool kesNearColour(const QColor &actual, const QColor &expected, int tolerance = 2)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The window lays its canvas out this high above the timelines, and the
// split under it opens, animated over half a second, back to that place
// whenever a timeline shows.
inline constexpr int kesOpenedCanvasHeight = 460;

// How high the canvas shows: the run of the workspace's rows down the
// canvas's left edge (beside the sidebar, where no scene lies), from the
// first one.
inline int kesCanvasHeight(const QImage &shown)
{
    const int x = kesSidebarColumn + 20;
    int y = 0;
    while (y < shown.height() && !kesNearColour(shown.pixelColor(x, y), kesWorkspace, 1)) ++y;
    const int top = y;
    while (y < shown.height() && kesNearColour(shown.pixelColor(x, y), kesWorkspace, 1)) ++y;
    return y - top;
}

// Whether the split shows opened at its laid-out place: the canvas as high
// as the window lays it out. Two pictures alike do not tell it: a program
// that a loaded machine holds up shows a step of the opening in both.
inline bool kesSplitOpened(const QImage &shown) { return kesCanvasHeight(shown) == kesOpenedCanvasHeight; }

// A document of one scene, the untitled document's size, holding one red
// rectangle, written through the document without the application.
inline const QColor kesBoxColour(255, 0, 0);
inline constexpr QRectF kesBoxFrame(80, 120, 160, 100);

// The model written to the file through a document, without the application.
inline void kesWriteDocument(const QString &path, const KesModelPtr &model)
{
    // Writing needs no commands: none are looked up.
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{};
    const KesDocumentPtr document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(model), environment);
    ASSERT_EQ(document->repository()->saveAsURL(QUrl::fromLocalFile(path), QUrl()), nullptr);
}

// The red box, with the attributes given beside its frame.
inline KesLayerPtr kesRedBox(kes_test_document::Numbers numbers = {})
{
    using namespace kes_test_document;
    const KesLayerPtr box = layer(KesLayerKind_Rectangle, "Box",
                                  {{"left", kesBoxFrame.left()}, {"top", kesBoxFrame.top()}, {"width", kesBoxFrame.width()}, {"height", kesBoxFrame.height()}})
                                ->replacingFill(KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(1, 0, 0, 1), KesAttributeFillPrefix),
                                                                       true, KesAttributeFillPrefix));
    return numbers.size() ? box->changingAttributes(kes_test_document::numbers(numbers)) : box;
}

inline void kesWriteBoxDocument(const QString &path)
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

    // Grabs the window until the picture passes the test (or the guard passes).
    QImage grabUntil(const QString &window, const QString &name, const std::function<bool(const QImage &)> &test)
    {
        QImage shown;
        QElapsedTimer guard;
        guard.start();
        do shown = grab(window, name);
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !test(shown));
        return shown;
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

// Whether the picture shows one whole scene on the canvas: its ground's
// middle and the workspace around it. A window raised over another shows the
// other's pixels until it has painted again; this tells the two apart.
inline bool kesShowsAWholeScene(const QImage &shown)
{
    const QRect ground = kesAreaOfColour(shown, kesSceneGround, kesCanvasArea(shown));
    if (ground.isEmpty()) return false;
    const QRect scene = ground.adjusted(-1, -1, 1, 1);
    const QPoint middle = scene.center();
    if (!kesNearColour(shown.pixelColor(middle), kesSceneGround)) return false;
    for (const QPoint &outside : {QPoint(scene.left() - 6, middle.y()), QPoint(scene.right() + 6, middle.y()), QPoint(middle.x(), scene.bottom() + 6)})
        if (!shown.valid(outside) || !kesNearColour(shown.pixelColor(outside), kesWorkspace)) return false;
    return true;
}

// Where the scene of a window lies on the screen: the white of its ground
// inside its one-pixel border, surrounded by the workspace.
inline QRect kesSceneOnScreen(const QImage &shown)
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

// The rectangle of kesWriteBoxDocument where the scene lies on screen.
inline void kesExpectBoxInScene(const QImage &shown)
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

// The first creation tool of the toolbar, where its icon shows in the band
// above the canvas: the first yellow pixel from the window's left edge on the
// band's middle row. The band is found walking up from the scene through the
// workspace, then through the toolbar's dark colour.
inline QPoint kesRectangleToolOnScreen(const QImage &shown, const QRect &scene)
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
inline constexpr QRectF kesDraggedFrame(60, 100, 160, 130);

// The program's visible windows now, bottom first as X stacks them; empty
// when it shows none.
// A search also fails when a window it reads goes away meanwhile (a menu or
// sheet closing): it is asked again a few times before the answer is none,
// lest a closing menu read as the program showing nothing.
inline QStringList kesVisibleWindowsOf(const KesTestDesktop &desktop, qint64 pid)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::optional<QString> found =
            desktop.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)}, 5000);
        if (found) return found->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return {};
}

// Waits until the program shows a window that is not among the known ones;
// empty when none came.
inline QString kesNextWindowOf(const KesTestDesktop &desktop, qint64 pid, const QStringList &known)
{
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds) {
        for (const QString &window : kesVisibleWindowsOf(desktop, pid))
            if (!known.contains(window)) return window;
    }
    return {};
}

// Presses Escape until the program shows only the given windows again. Each
// press is answered before the next: the next comes once the windows shown
// changed (a submenu closed, the menu still open) or after a long wait, so
// that no surplus Escape a slow program had not yet handled reaches the
// window below (where it would, say, deselect what was selected).
inline bool kesEscapeBackTo(const KesTestDesktop &desktop, qint64 pid, const QStringList &windows)
{
    QElapsedTimer guard;
    guard.start();
    QStringList shown = kesVisibleWindowsOf(desktop, pid);
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds) {
        if (shown == windows) return true;
        desktop.pressKeys(QStringLiteral("Escape"));
        const QStringList pressed = shown;
        QElapsedTimer answer;
        answer.start();
        while ((shown = kesVisibleWindowsOf(desktop, pid)) == pressed && answer.elapsed() < kesTestDesktopGuardMilliseconds / 6) {
        }
    }
    return kesVisibleWindowsOf(desktop, pid) == windows;
}

// Waits until the window (a menu's list that just showed) has drawn its
// entries, text darker than its ground: by then the program has handled its
// showing and holds the keyboard for it, so keys typed next reach it and
// not the window below. False when it showed no text within the guard.
inline bool kesWaitUntilDrawn(const KesTestDesktop &desktop, const QString &window, const QString &keptAs)
{
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds) {
        const QImage picture = desktop.grabWindow(QStringLiteral(KES_WINDOW_GRAB), window, keptAs);
        int ink = 0;
        for (int y = 0; y < picture.height() && ink <= 20; ++y)
            for (int x = 0; x < picture.width() && ink <= 20; ++x) ink += picture.pixelColor(x, y).lightness() < 100;
        if (ink > 20) return true;
    }
    return false;
}

// The toolbar's items where their icons show: runs of columns whose pixels
// in the band around the row differ from the window's dark colour, a gap of
// more than 6 pixels between two runs.
inline std::vector<std::pair<int, int>> kesToolbarRuns(const QImage &shown, int row)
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
inline int kesToolbarRow(const QImage &shown, const QRect &scene)
{
    const QColor dark = kesArtColour(KesArtSheetEditor::tirraWindowColor());
    QPoint walk(scene.center().x(), scene.top() - 2);
    while (walk.y() > 0 && kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), kesWorkspace)) walk.ry()--;
    while (walk.y() > 0 && !kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), dark)) walk.ry()--;
    const int bottom = walk.y();
    while (walk.y() > 0 && kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), dark)) walk.ry()--;
    return (walk.y() + bottom) / 2;
}

// The heights of a drawn rectangle's sections from the opacity's to the
// behaviour's (between one separator and the next; the name section comes
// before them): the opacity row, the corner header and box, the closed
// resizing header, the position header and box, the closed transform
// header, then the fill, stroke, shadow and blur rows, and the behaviour
// header (the events header follows it).
inline const std::vector<int> kesRectangleSectionHeights = {60, 132, 38, 132, 38, 50, 50, 50, 50, 38};

// The rows of the inspector's column that show a section's separator: a
// line across a section of the separator's grey (the primary colour at 0.35
// over black), found near both of its ends (outside the behaviour's pop-up),
// one per row.
inline std::vector<int> kesInspectorSeparatorRows(const QImage &shown)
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

// xdotool's arguments moving the pointer to the point of the window, and clicking there.
inline QStringList kesMoveTo(const QString &window, QPoint at)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()), QString::number(at.y())};
}

inline QStringList kesClickAt(const QString &window, QPoint at) { return kesMoveTo(window, at) + QStringList{QStringLiteral("click"), QStringLiteral("1")}; }

// The middle of a button of the mode strip in the toolbar row (its
// coloured pills between the tools and the arrange buttons), counted from
// the left; none when it is not shown.
inline std::optional<QPoint> kesModeButton(const QImage &shown, int which = 0)
{
    int top = -1, bottom = -1, middle = 0;
    for (int y = 28; y < 62; ++y) {
        std::vector<std::pair<int, int>> runs;
        for (int x = 350; x < shown.width() - 350; ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) < 150) continue;
            if (runs.empty() || x > runs.back().second + 4) runs.emplace_back(x, x);
            runs.back().second = x;
        }
        std::vector<std::pair<int, int>> wide;
        for (const auto &run : runs)
            if (run.second - run.first > 40) wide.push_back(run);
        if (int(wide.size()) <= which) continue;
        if (top < 0) top = y;
        bottom = y;
        middle = (wide[which].first + wide[which].second) / 2;
    }
    if (top < 0) return std::nullopt;
    return QPoint(middle, (top + bottom) / 2);
}
