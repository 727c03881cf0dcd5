/*
 * Tests how the manager turns the interfaces of a context, plus the client's gizmos, into layers,
 * a cursor and a drag operation. A test hands interfaces to the fixture, which wraps them in a new
 * context, gives that to the client and runs one update; the test then reads the layers, the
 * client or the shared counters. Recycling and build-outs depend on what earlier updates left
 * behind, so the order of the calls within a test matters. Time moves just when a test advances
 * the clock, and layers that are fading out are looked at after a further update.
 */
#include "KesEditorTestSupport.h"
#include "KesContextTestModels.h"
#include "KesTestProcessing.h"

#include "editor/KesInterfacesManager.h"
#include "editor/KesInterface_Requests.h"
#include "platform/layers/CAAnimation.h"
#include "platform/ui/KesCursor.h"

namespace {

// Counts the layers it makes and the animations it adds; equal for
// recycling to another of the same key.
class KesTestOverlay final : public KesInterface,
                             public KesInterfaceInSceneEditor,
                             public KesInterfaceWithBuildInAnimation,
                             public KesInterfaceWithBuildOutAnimation {
public:
    // Shared by the overlays of a test through a pointer: overlays are const and made anew for
    // each update, so counters inside them could neither change nor add up.
    struct Counts {
        int layers = 0, buildIns = 0, buildOuts = 0;
    };
    KesTestOverlay(int key, std::shared_ptr<Counts> counts, bool hiddenInRunloop = false)
        : key(key), counts(std::move(counts)), hidden(hiddenInRunloop)
    {
    }
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &recycled) const override
    {
        // Handing back the offered layer comes before the count, so the counter tells how many
        // layers were really made.
        if (recycled) return recycled;
        ++counts->layers;
        return ca::Layer::make();
    }
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override { return std::static_pointer_cast<const KesInterface>(self()); }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override
    {
        // The cast gives null for an interface of another class or for null, and both then count
        // as unequal.
        const auto *o = dynamic_cast<const KesTestOverlay *>(other);
        return o && o->key == key;
    }
    // Agrees with the equality above: equal keys give equal hashes, which a lookup by hash needs
    // to find the match.
    KesHashValue hashForLayerRecyclation() const override { return static_cast<KesHashValue>(key); }
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        ++counts->buildIns;
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, 1, 0, 0.2, ca::MediaTimingFunction::easeOut());
    }
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        ++counts->buildOuts;
        // Starts at the opacity now on screen and not at 1, so a layer that leaves in the middle
        // of its build-in fades on from there without a jump.
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), layer->presentationOpacity(), 0, 0, 0.2, ca::MediaTimingFunction::easeOut());
    }
    // Type 1 merely stands for some runloop in which the interface hides; the tests choose it
    // through the second argument of show.
    bool isHiddenInRunloop(long runloopType, const KesModelSettings *) const override { return hidden && runloopType == 1; }
    QString className() const override { return QStringLiteral("KesTestOverlay"); }

    int key;
    std::shared_ptr<Counts> counts;
    bool hidden;
};

// A handle drawn as a plain layer; hover interfaces may stand in for it.
class KesTestSubstitutableGizmo : public KesInterface, public KesInterfaceInSceneEditor, public KesGizmoSubstitutable {
public:
    explicit KesTestSubstitutableGizmo(int key, KesInterfacePtr substitutes = nullptr) : key(key), substitutes(std::move(substitutes)) {}
    // Ignores the offered layer and makes a new one at each call. The key becomes the layer's
    // name, which lets the tests read the drawing order from the names.
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        auto layer = ca::Layer::make();
        layer->setName(QString::number(key));
        return layer;
    }
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override { return std::static_pointer_cast<const KesInterface>(self()); }
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override
    {
        // The cast also accepts a derived class, so an instance of KesTestOtherGizmo with the same
        // key passes here. Telling the classes apart is left to the free function that compares
        // two interfaces.
        const auto *o = dynamic_cast<const KesTestSubstitutableGizmo *>(other);
        return o && o->key == key;
    }
    KesHashValue hashForGizmoSubstitution() const override { return static_cast<KesHashValue>(key); }
    // The handle that this interface takes the place of, or null when it replaces none.
    KesInterfacePtr substitutedGizmo() const override { return substitutes; }
    QString className() const override { return QStringLiteral("KesTestSubstitutableGizmo"); }

    int key;
    KesInterfacePtr substitutes;
};

// Another class with the same substitution answers: never equal to the first.
class KesTestOtherGizmo final : public KesTestSubstitutableGizmo {
public:
    using KesTestSubstitutableGizmo::KesTestSubstitutableGizmo;
};

// Reports the drag operation it was built with and draws nothing of its own, so the manager's
// choice among operations can be read back as a plain number.
class KesTestDragging final : public KesRequestInterface, public KesInterfaceForDragging, public KesInterfaceInSceneEditor {
public:
    explicit KesTestDragging(unsigned operation) : operation(operation) {}
    unsigned dragOperation() const override { return operation; }
    QString className() const override { return QStringLiteral("KesTestDragging"); }
    unsigned operation;
};

// A client whose answers are plain fields. The tests set the context, gizmos and protocol, and the
// manager writes the cursor back through setCursor. It wants whatever it is asked about, so an
// interface that is left out was left out by the manager's own rules.
class KesTestManagerClient final : public KesInterfacesManagerClient {
public:
    KesInterfaceProtocol interfaceProtocol() const override { return protocol; }
    bool wantsInterface(const KesInterfacePtr &) const override { return true; }
    std::vector<KesInterfacePtr> additionalInterfacesForInterface(const KesInterfacePtr &) const override { return {}; }
    KesContextPtr context() const override { return currentContext; }
    std::vector<KesInterfacePtr> gizmos() const override { return currentGizmos; }
    KesCursorPtr cursor() const override { return currentCursor; }
    void setCursor(const KesCursorPtr &cursor) override
    {
        currentCursor = cursor;
        ++cursorSets;
    }
    // An identity mapping of a 1,000-point square.
    KesPoint3D viewPointForModelPoint(KesPoint3D p) const override { return p; }
    KesPoint3D modelPointForViewPoint(KesPoint3D p) const override { return p; }
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override { return path; }
    cg::PathRef modelPathForViewPath(const cg::PathRef &path) const override { return path; }
    cg::Rect interactionRect() const override { return cg::Rect(0, 0, 1000, 1000); }
    double contentsScale() const override { return 2; }
    double flatnessScale() const override { return 1; }

    // The marker that an interface must carry to be drawn for this client; the canvas unless a
    // test changes it.
    KesInterfaceProtocol protocol = KesInterfaceProtocol::SceneEditor;
    KesContextPtr currentContext;
    std::vector<KesInterfacePtr> currentGizmos;
    KesCursorPtr currentCursor;
    int cursorSets = 0;
};

class KesInterfacesManagerTest : public KesEventTest {
protected:
    // Starts from the empty context at each call, so neither interfaces nor the runloop type carry
    // over from the call before: a test that needs type 1 has to pass it again.
    void show(std::vector<KesInterfacePtr> interfaces, long runloopType = 0)
    {
        auto settings = KesModelSettings::modelSettings()->replacingRunloopType(runloopType);
        // The model is null, which works here because the test interfaces don't look at it.
        client.currentContext = std::dynamic_pointer_cast<const KesContext>(
            KesContext::emptyContext()->replacingModel(nullptr, settings, kesInterfaces(std::move(interfaces))));
        manager.update();
    }
    std::vector<ca::LayerRef> layers() const { return manager.interfacesLayer()->sublayers(); }
    KesInterfacePtr overlay(int key) { return std::make_shared<const KesTestOverlay>(key, counts); }

    std::shared_ptr<KesTestOverlay::Counts> counts = std::make_shared<KesTestOverlay::Counts>();
    KesTestManagerClient client;
    // Declared after the client it points to. Members are built in this order and destroyed in
    // reverse, so the client outlives the manager.
    KesInterfacesManager manager{&client};
};

} // namespace

TEST_F(KesInterfacesManagerTest, AnEqualInterfaceKeepsItsLayerWithoutASecondBuildIn)
{
    show({overlay(1)});
    ASSERT_EQ(layers().size(), 1u);
    const ca::LayerRef first = layers()[0];
    show({overlay(1)}); // another object, equal for recycling
    ASSERT_EQ(layers().size(), 1u);
    EXPECT_EQ(layers()[0], first);
    EXPECT_EQ(counts->layers, 1);
    EXPECT_EQ(counts->buildIns, 1);
    EXPECT_EQ(counts->buildOuts, 0);
    // Each layer carries its interface and the context it was made in.
    EXPECT_EQ(first->valueForKey(QStringLiteral("KesInterface")), (*client.currentContext->interfaces())[0]);
    EXPECT_EQ(first->valueForKey(QStringLiteral("KesContext")), client.currentContext);
}

TEST_F(KesInterfacesManagerTest, TwoInterfacesEqualForRecyclingShareNoLayer)
{
    show({overlay(1)});
    const ca::LayerRef first = layers()[0];
    // A second one equal for recycling (a hover outline beside a selection
    // frame): the first keeps its layer, the second gets one of its own.
    show({overlay(1), overlay(1)});
    ASSERT_EQ(layers().size(), 2u);
    EXPECT_EQ(layers()[0], first);
    EXPECT_NE(layers()[1], first);
    // One layer from the first update and one from the second. A count of 3 would mean that the
    // first overlay had lost its layer and got another.
    EXPECT_EQ(counts->layers, 2);
    // The second goes again: the first still keeps its layer.
    show({overlay(1)});
    // At least one and not exactly one: the layer of the second overlay may still be there, fading
    // out.
    ASSERT_GE(layers().size(), 1u);
    EXPECT_EQ(layers()[0], first);
    EXPECT_EQ(counts->layers, 2);
}

TEST_F(KesInterfacesManagerTest, AVanishedInterfaceKeepsItsLayerUntilItsBuildOutHasRun)
{
    show({overlay(1)});
    const ca::LayerRef layer = layers()[0];
    const KesContextPtr madeIn = client.currentContext;
    // Lets the build-in of 0.2 run to its end before the overlay goes.
    clock->advance(1);
    show({});
    ASSERT_EQ(layers().size(), 1u);
    EXPECT_EQ(layers()[0], layer);
    EXPECT_EQ(counts->buildOuts, 1);
    EXPECT_EQ(layer->valueForKey(QStringLiteral("KesContext")), madeIn); // drawn with the context it last had
    // The build-out takes 0.2. After 0.1 it is half way and the layer stays; after 0.2 more, at
    // 0.3, it is over and the next update drops the layer.
    clock->advance(0.1);
    show({}); // still running: kept, no second build-out
    EXPECT_EQ(layers().size(), 1u);
    EXPECT_EQ(counts->buildOuts, 1);
    clock->advance(0.2);
    show({});
    EXPECT_TRUE(layers().empty());
}

TEST_F(KesInterfacesManagerTest, AnInterfaceHiddenInTheRunloopLeavesAtOnce)
{
    // The flag affects leaving, not showing: the layer is there while the interface is, and goes
    // without a fade once the interface does.
    show({std::make_shared<const KesTestOverlay>(1, counts, true)}, 1);
    ASSERT_EQ(layers().size(), 1u);
    show({}, 1);
    EXPECT_TRUE(layers().empty());
    EXPECT_EQ(counts->buildOuts, 0);
}

TEST_F(KesInterfacesManagerTest, GizmosAreDrawnInReverseBelowInterfacesAndSubstitutedOnesAreHidden)
{
    const auto gizmo1 = std::make_shared<const KesTestSubstitutableGizmo>(1);
    const auto gizmo2 = std::make_shared<const KesTestSubstitutableGizmo>(2);
    client.currentGizmos = {gizmo1, gizmo2};
    show({overlay(9)});
    ASSERT_EQ(layers().size(), 3u);
    // The first gizmo of the client's list ends up nearest to the front of the gizmos: {1, 2}
    // gives the layers 2, 1, with the overlay last and so above both.
    EXPECT_EQ(layers()[0]->name(), QStringLiteral("2"));
    EXPECT_EQ(layers()[1]->name(), QStringLiteral("1"));
    EXPECT_EQ(layers()[2]->valueForKey(QStringLiteral("KesInterface"))->className(), QStringLiteral("KesTestOverlay"));
    show({}); // the overlay animates out …
    // Well past the 0.2 of the fade. Without this step and the update after it, the overlay's
    // layer would still be counted below.
    clock->advance(1);
    show({}); // … and is gone
    ASSERT_EQ(layers().size(), 2u);

    // A hover naming an equal handle of the same class hides it; one of another class does not.
    const auto hover = std::make_shared<const KesTestSubstitutableGizmo>(100, std::make_shared<const KesTestSubstitutableGizmo>(1));
    // The hover has key 100 and names a handle with key 1. Gizmo 1 is therefore left out, and what
    // remains is gizmo 2 with the hover above it.
    show({hover});
    ASSERT_EQ(layers().size(), 2u);
    EXPECT_EQ(layers()[0]->name(), QStringLiteral("2"));
    EXPECT_EQ(layers()[1]->name(), QStringLiteral("100"));
    const auto otherHover = std::make_shared<const KesTestSubstitutableGizmo>(100, std::make_shared<const KesTestOtherGizmo>(1));
    show({otherHover});
    // Both gizmos and the hover: the handle named has key 1 as well, but its class is
    // KesTestOtherGizmo, so gizmo 1 stays.
    EXPECT_EQ(layers().size(), 3u);
}

TEST_F(KesInterfacesManagerTest, TheLastCursorAndDragOperationWinAndNullKeepsTheEarlierCursor)
{
    const KesCursorPtr hand = KesCursor::openHandCursor();
    // The null cursor comes last on purpose: it has to be passed over, where a plain rule that the
    // last one wins would clear the hand.
    show({KesInterface_Cursor::interfaceWithCursor(hand), std::make_shared<const KesTestDragging>(16),
          KesInterface_Cursor::interfaceWithCursor(nullptr)});
    EXPECT_EQ(client.currentCursor, hand);
    EXPECT_EQ(manager.dragOperation(), 16u);
    show({KesInterface_Cursor::interfaceWithCursorClosedHand(), KesInterface_Cursor::interfaceWithCursorForTool(KesTool_Rectangle)});
    EXPECT_EQ(client.currentCursor->name(), QStringLiteral("kestorCursorRectangle"));
    // The operation is worked out anew at each update; without a dragging interface it falls back
    // to 0 and the earlier 16 is not kept.
    EXPECT_EQ(manager.dragOperation(), 0u);
    show({});
    // With no cursor request left, the arrow comes back in place of the last cursor asked for.
    EXPECT_EQ(client.currentCursor, KesCursor::arrowCursor());
}

TEST_F(KesInterfacesManagerTest, AClientDrawsOnlyInterfacesOfItsMarker)
{
    client.protocol = KesInterfaceProtocol::AnimationTimeline;
    // The gizmo carries the canvas marker too, so gizmos have to pass the same filter as the
    // interfaces of the context.
    client.currentGizmos = {std::make_shared<const KesTestSubstitutableGizmo>(1)};
    show({overlay(1), KesInterface_Cursor::interfaceWithCursorOpenHand()});
    EXPECT_TRUE(layers().empty());
    EXPECT_EQ(client.currentCursor, KesCursor::arrowCursor()); // the canvas's cursor request is not this client's
}

TEST_F(KesInterfacesManagerTest, ARecyclableInterfaceThatMakesANewLayerIsAProgrammingError)
{
    // Says that it can be recycled, with an equality and a hash that match any other instance, yet
    // ignores the layer it is offered.
    class Stubborn final : public KesInterface, public KesInterfaceInSceneEditor, public KesInterfaceRecyclable {
    public:
        ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
        {
            return ca::Layer::make();
        }
        bool isValidForModel(const KesModel *) const override { return true; }
        KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override { return nullptr; }
        bool isEqualForLayerRecyclation(const KesInterface *other) const override { return dynamic_cast<const Stubborn *>(other); }
        KesHashValue hashForLayerRecyclation() const override { return 7; }
        QString className() const override { return QStringLiteral("Stubborn"); }
    };
    // The first update has no layer to offer, so making one is right. The second offers that layer
    // and gets a different one, which breaks the promise.
    show({std::make_shared<const Stubborn>()});
    EXPECT_KES_ASSERTION(show({std::make_shared<const Stubborn>()}), "Another layer was returned even though it should have been recycled");
}

TEST(KesInterfaceBehaviors, RecyclingIgnoresClassesWhileSubstitutionAndHapticsCompareThem)
{
    const auto a = std::make_shared<const KesTestSubstitutableGizmo>(1);
    const auto b = std::make_shared<const KesTestOtherGizmo>(1);
    EXPECT_TRUE(KesIsEqualForGizmoSubstitution(a.get(), a.get()));
    // Both have key 1 and would pass the gizmo's own comparison, so the answer no comes from
    // comparing the classes.
    EXPECT_FALSE(KesIsEqualForGizmoSubstitution(a.get(), b.get()));
    EXPECT_TRUE(KesIsEqualForGizmoSubstitution(a.get(), std::make_shared<const KesTestSubstitutableGizmo>(1).get()));
    const auto cursor = KesInterface_Cursor::interfaceWithCursorOpenHand();
    // Hashing an interface that lacks the behavior is a caller's mistake and asserts; it does not
    // answer some default hash.
    EXPECT_KES_ASSERTION(KesHashForGizmoSubstitution(cursor.get()), "Object must conform to KesGizmoSubstitutable (is class KesInterface_Cursor)");
    EXPECT_KES_ASSERTION(KesHashForHapticFeedback(cursor.get()), "[object conformsToProtocol: @protocol(KesHapticInterface)]");
}
