/*
 * Recognises a rounded rectangle by walking the ring once and sorting it into four sides and four
 * corner circles. The sides, extended until they meet, go through QXRectangle to give the
 * enclosing rectangle, and the circles supply the corner radius. Any vertex or arc that does not
 * fit ends the attempt with nil.
 */
#include "ShapeDetection/Detectors/QXRoundrect.h"

#include "ShapeDetection/Detectors/QXEllipse.h"
#include "platform/core/KesFormat.h"

QXRoundrectPtr QXRoundrect::createFromPolybezier(const QXPolybezierPtr &polybezier)
{
    if (!polybezier || (polybezier->count() != 8 && polybezier->count() != 6)) return nullptr;
    const std::vector<QXVertexPtr> &ring = polybezier->vertices();
    std::vector<QXVertexPtr> sides;
    std::vector<QXEllipsePtr> circles;
    bool previousArc = false;
    bool firstArc = false;
    for (std::size_t index = 0; index < ring.size(); ++index) {
        const QXVertexPtr &vertex = ring[index];
        if (vertex->isSharp()) return nullptr;
        // Index 0 is exempt because its predecessor has not been seen. If the ring both starts and
        // ends with a line, four arcs leave three gaps plus two ends, so five sides are collected
        // and the count check refuses them.
        if (vertex->isSucceededByLine()) {
            // Two straight sides in a row are no rounded corner between them.
            if (!previousArc && index != 0) return nullptr;
            sides.push_back(vertex);
            previousArc = false;
        } else {
            const QXEllipsePtr ellipse = QXEllipse::ellipseBetweenVertex(*vertex, *polybezier->successorOfVertex(vertex.get()));
            const QXEllipsePtr circle = ellipse ? ellipse->circleWithTolerance(0.2) : nullptr;
            if (!circle) return nullptr;
            // A side of zero length between two arcs.
            if (previousArc) sides.push_back(vertex);
            // The pair formed by the last and the first arc is seen only here. For arc, line, arc,
            // arc, line, arc the sides are vertices 1, 3, 4 and 0, still in ring order.
            if (firstArc && index + 1 == ring.size()) sides.push_back(ring.front());
            circles.push_back(circle);
            previousArc = true;
        }
        if (index == 0) firstArc = previousArc;
    }
    if (circles.size() != 4 || sides.size() != 4) return nullptr;
    std::array<QXSegment, 4> segments;
    // A zero-length side has no end point of its own, so each segment is built from its vertex and
    // the direction in which the contour leaves it.
    for (std::size_t i = 0; i < 4; ++i) segments[i] = {sides[i]->position(), QXPointAdd(sides[i]->position(), sides[i]->succeedingDirection())};
    const QXRectanglePtr rectangle = QXRectangle::rectangleFromLineSegments(segments);
    if (!rectangle) return nullptr;
    for (std::size_t i = 0; i < 4; ++i)
        if (!QXEqualValues(circles[i]->radius().width, circles[(i + 1) % 4]->radius().width)) return nullptr;
    auto roundrect = create();
    roundrect->setCenter(rectangle->center());
    roundrect->setSize(rectangle->size());
    roundrect->setRotation(rectangle->rotation());
    roundrect->setCornerRadius(circles[0]->radius().width);
    return roundrect;
}

bool QXRoundrect::isEqual(const KesObject *other) const
{
    const auto *roundrect = dynamic_cast<const QXRoundrect *>(other);
    return roundrect && QXEqualPoints(m_center, roundrect->m_center) && QXEqualSizes(m_size, roundrect->m_size) &&
           QXEqualValues(m_rotation, roundrect->m_rotation) && QXEqualValues(m_cornerRadius, roundrect->m_cornerRadius);
}

QString QXRoundrect::description() const
{
    return KesFormat("Roundrect: %@ %@ %@ ^%@", QXStringFromPoint(m_center), QXStringFromAngle(m_rotation), QXStringFromSize(m_size),
                     QXStringFromValue(m_cornerRadius));
}
