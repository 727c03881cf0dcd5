/*
 * Tests for interfaces that carry a wish to the editor, such as a cursor, a camera move or an
 * import, and put no layer on the canvas. The tests build requests through static factories and
 * read back what they hold. Requests are compared by identity, cursors by value. The import
 * request can be tied to a scene of one model, so its test carries it from model to model and
 * watches the tie hold or drop. Misuse, such as an unknown tool or a null focus rectangle, must
 * raise an assertion with a given text.
 */
#include "KesContextTestModels.h"
#include "KesTestSupport.h"
#include "KesTestTransformer.h"

#include "editor/KesInterface_Requests.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/ui/KesCursor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KesInterface_Cursor, EveryToolHasItsCursorAndOtherValuesFail)
{
    // The table is the contract between tools and cursor names: twelve tools have rows, and a tool
    // added to the enum needs a row here as well as a cursor.
    const struct {
        KesTool tool;
        const char *cursor;
    } cases[] = {
        {KesTool_Select, "arrowCursor"},           {KesTool_Rectangle, "kestorCursorRectangle"}, {KesTool_Oval, "kestorCursorOval"},
        {KesTool_Bezier, "kestorCursorBezierAdd"}, {KesTool_Text, "kestorCursorType"},           {KesTool_Polygon, "kestorCursorPolygon"},
        {KesTool_Star, "kestorCursorStar"},        {KesTool_Scroll, "kestorCursorScroll"},       {KesTool_Scene, "kestorCursorScene"},
        {KesTool_Zoom, "kestorCursorZoomIn"},      {KesTool_Symbol, "kestorCursorSymbol"},       {KesTool_EventTarget, "pointingHandCursor"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KesInterface_Cursor::cursorForTool(c.tool)->name(), QString::fromLatin1(c.cursor)) << NSStringFromKesTool(c.tool).toStdString();
    // Compares the pointers and not the names, so both calls must hand out the same cursor object.
    EXPECT_EQ(KesInterface_Cursor::cursorForTool(KesTool_EventTarget), KesCursor::pointingHandCursor());
    // The cast makes a value that has no cursor. The lookup must stop there with the value in its
    // message and not fall back to some default cursor.
    EXPECT_KES_ASSERTION(KesInterface_Cursor::cursorForTool(static_cast<KesTool>(12)),
                         "tool: Unexpected enum KesTool value of 12. This tool does not have a corresponding cursor");
}

TEST(KesInterface_Cursor, FactoriesChooseCursorsAndTheRequestActsOnTheCanvasOnly)
{
    // False picks the zoom-out cursor, the opposite of what the factory's name suggests.
    EXPECT_EQ(KesInterface_Cursor::interfaceWithCursorForZoomIn(false)->cursor()->name(), QStringLiteral("kestorCursorZoomOut"));
    const auto rotate = KesInterface_Cursor::interfaceWithCursorRotateWithAngle(45);
    EXPECT_EQ(rotate->cursor()->name(), QStringLiteral("kestorCursorRotateWithAngle"));
    EXPECT_EQ(rotate->cursor()->angle(), 45);
    EXPECT_TRUE(rotate->conformsToInterfaceProtocol(KesInterfaceProtocol::SceneEditor));
    EXPECT_FALSE(rotate->conformsToInterfaceProtocol(KesInterfaceProtocol::AnimationTimeline));
    EXPECT_TRUE(rotate->description().contains(QStringLiteral("kestorCursorRotateWithAngle")));
    // Cursors are values: the same cursor made twice is equal.
    EXPECT_TRUE(KesCursor::artworkCursor(QStringLiteral("a"), 3)->isEqual(KesCursor::artworkCursor(QStringLiteral("a"), 3).get()));
}

TEST(KesInterface_Requests, DrawNothingAreValidEverywhereAndTheirOwnEquivalents)
{
    const KesModelPtr model = kesModel({kesScene("A")});
    const std::vector<KesInterfacePtr> requests = {
        KesInterface_Cursor::interfaceWithCursorOpenHand(),
        KesInterface_Camera::interfaceForZoomIn(),
        KesInterface_Camera::interfaceForFocusingRect(cg::Rect(0, 0, 10, 10), true),
        KesInterface_OpenURL::interfaceWithURL(QUrl(QStringLiteral("https://example.org"))),
        KesInterface_DeleteSymbolicatedSceneDialog::interfaceForSceneNames({}),
        KesInterface_Error::errorWithMessage(QStringLiteral("No"), nullptr, cg::Rect(0, 0, 1, 1)),
        KesInterface_FloatingMenu::menuWithItems({}),
        KesInterface_SelectAllInTextEditor::interface(),
        KesInterface_ImportContent::importContentObjects({}),
    };
    const KesTestTransformer transformer;
    for (const KesInterfacePtr &request : requests) {
        // The context and the recycled layer are both null here, so a request has to answer null
        // without reading through either.
        EXPECT_EQ(request->layerInContext(nullptr, &transformer, nullptr), nullptr) << request->className().toStdString();
        EXPECT_TRUE(request->isValidForModel(model.get()));
        // Compares pointers: the request hands back itself and not a copy.
        EXPECT_EQ(request->equivalentInterfaceForModel(model.get()), request);
    }
    // Identity equality: two requests alike are still two.
    EXPECT_FALSE(KesInterface_Camera::interfaceForZoomIn()->isEqual(KesInterface_Camera::interfaceForZoomIn().get()));
}

TEST(KesInterface_Camera, AFocusRequestNeedsARectangle)
{
    EXPECT_KES_ASSERTION(KesInterface_Camera::interfaceForFocusingRect(cg::Rect::null(), false), "Focusing camera on null rect.");
    // The factory answers the general interface type, so the cast is what gives access to the
    // rectangle and the flag.
    const auto focus = std::dynamic_pointer_cast<const KesInterface_CameraFocusRect>(KesInterface_Camera::interfaceForFocusingRect(cg::Rect(1, 2, 3, 4), true));
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->rect(), cg::Rect(1, 2, 3, 4));
    EXPECT_TRUE(focus->onlyIfNeeded());
}

TEST(KesInterface_ImportContent, FollowsItsSceneAndLosesItWhenTheSceneIsDeleted)
{
    const KesModelPtr model = kesModel({kesScene("A"), kesScene("B")});
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("B"));
    // The request holds the navigator to B, and through it the model B was looked up in. The steps
    // below hand it other models to see what becomes of that tie.
    const auto request = KesInterface_ImportContent::importContentObjects({}, scene, {1, 2, 0});
    EXPECT_TRUE(request->isValidForModel(model.get()));
    // Takes over the very scene objects; what differs is the model object around them.
    const KesModelPtr sameScenes = kesModel({model->scenes()[0], model->scenes()[1]});
    EXPECT_FALSE(request->isValidForModel(sameScenes.get())); // another model object, however alike

    const auto moved = std::dynamic_pointer_cast<const KesInterface_ImportContent>(request->equivalentInterfaceForModel(sameScenes.get()));
    ASSERT_TRUE(moved && moved->sceneNavigator());
    EXPECT_TRUE(moved->isValidForModel(sameScenes.get()));
    EXPECT_EQ(moved->point().x, 1);

    // Leaves B out, so the lookup by scene finds nothing. The request survives without a scene
    // instead of turning into null.
    const KesModelPtr withoutB = kesModel({model->scenes()[0]});
    const auto orphan = std::dynamic_pointer_cast<const KesInterface_ImportContent>(request->equivalentInterfaceForModel(withoutB.get()));
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->sceneNavigator(), nullptr);
    // With no scene to belong to, the request no longer depends on a model and is valid for the
    // first one too.
    EXPECT_TRUE(orphan->isValidForModel(model.get()));
    // An import made without a point carries NaN. NaN is unequal even to itself, so this needs
    // isnan and could not be an EXPECT_EQ.
    EXPECT_TRUE(std::isnan(KesInterface_ImportContent::importContentObjects({})->point().x));
}

TEST(KesInterface_FloatingMenu, WithoutAGizmoTheMenuRectangleIsNull)
{
    const auto menu = KesInterface_FloatingMenu::menuWithItems({KesMenuItem::itemSeparator()});
    EXPECT_TRUE(menu->viewRectForContextualMenuInContext(nullptr).isNull());
    EXPECT_EQ(menu->items().size(), 1u);
    EXPECT_TRUE(KesInterface_DeleteSymbolicatedSceneDialog::interfaceForSceneNames({})->sceneNames().isEmpty());
}
