/*
 * Checks what the causes share: a title and an explanation for the user, the answers of the base
 * class, and equality by identity. A table pairs one cause of each tested kind with its exact
 * texts, so a change of wording has to be made here too. A bare subclass then reaches the base
 * implementations that the real kinds replace.
 */
#include "interaction/KesCause.h"

#include "KesInteractionFixtures.h"
#include "KesTestSupport.h"
#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesCauseTimer.h"

namespace {

// A kind that overrides nothing.
class KesBareCause final : public KesCause {
public:
    // The base class puts this name into its assertion messages, so the expected texts below
    // depend on it.
    QString className() const override { return QStringLiteral("KesBareCause"); }
};

// One row of the table: a cause with the texts it must show. The kind is a label that appears when
// a check fails and is not compared with anything.
struct CauseTexts {
    const char *kind;
    KesCausePtr cause;
    const char *title;
    const char *explanation;
};

} // namespace

// Most titles are fixed, but a notification and a command are titled by their own message: "tap"
// gives the title "tap" and is quoted again inside the explanation. A sample text in those rows
// therefore has to agree with both expected strings.
TEST(KesCause, EveryKindHasItsTitleAndExplanation)
{
    const std::optional<QString> card = QStringLiteral("Card");
    const CauseTexts cases[] = {
        {"click", KesCausePointerClick::causeWithLayerName(card), "Click", "Event is triggered when you tap or click the layer."},
        {"double click", KesCausePointerDoubleClick::causeWithLayerName(card), "Double Click",
         "Event is triggered when you double-tap or double-click the layer."},
        {"right click", KesCausePointerSecondaryClick::causeWithLayerName(card), "Right Click", "Event is triggered when you right-click the layer."},
        {"down", KesCausePointerDown::causeWithLayerName(card), "Mouse Down", "Event is triggered when you tap on the layer or when you mouse-click it."},
        {"up", KesCausePointerUp::causeWithLayerName(card), "Mouse Up",
         "Event is triggered when you lift your finger after tapping or when you release the mouse button."},
        {"enter", KesCausePointerEnter::causeWithLayerName(card), "Mouse Enter",
         "Event is triggered when your mouse cursor starts to hover over the layer (it \"enters\" the layer)."},
        {"exit", KesCausePointerExit::causeWithLayerName(card), "Mouse Exit",
         "Event is triggered when mouse cursor no longer hovers over the layer (it \"exits\" the layer)."},
        {"magic drag", KesCausePointerMagicDrag::causeWithLayerName(card), "Magic Drag",
         "As you drag the layer from its position on source scene to its position on destination scene, the animated transition from the "
         "source scene to the destination scene happens automagically."},
        {"key down", KesCauseKeyboardDown::causeWithKey(u'a', 0), "Key Down", "Event is triggered when a key is pressed (but before it is released)"},
        {"key up", KesCauseKeyboardUp::causeWithKey(u'a', 0), "Key Up", "Event is triggered when a key is released."},
        {"timer", KesCauseTimer::timerWithDelay(1), "Timer (Automatic)",
         "Event is triggered automatically after certain amount of time (you can specify the delay in seconds in the Inspector)."},
        {"scene appeared", KesCauseSceneAppeared::causeWithTrigger(0), "Scene Appeared", "Event is triggered when this scene appears."},
        {"notification", KesCauseNotification::causeWithLayerName(QStringLiteral("Button"), QStringLiteral("tap")), "tap",
         "Event is triggered after this symbol receives notification 'tap' from scene that is currently being displayed by the symbol."},
        {"command", KesCauseCommand::causeWithCommand(QStringLiteral("go")), "go",
         "Event is triggered after symbol that displays this scene receives command 'go'."},
    };
    // Expectations rather than hard assertions, so one wrong text does not hide the rows after it.
    for (const CauseTexts &c : cases) {
        EXPECT_EQ(c.cause->title(), QString::fromUtf8(c.title)) << c.kind;
        EXPECT_EQ(c.cause->explanation(), QString::fromUtf8(c.explanation)) << c.kind;
    }
}

// A new kind of cause that forgets one of these methods fails with an assertion naming the method
// and the class, instead of quietly answering something wrong.
TEST(KesCause, TheBaseAnswersAbstractlyAndDependsOnNothing)
{
    const auto cause = std::make_shared<const KesBareCause>();
    EXPECT_KES_ASSERTION(cause->title(), "Abstract method title in class KesBareCause.");
    EXPECT_KES_ASSERTION(cause->explanation(), "Abstract method explanation in class KesBareCause.");
    EXPECT_KES_ASSERTION(cause->layerName(), "Abstract method layerName in class KesBareCause.");
    EXPECT_KES_ASSERTION(cause->isCompatibleWithScene(*kes_test::home()), "Abstract method isCompatibleWithScene in class KesBareCause.");
    EXPECT_KES_ASSERTION(cause->duplicate(), "Abstract method duplicate in class KesBareCause.");
    // The base answers false even for a missing name, without failing. A kind bound to a layer has
    // to answer this itself, as a pointer cause does: without a layer name it answers true to a
    // missing name.
    EXPECT_FALSE(cause->dependsOnObjectWithName(std::nullopt));
    // The description must work on the bare kind as well, so it cannot rely on the abstract
    // methods checked above.
    EXPECT_TRUE(cause->description().contains(QStringLiteral("Cause")));
}

// Two timers with the same delay of 1 are still two causes. Comparing what causes mean is a
// separate question, which the message causes answer through isEqualForSimulationTo.
TEST(KesCause, CausesAreEqualOnlyToThemselvesAndStoredAsObjectsOfTheirOwn)
{
    const KesCausePtr a = KesCauseTimer::timerWithDelay(1);
    const KesCausePtr b = KesCauseTimer::timerWithDelay(1);
    EXPECT_TRUE(a->isEqual(a.get()));
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_TRUE(a->hasKesCosmosID());
}
