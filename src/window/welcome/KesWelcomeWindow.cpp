/*
 * Builds the welcome window and runs it: a header, four cards, a check box and a close button at
 * fixed places. makeFromNib creates the widgets, hands them to the window and then wakes them, the
 * window last; its awakeFromNib gives the cards their addresses or action and hangs their layers
 * in the window's layer tree. Cards report the pointer to the window, which sets the status of all
 * of them together. The buttons and the feedback card reach the window through action names
 * registered in its constructor. An event filter on the application puts the window back above
 * document windows.
 */
#include "window/welcome/KesWelcomeWindow.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesArtResizing.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetIcons.h"
#include "controls/buttons/KesButtonFonts.h"
#include "controls/transport/KesViewLayerHost.h"
#include "foundation/KesUserDefaults.h"
#include "platform/text/CTAttributedString.h"
#include "window/welcome/KesWelcomeCard.h"
#include "window/welcome/KesWelcomeHeader.h"
#include "window/welcome/KesWelcomeMultilineTextfield.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// The constructor registers a handler under each of these names and the controls perform them by
// the same constant, so the two sides stay matched.
const QString kesWelcomeCloseAction = QStringLiteral("closeWelcomeWindow:");
const QString kesWelcomeToggleAction = QStringLiteral("toggleShowsWelcome:");
const QString kesWelcomeFeedbackAction = QStringLiteral("showFeedback:");

// The window's layout, in Qt's coordinates of the window.
constexpr int kesWelcomeWidth = 720;
constexpr int kesWelcomeHeight = 456;
constexpr int kesWelcomeHeaderHeight = 120;
constexpr int kesWelcomeMargin = 24;
constexpr int kesWelcomeCardTop = 144;
// Four cards and three gaps fill the width between the margins: 24 + 4 × 156 + 3 × 16 + 24 = 720.
// A change to one of these numbers has to be made up in another.
constexpr int kesWelcomeCardWidth = 156;
// The cards end at 144 + 228 = 372, which leaves 84 points below them for the check box and the
// close button.
constexpr int kesWelcomeCardHeight = 228;
constexpr int kesWelcomeCardGap = 16;

using KesWelcomeArtwork = std::function<void(KesArtContext &context, const cg::Rect &frame)>;

// A picture drawn from the artwork into the view's bounds.
class KesWelcomePicture final : public KesPlatformView {
public:
    KesWelcomePicture(KesWelcomeArtwork artwork, QWidget *parent) : KesPlatformView(parent), m_artwork(std::move(artwork))
    {
        // The pointer goes through to the widget beneath, so a card keeps its hover and its clicks
        // over the picture.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void drawRect(cg::Context &context, const cg::Rect &) override
    {
        KesArtContext art(context, isFlipped());
        // The artwork gets the whole bounds and not the area to repaint, because it fits its
        // drawing to the frame it is given.
        m_artwork(art, bounds());
    }

private:
    KesWelcomeArtwork m_artwork;
};

QFont kesWelcomeFont(const ct::FontRef &font) { return KesQtFontForFont(font); }

QLabel *kesWelcomeLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    // WindowText is the palette role QLabel draws its text with.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// One card: the picture, the title and the text, laid out from the top.
KesWelcomeCard *kesWelcomeMakeCard(QWidget *window, int column, const QString &title, const QString &text, KesWelcomeArtwork artwork,
                                   std::vector<KesWelcomeMultilineTextfield *> &labels)
{
    auto *card = new KesWelcomeCard(window);
    // Column 3 starts at 24 + 3 × 172 = 540 and ends at 696, one margin short of the window's
    // right edge.
    card->setGeometry(kesWelcomeMargin + column * (kesWelcomeCardWidth + kesWelcomeCardGap), kesWelcomeCardTop, kesWelcomeCardWidth,
                      kesWelcomeCardHeight);
    auto *picture = new KesWelcomePicture(std::move(artwork), card);
    picture->setGeometry((kesWelcomeCardWidth - 64) / 2, 24, 64, 64);
    QLabel *name = kesWelcomeLabel(title, kesWelcomeFont(ct::SemiboldSystemFontOfSize(15)), QColor(51, 51, 51), card);
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    name->setGeometry(8, 104, kesWelcomeCardWidth - 16, 22);
    auto *body = new KesWelcomeMultilineTextfield(text, card);
    body->setFont(kesWelcomeFont(ct::SystemFontOfSize(12)));
    body->setTextColor(QColor(102, 102, 102));
    body->setAlignment(Qt::AlignHCenter);
    // The text is 156 - 28 = 128 wide and 228 - 140 = 88 high, so it ends at 220, 8 points above
    // the card's lower edge.
    body->setGeometry(14, 132, kesWelcomeCardWidth - 28, kesWelcomeCardHeight - 140);
    // Collected so that makeFromNib can wake the labels later; a label left out of the list would
    // keep the plain line spacing.
    labels.push_back(body);
    return card;
}

} // namespace

KesWelcomeWindow *KesWelcomeWindow::makeFromNib(KesWelcomeWindowLinks links)
{
    // The window has no parent and its close action only hides it, so the caller has to see to its
    // deletion.
    auto *window = new KesWelcomeWindow(std::move(links));
    window->setWindowTitle(QStringLiteral("Welcome to Tirra"));
    // The children are placed by fixed coordinates and not by a layout, so the size must not
    // change.
    window->setFixedSize(kesWelcomeWidth, kesWelcomeHeight);

    auto *header = new KesWelcomeHeader(window);
    header->setGeometry(0, 0, kesWelcomeWidth, kesWelcomeHeaderHeight);
    auto *icon = new KesWelcomePicture(
        [](KesArtContext &context, const cg::Rect &frame) {
            KesArtSheet::drawTirraIconUniversal(context, frame, KesArtSheetResizingBehaviorAspectFit, false);
        },
        header);
    icon->setGeometry(kesWelcomeMargin + 8, 24, 72, 72);
    QLabel *greeting = kesWelcomeLabel(QStringLiteral("Welcome to Tirra"), kesWelcomeFont(ct::SemiboldSystemFontOfSize(26)), Qt::white, header);
    greeting->setGeometry(128, 28, 560, 36);
    QLabel *subtitle = kesWelcomeLabel(QStringLiteral("Design interfaces, bring them to life and try them on your devices."),
                                       kesWelcomeFont(ct::SystemFontOfSize(13)), QColor(204, 204, 204), header);
    subtitle->setGeometry(128, 68, 560, 22);

    using Icons = KesArtSheetIcons;
    // The drawing functions capture this by value because they run at each paint, long after this
    // function has returned.
    const KesArtColorPtr cutout = KesArtColor::colorWithRGBA(1, 1, 1, 1);
    std::vector<KesWelcomeMultilineTextfield *> labels;
    KesWelcomeCard *tutorials = kesWelcomeMakeCard(
        window, 0, QStringLiteral("Tutorials"),
        QStringLiteral("Learn the canvas, layers and transitions step by step, from a first scene to a working prototype."),
        [cutout](KesArtContext &context, const cg::Rect &frame) {
            Icons::drawIconSimulator(context, frame, KesArtSheetResizingBehaviorAspectFit, Icons::utilityColorTop(), Icons::utilityColorBottom(),
                                     Icons::iconWarmNeutralTopColor(), Icons::iconWarmNeutralBottomColor(), cutout);
        },
        labels);
    KesWelcomeCard *examples = kesWelcomeMakeCard(
        window, 1, QStringLiteral("Examples"),
        QStringLiteral("Open finished documents and take them apart to see how their interactions are made."),
        [](KesArtContext &context, const cg::Rect &frame) {
            KesArtSheet::drawTirraDocumentIcon(context, frame, KesArtSheetResizingBehaviorAspectFit);
        },
        labels);
    KesWelcomeCard *mirror = kesWelcomeMakeCard(
        window, 2, QStringLiteral("Tirra Mirror"),
        QStringLiteral("Try your prototypes on a phone or a tablet with the companion application."),
        [](KesArtContext &context, const cg::Rect &frame) {
            KesArtSheet::drawTirraMirrorIcon(context, frame, KesArtSheetResizingBehaviorAspectFit);
        },
        labels);
    KesWelcomeCard *feedback = kesWelcomeMakeCard(
        window, 3, QStringLiteral("Feedback"),
        QStringLiteral("Tell us what works and what does not: your message goes straight to the people who make Tirra."),
        [cutout](KesArtContext &context, const cg::Rect &frame) {
            Icons::drawIconFeedback(context, frame, KesArtSheetResizingBehaviorAspectFit, Icons::utilityColorTop(), Icons::utilityColorBottom(),
                                    cutout);
        },
        labels);

    auto *shows = new QCheckBox(QStringLiteral("Show this window when Tirra starts"), window);
    shows->setFont(kesWelcomeFont(ct::SystemFontOfSize(12)));
    shows->setGeometry(kesWelcomeMargin, kesWelcomeHeight - 48, 360, 32);
    auto *close = new QPushButton(QStringLiteral("Close"), window);
    close->setFont(kesWelcomeFont(ct::SystemFontOfSize(13)));
    close->setGeometry(kesWelcomeWidth - kesWelcomeMargin - 96, kesWelcomeHeight - 50, 96, 32);
    QObject::connect(close, &QPushButton::clicked, window, [window, close] { window->perform(kesWelcomeCloseAction, close); });
    // Connected to clicked and not to toggled: clicked does not fire on setChecked, so
    // toggleShowsWelcome can set the box without being called again.
    QObject::connect(shows, &QCheckBox::clicked, window, [window, shows] { window->perform(kesWelcomeToggleAction, shows); });

    // These come before the waking below, since cards() and the window's awakeFromNib read the
    // members and skip those that are null.
    window->setCardFeedback(feedback);
    window->setCardTutorials(tutorials);
    window->setCardExamples(examples);
    window->setCardMirror(mirror);
    window->setCloseButton(close);
    window->setShowsWelcomeButton(shows);

    // Every object of the nib wakes once the connections are made.
    header->awakeFromNib();
    for (KesWelcomeCard *card : window->cards()) card->awakeFromNib();
    for (KesWelcomeMultilineTextfield *label : labels) label->awakeFromNib();
    window->awakeFromNib();
    return window;
}

KesWelcomeWindow::KesWelcomeWindow(KesWelcomeWindowLinks links)
    : QWidget(nullptr), m_links(std::move(links)), m_cardLayers(std::make_unique<KesViewLayerHost>(*this, true))
{
    // An empty function is replaced by the desktop's own handler, so openURL can call it without a
    // test.
    if (!m_links.openURL) m_links.openURL = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    KesActionTarget::addAction(kesWelcomeCloseAction, [this](QObject *sender) { closeWelcomeWindow(sender); });
    KesActionTarget::addAction(kesWelcomeToggleAction, [this](QObject *sender) { toggleShowsWelcome(sender); });
    KesActionTarget::addAction(kesWelcomeFeedbackAction, [this](QObject *sender) { showFeedback(sender); });
    KesActionRoad::setTargetForObject(this, this);
}

// Members are destroyed before QWidget deletes its children, so cards left to Qt would outlive
// m_cardLayers, the host of their layers. cards() returns a separate list, so deleting the cards
// does not disturb the loop.
KesWelcomeWindow::~KesWelcomeWindow()
{
    KesActionRoad::setTargetForObject(this, nullptr);
    // The cards go with the window's children; their layers leave the tree first.
    for (KesWelcomeCard *card : cards()) delete card;
}

void KesWelcomeWindow::awakeFromNib()
{
    // A tool window, which the window system keeps transient for the
    // application's windows (the whole group): above the document windows,
    // never above other applications' windows.
    m_level = kFloatingWindowLevel;
    // Qt hides a visible widget when its window flags change, so this belongs before the window is
    // first shown.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (m_closeButton) {
        // Return and Enter press the close button, the window's default
        // button; Escape closes the window as well.
        m_closeButton->setDefault(true);
        // All three keys click the button, so they take the same path as the mouse, through
        // closeWelcomeWindow.
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
            auto *shortcut = new QShortcut(QKeySequence(key), this);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, this, [this] {
                if (m_closeButton) m_closeButton->click();
            });
        }
    }
    // A card whose link is empty stays non-interactive: it shows no hand cursor and does not light
    // up.
    if (m_cardTutorials) m_cardTutorials->setUrl(m_links.tutorials);
    if (m_cardExamples) m_cardExamples->setUrl(m_links.examples);
    if (m_cardMirror) m_cardMirror->setUrl(m_links.mirrorDownload);
    if (m_cardFeedback) {
        // This card has a target in place of an address, so a click runs from its
        // mouseReleaseEvent through perform to showFeedback.
        m_cardFeedback->setTarget(this);
        m_cardFeedback->setAction(kesWelcomeFeedbackAction);
    }
    const cg::Color background = KesWelcomeCard::unhoveredColor();
    // The ground has the colour of a resting card, whose shadow has no blur, so a card stands out
    // from the ground only when lit.
    m_cardLayers->layer()->setBackgroundColor(background);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(float(background.components[0]), float(background.components[1]),
                                                        float(background.components[2])));
    // The ground is the window's own light colour whatever the desktop's
    // palette, so the text drawn straight on it (the check box's label) is
    // dark whatever the desktop's palette too; controls with grounds of
    // their own (the button, the box of the check box) keep the desktop's.
    palette.setColor(QPalette::WindowText, QColor(51, 51, 51));
    setPalette(palette);
    // The window's paintEvent draws the host's layer tree, so a card's background and shadow show
    // only once its layer hangs there.
    for (KesWelcomeCard *card : cards())
        if (card->layer()->superlayer() == nullptr) m_cardLayers->layer()->addSublayer(card->layer());
    if (m_showsWelcomeButton) m_showsWelcomeButton->setChecked(KesUserDefaults::showsWelcome());
    // A filter on the application sees the events of the other windows too, so document windows
    // need not know about this one.
    if (QCoreApplication *application = QCoreApplication::instance()) application->installEventFilter(this);
}

bool KesWelcomeWindow::isDocumentWindow(const QWidget &widget)
{
    // Dialogs, tools and popups have window types other than Qt::Window, and so has this window
    // once it is a tool; they do not count as documents.
    return widget.isWindow() && widget.windowType() == Qt::Window && widget.isVisible();
}

void KesWelcomeWindow::stackAboveDocumentWindows()
{
    // The calls are queued, so the window may have been hidden by the time one runs.
    if (!isVisible()) return;
    raise();
    // Every other window of the application (alerts, sheets, popovers,
    // menus) stays above this one, as a window manager keeps a group's
    // transients above the tool window; without one nothing else would.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible() || isDocumentWindow(*window)) continue;
        window->raise();
    }
    // The list of top-level widgets follows no stacking order, so the active modal window is
    // raised once more at the end to lie on top.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) modal->raise();
}

void KesWelcomeWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the window is mapped, which follows this event.
    QMetaObject::invokeMethod(this, [this] { stackAboveDocumentWindows(); }, Qt::QueuedConnection);
}

bool KesWelcomeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A document window shown, raised or activated (the delegate brings one
    // forward for the feedback form and for the quit prompt): the welcome
    // window goes back above it.
    const QEvent::Type type = event->type();
    // The type is compared first because the filter runs for a great many events. The window's own
    // events are left out, since raise() in stackAboveDocumentWindows sends it a ZOrderChange as
    // well. isWidgetType makes the cast below valid.
    if ((type == QEvent::Show || type == QEvent::WindowActivate || type == QEvent::ZOrderChange) && watched != this && watched->isWidgetType() &&
        isVisible()) {
        const auto *widget = static_cast<QWidget *>(watched);
        // A document window only lies below; anything else comes above on its own.
        if (widget->isWindow() && widget->windowType() == Qt::Window) {
            // After the other window is mapped or raised, which follows these events.
            QMetaObject::invokeMethod(this, [this] { stackAboveDocumentWindows(); }, Qt::QueuedConnection);
        }
    }
    // The filter only watches; the event still goes on to its receiver.
    return QWidget::eventFilter(watched, event);
}

std::vector<KesWelcomeCard *> KesWelcomeWindow::cards() const
{
    std::vector<KesWelcomeCard *> cards;
    // A card that was not set, or is gone, is left out, so callers need no null test.
    for (KesWelcomeCard *card : {m_cardFeedback.data(), m_cardTutorials.data(), m_cardExamples.data(), m_cardMirror.data()})
        if (card) cards.push_back(card);
    return cards;
}

void KesWelcomeWindow::didEnterCard(KesWelcomeCard *card)
{
    // Moving from one card to another dims the first and lights the second in one pass. Repeated
    // calls for the same card change nothing, as setStatus ignores an unchanged status.
    for (KesWelcomeCard *each : cards()) each->setStatus(each == card ? KesWelcomeCard::Hovered : KesWelcomeCard::Dimmed);
}

void KesWelcomeWindow::didExitCard(KesWelcomeCard *)
{
    // Which card was left does not matter. If this exit comes after the next card's enter, that
    // card goes dark too, until the next move over it calls didEnterCard again.
    for (KesWelcomeCard *each : cards()) each->setStatus(KesWelcomeCard::Normal);
}

// The window is hidden and not deleted, so it can be shown again with its cards and settings in
// place.
void KesWelcomeWindow::closeWelcomeWindow(QObject *) { hide(); }

void KesWelcomeWindow::toggleShowsWelcome(QObject *)
{
    // The stored setting is flipped, not the box's state, and the box is then set from the store,
    // so the two agree even if they had drifted apart.
    KesUserDefaults::setShowsWelcome(!KesUserDefaults::showsWelcome());
    if (m_showsWelcomeButton) m_showsWelcomeButton->setChecked(KesUserDefaults::showsWelcome());
}

// The request goes on under another action name, for which this class registers no handler.
void KesWelcomeWindow::showFeedback(QObject *sender) { KesActionRoad::sendAction(QStringLiteral("openFeedback:"), this, sender); }

bool KesWelcomeWindow::openURL(const QString &address) const
{
    const QUrl url(address);
    // An address without a scheme parses as a relative URL, so it is refused here and never
    // reaches the opener.
    if (!url.isValid() || url.isRelative()) return false;
    return m_links.openURL(url);
}

// The cards' own paint events draw nothing; their backgrounds and shadows are painted here,
// beneath the child widgets.
void KesWelcomeWindow::paintEvent(QPaintEvent *) { m_cardLayers->paint(); }

void KesWelcomeWindow::resizeEvent(QResizeEvent *event)
{
    m_cardLayers->layOut();
    QWidget::resizeEvent(event);
}
