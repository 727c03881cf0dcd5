/*
 * Checks which layer's effects a pointer event runs, for presses, for clicks by press count and
 * for hovering. The model's events answer with notification effects, so the interactor's list of
 * sent notifications serves as a log of what ran and in what order. The tests send events but
 * never dispatch that list, so it grows as long as a unit is in use. An expectation therefore
 * holds everything since the unit was made, not just the last step.
 */
#include "KesSimulatorTestSupport.h"

namespace {

using namespace kes_simulator_test;

// Which effects ran, by the notifications they queue.
KesEffectPtr mark(const char *what) { return KesEffectNotification::effectWithNotification(qs(what)); }

class KesSimulationInteractorPointerTest : public KesSimulatorTest {
protected:
    QStringList sent(const KesSimulationUnitPtr &unit)
    {
        // Reading leaves the queue as it is, so repeated calls on one unit give growing lists. A
        // notification without a name would show up as an empty string instead of dropping out,
        // which keeps the count right.
        QStringList names;
        for (const auto &notification : unit->interactor().notificationsSent()) names << notification->notification().value_or(QString());
        return names;
    }
    // "Button" inside "Card" on A; "Plain" beside them.
    KesSimulationUnitPtr withEvents(const KesEventArray &events)
    {
        // The point (20, 20) lies inside both Button and Card, while (230, 30) lies inside Plain
        // alone, which spans 200 to 250 across and 10 to 60 down.
        const KesLayerPtr card = group("Card", {rect("Button", 0, 0, 50, 50)}, {{"left", 10}, {"top", 10}, {"width", 100}, {"height", 100}});
        return playing(modelWithEvents({scene("A", {card, rect("Plain", 200, 10, 50, 50)})}, events), "A");
    }
};

TEST_F(KesSimulationInteractorPointerTest, PressesGoToTheFrontMostLayerThatHasEffects)
{
    // Card and the root have press effects too. If a press went on to the layers behind Button,
    // their names would follow "button down" in the list.
    const KesSimulationUnitPtr unit = withEvents({event("A", on<KesCausePointerDown>("Button"), mark("button down")),
                                                  event("A", on<KesCausePointerDown>("Card"), mark("card down")),
                                                  event("A", on<KesCausePointerDown>(KesSceneRootLayerName.toUtf8().constData()), mark("background down")),
                                                  event("A", click("Button"), mark("button click"))});
    unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 20, 20));
    EXPECT_EQ(sent(unit), QStringList{qs("button down")});
    // Released off the button: its click still runs.
    unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 230, 30, 1));
    EXPECT_EQ(sent(unit), (QStringList{qs("button down"), qs("button click")}));
    // The empty background inside the scene reaches the root's causes; outside it nothing.
    unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 300, 400));
    // 330 is past the scene's right edge and -5 is above its top, so these two presses add nothing
    // and "background down" appears just once below.
    unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 330, 400));
    unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 100, -5));
    EXPECT_EQ(sent(unit), (QStringList{qs("button down"), qs("button click"), qs("background down")}));
}

TEST_F(KesSimulationInteractorPointerTest, PressCountsMakeClicksAndDoubleClicks)
{
    struct Case {
        std::uint64_t type, count;
        QStringList performed;
    };
    // A click runs for each count from 1 up, a double click only for the even ones: the third
    // press of a series is a plain click again and the fourth makes a second double. Count 0 still
    // gives the up effect but no click, and the secondary button needs a count as well.
    const Case cases[] = {
        {KesSystemEventType_PointerUp, 1, {qs("up"), qs("click")}},
        {KesSystemEventType_PointerUp, 2, {qs("up"), qs("click"), qs("double")}},
        {KesSystemEventType_PointerUp, 3, {qs("up"), qs("click")}},
        {KesSystemEventType_PointerUp, 4, {qs("up"), qs("click"), qs("double")}},
        {KesSystemEventType_PointerUp, 0, {qs("up")}},
        {KesSystemEventType_SecondaryPointerUp, 1, {qs("right")}},
        {KesSystemEventType_SecondaryPointerUp, 0, {}},
    };
    for (const Case &c : cases) {
        // Each row needs a new unit, since the log is never emptied. No press comes before the
        // release, so it goes to the layer under (220, 30), which is Plain.
        const KesSimulationUnitPtr unit = withEvents({event("A", on<KesCausePointerUp>("Plain"), mark("up")), event("A", click("Plain"), mark("click")),
                                                      event("A", on<KesCausePointerDoubleClick>("Plain"), mark("double")),
                                                      event("A", on<KesCausePointerSecondaryClick>("Plain"), mark("right"))});
        unit->interpretSystemEvent(pointerEvent(c.type, 220, 30, c.count));
        EXPECT_EQ(sent(unit), c.performed) << std::hex << c.type << " count " << c.count;
    }
}

TEST_F(KesSimulationInteractorPointerTest, TheHoveredLayerIsTheFrontMostWithEnterOrExitCauses)
{
    struct Step {
        const char *what;
        std::uint64_t type;
        double x, y;
        QStringList performed; // the new ones
        std::optional<QString> hovered;
    };
    // A card with a button over it that has no hover causes; a plain layer beside them.
    const KesScenePtr a = scene("A", {rect("Card", 10, 10, 100, 100), rect("Button", 15, 15, 30, 30), rect("Plain", 200, 10, 50, 50)});
    // The order of these events matters. Entering Card runs only the first of its two enter
    // effects. Plain lists its exit first, so entering it runs nothing, though it becomes the
    // hovered layer and its exit runs on leaving.
    const KesSimulationUnitPtr unit = playing(modelWithEvents({a}, {event("A", on<KesCausePointerEnter>("Card"), mark("card enter")),
                                                                   event("A", on<KesCausePointerEnter>("Card"), mark("card enter again")),
                                                                   event("A", on<KesCausePointerExit>("Card"), mark("card exit")),
                                                                   event("A", on<KesCausePointerExit>("Plain"), mark("plain exit")),
                                                                   event("A", on<KesCausePointerEnter>("Plain"), mark("plain enter"))}),
                                              "A");
    // The steps share one unit and build on each other: a row's exit effect belongs to the layer
    // hovered after the row before it, so rows can't be reordered or removed alone.
    const Step steps[] = {
        {"onto the card (through the button, which has no hover causes)", KesSystemEventType_PointerMoved, 20, 20, {qs("card enter")}, qs("Card")},
        {"within the card", KesSystemEventType_PointerMoved, 80, 80, {}, qs("Card")},
        {"onto the background, which has none", KesSystemEventType_PointerMoved, 150, 300, {qs("card exit")}, std::nullopt},
        {"back onto the card", KesSystemEventType_PointerMoved, 20, 20, {qs("card enter")}, qs("Card")},
        {"onto a layer whose first hover event is an exit", KesSystemEventType_PointerMoved, 220, 30, {qs("card exit")}, qs("Plain")},
        {"out of the player", KesSystemEventType_PointerExited, 0, 0, {qs("plain exit")}, std::nullopt},
    };
    QStringList performed;
    for (const Step &step : steps) {
        unit->interpretSystemEvent(pointerEvent(step.type, step.x, step.y));
        performed += step.performed;
        EXPECT_EQ(sent(unit), performed) << step.what;
        EXPECT_EQ(unit->interactor().hoveredLayerName(), step.hovered) << step.what;
    }
}

} // namespace
