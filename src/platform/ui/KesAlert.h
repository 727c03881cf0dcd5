#pragma once
// Alerts shown as window-modal sheets: a message, an informative text and
// buttons in order, answered with the response of the button chosen (1000
// for the first, 1001 for the second, …); Escape answers the button titled
// "Cancel", or the one button of an alert that has one. Alerts go to the presenter
// installed through KesInstalled<KesAlertPresenter>: the built-in one shows
// a QMessageBox; tests install a KesScriptedAlertPresenter that answers the
// questions itself.

#include "platform/core/KesInstalled.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

using KesModalResponse = long;
inline constexpr KesModalResponse KesModalResponseCancel = 0;
inline constexpr KesModalResponse KesAlertFirstButtonReturn = 1000;
inline constexpr KesModalResponse KesAlertSecondButtonReturn = 1001;
inline constexpr KesModalResponse KesAlertThirdButtonReturn = 1002;

enum class KesAlertStyle { Warning = 0, Informational = 1, Critical = 2 };

struct KesAlert {
    QString messageText;
    QString informativeText;
    QStringList buttons;
    KesAlertStyle style = KesAlertStyle::Warning;
};

class KesAlertPresenter {
public:
    virtual ~KesAlertPresenter() = default;
    // Shows the alert as a sheet of the window (an application-modal dialog
    // when there is none) and calls the completion once with the response
    // (the message box: from the event loop, once it has closed, so that an
    // answer may turn the loop itself).
    virtual void beginSheetModalForWindow(QWidget *window, const KesAlert &alert, std::function<void(KesModalResponse)> completion) = 0;
    // The same, waiting for the answer while the run loop turns in its
    // modal-panel mode.
    virtual KesModalResponse runModalSheetForWindow(QWidget *window, const KesAlert &alert) = 0;

    // The message-box presenter.
    static std::shared_ptr<KesAlertPresenter> builtIn();
};

class KesMessageBoxAlertPresenter final : public KesAlertPresenter {
public:
    void beginSheetModalForWindow(QWidget *window, const KesAlert &alert, std::function<void(KesModalResponse)> completion) override;
    KesModalResponse runModalSheetForWindow(QWidget *window, const KesAlert &alert) override;
};

// A presenter for tests: records every alert and answers from a list of
// responses given in advance (KesModalResponseCancel once they run out).
class KesScriptedAlertPresenter final : public KesAlertPresenter {
public:
    void answerWith(std::initializer_list<KesModalResponse> responses) { m_responses.insert(m_responses.end(), responses); }
    const std::vector<KesAlert> &shownAlerts() const { return m_shown; }
    void beginSheetModalForWindow(QWidget *window, const KesAlert &alert, std::function<void(KesModalResponse)> completion) override;
    KesModalResponse runModalSheetForWindow(QWidget *window, const KesAlert &alert) override;

private:
    std::vector<KesModalResponse> m_responses;
    std::vector<KesAlert> m_shown;
};
