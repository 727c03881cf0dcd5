// Read-only questions of a model: lookups and transition groups. Nothing is
// cached; every call computes its answer.

#include "model/KesModel.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "model/KesSymbol.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"
#include "platform/core/KesAssert.h"

#include <unordered_set>

KesScenePtr KesModel::sceneWithName(const QString &name) const
{
    // Qt treats a null string as equal to an empty one, so without this test a null name would
    // find a scene whose name is empty.
    if (name.isNull()) return nullptr;
    for (const KesScenePtr &scene : m_parts.scenes)
        if (scene->name() == name) return scene;
    return nullptr;
}

// Identifiers are compared by value, so this finds the model's current scene for an identifier
// taken from an earlier version of it.
KesScenePtr KesModel::sceneWithID(const KesRedovovIDPtr &redovovID) const
{
    if (!redovovID) return nullptr;
    for (const KesScenePtr &scene : m_parts.scenes)
        if (scene->redovovID()->isEqual(redovovID.get())) return scene;
    return nullptr;
}

KesModelEventSourcePtr KesModel::eventWithID(const KesRedovovIDPtr &redovovID) const
{
    if (!redovovID) return nullptr;
    // An event may lack an identifier and is then passed over.
    for (const KesModelEventSourcePtr &event : m_parts.events)
        if (event->redovovID() && event->redovovID()->isEqual(redovovID.get())) return event;
    return nullptr;
}

// Layers come scene by scene in document order. Layer names are checked for uniqueness within one
// scene only, so the list may hold two layers of one name.
KesLayerArray KesModel::allLayers() const
{
    KesLayerArray layers;
    for (const KesScenePtr &scene : m_parts.scenes) {
        const KesLayerArray own = scene->allTransitiveLayers();
        layers.insert(layers.end(), own.begin(), own.end());
    }
    return layers;
}

std::unordered_map<QString, KesScenePtr> KesModel::scenesByName(const KesSceneArray &scenes)
{
    std::unordered_map<QString, KesScenePtr> mapping;
    mapping.reserve(scenes.size());
    for (const KesScenePtr &scene : scenes) {
        // On a second scene of the same name emplace keeps the first entry and reports false,
        // which trips the assertion. Callers must pass scenes with distinct names.
        const bool inserted = mapping.emplace(scene->name(), scene).second;
        KES_ASSERT_TEXT(inserted, "mapping[scene.name] == nil");
    }
    return mapping;
}

// Ends are matched by name, so the argument may be another version of the scene as long as its
// name is unchanged. A transition from a scene to itself appears both here and in
// transitionsToScene().
KesModelEventSourceArray KesModel::transitionsFromScene(const KesScene &scene) const
{
    KesModelEventSourceArray result;
    for (const KesModelEventSourcePtr &event : m_parts.events)
        if (event->transitionEffect() && event->sceneName() == scene.name()) result.push_back(event);
    return result;
}

KesModelEventSourceArray KesModel::transitionsToScene(const KesScene &scene) const
{
    KesModelEventSourceArray result;
    for (const KesModelEventSourcePtr &event : m_parts.events)
        if (const KesModelEffectSourcePtr transition = event->transitionEffect(); transition && transition->targetSceneName() == scene.name())
            result.push_back(event);
    return result;
}

// Records each transition in both directions, because grouping ignores which way it leads.
// Transitions A to B and B to C give A: [B], B: [A, C], C: [B]. Repeated transitions leave
// repeated entries, and a scene without transitions has no key.
std::unordered_map<const KesScene *, KesSceneArray> KesModel::mappingOfConnectedScenes(const KesSceneArray &scenes,
                                                                                       const KesModelEventSourceArray &events)
{
    const std::unordered_map<QString, KesScenePtr> byName = scenesByName(scenes);
    std::unordered_map<const KesScene *, KesSceneArray> links;
    for (const KesModelEventSourcePtr &event : events) {
        const KesModelEffectSourcePtr transition = event->transitionEffect();
        if (!transition) continue;
        const auto source = byName.find(event->sceneName());
        const auto destination = byName.find(transition->targetSceneName());
        // Both ends must be among the scenes passed in, so a subset of the scenes may not be
        // combined with all events of the model.
        KES_ASSERT_TEXT(source != byName.end(), "sourceScene != nil");
        KES_ASSERT_TEXT(destination != byName.end(), "destinationScene != nil");
        links[source->second.get()].push_back(destination->second);
        links[destination->second.get()].push_back(source->second);
    }
    return links;
}

// Finds the connected groups by a depth-first walk with its own stack. For scenes A, B, C, D and a
// single transition C to A, the walk from A collects A and C, C is skipped later as already
// grouped, and the result is [A, C], [B], [D].
KesModel::SceneGroups KesModel::sceneTransitionGroupsForScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events)
{
    const auto links = mappingOfConnectedScenes(scenes, events);
    // The grouping does not depend on the order scenes are taken in; taking
    // them in document order and sorting each group makes results repeatable.
    std::unordered_map<const KesScene *, std::size_t> position;
    position.reserve(scenes.size());
    // Links and positions are keyed by the pointers of the same array, so the at() lookups below
    // cannot miss.
    for (std::size_t i = 0; i < scenes.size(); ++i) position.emplace(scenes[i].get(), i);
    std::vector<bool> grouped(scenes.size(), false);
    SceneGroups groups;
    for (std::size_t start = 0; start < scenes.size(); ++start) {
        if (grouped[start]) continue;
        grouped[start] = true;
        SceneGroup group;
        std::vector<std::size_t> stack{start};
        while (!stack.empty()) {
            const std::size_t index = stack.back();
            stack.pop_back();
            group.push_back(scenes[index]);
            const auto it = links.find(scenes[index].get());
            // A scene without any transition forms a group of its own.
            if (it == links.end()) continue;
            for (const KesScenePtr &linked : it->second) {
                const std::size_t other = position.at(linked.get());
                if (grouped[other]) continue;
                // Marking when pushed, not when popped, keeps a scene that is linked twice or
                // reachable by two paths from entering the group twice.
                grouped[other] = true;
                stack.push_back(other);
            }
        }
        // The stack yields scenes in an order that depends on the links. homeSceneForScene() takes
        // the front of the group and relies on this sort.
        std::sort(group.begin(), group.end(), [&](const KesScenePtr &a, const KesScenePtr &b) { return position.at(a.get()) < position.at(b.get()); });
        groups.push_back(std::move(group));
    }
    return groups;
}

KesModel::SceneGroup KesModel::sceneTransitionGroupForScene(const KesScenePtr &scene, const KesSceneArray &scenes,
                                                            const KesModelEventSourceArray &events)
{
    // Membership is by pointer: an equal scene from another version of the model fails here.
    KES_ASSERT_TEXT(std::find(scenes.begin(), scenes.end(), scene) != scenes.end(), "[scenes containsObject: scene]");
    // The groups are a temporary that lives as long as the loop, so the matching one can be moved
    // out instead of copied.
    for (SceneGroup &group : sceneTransitionGroupsForScenes(scenes, events))
        if (std::find(group.begin(), group.end(), scene) != group.end()) return std::move(group);
    KES_FAIL("Requested scene should always be member of some transition group");
}

KesModel::SceneGroup KesModel::transitionGroupForScene(const KesScenePtr &scene) const
{
    return sceneTransitionGroupForScene(scene, m_parts.scenes, m_parts.events);
}

// The home scene is the earliest in the document among all scenes connected to this one, directly
// or through others. A scene without transitions is its own home.
KesScenePtr KesModel::homeSceneForScene(const KesScenePtr &scene) const
{
    KES_ASSERT_TEXT(std::find(m_parts.scenes.begin(), m_parts.scenes.end(), scene) != m_parts.scenes.end(), "[self.scenes containsObject: scene]");
    // Groups list their scenes in document order.
    return transitionGroupForScene(scene).front();
}

// Despite the general name, this answers the source of the first transition that joins two scenes
// of different size, and nil when there is none.
KesScenePtr KesModel::sourceSceneOfAnyTransitionEvent(const KesModelEventSourceArray &events, const SceneGroup &group)
{
    const std::unordered_map<QString, KesScenePtr> byName = scenesByName(group);
    for (const KesModelEventSourcePtr &event : events) {
        const KesModelEffectSourcePtr transition = event->transitionEffect();
        if (!transition) continue;
        const auto source = byName.find(event->sceneName());
        const auto target = byName.find(transition->targetSceneName());
        // Transitions with an end outside the group are passed over, so all events of a model may
        // be given here, unlike in mappingOfConnectedScenes().
        if (source == byName.end() || target == byName.end()) continue;
        if (!KesSize2DEqual(KesSize2D{source->second->sizeWithoutContext().width, source->second->sizeWithoutContext().height},
                            KesSize2D{target->second->sizeWithoutContext().width, target->second->sizeWithoutContext().height}))
            return source->second;
    }
    return nullptr;
}

// The result follows document order, not the order of the identifiers. Nil and repeated
// identifiers add nothing, and one without a scene is silently left out.
KesSceneArray KesModel::scenesWithIDs(const std::vector<KesRedovovIDPtr> &redovovIDs) const
{
    QSet<QString> wanted;
    for (const KesRedovovIDPtr &identifier : redovovIDs)
        if (identifier) wanted.insert(identifier->stringRepresentation());
    KesSceneArray result;
    for (const KesScenePtr &scene : m_parts.scenes)
        if (wanted.contains(scene->redovovID()->stringRepresentation())) result.push_back(scene);
    return result;
}

// Scenes are matched by identifier, so the model's present version of a scene is found from an
// older one.
KesSceneArray KesModel::scenesInModelEquivalentToScenes(const KesSceneArray &scenes) const
{
    QSet<QString> wanted;
    std::unordered_set<const KesScene *> given;
    for (const KesScenePtr &scene : scenes) {
        wanted.insert(scene->redovovID()->stringRepresentation());
        given.insert(scene.get());
    }
    KesSceneArray result;
    bool allGiven = true;
    for (const KesScenePtr &scene : m_parts.scenes)
        if (wanted.contains(scene->redovovID()->stringRepresentation())) {
            result.push_back(scene);
            // A single match that is a different object from the one given switches the answer
            // from the argument to the model's own scenes.
            allGiven = allGiven && given.count(scene.get());
        }
    return allGiven ? scenes : result;
}

// Nil when the layer names no scene, when the model has no scene of that name, or when that scene
// cannot serve as a symbol; callers must expect it.
KesScenePtr KesModel::symbolSceneForSymbolLayer(const KesLayer &symbolLayer) const
{
    KES_ASSERT_TEXT(symbolLayer.kind() == KesLayerKind_Symbol, "symbolLayer.kind == KesLayerKind_Symbol");
    if (!symbolLayer.symbol() || !symbolLayer.symbol()->sceneName()) return nullptr;
    const KesScenePtr scene = sceneWithName(*symbolLayer.symbol()->sceneName());
    return scene && scene->canBeUsedAsSymbol() ? scene : nullptr;
}

KesModelEffectSourcePtr KesModel::selectedTransitionEffect() const
{
    // Only the first selected event is consulted, so the answer can be nil although a later one
    // has a transition.
    if (m_parts.selectedEvents.empty()) return nullptr;
    return m_parts.selectedEvents.front()->transitionEffect();
}

// Answers the event that owns the matching effect, not the effect itself; the first in event order
// wins.
KesModelEventSourcePtr KesModel::transitionEffectEqualForEffectInstanceSharingWith(const KesModelEffectSource &effect) const
{
    for (const KesModelEventSourcePtr &event : m_parts.events)
        if (const KesModelEffectSourcePtr own = event->effect(); own && own->isEqualForEffectInstanceSharing(effect)) return event;
    return nullptr;
}

// The selection is stored as a set and has no dependable order, so the scenes are walked instead
// to recover the document's order.
KesSceneArray KesModel::orderedSelectedScenes() const
{
    std::unordered_set<const KesScene *> selected;
    for (const KesScenePtr &scene : m_parts.selectedScenes) selected.insert(scene.get());
    KesSceneArray result;
    for (const KesScenePtr &scene : m_parts.scenes)
        if (selected.count(scene.get())) result.push_back(scene);
    return result;
}

KesModelEventSourceArray KesModel::orderedSelectedEvents() const
{
    std::unordered_set<const KesModelEventSource *> selected;
    for (const KesModelEventSourcePtr &event : m_parts.selectedEvents) selected.insert(event.get());
    KesModelEventSourceArray result;
    for (const KesModelEventSourcePtr &event : m_parts.events)
        if (selected.count(event.get())) result.push_back(event);
    return result;
}

// With scenes A, B, C and B edited the list is B, A, C; each scene appears once.
KesSceneArray KesModel::prioritySceneList() const
{
    if (!m_parts.editedScene) return m_parts.scenes;
    KesSceneArray result{m_parts.editedScene};
    for (const KesScenePtr &scene : m_parts.scenes)
        if (scene != m_parts.editedScene) result.push_back(scene);
    return result;
}

// Pasted scenes go right after the last selected one in document order: with A and C selected
// among A, B, C, D the index is 3. Without a selection they go to the end.
std::size_t KesModel::indexForInsertingPastedScenes() const
{
    const KesSceneArray selected = orderedSelectedScenes();
    if (selected.empty()) return m_parts.scenes.size();
    const auto it = std::find(m_parts.scenes.begin(), m_parts.scenes.end(), selected.back());
    return static_cast<std::size_t>(it - m_parts.scenes.begin()) + 1;
}

// The comparator owns its table of positions and does not refer to the model, so it stays usable
// afterwards but keeps the order of the moment it was made. It answers -1, 0 or 1; a standard sort
// must test for less than 0. A scene missing from the table ranks as position 0.
std::function<int(const KesScene &, const KesScene &)> KesModel::comparatorForSortingScenes() const
{
    auto positions = std::make_shared<std::unordered_map<const KesScene *, long>>();
    for (std::size_t i = 0; i < m_parts.scenes.size(); ++i) positions->emplace(m_parts.scenes[i].get(), static_cast<long>(i));
    return [positions](const KesScene &a, const KesScene &b) {
        const auto pa = positions->find(&a), pb = positions->find(&b);
        const long ia = pa != positions->end() ? pa->second : 0, ib = pb != positions->end() ? pb->second : 0;
        return ia < ib ? -1 : ia > ib ? 1 : 0;
    };
}

cg::Rect KesModel::scenesBoundsWithoutContext() const
{
    if (m_parts.scenes.empty()) return cg::Rect(0, 0, 0, 0);
    // The null rectangle adds nothing to a union. Starting from a zero rectangle would pull the
    // origin in: a lone scene at (100, 100) sized 50 by 50 would give bounds from (0, 0) to (150,
    // 150).
    cg::Rect bounds = cg::Rect::null();
    for (const KesScenePtr &scene : m_parts.scenes) bounds = bounds.unionWith(scene->frameWithoutContext());
    return bounds;
}

// Without a selection the result is the null rectangle, where scenesBoundsWithoutContext() gives a
// zero one for an empty model.
cg::Rect KesModel::selectedScenesBoundsWithoutContext() const
{
    cg::Rect bounds = cg::Rect::null();
    for (const KesScenePtr &scene : m_parts.selectedScenes) bounds = bounds.unionWith(scene->frameWithoutContext());
    return bounds;
}

cg::Size KesModel::sizeForNewScene() const
{
    const KesSceneArray selected = orderedSelectedScenes();
    if (!selected.empty()) return selected.back()->sizeWithoutContext();
    if (!m_parts.scenes.empty()) return m_parts.scenes.back()->sizeWithoutContext();
    return cg::Size(0, 0);
}

// Slides a candidate along one axis until it keeps 50 from every scene; the other coordinate stays
// at the near rectangle's edge. Along X, a near rectangle of (0, 0, 100, 100) and a size of 100 by
// 100 start at x = 150. A scene spanning 120 to 220 in the same row grows to 70 to 270, so x
// becomes 270, where the two only touch and the search ends.
KesPoint2D KesModel::bestPositionForSize(KesSize2D size, cg::Rect nearRect, KesAxis axis) const
{
    KES_ASSERT_TEXT(axis != KesAxis_None, "axis != KesAxis_None");
    cg::Rect candidate = axis == KesAxis_X ? cg::Rect(nearRect.maxX() + 50, nearRect.minY(), size.width, size.height)
                                           : cg::Rect(nearRect.minX(), nearRect.maxY() + 50, size.width, size.height);
    // A move may land on a scene already visited in this pass, so passes repeat until one moves
    // nothing. Moves only go forward, each to the far edge of one of finitely many frames, so the
    // loop ends.
    for (bool moved = true; moved;) {
        moved = false;
        for (const KesScenePtr &scene : m_parts.scenes) {
            const cg::Rect grown = scene->frameWithoutContext().insetBy(-50, -50);
            const cg::Rect overlap = grown.intersection(candidate);
            // Rectangles that only touch do not overlap.
            if (overlap.isNull() || overlap.size.width <= 0 || overlap.size.height <= 0) continue;
            if (axis == KesAxis_X && grown.maxX() > candidate.origin.x) {
                candidate.origin.x = grown.maxX();
                moved = true;
            } else if (axis == KesAxis_Y && grown.maxY() > candidate.origin.y) {
                candidate.origin.y = grown.maxY();
                moved = true;
            }
        }
    }
    return KesPoint2D{candidate.origin.x, candidate.origin.y};
}

KesPoint2D KesModel::bestPositionForSize(KesSize2D size, cg::Rect nearRect) const
{
    // With no near rectangle the new scene goes beside all existing ones. In an empty model the
    // bounds are zero, the candidates are (50, 0) and (0, 50), and the tie goes to X.
    if (nearRect.isNull()) nearRect = scenesBoundsWithoutContext();
    const KesPoint2D alongX = bestPositionForSize(size, nearRect, KesAxis_X);
    const KesPoint2D alongY = bestPositionForSize(size, nearRect, KesAxis_Y);
    const KesPoint2D centre = KesCGRectPointAtRectPoint(KesRectPoint{0, 0}, nearRect);
    // Distances are taken from the candidate's origin, not its middle.
    return KesPoint2DDistance(alongY, centre) < KesPoint2DDistance(alongX, centre) ? alongY : alongX;
}

// A value outside 0 to 5 stops the program, so a new content type needs its own case here.
bool KesModel::acceptsContentObjectOfType(long type) const
{
    switch (type) {
    case 0: return false; // other
    case 1: return true;  // supported image
    case 2: return true;  // supported video
    case 3: return false; // other movie
    case 4: return true;  // plain text
    case 5: return true;  // vector document
    }
    KES_FAIL("%@: Unexpected enum %@ value of %ld. %@", QStringLiteral("type"), QStringLiteral("KesContentType"), type, QString());
}

QString KesModel::description() const
{
    const auto text = [](const QString &t) -> KesObjectPtr { return ns::String::string(t); };
    QStringList selected;
    // Using document order makes the text the same for the same selection, however the selection
    // was put together.
    for (const KesScenePtr &scene : orderedSelectedScenes()) selected.append(kes::quotedDescription(scene->name()));
    QStringList selectedEvents;
    for (const KesModelEventSourcePtr &event : orderedSelectedEvents()) selectedEvents.append(event->description());
    std::vector<KesObjectPtr> components{
        text(KesFormat("selected: %@", selected.isEmpty() ? QStringLiteral("none") : selected.join(QStringLiteral(", ")))),
        text(KesFormat("edited: %@", m_parts.editedScene ? kes::quotedDescription(m_parts.editedScene->name()) : QStringLiteral("none")))};
    components.insert(components.end(), m_parts.scenes.begin(), m_parts.scenes.end());
    components.push_back(text(KesFormat("selectedEvents: %@", selectedEvents.isEmpty() ? QStringLiteral("none") : selectedEvents.join(QStringLiteral(", ")))));
    components.push_back(text(KesFormat("editedEvent: %@", m_parts.editedEvent ? m_parts.editedEvent->description() : QStringLiteral("none"))));
    components.insert(components.end(), m_parts.events.begin(), m_parts.events.end());
    return KesDescription::descriptionOfObject(this, components, true);
}
