/*
 * Builds the player window in one pass and hands back raw pointers to its pieces. Widgets come
 * first, then the window takes the title bar and content, then menu, panel and buttons are
 * connected to the view, so that user actions end in calls on KesSimulatorView. The view gets its
 * outlets before it wakes, and the button actions are installed after that. Layout is done by
 * hand: an event filter owned by the window repositions the title bar's controls and the zoom
 * label on resize.
 */
#include "simulator/player/KesSimulatorWindowBuilder.h"

#include "simulator/player/KesSimulatorBackgroundView.h"
#include "simulator/player/KesSimulatorRecordingSettingsPanel.h"
#include "simulator/player/KesSimulatorToolbarButton.h"
#include "simulator/player/KesSimulatorView.h"
#include "simulator/player/KesSimulatorWindow.h"

#include "controls/text/KesZoomLabel.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

namespace {

// Places the title bar's controls whenever its width changes: the scene
// title across the top, below it the transport on the left and record and
// options on the right.
void layoutTitleBar(KesSimulatorWindowParts &parts, int width)
{
    // The buttons sit at y 24 to 49, under the title at 2 to 22, which fits the 54 high title bar.
    const int buttonH = 25, y = 24;
    int x = 8;
    // The left group runs from a fixed edge: play at 8 to 66, reset at 70 to 132, zoom at 136 to
    // 196, with gaps of 4.
    for (auto [button, w] : {std::pair{parts.playButton, 58}, std::pair{parts.resetButton, 62}, std::pair{parts.zoomButton, 60}}) {
        button->setGeometry(x, y, w, buttonH);
        x += w + 4;
    }
    // The right group is measured back from the far edge. At the minimum width of 360 the options
    // button starts at 324 and the record button spans 200 to 320, just 4 clear of the zoom
    // button; widening a button or lowering the minimum makes the two groups overlap.
    int right = width - 8;
    parts.optionsButton->setGeometry(right - 28, y, 28, buttonH);
    right -= 28 + 4;
    parts.recordButton->setGeometry(right - 120, y, 120, buttonH);
    // The clamp keeps the width from going negative when the bar is narrower than its two margins
    // of 8.
    parts.title->setGeometry(8, 2, std::max(0, width - 16), 20);
}
} // namespace

// The order of steps matters here: the view must have its outlets before awakeFromNib, and the
// follower must hold the finished parts before it is installed as a filter. The returned struct is
// a plain copy of pointers and owns nothing.
KesSimulatorWindowParts KesSimulatorWindowBuilder::makeWindow()
{
    KesSimulatorWindowParts parts;
    auto *window = new KesSimulatorWindow;
    parts.window = window;

    auto *titleBar = new KesSimulatorBackgroundView;
    titleBar->setObjectName(QStringLiteral("simulatorTitleBarView"));
    titleBar->setMinimumHeight(int(titleBarHeight));
    parts.titleBar = titleBar;
    parts.playButton = new KesSimulatorToolbarButton(titleBar);
    parts.playButton->setObjectName(QStringLiteral("playButton"));
    parts.playButton->setButtonType(true);
    // State 1 goes with the title "Stop", the same pairing the button's action applies later. No
    // action is installed yet, so this setup cannot reach the view.
    parts.playButton->setState(1);
    parts.playButton->setTitle(QStringLiteral("Stop"));
    parts.resetButton = new KesSimulatorToolbarButton(titleBar);
    parts.resetButton->setObjectName(QStringLiteral("resetButton"));
    parts.resetButton->setTitle(QStringLiteral("Reset"));
    parts.zoomButton = new KesSimulatorToolbarButton(titleBar);
    parts.zoomButton->setObjectName(QStringLiteral("zoomButton"));
    parts.zoomButton->setTitle(QStringLiteral("100%"));
    parts.recordButton = new KesSimulatorToolbarRecordButton(titleBar);
    parts.recordButton->setObjectName(QStringLiteral("recordButton"));
    parts.optionsButton = new KesSimulatorToolbarOptionsButton(titleBar);
    parts.optionsButton->setObjectName(QStringLiteral("optionsButton"));
    parts.title = new QToolButton(titleBar);
    parts.title->setObjectName(QStringLiteral("simulatorTitle"));
    parts.title->setAutoRaise(true);
    parts.title->setPopupMode(QToolButton::InstantPopup);
    parts.title->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button starts disabled, so the disabled rule is what keeps the scene title black instead
    // of greyed. The indicator rule removes the arrow Qt would draw for a button with a menu.
    parts.title->setStyleSheet(QStringLiteral("QToolButton { color: black; border: none; font-weight: 600; } "
                                              "QToolButton:disabled { color: black; } QToolButton::menu-indicator { image: none; }"));
    parts.title->setEnabled(false);

    auto *content = new KesSimulatorBackgroundView;
    content->setObjectName(QStringLiteral("simulatorContentView"));
    parts.content = content;
    auto *view = new KesSimulatorView(content);
    parts.view = view;
    parts.zoomLabel = new KesZoomLabel(content);
    // Without animation, so the label is already hidden when the window first appears.
    parts.zoomLabel->hideAnimated(false);
    // Shown over the prototype, it takes none of its clicks.
    parts.zoomLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    window->setSimulatorTitleBarView(titleBar);
    window->setContentView(content);
    window->setContentMinSize({minimumContentWidth, minimumContentHeight});
    window->awakeFromNib();
    // The frame holds the title bar as well as the content, hence 360 by 254 for a content of 360
    // by 200.
    window->resize(int(minimumContentWidth), int(minimumContentHeight + titleBarHeight));

    // The options menu.
    auto *menu = new QMenu(window);
    parts.optionsMenu = menu;
    menu->addSection(QStringLiteral("Cursor"));
    QAction *arrow = menu->addAction(QStringLiteral("Arrow Cursor"));
    QAction *touch = menu->addAction(QStringLiteral("Touch Cursor"));
    menu->addSection(QStringLiteral("Reset"));
    QAction *home = menu->addAction(QStringLiteral("Reset to First Scene of Flow"));
    QAction *selected = menu->addAction(QStringLiteral("Reset to Selected Scene"));
    // The tags are unique only within their own pair: arrow and home both carry 1. They repeat the
    // numbers passed to the view in the connections below, so change both together.
    for (auto [item, tag] : {std::pair{arrow, 1}, std::pair{touch, 2}, std::pair{home, 1}, std::pair{selected, 0}}) {
        item->setCheckable(true);
        item->setData(tag);
    }
    // Naming the view as the context object ends the connection when the view is destroyed, so the
    // captured pointer is not used after that. The other connections to the view below rely on the
    // same rule.
    QObject::connect(arrow, &QAction::triggered, view, [view] { view->cursorTypeChanged(1); });
    QObject::connect(touch, &QAction::triggered, view, [view] { view->cursorTypeChanged(2); });
    QObject::connect(home, &QAction::triggered, view, [view] { view->resetBehaviorChanged(1); });
    QObject::connect(selected, &QAction::triggered, view, [view] { view->resetBehaviorChanged(0); });
    parts.optionsButton->setOptionsMenu(menu);

    // The settings panel, wired to the view.
    auto *panel = new KesSimulatorRecordingSettingsPanel(window);
    parts.settingsPanel = panel;
    for (QRadioButton *radio : {panel->lowQualityRadioButton, panel->defaultQualityRadioButton, panel->highQualityRadioButton})
        QObject::connect(radio, &QRadioButton::toggled, view, [view](bool on) {
            // Moving from one quality to another toggles two buttons, one off and one on; reacting
            // to the one switched on gives the view a single call per change.
            if (on) view->pickRecordingType();
        });
    QObject::connect(panel->frameratePopUp, &QComboBox::currentIndexChanged, view, [view] { view->recordingSettingsFramerateWasChanged(); });
    QObject::connect(panel->watermarkToggle, &QCheckBox::toggled, view, [view] { view->toggleWatermark(); });
    // textEdited fires for the user's typing but not for setText, so filling the field from code
    // does not call back into the view. The check box's toggled and the combo box's
    // currentIndexChanged do fire for changes made by code.
    QObject::connect(panel->watermarkTextField, &QLineEdit::textEdited, view, [view] { view->controlTextDidChange(); });
    QObject::connect(panel->cancelButton, &QPushButton::clicked, view, [view] { view->cancelRecordingSettings(); });
    QObject::connect(panel->confirmationButton, &QPushButton::clicked, view, [view] { view->confirmRecordingSettings(); });

    // The outlets, then the view wakes.
    view->zoomLabel = parts.zoomLabel;
    view->recordingButton = parts.recordButton;
    view->optionsButton = parts.optionsButton;
    view->simulatorTitle = parts.title;
    view->recordingExportSettingsPanel = panel;
    view->arrowCursorMenuItem = arrow;
    view->touchCursorMenuItem = touch;
    view->resetToHomeSceneMenuItem = home;
    view->resetToSelectedSceneMenuItem = selected;
    // Must follow the outlet assignments above, or the view would wake with outlets that are not
    // set yet.
    view->awakeFromNib();

    // The title is derived from the button's state when the action runs: 1 shows "Stop", anything
    // else "Play". The view receives the same state, so label and playback follow one value.
    parts.playButton->setAction([view](KesSimulatorToolbarButton &button) {
        button.setTitle(button.state() == 1 ? QStringLiteral("Stop") : QStringLiteral("Play"));
        view->togglePlayStop(button.state());
    });
    parts.resetButton->setAction([view](KesSimulatorToolbarButton &) { view->reset(); });
    parts.zoomButton->setAction([view](KesSimulatorToolbarButton &) { view->zoomToDefault(); });
    // The recorder's state sets the record button's; a click only asks.
    parts.recordButton->setAction([view](KesSimulatorToolbarButton &) { view->toggleRecording(); });

    // The title bar and the zoom label follow the window's size.
    struct Follower final : QObject {
        // A copy, since the local variable in makeWindow is gone by the time resize events arrive.
        KesSimulatorWindowParts parts;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Resize) {
                // Qt updates a widget's geometry before it sends the resize event, so width() is
                // already the new one here.
                if (watched == parts.titleBar) layoutTitleBar(parts, parts.titleBar->width());
                // Centres a label of 80 by 32; in a content of 360 by 200 it lands at 140, 84.
                if (watched == parts.content) parts.zoomLabel->setGeometry((parts.content->width() - 80) / 2, (parts.content->height() - 32) / 2, 80, 32);
            }
            // The event is only observed: returning true would keep it from the resized widget
            // itself.
            return false;
        }
    };
    auto *follower = new Follower;
    // The window deletes the follower with its other children, so nobody else needs to hold it.
    follower->setParent(window);
    follower->parts = parts;
    titleBar->installEventFilter(follower);
    content->installEventFilter(follower);
    // The filter was not installed when the window was resized above, so the first layout is done
    // by hand.
    layoutTitleBar(parts, titleBar->width());
    // Siblings stack in order of creation; raising the label last puts it over whatever the
    // content has been given so far.
    parts.zoomLabel->raise();
    return parts;
}
