#pragma once
// Makes the player window in code: the frameless window, its title bar
// (the scene title with its menu across the top; below it play and stop,
// reset, zoom to 100 %, record and options), the content with the player view and the zoom label, the
// options menu (tags: arrow 1 and touch 2; home scene 1 and selected scene
// 0) and the recording settings panel, every control wired to the view.

#include <QtCore/QPointer>

class KesSimulatorBackgroundView;
class KesSimulatorRecordingSettingsPanel;
class KesSimulatorToolbarButton;
class KesSimulatorToolbarOptionsButton;
class KesSimulatorToolbarRecordButton;
class KesSimulatorView;
class KesSimulatorWindow;
class KesZoomLabel;
class QMenu;
class QToolButton;

struct KesSimulatorWindowParts {
    KesSimulatorWindow *window = nullptr; // the caller's
    KesSimulatorView *view = nullptr;
    KesSimulatorBackgroundView *titleBar = nullptr;
    KesSimulatorBackgroundView *content = nullptr;
    KesSimulatorToolbarButton *playButton = nullptr;
    KesSimulatorToolbarButton *resetButton = nullptr;
    KesSimulatorToolbarButton *zoomButton = nullptr;
    KesSimulatorToolbarRecordButton *recordButton = nullptr;
    KesSimulatorToolbarOptionsButton *optionsButton = nullptr;
    QToolButton *title = nullptr;
    KesZoomLabel *zoomLabel = nullptr;
    QMenu *optionsMenu = nullptr;
    KesSimulatorRecordingSettingsPanel *settingsPanel = nullptr;
};

class KesSimulatorWindowBuilder {
public:
    static constexpr double titleBarHeight = 54;
    static constexpr double minimumContentWidth = 360;
    static constexpr double minimumContentHeight = 200;

    static KesSimulatorWindowParts makeWindow();
};
