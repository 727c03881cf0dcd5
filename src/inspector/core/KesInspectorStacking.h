#pragma once
// The arithmetic of stacking the inspector's boxes into section views:
// consecutive boxes of one section share a section view; a box sits 5 points
// below the top of its section, boxes follow without gaps, a section ends 5
// points below its last box, sections follow without gaps from y 0, and the
// surface is 10 points per section taller than its boxes, plus 10. Every
// section but the last shows its separator. The views apply these frames;
// the inspector's views are flipped, y grows downwards.

#include <QtCore/QString>
#include <vector>

struct KesInspectorStackedBox {
    QString sectionName;
    double height = 0;
};

struct KesInspectorStackedSection {
    QString sectionName;
    double y = 0;
    double height = 0;
    bool hasSeparator = false;
    // The indexes of its boxes in the input and their y inside the section.
    std::vector<std::size_t> boxes;
    std::vector<double> boxYs;
};

struct KesInspectorStack {
    std::vector<KesInspectorStackedSection> sections;
    double surfaceHeight = 0;
};

class KesInspectorStacking {
public:
    static constexpr double boxInset = 5;
    static KesInspectorStack stack(const std::vector<KesInspectorStackedBox> &boxes);
};
