#pragma once
// The panels that later subsystems bring, as they stand in the window until
// then: each shows a short note that the panel comes in a later version and
// answers the window controller's calls without pretending to do their work.
// They keep what they are given (the bridge, the editor, the message) so the
// window can be inspected, and grab no pointer event over the canvas.

#include "window/KesUIControllerParts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

class QLabel;

// A view that shows one centred note in the sidebar's text colour.
class KesPlaceholderView : public QWidget {
public:
    explicit KesPlaceholderView(const QString &note, QWidget *parent = nullptr);
    QString note() const;
    void setNote(const QString &note);

private:
    QLabel *m_label;
};

// The inspector's background: one panel for keyboard focus.
class KesInspectorPlaceholderView final : public KesPlaceholderView, public KesFocusableUIPart {
public:
    explicit KesInspectorPlaceholderView(QWidget *parent = nullptr);
};

class KesInspectorPlaceholder final : public KesInspectorPanel {
public:
    // The view is owned by its parent widget.
    explicit KesInspectorPlaceholder(KesInspectorPlaceholderView *view);
    KesInspectorPlaceholderView *view() const { return m_view; }

    void setPlayableController(const std::shared_ptr<KesPlayable> &playable) override { m_playable = playable; }
    void setThumbnailProvider(const std::shared_ptr<KesSceneThumbnailSource> &provider) override { m_thumbnailProvider = provider; }
    void setEditor(const KesEditorViewPtr &editor) override { m_editor = editor; }
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge) override { m_bridge = bridge; }
    std::shared_ptr<const KesGrabsEvent> eventGrabbingOverlay() const override { return m_overlay; }

    std::shared_ptr<KesPlayable> playableController() const { return m_playable.lock(); }
    std::shared_ptr<KesSceneThumbnailSource> thumbnailProvider() const { return m_thumbnailProvider; }
    KesEditorViewPtr editor() const { return m_editor.lock(); }
    std::shared_ptr<KesContextBridge> contextBridge() const { return m_bridge.lock(); }

private:
    QPointer<KesInspectorPlaceholderView> m_view;
    std::weak_ptr<KesPlayable> m_playable;
    std::shared_ptr<KesSceneThumbnailSource> m_thumbnailProvider;
    std::weak_ptr<KesEditorView> m_editor;
    std::weak_ptr<KesContextBridge> m_bridge;
    std::shared_ptr<const KesGrabsEvent> m_overlay;
};

class KesBrowserPlaceholder final : public KesBrowserPanel {
public:
    explicit KesBrowserPlaceholder(KesPlaceholderView *view) : m_view(view) {}
    KesPlaceholderView *view() const { return m_view; }
    void setDelegate(const std::shared_ptr<KesBrowserPanelDelegate> &delegate) override { m_delegate = delegate; }
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge) override { m_bridge = bridge; }
    std::shared_ptr<KesBrowserPanelDelegate> delegate() const { return m_delegate.lock(); }
    std::shared_ptr<KesContextBridge> contextBridge() const { return m_bridge.lock(); }

private:
    QPointer<KesPlaceholderView> m_view;
    std::weak_ptr<KesBrowserPanelDelegate> m_delegate;
    std::weak_ptr<KesContextBridge> m_bridge;
};

class KesHistoryPlaceholder final : public KesHistoryPanel {
public:
    explicit KesHistoryPlaceholder(KesPlaceholderView *view) : m_view(view) {}
    KesPlaceholderView *view() const { return m_view; }

private:
    QPointer<KesPlaceholderView> m_view;
};

// A timeline controller's stand-in: the empty controller shows the message
// it is given; the animation, transition and drivers ones say they come later.
class KesTimelinePlaceholder final : public KesTimelinePanel {
public:
    // Makes its view and puts it in the place of viewToSubstitute.
    KesTimelinePlaceholder(KesTimelineKind kind, QWidget *viewToSubstitute);
    ~KesTimelinePlaceholder() override;
    KesTimelineKind kind() const override { return m_kind; }
    QWidget *view() const override { return m_view; }
    void setPlayableController(const std::shared_ptr<KesPlayable> &playable) override { m_playable = playable; }
    void setMessage(const QString &message) override;
    QString shownNote() const;
    // The note of a kind that has no timeline yet.
    static QString noteForKind(KesTimelineKind kind);

private:
    KesTimelineKind m_kind;
    QPointer<KesPlaceholderView> m_view;
    std::weak_ptr<KesPlayable> m_playable;
};

class KesTimelinePlaceholderFactory final : public KesTimelinePanelFactory {
public:
    std::shared_ptr<KesTimelinePanel> timelineControllerWithContextBridge(KesTimelineKind kind, const std::shared_ptr<KesContextBridge> &bridge,
                                                                           QWidget *viewToSubstitute) override;
    std::shared_ptr<KesTimelinePanel> timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute) override;
};

// The transition canvas's stand-in over the scene canvas: a note that
// transition editing comes later. It has no editor view of its own.
class KesTransitionEditorPlaceholder final : public KesTransitionEditorPanel {
public:
    explicit KesTransitionEditorPlaceholder(const cg::Rect &frame);
    ~KesTransitionEditorPlaceholder() override;
    KesEditorViewPtr editorView() const override { return nullptr; }
    QWidget *view() const override { return m_view; }
    void setPlayableController(const std::shared_ptr<KesPlayable> &playable) override { m_playable = playable; }
    void setCameraDelegate(const std::shared_ptr<KesEditorViewCameraDelegate> &delegate) override { m_cameraDelegate = delegate; }
    void setStartSceneView(QWidget *view) override { m_startSceneView = view; }
    void setEndSceneView(QWidget *view) override { m_endSceneView = view; }
    bool isActive() const override { return m_active; }
    void setIsActive(bool active) override { m_active = active; }
    void setInitialHeight(double height) override { m_initialHeight = height; }
    double initialHeight() const { return m_initialHeight; }
    // Hidden at the start of its way in, shown at its end; the way out
    // removes it from the window.
    void setToInitialPosition() override;
    void animateToFinalPosition() override;
    void animateToInitialPosition() override;

private:
    QPointer<KesPlaceholderView> m_view;
    std::weak_ptr<KesPlayable> m_playable;
    std::weak_ptr<KesEditorViewCameraDelegate> m_cameraDelegate;
    QPointer<QWidget> m_startSceneView, m_endSceneView;
    bool m_active = false;
    double m_initialHeight = 0;
};

class KesTransitionEditorPlaceholderFactory final : public KesTransitionEditorPanelFactory {
public:
    std::shared_ptr<KesTransitionEditorPanel> transitionEditorViewWithFrame(cg::Rect frame, const std::shared_ptr<KesContextBridge> &transitionContextBridge,
                                                                             const std::shared_ptr<KesContextBridge> &originalContextBridge,
                                                                             const KesEditorViewPtr &editorView) override;
};
