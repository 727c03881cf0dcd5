/*
 * Collects the image bytes used by a model's layers and libraries, re-reading only objects it has
 * no entry for. Each call builds a fresh table, moving over entries from the previous one whose
 * object is still in use, and then replaces the old table with it. This relies on an edit
 * producing a new layer or library object: one changed in place would keep its old list.
 */
#include "canvas/KesCanvasImageData.h"

#include "model/KesLayer.h"
#include "model/KesLibrary.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "values/KesImageResource.h"

#include <unordered_set>

namespace {

void kesCanvasAppendImageData(std::vector<QByteArray> &data, const ns::MutableSetPtr &resources)
{
    if (!resources) return;
    // Resources of other kinds fail the cast and are skipped; a null set adds nothing.
    for (const KesObjectPtr &resource : resources->allObjects())
        if (const auto image = kes_cast<KesImageResource>(resource)) data.push_back(image->data());
}

} // namespace

const std::vector<QByteArray> &KesCanvasImageData::dataOfLayerTree(const KesLayerPtr &layer, Entries &next)
{
    // The new table must be asked first: an entry already moved out of m_entries has lost its
    // object and would fail the test below.
    if (const auto known = next.find(layer.get()); known != next.end()) return known->second.data;
    if (auto kept = m_entries.find(layer.get()); kept != m_entries.end() && kept->second.object == layer) {
        // The same layer object: its tree is unchanged.
        return next.emplace(layer.get(), std::move(kept->second)).first->second.data;
    }
    Entry entry{layer, {}};
    kesCanvasAppendImageData(entry.data, layer->allTransitiveResourcesWithMode(KesResourceSetMode_Identity));
    for (const KesLayerPtr &sublayer : layer->sublayers()) {
        // The reference points into next and stays valid while the map grows, because
        // unordered_map doesn't move its elements on a rehash.
        const std::vector<QByteArray> &below = dataOfLayerTree(sublayer, next);
        entry.data.insert(entry.data.end(), below.begin(), below.end());
    }
    return next.emplace(layer.get(), std::move(entry)).first->second.data;
}

std::vector<QByteArray> KesCanvasImageData::imageDataOfModel(const KesModel &model)
{
    Entries next;
    std::vector<QByteArray> data;
    for (const KesScenePtr &scene : model.scenes()) {
        if (const KesLayerPtr &root = scene->rootLayer()) {
            const std::vector<QByteArray> &tree = dataOfLayerTree(root, next);
            data.insert(data.end(), tree.begin(), tree.end());
        }
        const KesLibraryPtr &library = scene->library();
        if (!library) continue;
        auto kept = m_entries.find(library.get());
        Entry entry;
        if (kept != m_entries.end() && kept->second.object == library) {
            entry = std::move(kept->second);
        } else {
            entry.object = library;
            kesCanvasAppendImageData(entry.data, library->allTransitiveResourcesWithMode(KesResourceSetMode_Identity));
        }
        // Copied out before the next line moves the entry away.
        data.insert(data.end(), entry.data.begin(), entry.data.end());
        next.emplace(library.get(), std::move(entry));
    }
    // What the model no longer reaches is let go.
    m_entries = std::move(next);
    // A picture several layers share is one texture.
    std::unordered_set<const char *> seen;
    // Compares buffer addresses, not contents: A, B, A over one shared buffer becomes A, B, while
    // equal bytes in separate buffers both stay.
    std::erase_if(data, [&](const QByteArray &bytes) { return !seen.insert(bytes.constData()).second; });
    return data;
}
