// Scenes linked by transitions play as one prototype screen, so every scene
// of a transition group has one size. The replacing pipeline asks these
// class operations which scenes must be resized, and to what: the most common
// changed size wins (the most common size when nothing changed); on a tie the
// source of the first transition between scenes of different sizes decides.

#include "model/KesModel.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {
KesSize2D sizeOf(cg::Size size) { return KesSize2D{size.width, size.height}; }

// Sizes compare exactly (both doubles identical) in the majority vote.
using ExactSize = std::pair<double, double>;
} // namespace

std::unordered_map<QString, KesScenePtr> KesModel::scenesByIDs(const KesSceneArray &scenes)
{
    std::unordered_map<QString, KesScenePtr> byID;
    byID.reserve(scenes.size());
    for (const KesScenePtr &scene : scenes) byID[scene->redovovID()->stringRepresentation()] = scene;
    return byID;
}

KesScenePtr KesModel::dominantSceneOrNilForSizeOfTransitionGroup(const SceneGroup &group,
                                                                 const std::unordered_map<QString, KesScenePtr> &oldScenesByIDs)
{
    if (group.size() == 1) return group.front();
    std::map<ExactSize, long> unchanged, changed;
    std::map<ExactSize, KesScenePtr> sceneForSize;
    for (const KesScenePtr &scene : group) {
        const cg::Size size = scene->sizeWithoutContext();
        const auto old = oldScenesByIDs.find(scene->redovovID()->stringRepresentation());
        // A scene new in this change is compared with the zero size.
        const KesSize2D oldSize = old != oldScenesByIDs.end() ? sizeOf(old->second->sizeWithoutContext()) : KesSize2D{0, 0};
        const bool same = (old != oldScenesByIDs.end() && old->second == scene) || KesSize2DEqual(sizeOf(size), oldSize);
        const ExactSize key{size.width, size.height};
        ++(same ? unchanged : changed)[key];
        sceneForSize[key] = scene;
    }
    const std::map<ExactSize, long> &votes = changed.empty() ? unchanged : changed;
    long best = 0;
    int winners = 0;
    ExactSize winningSize{0, 0};
    for (const auto &[size, count] : votes) {
        if (count > best) {
            best = count;
            winners = 1;
            winningSize = size;
        } else if (count == best) {
            ++winners;
        }
    }
    if (winners != 1) return nullptr;
    KES_ASSERT_TEXT(!KesSize2DIsBad(KesSize2D{winningSize.first, winningSize.second}), "!KesSize2DIsBad(winningSize.KesSize2DValue)");
    return sceneForSize.at(winningSize);
}

KesRelativePoint KesModel::calculateResizingAnchorFromRect(cg::Rect oldRect, cg::Rect newRect)
{
    const double dw = newRect.size.width - oldRect.size.width;
    const double dh = newRect.size.height - oldRect.size.height;
    return KesRelativePoint{KesIsDenominator(dw) ? (newRect.origin.x - oldRect.origin.x) / dw : 0,
                            KesIsDenominator(dh) ? (newRect.origin.y - oldRect.origin.y) / dh : 0};
}

cg::Rect KesModel::resizeRect(cg::Rect rect, cg::Size size, KesRelativePoint anchor)
{
    return cg::Rect(rect.origin.x + anchor.x * (size.width - rect.size.width), rect.origin.y + anchor.y * (size.height - rect.size.height),
                    size.width, size.height);
}

KesModel::SceneReplacements KesModel::replacementScenesToEnsureConsistentDimensionsInTransitionGroups(const SceneGroups &groups,
                                                                                                    const KesSceneArray &,
                                                                                                    const KesModelEventSourceArray &events,
                                                                                                    const KesSceneArray &oldScenes)
{
    // The old scenes are indexed when a group first needs them.
    std::optional<std::unordered_map<QString, KesScenePtr>> oldIndex;
    SceneReplacements replacements;
    for (const SceneGroup &group : groups) {
        if (group.size() < 2) continue; // a group of one is never resized
        // Scenes of one size, and a good one, leave whichever scene wins that
        // size as the target: nobody is resized.
        const cg::Size first = group.front()->sizeWithoutContext();
        if (!KesSize2DIsBad(sizeOf(first))
            && std::all_of(group.begin() + 1, group.end(), [&](const KesScenePtr &scene) {
                   const cg::Size size = scene->sizeWithoutContext();
                   return size.width == first.width && size.height == first.height;
               }))
            continue;
        if (!oldIndex) oldIndex = scenesByIDs(oldScenes);
        const std::unordered_map<QString, KesScenePtr> &oldByID = *oldIndex;
        KesScenePtr dominant = dominantSceneOrNilForSizeOfTransitionGroup(group, oldByID);
        if (!dominant) dominant = sourceSceneOfAnyTransitionEvent(events, group);
        if (!dominant) dominant = group.front();

        const cg::Rect target = dominant->frameWithoutContext();
        const auto old = oldByID.find(dominant->redovovID()->stringRepresentation());
        // A dominant scene new in this change has no old frame to move from;
        // the others keep their origins rather than move by origin ÷ size.
        const KesRelativePoint anchor =
            old != oldByID.end() ? calculateResizingAnchorFromRect(old->second->frameWithoutContext(), target) : KesRelativePoint{0, 0};

        for (const KesScenePtr &scene : group) {
            const cg::Rect frame = scene->frameWithoutContext();
            if (KesSize2DEqual(sizeOf(frame.size), sizeOf(target.size))) continue;
            const cg::Rect resized = resizeRect(frame, target.size, anchor);
            const auto changes = ns::MutableDictionary::dictionary();
            changes->setObject(KesNumber::numberWithValue(resized.origin.x), QStringLiteral("left"));
            changes->setObject(KesNumber::numberWithValue(resized.origin.y), QStringLiteral("top"));
            changes->setObject(KesNumber::numberWithValue(resized.size.width), QStringLiteral("width"));
            changes->setObject(KesNumber::numberWithValue(resized.size.height), QStringLiteral("height"));
            replacements[scene.get()] = scene->replacingRootLayer(scene->rootLayer()->changingAttributes(changes));
        }
    }
    return replacements;
}
