/*
 * Pairs the artwork's own colour stops with a drawing gradient built from them once, at
 * construction. Sampling reads that drawing gradient, while painting passes the whole object to
 * the context, which gets the path and the angle with it.
 */
#include "artwork/KesArtGradient.h"

#include "artwork/KesArtContext.h"

KesArtGradient::KesArtGradient(std::vector<Stop> stops) : m_stops(std::move(stops))
{
    std::vector<cg::RGBA> colors;
    std::vector<double> locations;
    for (const Stop &stop : m_stops) {
        // A stop without a colour becomes transparent black, keeping colours and locations the
        // same length.
        colors.push_back(stop.color ? stop.color->rgba() : cg::RGBA{0, 0, 0, 0});
        locations.push_back(stop.location);
    }
    m_drawing = cg::DrawingGradient::create(colors, locations);
}

KesArtGradientPtr KesArtGradient::gradientWithColors(const KesArtColorPtr &start, const KesArtColorPtr &end)
{
    return std::make_shared<const KesArtGradient>(std::vector<Stop>{{start, 0}, {end, 1}});
}

KesArtGradientPtr KesArtGradient::gradientWithStops(std::vector<Stop> stops) { return std::make_shared<const KesArtGradient>(std::move(stops)); }

cg::RGBA KesArtGradient::interpolatedColorAtLocation(double location) const
{
    // Without a drawing gradient the answer is transparent black.
    return m_drawing ? m_drawing->colorAt(location) : cg::RGBA{0, 0, 0, 0};
}

void KesArtGradient::drawInPath(KesArtContext &context, const cg::Path &path, double angle) const { context.fillGradient(*this, path, angle); }

void KesArtGradient::drawInRect(KesArtContext &context, const cg::Rect &rect, double angle) const
{
    context.fillGradient(*this, *KesArtRectangle(rect), angle);
}
