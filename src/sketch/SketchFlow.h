#pragma once
// A prototype link of a Sketch hotspot or symbol instance
// ("MSImmutableFlowConnection"): read and validated, converted nowhere.

#include "sketch/SketchForward.h"

#include <cstdint>

class SketchFlow {
public:
    static SketchFlowPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString do_objectID;           // null when absent
    std::int64_t animationType = 0;
    QString destinationArtboardID; // null when absent
};
