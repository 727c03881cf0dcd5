#pragma once
// The welcome window: a tool window floating above the document windows
// (transient for the application's windows: below its alerts, sheets and
// popovers and below other applications' windows) with four cards (tutorials, examples, the companion mirror application, feedback),
// a check box saying whether it opens at launch and a close button, which is
// the default button (Return closes, and so does Escape). The application's delegate makes it
// once through its maker role and keeps it; closing only orders it out.
//
// makeFromNib() builds the window and its views in code and connects them
// as a nib would, then wakes every object. A target on the action road of its
// own: "closeWelcomeWindow:", "toggleShowsWelcome:" and "showFeedback:", the
// last passing "openFeedback:" on down the road from the window (the
// application's delegate answers it).

#include "platform/ui/KesActionRoad.h"
#include "window/welcome/KesWelcomeCard.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <vector>

class KesViewLayerHost;

// What the window's cards point at: the help links' addresses and the opener
// of addresses (the desktop's when none is given).
struct KesWelcomeWindowLinks {
    QString tutorials;
    QString examples;
    QString mirrorDownload;
    std::function<bool(const QUrl &url)> openURL;
};

class KesWelcomeWindow final : public QWidget, public KesActionTarget {
public:
    // The platform's floating window level.
    static constexpr int kFloatingWindowLevel = 3;

    // The window with its views, connected and woken; the caller owns it.
    static KesWelcomeWindow *makeFromNib(KesWelcomeWindowLinks links);

    explicit KesWelcomeWindow(KesWelcomeWindowLinks links);
    ~KesWelcomeWindow() override;

    // Once the fields are connected: the level, Return on the close button,
    // the cards' addresses and the feedback card's action, the background,
    // and the check box from the preference.
    void awakeFromNib();

    // The pointer is over one card: that one lights, its siblings dim.
    void didEnterCard(KesWelcomeCard *card);
    // The pointer left a card: every card goes back to rest.
    void didExitCard(KesWelcomeCard *card);
    void closeWelcomeWindow(QObject *sender);
    // Flips the stored preference and shows the box as it is now stored.
    void toggleShowsWelcome(QObject *sender);
    void showFeedback(QObject *sender);
    // Hands the address to the opener; false for a string that makes no URL.
    bool openURL(const QString &address) const;

    int level() const { return m_level; }

    KesWelcomeCard *cardFeedback() const { return m_cardFeedback; }
    void setCardFeedback(KesWelcomeCard *card) { m_cardFeedback = card; }
    KesWelcomeCard *cardTutorials() const { return m_cardTutorials; }
    void setCardTutorials(KesWelcomeCard *card) { m_cardTutorials = card; }
    KesWelcomeCard *cardExamples() const { return m_cardExamples; }
    void setCardExamples(KesWelcomeCard *card) { m_cardExamples = card; }
    KesWelcomeCard *cardMirror() const { return m_cardMirror; }
    void setCardMirror(KesWelcomeCard *card) { m_cardMirror = card; }
    QPushButton *closeButton() const { return m_closeButton; }
    void setCloseButton(QPushButton *button) { m_closeButton = button; }
    QCheckBox *showsWelcomeButton() const { return m_showsWelcomeButton; }
    void setShowsWelcomeButton(QCheckBox *button) { m_showsWelcomeButton = button; }

    // Raises this window (when it shows) above the document windows, then
    // every other shown window of the application above it.
    void stackAboveDocumentWindows();

protected:
    // A document window shown or activated while this one shows: this one
    // goes back above it once that window is up, so it stays above the
    // document windows on a desktop whose window manager keeps no such order
    // (or that has none).
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A shown top-level window of the ordinary kind: a document window (not
    // a dialog, tool window or menu).
    static bool isDocumentWindow(const QWidget &widget);
    // The four cards, in the order of the fields.
    std::vector<KesWelcomeCard *> cards() const;

    QPointer<KesWelcomeCard> m_cardFeedback;
    QPointer<KesWelcomeCard> m_cardTutorials;
    QPointer<KesWelcomeCard> m_cardExamples;
    QPointer<KesWelcomeCard> m_cardMirror;
    QPointer<QPushButton> m_closeButton;
    QPointer<QCheckBox> m_showsWelcomeButton;
    KesWelcomeWindowLinks m_links;
    // The cards' layers, painted under the window's views.
    std::unique_ptr<KesViewLayerHost> m_cardLayers;
    int m_level = 0;
};
