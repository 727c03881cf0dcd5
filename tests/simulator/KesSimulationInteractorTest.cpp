/*
 * Pins down how the interactor turns system events into performed effects: which events go on to
 * children, which effects of one list may run together, what counts as handled, and what a reset
 * does with a held press. A typical test plays a small model, sends pointer events through the
 * unit and reads the outcome from a beep counter, the running scene or the interactor's state.
 * Beeps add up over a whole test, so the expected numbers are running totals.
 */
#include "KesSimulatorTestSupport.h"

#include "interaction/KesEffectDrag.h"
#include "interaction/KesEffectNull.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"

namespace {

using namespace kes_simulator_test;

// An effect of a kind the interactor does not know.
class UnknownEffect final : public KesEffect {
public:
    // The class derives straight from the effect base and matches no supported kind, so performing
    // it fails the assertion expected in the last test.
    QString className() const override { return QStringLiteral("UnknownEffect"); }
};

class KesSimulationInteractorTest : public KesSimulatorTest {
protected:
    // The transition starts from A, so it suits only tests that have A running.
    KesEffectPtr to(const char *target) { return KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs(target)); }
    // The drag carries a magic move from A to C, which makes it a scene change too. That is why it
    // competes with the plain transitions below.
    KesEffectPtr magicDrag() { return KesEffectMagicDrag::effectWithLayerName(qs("Button"), {0, 0}, KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("C"))); }
};

TEST_F(KesSimulationInteractorTest, EventTypesReachTheirHandlersAndOnlySomeReachChildren)
{
    struct Case {
        std::uint64_t type;
        long phase;
        bool propagated;
    };
    // Only type 0x4000 is tried with several phases: 0 to 3 go on to children, 4 and 5 stay with
    // the unit. The other types are listed with phase 0.
    const Case cases[] = {
        {0x1, 0, false},  {0x2, 0, false},  {0x4, 0, true},   {0x8, 0, false},     {0x10, 0, false},   {0x20, 0, false}, {0x40, 0, true},
        {0x80, 0, true},  {0x100, 0, true}, {0x200, 0, true}, {0x400, 0, true},    {0x800, 0, true},   {0x1000, 0, false}, {0x2000, 0, false},
        {0x4000, 0, true}, {0x4000, 1, true}, {0x4000, 2, true}, {0x4000, 3, true}, {0x4000, 4, false}, {0x4000, 5, false}, {0x8000, 0, false},
        {0x10000, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KesSimulationInteractor::shouldPropagateEventToChildren(*pointerEvent(c.type, 0, 0, 0, c.phase)), c.propagated)
            << std::hex << c.type << " phase " << c.phase;

    // Only pointer events move the last pointer position; every event updates the hover.
    const KesModelPtr model = modelWithEvents({scene("A", {rect("Button", 10, 10, 50, 50)})},
                                              {beepOn("A", on<KesCausePointerEnter>("Button"))});
    // Button has an enter cause and no other, so a beep here means that the hover entered it. The
    // resets in the loops add no beeps of their own.
    const KesSimulationUnitPtr unit = playing(model, "A");
    KesBeepCounter beeps;
    // Each reset forgets the hovered layer, so an event at (20, 20), inside Button's 10 to 60,
    // enters it again and beeps once. Without the reset only the first event would.
    for (const std::uint64_t type : {0x1ull, 0x2ull, 0x4ull, 0x8ull, 0x10ull, 0x20ull, 0x40ull, 0x80ull, 0x8000ull, 0x10000ull}) {
        unit->interactor().reset();
        EXPECT_TRUE(unit->interpretSystemEvent(pointerEvent(type, 20, 20))) << std::hex << type;
        EXPECT_DOUBLE_EQ(unit->interactor().lastPointerPosition().x, 20) << std::hex << type;
    }
    // These events carry (300, 300), which is off Button, but the interactor keeps the position
    // from the loop above. The hover is worked out from that kept (20, 20), so Button is entered
    // and the event is handled.
    for (const std::uint64_t type : {0x200ull, 0x400ull, 0x800ull, 0x1000ull, 0x2000ull, 0x4000ull}) {
        unit->interactor().reset();
        const KesPoint3D before = unit->interactor().lastPointerPosition();
        // The hover of the position kept counts again after the reset.
        EXPECT_TRUE(unit->interpretSystemEvent(pointerEvent(type, 300, 300))) << std::hex << type;
        EXPECT_DOUBLE_EQ(unit->interactor().lastPointerPosition().x, before.x) << std::hex << type;
    }
    // Ten types in the first loop and six in the second, one enter each.
    EXPECT_EQ(beeps.beeps, 16);
}

TEST_F(KesSimulationInteractorTest, OneSceneChangePerListAndEverythingElseIsPerformed)
{
    // The effects are made once and used in both the given and the kept lists, because the
    // comparison is by pointer: a second effect with equal contents would not match.
    const KesEffectPtr first = to("B");
    const KesEffectPtr second = to("C");
    const KesEffectPtr drag = magicDrag();
    const KesEffectPtr beep = KesEffectDebugBeep::effect();
    const KesEffectPtr sent = command("Button", "play");
    const KesEffectPtr notification = KesEffectNotification::effectWithNotification(qs("done"));
    struct Case {
        const char *what;
        KesEffectArray given, kept;
    };
    // The first effect that changes the scene wins, whether transition or magic drag, and later
    // ones are dropped. The rest keep their order, so the third row loses only the transition in
    // its middle.
    const Case cases[] = {
        {"two transitions", {first, beep, second}, {first, beep}},
        {"a transition, then a magic drag", {first, drag}, {first}},
        {"a magic drag, then a transition", {sent, drag, first, notification}, {sent, drag, notification}},
        {"nothing that changes the scene", {beep, sent, notification}, {beep, sent, notification}},
    };
    for (const Case &c : cases) EXPECT_EQ(KesSimulationInteractor::onlyMutuallyCompatibleEffects(c.given), c.kept) << c.what;

    // From the events of one click: only B's transition runs, all the rest does.
    const KesModelPtr model = modelWithEvents(
        {scene("A", {rect("Button", 10, 10, 50, 50)}), scene("B"), scene("C")},
        {event("A", click("Button"), first), event("A", click("Button"), beep), event("A", click("Button"), second),
         event("A", click("Button"), sent), event("A", click("Button"), notification), event("A", click("Button"), KesEffectDebugBeep::effect())});
    const KesSimulationUnitPtr unit = playing(model, "A");
    KesBeepCounter beeps;
    EXPECT_TRUE(unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 20, 20, 1)));
    EXPECT_EQ(unit->runningScene()->name(), qs("B"));
    // One beep is listed before the dropped transition to C and one after it. Both run, so
    // dropping an effect does not cut the list short.
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_EQ(unit->interactor().notificationsSent().size(), 1u);
}

TEST_F(KesSimulationInteractorTest, AnEventCountsAsHandledWithMarkersOnlyOrWhenItsEffectsWereDropped)
{
    const KesModelPtr model = modelWithEvents({scene("A", {rect("Button", 10, 10, 50, 50)}), scene("B"), scene("C")},
                                              {event("A", click("Button"), KesEffectNull::effect()),
                                               event("A", on<KesCausePointerDown>("Button"), to("B")),
                                               event("A", on<KesCausePointerDown>("Button"), to("C"))});
    // The press has to come last because it leaves A. B has neither a Button nor events, so the
    // two releases would find nothing there.
    const KesSimulationUnitPtr unit = playing(model, "A");
    // The null effect alone still makes the click handled.
    EXPECT_TRUE(unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 20, 20, 1)));
    // Nothing under the pointer and no hover: not handled.
    EXPECT_FALSE(unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 400, 400, 1)));
    // Two transitions found, the second dropped: handled, and the first wins.
    EXPECT_TRUE(unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 20, 20)));
    EXPECT_EQ(unit->runningScene()->name(), qs("B"));
}

TEST_F(KesSimulationInteractorTest, AResetPerformsOnlyTheFrontMostPressedLayersReleaseEffects)
{
    const KesModelPtr model = modelWithEvents(
        {scene("A", {group("Card", {rect("Button", 0, 0, 50, 50)}, {{"left", 10}, {"top", 10}, {"width", 100}, {"height", 100}})})},
        {beepOn("A", on<KesCausePointerUp>("Card")), beepOn("A", on<KesCausePointerUp>("Button")), beepOn("A", on<KesCausePointerUp>("Button"))});
    const KesSimulationUnitPtr unit = playing(model, "A");
    KesBeepCounter beeps;
    // With no press held, a reset runs no release effects.
    unit->interactor().reset();
    EXPECT_EQ(beeps.beeps, 0);
    unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 20, 20));
    // The pressed layers are listed from front to back and end with the scene's root, though the
    // root has no events here.
    EXPECT_EQ(unit->interactor().layerNamesForPointerDownEvent(), (QStringList{qs("Button"), qs("Card"), KesSceneRootLayerName}));
    unit->interactor().reset();
    // Button has two release effects and Card one. A total of 2 shows that both of Button's ran
    // and Card's did not; 3 would mean that the reset also reached the layer behind.
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_TRUE(unit->interactor().layerNamesForPointerDownEvent().isEmpty());
    // The first reset emptied the list of pressed layers, so a second one has nothing to release
    // and the total stays at 2.
    unit->interactor().reset();
    EXPECT_EQ(beeps.beeps, 2);
}

TEST_F(KesSimulationInteractorTest, AssertionsAndUnknownEffects)
{
    const KesSimulationUnitPtr unit = playing(modelWithEvents({scene("A"), scene("B")}, {}), "A");
    EXPECT_KES_ASSERTION(KesSimulationInteractor(nullptr), "delegate != nil");
    // This interactor has a delegate but has not been given a scene, the state that the next
    // assertion is about.
    KesSimulationInteractor fresh(unit);
    EXPECT_KES_ASSERTION(fresh.interpretSystemEvent(pointerEvent(0x80)), "self.scene != nil");
    EXPECT_KES_ASSERTION(fresh.updateScene(nullptr, {}, unit->runningContext()), "scene != nil");
    // It has the same name as the unit's own B but comes from another model, so the unit's running
    // context is not valid for it. The shared pointer keeps the scene alive after the temporary
    // context is gone.
    const KesScenePtr other = contextOf(modelWithEvents({scene("B")}, {}))->model()->scenes().front();
    EXPECT_KES_ASSERTION(fresh.updateScene(other, {}, unit->runningContext()), "[context isValidForScene: scene]");
    EXPECT_KES_ASSERTION(unit->interactor().performEffect(std::make_shared<const UnknownEffect>()), "Unsupported effect yet: ");
    // Follow-pointer and scroll effects without a drag of their layer do nothing.
    const KesScenePtr shown = unit->runningScene();
    // Scene A has no layer called Button and no drag is running. The check below compares
    // pointers, so even an equal copy of the scene put in its place would fail it.
    unit->interactor().performEffect(KesEffectFollowPointer::effectWithLayerName(qs("Button"), {1, 2, 0}));
    unit->interactor().performEffect(KesEffectScroll::effectWithLayerName(qs("Button"), {1, 2}));
    EXPECT_EQ(unit->runningScene(), shown);
    EXPECT_FALSE(unit->interactor().isRunning());
}

} // namespace
