#include "editor/KesInterface_Requests.h"

#include "editor/KesSystemEvent.h"
#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesCursor.h"

#include <cmath>
#include <limits>

KesInterfacePtr KesRequestInterface::equivalentInterfaceForModel(const KesModel *) const
{
    return std::static_pointer_cast<const KesInterface>(self());
}

// ---- cursors

namespace {

// The artwork cursors the requests hand out show the pictures of the cursor
// artwork the application installs.
KesCursorPtr art(const char *name, double angle = 0) { return KesCursor::artworkCursor(QString::fromLatin1(name), angle); }

} // namespace

std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursor(KesCursorPtr cursor)
{
    return std::make_shared<const KesInterface_Cursor>(Key{}, std::move(cursor));
}

std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorForTool(KesTool tool)
{
    return interfaceWithCursor(cursorForTool(tool));
}

std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorForZoomIn(bool zoomIn)
{
    return interfaceWithCursor(art(zoomIn ? "kestorCursorZoomIn" : "kestorCursorZoomOut"));
}

std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorDragCopy() { return interfaceWithCursor(KesCursor::dragCopyCursor()); }
std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorBezier() { return interfaceWithCursor(art("kestorCursorBezier")); }
std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorBezierClose()
{
    return interfaceWithCursor(art("kestorCursorBezierClose"));
}
std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorBezierAdd() { return interfaceWithCursor(art("kestorCursorBezierAdd")); }
std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorResizeWithAngle(double angle)
{
    return interfaceWithCursor(art("kestorCursorResizeWithAngle", angle));
}
std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorRotateWithAngle(double angle)
{
    return interfaceWithCursor(art("kestorCursorRotateWithAngle", angle));
}
std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorOpenHand() { return interfaceWithCursor(KesCursor::openHandCursor()); }
std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorClosedHand()
{
    return interfaceWithCursor(KesCursor::closedHandCursor());
}
std::shared_ptr<const KesInterface_Cursor> KesInterface_Cursor::interfaceWithCursorArrowLocked()
{
    return interfaceWithCursor(art("kestorCursorArrowLocked"));
}

KesCursorPtr KesInterface_Cursor::cursorForTool(KesTool tool)
{
    switch (tool) {
    case KesTool_Select: return KesCursor::arrowCursor();
    case KesTool_Rectangle: return art("kestorCursorRectangle");
    case KesTool_Oval: return art("kestorCursorOval");
    case KesTool_Bezier: return art("kestorCursorBezierAdd");
    case KesTool_Text: return art("kestorCursorType");
    case KesTool_Polygon: return art("kestorCursorPolygon");
    case KesTool_Star: return art("kestorCursorStar");
    case KesTool_Scroll: return art("kestorCursorScroll");
    case KesTool_Scene: return art("kestorCursorScene");
    case KesTool_Zoom: return art("kestorCursorZoomIn");
    case KesTool_Symbol: return art("kestorCursorSymbol");
    case KesTool_EventTarget: return KesCursor::pointingHandCursor();
    }
    KES_FAIL("%@: Unexpected enum %@ value of %ld. %@", QStringLiteral("tool"), QStringLiteral("KesTool"), static_cast<long>(tool),
             QStringLiteral("This tool does not have a corresponding cursor"));
}

QString KesInterface_Cursor::description() const { return KesDescription::descriptionOfObject(this, {m_cursor}, false); }

// ---- camera

KesInterfacePtr KesInterface_Camera::interfaceForZoomIn() { return std::make_shared<const KesInterface_CameraZoomIn>(); }
KesInterfacePtr KesInterface_Camera::interfaceForZoomOut() { return std::make_shared<const KesInterface_CameraZoomOut>(); }
KesInterfacePtr KesInterface_Camera::interfaceForFocusingRect(cg::Rect rect, bool onlyIfNeeded)
{
    return std::make_shared<const KesInterface_CameraFocusRect>(rect, onlyIfNeeded);
}

KesInterface_CameraFocusRect::KesInterface_CameraFocusRect(cg::Rect rect, bool onlyIfNeeded) : m_rect(rect), m_onlyIfNeeded(onlyIfNeeded)
{
    KES_ASSERT_TEXT(!rect.isNull(), "!CGRectIsNull(rect)", "Focusing camera on null rect.");
}

// ---- other requests

std::shared_ptr<const KesInterface_OpenURL> KesInterface_OpenURL::interfaceWithURL(const QUrl &url)
{
    return std::make_shared<const KesInterface_OpenURL>(Key{}, url);
}

KesInterface_ImportContent::KesInterface_ImportContent(Key, std::vector<KesContentObjectPtr> contentObjects, KesMagnetSceneNavigatorPtr sceneNavigator,
                                                       KesPoint3D point)
    : m_contentObjects(std::move(contentObjects)), m_sceneNavigator(std::move(sceneNavigator)), m_point(point)
{
}

std::shared_ptr<const KesInterface_ImportContent> KesInterface_ImportContent::importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return importContentObjects(contentObjects, nullptr, {nan, nan, nan});
}

std::shared_ptr<const KesInterface_ImportContent> KesInterface_ImportContent::importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects,
                                                                                                   const KesMagnetSceneNavigatorPtr &sceneNavigator,
                                                                                                   KesPoint3D point)
{
    return std::make_shared<const KesInterface_ImportContent>(Key{}, contentObjects, sceneNavigator, point);
}

bool KesInterface_ImportContent::isValidForModel(const KesModel *model) const
{
    if (!m_sceneNavigator) return true;
    const KesMagnetModelNavigatorPtr root = m_sceneNavigator->magnetNavigatorToParentModel();
    return root && root->magnetModel() == model;
}

KesInterfacePtr KesInterface_ImportContent::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!m_sceneNavigator) return std::static_pointer_cast<const KesInterface>(self());
    return importContentObjects(m_contentObjects, m_sceneNavigator->equivalentNavigatorWithNewRootObject(model), m_point);
}

std::shared_ptr<const KesInterface_DeleteSymbolicatedSceneDialog>
KesInterface_DeleteSymbolicatedSceneDialog::interfaceForSceneNames(const QStringList &sceneNames)
{
    return std::make_shared<const KesInterface_DeleteSymbolicatedSceneDialog>(Key{}, sceneNames);
}

std::shared_ptr<const KesInterface_Error> KesInterface_Error::errorWithMessage(const QString &message, const KesSystemEventPtr &event, cg::Rect rect)
{
    return std::make_shared<const KesInterface_Error>(Key{}, message, event, rect);
}

KesInterface_FloatingMenu::KesInterface_FloatingMenu(Key, std::vector<KesMenuItemPtr> items, KesInterfacePtr gizmo, KesSystemEventPtr event,
                                                     KesSystemEventPtr openEvent, KesSystemEventPtr closeEvent)
    : m_items(std::move(items)), m_gizmo(std::move(gizmo)), m_event(std::move(event)), m_openEvent(std::move(openEvent)),
      m_closeEvent(std::move(closeEvent))
{
}

std::shared_ptr<const KesInterface_FloatingMenu> KesInterface_FloatingMenu::menuWithItems(const std::vector<KesMenuItemPtr> &items)
{
    return menuWithItems(items, nullptr, nullptr, nullptr, nullptr);
}

std::shared_ptr<const KesInterface_FloatingMenu> KesInterface_FloatingMenu::menuWithItems(const std::vector<KesMenuItemPtr> &items,
                                                                                          const KesInterfacePtr &gizmo, const KesSystemEventPtr &event)
{
    return menuWithItems(items, gizmo, event, nullptr, nullptr);
}

std::shared_ptr<const KesInterface_FloatingMenu> KesInterface_FloatingMenu::menuWithItems(const std::vector<KesMenuItemPtr> &items,
                                                                                          const KesInterfacePtr &gizmo, const KesSystemEventPtr &event,
                                                                                          const KesSystemEventPtr &openEvent,
                                                                                          const KesSystemEventPtr &closeEvent)
{
    return std::make_shared<const KesInterface_FloatingMenu>(Key{}, items, gizmo, event, openEvent, closeEvent);
}

cg::Rect KesInterface_FloatingMenu::viewRectForContextualMenuInContext(const KesContext *context) const
{
    const auto *gizmo = dynamic_cast<const KesGizmoWithContextualMenu *>(m_gizmo.get());
    if (!gizmo) return cg::Rect::null();
    return gizmo->viewRectForContextualMenuWithContext(context, m_event ? m_event->transformer().get() : nullptr);
}

KesInterfacePtr KesInterface_SelectAllInTextEditor::interface() { return std::make_shared<const KesInterface_SelectAllInTextEditor>(); }
