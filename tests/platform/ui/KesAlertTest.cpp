/*
 * Checks that an alert turns a button, a key or a scripted reply into the right response number.
 * The message box tests put up a real box over a shown window. For the blocking call, a zero timer
 * queued beforehand finds the visible box among the top-level widgets and answers it from inside
 * the box's own loop. The callback form returns with the box still up, so that test sends the key
 * itself and watches when the box is destroyed. The scripted presenter needs no window and is
 * reached through the installed presenter.
 */
#include "platform/ui/KesAlert.h"

#include "KesUiTestSupport.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>

namespace {

class Alerts : public KesInputTest {};

// Clicks the button with the title in whichever message box is open next.
void clickLater(const QString &title)
{
    // Has to be queued before the alert runs, because the modal call blocks until the box is
    // answered; the timer then fires in the loop that call turns. It looks only once, and does
    // nothing if no message box is visible at that moment.
    QTimer::singleShot(0, [title] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible()) continue;
            for (QAbstractButton *button : box->buttons())
                if (button->text() == title) button->click();
        }
    });
}

TEST_F(Alerts, TheMessageBoxAnswersTheButtonsInOrderFromOneThousand)
{
    QWidget window;
    window.show();
    const KesAlert alert{QStringLiteral("Undo or Add New Branch?"), QStringLiteral("Details."),
                         {QStringLiteral("Undo and Change"), QStringLiteral("Add New Branch"), QStringLiteral("Cancel")}, KesAlertStyle::Warning};
    KesMessageBoxAlertPresenter presenter;
    // The response is 1000 plus the button's place in the list: "Cancel" stands at index 2, so it
    // answers 1002.
    const std::pair<const char *, KesModalResponse> cases[] = {
        {"Undo and Change", 1000}, {"Add New Branch", 1001}, {"Cancel", 1002}};
    for (const auto &[title, response] : cases) {
        clickLater(QString::fromLatin1(title));
        EXPECT_EQ(presenter.runModalSheetForWindow(&window, alert), response) << title;
    }
    // Each modal run must leave the run loop's mode as it found it.
    EXPECT_EQ(KesRunLoop::main().currentMode(), KesRunLoopMode::Default);
}

// Presses Escape in whichever message box is open next.
void escapeLater()
{
    QTimer::singleShot(0, [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible()) continue;
            // The event can live on the stack, since sendEvent delivers it before returning and
            // takes no ownership.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
        }
    });
}

TEST_F(Alerts, EscapeAnswersTheCancelButtonWhereverItStands)
{
    QWidget window;
    window.show();
    KesMessageBoxAlertPresenter presenter;
    // The expected response follows the place of "Cancel": third of three, second of two, first of
    // two. The last row has no "Cancel", and there Escape answers the only button.
    const std::pair<QStringList, KesModalResponse> cases[] = {
        {{QStringLiteral("Save"), QStringLiteral("Don’t Save"), QStringLiteral("Cancel")}, KesAlertThirdButtonReturn},
        {{QStringLiteral("Revert"), QStringLiteral("Cancel")}, KesAlertSecondButtonReturn},
        {{QStringLiteral("Cancel"), QStringLiteral("Replace")}, KesAlertFirstButtonReturn},
        {{QStringLiteral("OK")}, KesAlertFirstButtonReturn},
    };
    for (const auto &[buttons, response] : cases) {
        escapeLater();
        EXPECT_EQ(presenter.runModalSheetForWindow(&window, KesAlert{QStringLiteral("Question"), {}, buttons, KesAlertStyle::Warning}), response)
            << buttons.join(QLatin1Char(',')).toStdString();
    }
}

// An answer that turns the event loop itself, as an export's progress
// sheet does while it writes the files the alert let it replace: the alert,
// deleted once it has closed, is not freed while it is still handling the
// key that answered it (its own code reads and writes it after answering).
TEST_F(Alerts, AnAnswerThatTurnsTheEventLoopLeavesTheAlertUntilItsKeyIsHandled)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    KesMessageBoxAlertPresenter presenter;
    const std::pair<Qt::Key, KesModalResponse> cases[] = {{Qt::Key_Return, KesAlertFirstButtonReturn}, {Qt::Key_Escape, KesAlertSecondButtonReturn}};
    for (const auto &[key, expected] : cases) {
        SCOPED_TRACE(key);
        // Stands for "not answered yet"; the wait below turns the loop while it holds.
        KesModalResponse answer = -1;
        presenter.beginSheetModalForWindow(&window, KesAlert{QStringLiteral("The file already exists."), {}, {QStringLiteral("Replace"), QStringLiteral("Cancel")}, KesAlertStyle::Critical},
                                           [&](KesModalResponse response) {
                                               answer = response;
                                               // If the answer comes while the key is still being
                                               // handled, these turns run inside that handling, so
                                               // a box freed by them is caught with pressing still
                                               // true.
                                               for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents);
                                           });
        QMessageBox *box = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *shown = qobject_cast<QMessageBox *>(widget); shown && shown->isVisible()) box = shown;
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->windowHandle(), nullptr);
        bool pressing = false, freedWhilePressing = false;
        // Declared after the flags, so it is destroyed before them and cuts the connection; a box
        // that outlives this pass cannot write to dead locals.
        const QObject watching;
        QObject::connect(box, &QObject::destroyed, &watching, [&] { freedWhilePressing = freedWhilePressing || pressing; });
        // Through the window system's road, as a key of the desktop comes,
        // delivered whole before the call returns (QTest's key clicks turn
        // the event loop after it, which would hide where the box went).
        pressing = true;
        qt_handleKeyEvent(box->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier);
        pressing = false;
        // The answer may come after the key call has returned. The limit of ten turns makes a
        // missing answer fail the test instead of hanging it.
        for (int turn = 0; turn < 10 && answer == -1; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents);
        EXPECT_EQ(answer, expected);
        EXPECT_FALSE(freedWhilePressing);
        // Carries out deletions still posted, which processEvents can leave waiting, before the
        // next key gets its own box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Alerts, AScriptedPresenterRecordsTheAlertsAndAnswersInTurn)
{
    auto presenter = std::make_shared<KesScriptedAlertPresenter>();
    {
        const KesInstalled<KesAlertPresenter>::Override scripted(presenter);
        // One reply for two alerts: "A" takes 1001, and "B" finds none left and gets
        // KesModalResponseCancel.
        presenter->answerWith({1001});
        KesModalResponse late = -1;
        const auto shared = KesInstalled<KesAlertPresenter>::current();
        EXPECT_EQ(shared->runModalSheetForWindow(nullptr, KesAlert{QStringLiteral("A"), {}, {}, KesAlertStyle::Critical}), 1001);
        shared->beginSheetModalForWindow(nullptr, KesAlert{QStringLiteral("B"), {}, {}, KesAlertStyle::Warning},
                                         [&](KesModalResponse response) { late = response; });
        // No event loop turns in between, so the callback must have run before
        // beginSheetModalForWindow returned.
        EXPECT_EQ(late, KesModalResponseCancel);
        ASSERT_EQ(presenter->shownAlerts().size(), 2u);
        EXPECT_EQ(presenter->shownAlerts()[1].messageText, QStringLiteral("B"));
    }
    // Leaving the block ends the override, and the message box presenter is the current one again.
    EXPECT_NE(dynamic_cast<KesMessageBoxAlertPresenter *>(KesInstalled<KesAlertPresenter>::current().get()), nullptr);
}

} // namespace
