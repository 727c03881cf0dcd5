/*
 * Holds the single process-wide image exporter in a function-local static and takes one mutex
 * around both reading and replacing it, so a caller leaves with its own shared reference.
 */
#include "model/KesSceneImageExporter.h"

#include <mutex>

namespace {

std::mutex exporterLock;

std::shared_ptr<const KesSceneImageExporter> &exporter()
{
    static std::shared_ptr<const KesSceneImageExporter> installed;
    return installed;
}

} // namespace

std::shared_ptr<const KesSceneImageExporter> KesSceneImageExporter::installed()
{
    std::lock_guard<std::mutex> guard(exporterLock);
    return exporter();
}

void KesSceneImageExporter::install(std::shared_ptr<const KesSceneImageExporter> newExporter)
{
    std::lock_guard<std::mutex> guard(exporterLock);
    exporter() = std::move(newExporter);
}
