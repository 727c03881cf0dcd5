// The real tirra's toolbar, menus and keys on a desktop of the test's own
// (KesTestDesktop): every toolbar button and Insert entry on a fresh
// document, a right click's contextual menu, the keys a designer types on
// the canvas, and the toolbar's overflow button in a narrow window.
#include "KesTirraWindowFixture.h"

#include "editor/KesAction_RepositoryFocusWithCommand.h"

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
    // The layers-and-history switch, six tools, five commands, the Mirror button.
    ASSERT_EQ(runs.size(), 13u) << row;
    const auto middle = [&](std::size_t i) { return QPoint((runs[i].first + runs[i].second) / 2, row); };
    const QPoint layers(runs[0].first + (runs[0].second - runs[0].first) / 4, row);
    const QPoint history(runs[0].first + (runs[0].second - runs[0].first) * 3 / 4, row);

    // The application answers a click on the menu bar's first title once it
    // has handled everything before it: the next window it shows.
    const auto expectAlive = [&](const char *name) {
        ASSERT_TRUE(tirra->isRunning()) << name << "\n" << tirra->output().toStdString();
        ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(16, 8))));
        EXPECT_FALSE(kesNextWindowOf(desktop, pid, alone).isEmpty()) << name << "\n" << tirra->output().toStdString();
        if (!kesEscapeBackTo(desktop, pid, alone)) {
            // Name what stayed, and keep its picture.
            for (const QString &left : kesVisibleWindowsOf(desktop, pid)) {
                if (alone.contains(left)) continue;
                const std::optional<QRect> frame = desktop.windowGeometry(left);
                grab(left, QStringLiteral("every-button-left-open"));
                ADD_FAILURE() << name << ": still shown " << desktop.windowName(left).toStdString() << " at "
                              << (frame ? QStringLiteral("%1,%2 %3x%4").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height()).toStdString() : "?");
            }
            FAIL() << name;
        }
        ASSERT_TRUE(tirra->isRunning()) << name << "\n" << tirra->output().toStdString();
    };

    enum class Shows { Nothing, Menu, Popover };
    const struct {
        const char *name;
        QPoint at;
        Shows shows;
    } buttons[] = {
        {"Layers", layers, Shows::Nothing},  {"History", history, Shows::Nothing}, {"Rectangle", middle(1), Shows::Nothing},
        {"Oval", middle(2), Shows::Nothing}, {"Text", middle(3), Shows::Nothing},  {"Bezier", middle(4), Shows::Nothing},
        {"Scene", middle(5), Shows::Nothing}, {"Symbol", middle(6), Shows::Menu},  {"Group", middle(7), Shows::Nothing},
        {"Align", middle(8), Shows::Nothing}, {"Combine", middle(9), Shows::Nothing}, {"ZoomTo", middle(11), Shows::Menu},
        // Its popover shows once the click is handled; Escape closes it.
        {"Mirror", middle(12), Shows::Popover},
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
        if (button.shows == Shows::Popover) {
            // Waited for: a press made before it shows would not close it.
            ASSERT_FALSE(kesNextWindowOf(desktop, pid, alone).isEmpty()) << button.name << "\n" << tirra->output().toStdString();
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
        ASSERT_TRUE(kesWaitUntilDrawn(desktop, file, QDir(home.root()).filePath(QStringLiteral("every-entry-file.png")))) << name;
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
        // The shape's place before it is drawn: the drawing is answered
        // once it shows there, before Escape ends it.
        const QRect place = QRect(from, to).adjusted(-2, -2, 2, 2);
        const QImage empty = grab(window, QStringLiteral("keys-letter-before")).copy(place);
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
        QImage shown;
        QElapsedTimer drawing;
        drawing.start();
        do shown = grab(window, QStringLiteral("keys-letter-drawn")).copy(place);
        while (shown == empty && drawing.elapsed() < kesTestDesktopGuardMilliseconds);
        EXPECT_NE(shown, empty) << letter.key << ": nothing drawn";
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
