// The name, text and scene size boxes in the real window: a layer joined to
// another scene by a magic move renamed in both after the question, a
// taken name given the next free one with a help tag, a text's size typed
// and an iPad preset chosen for the scene; the saved file holds each.

#include "KesTirraWindowFixture.h"

#include "KesTestInteractionEvents.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "interaction/KesInteractionRegistry.h"
#include "styles/KesText.h"

namespace {

// Home: Box, Card and Label; Detail, right of it: Box, joined to Home by a
// magic move.
KesModelPtr kesNamesDocument()
{
    using namespace kes_test_document;
    const auto at = [](const char *name, double left, double top) {
        return layer(KesLayerKind_Rectangle, name, {{"left", left}, {"top", top}, {"width", 100}, {"height", 60}});
    };
    const KesLayerPtr label = layer(KesLayerKind_Text, "Label", {{"left", 40}, {"top", 300}, {"width", 200}, {"height", 40}, {"fontSize", 18}});
    return model({scene("Home", {at("Box", 40, 60), at("Card", 40, 180), label}, cg::Rect(0, 0, 320, 480)),
                  scene("Detail", {at("Box", 40, 60)}, cg::Rect(400, 0, 320, 480))},
                 {kes_test::magicMoveEvent(QStringLiteral("Home"), QStringLiteral("Detail"))});
}


} // namespace

class KesTirraWindowNamesTest : public KesTirraWindowTest {
protected:
    QStringList moveTo(QPoint p) const
    {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
    }
    QStringList clickAt(QPoint p) const { return moveTo(p) + QStringList{QStringLiteral("click"), QStringLiteral("1")}; }
    QImage grabUntil(const QString &name, const std::function<bool(const QImage &)> &test)
    {
        QImage shown;
        QElapsedTimer guard;
        guard.start();
        do shown = grab(window, name);
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !test(shown));
        return shown;
    }
    // Selects what is at the point of the scene and waits until the inspector changed.
    QImage selectAt(QPoint inScene, const QString &name)
    {
        const QImage before = grab(window, name + QStringLiteral("-before"));
        const QRect column(before.width() - kesInspectorColumn, 72, kesInspectorColumn, 200);
        EXPECT_TRUE(desktop.focusWindow(window));
        EXPECT_TRUE(desktop.xdotool(clickAt(scene.topLeft() + inScene)));
        return grabUntil(name, [&](const QImage &shown) { return shown.copy(column) != before.copy(column); });
    }
    // The name field at the inspector's top: all of it replaced by the text, then Return.
    void typeName(const QString &text)
    {
        const QPoint field(left + 60, 92);
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool(clickAt(field)));
        QThread::msleep(300);
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(desktop.typeText(text));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    }

    std::unique_ptr<KesTestDesktopProgram> tirra;
    QString window;
    QRect scene;
    int left = 0;
};

// Grabs: the question; the help tag; the text's size; the iPad scene.
TEST_F(KesTirraWindowNamesTest, RenamesATextSizeAndAPresetAreKeptInTheSavedFile)
{
    const QString opened = QDir(home.root()).filePath(QStringLiteral("Names.tirra"));
    kesWriteDocument(opened, kesNamesDocument());
    ASSERT_FALSE(HasFatalFailure());
    tirra = launch({opened});
    window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    // Home is the white left of the canvas's middle (the view centres both scenes).
    const auto homeOnScreen = [](const QImage &shown) {
        const QRect canvas = kesCanvasArea(shown);
        const QRect ground = kesAreaOfColour(shown, kesSceneGround, QRect(canvas.left(), canvas.top(), canvas.width() / 2, canvas.height()));
        return ground.isEmpty() ? QRect() : ground.adjusted(-1, -1, 1, 1);
    };
    const QImage start = grabUntil(QStringLiteral("names-0-opened"), [&](const QImage &shown) { return homeOnScreen(shown).width() > 300; });
    scene = homeOnScreen(start);
    ASSERT_GT(scene.width(), 300);
    left = start.width() - kesInspectorColumn;

    // 1. Box takes part in the magic move: the question comes, and its first
    //    button renames Box in both scenes.
    selectAt(QPoint(90, 90), QStringLiteral("names-1-box"));
    const QStringList known = kesVisibleWindowsOf(desktop, tirra->pid());
    typeName(QStringLiteral("Button"));
    const QString question = kesNextWindowOf(desktop, tirra->pid(), known);
    if (question.isEmpty()) grab(window, QStringLiteral("names-1-no-question"));
    ASSERT_FALSE(question.isEmpty()) << "no rename question " << tirra->output().toStdString();
    QThread::msleep(300);
    grab(question, QStringLiteral("names-1-question"));
    ASSERT_TRUE(desktop.focusWindow(question));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    QElapsedTimer guard;
    guard.start();
    while (kesVisibleWindowsOf(desktop, tirra->pid()).contains(question) && guard.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
    EXPECT_FALSE(kesVisibleWindowsOf(desktop, tirra->pid()).contains(question));

    // 2. Card to the name Box now has: no question, the next free name and a help tag.
    selectAt(QPoint(90, 210), QStringLiteral("names-2-card"));
    const QStringList before = kesVisibleWindowsOf(desktop, tirra->pid());
    typeName(QStringLiteral("Button"));
    const QString tag = kesNextWindowOf(desktop, tirra->pid(), before);
    const QImage tagged = grab(window, QStringLiteral("names-2-help-tag"));
    if (!tag.isEmpty()) grab(tag, QStringLiteral("names-2-help-tag-window"));
    EXPECT_FALSE(tag.isEmpty()) << "the help tag shows as a window of its own";

    // 3. The text's size, in the open text section under the name and opacity sections.
    const QImage text = selectAt(QPoint(140, 320), QStringLiteral("names-3-label"));
    const std::vector<int> rows = kesInspectorSeparatorRows(text);
    ASSERT_GE(rows.size(), 3u);
    // The text box: 5 in, the header's 28, then the size field 120 below the box's top.
    const QPoint size(left + 30, rows[1] + 1 + 5 + 28 + 120 + 30);
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(clickAt(size)));
    QThread::msleep(300);
    ASSERT_TRUE(desktop.typeText(QStringLiteral("36")));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    grabUntil(QStringLiteral("names-3-text-size"), [](const QImage &) { return true; });

    // 4. The scene's title selects it; the preset pop-up's iPad portrait makes it 3 : 4.
    const QImage sceneSelected = selectAt(QPoint(10, -12), QStringLiteral("names-4-scene"));
    const std::vector<int> sceneRows = kesInspectorSeparatorRows(sceneSelected);
    ASSERT_GE(sceneRows.size(), 1u);
    const QPoint preset(left + 140, sceneRows[0] + 1 + 5 + 30);
    const QStringList withoutMenu = kesVisibleWindowsOf(desktop, tirra->pid());
    ASSERT_TRUE(desktop.xdotool(clickAt(preset)));
    const QString menu = kesNextWindowOf(desktop, tirra->pid(), withoutMenu);
    ASSERT_FALSE(menu.isEmpty()) << "the preset menu did not open";
    QThread::msleep(300);
    grab(menu, QStringLiteral("names-4-menu"));
    const std::optional<QRect> menuFrame = desktop.windowGeometry(menu);
    ASSERT_TRUE(menuFrame);
    // The menu's rows: the default, a separator, then iPhone, iPad, Surface
    // and Web; iPad opens its submenu, whose second row is the portrait.
    const auto screenMove = [](QPoint p) { return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; };
    const QStringList withMenu = kesVisibleWindowsOf(desktop, tirra->pid());
    ASSERT_TRUE(desktop.xdotool(screenMove(menuFrame->topLeft() + QPoint(40, 60))));
    const QString submenu = kesNextWindowOf(desktop, tirra->pid(), withMenu);
    ASSERT_FALSE(submenu.isEmpty()) << "the iPad submenu did not open";
    QThread::msleep(300);
    grab(submenu, QStringLiteral("names-4-submenu"));
    const std::optional<QRect> submenuFrame = desktop.windowGeometry(submenu);
    ASSERT_TRUE(submenuFrame);
    ASSERT_TRUE(desktop.xdotool(screenMove(submenuFrame->topLeft() + QPoint(60, 37)) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    // Home grows to 768 points wide at 100 %, over Detail's place: its
    // selection outline's right edge moves along the row below its title.
    const auto widthOf = [&](const QImage &shown) {
        const int row = scene.top() + 20;
        int last = -1;
        for (int x = scene.left(); x < shown.width() - kesInspectorColumn; ++x) {
            const QColor c = shown.pixelColor(x, row);
            if (c.blue() > c.red() + 60 && c.blue() > 150) last = x;
        }
        return last - scene.left() + 1;
    };
    const QImage tall = grabUntil(QStringLiteral("names-4-ipad"), [&](const QImage &shown) { return widthOf(shown) > scene.width() + 300; });
    // The outline's right edge, give or take its handles' half width.
    EXPECT_NEAR(widthOf(tall), 768, 8) << "the scene is 768 points wide at 100 %";

    const QString saved = QDir(home.root()).filePath(QStringLiteral("Renamed.tirra"));
    saveAsThroughTheDialogAndQuit(*tirra, window, saved, QStringLiteral("names-5"));

    KesRegisterInteractionClasses();
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(saved), KesDocument::documentType(), &error, environment);
    ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
    const KesModelPtr model = document->documentContext()->model();
    const KesScenePtr homeScene = model->sceneWithName(QStringLiteral("Home"));
    const KesScenePtr detail = model->sceneWithName(QStringLiteral("Detail"));
    ASSERT_TRUE(homeScene && detail);
    EXPECT_TRUE(homeScene->layerWithName(QStringLiteral("Button"))) << "Box renamed in Home";
    EXPECT_TRUE(detail->layerWithName(QStringLiteral("Button"))) << "and in Detail";
    EXPECT_TRUE(homeScene->layerWithName(QStringLiteral("Button 2"))) << "Card took the next free name";
    const KesLayerPtr label = homeScene->layerWithName(QStringLiteral("Label"));
    ASSERT_TRUE(label);
    EXPECT_NEAR(kes_test_document::numberOf(label, "fontSize"), 36, 1e-6);
    EXPECT_EQ(homeScene->sizeWithoutContext().width, 768);
    EXPECT_EQ(homeScene->sizeWithoutContext().height, 1024);
    (void)tagged;
}
