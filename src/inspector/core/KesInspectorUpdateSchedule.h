#pragma once
// What the inspector decides about its updates, without a view: a burst of
// context changes becomes one queued update, and a command stream from a box
// is either handed on, or handed on after the pending update has run, or
// dropped.
//
// A change sets needsModelUpdate when the bridge's model is not the very
// object shown, needsSettingsUpdate likewise for the settings (identity, not
// equality), and asks for an update to be queued only when none is queued
// yet. The update clears all three flags, whatever it found.
//
// Routing: with nothing pending a stream goes to the bridge. While an update
// is pending the boxes show an outdated context: a continuous stream (a drag
// step) is dropped, since the next step carries the newer value anyway. A
// finished edit (the release of a drag, a click) is not lost: the pending
// update runs at once, and the stream goes on unless that update changed
// which objects are inspected (their logical identities, in order), since its
// values were made for other objects. Dropping it would leave a drag's value
// without its undo step, or lose a click without a word.

#include "navigators/KesNavigator.h"

class KesProcessingContext;

class KesInspectorUpdateSchedule {
public:
    // Records what changed between the shown context (nullptr before the
    // first update) and the bridge's; YES when an update must be queued now.
    bool contextDidChange(const KesProcessingContext *shown, const KesProcessingContext &current);
    // Whether the update has anything to rebuild.
    bool needsUpdate() const { return m_needsModelUpdate || m_needsSettingsUpdate; }
    bool needsModelUpdate() const { return m_needsModelUpdate; }
    bool needsSettingsUpdate() const { return m_needsSettingsUpdate; }
    bool isUpdateAlreadyScheduled() const { return m_isUpdateAlreadyScheduled; }
    // After every update, synchronous or queued.
    void didUpdate();

    enum class Route { Process, UpdateFirst, Drop };
    Route routeForStream(bool isContinuous) const;
    // After UpdateFirst: the stream still goes on when the same objects, by
    // logical identity and in the same order, are inspected.
    static bool inspectsSameObjects(const std::vector<KesObjectPtr> &before, const std::vector<KesObjectPtr> &after);

    // The wait before a queued update, from the clock's seconds since
    // 1 January 2001: the single-precision remainder of that time by 0.1,
    // in [0, 0.1).
    static double delayForTime(double secondsSinceReferenceDate);

private:
    bool m_needsModelUpdate = false;
    bool m_needsSettingsUpdate = false;
    bool m_isUpdateAlreadyScheduled = false;
};
