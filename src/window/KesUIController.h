#pragma once
// The controller of one document window. It connects the window's panels to
// the document: it owns the playback clock, the nested editing context of a
// transition, the on-canvas text editor and the scene thumbnail provider;
// it follows the document's contexts and the preferences, brings the whole
// window up to date after each new context, carries out the requests
// commands leave in a context, and turns editor switches, playback and undo
// into numbered command events for the current context bridge.
//
// It reaches the window only through KesUIControllerParts, so its logic runs
// in tests against doubles. It must be held by a shared pointer before
// initialize(), which hands it to the clock, the container and the panels as
// their delegate.

#include "animation/KesPlayback.h"
#include "canvas/KesEditorView.h"
#include "canvas/KesTextEditorController.h"
#include "editor/KesInterfaceRequestDispatch.h"
#include "editor/KesTransitionModelContainer.h"
#include "window/KesUIControllerParts.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <memory>

class KesUIController final : public std::enable_shared_from_this<KesUIController>,
                              public KesPlaybackDelegate,
                              public KesPlayable,
                              public KesTransitionModelContainerDelegate,
                              public KesBrowserControllerDelegate,
                              public KesEditorViewCameraDelegate,
                              public KesUISplitViewCollapseDelegate,
                              public KesInterfaceRequestHandler {
public:
    explicit KesUIController(KesUIControllerParts parts);
    ~KesUIController() override;

    // The one-time set-up; a second call or a missing required part is an
    // internal assertion failure.
    void initialize();
    bool isInitialized() const { return m_isInitialized; }

    const KesUIControllerParts &parts() const { return m_parts; }

private:
    KesUIControllerParts m_parts;
    bool m_isInitialized = false;
};
