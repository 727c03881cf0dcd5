/*
 * Turns the scene transitions of a model into cable gizmos between the scene frames. Events are
 * first grouped into undirected connections between frame indices, with their direction kept
 * aside. Each connection is then judged horizontal or vertical and counted on the two sides it
 * touches, and only when all counts are known are ports made and sorted. Last, ports are paired
 * and each pair yields one cable per event. The index into the frame list identifies a scene
 * throughout, and an event still being added may contribute one extra frame after the real ones.
 */
#include "handles/KesArcPath+Gizmos.h"

#include "foundation/KesGeometry2D.h"
#include "foundation/KesHash.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEvent.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

using KesArcPathEntryPtr = std::shared_ptr<const KesPotentialEventNavigator>;

// The entry of the event being added: it has no event navigator.
class KesArcPathImaginaryEntry final : public KesPotentialEventNavigator {
public:
    // Must be asked before eventNavigatorOrNil() is dereferenced, as the cable loop does.
    bool isEventNavigator() const override { return false; }
    KesEventNavigatorPtr eventNavigatorOrNil() const override { return nullptr; }
};

// What one routing pass gathers.
struct KesArcPathRouting {
    // One element per pair of scenes, in the order first met, however many events run between
    // them.
    std::vector<KesArcPathConnection> connections;
    // Owns the entries, listed under the undirected key in the order they were added.
    std::map<QString, std::vector<KesArcPathEntryPtr>> eventTable;
    // Entries that run from the higher index to the lower. The raw pointers stay good because
    // eventTable holds the same entries.
    std::set<const KesPotentialEventNavigator *> reversed;
};

void kesArcPathAddConnection(std::size_t source, std::size_t target, const KesArcPathEntryPtr &entry, KesArcPathRouting &routing)
{
    const KesArcPathConnection connection(source, target, KesCablePortSide_Undecided);
    if (std::find(routing.connections.begin(), routing.connections.end(), connection) == routing.connections.end())
        routing.connections.push_back(connection);
    // Every event is recorded here even when its connection already exists. With events 0 to 2 and
    // 2 to 0 there is one connection, two entries under "0 - 2", and the second entry is also in
    // reversed.
    routing.eventTable[KesArcPathEventKey(source, target)].push_back(entry);
    if (target < source) routing.reversed.insert(entry.get());
}

double kesArcPathMinX(cg::Rect r) { return r.origin.x; }
double kesArcPathMaxX(cg::Rect r) { return r.origin.x + r.size.width; }
double kesArcPathMinY(cg::Rect r) { return r.origin.y; }
double kesArcPathMaxY(cg::Rect r) { return r.origin.y + r.size.height; }

std::optional<std::size_t> kesArcPathIndexOfName(const QStringList &names, const QString &name)
{
    // Finds the first match, so when scenes share a name the transitions attach to the earliest of
    // them.
    const qsizetype index = names.indexOf(name);
    if (index < 0) return std::nullopt;
    return std::size_t(index);
}

// Pairs the ports of one orientation greedily (each first-side port with
// the remaining partner of its connection at the smallest direction angle)
// and makes the bundle of each pair.
std::vector<KesGizmo_SceneTransitionPtr> kesArcPathCablesForPorts(const std::vector<KesCablePort> &ports1, const std::vector<KesCablePort> &ports2,
                                                      const std::vector<KesArcPathConnection> &connections, const KesArcPathRouting &routing,
                                                      const KesModel &model)
{
    std::vector<KesCablePort> remainingPorts = ports2;
    // Ports belong to a scene, not to a connection, until they are paired here. Each step uses up
    // one connection and one port at both of its ends, so the ports left over keep matching the
    // connections left over.
    std::vector<KesArcPathConnection> remaining = connections;
    std::vector<KesGizmo_SceneTransitionPtr> cables;
    for (const KesCablePort &a : ports1) {
        double bestAngle = INFINITY;
        std::size_t best = 0;
        for (std::size_t i = 0; i < remainingPorts.size(); ++i) {
            const KesCablePort &b = remainingPorts[i];
            // The constructor orders the indices and mirrors the side, so the search works from
            // either end. If scene 0 lies to the right of scene 1, the stored connection is (0, 1,
            // Left); a Right port on scene 1 asks for (1, 0, Right), which becomes the same thing.
            const KesArcPathConnection wanted(a.sceneIndex(), b.sceneIndex(), a.side());
            if (std::find(remaining.begin(), remaining.end(), wanted) == remaining.end()) continue;
            const double angle = KesVector2DAngle(KesVector2DFromPoints(b.position(), a.position()));
            // The strict comparison lets the earlier port win a tie, so the sorted order of the
            // ports affects the result.
            if (angle < bestAngle) {
                bestAngle = angle;
                best = i;
            }
        }
        // best still holds 0 when nothing matched, so it means something only after this check.
        KES_ASSERT(bestAngle != INFINITY, "No port2 was found");
        // A copy, because the port is erased from remainingPorts at the end of this step.
        const KesCablePort b = remainingPorts[best];
        const auto entries = routing.eventTable.find(KesArcPathEventKey(a.sceneIndex(), b.sceneIndex()));
        if (entries != routing.eventTable.end()) {
            for (std::size_t j = 0; j < entries->second.size(); ++j) {
                const KesArcPathEntryPtr &entry = entries->second[j];
                // True when the event runs from b to a. For an event from 0 to 2 with a on scene 2
                // and b on scene 0, the entry is not in reversed, so the count 0 equals the
                // expected 0 and the cable is drawn from b to a, that is from 0 to 2.
                const bool reverse = routing.reversed.count(entry.get()) == (a.sceneIndex() < b.sceneIndex() ? 1u : 0u);
                bool selected = true; // the event being added
                if (entry->isEventNavigator()) {
                    const KesEventPtr &event = entry->eventNavigatorOrNil()->event();
                    // Compares by identity, so an equal copy of a selected event does not count as
                    // selected.
                    selected = std::any_of(model.selectedEvents().begin(), model.selectedEvents().end(),
                                           [&](const KesModelEventSourcePtr &s) { return s.get() == event.get(); });
                }
                // The entry's place j and the bundle size go along with the ports, since all
                // events of one connection share the same pair of ports.
                cables.push_back(KesGizmo_SceneTransition::gizmoWithEventNavigator(entry->eventNavigatorOrNil(), reverse ? b : a, reverse ? a : b, j,
                                                                                   entries->second.size(), reverse, 13, 13, selected));
            }
        }
        // The search cannot miss, as best was set only for a connection still in this list.
        // Removing it keeps a later pair of ports from drawing the same bundle again.
        remaining.erase(std::find(remaining.begin(), remaining.end(), KesArcPathConnection(a.sceneIndex(), b.sceneIndex(), a.side())));
        remainingPorts.erase(remainingPorts.begin() + std::ptrdiff_t(best));
    }
    return cables;
}

} // namespace

// ---- KesArcPathConnection

KesArcPathConnection::KesArcPathConnection(std::size_t index1, std::size_t index2, KesCablePortSide side)
    : m_sceneIndex1(std::min(index1, index2)), m_sceneIndex2(std::max(index1, index2)),
      m_startSide(index1 < index2 ? side : KesCablePortSideMirrored(side))
{
}

KesArcPathConnection KesArcPathConnection::connectionByChangingSide(KesCablePortSide side) const
{
    // The stored indices are already in order, so the side is kept as given, except for a scene
    // connected to itself, where the constructor mirrors it.
    return KesArcPathConnection(m_sceneIndex1, m_sceneIndex2, side);
}

// The side is left out, so connections that differ only in side share a hash; equality has to tell
// them apart.
KesHashValue KesArcPathConnection::hash() const { return KesHashCombine({KesHashValue(m_sceneIndex1), KesHashValue(m_sceneIndex2)}); }

QString KesArcPathConnection::description() const
{
    return KesFormat("%lu (side: %lu) -> %lu", static_cast<unsigned long>(m_sceneIndex1), static_cast<unsigned long>(m_startSide),
                     static_cast<unsigned long>(m_sceneIndex2));
}

// ---- Routing

QString KesArcPathEventKey(std::size_t index1, std::size_t index2)
{
    // Independent of direction: (3, 1) and (1, 3) both give "1 - 3".
    return KesFormat("%lu - %lu", static_cast<unsigned long>(std::min(index1, index2)), static_cast<unsigned long>(std::max(index1, index2)));
}

void KesArcPathRemoveConnectionsBetween(std::size_t index1, std::size_t index2, std::vector<KesArcPathConnection> &connections)
{
    // The order of the indices does not matter, and the connections that remain keep their order.
    connections.erase(std::remove_if(connections.begin(), connections.end(),
                                     [&](const KesArcPathConnection &c) { return c.connectsIndex(index1) && c.connectsIndex(index2); }),
                      connections.end());
}

std::vector<KesGizmo_SceneTransitionPtr> KesArcPathGizmosForModel(const KesModelPtr &model, const KesModelSettingsPtr &settings)
{
    const KesSceneArray &scenes = model->scenes();
    // Without scenes nothing is drawn, not even the event being added.
    if (scenes.empty()) return {};
    std::vector<cg::Rect> frames;
    QStringList names;
    for (const KesScenePtr &scene : scenes) {
        frames.push_back(scene->frameWithoutContext());
        names.append(scene->name());
    }
    const std::size_t sceneCount = scenes.size();
    // The settings may be null, which simply means that no event is being added.
    const bool imagining = settings && !settings->imaginaryEventSourceScene().isNull();
    const bool imaginaryTarget = imagining && settings->imaginaryEventTargetScene().isNull();
    if (imaginaryTarget) {
        const KesPoint2D p = settings->imaginaryTargetPoint();
        // The loose end of the cable becomes a frame of size 1 by 1, so it can take part in the
        // side and port steps like a scene.
        frames.push_back(cg::Rect(p.x, p.y, 1, 1));
        names.append(QStringLiteral("#ImaginaryTargetScene"));
    }

    KesArcPathRouting routing;
    for (const KesEventNavigatorPtr &navigator : KesModelNavigator::navigatorWithModel(model)->navigatorsToEvents()) {
        const KesEventPtr &event = navigator->event();
        // Any other effect, or none at all, gives null here and the event draws no cable.
        const auto *transition = dynamic_cast<const KesEffectTransition *>(event->effect().get());
        if (!transition) continue;
        const std::optional<std::size_t> source = kesArcPathIndexOfName(names, event->sceneName());
        const std::optional<std::size_t> target = kesArcPathIndexOfName(names, transition->targetSceneName());
        // A transition from or to a scene the model lacks has nowhere to attach.
        if (!source || !target || *source >= sceneCount || *target >= sceneCount) continue;
        kesArcPathAddConnection(*source, *target, navigator, routing);
    }
    if (imagining) {
        const std::optional<std::size_t> source = kesArcPathIndexOfName(names, settings->imaginaryEventSourceScene());
        // The imaginary target is the appended frame, found by its index: a
        // user scene may carry the reserved name too.
        const std::optional<std::size_t> target =
            imaginaryTarget ? std::optional<std::size_t>(sceneCount) : kesArcPathIndexOfName(names, settings->imaginaryEventTargetScene());
        // The source must be a real scene, while the target may be the appended frame, whose index
        // equals sceneCount.
        if (source && target && *source < sceneCount) kesArcPathAddConnection(*source, *target, std::make_shared<KesArcPathImaginaryEntry>(), routing);
    }

    enum { left, right, top, bottom };
    // Sized by the frames and not by the scenes, so that the imaginary target has counters as
    // well.
    std::vector<std::array<std::size_t, 4>> counters(frames.size(), {0, 0, 0, 0});
    std::vector<KesArcPathConnection> horizontal, vertical;
    for (const KesArcPathConnection &connection : routing.connections) {
        const std::size_t i = connection.sceneIndex1(), k = connection.sceneIndex2();
        const cg::Rect g = frames[i], h = frames[k];
        // The signed gap along x: positive when the frames are apart, negative when they overlap.
        // With x ranges 0 to 100 and 150 to 250 it is max(-250, 50) = 50.
        const double dx = std::max(kesArcPathMinX(g) - kesArcPathMaxX(h), kesArcPathMinX(h) - kesArcPathMaxX(g));
        const double dy = std::max(kesArcPathMinY(g) - kesArcPathMaxY(h), kesArcPathMinY(h) - kesArcPathMaxY(g));
        // The axis with the larger gap wins, and a near tie goes to horizontal. For a scene linked
        // to itself the gaps are minus its width and minus its height, so a frame 100 wide and 200
        // high compares -100 with -200 and is horizontal.
        if (dx >= dy || KesEqual(dx, dy)) {
            // A scene's transition to itself starts from its Right port whichever way the frames compare.
            const bool gRight = i != k && kesArcPathMinX(g) - kesArcPathMaxX(h) > kesArcPathMinX(h) - kesArcPathMaxX(g);
            // Both ends are counted on the sides that face each other, so each connection adds one
            // to each end.
            ++counters[i][gRight ? left : right];
            ++counters[k][gRight ? right : left];
            horizontal.push_back(connection.connectionByChangingSide(gRight ? KesCablePortSide_Left : KesCablePortSide_Right));
        } else {
            // A scene's transition to itself starts from its Top port, where the pairing looks for it.
            const bool gBelow = i == k || kesArcPathMinY(g) - kesArcPathMaxY(h) > kesArcPathMinY(h) - kesArcPathMaxY(g);
            ++counters[i][gBelow ? top : bottom];
            ++counters[k][gBelow ? bottom : top];
            vertical.push_back(connection.connectionByChangingSide(gBelow ? KesCablePortSide_Top : KesCablePortSide_Bottom));
        }
    }

    // Indexed by the same enum values as the counters. This has to wait until the loop above is
    // done, because a side's ports are requested with its final count.
    std::vector<KesCablePort> portsAt[4];
    for (std::size_t index = 0; index < frames.size(); ++index) {
        for (const auto &[side, slot] : {std::pair{KesCablePortSide_Top, int(top)}, std::pair{KesCablePortSide_Bottom, int(bottom)},
                                         std::pair{KesCablePortSide_Left, int(left)}, std::pair{KesCablePortSide_Right, int(right)}}) {
            const std::vector<KesCablePort> ports = KesCablePort::arrayWithPortsAtSide(side, index, frames[index], counters[index][slot]);
            portsAt[slot].insert(portsAt[slot].end(), ports.begin(), ports.end());
        }
    }
    // Positions that are nearly equal count as ties, and the stable sort then keeps them in frame
    // order.
    const auto before = [](double a, double b) { return !KesEqual(a, b) && a < b; };
    for (int slot : {int(top), int(bottom)})
        std::stable_sort(portsAt[slot].begin(), portsAt[slot].end(),
                         [&](const KesCablePort &a, const KesCablePort &b) { return before(a.position().x, b.position().x); });
    for (int slot : {int(left), int(right)})
        std::stable_sort(portsAt[slot].begin(), portsAt[slot].end(),
                         [&](const KesCablePort &a, const KesCablePort &b) { return before(a.position().y, b.position().y); });

    // Right ports look for left ones here, and top ports for bottom ones below. Each call gets
    // only the connections counted on its own sides; mixing the two lists would leave ports
    // without a partner.
    std::vector<KesGizmo_SceneTransitionPtr> cables = kesArcPathCablesForPorts(portsAt[right], portsAt[left], horizontal, routing, *model);
    std::vector<KesGizmo_SceneTransitionPtr> verticalCables = kesArcPathCablesForPorts(portsAt[top], portsAt[bottom], vertical, routing, *model);
    cables.insert(cables.end(), verticalCables.begin(), verticalCables.end());
    return cables;
}
