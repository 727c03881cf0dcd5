#pragma once
// The coverage fills of a renderer's paths (Paths/OrvoCoverageFill.h), made
// so that a frame never waits long for one. A fill whose raster is small
// (its larger side at most kOrvoPathFillSynchronousSide pixels: some 20 ms
// for a path of 10,000 points, bench/orvo/RESULTS.md) is made on the spot.
// A larger one, when the renderer draws for the screen (makesFillsAside),
// is made on a worker thread of its own while the path's last fill at
// another scale stands in for it (a path that has none gets one made on the
// spot at the largest scale whose raster is small); the pass counts every
// stand-in it draws (OrvoContext::pathStandInsDrawn), so that nothing drawn
// with one is kept in the surface cache, and the screen draws again while a
// fill asked for in its last pass is still being made. A fill no pass asks
// for any more is given up (its worker stops at its next line). Offscreen
// renderers make every fill on the spot, so their pictures are final.
// Main thread only; the workers touch nothing but their own job.

#include "Orvo/Device/OrvoResourceContext.h"
#include "Orvo/Device/OrvoTriangles.h"
#include "Orvo/Paths/OrvoPath.h"

#include <memory>
#include <vector>

class OrvoContext;

constexpr std::int64_t kOrvoPathFillSynchronousSide = 512;

class OrvoPathFills {
public:
    bool makesFillsAside() const { return m_makesFillsAside; }
    void setMakesFillsAside(bool aside) { m_makesFillsAside = aside; }

    // Stores the key's fill in the resources when it is made now or was
    // made by a worker since; otherwise starts its worker (once) and counts
    // a stand-in in the context.
    void addFillIfMissing(const OrvoPathKeyPtr &key, OrvoContext &context, OrvoResourceContext &resources);
    // The path's most recent fill at any scale, or nullptr.
    OrvoTrianglesPtr standInForKey(const OrvoPathKeyPtr &key) const;
    // Whether a fill asked for at the moment (the triangle cache's, so the
    // last pass) is still being made or waits to be stored. Gives up the
    // others.
    bool hasPendingFills(std::uint64_t moment);

    struct Job;

private:
    struct Pending {
        OrvoPathKeyPtr key;
        std::shared_ptr<Job> job;
        std::uint64_t askedMoment;
    };
    struct Recent {
        OrvoPathKeyPtr key;
        OrvoTrianglesPtr triangles;
    };

    void store(const OrvoPathKeyPtr &key, OrvoPoint2DBuffer vertices, OrvoContext &context, OrvoResourceContext &resources);
    void giveUpUnaskedFills(std::uint64_t moment);

    bool m_makesFillsAside = false;
    std::vector<Pending> m_pending;
    // The last fills made, newest last, a few: the stand-ins.
    std::vector<Recent> m_recent;
};
