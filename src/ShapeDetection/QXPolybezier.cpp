/*
 * Builds a closed ring of vertices from path elements and answers questions about it.
 * parseSegmentCount drives a block that calls moveTo, lineTo, curveVia and close, which share the
 * last point, the last control and the subpath flags. A vertex is made only when the segment
 * leaving it arrives, since it needs the controls on both sides; the first one therefore waits
 * until the contour has returned to it. After parsing, the queries treat the ring as cyclic, so
 * the last vertex is followed by the first.
 */
#include "ShapeDetection/QXPolybezier.h"

#include "ShapeDetection/Utilities/QXArithmetics.h"
#include "platform/core/KesFormat.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {
// The exact bytes of a point, as two boxed points compare (so -0 and 0 differ).
std::pair<std::uint64_t, std::uint64_t> QXPositionKey(cg::Point p) { return {std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y)}; }

// Gives vertices() something to return by reference when there is no ring; being static, it
// outlives the call.
const std::vector<QXVertexPtr> &QXNoVertices()
{
    static const std::vector<QXVertexPtr> none;
    return none;
}
} // namespace

QXPolybezierPtr QXPolybezier::polybezierFromNSBezierPath(const ns::BezierPath &path) { return QXNSBezierPathPolybezier::polybezierWithNSBezierPath(path); }

std::shared_ptr<QXPolybezier> QXPolybezier::polybezierWithBounds(const cg::Rect &bounds)
{
    if (bounds.isNull() || QXEqualRects(bounds, cg::Rect::zero())) return nullptr;
    return std::make_shared<QXPolybezier>(bounds);
}

QXPolybezierPtr QXNSBezierPathPolybezier::polybezierWithNSBezierPath(const ns::BezierPath &path)
{
    // The bounds are asked for only when the path has elements; an empty one gets the null
    // rectangle and is refused below.
    const cg::Rect bounds = path.isEmpty() ? cg::Rect::null() : path.bounds();
    if (bounds.isNull() || QXEqualRects(bounds, cg::Rect::zero())) return nullptr;
    auto polybezier = std::make_shared<QXNSBezierPathPolybezier>(bounds);
    const bool parsed = polybezier->parseSegmentCount(path.elementCount(), [&](std::size_t index) {
        cg::Point points[3] = {cg::PointZero, cg::PointZero, cg::PointZero};
        switch (path.elementAtIndex(index, points)) {
        case ns::BezierPathElement::MoveTo: return polybezier->moveTo(points[0]);
        case ns::BezierPathElement::LineTo: return polybezier->lineTo(points[0]);
        case ns::BezierPathElement::CurveTo: return polybezier->curveVia(points[0], points[1], points[2]);
        case ns::BezierPathElement::ClosePath: return polybezier->close();
        }
        // Reached by element kinds without a case above, such as quadratic curves; false stops the
        // parse.
        return false;
    });
    if (!parsed) return nullptr;
    return polybezier;
}

bool QXPolybezier::parseSegmentCount(std::size_t count, const std::function<bool(std::size_t)> &block)
{
    if (m_mutableVertices) return false;
    m_isParsing = true;
    m_mutableVertices.emplace();
    m_mutableVertices->reserve(count);
    m_positions.emplace();
    m_positions->reserve(count);
    bool succeeded = true;
    for (std::size_t index = 0; index < count && succeeded; ++index) succeeded = block(index);
    // The first vertex has to be in place before redundant ones are removed, so that the whole
    // ring is examined, including the start of the contour.
    if (succeeded && QXEqualPoints(m_lastPoint, m_initialPoint) && addInitialVertex()) {
        removeRedundantFromMutableVertices(*m_mutableVertices);
    } else {
        succeeded = false;
        m_mutableVertices.reset();
    }
    m_positions.reset();
    m_isParsing = false;
    return succeeded;
}

bool QXPolybezier::moveTo(cg::Point p)
{
    if (!m_isParsing) return false;
    // A move after the close (as many path builders emit) is harmless.
    if (m_didFinishSubpath) return true;
    m_didBeginSubpath = true;
    m_lastPoint = p;
    m_lastControl = cg::PointZero;
    return true;
}

// Putting the controls on the two end points makes both relative controls zero.
bool QXPolybezier::lineTo(cg::Point p) { return curveVia(m_lastPoint, p, p); }

bool QXPolybezier::curveVia(cg::Point control1, cg::Point control2, cg::Point p)
{
    if (!m_isParsing || !m_didBeginSubpath || m_didFinishSubpath) return false;
    // Only end points are compared, so a curve that loops back to its own start is dropped as
    // well. The last point stays put, and the next segment starts from there.
    if (QXEqualPoints(m_lastPoint, p)) return true;
    // The vertex belongs to the start of this segment, so it must be made before the last point
    // and control move on. Drawing (0, 0), (100, 0), (100, 50) makes no vertex for the first line
    // and (100, 0) for the second.
    const bool added = addVertexAtLastPointWithSuccedingControl(QXPointSubtract(control1, m_lastPoint));
    m_lastPoint = p;
    m_lastControl = QXPointSubtract(control2, p);
    return added;
}

bool QXPolybezier::close()
{
    if (!m_isParsing || !m_didBeginSubpath) return false;
    // The closing side has to be drawn before the finish flag is set, because curveVia refuses to
    // draw afterwards.
    if (!QXEqualPoints(m_lastPoint, m_initialPoint)) lineTo(m_initialPoint);
    m_didFinishSubpath = true;
    return true;
}

bool QXPolybezier::addVertexAtLastPointWithSuccedingControl(cg::Point control)
{
    // The start is only remembered here, as its incoming control is known once the last segment
    // has been read. The index goes from 0 to 1 and then stays there.
    if (m_vertexIndex == 0) {
        m_initialPoint = m_lastPoint;
        m_initialControl = control;
        m_vertexIndex = 1;
        return true;
    }
    QXVertexPtr vertex = vertexAtLastPointWithSucceedingControl(control);
    if (!vertex) return false;
    m_mutableVertices->push_back(std::move(vertex));
    return true;
}

QXVertexPtr QXPolybezier::vertexAtLastPointWithSucceedingControl(cg::Point control)
{
    auto vertex = std::make_shared<const QXVertex>(std::static_pointer_cast<const QXPolybezier>(self()), m_lastPoint, m_lastControl, control);
    // insert reports false for a position already made, which fails the parse. Points that differ
    // in a single bit still count as distinct here.
    if (!m_positions->insert(QXPositionKey(m_lastPoint)).second) return nullptr;
    return vertex;
}

bool QXPolybezier::addInitialVertex()
{
    // The end may miss the start by the tolerance, so the exact start position is restored. The
    // last control is left alone: it comes from the final segment and becomes this vertex's
    // incoming control.
    m_lastPoint = m_initialPoint;
    QXVertexPtr vertex = vertexAtLastPointWithSucceedingControl(m_initialControl);
    if (!vertex) return false;
    m_mutableVertices->insert(m_mutableVertices->begin(), std::move(vertex));
    return true;
}

void QXPolybezier::removeRedundantFromMutableVertices(std::vector<QXVertexPtr> &vertices)
{
    for (std::size_t i = 0; i < vertices.size();) {
        const QXVertex &vertex = *vertices[i];
        // Both neighbouring segments must be lines, so a smooth join between a side and an arc
        // stays; rounded rectangles are recognised by those. After an erase the next vertex sits
        // at i, hence no increment.
        if (QXIsStraightAngle(vertex.angle()) && vertex.isPrecededByLine() && vertex.isSucceededByLine())
            vertices.erase(vertices.begin() + long(i));
        else
            ++i;
    }
}

const std::vector<QXVertexPtr> &QXPolybezier::vertices() const { return m_mutableVertices ? *m_mutableVertices : QXNoVertices(); }

QXVertexPtr QXPolybezier::vertexForIndex(long index) const
{
    const std::vector<QXVertexPtr> &ring = vertices();
    if (ring.empty()) return nullptr;
    const long count = long(ring.size());
    // The remainder takes the sign of the index: with four vertices, -1 gives -1 and is lifted to
    // 3.
    long remainder = index % count;
    if (remainder < 0) remainder += count;
    return ring[std::size_t(remainder)];
}

std::size_t QXPolybezier::indexOfVertex(const QXVertex *vertex) const
{
    const std::vector<QXVertexPtr> &ring = vertices();
    // Vertices are matched by address, so an equal vertex of another polybezier is not found.
    for (std::size_t index = 0; index < ring.size(); ++index)
        if (ring[index].get() == vertex) return index;
    return ring.size();
}

QXVertexPtr QXPolybezier::predecessorOfVertex(const QXVertex *vertex) const
{
    const std::size_t index = indexOfVertex(vertex);
    // Without this test the count would wrap round to a real vertex: for a ring of four, 4 - 1
    // gives the last one.
    if (index == vertices().size()) return nullptr;
    return vertexForIndex(long(index) - 1);
}

QXVertexPtr QXPolybezier::successorOfVertex(const QXVertex *vertex) const
{
    const std::size_t index = indexOfVertex(vertex);
    if (index == vertices().size()) return nullptr;
    return vertexForIndex(long(index) + 1);
}

bool QXPolybezier::containsCurvedVertices() const
{
    for (const QXVertexPtr &vertex : vertices())
        if (vertex->isCurved()) return true;
    return false;
}

double QXPolybezier::commonDistanceBetweenVertices() const
{
    const std::vector<QXVertexPtr> &ring = vertices();
    double common = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t index = 0; index < ring.size(); ++index) {
        const double distance = QXPointDistance(ring[index]->position(), ring[(index + 1) % ring.size()]->position());
        if (index == 0)
            common = distance;
        else if (!QXEqualValues(common / distance, 1))
            return std::numeric_limits<double>::quiet_NaN();
    }
    return common;
}

ns::BezierPathPtr QXPolybezier::bezierPath() const
{
    ns::BezierPathPtr path = ns::BezierPath::bezierPath();
    const std::vector<QXVertexPtr> &ring = vertices();
    if (ring.empty()) return path;
    path->moveToPoint(ring.front()->position());
    // The index runs up to the count itself, where the modulo leads back to the first vertex and
    // draws the closing side.
    for (std::size_t index = 1; index <= ring.size(); ++index) {
        const QXVertex &previous = *ring[index - 1];
        const QXVertex &vertex = *ring[index % ring.size()];
        path->curveToPoint(vertex.position(), previous.absoluteSucceedingControl(), vertex.absolutePrecedingControl());
    }
    return path;
}

bool QXPolybezier::isEqual(const KesObject *other) const
{
    const auto *polybezier = dynamic_cast<const QXPolybezier *>(other);
    if (!polybezier) return false;
    if (!QXEqualRects(m_bounds, polybezier->m_bounds)) return false;
    const std::vector<QXVertexPtr> &mine = vertices();
    const std::vector<QXVertexPtr> &theirs = polybezier->vertices();
    if (mine.size() != theirs.size()) return false;
    // Vertices are compared in order, so the same contour started at another vertex is not equal.
    for (std::size_t index = 0; index < mine.size(); ++index)
        if (!mine[index]->isEqual(theirs[index].get())) return false;
    return true;
}

KesHashValue QXPolybezier::hash() const
{
    KesHashValue verticesHash = vertices().size();
    for (const QXVertexPtr &vertex : vertices()) verticesHash = verticesHash * 31 + vertex->hash();
    return QXValueWithCGRect(m_bounds)->hash() ^ verticesHash;
}

QString QXPolybezier::description() const { return KesFormat("%lu vertices, %@", static_cast<unsigned long>(count()), QXStringFromRect(m_bounds)); }

QString QXPolybezier::debugDescription() const
{
    QString text = KesFormat("<%@ %p: ", className(), static_cast<const void *>(this));
    text += KesFormat("%@\n", QXStringFromRect(m_bounds));
    for (const QXVertexPtr &vertex : vertices()) text += KesFormat("  %@\n", vertex->debugDescription());
    return text + QStringLiteral(">");
}
