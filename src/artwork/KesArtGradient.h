#pragma once
// A gradient of the artwork: colours at locations (two colours at 0 and 1,
// or colours with their locations); before the first and after the last
// location the end colours continue. Drawn into a path at an angle (degrees
// counter-clockwise from the x axis; 90 runs from the bottom to the top),
// over the path's bounds and clipped to it.

#include "artwork/KesArtColor.h"

#include <vector>

class KesArtContext;
class KesArtGradient;
using KesArtGradientPtr = std::shared_ptr<const KesArtGradient>;

class KesArtGradient {
public:
    struct Stop {
        KesArtColorPtr color;
        double location;
    };
    static KesArtGradientPtr gradientWithColors(const KesArtColorPtr &start, const KesArtColorPtr &end);
    static KesArtGradientPtr gradientWithStops(std::vector<Stop> stops);

    const std::vector<Stop> &stops() const { return m_stops; }
    std::size_t numberOfColorStops() const { return m_stops.size(); }
    // The colour at a location, as drawn (straight components).
    cg::RGBA interpolatedColorAtLocation(double location) const;
    const cg::DrawingGradientRef &drawingGradient() const { return m_drawing; }

    void drawInPath(KesArtContext &context, const cg::Path &path, double angle) const;
    void drawInRect(KesArtContext &context, const cg::Rect &rect, double angle) const;

    explicit KesArtGradient(std::vector<Stop> stops);

private:
    std::vector<Stop> m_stops;
    cg::DrawingGradientRef m_drawing;
};
