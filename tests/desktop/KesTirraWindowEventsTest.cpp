// The inspector's event cards in the real window, as a designer uses them:
// a button's event added with the events header's add button and a press
// on the other scene, its effect and its cause changed through the card's
// pop-ups, undone and redone, and saved; the file holds that event. And a
// scene selected whose layers have events: its headers and each layer's card.

#include "KesTirraWindowFixture.h"

#include "KesTestImageComparison.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEvent.h"
#include "interaction/KesInteractionRegistry.h"

namespace {

// Start (with the rectangle Button) and Detail right of it; no events yet.
KesModelPtr kesEventsDocument()
{
    using namespace kes_test_document;
    const KesLayerPtr button = layer(KesLayerKind_Rectangle, "Button", {{"left", 40}, {"top", 60}, {"width", 100}, {"height", 60}});
    return model({scene("Start", {button}, cg::Rect(0, 0, 320, 480)), scene("Detail", {}, cg::Rect(400, 0, 320, 480))});
}

// Where a card's controls lie from its top left (the box's frames, drawn
// top down): the cause pop-up along the top, the effect pop-up under it,
// and the transition editor's target pop-up at the bottom.
constexpr QPoint kesCausePopUpInCard(100, 15);
constexpr QPoint kesEffectPopUpInCard(100, 44);
constexpr int kesTransitionCardHeight = 48 + 22 + 41;

// The events header's add button, from the inspector column's left edge,
// and the first card's top below the header's.
constexpr int kesEventsAddButtonX = 170;
constexpr int kesEventsCardBelowHeader = 28;

} // namespace

class KesTirraWindowEventsTest : public KesTirraWindowTest {
protected:
    QStringList moveTo(QPoint p) const { return kesMoveTo(window, p); }
    QStringList clickAt(QPoint p) const { return kesClickAt(window, p); }
    QImage grabUntil(const QString &name, const std::function<bool(const QImage &)> &test) { return KesTirraWindowTest::grabUntil(window, name, test); }
    // Grabs until two pictures in a row agree (what shows has settled).
    QImage grabSettled(const QString &name)
    {
        QImage last;
        QImage shown = grab(window, name);
        QElapsedTimer guard;
        guard.start();
        do {
            QThread::msleep(100);
            last = shown;
            shown = grab(window, name);
        } while (guard.elapsed() < kesTestDesktopGuardMilliseconds && shown != last);
        return shown;
    }
    // The scene's white in the left (or right) half of the canvas.
    static QRect sceneOnScreen(const QImage &shown, bool right)
    {
        const QRect canvas = kesCanvasArea(shown);
        const int half = canvas.width() / 2;
        const QRect ground = kesAreaOfColour(shown, kesSceneGround, QRect(canvas.left() + (right ? half : 0), canvas.top(), half, canvas.height()));
        return ground.isEmpty() ? QRect() : ground.adjusted(-1, -1, 1, 1);
    }
    // The inspector's column below the events header: where the cards show.
    QRect cardsArea(const QImage &shown) const
    {
        return QRect(left, eventsHeaderTop + 28, kesInspectorColumn, shown.height() - eventsHeaderTop - 28);
    }
    // The card's picture, from its top to its height.
    QImage cardOf(const QImage &shown) const { return shown.copy(QRect(left, cardTop, kesInspectorColumn, kesTransitionCardHeight)); }
    // Opens the card's pop-up at the point and walks its menu with the keys,
    // then Return. The pointer leaves the card while the menu is open and
    // rests on the workspace: once the menu is gone the card shows no hover
    // look, as after the pointer comes back over it and leaves again. The
    // menu opens with its current item under the pointer and no item active
    // for the keys: the first Down is its first item.
    void chooseInPopUp(QPoint at, int downs, const QString &pictures)
    {
        const QStringList known = kesVisibleWindowsOf(desktop, tirra->pid());
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool(clickAt(at)));
        const QString menu = kesNextWindowOf(desktop, tirra->pid(), known);
        ASSERT_FALSE(menu.isEmpty()) << "no menu opened at " << at.x() << "," << at.y() << "\n" << tirra->output().toStdString();
        ASSERT_TRUE(kesWaitUntilDrawn(desktop, menu, QDir(home.root()).filePath(pictures + QStringLiteral("-wait.png"))));
        grab(menu, pictures);
        ASSERT_TRUE(desktop.xdotool(moveTo(offTheCard)));
        for (int down = 0; down < downs; ++down) ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Down")));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        QElapsedTimer closing;
        closing.start();
        while (kesVisibleWindowsOf(desktop, tirra->pid()) != known && closing.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
        const QImage closed = grabSettled(pictures + QStringLiteral("-closed"));
        ASSERT_TRUE(desktop.xdotool(moveTo(QPoint(left + kesInspectorColumn / 2, cardTop + 30))));
        QThread::msleep(200);
        ASSERT_TRUE(desktop.xdotool(moveTo(offTheCard)));
        const QImage afterLeaving = grabSettled(pictures + QStringLiteral("-left"));
        EXPECT_TRUE(kesImagesMatch(cardOf(closed), cardOf(afterLeaving), KesImageTolerance{.channelTolerance = 2, .pixelBudget = 0}))
            << "the card kept its hover look after its menu closed with the pointer off it";
    }

    std::unique_ptr<KesTestDesktopProgram> tirra;
    QString window;
    int left = 0;
    int eventsHeaderTop = 0;
    int cardTop = 0;
    QPoint offTheCard;
};

// Grabs: Button selected; the add menu; the event-target tool; the new
// transition; the card (Click, Magic Move, to Detail); the effect menu and
// Push →; the cause menu and Double Click; Undo; Redo; the save dialog.
TEST_F(KesTirraWindowEventsTest, AnEventAddedAndEditedInItsCardIsSaved)
{
    const QString opened = QDir(home.root()).filePath(QStringLiteral("Events.tirra"));
    kesWriteDocument(opened, kesEventsDocument());
    ASSERT_FALSE(HasFatalFailure());
    tirra = launch({opened});
    window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage start = grabUntil(QStringLiteral("events-0-opened"), [&](const QImage &shown) {
        return sceneOnScreen(shown, false).width() > 300 && sceneOnScreen(shown, true).width() > 300;
    });
    const QRect startScene = sceneOnScreen(start, false);
    const QRect detailScene = sceneOnScreen(start, true);
    ASSERT_GT(startScene.width(), 300);
    ASSERT_GT(detailScene.width(), 300);
    left = start.width() - kesInspectorColumn;
    offTheCard = QPoint(startScene.center().x(), startScene.bottom() + 40);

    // 1. Button selected: its sections, the events header after the behaviour's.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(clickAt(startScene.topLeft() + QPoint(90, 90))));
    const QImage selected = grabUntil(QStringLiteral("events-1-selected"), [&](const QImage &shown) {
        return kesInspectorSeparatorRows(shown).size() == kesRectangleSectionHeights.size() + 1;
    });
    const std::vector<int> rows = kesInspectorSeparatorRows(selected);
    ASSERT_EQ(rows.size(), kesRectangleSectionHeights.size() + 1);
    eventsHeaderTop = rows.back() + 1;

    // 2. The events header's add button opens the menu of Button's causes;
    //    its header takes no keys: Down once is Click.
    const QPoint add(left + kesEventsAddButtonX, eventsHeaderTop + 14);
    const QStringList known = kesVisibleWindowsOf(desktop, tirra->pid());
    ASSERT_TRUE(desktop.xdotool(clickAt(add)));
    const QString menu = kesNextWindowOf(desktop, tirra->pid(), known);
    if (menu.isEmpty()) grab(window, QStringLiteral("events-2-no-menu"));
    ASSERT_FALSE(menu.isEmpty()) << "no add-event menu at " << add.x() << "," << add.y() << "\n" << tirra->output().toStdString();
    ASSERT_TRUE(kesWaitUntilDrawn(desktop, menu, QDir(home.root()).filePath(QStringLiteral("events-2-menu-wait.png"))));
    grab(menu, QStringLiteral("events-2-add-menu"));
    for (const char *key : {"Down", "Return"}) ASSERT_TRUE(desktop.pressKeys(QLatin1String(key)));
    QElapsedTimer closing;
    closing.start();
    while (kesVisibleWindowsOf(desktop, tirra->pid()) != known && closing.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);

    // 3. The cause chosen, the event-target tool shows its hint; a press on
    //    Detail adds the event as a transition to it, and the window shows
    //    the new transition.
    ASSERT_TRUE(desktop.xdotool(moveTo(detailScene.center() + QPoint(-20, 0))));
    ASSERT_TRUE(desktop.xdotool(moveTo(detailScene.center())));
    // Each move draws the cable from Button's add-event button to the
    // pointer and Detail, under it, as the target (tinted; white without).
    const QImage cable = grabSettled(QStringLiteral("events-3-cable"));
    const QColor target = cable.pixelColor(detailScene.center() + QPoint(0, 120));
    EXPECT_FALSE(kesNearColour(target, kesSceneGround, 4)) << "Detail is not drawn as the target: " << target.name().toStdString();
    EXPECT_LT(target.blue() + 15, target.red()) << "Detail is not drawn as the target: " << target.name().toStdString();
    ASSERT_TRUE(desktop.xdotool(QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    grabSettled(QStringLiteral("events-4-added"));

    // 4. Button selected again, the inspector scrolled to its end: the card
    //    under the events header.
    ASSERT_TRUE(desktop.xdotool(clickAt(startScene.topLeft() + QPoint(90, 90))));
    grabUntil(QStringLiteral("events-5-reselected"), [&](const QImage &shown) { return kesInspectorSeparatorRows(shown).size() >= 8; });
    ASSERT_TRUE(desktop.xdotool(moveTo(QPoint(left + 100, 400)) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("20"), QStringLiteral("5")}
                                + moveTo(offTheCard)));
    const QImage card = grabSettled(QStringLiteral("events-5-card"));
    const std::vector<int> scrolled = kesInspectorSeparatorRows(card);
    ASSERT_FALSE(scrolled.empty());
    eventsHeaderTop = scrolled.back() + 1;
    cardTop = eventsHeaderTop + kesEventsCardBelowHeader;

    // 5. Push → in the effect pop-up (it opens on Magic Move, the new
    //    event's effect; Push → is the seventh item, past the separators).
    const QImage before = cardOf(card);
    chooseInPopUp(QPoint(left, cardTop) + kesEffectPopUpInCard, 7, QStringLiteral("events-5-effect-menu"));
    ASSERT_FALSE(HasFatalFailure());
    const QImage pushed = grabUntil(QStringLiteral("events-5-push"), [&](const QImage &shown) { return cardOf(shown) != before; });
    ASSERT_NE(cardOf(pushed), before) << "the effect pop-up did not change";

    // 6. Double Click in the cause pop-up, its seventh item.
    chooseInPopUp(QPoint(left, cardTop) + kesCausePopUpInCard, 7, QStringLiteral("events-6-cause-menu"));
    ASSERT_FALSE(HasFatalFailure());
    const QImage doubled = grabUntil(QStringLiteral("events-6-double-click"), [&](const QImage &shown) { return cardOf(shown) != cardOf(pushed); });
    ASSERT_NE(cardOf(doubled), cardOf(pushed)) << "the cause pop-up did not change";

    // 7. Each change is one undo step: Undo leaves the Double Click card, Redo
    // leaves the undone one, and the saved file below says which cause is
    // kept.
    const KesImageTolerance same{.channelTolerance = 2, .pixelBudget = 0};
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QImage undone = grabUntil(QStringLiteral("events-7-undo"), [&](const QImage &shown) { return !kesImagesMatch(cardOf(shown), cardOf(doubled), same); });
    EXPECT_FALSE(kesImagesMatch(cardOf(undone), cardOf(doubled), same)) << "Undo takes back the cause";
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+z")));
    const QImage redone = grabUntil(QStringLiteral("events-8-redo"), [&](const QImage &shown) { return !kesImagesMatch(cardOf(shown), cardOf(undone), same); });
    EXPECT_FALSE(kesImagesMatch(cardOf(redone), cardOf(undone), same)) << "Redo gives the cause back";

    // 8. Saved, the file holds one event of Start: Double Click on Button, Push → to Detail.
    const QString path = QDir(home.root()).filePath(QStringLiteral("Evented.tirra"));
    saveAsThroughTheDialogAndQuit(*tirra, window, path, QStringLiteral("events-9"));
    KesRegisterInteractionClasses();
    std::string reason;
    const KesDocumentPtr document = kesOpenSavedDocument(path, &reason);
    ASSERT_NE(document, nullptr) << reason;
    const KesModelPtr &model = document->documentContext()->model();
    ASSERT_EQ(model->events().size(), 1u);
    const auto event = std::dynamic_pointer_cast<const KesEvent>(model->events().front());
    ASSERT_TRUE(event);
    EXPECT_EQ(event->sceneName(), QStringLiteral("Start"));
    const auto cause = std::dynamic_pointer_cast<const KesCausePointerDoubleClick>(event->cause());
    ASSERT_TRUE(cause) << (event->cause() ? event->cause()->className().toStdString() : std::string("no cause"));
    EXPECT_EQ(cause->layerName(), std::optional<QString>(QStringLiteral("Button")));
    const auto effect = std::dynamic_pointer_cast<const KesEffectTransition_Snapshot>(event->effect());
    ASSERT_TRUE(effect) << (event->effect() ? event->effect()->className().toStdString() : std::string("no effect"));
    EXPECT_EQ(effect->style(), KesTransitionSnapshotStyle_PushRight);
    EXPECT_EQ(effect->targetSceneName(), QStringLiteral("Detail"));
    EXPECT_EQ(effect->sourceSceneName(), QStringLiteral("Start"));
}

namespace {

// Start with the rectangles Button and Card, each clicked to jump to
// Detail; Start itself has no event.
KesModelPtr kesLayerEventsDocument()
{
    using namespace kes_test_document;
    const KesLayerPtr button = layer(KesLayerKind_Rectangle, "Button", {{"left", 40}, {"top", 60}, {"width", 100}, {"height", 60}});
    const KesLayerPtr card = layer(KesLayerKind_Rectangle, "Card", {{"left", 40}, {"top", 200}, {"width", 100}, {"height", 60}});
    // One transition between the two scenes, shared by both events.
    const KesEffectPtr toDetail = KesEffectTransition_Instant::transitionFromSceneNamed(QStringLiteral("Start"), QStringLiteral("Detail"));
    const auto jump = [&](const char *layerName) {
        return KesEvent::eventWithSceneName(QStringLiteral("Start"), KesCausePointerClick::causeWithLayerName(QString::fromLatin1(layerName)), toDetail);
    };
    return model({scene("Start", {button, card}, cg::Rect(0, 0, 320, 480)), scene("Detail", {}, cg::Rect(400, 0, 320, 480))},
                 {jump("Button"), jump("Card")});
}

// The runs of a card's grounds (its cause area and the rest) down the
// inspector's column at x: each card's top and height.
std::vector<std::pair<int, int>> kesCardRuns(const QImage &shown, int x)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 72; y < shown.height(); ++y) {
        const QColor c = shown.pixelColor(x, y);
        if (!kesNearColour(c, QColor(38, 39, 44), 4) && !kesNearColour(c, QColor(47, 48, 53), 4)) continue;
        if (runs.empty() || y > runs.back().first + runs.back().second + 1) runs.emplace_back(y, 0);
        runs.back().second = y - runs.back().first + 1;
    }
    std::erase_if(runs, [](const std::pair<int, int> &run) { return run.second < 60; });
    return runs;
}

} // namespace

// A scene selected whose layers have events: after the scene's own boxes,
// the scene-events header (no arrow: the scene has no event of its own;
// its add button), the layer-events header (its arrow over the layers'
// events; no add button for a scene), then each layer's header titled
// with its name before its card.
TEST_F(KesTirraWindowEventsTest, ASceneShowsItsLayersEventsUnderAHeaderForEachLayer)
{
    const QString opened = QDir(home.root()).filePath(QStringLiteral("Layer Events.tirra"));
    kesWriteDocument(opened, kesLayerEventsDocument());
    ASSERT_FALSE(HasFatalFailure());
    tirra = launch({opened});
    window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage start = grabUntil(QStringLiteral("scene-events-0-opened"), [&](const QImage &shown) { return sceneOnScreen(shown, false).width() > 300; });
    const QRect startScene = sceneOnScreen(start, false);
    ASSERT_GT(startScene.width(), 300);
    left = start.width() - kesInspectorColumn;

    // Start's title selects it.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(clickAt(startScene.topLeft() + QPoint(10, -12))));
    grabUntil(QStringLiteral("scene-events-1-selected"), [&](const QImage &shown) { return kesCardRuns(shown, left + 150).size() == 2; });
    const QImage selected = grabSettled(QStringLiteral("scene-events-1-settled"));
    const std::vector<std::pair<int, int>> cards = kesCardRuns(selected, left + 150);
    ASSERT_EQ(cards.size(), 2u) << "Button's card and Card's\n" << tirra->output().toStdString();
    EXPECT_EQ(cards[0].second, cards[1].second) << "two cards alike";
    // The light pixels (a glyph, a title's letters) within 7 of the point.
    const auto ink = [&](int x, int y) {
        int light = 0;
        for (int dy = -7; dy < 7; ++dy)
            for (int dx = -7; dx < 7; ++dx) light += selected.pixelColor(x + dx, y + dy).lightness() > 120;
        return light;
    };
    const int arrowX = left + 17, addX = left + 162, titleX = left + 40;
    // The two events headers are the last sections before the cards: the
    // scene's header without an arrow and with its add button, the layers'
    // with its arrow and without one.
    std::vector<int> separators = kesInspectorSeparatorRows(selected);
    std::erase_if(separators, [&](int y) { return y >= cards[0].first; });
    ASSERT_GE(separators.size(), 2u);
    const int sceneEvents = separators[separators.size() - 2] + 17, layerEvents = separators.back() + 17;
    EXPECT_EQ(ink(arrowX, sceneEvents), 0) << "no arrow over no scene event, row " << sceneEvents;
    EXPECT_GT(ink(addX, sceneEvents), 20) << "the scene's add button";
    EXPECT_GT(ink(titleX, sceneEvents), 20) << "the title";
    EXPECT_GT(ink(arrowX, layerEvents), 10) << "the arrow over the layers' events, row " << layerEvents;
    EXPECT_EQ(ink(addX, layerEvents), 0) << "no add button for a scene";
    EXPECT_GT(ink(titleX, layerEvents), 20) << "the title";
    // Each card under its layer's header: the name, the add button of the layer's causes.
    EXPECT_LT(layerEvents, cards[0].first - 40 - 14);
    for (const auto &[top, height] : cards) {
        EXPECT_GT(ink(titleX, top - 40), 20) << "a layer's name above the card at " << top;
        EXPECT_GT(ink(addX, top - 40), 20) << "its add button";
        EXPECT_EQ(ink(arrowX, top - 40), 0) << "no arrow";
    }
    // The two headers are titled with two names.
    EXPECT_FALSE(kesImagesMatch(selected.copy(QRect(left + 28, cards[0].first - 48, 60, 16)), selected.copy(QRect(left + 28, cards[1].first - 48, 60, 16)),
                                KesImageTolerance{.channelTolerance = 8, .pixelBudget = 0}))
        << "two headers titled with two names";
    ASSERT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
}
