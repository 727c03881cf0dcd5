// Reading a whole history from the document file through the store, against
// the same rows read with SQLite alone, and one insert of a small edit.
//
// The file: 1,000 versions on one branch over a document of 5,000 layers in
// 100 groups of 50 under one scene; each version changes one layer, so it
// adds the layer, its group, the scene and a new root (4 objects).

#include "storage/KesServer_Local.h"

#include "KesBenchRawSQLite.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int layerCount = 5000;
constexpr int groupSize = 50;
// The division has to be exact. With a groupSize of 60 there would be 83 groups, layers 4980 to
// 4999 would belong to none of them, and editOne would index groups[83], one past the end.
constexpr int groupCount = layerCount / groupSize;
constexpr int versionCount = 1000;

// Builds the text by plain concatenation with no escaping, so kind must hold nothing that JSON
// would need escaped. For "Layer", 37 and 1 the name is "Layer 37" and the generation 1; the
// geometry and the rest are the same for every object.
QByteArray objectJSON(const char *kind, int number, int generation)
{
    QByteArray json = "{\"#c\":\"";
    json += kind;
    json += "\",\"name\":\"" + QByteArray(kind) + ' ' + QByteArray::number(number) + "\",\"generation\":" + QByteArray::number(generation);
    json += ",\"geometry\":{\"x\":12.5,\"y\":-40,\"width\":50,\"height\":50},\"opacity\":1,\"isVisible\":true}";
    return json;
}

struct History {
    // Declared before server because members are destroyed in reverse order: the store pointer is
    // let go before the directory holding its file is removed.
    QTemporaryDir dir;
    KesServer_LocalPtr server;
    // The IDs of the current state only. An edit overwrites the slots it changes, while the
    // objects under the old IDs stay in the file for the earlier versions.
    std::vector<KesCosmosIDPtr> layers, groups;
    KesCosmosIDPtr scene, root;
    KesVersionIDPtr head;
    KesBranchIDPtr trunk = KesBranchID::random();
    std::int64_t time = 0;

    // Adds a new scene over the current groups and a new root over that scene. It reads groups as
    // they stand, so changed groups must be stored there first, and it leaves the new ID in root,
    // which insert then takes for its version.
    std::vector<KesServerModelEntryPtr> newRoot(int generation)
    {
        std::vector<KesServerModelEntryPtr> models;
        scene = KesCosmosID::random();
        models.push_back(KesServerModelEntry::modelEntryWithCosmosID(scene, groups, objectJSON("Scene", 0, generation)));
        root = KesCosmosID::random();
        models.push_back(KesServerModelEntry::modelEntryWithCosmosID(root, std::vector<KesCosmosIDPtr>{scene}, objectJSON("Model", 0, generation)));
        return models;
    }

    void insert(std::vector<KesServerModelEntryPtr> models, int generation)
    {
        // The old head becomes the parent, so this must come before head is replaced below. The
        // null head of the first call also makes that version the initial one of its branch.
        auto version = KesServerVersionEntry::versionEntryWithVersionID(KesVersionID::random(), root, head, nullptr, head == nullptr,
                                                                        QStringLiteral("Edit %1").arg(generation), QStringLiteral("bench"), false, KesVersionKind_Normal,
                                                                        KesDocumentFormat_Current);
        head = version->versionID();
        auto branch = KesServerBranchEntry::branchEntryWithBranchID(trunk, head, QStringLiteral("Trunk"), KesBranchKind_Normal, false);
        // Every insert sends the branch entry again under the same trunk ID, now naming the new
        // head. A failed insert ends the process, so no benchmark runs over a partly built
        // history.
        server->insertVersionEntries({version}, models, {branch}, {}, trunk, time, [](const KesServerErrorPtr &error) {
            if (error) qFatal("insert failed: %s", qPrintable(error->description()));
        });
        ++time;
    }

    History()
    {
        server = KesServer_Local::serverWithURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("bench.tirra"))));
        std::vector<KesServerModelEntryPtr> models;
        for (int i = 0; i < layerCount; ++i) {
            layers.push_back(KesCosmosID::random());
            models.push_back(KesServerModelEntry::modelEntryWithCosmosID(layers.back(), std::vector<KesCosmosIDPtr>{}, objectJSON("Layer", i, 0)));
        }
        for (int g = 0; g < groupCount; ++g) {
            groups.push_back(KesCosmosID::random());
            // Group g takes the half-open range of layers from g * 50 to (g + 1) * 50, so group 2
            // holds layers 100 to 149. All the layers must exist by now.
            std::vector<KesCosmosIDPtr> children(layers.begin() + g * groupSize, layers.begin() + (g + 1) * groupSize);
            models.push_back(KesServerModelEntry::modelEntryWithCosmosID(groups.back(), children, objectJSON("Group", g, 0)));
        }
        for (auto &m : newRoot(0)) models.push_back(m);
        insert(models, 0);
        // Starts at 1 because the full document just inserted is version 0; the 999 edits bring
        // the count to the 1,000 that BM_ReadWholeHistory checks for.
        for (int v = 1; v < versionCount; ++v) insert(editOne(v), v);
    }

    std::vector<KesServerModelEntryPtr> editOne(int generation)
    {
        // The step of 37 shares no factor with 5000, so 5,000 edits in a row touch each layer
        // once. Generation 1 changes layer 37 in group 0, generation 2 layer 74 in group 1.
        const int layer = (generation * 37) % layerCount;
        const int group = layer / groupSize;
        std::vector<KesServerModelEntryPtr> models;
        // The order runs from the bottom up: the new layer ID must be in place before the group's
        // children are copied, and the new group ID before newRoot lists the groups. Otherwise the
        // new parents would still name the old objects.
        layers[layer] = KesCosmosID::random();
        models.push_back(KesServerModelEntry::modelEntryWithCosmosID(layers[layer], std::vector<KesCosmosIDPtr>{}, objectJSON("Layer", layer, generation)));
        groups[group] = KesCosmosID::random();
        std::vector<KesCosmosIDPtr> children(layers.begin() + group * groupSize, layers.begin() + (group + 1) * groupSize);
        models.push_back(KesServerModelEntry::modelEntryWithCosmosID(groups[group], children, objectJSON("Group", group, generation)));
        for (auto &m : newRoot(generation)) models.push_back(m);
        return models;
    }
};

History &history()
{
    // Built on the first call and then shared by every benchmark that asks for it, so edits made
    // by one are seen by those that run later.
    static History h;
    return h;
}

void BM_ReadWholeHistory(benchmark::State &state)
{
    // Fetched before the loop so that building the history is not timed.
    History &h = history();
    std::size_t objects = 0;
    for (auto _ : state) {
        // Only the head's root is asked for, and it reaches 5,000 layers, 100 groups, the scene
        // and itself: 5,102 objects. The layers, groups and scenes that edits replaced are not
        // reached from it.
        h.server->getVersionEntries(true, {h.root}, {}, true, true, 0,
                                    [&](const KesServerVersionEntries &versions, const KesServerModelEntries &models, const KesServerBranchEntries &,
                                        const KesServerTagEntries &, const KesBranchIDPtr &, std::int64_t, const KesServerErrorPtr &error) {
                                        if (error || versions->size() != versionCount) qFatal("read failed");
                                        objects = models->size();
                                    });
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_ReadWholeHistory)->Unit(benchmark::kMillisecond);

// The same rows with SQLite alone: the versions, branches and tags newer than
// 0 and the objects the head's root reaches, each row's columns copied out.
void BM_ReadWholeHistoryRawSQLite(benchmark::State &state)
{
    History &h = history();
    const QByteArray path = h.server->database()->databasePath().toUtf8();
    const QByteArray root = h.root->stringRepresentation().toLatin1();
    std::size_t objects = 0;
    for (auto _ : state) {
        // UNION, unlike UNION ALL, drops IDs already found, so an object with several parents is
        // followed once. The object query stands last because the counter is taken from lastRows.
        const KesBenchRawRows read = KesBenchReadRawRows(path, {
            "SELECT versionID, cosmosID, parentVersionID, secondaryParentVersionID, isInitialVersionOfNewBranch, info, user, isDeleted, kind, "
            "format FROM Version WHERE time > 0",
            "SELECT branchID, versionID, name, kind, isDeleted FROM Branch WHERE time > 0",
            "SELECT versionID, name FROM Tag WHERE time > 0",
            "WITH RECURSIVE Included(cosmosID) AS (SELECT ?1 UNION SELECT ModelChild.childCosmosID FROM ModelChild JOIN Included ON "
            "ModelChild.cosmosID = Included.cosmosID) SELECT DISTINCT Included.cosmosID, Model.json FROM Included JOIN Model ON "
            "Model.cosmosID = Included.cosmosID",
        }, root);
        objects = read.lastRows;
        // Keeps the compiler from dropping the read as unused work.
        benchmark::DoNotOptimize(read.bytes);
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_ReadWholeHistoryRawSQLite)->Unit(benchmark::kMillisecond);

// The shape of a long history as a document saves it: 10 scenes of 500
// layers, each layer with three style objects, and 1,000 versions that each
// change one layer, so that each adds the layer, its scene's root layer
// (naming its 500 sublayers), the scene and the model: about 44,000 objects
// holding 27 MB of text and 557,000 links.
struct OpeningHistory {
    static constexpr int scenes = 10, layersPerScene = 500, versions = 1000;
    QTemporaryDir dir;
    KesServer_LocalPtr server;
    // The model of each version, oldest first; BM_ReadForOpening asks for all of them at once.
    std::vector<KesCosmosIDPtr> modelIDs;

    // Writes the object's own ID and then one reference per child, in order, with a comma before
    // each but the first; no children gives an empty array. The same children also go to the model
    // entry as its links, so each reference is stored both as text and as a link.
    static QByteArray referencesJSON(const char *kind, const KesCosmosIDPtr &id, const std::vector<KesCosmosIDPtr> &children, int generation)
    {
        QByteArray json = "{\"#c\":\"" + QByteArray(kind) + "\",\"#r\":\"" + id->stringRepresentation().toLatin1() + "\",\"generation\":" +
                          QByteArray::number(generation) + ",\"name\":\"A layer of the benchmark\",\"opacity\":1,\"isVisible\":true,\"children\":[";
        for (std::size_t i = 0; i < children.size(); ++i)
            json += (i ? ",{\"#r\":\"" : "{\"#r\":\"") + children[i]->stringRepresentation().toLatin1() + "\"}";
        return json + "],\"frame\":{\"x\":12.5,\"y\":-40,\"width\":50,\"height\":50}}";
    }

    OpeningHistory()
    {
        server = KesServer_Local::serverWithURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("opening.tirra"))));
        std::vector<KesServerModelEntryPtr> models;
        std::vector<KesServerVersionEntryPtr> versionEntries;
        // Appends to models and returns the new ID for a parent to name. Since a parent needs its
        // children's IDs, children always come before their parents in the list.
        const auto add = [&](const char *kind, const std::vector<KesCosmosIDPtr> &children, int generation) {
            const KesCosmosIDPtr id = KesCosmosID::random();
            models.push_back(KesServerModelEntry::modelEntryWithCosmosID(id, children, referencesJSON(kind, id, children, generation)));
            return id;
        };
        // Both are given their full size here and not resized later, so the reference to a layer's
        // styles taken in the loop stays valid.
        std::vector<std::vector<KesCosmosIDPtr>> layers(scenes), layerStyles(scenes * layersPerScene);
        std::vector<KesCosmosIDPtr> sceneObjects, sceneIDs, rootStyles;
        for (int i = 0; i < 2; ++i) rootStyles.push_back(add("KesFill", {}, 0));
        for (int i = 0; i < 2; ++i) sceneObjects.push_back(add("KesLibrary", {}, 0));
        for (int s = 0; s < scenes; ++s) {
            for (int l = 0; l < layersPerScene; ++l) {
                std::vector<KesCosmosIDPtr> &styles = layerStyles[static_cast<std::size_t>(s * layersPerScene + l)];
                // Two colours, three styles and the layer itself make six objects for each layer,
                // 30,000 in all.
                styles = {add("KesGeometryScene", {add("KesPaintColor", {}, 0)}, 0), add("KesFill", {add("KesPaintColor", {}, 0)}, 0),
                         add("KesStroke", {}, 0)};
                layers[static_cast<std::size_t>(s)].push_back(add("KesLayer", styles, 0));
            }
        }
        // Copies the scene's current layers and adds the two shared styles, so the root layer has
        // 502 children. The scene then has three: the two shared libraries and that root layer.
        const auto sceneOf = [&](int s, int generation) {
            std::vector<KesCosmosIDPtr> children = layers[static_cast<std::size_t>(s)];
            children.insert(children.end(), rootStyles.begin(), rootStyles.end());
            std::vector<KesCosmosIDPtr> objects = sceneObjects;
            objects.push_back(add("KesLayer", children, generation));
            return add("KesScene", objects, generation);
        };
        for (int s = 0; s < scenes; ++s) sceneIDs.push_back(sceneOf(s, 0));
        KesVersionIDPtr head;
        for (int v = 0; v < versions; ++v) {
            if (v > 0) {
                // Version 14 gives 518, which is layer 18 of scene 1.
                const int layer = (v * 37) % (scenes * layersPerScene), s = layer / layersPerScene;
                // The new layer names the same style objects as the old one, so the styles are not
                // added again. It must be stored before sceneOf copies the layers.
                layers[static_cast<std::size_t>(s)][static_cast<std::size_t>(layer % layersPerScene)] =
                    add("KesLayer", layerStyles[static_cast<std::size_t>(layer)], v);
                sceneIDs[static_cast<std::size_t>(s)] = sceneOf(s, v);
            }
            modelIDs.push_back(add("KesModel", sceneIDs, v));
            versionEntries.push_back(KesServerVersionEntry::versionEntryWithVersionID(
                KesVersionID::random(), modelIDs.back(), head, nullptr, head == nullptr, QStringLiteral("Edit %1").arg(v), QStringLiteral("bench"),
                false, KesVersionKind_Normal, KesDocumentFormat_Current));
            head = versionEntries.back()->versionID();
        }
        const KesBranchIDPtr trunk = KesBranchID::random();
        auto branch = KesServerBranchEntry::branchEntryWithBranchID(trunk, head, QStringLiteral("Trunk"), KesBranchKind_Normal, false);
        // All versions go in with a single insert, unlike History, which makes one for each
        // version. The branch therefore appears once, already at the last head.
        server->insertVersionEntries(versionEntries, models, {branch}, {}, trunk, 0, [](const KesServerErrorPtr &error) {
            if (error) qFatal("insert failed: %s", qPrintable(error->description()));
        });
    }
};

OpeningHistory &openingHistory()
{
    static OpeningHistory h;
    return h;
}

// The two gets of a first receive, as opening a document makes them: every
// version, branch and tag with the whole-file checks, then every version's
// model and what it reaches, with nothing held.
void BM_ReadForOpening(benchmark::State &state)
{
    OpeningHistory &h = openingHistory();
    std::size_t objects = 0;
    for (auto _ : state) {
        h.server->getVersionEntries(true, {}, {}, true, true, 0,
                                    [&](const KesServerVersionEntries &versions, const KesServerModelEntries &, const KesServerBranchEntries &,
                                        const KesServerTagEntries &, const KesBranchIDPtr &, std::int64_t, const KesServerErrorPtr &error) {
                                        if (error || versions->size() != OpeningHistory::versions) qFatal("read failed");
                                    });
        // Every object built is reached by at least one version's model, including layers that
        // later edits replaced, so this get covers the whole object graph and not just the head's.
        h.server->getVersionEntries(false, h.modelIDs, {}, false, false, 0,
                                    [&](const KesServerVersionEntries &, const KesServerModelEntries &models, const KesServerBranchEntries &,
                                        const KesServerTagEntries &, const KesBranchIDPtr &, std::int64_t, const KesServerErrorPtr &error) {
                                        if (error) qFatal("read failed");
                                        objects = models->size();
                                    });
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_ReadForOpening)->Unit(benchmark::kMillisecond);

// The same rows with SQLite alone, as the document benchmark's raw read
// takes them: every version, branch and tag, every link and every object.
void BM_ReadForOpeningRawSQLite(benchmark::State &state)
{
    // The history is built while the arguments are evaluated, before the measuring call begins.
    KesBenchMeasureRowsOfAnOpen(state, openingHistory().server->database()->databasePath().toUtf8());
}
BENCHMARK(BM_ReadForOpeningRawSQLite)->Unit(benchmark::kMillisecond);

// One saved edit: a version, its four new objects, the branch moved.
void BM_InsertOneEdit(benchmark::State &state)
{
    // Adds versions to the history shared with BM_ReadWholeHistory, which insists on exactly
    // 1,000, so this has to be registered after it.
    History &h = history();
    // Starts again at 1000 whenever the library calls this function, so generations can repeat in
    // the file; the random IDs keep the objects and versions distinct.
    int generation = versionCount;
    // Making the four objects and their text is timed along with the insert.
    for (auto _ : state) h.insert(h.editOne(generation), generation), ++generation;
}
BENCHMARK(BM_InsertOneEdit)->Unit(benchmark::kMillisecond);

} // namespace

// Outside the unnamed namespace because it defines main, which must be a global function.
BENCHMARK_MAIN();
