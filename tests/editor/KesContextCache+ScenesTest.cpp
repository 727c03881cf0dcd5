// The context cache over scenes together: symbols showing other scenes,
// automatic videos, names, groups and links followed through rebuilds, and
// random edits of a large scene against a build from nothing.
#include "KesContextCacheTestSupport.h"
#include "KesTestSupport.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_SceneTime.h"
#include "model/KesModelSettings.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "animation/KesAttribute.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesStrokePattern.h"
#include "values/KesNumber.h"
#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

namespace kes_context_cache_test {

TEST(KesContextCacheSymbols, AnEditedSymbolSceneRefreshesTheScenesShowingIt)
{
    const KesLayerPtr shows = kesSymbolLayer("Card", "Card");
    const KesLayerPtr plain = kesLayer(KesLayerKind_Oval, "Oval");
    const KesLayerPtr inCard = kesLayer(KesLayerKind_Star, "Star");
    const KesModelPtr model = kesModel({kesScene("Card", {inCard}), kesScene("List", {shows, plain})});
    const KesContextPtr context = contextOf(model);
    const KesScenePtr &card = model->scenes()[0];
    const KesScenePtr &list = model->scenes()[1];

    const KesScenePtr edited = card->replacingRootLayer(card->rootLayer()->replacingSublayers({kesWithOpacity(inCard, number(0.5))}));
    const KesContextPtr next = context->replacingModel(kesReplacing(model, card, edited));
    // List has to be the very same object in both models; otherwise the checks below would look at
    // a rebuilt scene instead of a recycled one.
    ASSERT_EQ(next->model()->scenes()[1], list);
    // Comparing addresses shows that the table itself was taken over and not an equal one made.
    // Recycling keeps List's layer tables, while refreshing renews the render identities that
    // depend on Card.
    EXPECT_EQ(&next->cache()->layersForScene(list.get()), &context->cache()->layersForScene(list.get())) << "List is recycled";
    EXPECT_EQ(next->cache()->refreshedScenes()->count(list.get()), 1u) << "and refreshed";
    EXPECT_NE(next->cache()->visualIDForObject(shows.get()), context->cache()->visualIDForObject(shows.get()));
    // The renewal climbs from the symbol layer to the root, since what the root shows includes the
    // symbol; the sibling Oval keeps its identity.
    EXPECT_NE(next->cache()->visualIDForObject(list->rootLayer().get()), context->cache()->visualIDForObject(list->rootLayer().get()));
    EXPECT_EQ(next->cache()->visualIDForObject(plain.get()), context->cache()->visualIDForObject(plain.get()));

    // Card no longer usable as a symbol.
    const KesContextPtr hidden = next->replacingModel(kesReplacing(next->model(), edited, edited->replacingCanBeUsedAsSymbol(false)));
    // List itself is unchanged and still names Card; it is recorded as affected because the scene
    // it shows can no longer be used.
    EXPECT_EQ(hidden->cache()->scenesDirectlyAffectedByUnavailableScenes().count(list.get()), 1u);
    EXPECT_NE(hidden->cache()->visualIDForObject(shows.get()), next->cache()->visualIDForObject(shows.get()));

    // Another symbol provider: every scene refreshed, no record of which.
    const KesContextPtr provided = context->replacingModel(model, context->settings(), nullptr, nullptr, std::make_shared<const NoSceneProvider>());
    // No value means that all scenes count as refreshed, unlike an empty set, which would say
    // none. Card shows no symbol, yet its identity is renewed too.
    EXPECT_FALSE(provided->cache()->refreshedScenes().has_value());
    EXPECT_NE(provided->cache()->visualIDForObject(shows.get()), context->cache()->visualIDForObject(shows.get()));
    EXPECT_NE(provided->cache()->visualIDForObject(card.get()), context->cache()->visualIDForObject(card.get()));
}

TEST(KesContextCacheSymbols, ScenesShowingEachOtherAffectThemselves)
{
    const KesModelPtr model = kesModel({kesScene("S", {kesSymbolLayer("T", "T")}), kesScene("T", {kesSymbolLayer("S", "S")})});
    const KesContextPtr context = contextOf(model);
    for (const KesScenePtr &scene : model->scenes()) {
        // S shows T and T shows S, so following the links from either reaches both, the starting
        // scene included. The walk has to remember where it has been, or such a loop would not
        // end.
        EXPECT_EQ(context->cache()->scenesTransitivelyAffectedByScene(scene.get()).size(), 2u);
        EXPECT_EQ(context->cache()->scenesTransitivelyAffectingScene(scene.get()).size(), 2u);
    }
}

TEST(KesContextCacheSymbols, AContentModeChangeRenewsTheGeometryID)
{
    const KesLayerPtr symbol = kesSymbolLayer("Card", "Card");
    const KesModelPtr model = kesModel({kesScene("Card"), kesScene("List", {symbol})});
    const KesContextPtr context = contextOf(model);
    const KesLayerPtr resized = symbol->replacingSymbol(symbol->symbol()->replacingContentMode(KesSymbolContentMode_Resize));
    const KesScenePtr &list = model->scenes()[1];
    const KesContextPtr next = context->replacingModel(kesReplacing(model, list, list->replacingRootLayer(list->rootLayer()->replacingSublayers({resized}))));
    // The IDs are compared across two layer objects, the symbol before and after the edit. The
    // content mode changes how the shown scene is fitted into the layer but not the layer's
    // outline, so the path ID carries over.
    EXPECT_NE(idsOf(*next, resized.get()).geometry, idsOf(*context, symbol.get()).geometry);
    EXPECT_EQ(idsOf(*next, resized.get()).path, idsOf(*context, symbol.get()).path);
}

TEST(KesContextCacheVideo, AnAutomaticVideoIsNewInEveryBuildOfItsScene)
{
    const KesLayerPtr video = kesLayer(KesLayerKind_Rectangle, "Video")->replacingFill(
        KesFill::fillWithPaint(KesPaintVideo::defaultPaintWithAttributePrefix(QStringLiteral("fill_")), true, QStringLiteral("fill_")));
    ASSERT_TRUE(video->hasAutomaticVideoPaint());
    const KesContextPtr context = contextOf(kesModel({kesScene("A", {video})}));
    // The model stays the same and just the time of A moves, yet the unchanged layer object gets a
    // new identity, so its identity cannot be carried over as for other layers.
    const KesContextPtr later = context->replacingSettings(context->settings()->replacingTime(1, "A"));
    EXPECT_NE(later->cache()->visualIDForObject(video.get()), context->cache()->visualIDForObject(video.get()));
}

// The scene-wide tables (names, transition groups, symbol links) are carried
// from cache to cache and changed only for the scenes a rebuild replaced.
TEST(KesContextCacheScenes, NamesGroupsAndSymbolLinksFollowEachRebuild)
{
    const KesLayerPtr oval = kesLayer(KesLayerKind_Oval, "Oval");
    const KesModelPtr model = kesModel({kesScene("A", {oval}), kesScene("B"), kesScene("C")}, {KesTestEvent::transition("A", "B")});
    const KesContextPtr context = contextOf(model);
    // Gives the names of the scenes joined with the named one, itself included. They are sorted
    // because a set of scene pointers has no order worth comparing.
    const auto group = [](const KesContextPtr &c, const char *name) {
        QStringList names;
        for (const KesScene *scene : c->cache()->scenesTransitivelyConnectedWithScene(c->cache()->sceneForName(QString::fromUtf8(name)).get()))
            names << scene->name();
        names.sort();
        return names.join(QLatin1Char(' '));
    };
    EXPECT_EQ(group(context, "B"), QStringLiteral("A B"));

    // A replaced in place: its group, B's too, holds the new A.
    const KesScenePtr &a = model->scenes()[0];
    const KesScenePtr newA = a->replacingRootLayer(a->rootLayer()->replacingSublayers({kesWithOpacity(oval, number(0.5))}));
    const KesContextPtr edited = context->replacingModel(kesReplacing(model, a, newA));
    EXPECT_EQ(edited->cache()->sceneForName(QStringLiteral("A")), newA);
    // B was not replaced, but its group holds pointers to scenes, so it has to swap the old A for
    // the new one as well; asking from B finds a group that was updated for A alone.
    for (const char *name : {"A", "B"}) {
        SCOPED_TRACE(name);
        const KesContextCache::SceneSet &members = edited->cache()->scenesTransitivelyConnectedWithScene(edited->cache()->sceneForName(QString::fromUtf8(name)).get());
        EXPECT_EQ(members.size(), 2u);
        EXPECT_EQ(members.count(newA.get()), 1u);
        EXPECT_EQ(members.count(a.get()), 0u);
    }
    EXPECT_EQ(group(edited, "C"), QStringLiteral("C"));
    EXPECT_EQ(group(context, "A"), QStringLiteral("A B")) << "the previous cache keeps its own";
    EXPECT_EQ(context->cache()->scenesTransitivelyConnectedWithScene(a.get()).count(a.get()), 1u);

    // A new transition joins C; renaming C leaves no scene under its old name.
    const KesModelPtr joined = kesModel(edited->model()->scenes(), {KesTestEvent::transition("A", "B"), KesTestEvent::transition("C", "A")});
    // No scene is replaced here, just the list of events, so the groups have to follow the events
    // too. C reaches B through A.
    const KesContextPtr withJoin = edited->replacingModel(joined);
    EXPECT_EQ(group(withJoin, "B"), QStringLiteral("A B C"));
    const KesScenePtr &c = edited->model()->scenes()[2];
    const KesContextPtr renamed = edited->replacingModel(kesReplacing(edited->model(), c, c->replacingName(QStringLiteral("D"))));
    EXPECT_EQ(renamed->cache()->sceneForName(QStringLiteral("C")), nullptr);
    EXPECT_EQ(group(renamed, "D"), QStringLiteral("D"));
    EXPECT_EQ(group(renamed, "A"), QStringLiteral("A B"));
    renamed->cache()->validateInContext(renamed.get());

    // C starts showing A through a symbol, then stops.
    const KesScenePtr showing = c->replacingRootLayer(c->rootLayer()->replacingSublayers({kesSymbolLayer("Card", "A")}));
    const KesContextPtr shown = edited->replacingModel(kesReplacing(edited->model(), c, showing));
    // The link is read from both ends: what A affects and what affects C come from the same symbol
    // layer and have to agree.
    EXPECT_EQ(shown->cache()->scenesTransitivelyAffectedByScene(newA.get()).count(showing.get()), 1u);
    EXPECT_EQ(shown->cache()->scenesTransitivelyAffectingScene(showing.get()).count(newA.get()), 1u);
    const KesScenePtr plain = showing->replacingRootLayer(showing->rootLayer()->replacingSublayers({}));
    const KesContextPtr unshown = shown->replacingModel(kesReplacing(shown->model(), showing, plain));
    EXPECT_TRUE(unshown->cache()->scenesTransitivelyAffectedByScene(newA.get()).empty());
    // A is replaced once more after the link has gone. If the rebuild carried over a leftover
    // entry for A, C would be listed as affected again.
    const KesContextPtr again = unshown->replacingModel(kesReplacing(unshown->model(), newA, newA->replacingRootLayer(newA->rootLayer()->replacingSublayers({}))));
    EXPECT_TRUE(again->cache()->scenesTransitivelyAffectingScene(again->cache()->sceneForName(QStringLiteral("C")).get()).empty());
    again->cache()->validateInContext(again.get());
}

// After an edit from `before` (of `model`) to `edited`: the rebuilt cache
// answers as a cache built from nothing, and its render identities are kept
// or renewed as by a rebuild that indexes every scene in full (`full`).
void expectAnswersAsBuiltFromNothing(const KesContext &before, const KesModelPtr &model, const KesModelPtr &edited, const KesContext &built,
                                     const KesContext &full)
{
    // Started from the empty context, so it can take nothing over from an earlier cache. The
    // settings are those of the rebuilt context, since evaluated values depend on the scene's
    // time.
    const KesContextPtr scratch = KesContext::emptyContext()->replacingModel(edited, built.settings(), nullptr);
    // n is the rebuilt cache under test, f the fully indexed rebuild, s the build from nothing and
    // p the cache before the edit. Answers are held against s, but what was kept or renewed
    // against f, because s has no earlier cache to keep anything from.
    const KesContextCache &n = *built.cache(), &f = *full.cache(), &s = *scratch->cache(), &p = *before.cache();
    n.validateInContext(&built);
    const KesScenePtr &edited0 = edited->scenes()[0];
    ASSERT_EQ(n.layersForScene(edited0.get()), edited0->allTransitiveLayers());
    for (const KesScenePtr &each : edited->scenes())
        for (const KesLayerPtr &layer : each->allTransitiveLayers()) {
            SCOPED_TRACE(layer->name().toStdString());
            const KesObject *l = layer.get();
            ASSERT_TRUE(n.hasLayer(l));
            // Both caches index the same model, so these lookups compare object pointers: a layer
            // left over from the previous tree fails even if its content is equal.
            EXPECT_EQ(n.layerForRedovovID(*layer->redovovID()), s.layerForRedovovID(*layer->redovovID()));
            EXPECT_EQ(n.sceneForLayer(l), s.sceneForLayer(l));
            EXPECT_EQ(n.parentLayerForLayer(l), s.parentLayerForLayer(l));
            for (KesAxis axis : {KesAxis_X, KesAxis_Y}) {
                if (const KesAxisLayoutPtr layout = layer->geometry()->axisLayoutForAxis(axis)) {
                    EXPECT_TRUE(n.hasAxisLayout(layout.get()));
                }
            }
            const std::vector<KesAttributePtr> &na = n.attributesForLayer(l), &sa = s.attributesForLayer(l);
            ASSERT_EQ(na.size(), sa.size());
            for (std::size_t i = 0; i < na.size(); ++i) {
                EXPECT_EQ(na[i]->name(), sa[i]->name());
                if (const auto *provider = dynamic_cast<const KesValueProvider *>(na[i]->value().get())) {
                    // An evaluated value is made by each build: equal, not the same object.
                    const KesValuePtr nv = n.valueForProvider(provider), sv = s.valueForProvider(provider);
                    EXPECT_TRUE(nv == sv || (nv && sv && nv->isEqualForAnimationTo(sv.get())));
                    EXPECT_EQ(n.sceneForProvider(provider), s.sceneForProvider(provider));
                }
            }
            // Kept or renewed as by the full rebuild, against the previous context.
            const KesLayerPtr before = p.layerForRedovovID(*layer->redovovID());
            const auto kept = [&](const KesContextCache &c) {
                // The visual ID is asked of both caches for the same object. Path and geometry IDs
                // are asked for the new object and the old one, since a replaced layer can keep
                // them, as the path ID does in the content mode test.
                return std::array<bool, 3>{KesIsEqual(c.visualIDForObject(l), p.visualIDForObject(l)),
                                           before && KesIsEqual(c.pathIDForLayer(l), p.pathIDForLayer(before.get())),
                                           before && KesIsEqual(c.geometryIDForLayer(l), p.geometryIDForLayer(before.get()))};
            };
            // Compares the pattern of kept and renewed, such as {false, true, true}, and not the
            // IDs themselves, because two separate rebuilds need not give a renewed layer the same
            // new ID.
            EXPECT_EQ(kept(n), kept(f));
        }
    // Every layer of the model before that is gone is gone from the cache
    // too, and so are its layouts, though the new ones were just found, and
    // its providers.
    for (const KesLayerPtr &layer : model->scenes()[0]->allTransitiveLayers()) {
        // Some of these layers are still in the edited model, so it is not enough to expect them
        // gone; the build from nothing tells which ones should be.
        EXPECT_EQ(n.hasLayer(layer.get()), s.hasLayer(layer.get())) << layer->name().toStdString();
        for (const KesAttributePtr &attribute : p.attributesForLayer(layer.get())) {
            if (const auto *provider = dynamic_cast<const KesValueProvider *>(attribute->value().get())) {
                EXPECT_EQ(n.hasSceneForProvider(provider), s.hasSceneForProvider(provider)) << layer->name().toStdString() << " " << attribute->name().toStdString();
            }
        }
        for (KesAxis axis : {KesAxis_X, KesAxis_Y}) {
            if (const KesAxisLayoutPtr layout = layer->geometry()->axisLayoutForAxis(axis)) {
                EXPECT_EQ(n.hasAxisLayout(layout.get()), s.hasAxisLayout(layout.get())) << layer->name().toStdString() << " axis " << axis;
            }
        }
    }
    EXPECT_EQ(n.scenesForProviders()->allKeysMutable(), f.scenesForProviders()->allKeysMutable());
    // The refreshed scenes describe the step from the previous context, so the full rebuild is the
    // measure; the build from nothing knows no such step.
    EXPECT_EQ(n.refreshedScenes(), f.refreshedScenes());
    for (const KesScenePtr &each : edited->scenes())
        EXPECT_EQ(KesIsEqual(n.visualIDForObject(each.get()), p.visualIDForObject(each.get())),
                  KesIsEqual(f.visualIDForObject(each.get()), p.visualIDForObject(each.get())));
}

// One large scene edited at random, mostly by layers replaced where they
// stand (the scene's tables are then patched rather than indexed again),
// now and then by a resize, a rename, a layer added, removed or given a new
// identity, or a reference: after each edit the rebuilt cache answers as a
// cache built from nothing, and its render identities are kept or renewed
// as by a rebuild that indexes the scene in full (the same edit with an
// override that changes nothing, which is never patched).
TEST(KesContextCacheLargeScene, RandomEditsAnswerAsABuildFromNothingAndKeepIdentitiesAsAFullRebuild)
{
    using Path = std::vector<std::size_t>;
    // Six groups of eight layers, with a nested group and its star in every second one: 6 + 48 + 3
    // + 3 = 60 layers below the root.
    KesLayerArray groups;
    for (int g = 0; g < 6; ++g) {
        KesLayerArray children;
        for (int i = 0; i < 8; ++i) children.push_back(kesLayer(i % 2 ? KesLayerKind_Oval : KesLayerKind_Rectangle, qPrintable(QStringLiteral("L%1.%2").arg(g).arg(i))));
        if (g % 2) children.push_back(kes_test_document::group(qPrintable(QStringLiteral("Inner %1").arg(g)), {kesLayer(KesLayerKind_Star, qPrintable(QStringLiteral("S%1").arg(g)))}));
        groups.push_back(kes_test_document::group(qPrintable(QStringLiteral("G%1").arg(g)), children));
    }
    KesModelPtr model = kesModel({kesScene("Big", groups, {400, 800}), kesScene("Small", {kesLayer(KesLayerKind_Oval, "Alone")})});
    KesContextPtr context = contextOf(model);
    // Names a scene and a layer that the model does not have, so it changes no value.
    const auto nothing = std::make_shared<const OpacityOverride>("No scene", "No layer", 0);

    // The layer at a path below the root, and the tree with it replaced.
    const std::function<KesLayerPtr(const KesLayerPtr &, const Path &, std::size_t, const std::function<KesLayerPtr(const KesLayerPtr &)> &)> replaceAt =
        [&](const KesLayerPtr &layer, const Path &path, std::size_t depth, const std::function<KesLayerPtr(const KesLayerPtr &)> &edit) -> KesLayerPtr {
        // Walks down the path, edits the layer at its end and rebuilds each parent on the way back
        // up. Path {2, 5} gives a new L2.5, G2 and root, while the other groups stay the same
        // objects, so most of the scene's tables can be kept. An empty path edits the root itself.
        if (depth == path.size()) return edit(layer);
        KesLayerArray sublayers = layer->sublayers();
        sublayers[path[depth]] = replaceAt(sublayers[path[depth]], path, depth + 1, edit);
        KesLayer::Parts parts = layer->parts();
        parts.sublayers = sublayers;
        return KesLayer::layerWithParts(parts);
    };
    // The seed is fixed and the C++ standard lays down this generator's sequence, so a failing
    // step can be repeated. pick takes a remainder instead of using a standard distribution, whose
    // results may differ between libraries; its n must not be 0.
    std::mt19937 random(51);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // A random path to a layer below the root; `groupsOnly` stops at a layer with sublayers.
    const auto randomPath = [&](const KesLayerPtr &root, bool groupsOnly) {
        Path path;
        KesLayerPtr at = root;
        // At least one index is drawn, so without groupsOnly the path is not empty. With it, a
        // walk that ends on a layer without sublayers goes back to the parent: {2, 5}, an oval,
        // becomes {2}. If that was the single index, the path becomes empty and means the root.
        do {
            path.push_back(pick(at->sublayers().size()));
            at = at->sublayers()[path.back()];
        } while (!at->sublayers().empty() && (groupsOnly ? pick(3) != 0 : pick(2) != 0) && !at->sublayers().empty());
        if (groupsOnly && at->sublayers().empty()) path.pop_back();
        return path;
    };
    int serial = 0;
    for (int step = 0; step < 80; ++step) {
        // Held as a copy, because the last branch below assigns a new model while scene and root
        // are still needed.
        const KesScenePtr scene = model->scenes()[0];
        const KesLayerPtr &root = scene->rootLayer();
        // Of the 20 values, 0 to 11 give an opacity, 12 to 17 one of the other edits each, and 18
        // and 19 an edit of the other scene.
        const int kind = static_cast<int>(pick(20));
        KesLayerPtr newRoot;
        std::string what;
        if (kind < 12) {
            what = "an opacity";
            const double opacity = static_cast<double>(pick(100)) / 100;
            newRoot = replaceAt(root, randomPath(root, false), 0, [&](const KesLayerPtr &l) { return kesWithOpacity(l, number(opacity)); });
        } else if (kind == 12) {
            what = "a group resized";
            const Path path = randomPath(root, true);
            if (path.empty()) continue;
            const double width = 50 + static_cast<double>(pick(100));
            newRoot = replaceAt(root, path, 0, [&](const KesLayerPtr &l) {
                KesLayer::Parts parts = l->parts();
                // A throwaway group supplies the geometry, with a width from 50 to 149; all other
                // parts stay those of l.
                parts.geometry = kes_test_document::group("Sized", {}, {{"width", width}})->geometry();
                return KesLayer::layerWithParts(parts);
            });
        } else if (kind == 13) {
            what = "a rename";
            newRoot = replaceAt(root, randomPath(root, false), 0, [&](const KesLayerPtr &l) { return l->replacingName(QStringLiteral("Renamed %1").arg(++serial)); });
        } else if (kind == 14) {
            what = "a layer added";
            newRoot = replaceAt(root, randomPath(root, true), 0, [&](const KesLayerPtr &l) {
                KesLayerArray sublayers = l->sublayers();
                sublayers.push_back(kesLayer(KesLayerKind_Rectangle, qPrintable(QStringLiteral("New %1").arg(++serial))));
                return l->replacingSublayers(sublayers);
            });
        } else if (kind == 15) {
            what = "a layer removed";
            const Path path = randomPath(root, true);
            newRoot = replaceAt(root, path, 0, [&](const KesLayerPtr &l) {
                KesLayerArray sublayers = l->sublayers();
                // The last sublayer stays. A root without sublayers would make the next randomPath
                // call pick(0), a remainder by zero.
                if (sublayers.size() > 1) sublayers.erase(sublayers.begin() + static_cast<std::ptrdiff_t>(pick(sublayers.size())));
                return l->replacingSublayers(sublayers);
            });
        } else if (kind == 16) {
            what = "a new identity";
            // The same content under another identity: no previous layer is found for it, so it
            // has to count as new and the old identity as gone.
            newRoot = replaceAt(root, randomPath(root, false), 0, [&](const KesLayerPtr &l) { return withID(l, KesRedovovID::random()); });
        } else if (kind == 17) {
            what = "a reference";
            const QString target = root->name();
            newRoot = replaceAt(root, randomPath(root, false), 0, [&](const KesLayerPtr &l) {
                // A layer with the root's name is left as it is, since the reference could
                // otherwise point at the layer that holds it.
                if (l->name() == target) return l;
                return kesWithOpacity(l, KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(target, QStringLiteral("opacity")));
            });
        } else {
            what = "the other scene";
            const KesScenePtr &small = model->scenes()[1];
            // model is replaced before the comparison, so the edited model is also passed as the
            // one before. That is enough here: the check for vanished layers reads the first
            // scene, which this edit leaves alone, and identities are compared through context,
            // which is still the previous one.
            model = kesReplacing(model, small, small->replacingRootLayer(replaceAt(small->rootLayer(), {0}, 0, [&](const KesLayerPtr &l) {
                return kesWithOpacity(l, number(static_cast<double>(pick(100)) / 100));
            })));
            newRoot = root;
        }
        SCOPED_TRACE(std::to_string(step) + ": " + what);
        const KesModelPtr edited = newRoot == root ? model : kesReplacing(model, scene, scene->replacingRootLayer(newRoot));
        const KesContextPtr built = context->replacingModel(edited);
        const KesContextPtr full = context->replacingModel(edited, context->settings(), context->interfaces(), nothing);
        expectAnswersAsBuiltFromNothing(*context, model, edited, *built, *full);
        model = edited;
        // The patched cache becomes the base of the next step, so a mistake in one patch can carry
        // on into the following rebuilds and show there.
        context = built;
    }
}

// A card moved while keyframes are recorded takes a new animation of its
// attribute at every step; the edits around such moves (the same keyframe
// set again, one added or removed, another card recorded, undo and redo,
// a recorded card removed, an animation back to a plain value, a group's
// animation kept while a card inside it moves): after each the rebuilt
// cache answers as one built from nothing, with the scene's time between
// two keyframes, and keeps or renews render identities as a full rebuild.
TEST(KesContextCacheLargeScene, RecordedMovesAndTheirUndoAnswerAsABuildFromNothing)
{
    KesLayerArray groups;
    for (int g = 0; g < 4; ++g) {
        KesLayerArray cards;
        for (int i = 0; i < 6; ++i) cards.push_back(kesLayer(KesLayerKind_Rectangle, qPrintable(QStringLiteral("L%1.%2").arg(g).arg(i))));
        groups.push_back(kes_test_document::group(qPrintable(QStringLiteral("G%1").arg(g)), cards));
    }
    const KesModelPtr first = kesModel({kesScene("Big", groups, {400, 800}), kesScene("Small", {kesLayer(KesLayerKind_Oval, "Alone")})});
    const auto keys = [](std::vector<std::pair<double, double>> frames) -> KesValueProviderPtr {
        KesValueProvider_Keyframed::Values values;
        KesValueProvider_Keyframed::Times times;
        KesValueProvider_Keyframed::TimingFunctions functions;
        for (const auto &[time, value] : frames) {
            // A timing function belongs to the stretch between two keyframes, so the first frame
            // adds none: frames at 0, 0.5 and 1 give three times and two functions.
            if (!times.empty()) functions.push_back(KesTimingFunction_Linear::timingFunction());
            times.push_back(time);
            values.push_back(number(value));
        }
        return KesValueProvider_Keyframed::keyframeProviderWithValueProviders(values, times, functions);
    };
    const auto opacity = [&](const KesModelPtr &model, const char *name, const KesValueProviderPtr &value) {
        return kesEditingLayerOfFirstScene(model, name, [&](const KesLayerPtr &l) { return kesWithOpacity(l, value); });
    };
    using History = std::vector<KesModelPtr>;
    const struct {
        const char *what;
        // Undo and redo are the same expression. If the history ends in m4, m5, undo returns m4
        // and the loop appends it; the last but one is then m5, which redo returns. Both give back
        // the earlier model object itself, so layers that the cache has dropped since have to be
        // indexed again.
        std::function<KesModelPtr(const History &)> next;
    } steps[] = {
        {"a move recorded", [&](const History &h) { return opacity(h.back(), "L1.2", keys({{0, 0.2}, {1, 0.8}})); }},
        {"the keyframe set again", [&](const History &h) { return opacity(h.back(), "L1.2", keys({{0, 0.2}, {1, 0.6}})); }},
        {"a keyframe added", [&](const History &h) { return opacity(h.back(), "L1.2", keys({{0, 0.2}, {0.5, 0.4}, {1, 0.6}})); }},
        {"a keyframe removed", [&](const History &h) { return opacity(h.back(), "L1.2", keys({{0, 0.2}, {1, 0.6}})); }},
        {"another card recorded", [&](const History &h) { return opacity(h.back(), "L2.3", keys({{0, 1}, {1, 0}})); }},
        {"undo", [&](const History &h) { return h[h.size() - 2]; }},
        {"redo", [&](const History &h) { return h[h.size() - 2]; }},
        {"the same card recorded again", [&](const History &h) { return opacity(h.back(), "L2.3", keys({{0, 1}, {1, 0.5}})); }},
        {"a group recorded", [&](const History &h) { return opacity(h.back(), "G2", keys({{0, 0.5}, {1, 1}})); }},
        {"a card moved in the recorded group", [&](const History &h) { return opacity(h.back(), "L2.0", number(0.25)); }},
        {"the group's card recorded again", [&](const History &h) { return opacity(h.back(), "L2.3", keys({{0, 0.9}, {1, 0.5}})); }},
        {"back to a plain value", [&](const History &h) { return opacity(h.back(), "L2.3", number(0.3)); }},
        {"undo to the animation", [&](const History &h) { return h[h.size() - 2]; }},
        {"a recorded card removed", [&](const History &h) {
             return kesEditingLayerOfFirstScene(h.back(), "G1", [](const KesLayerPtr &l) {
                 KesLayerArray cards = l->sublayers();
                 // Index 2 in G1 is L1.2, the card recorded in the first steps, so a layer leaves
                 // together with its keyframed animation.
                 cards.erase(cards.begin() + 2);
                 return l->replacingSublayers(cards);
             });
         }},
        {"a card recorded after the rebuild", [&](const History &h) { return opacity(h.back(), "L3.1", keys({{0, 0}, {1, 1}})); }},
    };
    const auto nothing = std::make_shared<const OpacityOverride>("No scene", "No layer", 0);
    // At 0.25 s a linear animation from 0.2 at 0 s to 0.8 at 1 s gives 0.2 + 0.25 × 0.6 = 0.35,
    // the value of neither keyframe. Moving or adding a keyframe therefore changes the evaluated
    // value, and a stale one is noticed.
    KesContextPtr context = KesContext::emptyContext()->replacingModel(first, KesModelSettings::modelSettings()->replacingTime(0.25, "Big"), nullptr);
    History history{first};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        const KesModelPtr edited = step.next(history);
        const KesContextPtr built = context->replacingModel(edited);
        const KesContextPtr full = context->replacingModel(edited, context->settings(), context->interfaces(), nothing);
        expectAnswersAsBuiltFromNothing(*context, history.back(), edited, *built, *full);
        // Appended after the comparison, which needs history.back() to be the model before the
        // edit.
        history.push_back(edited);
        context = built;
    }
}

} // namespace kes_context_cache_test
