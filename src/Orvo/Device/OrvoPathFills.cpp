/*
 * Turns paths into triangles, at once or on a detached thread, and sees that a path still being
 * worked on has something to draw. Requests enter through addFillIfMissing, which either stores a
 * fill or leaves a job in m_pending for a later request of the same key to collect. Each stored
 * fill also enters m_recent, where standInForKey looks for substitutes. Jobs carry the moment they
 * were last asked for, and hasPendingFills drops those with another moment.
 */
#include "Orvo/Device/OrvoPathFills.h"

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Paths/OrvoCoverageFill.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

// What a worker and the main thread share: the worker writes the vertices,
// then sets done; the main thread reads them only after it sees done.
struct OrvoPathFills::Job {
    std::atomic<bool> done{false};
    // Set by the main thread and polled by the worker. It only asks for an early stop and guards
    // no data.
    std::atomic<bool> givenUp{false};
    OrvoPoint2DBuffer vertices;
};

namespace {

constexpr std::size_t kOrvoPathFillRecentCount = 16;

OrvoFloat2 orvoPathFillExtent(const OrvoPath &path)
{
    const OrvoBounds b = path.bounds();
    return OrvoFloat2Make(b.max.x - b.min.x, b.max.y - b.min.y);
}

double orvoPathFillSide(const OrvoPath &path, float scale)
{
    const OrvoFloat2 extent = orvoPathFillExtent(path);
    // The larger side in pixels: a path 300 by 40 at scale 2 gives 600, which is over the
    // synchronous limit of 512.
    return std::max(double(extent.x), double(extent.y)) * double(scale);
}

OrvoPoint2DBuffer orvoPathFillVertices(const OrvoPath &path, float scale, const std::atomic<bool> *givenUp = nullptr)
{
    return OrvoCoverageFillTriangles(path.flattenWithScale(scale), orvoPathFillExtent(path), scale, path.isEvenOdd(), givenUp);
}

} // namespace

void OrvoPathFills::store(const OrvoPathKeyPtr &key, OrvoPoint2DBuffer vertices, OrvoContext &context, OrvoResourceContext &resources)
{
    const OrvoTrianglesPtr triangles = OrvoTriangles::trianglesWithBuffer(std::move(vertices), context, true);
    resources.storeTriangles(triangles, key);
    // One entry per path, whatever its scale, so a newer fill replaces the older one and a path
    // redrawn at many scales can't push the others out.
    std::erase_if(m_recent, [&](const Recent &recent) { return recent.key->path()->isEqual(key->path().get()); });
    m_recent.push_back({key, triangles});
    if (m_recent.size() > kOrvoPathFillRecentCount) m_recent.erase(m_recent.begin());
}

void OrvoPathFills::giveUpUnaskedFills(std::uint64_t moment)
{
    std::erase_if(m_pending, [moment](const Pending &pending) {
        if (pending.askedMoment == moment) return false;
        // Raised before the entry goes, since the entry holds the main thread's only lasting
        // reference to the job.
        pending.job->givenUp = true;
        return true;
    });
}

void OrvoPathFills::addFillIfMissing(const OrvoPathKeyPtr &key, OrvoContext &context, OrvoResourceContext &resources)
{
    const OrvoPath &path = *key->path();
    const float scale = key->scale();
    if (!m_makesFillsAside || orvoPathFillSide(path, scale) <= double(kOrvoPathFillSynchronousSide)) {
        store(key, orvoPathFillVertices(path, scale), context, resources);
        return;
    }
    const std::uint64_t moment = resources.triangleCache().currentMoment();
    const auto found = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending &pending) { return pending.key->isEqual(key.get()); });
    if (found != m_pending.end()) {
        if (found->job->done.load(std::memory_order_acquire)) {
            // Erasing the entry destroys its reference to the job, so this copy keeps the vertices
            // alive until they are moved out.
            const std::shared_ptr<Job> job = found->job;
            m_pending.erase(found);
            store(key, std::move(job->vertices), context, resources);
            return;
        }
        // Renews the request, so that hasPendingFills keeps the job for this pass.
        found->askedMoment = moment;
    } else {
        // Another scale of the same path is not wanted any more.
        std::erase_if(m_pending, [&](const Pending &pending) {
            if (!pending.key->path()->isEqual(key->path().get())) return false;
            pending.job->givenUp = true;
            return true;
        });
        auto job = std::make_shared<Job>();
        // The thread holds its own references to the job and the path, so dropping the pending
        // entry, even while it runs, leaves it nothing dangling.
        std::thread([job, pathPtr = key->path(), scale] {
            job->vertices = orvoPathFillVertices(*pathPtr, scale, &job->givenUp);
            job->done.store(true, std::memory_order_release);
        }).detach();
        m_pending.push_back({key, job, moment});
    }
    if (!standInForKey(key)) {
        float coarse = scale;
        while (orvoPathFillSide(path, coarse) > double(kOrvoPathFillSynchronousSide)) coarse /= 2;
        store(OrvoPathKey::pathKeyWithPath(key->path(), coarse), orvoPathFillVertices(path, coarse), context, resources);
    }
    context.didDrawPathStandIn();
}

OrvoTrianglesPtr OrvoPathFills::standInForKey(const OrvoPathKeyPtr &key) const
{
    // Searched from the back, where store puts the newest fill.
    for (auto recent = m_recent.rbegin(); recent != m_recent.rend(); ++recent)
        if (recent->key->path()->isEqual(key->path().get())) return recent->triangles;
    return nullptr;
}

bool OrvoPathFills::hasPendingFills(std::uint64_t moment)
{
    giveUpUnaskedFills(moment);
    return !m_pending.empty();
}
