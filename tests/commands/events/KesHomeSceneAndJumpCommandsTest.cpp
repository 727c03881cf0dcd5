// The home scene and the scene jumps through the real processor: the home
// marker's drag with its candidate outlines, its click and menu, command 88,
// and the jump stack of pushes and pops.
#include "../KesCommandsTestSupport.h"
#include "KesEventFixtures.h"

#include "handles/KesGizmo_Home.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "model/KesMenuItem.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSCollections.h"

using namespace kes_commands_test;

namespace {

// A (home), B and C joined by transitions from A, left to right; D apart.
KesModelPtr homeDocument()
{
    using kes_navigators::event;
    using kes_navigators::snapshot;
    return kes_navigators::modelWithEvents({scene("A", {rect("Card")}, cg::Rect(0, 0, 320, 480)), scene("B", {}, cg::Rect(400, 0, 320, 480)),
                                            scene("C", {}, cg::Rect(800, 0, 320, 480)), scene("D", {}, cg::Rect(1200, 0, 320, 480))},
                                           {event("A", kes_navigators::click("Card"), snapshot("A", "B")), event("A", kes_navigators::click("Card"), snapshot("A", "C"))});
}

QStringList sceneNames(const KesModelPtr &model)
{
    QStringList names;
    for (const KesScenePtr &scene : model->scenes()) names << scene->name();
    return names;
}

KesGizmo_HomePtr markerOf(const KesModelPtr &model)
{
    return KesGizmo_Home::gizmoWithLayerNavigator(rootOf(model, "A"), model->transitionGroupForScene(model->scenes().front()));
}

// The names of the scenes of the stack, oldest first.
QStringList stackNames(const KesModelPtr &model, const KesModelSettingsPtr &settings)
{
    QStringList names;
    const ns::ArrayPtr &stack = settings->sceneJumpStack();
    for (std::size_t i = 0; stack && i < stack->count(); ++i) {
        const KesScenePtr scene = model->sceneWithID(kes_cast<KesRedovovID>(stack->objectAtIndex(i)));
        names << (scene ? scene->name() : QStringLiteral("?"));
    }
    return names;
}

// The canvas as far as these commands see it: the home marker of A in whatever model the context holds.
class MarkerOrigin final : public KesSystemEventOrigin {
public:
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneEditor; }
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override { return {markerOf(context->model())}; }
};

class KesHomeSceneCommandsTest : public KesCommandTest {
protected:
    // A press on A's marker, drags through the points (model space, or offsets from the press when relative) and the release at the last one.
    void dragMarker(const KesModelPtr &document, std::vector<std::pair<double, double>> points, bool relative = false)
    {
        clock->setNow(start);
        startOn(document);
        const KesPoint3D marker = transformer->modelPointForViewPoint(markerOf(document)->positionInViewSpaceInContext(*contextFor(document), transformer.get()));
        double t = 0.2;
        for (auto &[x, y] : points) {
            if (relative) x += marker.x, y += marker.y;
            drag(t += 0.1, x, y);
        }
        const auto last = points.empty() ? std::pair<double, double>{marker.x, marker.y} : points.back();
        release(t + 0.1, last.first, last.second);
        auto press = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, std::make_shared<MarkerOrigin>(), transformer);
        press->setPointerPosition(marker);
        press->setGizmo(markerOf(document));
        process(streamOf(press));
    }
    // The usage events after the scene selection's, which sees every press on the canvas first and hands it on.
    QStringList homeEvents() const
    {
        QStringList names = usageEvents.names;
        names.removeAll(QStringLiteral("select_scene"));
        return names;
    }
    // Whether the final interfaces still show the marker or a candidate outline.
    bool showsDragFeedback() const
    {
        for (const KesInterfacePtr &i : *finalInterfaces())
            if (dynamic_cast<const KesGizmo_Home *>(i.get()) || dynamic_cast<const KesGizmo_SceneOutline *>(i.get())) return true;
        return false;
    }
};

} // namespace

TEST_F(KesHomeSceneCommandsTest, DraggingTheMarkerOntoAnotherSceneOfTheGroupMakesItHome)
{
    const KesModelPtr document = homeDocument();
    dragMarker(document, {{500, 200}, {960, 240}});
    EXPECT_EQ(sceneNames(finalModel()), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Change Home Scene")});
    EXPECT_EQ(homeEvents(), QStringList{QStringLiteral("change_home_scene")});
    EXPECT_FALSE(showsDragFeedback());

    // While over C: B's and C's candidate outlines, C's selected one, and the moved marker.
    const std::vector<KesInterfaceArrayPtr> shown = publishedInterfaces();
    ASSERT_GE(shown.size(), 3u);
    const KesInterfaceArrayPtr &overC = shown[shown.size() - 2];
    QStringList outlines;
    std::size_t markers = 0;
    for (const KesInterfacePtr &i : *overC) {
        if (const auto *outline = dynamic_cast<const KesGizmo_SceneOutline *>(i.get()))
            outlines << outline->sceneNavigator()->scene()->name() + (outline->isSelected() ? QStringLiteral("*") : QString());
        markers += dynamic_cast<const KesGizmo_Home *>(i.get()) != nullptr;
    }
    EXPECT_EQ(outlines, (QStringList{"B", "C", "C*"}));
    EXPECT_EQ(markers, 1u);
}

TEST_F(KesHomeSceneCommandsTest, ReleasesElsewhereChangeNothing)
{
    const KesModelPtr document = homeDocument();
    const struct {
        const char *name;
        std::vector<std::pair<double, double>> points;
    } cases[] = {
        {"back onto the home scene", {{500, 200}, {150, 150}}},
        {"onto a scene of another group", {{1300, 200}}},
        {"onto empty canvas", {{500, 700}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dragMarker(document, c.points);
        EXPECT_EQ(finalModel(), document);
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_TRUE(homeEvents().isEmpty());
        EXPECT_FALSE(showsDragFeedback());
    }
}

TEST_F(KesHomeSceneCommandsTest, AClickOpensTheMenuOfTheGroupsOtherScenes)
{
    const KesModelPtr document = homeDocument();
    // Moved, but never beyond 10 units: still a click.
    dragMarker(document, {{5, 6}}, true);
    ASSERT_EQ(finalInterfaces()->size(), 1u);
    const auto menu = kes_cast<KesInterface_FloatingMenu>(finalInterfaces()->front());
    ASSERT_NE(menu, nullptr);
    const std::vector<KesMenuItemPtr> &items = menu->items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->title(), QStringLiteral("Change Home Scene To:"));
    EXPECT_EQ(items[0]->explanation(), QStringLiteral("Home Scene is the scene in which simulation starts by default."));
    EXPECT_FALSE(items[0]->event().has_value());
    EXPECT_TRUE(items[1]->isSeparator());
    for (std::size_t i = 2; i < 4; ++i) {
        ASSERT_TRUE(items[i]->event().has_value());
        EXPECT_EQ(items[i]->event()->command, KesCommand_ChangeHomeScene);
    }
    EXPECT_EQ(items[2]->title(), QStringLiteral("B"));
    EXPECT_EQ(items[3]->title(), QStringLiteral("C"));
    EXPECT_EQ(homeEvents(), QStringList{QStringLiteral("show_change_home_scene_menu")});
    EXPECT_EQ(finalModel(), document);

    // Choosing an item: command 88 with its scene.
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(items[3]->event()->command, items[3]->event()->data)));
    EXPECT_EQ(sceneNames(finalModel()), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Change Home Scene")});
    EXPECT_EQ(usageEvents.names.back(), QStringLiteral("change_home_scene"));
}

TEST_F(KesHomeSceneCommandsTest, JumpsRecordTheWayAndPopsGoBackAlongIt)
{
    const KesModelPtr plain = model({scene("A"), scene("S", {}, cg::Rect(400, 0, 320, 480)), scene("T", {}, cg::Rect(800, 0, 320, 480))});
    const KesModelPtr document = KesModelNavigator::navigatorWithModel(plain)->selectScenes({plain->scenes().front()});
    startOn(document);
    const auto push = [&](const char *name) {
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_PushJumpToScene, ns::String::string(QString::fromUtf8(name)))));
    };
    const auto pop = [&] { process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_PopJumpToScene))); };
    const struct {
        const char *name;
        std::function<void()> step;
        const char *selected;
        QStringList stack;
        bool jumps;
    } steps[] = {
        {"A to S", [&] { push("S"); }, "S", {"A", "S"}, true},
        {"S to T", [&] { push("T"); }, "T", {"A", "S", "T"}, true},
        {"pop to S", pop, "S", {"A", "S"}, true},
        {"pop to A", pop, "A", {}, true},
        {"pop of an empty stack", pop, "A", {}, false},
        {"a name of no scene", [&] { push("Nowhere"); }, "A", {}, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        const KesModelPtr before = finalModel();
        s.step();
        const KesModelPtr now = finalModel();
        ASSERT_EQ(now->selectedScenes().size(), 1u);
        EXPECT_EQ(now->selectedScenes().front()->name(), QString::fromLatin1(s.selected));
        EXPECT_EQ(now->editedScene() ? now->editedScene()->name() : QString(), QString::fromLatin1(s.selected));
        EXPECT_EQ(stackNames(now, bridge->current->settings()), s.stack);
        // A jump always moves the camera onto the scene.
        if (!s.jumps) {
            EXPECT_EQ(now, before);
        }
        if (s.jumps) {
            const auto camera = kes_cast<KesInterface_CameraFocusRect>(finalInterfaces()->back());
            ASSERT_NE(camera, nullptr);
            EXPECT_FALSE(camera->onlyIfNeeded());
            EXPECT_EQ(camera->rect(), now->selectedScenes().front()->frameWithoutContext());
        }
    }
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());

    // Without one selected scene a push jumps but records nothing.
    startOn(plain);
    push("S");
    EXPECT_EQ(finalModel()->selectedScenes().front()->name(), QStringLiteral("S"));
    EXPECT_TRUE(stackNames(finalModel(), bridge->current->settings()).isEmpty());
}
