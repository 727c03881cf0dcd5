// The action road: the order of its stops, targets forgotten with their
// objects, validation by partner, general validator or none, menus
// validated as they open, shortcuts validated before they run, and text
// fields that leave Undo and Redo to the menu.
#include "platform/ui/KesActionRoad.h"

#include "platform/ui/KesMenuItems.h"

#include "KesBeepCounter.h"
#include "KesUiTestSupport.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <memory>

namespace {

// A target that logs the stop's name for every action it performs.
struct KesRoadStop {
    // Every handler captures this and a reference to log, so a stop must stay at its address and
    // the log must outlive it. Performing "go:" on the stop named "field" appends "field go:".
    KesRoadStop(QString stopName, std::vector<QString> &log, const QStringList &actions) : name(std::move(stopName))
    {
        for (const QString &action : actions)
            target.addAction(action, [this, &log, action](QObject *) { log.push_back(name + QLatin1Char(' ') + action); });
    }
    // Declared before target, so target and the handlers that read name are destroyed while name
    // still exists.
    QString name;
    KesActionTarget target;
};

// A shown window: an outer panel holding an inner panel holding a field.
struct KesRoadWindow {
    // Builds the chain the tests expect actions to climb: field, inner, outer, window. A failed
    // wait for activation is recorded but does not stop the test, because a constructor cannot use
    // the fatal ASSERT macros.
    KesRoadWindow()
    {
        // The application object has to exist before the first QWidget is constructed.
        kesTestApplication();
        window = std::make_unique<QWidget>();
        outer = new QWidget(window.get());
        inner = new QWidget(outer);
        field = new QLineEdit(inner);
        window->setGeometry(30, 30, 300, 200);
        window->show();
        // QApplication::focusWidget() reports a widget only in the active window, so setFocus()
        // alone would not give the road its starting point; hence the wait for activation below.
        window->activateWindow();
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // The only owning pointer. The three widgets below are its descendants, and Qt deletes them
    // with it.
    std::unique_ptr<QWidget> window;
    QWidget *outer = nullptr;
    QWidget *inner = nullptr;
    QLineEdit *field = nullptr;
};

class KesActionRoadTest : public KesInputTest {
protected:
    // The application's stops belong to no window and are set through static calls, so they are
    // cleared here to keep one test's stops off the next test's road.
    void TearDown() override
    {
        KesActionRoad::setApplicationTargets(nullptr, nullptr, nullptr);
        KesInputTest::TearDown();
    }
};

// An item the tests validate without any menu.
struct KesRoadItem final : KesValidatedItem {
    // Keeps the title in a plain string, so a test can read back what a validator wrote without
    // creating a QAction.
    explicit KesRoadItem(QString name) : action(std::move(name)) {}
    QString actionName() const override { return action; }
    QString title() const override { return itemTitle; }
    void setTitle(const QString &title) override { itemTitle = title; }
    QString action;
    QString itemTitle = QStringLiteral("Item");
};

} // namespace

// All nine stops perform the same action, so only their order decides who answers. The stop that
// has just answered is taken off before the next send, which makes the log spell out the whole
// road.
TEST_F(KesActionRoadTest, ActionsTravelFromTheFocusWidgetToTheDocumentControllerAndStopAtTheFirstThatPerforms)
{
    KesRoadWindow road;
    std::vector<QString> log;
    const QStringList both{QStringLiteral("go:")};
    KesRoadStop field(QStringLiteral("field"), log, both), inner(QStringLiteral("inner"), log, both), outer(QStringLiteral("outer"), log, both),
        window(QStringLiteral("window"), log, both), controller(QStringLiteral("controller"), log, both),
        document(QStringLiteral("document"), log, both), application(QStringLiteral("application"), log, both),
        delegate(QStringLiteral("delegate"), log, both), documents(QStringLiteral("documents"), log, both);
    KesActionRoad::setTargetForObject(road.field, &field.target);
    KesActionRoad::setTargetForObject(road.inner, &inner.target);
    KesActionRoad::setTargetForObject(road.outer, &outer.target);
    KesActionRoad::setTargetForObject(road.window.get(), &window.target);
    KesActionRoad::setWindowController(road.window.get(), &controller.target);
    KesActionRoad::setWindowDocument(road.window.get(), &document.target);
    // The three application stops are set in one call, so a step that removes one of them has to
    // pass the remaining ones again.
    KesActionRoad::setApplicationTargets(&application.target, &delegate.target, &documents.target);
    // The sends below name no starting object and so depend on the focus. Without it the field,
    // inner and outer stops would be missed and the log would fail for an unrelated reason.
    ASSERT_EQ(QApplication::focusWidget(), road.field);
    EXPECT_EQ(KesActionRoad::windowControllerOf(road.window.get()), &controller.target);
    EXPECT_EQ(KesActionRoad::windowDocumentOf(road.window.get()), &document.target);

    // Each stop in turn stops answering; the next one down the road takes over.
    const std::vector<std::function<void()>> leave{
        [&] { KesActionRoad::setTargetForObject(road.field, nullptr); },
        [&] { KesActionRoad::setTargetForObject(road.inner, nullptr); },
        [&] { KesActionRoad::setTargetForObject(road.outer, nullptr); },
        [&] { KesActionRoad::setTargetForObject(road.window.get(), nullptr); },
        [&] { KesActionRoad::setWindowController(road.window.get(), nullptr); },
        [&] { KesActionRoad::setWindowDocument(road.window.get(), nullptr); },
        [&] { KesActionRoad::setApplicationTargets(nullptr, &delegate.target, &documents.target); },
        [&] { KesActionRoad::setApplicationTargets(nullptr, nullptr, &documents.target); },
        [&] { KesActionRoad::setApplicationTargets(nullptr, nullptr, nullptr); },
    };
    // The action is sent before the step runs, so the first send meets the complete road and the
    // ninth meets only the documents stop.
    for (const auto &step : leave) {
        EXPECT_TRUE(KesActionRoad::sendAction(QStringLiteral("go:"), nullptr, nullptr));
        step();
    }
    EXPECT_FALSE(KesActionRoad::sendAction(QStringLiteral("go:"), nullptr, nullptr)) << "nobody answers any more";
    // Nine successful sends must leave exactly nine entries. If an action travelled on after being
    // performed, extra entries would appear here.
    EXPECT_EQ(log, (std::vector<QString>{"field go:", "inner go:", "outer go:", "window go:", "controller go:", "document go:",
                                         "application go:", "delegate go:", "documents go:"}));
}

// Each stop performs a different action, so the target returned tells how far the lookup went.
// These lookups name a target without performing anything.
TEST_F(KesActionRoadTest, TargetsAreFoundByActionNameAndFromAGivenObject)
{
    KesRoadWindow road;
    std::vector<QString> log;
    KesRoadStop field(QStringLiteral("field"), log, {QStringLiteral("copy:")});
    KesRoadStop outer(QStringLiteral("outer"), log, {QStringLiteral("togglePlay:")});
    KesRoadStop delegate(QStringLiteral("delegate"), log, {QStringLiteral("toggleWelcomeWindow:")});
    KesActionRoad::setTargetForObject(road.field, &field.target);
    KesActionRoad::setTargetForObject(road.outer, &outer.target);
    KesActionRoad::setApplicationTargets(nullptr, &delegate.target, nullptr);

    EXPECT_EQ(KesActionRoad::targetForAction(QStringLiteral("copy:")), &field.target);
    EXPECT_EQ(KesActionRoad::targetForAction(QStringLiteral("togglePlay:")), &outer.target) << "the field passes what it lacks on";
    EXPECT_EQ(KesActionRoad::targetForAction(QStringLiteral("toggleWelcomeWindow:")), &delegate.target);
    EXPECT_EQ(KesActionRoad::targetForAction(QStringLiteral("togglePlay")), nullptr) << "names are matched whole";
    // From the window itself the field's stop is not on the road.
    EXPECT_EQ(KesActionRoad::targetForAction(QStringLiteral("copy:"), road.window.get()), nullptr);
    // A lookup may start at an object without a target of its own: inner has none here, so the
    // search climbs to outer.
    EXPECT_EQ(KesActionRoad::targetForAction(QStringLiteral("togglePlay:"), road.inner), &outer.target);

    // A second window's focus is not the first window's road.
    QWidget other;
    // One target may serve several objects: field.target is now set for both road.field and other.
    // It performs only copy:, and the delegate performs only toggleWelcomeWindow:, so togglePlay:
    // could be found from other only by straying into the first window, where outer performs it.
    KesActionRoad::setTargetForObject(&other, &field.target);
    EXPECT_EQ(KesActionRoad::targetForAction(QStringLiteral("togglePlay:"), &other), nullptr);
}

// Covers both orders of destruction: first a target that dies before its widget, then a widget
// that dies before its target.
TEST_F(KesActionRoadTest, ATargetIsForgottenWhenItsObjectOrItselfGoes)
{
    KesRoadWindow road;
    std::vector<QString> log;
    // Serves as a fallback. Once the inner target is gone, the lookup must pass its widget and
    // arrive here, not merely return null.
    KesRoadStop application(QStringLiteral("application"), log, {QStringLiteral("go:")});
    KesActionRoad::setApplicationTargets(&application.target, nullptr, nullptr);
    {
        KesRoadStop inner(QStringLiteral("inner"), log, {QStringLiteral("go:")});
        KesActionRoad::setTargetForObject(road.inner, &inner.target);
        EXPECT_EQ(KesActionRoad::targetForAction(QStringLiteral("go:")), &inner.target);
    }
    EXPECT_EQ(KesActionRoad::targetForAction(QStringLiteral("go:")), &application.target) << "a destroyed target left the road";

    KesRoadStop window(QStringLiteral("window"), log, {QStringLiteral("go:")});
    auto *panel = new QWidget(road.window.get());
    KesActionRoad::setTargetForObject(panel, &window.target);
    const QObject *panelAddress = panel;
    // The target set for the panel is still alive at this point, so only the panel's own
    // destruction can have removed the entry.
    delete panel;
    // A new object at the old address must not inherit the old target.
    EXPECT_EQ(KesActionRoad::targetOfObject(panelAddress), nullptr);
}

// First the road finds the stop that performs the action, then only that stop's validators are
// asked: the partner named after the action if there is one, otherwise validateMenuItem:. An
// action that nobody performs is disabled without asking anyone.
TEST_F(KesActionRoadTest, ValidationAsksThePerformersPartnerThenItsGeneralValidatorElseEnables)
{
    KesRoadWindow road;
    std::vector<QString> log;
    std::vector<QString> asked;
    KesRoadStop field(QStringLiteral("field"), log, {QStringLiteral("toggleRecord:")});
    KesRoadStop window(QStringLiteral("window"), log,
                       {QStringLiteral("togglePlay:"), QStringLiteral("changeUIMode:"), QStringLiteral("openURL:withSender:"),
                        QStringLiteral("plain:")});
    // The field validates everything but performs only its own action: its
    // validators never decide for actions it passes on.
    field.target.addValidator(QStringLiteral("validateMenuItem:"), [&](KesValidatedItem &) {
        asked.push_back(QStringLiteral("field general"));
        return false;
    });
    window.target.addValidator(QStringLiteral("togglePlay_validateMenuItem:"), [&](KesValidatedItem &item) {
        asked.push_back(QStringLiteral("window togglePlay partner"));
        item.setTitle(QStringLiteral("Stop"));
        return true;
    });
    window.target.addValidator(QStringLiteral("openURL_validateMenuItem:"), [&](KesValidatedItem &) {
        asked.push_back(QStringLiteral("window openURL partner"));
        return false;
    });
    // Logs the action's name as well, which shows that the general validator was handed the item
    // being validated. It refuses changeUIMode: and nothing else.
    window.target.addValidator(QStringLiteral("validateMenuItem:"), [&](KesValidatedItem &item) {
        asked.push_back(QStringLiteral("window general ") + item.actionName());
        return item.actionName() != QStringLiteral("changeUIMode:");
    });
    KesActionRoad::setTargetForObject(road.field, &field.target);
    KesActionRoad::setTargetForObject(road.window.get(), &window.target);

    struct Case {
        const char *action;
        bool enabled;
        const char *asked;
    };
    const Case cases[] = {
        {"togglePlay:", true, "window togglePlay partner"},
        {"openURL:withSender:", false, "window openURL partner"}, // cut at the first colon
        {"changeUIMode:", false, "window general changeUIMode:"},
        {"plain:", true, "window general plain:"},
        {"toggleRecord:", false, "field general"},
        {"nobodyPerforms:", false, ""},
    };
    // For changeUIMode: the field is passed over because it does not perform the action. The
    // window performs it but has no changeUIMode_validateMenuItem:, so its general validator is
    // asked and answers false.
    for (const Case &c : cases) {
        asked.clear();
        KesRoadItem item{QString::fromLatin1(c.action)};
        EXPECT_EQ(KesActionRoad::validate(item), c.enabled) << c.action;
        // Comparing the whole vector also proves that no second validator was consulted, for
        // example the general one after a partner had answered.
        EXPECT_EQ(asked, c.asked[0] ? std::vector<QString>{QString::fromLatin1(c.asked)} : std::vector<QString>{}) << c.action;
    }
    KesRoadItem play{QStringLiteral("togglePlay:")};
    KesActionRoad::validate(play);
    EXPECT_EQ(play.title(), QStringLiteral("Stop")) << "a partner may retitle the item";

    // Without any validator an action that is performed is enabled.
    KesRoadStop bare(QStringLiteral("bare"), log, {QStringLiteral("bare:")});
    KesActionRoad::setApplicationTargets(&bare.target, nullptr, nullptr);
    KesRoadItem item{QStringLiteral("bare:")};
    EXPECT_TRUE(KesActionRoad::validate(item));
    // The target itself answers nullopt, meaning it has no opinion, which differs from a refusal.
    // The road turns that into enabled.
    EXPECT_EQ(bare.target.validate(item), std::nullopt);
}

// The name is cut at the first colon and the suffix is appended: importFileFromMenu:isVideo: gives
// importFileFromMenu_validateMenuItem:. Actions that differ only after their first colon therefore
// share a partner, and a name without a colon is used whole.
TEST(KesActionRoadNames, ThePartnerIsNamedByTheActionUpToItsFirstColon)
{
    EXPECT_EQ(kesValidatorNameForAction(QStringLiteral("togglePlay:")), QStringLiteral("togglePlay_validateMenuItem:"));
    EXPECT_EQ(kesValidatorNameForAction(QStringLiteral("tirraUndo:")), QStringLiteral("tirraUndo_validateMenuItem:"));
    EXPECT_EQ(kesValidatorNameForAction(QStringLiteral("importFileFromMenu:isVideo:")), QStringLiteral("importFileFromMenu_validateMenuItem:"));
    EXPECT_EQ(kesValidatorNameForAction(QStringLiteral("logFullReponderChain")), QStringLiteral("logFullReponderChain_validateMenuItem:"));
}

// Command becomes Qt::CTRL and Control becomes Qt::META, which is how Qt names those two keys on
// macOS. Mapping Control to Qt::CTRL would make Control and Command shortcuts collide. The
// modifiers may come in any order, as Option+Command+S shows.
TEST(KesActionRoadNames, PlatformKeyNamesBecomeQtModifiers)
{
    struct Case {
        const char *platform;
        QKeySequence qt;
    };
    const Case cases[] = {
        {"Command+Z", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Command+Shift+Z", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"Option+Command+S", QKeySequence(Qt::ALT | Qt::CTRL | Qt::Key_S)},
        {"Control+Tab", QKeySequence(Qt::META | Qt::Key_Tab)},
        {"Control+Option+Command+1", QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_1)},
        {"Shift+Space", QKeySequence(Qt::SHIFT | Qt::Key_Space)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kesKeySequenceFromPlatform(QString::fromLatin1(c.platform)), c.qt) << c.platform;
}

TEST_F(KesActionRoadTest, AMenuValidatesItsRoadEntriesAsItOpensAndEntriesCarryTheirFacts)
{
    KesRoadWindow road;
    std::vector<QString> log;
    KesRoadStop window(QStringLiteral("window"), log, {QStringLiteral("togglePlay:"), QStringLiteral("toggleLoop:")});
    // Both flags are captured by reference and changed between openings, so the entries show
    // whether validation ran again at each popup.
    bool playing = false;
    bool loopAllowed = false;
    window.target.addValidator(QStringLiteral("togglePlay_validateMenuItem:"), [&](KesValidatedItem &item) {
        item.setTitle(playing ? QStringLiteral("Stop") : QStringLiteral("Play"));
        return true;
    });
    window.target.addValidator(QStringLiteral("toggleLoop_validateMenuItem:"), [&](KesValidatedItem &item) {
        // The state depends on the tag, so the -1 read further down proves that the validator saw
        // the tag set on the QAction.
        item.setState(item.tag() == 7 ? -1 : 1);
        return loopAllowed;
    });
    KesActionRoad::setTargetForObject(road.window.get(), &window.target);

    QMenu menu(road.window.get());
    QAction *play = KesActionRoad::makeAction(QStringLiteral("Play"), QStringLiteral("togglePlay:"), QKeySequence(), &menu);
    QAction *loop = KesActionRoad::makeAction(QStringLiteral("Loop"), QStringLiteral("toggleLoop:"), QKeySequence(), &menu);
    QAction *missing = KesActionRoad::makeAction(QStringLiteral("Missing"), QStringLiteral("missing:"), QKeySequence(), &menu);
    QAction *plain = menu.addAction(QStringLiteral("Not on the road"));
    plain->setEnabled(false);
    menu.addActions({play, loop, missing});
    KesMenuItemSetTag(*loop, 7);
    KesActionRoad::validateMenuOnShow(menu);
    // Registering the same menu a second time must not disturb the results below.
    KesActionRoad::validateMenuOnShow(menu);

    // Changed after registration and before opening: the title "Stop" can only come from a
    // validation made as the menu opens.
    playing = true;
    // popup() returns at once, unlike exec(), so the entries can be checked while the menu is
    // open.
    menu.popup(road.window->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(play->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(play->isEnabled());
    EXPECT_FALSE(loop->isEnabled());
    EXPECT_FALSE(missing->isEnabled());
    EXPECT_FALSE(plain->isEnabled()) << "entries off the road keep their own flag";
    // A new wrapper around the same QAction reads the -1 set by the validator, so the state must
    // be kept with the action and not in the wrapper.
    KesActionValidatedItem loopItem(*loop);
    EXPECT_EQ(loopItem.state(), -1);
    EXPECT_EQ(loopItem.actionName(), QStringLiteral("toggleLoop:"));
    EXPECT_EQ(loopItem.sender(), loop);
    loopItem.setState(1);
    EXPECT_EQ(loopItem.state(), 1);
    EXPECT_TRUE(loop->isChecked());
    loopItem.setState(0);
    EXPECT_FALSE(loop->isChecked());

    menu.hide();
    // Qt does not fire the shortcut of a disabled QAction. If loop stayed disabled after closing,
    // its shortcut would never reach the validation that could allow it again.
    EXPECT_TRUE(loop->isEnabled()) << "a closed menu leaves its entries to the shortcut's own validation";
    loopAllowed = true;
    playing = false;
    menu.popup(road.window->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(play->text(), QStringLiteral("Play"));
    EXPECT_TRUE(loop->isEnabled());
    menu.hide();

    // Choosing the entry sends its action with the entry as sender.
    QObject *sender = nullptr;
    // Registers togglePlay: on this target again. The new handler has to run and receive the entry
    // that was chosen.
    window.target.addAction(QStringLiteral("togglePlay:"), [&](QObject *s) { sender = s; });
    play->trigger();
    EXPECT_EQ(sender, play);
}

TEST_F(KesActionRoadTest, AShortcutIsValidatedJustBeforeItsActionRuns)
{
    KesRoadWindow road;
    // Takes the focus away from the line edit, so the key presses below go to the window and not
    // through a text field.
    road.window->setFocus();
    std::vector<QString> log;
    KesRoadStop window(QStringLiteral("window"), log, {QStringLiteral("newDocument:")});
    int asked = 0;
    bool allowed = false;
    window.target.addValidator(QStringLiteral("newDocument_validateMenuItem:"), [&](KesValidatedItem &) {
        ++asked;
        return allowed;
    });
    KesActionRoad::setTargetForObject(road.window.get(), &window.target);
    QAction *action = KesActionRoad::makeAction(QStringLiteral("New"), QStringLiteral("newDocument:"), QKeySequence(Qt::CTRL | Qt::Key_N),
                                                road.window.get());
    // A QAction's shortcut works only once the action has been added to a widget.
    road.window->addAction(action);
    const KesBeepCounter beeps;

    // The first press is refused: one question, no log entry, one beep. The second is allowed: the
    // questions rise to two, the beeps stay at one and the action is logged.
    QTest::keyClick(road.window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(log.empty()) << "a refused shortcut does nothing";
    EXPECT_EQ(beeps.beeps, 1) << "but beep";
    // No menu is opened between the presses, so the changed answer can only be noticed if each
    // press asks again.
    allowed = true;
    QTest::keyClick(road.window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("window newDocument:")});
}

// Qt offers a key to the focused widget before it fires a shortcut, and QLineEdit and
// QPlainTextEdit normally claim undo, redo and select all. Here undo and redo must pass on to the
// window's actions, while select all stays with the field.
TEST_F(KesActionRoadTest, TextFieldsLeaveUndoAndRedoToTheMenuButKeepTheirOtherShortcuts)
{
    KesRoadWindow road;
    auto *view = new QPlainTextEdit(road.window.get());
    // A child added to a window that is already visible stays hidden until it is shown, and a
    // hidden widget cannot take the focus.
    view->show();
    std::vector<QString> log;
    // The window performs selectAll: too, so its absence from the log means the field kept the
    // key, not that nobody could answer.
    KesRoadStop window(QStringLiteral("window"), log, {QStringLiteral("tirraUndo:"), QStringLiteral("tirraRedo:"), QStringLiteral("selectAll:")});
    KesActionRoad::setTargetForObject(road.window.get(), &window.target);
    // Redo is spelled out as Ctrl+Shift+Z to match the key pressed below, since the standard redo
    // sequence differs between platforms.
    for (auto [title, name, keys] : {std::tuple{"Undo", "tirraUndo:", QKeySequence(QKeySequence::Undo)},
                                     std::tuple{"Redo", "tirraRedo:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                                     std::tuple{"Select All", "selectAll:", QKeySequence(QKeySequence::SelectAll)}})
        road.window->addAction(KesActionRoad::makeAction(QString::fromLatin1(title), QString::fromLatin1(name), keys, road.window.get()));

    for (QWidget *field : {static_cast<QWidget *>(road.field), static_cast<QWidget *>(view)}) {
        log.clear();
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
        // Typing first gives the field something of its own to undo, so an undo handled by the
        // field would have an effect.
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(log, (std::vector<QString>{"window tirraUndo:", "window tirraRedo:"})) << "Select All stays the field's";
        const QString text = field == road.field ? road.field->text() : view->toPlainText();
        EXPECT_EQ(text, QStringLiteral("abc")) << "the field did not undo by itself";
    }
}
