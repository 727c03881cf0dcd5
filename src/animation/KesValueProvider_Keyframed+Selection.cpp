// The selection of a keyframed animation (keyframes and segments) and what
// is done to it: moving, retiming and deleting the selected keyframes, and
// deleting keyframes by index.

#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_KeyframedSupport.h"

#include <cmath>
#include <deque>
#include <set>

// ---- Selections and retiming

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingSelectedKeyframeIndexes(const ns::IndexSetPtr &keyframes,
                                                                                           const ns::IndexSetPtr &segments) const
{
    // Null means nothing selected. Turning it into an empty set first makes it compare equal to an
    // empty selection already held.
    const ns::IndexSetPtr k = keyframes ? keyframes : kes_keyframed::emptyIndexSet();
    const ns::IndexSetPtr s = segments ? segments : kes_keyframed::emptyIndexSet();
    if (k->isEqual(m_selectedKeyframeIndexes.get()) && s->isEqual(m_selectedTimingFunctionIndexes.get())) return selfKeyframed();
    return rebuilt(m_values, m_times, m_timingFunctions, k, s);
}

// Gives keyframes new times and restores a valid animation by merging two queues, those that move
// and those that stay, in time order. Keyframes that meet at one time become one. The mapping gets
// each index with its old time, and must not reverse the order of the moving keyframes, since each
// queue is taken from its front.
KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingTimes(const TimeMapping &f, bool only) const
{
    if (only && m_selectedKeyframeIndexes->isEmpty() && m_selectedTimingFunctionIndexes->isEmpty()) return selfKeyframed();
    struct Moving {
        KesTime time;
        KesValueProviderPtr value;
        // Tells whether the segment that ends at this keyframe was selected; the merge uses it to
        // mark the segments again at their new indexes.
        bool segmentMark;
        bool keyframeMark;
    };
    struct Staying {
        KesTime time;
        KesValueProviderPtr value;
    };
    std::deque<Moving> moving;
    std::deque<Staying> staying;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const bool keyframeSelected = kes_keyframed::contains(m_selectedKeyframeIndexes, i);
        const bool previousSegmentSelected = i > 0 && kes_keyframed::contains(m_selectedTimingFunctionIndexes, i - 1);
        // Selecting a segment moves both of its ends, so a keyframe goes along when it is selected
        // itself or when a segment on either side is.
        const bool isMoving = !only || keyframeSelected || previousSegmentSelected || kes_keyframed::contains(m_selectedTimingFunctionIndexes, i);
        if (isMoving) moving.push_back({f(i, m_times[i]), m_values[i], previousSegmentSelected, keyframeSelected});
        else staying.push_back({m_times[i], m_values[i]});
    }
    std::deque<KesTimingFunctionPtr> functionQueue(m_timingFunctions.begin(), m_timingFunctions.end());

    Values values;
    Times times;
    TimingFunctions functions;
    std::set<std::uint64_t> keyframeSelection, functionSelection;
    std::size_t a = 0, w = 0;
    bool s = false;
    while (!moving.empty() || !staying.empty()) {
        bool tie = false;
        // On equal times the moving keyframe goes first and the staying one is discarded. With
        // times 0, 1, 2 and keyframe 1 moved to 2, the result is 0, 2 and the moved value wins.
        if (!moving.empty() && (staying.empty() || !KesTimeMore(moving.front().time, staying.front().time))) {
            const Moving m = moving.front();
            tie = !staying.empty() && KesTimeEqual(m.time, staying.front().time);
            times.push_back(m.time);
            values.push_back(m.value);
            if (m.keyframeMark) keyframeSelection.insert(a);
            moving.pop_front();
            // Looks ahead to the next moving keyframe to learn whether the way there was selected.
            // The flag survives staying keyframes in between, so when one lands inside a selected
            // segment both parts stay selected.
            s = moving.empty() ? false : moving.front().segmentMark;
            if (tie) staying.pop_front();
        } else {
            times.push_back(staying.front().time);
            values.push_back(staying.front().value);
            staying.pop_front();
        }
        // Functions are dealt out in their old order, one for each keyframe placed, whichever
        // queue it came from. A tie used up two keyframes, so it uses up a second function as
        // well.
        if (!functionQueue.empty()) {
            if (s) functionSelection.insert(w);
            functions.push_back(functionQueue.front());
            functionQueue.pop_front();
            ++w;
            if (tie && !functionQueue.empty()) functionQueue.pop_front();
        }
        // Two moving keyframes may land on one time; the later is taken back along with its
        // selection mark and a function. When both keyframes of a pair move to 0.5, the second
        // goes and so does the only function, which leaves one keyframe without segments.
        if (times.size() >= 2 && KesTimeEqual(times[times.size() - 1], times[times.size() - 2])) {
            times.pop_back();
            values.pop_back();
            keyframeSelection.erase(a);
            if (w > 0) {
                functions.pop_back();
                functionSelection.erase(w - 1);
                --w;
            }
            // Undone again by the increment below, so the next keyframe takes the index just
            // freed.
            --a;
        }
        ++a;
    }
    KES_ASSERT(functionQueue.empty(), "Timing Functions Queue should be empty by this point.");
    // When the merge joins keyframes at the end, the last one has been dealt a function with no
    // segment to follow. It is removed together with its selection mark.
    if (!functions.empty() && functions.size() == times.size()) {
        functionSelection.erase(functions.size() - 1);
        functions.pop_back();
    }
    return rebuilt(std::move(values), std::move(times), std::move(functions), kes_keyframed::indexSetOf(std::move(keyframeSelection)),
                   kes_keyframed::indexSetOf(std::move(functionSelection)));
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::offsettingByDelta(KesTime delta, bool only) const
{
    if (KesTimeEqual(delta, 0)) return selfKeyframed();
    // Without a driver, make() asserts a first time of zero or more, so the caller has to limit a
    // negative delta.
    return changingTimes([delta](std::size_t, KesTime t) { return t + delta; }, only);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingStartTimeOfSelection(KesTime t) const
{
    if (m_selectedTimingFunctionIndexes->isEmpty()) return selfKeyframed();
    t = std::fmax(t, 0.0);
    const std::size_t c = m_selectedTimingFunctionIndexes->firstIndex();
    if (c >= m_timingFunctions.size()) return selfKeyframed();
    // Keeps 0.05 from the keyframe before. With times 0, 1, 2, segment 1 selected and t = 0.02,
    // the target is 0.05 and the shift is -0.95, which gives 0, 0.05, 1.05.
    const KesTime target = c == 0 ? t : std::fmax(t, m_times[c - 1] + 0.05);
    const KesTime delta = target - m_times[c];
    // Everything from the segment's start onwards moves by the same amount, so the later segments
    // keep their durations.
    return changingTimes([c, delta](std::size_t i, KesTime time) { return i >= c ? time + delta : time; }, false);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingDurationOfSelection(KesTime d) const
{
    if (m_selectedTimingFunctionIndexes->isEmpty()) return selfKeyframed();
    d = std::fmax(d, 0.05);
    Times newTimes(m_times.size());
    KesTime shift = 0;
    for (std::size_t i = 0; i < m_times.size(); ++i) {
        // The shift adds up over the selected segments and is carried to all later keyframes. With
        // times 0, 1, 3, segment 0 selected and d = 2, the result is 0, 2, 4: the second segment
        // still lasts 2.
        if (i > 0 && kes_keyframed::contains(m_selectedTimingFunctionIndexes, i - 1)) shift += d - (m_times[i] - m_times[i - 1]);
        newTimes[i] = m_times[i] + shift;
    }
    return changingTimes([&newTimes](std::size_t i, KesTime) { return newTimes[i]; }, false);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingTimeOfSelection(KesTime t) const
{
    if (m_selectedKeyframeIndexes->isEmpty()) return selfKeyframed();
    // Everything that moves gets the same time, so changingTimes merges it into one keyframe, the
    // first in order. The ends of selected segments move as well.
    return changingTimes([t](std::size_t, KesTime) { return t; }, true);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingTimingFunctionOfSelection(const KesTimingFunctionPtr &function) const
{
    if (m_selectedTimingFunctionIndexes->isEmpty()) return selfKeyframed();
    TimingFunctions functions = m_timingFunctions;
    for (auto i : m_selectedTimingFunctionIndexes->indexes()) {
        if (i < functions.size()) functions[i] = function;
    }
    return replacingTimingFunctions(functions);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::retimingOldTimeInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const
{
    if (KesTimeIntervalEqualToTimeInterval(oldInterval, newInterval)) return selfKeyframed();
    const KesTime oldDuration = KesTimeIntervalDuration(oldInterval);
    // There is no scale for an interval without length, and dividing by it would give times that
    // are not finite.
    if (KesEqual(oldDuration, 0)) return selfKeyframed();
    const double scale = KesTimeIntervalDuration(newInterval) / oldDuration;
    Times times;
    times.reserve(m_times.size());
    // Maps the old interval linearly onto the new one: from 0..2 to 1..5 the scale is 2, so a
    // keyframe at 1 lands at 3. With two or more keyframes the new interval needs a duration above
    // zero, or the times would no longer grow.
    for (KesTime t : m_times) times.push_back(newInterval.min + (t - oldInterval.min) * scale);
    return rebuilt(m_values, std::move(times), m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes);
}

// ---- Deleting

KesValueProviderPtr KesValueProvider_Keyframed::deletingKeyframes(const ns::IndexSetPtr &keyframes, const ns::IndexSetPtr &segments,
                                                                  const KesEvaluationContext *context) const
{
    const bool noKeyframes = !keyframes || keyframes->isEmpty();
    const bool noSegments = !segments || segments->isEmpty();
    if (noKeyframes && noSegments) return copy();
    const std::size_t n = m_values.size();
    // Signed on purpose: the segment before keyframe 0 is asked for as -1 and answers false
    // instead of wrapping to a huge index.
    auto segmentDeleted = [&](long j) { return j >= 0 && kes_keyframed::contains(segments, static_cast<std::uint64_t>(j)); };
    Values values;
    Times times;
    TimingFunctions functions;
    for (std::size_t j = 0; j < n; ++j) {
        bool goes;
        const long sj = static_cast<long>(j);
        // A deleted segment takes both of its keyframes when it lies inside: of four keyframes,
        // deleting segment 1 leaves 0 and 3. At either end the inner keyframe stays: of three,
        // deleting segment 0 leaves 1 and 2, and deleting segment 1 leaves 0 and 1. With only two
        // keyframes both go.
        if (kes_keyframed::contains(keyframes, j)) {
            goes = true;
        } else if (segmentDeleted(sj)) {
            if (n == 2) goes = true;
            else if (j + 2 == n) goes = segmentDeleted(sj - 1) && j != 1;
            else goes = true;
        } else if (segmentDeleted(sj - 1)) {
            goes = !(j == 1 && n > 2);
        } else {
            goes = false;
        }
        if (goes) continue;
        times.push_back(m_times[j]);
        values.push_back(m_values[j]);
        // A kept keyframe brings along the function of the segment that starts at it, so a joined
        // segment uses the function of its left end.
        if (j < m_timingFunctions.size()) functions.push_back(m_timingFunctions[j]);
    }
    // Without keyframes there is no animation left, so the answer is a plain value: the one shown
    // now, which keeps the layer looking the same.
    if (values.empty()) {
        if (KesValuePtr value = valueInContext(context)) return value;
        // No value now (a keyframe that refers to nothing): the first plain keyframe value, never a
        // stop, since a reference has no value without a context.
        for (const auto &v : m_values) {
            if (v->isKesValue()) return std::static_pointer_cast<const KesValue>(v);
        }
        return nullptr;
    }
    // When the last keyframe was deleted, the new last one still carries a function: of f0 and f1
    // only f0 is kept after deleting the third keyframe. A single keyframe has none.
    if (values.size() == 1) functions.clear();
    else if (functions.size() == values.size()) functions.pop_back();
    return rebuilt(std::move(values), std::move(times), std::move(functions), nullptr, nullptr);
}

KesValueProviderPtr KesValueProvider_Keyframed::deletingSelectionInContext(const KesEvaluationContext *context) const
{
    return deletingKeyframes(m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes, context);
}

KesValueProviderPtr KesValueProvider_Keyframed::deletingAllKeyframesInContext(const KesEvaluationContext *context) const
{
    // Covering every keyframe leaves deletingKeyframes with an empty list, so the result is a
    // plain value and not an animation.
    return deletingKeyframes(ns::IndexSet::indexSetWithRange({0, m_values.size()}),
                             ns::IndexSet::indexSetWithRange({0, m_timingFunctions.size()}), context);
}
