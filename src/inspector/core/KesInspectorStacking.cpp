/*
 * Turns a flat list of boxes into section frames in two passes: the first groups boxes and sums
 * heights, the second assigns positions.
 */
#include "inspector/core/KesInspectorStacking.h"

KesInspectorStack KesInspectorStacking::stack(const std::vector<KesInspectorStackedBox> &boxes)
{
    KesInspectorStack result;
    double total = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Only neighbours are joined: the names A, B, A give three sections.
        if (i == 0 || boxes[i].sectionName != boxes[i - 1].sectionName)
            result.sections.push_back(KesInspectorStackedSection{boxes[i].sectionName, 0, 0, false, {}, {}});
        result.sections.back().boxes.push_back(i);
        total += boxes[i].height;
    }
    // Boxes of 20 and 30 in A and 40 in B give 20 + 90 + 10 = 120; no boxes give 10.
    result.surfaceHeight = 10.0 * double(result.sections.size()) + total + 10.0;
    double y = 0;
    for (std::size_t s = 0; s < result.sections.size(); ++s) {
        KesInspectorStackedSection &section = result.sections[s];
        double inner = boxInset;
        for (std::size_t index : section.boxes) {
            section.boxYs.push_back(inner);
            inner += boxes[index].height;
        }
        section.y = y;
        section.height = inner + boxInset;
        section.hasSeparator = s + 1 < result.sections.size();
        y += section.height;
    }
    return result;
}
