#pragma once
// The card scene of KesBenchCardScene.h written as SVG (the same cards,
// children, gradient, stroke, drop shadows and text, from the same looks):
// what rsvg-convert, the peer of the renderer and export benchmarks, draws
// (KesBenchRsvgConvert.h). tests/Orvo compares the two pictures.

#include "KesBenchCardScene.h"

#include <QtCore/QString>
#include <QtCore/QTextStream>

#include <cmath>

// Where a top-aligned line of Inter puts its baseline below the top of the box, in font sizes.
constexpr double kKesBenchSVGTextAscent = 0.96875;

// The corners of a star or a polygon in a child's frame, as the model draws
// them (its star and polygon paths in the frame), for a points attribute.
inline QString kesBenchSVGCorners(const KesBenchChildFrame &f, unsigned long corners, double innerRatio)
{
    QString points;
    const double cx = f.x + f.w / 2, cy = f.y + f.h / 2, hw = f.w / 2, hh = f.h / 2;
    const bool star = innerRatio > 0;
    for (unsigned long i = 0; i < corners; ++i) {
        const double theta = 2 * M_PI * double(i) / double(corners) + M_PI / 2;
        points += QStringLiteral("%1,%2 ").arg(cx + std::cos(theta) * hw).arg(cy - std::sin(theta) * hh);
        if (!star) continue;
        const double inner = 2 * M_PI * (double(i) + 0.5) / double(corners) + M_PI / 2;
        points += QStringLiteral("%1,%2 ").arg(cx + std::cos(inner) * hw * innerRatio).arg(cy - std::sin(inner) * hh * innerRatio);
    }
    return points.trimmed();
}

inline QString kesBenchSVGColour(std::uint32_t rgb) { return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')); }

inline QString kesBenchCardSceneSVG(int layers)
{
    QString svg;
    QTextStream out(&svg);
    const QString fill = kesBenchSVGColour(kKesBenchCardFill), stroke = kesBenchSVGColour(kKesBenchCardStroke);
    const KesBenchChildFrame &oval = kKesBenchOvalFrame, &gradient = kKesBenchGradientFrame, &text = kKesBenchTextFrame;
    out << "<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080' viewBox='0 0 1920 1080'>\n"
        << "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
        << "</linearGradient><filter id='s' x='-20%' y='-20%' width='140%' height='140%'>"
        // The shadow as a chain of the basic filters (the peer draws no element of a drop-shadow filter).
        << "<feGaussianBlur in='SourceAlpha' stdDeviation='" << kKesBenchShadowBlur << "'/><feOffset dy='" << kKesBenchShadowOffsetY
        << "' result='b'/><feFlood flood-opacity='" << kKesBenchShadowAlpha << "'/>"
        << "<feComposite in2='b' operator='in'/><feMerge><feMergeNode/><feMergeNode in='SourceGraphic'/></feMerge></filter></defs>\n"
        << "<rect width='1920' height='1080' fill='white'/>\n";
    const QString star = kesBenchSVGCorners(kKesBenchStarFrame, kKesBenchStarPoints, kKesBenchStarRatio);
    const QString polygon = kesBenchSVGCorners(kKesBenchPolygonFrame, kKesBenchPolygonSides, 0);
    // The text's baseline: the top of its box and the font's ascent.
    const double baseline = text.y + kKesBenchTextSize * kKesBenchSVGTextAscent;
    for (int card = 0; card < layers / 6; ++card) {
        out << "<g transform='translate(" << kesBenchCardX(card) << ' ' << kesBenchCardY(card) << ")'>"
            << "<rect width='" << kKesBenchCardWidth - 4 << "' height='" << kKesBenchCardHeight - 4 << "' fill='" << fill << "' stroke='" << stroke
            << "' stroke-width='" << kKesBenchCardStrokeWidth << "' filter='url(#s)'/>"
            << "<ellipse cx='" << oval.x + oval.w / 2 << "' cy='" << oval.y + oval.h / 2 << "' rx='" << oval.w / 2 << "' ry='" << oval.h / 2
            << "' fill='red'/>"
            << "<polygon points='" << star << "' fill='" << fill << "' stroke='" << stroke << "' stroke-width='" << kKesBenchShapeStrokeWidth << "'/>"
            << "<rect x='" << gradient.x << "' y='" << gradient.y << "' width='" << gradient.w << "' height='" << gradient.h << "' fill='url(#g)'/>"
            << "<polygon points='" << polygon << "' fill='" << fill << "' stroke='" << stroke << "' stroke-width='" << kKesBenchShapeStrokeWidth << "'/>"
            << "<text x='" << text.x << "' y='" << baseline << "' font-family='Inter' font-size='" << kKesBenchTextSize << "' fill='black'>"
            << kesBenchCardText(card) << "</text></g>\n";
    }
    out << "</svg>\n";
    return svg;
}
