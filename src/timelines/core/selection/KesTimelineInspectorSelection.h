#pragma once
// What the timeline inspector shows for the timeline's handles: for each of
// its four fields (duration, start time, time, timing function) the editing
// mode and the selection's multivalue. A mode is -1 when nothing of its
// kinds is selected, 0 when several kinds are, and otherwise the number of
// the one kind selected. Only selected handles count; each falls into the
// first category it matches (a layer bar before a build bar before a whole
// bar with an interval before a transition bar), and a multivalue keeps the
// values of the first kind that gave its mode. Numbers compare within the
// time tolerance, timing functions by equality. Headless: the inspector's
// widgets only show the result.

#include "foundation/KesMultivalue.h"
#include "geometry/KesInterface.h"

#include <vector>

struct KesTimelineInspectorSelection {
    long durationEditingMode = -1;
    long startTimeEditingMode = -1;
    long timeEditingMode = -1;
    long timingFunctionEditingMode = -1;
    KesMultivaluePtr multiStartTime;
    KesMultivaluePtr multiDuration;
    KesMultivaluePtr multiTime;
    KesMultivaluePtr multiTimingFunction;

    // Empty multivalues of the right equality.
    KesTimelineInspectorSelection();

    // Recomputes the modes from the handles. A mode that finds nothing keeps
    // its multivalue from before, as the fields it hides never read it.
    void classifyGizmos(const std::vector<KesInterfacePtr> &gizmos);
    // Whether the fields would show the same: the same modes and, field by
    // field, multivalues of the same kind with equal values (numbers exactly,
    // not within the tolerance, as the fields print them).
    bool showsTheSameAs(const KesTimelineInspectorSelection &other) const;

    static KesMultivaluePtr emptyNumberMultivalue();
    static KesMultivaluePtr emptyTimingFunctionMultivalue();
};
