/*
 * Turns a KesAlert into a QMessageBox and the clicked button back into a numbered response. The
 * sheet call builds the box, opens it and returns at once; the answer reaches the completion later
 * from the event loop. The waiting call is built on the sheet call and spins a nested loop until
 * that answer arrives. The scripted presenter shows nothing: its sheet call goes through its
 * waiting call, which records the alert and takes the next prepared response.
 */
#include "platform/ui/KesAlert.h"

#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesDeferredAnswer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {
QMessageBox::Icon iconForStyle(KesAlertStyle style)
{
    switch (style) {
    case KesAlertStyle::Critical: return QMessageBox::Critical;
    case KesAlertStyle::Informational: return QMessageBox::Information;
    case KesAlertStyle::Warning: break;
    }
    return QMessageBox::Warning;
}

// The box and its buttons in the alert's order; the box deletes itself when closed.
QMessageBox *makeBox(QWidget *window, const KesAlert &alert, std::vector<QAbstractButton *> &buttons)
{
    auto *box = new QMessageBox(iconForStyle(alert.style), QString(), alert.messageText, QMessageBox::NoButton, window);
    box->setInformativeText(alert.informativeText);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // An alert without titles gets a single OK, so the list is never empty and front() below is
    // valid.
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    // The order of this vector, not the place a button takes on screen, decides its response.
    for (const QString &title : titles) buttons.push_back(box->addButton(title, QMessageBox::ActionRole));
    box->setDefaultButton(static_cast<QPushButton *>(buttons.front()));
    // Escape answers Cancel, as the platform's alerts make their Cancel
    // button the escape button; an alert of one button answers it.
    for (QAbstractButton *button : buttons)
        if (button->text() == QLatin1String("Cancel")) box->setEscapeButton(button);
    if (buttons.size() == 1) box->setEscapeButton(buttons.front());
    return box;
}

// The index is added to 1000: with the buttons Save and Cancel, clicking Cancel, or pressing
// Escape, gives 1001, not KesModalResponseCancel. That value, 0, is left for a box that finished
// with no listed button clicked.
KesModalResponse responseForButton(const std::vector<QAbstractButton *> &buttons, QAbstractButton *clicked)
{
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == clicked) return KesAlertFirstButtonReturn + static_cast<KesModalResponse>(i);
    return KesModalResponseCancel;
}
} // namespace

std::shared_ptr<KesAlertPresenter> KesAlertPresenter::builtIn() { return std::make_shared<KesMessageBoxAlertPresenter>(); }

void KesMessageBoxAlertPresenter::beginSheetModalForWindow(QWidget *window, const KesAlert &alert, std::function<void(KesModalResponse)> completion)
{
    // Shared with the handler below, because the list is still needed after this function has
    // returned.
    auto buttons = std::make_shared<std::vector<QAbstractButton *>>();
    QMessageBox *box = makeBox(window, alert, *buttons);
    // Answered once, whether a button was clicked or the box closed
    // otherwise, from the event loop once the box is done with the close.
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, completion = std::move(completion)](int) mutable {
        if (!completion) return;
        // Read now, while the box still exists; the deferred answer carries only the number.
        const KesModalResponse response = responseForButton(*buttons, box->clickedButton());
        KesAnswerFromEventLoop([completion = std::move(completion), response] { completion(response); });
    });
    box->open();
}

KesModalResponse KesMessageBoxAlertPresenter::runModalSheetForWindow(QWidget *window, const KesAlert &alert)
{
    KesModalResponse response = KesModalResponseCancel;
    QEventLoop loop;
    // The answer has to come after exec() has started, since a quit() before it would be lost and
    // the loop would go on waiting. The deferred completion of the sheet call ensures this order.
    beginSheetModalForWindow(window, alert, [&](KesModalResponse answer) {
        response = answer;
        loop.quit();
    });
    const KesRunLoopModeScope modal(KesRunLoopMode::ModalPanel);
    loop.exec();
    return response;
}

void KesScriptedAlertPresenter::beginSheetModalForWindow(QWidget *window, const KesAlert &alert, std::function<void(KesModalResponse)> completion)
{
    // Here the completion runs before this call returns, unlike with the message box.
    const KesModalResponse response = runModalSheetForWindow(window, alert);
    if (completion) completion(response);
}

KesModalResponse KesScriptedAlertPresenter::runModalSheetForWindow(QWidget *, const KesAlert &alert)
{
    m_shown.push_back(alert);
    if (m_responses.empty()) return KesModalResponseCancel;
    // Responses are used up from the front: after answerWith({1001, 1000}) the alerts get 1001,
    // then 1000, then 0.
    const KesModalResponse response = m_responses.front();
    m_responses.erase(m_responses.begin());
    return response;
}
