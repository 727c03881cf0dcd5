#pragma once
// A growable array of float points: the polylines a render path flattens
// into and the triangle vertices made from them, 8 bytes a point, one after
// another, so the vertices go to the GPU as they lie. A plain value: copies
// are independent, equality compares the points exactly (NaN never equal).

#include "Orvo/Surfaces/OrvoUtilities.h"
#include "platform/core/KesAssert.h"

#include <cstddef>
#include <vector>

class OrvoPoint2DBuffer {
public:
    OrvoPoint2DBuffer() = default;
    // A copy of the points.
    OrvoPoint2DBuffer(const OrvoFloat2 *points, std::size_t count) : m_points(points, points + count) {}

    const OrvoFloat2 *points() const { return m_points.data(); }
    std::size_t count() const { return m_points.size(); }
    std::size_t sizeInBytes() const { return m_points.size() * sizeof(OrvoFloat2); }
    const std::vector<OrvoFloat2> &data() const { return m_points; }
    const OrvoFloat2 &operator[](std::size_t i) const { return m_points[i]; }

    void append(OrvoFloat2 point) { m_points.push_back(point); }
    // Floats as (x, y) pairs; the number must be even.
    void appendFloats(const float *floats, std::size_t count)
    {
        KES_ASSERT(count % 2 == 0, "count % 2 == 0");
        m_points.reserve(m_points.size() + count / 2);
        for (std::size_t i = 0; i < count; i += 2) m_points.push_back(OrvoFloat2{floats[i], floats[i + 1]});
    }
    void appendBuffer(const OrvoPoint2DBuffer &other) { m_points.insert(m_points.end(), other.m_points.begin(), other.m_points.end()); }
    void reserve(std::size_t morePoints) { m_points.reserve(m_points.size() + morePoints); }

    bool isEqual(const OrvoPoint2DBuffer &other) const
    {
        if (other.count() != count()) return false;
        for (std::size_t i = 0; i < count(); ++i)
            if (!OrvoFloat2Equal(m_points[i], other.m_points[i])) return false;
        return true;
    }
    friend bool operator==(const OrvoPoint2DBuffer &a, const OrvoPoint2DBuffer &b) { return a.isEqual(b); }

private:
    std::vector<OrvoFloat2> m_points;
};
