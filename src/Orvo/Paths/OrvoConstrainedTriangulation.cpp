// The only source that includes CGAL: its triangulation headers are large
// and slow to compile, so they stay out of every header and every other unit.
// Its checks stay on in optimised builds too (CGAL_DEBUG): with them a
// degenerate input raises an exception that answers false, without them it
// would run on into undefined behaviour.
#ifndef CGAL_DEBUG
#define CGAL_DEBUG 1
#endif

#include "Orvo/Paths/OrvoConstrainedTriangulation.h"

#include "platform/core/KesLog.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <deque>
#include <exception>

namespace {

// The number of constraints crossed to reach a face from outside: odd is
// inside the outer contour and outside every hole. -1 until visited.
struct OrvoCDTFaceInfo {
    int nesting = -1;
};

using OrvoCDTKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using OrvoCDTVertexBase = CGAL::Triangulation_vertex_base_2<OrvoCDTKernel>;
using OrvoCDTFaceInfoBase = CGAL::Triangulation_face_base_with_info_2<OrvoCDTFaceInfo, OrvoCDTKernel>;
using OrvoCDTFaceBase = CGAL::Constrained_triangulation_face_base_2<OrvoCDTKernel, OrvoCDTFaceInfoBase>;
using OrvoCDTDataStructure = CGAL::Triangulation_data_structure_2<OrvoCDTVertexBase, OrvoCDTFaceBase>;
using OrvoCDT = CGAL::Constrained_Delaunay_triangulation_2<OrvoCDTKernel, OrvoCDTDataStructure, CGAL::Exact_predicates_tag>;
using OrvoCDTPoint = OrvoCDT::Point;

void orvoCDTInsertPolyline(OrvoCDT &cdt, const OrvoTriPolyline &polyline)
{
    if (polyline.size() < 2) return;
    OrvoCDT::Vertex_handle first = cdt.insert(OrvoCDTPoint(polyline.front().x, polyline.front().y));
    OrvoCDT::Vertex_handle previous = first;
    for (std::size_t i = 1; i <= polyline.size(); ++i) {
        const OrvoCDT::Vertex_handle next = i < polyline.size() ? cdt.insert(OrvoCDTPoint(polyline[i].x, polyline[i].y)) : first;
        // A repeated point is one vertex; an edge from it to itself is nothing.
        if (next != previous) cdt.insert_constraint(previous, next);
        previous = next;
    }
}

// Flood fill from the infinite face: crossing a constrained edge raises the
// nesting by one.
void orvoCDTMarkNesting(OrvoCDT &cdt)
{
    std::deque<std::pair<OrvoCDT::Face_handle, int>> pending{{cdt.infinite_face(), 0}};
    std::deque<OrvoCDT::Edge> borders;
    while (!pending.empty()) {
        const auto [start, nesting] = pending.front();
        pending.pop_front();
        if (start->info().nesting != -1) continue;
        std::deque<OrvoCDT::Face_handle> queue{start};
        start->info().nesting = nesting;
        while (!queue.empty()) {
            const OrvoCDT::Face_handle face = queue.front();
            queue.pop_front();
            for (int i = 0; i < 3; ++i) {
                const OrvoCDT::Face_handle neighbour = face->neighbor(i);
                if (neighbour->info().nesting != -1) continue;
                if (cdt.is_constrained(OrvoCDT::Edge(face, i))) {
                    pending.emplace_back(neighbour, nesting + 1);
                } else {
                    neighbour->info().nesting = nesting;
                    queue.push_back(neighbour);
                }
            }
        }
    }
}

} // namespace

bool OrvoTriangulateConstrainedPolygon(const OrvoTriPolyline &outer, const std::vector<OrvoTriPolyline> &holes, OrvoPoint2DBuffer &output)
{
    try {
        OrvoCDT cdt;
        orvoCDTInsertPolyline(cdt, outer);
        for (const OrvoTriPolyline &hole : holes) orvoCDTInsertPolyline(cdt, hole);
        if (cdt.dimension() < 2) return true;
        orvoCDTMarkNesting(cdt);
        OrvoPoint2DBuffer triangles;
        triangles.reserve(3 * cdt.number_of_faces());
        for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face) {
            if (face->info().nesting % 2 != 1) continue;
            for (int i = 0; i < 3; ++i) {
                const OrvoCDTPoint &p = face->vertex(i)->point();
                triangles.append(OrvoFloat2{float(p.x()), float(p.y())});
            }
        }
        output.appendBuffer(triangles);
        return true;
    } catch (const std::exception &e) {
        KesLog("Path triangulation refused a polygon of %lu points and %lu holes; it draws nothing (%s)", (unsigned long)outer.size(),
               (unsigned long)holes.size(), e.what());
        return false;
    }
}
