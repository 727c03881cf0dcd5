#pragma once
// The interface objects that draw nothing: requests that a view or the
// document window's controller carries out when the context holding them
// arrives. A cursor for the canvas, camera moves, a URL to open, content to
// import, the dialog for deleting scenes used as symbols, an error bubble,
// a floating menu and the text editor's select-all. Each is immutable, made
// by its factories, equal only to itself, and copying answers the receiver.
// All but the import request are valid for every model and their own
// equivalents; the import request follows its scene navigator.

#include "editor/KesEditorForward.h"
#include "geometry/KesInterface.h"
#include "geometry/KesMagnetNavigators.h"
#include "model/KesContentObject.h"
#include "model/KesMenuItem.h"
#include "model/KesTool.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <vector>

// The part every request shares: no layer, valid everywhere, its own equivalent.
class KesRequestInterface : public KesInterface {
public:
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override;
};

class KesInterface_Cursor final : public KesRequestInterface, public KesInterfaceWithCursor, public KesInterfaceInSceneEditor {
    struct Key {};

public:
    KesInterface_Cursor(Key, KesCursorPtr cursor) : m_cursor(std::move(cursor)) {}
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursor(KesCursorPtr cursor);
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorForTool(KesTool tool);
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorForZoomIn(bool zoomIn);
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorDragCopy();
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorBezier();
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorBezierClose();
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorBezierAdd();
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorResizeWithAngle(double angle);
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorRotateWithAngle(double angle);
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorOpenHand();
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorClosedHand();
    static std::shared_ptr<const KesInterface_Cursor> interfaceWithCursorArrowLocked();
    // The cursor of a tool; a value that is no tool fails the enumeration check.
    static KesCursorPtr cursorForTool(KesTool tool);

    const KesCursorPtr &cursor() const { return m_cursor; }
    KesCursorPtr cursorInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override { return m_cursor; }

    QString className() const override { return QStringLiteral("KesInterface_Cursor"); }
    QString description() const override;

private:
    KesCursorPtr m_cursor;
};

// A request to move the scene canvas's camera; the canvas carries out the
// first one of each context it accepts.
class KesInterface_Camera : public KesRequestInterface, public KesInterfaceInSceneEditor {
public:
    static KesInterfacePtr interfaceForZoomIn();
    static KesInterfacePtr interfaceForZoomOut();
    // The rectangle (model space) must not be the null rectangle ("Focusing camera on null rect.").
    static KesInterfacePtr interfaceForFocusingRect(cg::Rect rect, bool onlyIfNeeded);
    QString className() const override { return QStringLiteral("KesInterface_Camera"); }
};

class KesInterface_CameraZoomIn final : public KesInterface_Camera {
public:
    QString className() const override { return QStringLiteral("KesInterface_CameraZoomIn"); }
};

class KesInterface_CameraZoomOut final : public KesInterface_Camera {
public:
    QString className() const override { return QStringLiteral("KesInterface_CameraZoomOut"); }
};

class KesInterface_CameraFocusRect final : public KesInterface_Camera {
public:
    KesInterface_CameraFocusRect(cg::Rect rect, bool onlyIfNeeded);
    cg::Rect rect() const { return m_rect; }
    bool onlyIfNeeded() const { return m_onlyIfNeeded; }
    QString className() const override { return QStringLiteral("KesInterface_CameraFocusRect"); }

private:
    cg::Rect m_rect;
    bool m_onlyIfNeeded;
};

class KesInterface_OpenURL final : public KesRequestInterface {
    struct Key {};

public:
    KesInterface_OpenURL(Key, QUrl url) : m_url(std::move(url)) {}
    static std::shared_ptr<const KesInterface_OpenURL> interfaceWithURL(const QUrl &url);
    const QUrl &url() const { return m_url; }
    QString className() const override { return QStringLiteral("KesInterface_OpenURL"); }

private:
    QUrl m_url;
};

class KesInterface_ImportContent final : public KesInterface {
    struct Key {};

public:
    KesInterface_ImportContent(Key, std::vector<KesContentObjectPtr> contentObjects, KesMagnetSceneNavigatorPtr sceneNavigator, KesPoint3D point);
    // Without a scene; the point has NaN coordinates.
    static std::shared_ptr<const KesInterface_ImportContent> importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects);
    static std::shared_ptr<const KesInterface_ImportContent> importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects,
                                                                                  const KesMagnetSceneNavigatorPtr &sceneNavigator, KesPoint3D point);

    const std::vector<KesContentObjectPtr> &contentObjects() const { return m_contentObjects; }
    const KesMagnetSceneNavigatorPtr &sceneNavigator() const { return m_sceneNavigator; }
    KesPoint3D point() const { return m_point; }

    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    // Every model without a scene navigator; else only the very model at the navigator's root.
    bool isValidForModel(const KesModel *model) const override;
    // The same objects and point with the navigator's equivalent (none when the scene is gone).
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    QString className() const override { return QStringLiteral("KesInterface_ImportContent"); }

private:
    std::vector<KesContentObjectPtr> m_contentObjects;
    KesMagnetSceneNavigatorPtr m_sceneNavigator;
    KesPoint3D m_point;
};

class KesInterface_DeleteSymbolicatedSceneDialog final : public KesRequestInterface {
    struct Key {};

public:
    KesInterface_DeleteSymbolicatedSceneDialog(Key, QStringList sceneNames) : m_sceneNames(std::move(sceneNames)) {}
    static std::shared_ptr<const KesInterface_DeleteSymbolicatedSceneDialog> interfaceForSceneNames(const QStringList &sceneNames);
    const QStringList &sceneNames() const { return m_sceneNames; }
    QString className() const override { return QStringLiteral("KesInterface_DeleteSymbolicatedSceneDialog"); }

private:
    QStringList m_sceneNames;
};

class KesInterface_Error final : public KesRequestInterface {
    struct Key {};

public:
    KesInterface_Error(Key, QString message, KesSystemEventPtr event, cg::Rect rect)
        : m_message(std::move(message)), m_event(std::move(event)), m_rect(rect)
    {
    }
    // The rectangle is in the view space of the event's origin view.
    static std::shared_ptr<const KesInterface_Error> errorWithMessage(const QString &message, const KesSystemEventPtr &event, cg::Rect rect);
    const QString &message() const { return m_message; }
    const KesSystemEventPtr &event() const { return m_event; }
    cg::Rect rect() const { return m_rect; }
    QString className() const override { return QStringLiteral("KesInterface_Error"); }

private:
    QString m_message;
    KesSystemEventPtr m_event;
    cg::Rect m_rect;
};

// What a handle with a contextual menu answers about where the menu opens.
class KesGizmoWithContextualMenu {
public:
    virtual ~KesGizmoWithContextualMenu() = default;
    virtual cg::Rect viewRectForContextualMenuWithContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const = 0;
};

class KesInterface_FloatingMenu final : public KesRequestInterface, public KesInterfaceInSceneEditor {
    struct Key {};

public:
    KesInterface_FloatingMenu(Key, std::vector<KesMenuItemPtr> items, KesInterfacePtr gizmo, KesSystemEventPtr event,
                              KesSystemEventPtr openEvent, KesSystemEventPtr closeEvent);
    static std::shared_ptr<const KesInterface_FloatingMenu> menuWithItems(const std::vector<KesMenuItemPtr> &items);
    static std::shared_ptr<const KesInterface_FloatingMenu> menuWithItems(const std::vector<KesMenuItemPtr> &items, const KesInterfacePtr &gizmo,
                                                                          const KesSystemEventPtr &event);
    static std::shared_ptr<const KesInterface_FloatingMenu> menuWithItems(const std::vector<KesMenuItemPtr> &items, const KesInterfacePtr &gizmo,
                                                                          const KesSystemEventPtr &event, const KesSystemEventPtr &openEvent,
                                                                          const KesSystemEventPtr &closeEvent);

    const std::vector<KesMenuItemPtr> &items() const { return m_items; }
    // A handle that adopts KesGizmoWithContextualMenu, or nullptr.
    const KesInterfacePtr &gizmo() const { return m_gizmo; }
    const KesSystemEventPtr &event() const { return m_event; }
    const KesSystemEventPtr &openEvent() const { return m_openEvent; }
    const KesSystemEventPtr &closeEvent() const { return m_closeEvent; }
    // With a handle, its menu rectangle through the transformer of the event;
    // without one the null rectangle (the menu then opens at the mouse).
    cg::Rect viewRectForContextualMenuInContext(const KesContext *context) const;
    QString className() const override { return QStringLiteral("KesInterface_FloatingMenu"); }

private:
    std::vector<KesMenuItemPtr> m_items;
    KesInterfacePtr m_gizmo;
    KesSystemEventPtr m_event, m_openEvent, m_closeEvent;
};

class KesInterface_SelectAllInTextEditor final : public KesRequestInterface {
public:
    static KesInterfacePtr interface();
    QString className() const override { return QStringLiteral("KesInterface_SelectAllInTextEditor"); }
};
