// Reading a generated Sketch document of 5,000 layers (one page: nested
// groups of rectangles, texts and shape groups, each with a style) from its
// zip archive into records: the archive inflated in memory, meta.json,
// document.json and the page read as JSON trees, and every layer read by its
// record class with its frame and style. Beside it, nlohmann's parse of the
// same page text, the peer of the goal (reading at most 1.5 times the peer).
// The shares of inflating the page and of reading its text into a tree are
// measured apart.
//
// Converting the records of that page into model layers (shape stacks, texts
// measured by the text layout, groups and shape groups' outlines) is measured
// against the reading, from the same run: at most 1 times it.

#include "platform/archive/KesZipArchive.h"
#include "sketch/SketchDocument.h"
#include "sketch/SketchFile.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchGroup.h"
#include "sketch/SketchPage.h"
#include "sketch/SketchShapeGroup.h"
#include "sketch/CBHCompressKit.h"
#include "platform/compression/KesCompressionStream.h"
#include "sketch/SketchError.h"

#include "KesTestSketchFixtures.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <zlib.h>

namespace {

// Fixed thresholds, so that both sides run with the same allocator (see bench/foundation).
const bool fixedAllocatorThresholds = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
}();

SketchJSON styleOf(int i)
{
    SketchJSON style = sketchStyle();
    style["fills"] = {{{"_class", "fill"}, {"color", sketchColor((i % 7) / 7.0, 0.5, 0.25, 1)}, {"fillType", 0}, {"isEnabled", true},
                       {"noiseIndex", 0}, {"noiseIntensity", 0}, {"patternFillType", 1}, {"patternTileScale", 1},
                       {"contextSettings", sketchContextSettings()}}};
    style["borders"] = {{{"_class", "border"}, {"color", sketchColor(0, 0, 0, 1)}, {"fillType", 0}, {"isEnabled", i % 2 == 0}, {"position", 1},
                         {"thickness", 1}}};
    style["shadows"] = {{{"_class", "shadow"}, {"color", sketchColor(0, 0, 0, 0.3)}, {"blurRadius", 4}, {"contextSettings", sketchContextSettings()},
                         {"isEnabled", true}, {"offsetX", 0}, {"offsetY", 2}, {"spread", 0}}};
    style["contextSettings"] = sketchContextSettings(0, 1);
    style["windingRule"] = 1;
    return style;
}

SketchJSON textStyleOf()
{
    SketchJSON attributes = sketchEncodedAttributes("Inter-Regular", 14);
    attributes["MSAttributedStringColorAttribute"] = sketchColor(0, 0, 0, 1);
    attributes["kerning"] = 0;
    return sketchTextStyle(attributes);
}

SketchJSON leaf(int i)
{
    const bool text = i % 2 == 1;
    const SketchJSON frame = sketchRect(i % 300, i % 500, 40 + i % 60, 20 + i % 30);
    SketchJSON layer = text ? sketchTextLayer("L" + std::to_string(i), "Hello " + std::to_string(i), frame)
                            : sketchShape("rectangle", "L" + std::to_string(i), "Box " + std::to_string(i), frame, sketchCornerPoints(4, 4, 4, 4));
    layer["resizingConstraint"] = 9 + i % 50;
    layer["style"] = styleOf(i);
    if (text) {
        layer["name"] = "Label " + std::to_string(i);
        layer["style"]["textStyle"] = textStyleOf();
    } else {
        // Two fills, one border and one shadow: a stack of two model layers.
        layer["style"]["fills"].push_back(sketchFill(0, 0, 1, 0.5));
    }
    return layer;
}

// A shape group of two overlapping rectangles, the second subtracted.
SketchJSON shapeGroup(int i)
{
    SketchJSON second = sketchShape("rectangle", "SB" + std::to_string(i), "B", sketchRect(10, 10, 30, 30));
    second["booleanOperation"] = 1;
    SketchJSON group = sketchGroupLayer("SG" + std::to_string(i), "Cut " + std::to_string(i),
                                        {sketchShape("rectangle", "SA" + std::to_string(i), "A", sketchRect(0, 0, 30, 30)), second},
                                        sketchRect(i % 300, i % 500, 40, 40), "shapeGroup");
    group["style"] = styleOf(i);
    return group;
}

// 40 groups of 4 groups of 30 layers: 5,000 layers in all.
SketchJSON generatedPage()
{
    SketchJSON outer = SketchJSON::array();
    int n = 0;
    for (int g = 0; g < 40; ++g) {
        SketchJSON inner = SketchJSON::array();
        for (int h = 0; h < 4; ++h) {
            // 27 shapes and texts and a shape group of two: 30 records.
            SketchJSON leaves = SketchJSON::array();
            for (int i = 0; i < 27; ++i) leaves.push_back(leaf(n++));
            leaves.push_back(shapeGroup(n++));
            SketchJSON group = sketchGroupLayer("G" + std::to_string(g) + "-" + std::to_string(h), "Row", std::move(leaves), sketchRect(0, h * 60, 400, 60));
            group["style"] = sketchStyle();
            inner.push_back(std::move(group));
        }
        SketchJSON group = sketchGroupLayer("G" + std::to_string(g), "Card", std::move(inner), sketchRect(0, g * 300, 400, 240));
        group["style"] = sketchStyle();
        outer.push_back(std::move(group));
    }
    return sketchPage("P1", std::move(outer));
}

struct Document {
    QByteArray archive;
    std::string pageText;
    Document()
    {
        const SketchJSON page = generatedPage();
        pageText = page.dump();
        archive = sketchArchive(sketchMeta({"P1"}), sketchDocument(), {{"P1", page}});
    }
};

const Document &document()
{
    static const Document d;
    return d;
}

// The records of a layer and everything below it.
std::size_t countRecords(const SketchLayer &layer)
{
    std::size_t count = 1;
    const std::vector<SketchLayerPtr> *children = nullptr;
    if (const auto *group = dynamic_cast<const SketchGroup *>(&layer)) children = &group->layers;
    if (const auto *shapes = dynamic_cast<const SketchShapeGroup *>(&layer)) children = &shapes->layers;
    if (const auto *page = dynamic_cast<const SketchPage *>(&layer)) children = &page->layers;
    if (children)
        for (const auto &child : *children) count += countRecords(*child);
    return count;
}

// The document read into its records, as the import reads a file.
SketchPagePtr readDocument(const Document &d, SketchImporter &importer)
{
    SketchErrorPtr error;
    QString failure;
    importer.setTemporaryFileURL(KesZipArchive::openData(d.archive, &failure));
    const SketchFilePtr file = SketchFile::newWithJSON(importer.jsonObjectForURL(QStringLiteral("meta.json"), &error), importer, &error);
    const SketchDocumentPtr doc = SketchDocument::newWithJSON(importer.jsonObjectForURL(QStringLiteral("document.json"), &error), importer, &error);
    SketchPagePtr page = SketchPage::pageFromURL(QStringLiteral("pages/P1.json"), importer, &error);
    if (!file || !doc || !page) std::abort();
    page->tirratizeResizingConstraints();
    return page;
}

void BM_SketchReadRecords(benchmark::State &state)
{
    const Document &d = document();
    std::size_t layers = 0;
    for (auto _ : state) {
        SketchImporter importer;
        const SketchPagePtr page = readDocument(d, importer);
        layers = countRecords(*page) - 1;
        benchmark::DoNotOptimize(page.get());
    }
    if (layers != 5000) state.SkipWithError("the document does not hold 5,000 layers");
    state.counters["layers"] = double(layers);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.pageText.size()));
}
BENCHMARK(BM_SketchReadRecords)->Unit(benchmark::kMillisecond);

// The page's records (read once) into model layers, each top-level layer
// through the conversion entry a page hands its layers to.
void BM_SketchConvertLayers(benchmark::State &state)
{
    const Document &d = document();
    SketchImporter reader;
    const SketchPagePtr page = readDocument(d, reader);
    std::size_t converted = 0;
    for (auto _ : state) {
        SketchImporter importer;
        KesLayerArray layers;
        for (const SketchLayerPtr &layer : page->layers) {
            SketchErrorPtr error;
            for (auto &model : layer->KesLayersMaybeRenderedBySketchWithOffset({0, 0}, QStringLiteral("Page"), {0, 0}, {}, importer, &error))
                layers.push_back(std::move(model));
            if (error) std::abort();
        }
        converted = layers.size();
        benchmark::DoNotOptimize(layers);
    }
    state.counters["top-level layers"] = double(converted);
}
BENCHMARK(BM_SketchConvertLayers)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseSketchJSON(benchmark::State &state)
{
    const Document &d = document();
    for (auto _ : state) {
        nlohmann::json page = nlohmann::json::parse(d.pageText);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.pageText.size()));
}
BENCHMARK(BM_NlohmannParseSketchJSON)->Unit(benchmark::kMillisecond);

// The shares of reading: the page inflated from the archive, and its text
// read into the tree of platform objects the records are read from.
void BM_SketchInflatePage(benchmark::State &state)
{
    const Document &d = document();
    for (auto _ : state) {
        QString failure;
        const auto archive = KesZipArchive::openData(d.archive, &failure);
        benchmark::DoNotOptimize(archive->readEntry(QStringLiteral("pages/P1.json"), &failure));
    }
}
BENCHMARK(BM_SketchInflatePage)->Unit(benchmark::kMillisecond);

void BM_SketchPageJSONTree(benchmark::State &state)
{
    const QByteArray text = QByteArray::fromStdString(document().pageText);
    for (auto _ : state) benchmark::DoNotOptimize(KesJSONTextReader::read(text).tree);
}
BENCHMARK(BM_SketchPageJSONTree)->Unit(benchmark::kMillisecond);

// The whole import of the document, from the zip into scenes (the file
// entry's steps over the bytes), against nlohmann's parse of its page: at
// most 3 times it.
void BM_SketchImportDocument(benchmark::State &state)
{
    const Document &d = document();
    std::size_t scenes = 0;
    for (auto _ : state) {
        long version = 0;
        QStringList warnings;
        SketchErrorPtr error;
        const KesSceneArray imported = SketchImporter::scenesFromData(d.archive, &version, &warnings, &error);
        if (error) std::abort();
        scenes = imported.size();
        benchmark::DoNotOptimize(imported.data());
    }
    state.counters["scenes"] = double(scenes);
}
BENCHMARK(BM_SketchImportDocument)->Unit(benchmark::kMillisecond);

// 10 MB of the page's JSON decoded from LZFSE (the encoder's entropy-coded
// blocks) through the decompression kit, against zlib inflating the same
// JSON deflated at level 6: at most 1 times it.
const QByteArray &tenMegabytesOfJSON()
{
    static const QByteArray text = [] {
        const QByteArray page = QByteArray::fromStdString(document().pageText);
        QByteArray out;
        while (out.size() < (10 << 20)) out += page;
        return out.left(10 << 20);
    }();
    return text;
}

void BM_LZFSEDecode(benchmark::State &state)
{
    const QByteArray &text = tenMegabytesOfJSON();
    const QByteArray coded = KesLZFSEEncode(text, KesLZFSEBlockKind::FSE);
    for (auto _ : state) {
        const std::optional<QByteArray> out = decompressUsingLZFSE(coded);
        if (!out || out->size() != text.size()) std::abort();
        benchmark::DoNotOptimize(out->constData());
    }
    state.counters["ratio"] = double(text.size()) / double(coded.size());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_LZFSEDecode)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State &state)
{
    const QByteArray &text = tenMegabytesOfJSON();
    uLongf bound = compressBound(uLong(text.size()));
    QByteArray deflated(qsizetype(bound), 0);
    compress2(reinterpret_cast<Bytef *>(deflated.data()), &bound, reinterpret_cast<const Bytef *>(text.constData()), uLong(text.size()), 6);
    deflated.resize(qsizetype(bound));
    for (auto _ : state) {
        QByteArray out(text.size(), 0);
        uLongf size = uLongf(out.size());
        if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(deflated.constData()), uLong(deflated.size())) != Z_OK)
            std::abort();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["ratio"] = double(text.size()) / double(deflated.size());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
