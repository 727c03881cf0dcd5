/*
 * Keeps one process-wide map from face, size and glyph to an outline built at the origin, and
 * hands out moved copies of it. The lock is held only to search and to store; on a miss the
 * outline is built between the two, unlocked. Placing adds the outline's own minimum to the
 * requested origin, and the copy keeps the same elements, so placements differ only in their
 * bounds.
 */
#include "Orvo/Paths/OrvoGlyphPaths.h"

#include <functional>
#include <mutex>
#include <unordered_map>

namespace {

struct OrvoGlyphKey {
    const ct::FontMember *member;
    double size;
    ct::Glyph glyph;
    bool operator==(const OrvoGlyphKey &o) const { return member == o.member && size == o.size && glyph == o.glyph; }
};

struct OrvoGlyphKeyHash {
    std::size_t operator()(const OrvoGlyphKey &k) const
    {
        return std::hash<const void *>()(k.member) ^ (std::hash<double>()(k.size) * 31) ^ (std::size_t(k.glyph) << 7);
    }
};

// The shape of a glyph: its outline at the origin, and where its bounds
// begin relative to the baseline origin.
struct OrvoGlyphShape {
    OrvoPathPtr path;
    OrvoFloat2 minimum{0, 0};
};

constexpr std::size_t kOrvoGlyphShapes = 50'000;

std::mutex &orvoGlyphLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<OrvoGlyphKey, OrvoGlyphShape, OrvoGlyphKeyHash> &orvoGlyphShapes()
{
    static std::unordered_map<OrvoGlyphKey, OrvoGlyphShape, OrvoGlyphKeyHash> shapes;
    return shapes;
}

OrvoGlyphShape orvoGlyphShape(const ct::Font &font, ct::Glyph glyph)
{
    // The face is compared by the address of its member object, so two such objects alive together
    // have separate entries.
    const OrvoGlyphKey key{&font.member(), font.size(), glyph};
    {
        const std::lock_guard<std::mutex> guard(orvoGlyphLock());
        const auto found = orvoGlyphShapes().find(key);
        if (found != orvoGlyphShapes().end()) return found->second;
    }
    // Glyph space is y up on the baseline; the layer's space is y down.
    const cg::AffineTransform flip(1, 0, 0, -1, 0, 0);
    OrvoGlyphShape shape;
    shape.path = OrvoPath::pathFromCGPath(font.createPathForGlyph(glyph, &flip), false);
    if (shape.path) shape.minimum = shape.path->bounds().min;
    // Another thread may have stored this key meanwhile; emplace then keeps that entry, and this
    // call returns its own equal shape.
    const std::lock_guard<std::mutex> guard(orvoGlyphLock());
    // Clearing drops only the map's references; a shape already copied out keeps its path alive.
    if (orvoGlyphShapes().size() >= kOrvoGlyphShapes) orvoGlyphShapes().clear();
    orvoGlyphShapes().emplace(key, shape);
    return shape;
}

} // namespace

OrvoPathPtr OrvoGlyphPaths::placedGlyph(const ct::Font &font, ct::Glyph glyph, cg::Point origin)
{
    const OrvoGlyphShape shape = orvoGlyphShape(font, glyph);
    if (!shape.path) return nullptr;
    return OrvoPath::pathByPlacing(*shape.path, OrvoFloat2{float(origin.x + shape.minimum.x), float(origin.y + shape.minimum.y)});
}

std::size_t OrvoGlyphPaths::cachedGlyphCount()
{
    const std::lock_guard<std::mutex> guard(orvoGlyphLock());
    return orvoGlyphShapes().size();
}
