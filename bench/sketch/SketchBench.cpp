// Reading a generated Sketch document of 5,000 layers (one page: nested
// groups of rectangles and texts, each with a style) from its zip archive
// into records: the archive inflated in memory, meta.json, document.json and
// the page read as JSON trees, and every layer read by the record rules with
// its frame and style. Beside it, nlohmann's parse of the same page text, the
// peer of the goal (reading at most 1.5 times the peer). The shares of
// inflating the page and of reading its text into a tree are measured apart.
//
// The layer records of groups, rectangles and texts are built later; until
// then each layer is read through the tests' record class, which reads the
// keys every layer carries and its style, and the walk descends into the
// "layers" of groups itself.

#include "platform/archive/KesZipArchive.h"
#include "sketch/SketchDocument.h"
#include "sketch/SketchFile.h"
#include "sketch/SketchImporter.h"

#include "KesTestSketchFixtures.h"
#include "KesTestSketchRecord.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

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

SketchJSON leaf(int i)
{
    const bool text = i % 2 == 1;
    SketchJSON layer = sketchLayer(text ? "text" : "rectangle", "L" + std::to_string(i), (text ? "Label " : "Box ") + std::to_string(i),
                                   sketchRect(i % 300, i % 500, 40 + i % 60, 20 + i % 30));
    layer["resizingConstraint"] = 9 + i % 50;
    layer["style"] = styleOf(i);
    if (text) {
        layer["style"]["textStyle"] = {{"_class", "textStyle"}, {"verticalAlignment", 0},
                                       {"encodedAttributes", {{"MSAttributedStringFontAttribute",
                                                               {{"_class", "fontDescriptor"}, {"attributes", {{"name", "Inter-Regular"}, {"size", 14}}}}},
                                                              {"MSAttributedStringColorAttribute", sketchColor(0, 0, 0, 1)}, {"kerning", 0}}}};
        layer["attributedString"] = {{"_class", "attributedString"}, {"attributes", SketchJSON::array()}, {"string", "Hello " + std::to_string(i)}};
    }
    return layer;
}

// 40 groups of 4 groups of 30 layers: 5,000 layers in all.
SketchJSON generatedPage()
{
    SketchJSON outer = SketchJSON::array();
    int n = 0;
    for (int g = 0; g < 40; ++g) {
        SketchJSON inner = SketchJSON::array();
        for (int h = 0; h < 4; ++h) {
            SketchJSON leaves = SketchJSON::array();
            for (int i = 0; i < 30; ++i) leaves.push_back(leaf(n++));
            SketchJSON group = sketchLayer("group", "G" + std::to_string(g) + "-" + std::to_string(h), "Row", sketchRect(0, h * 60, 400, 60));
            group["style"] = sketchStyle();
            group["layers"] = std::move(leaves);
            inner.push_back(std::move(group));
        }
        SketchJSON group = sketchLayer("group", "G" + std::to_string(g), "Card", sketchRect(0, g * 300, 400, 240));
        group["style"] = sketchStyle();
        group["layers"] = std::move(inner);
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

// Every layer below the array, read as a record; answers how many.
std::size_t readLayers(const ns::Array &layers, SketchImporter &importer, std::vector<std::shared_ptr<KesTestSketchRecord>> *records)
{
    std::size_t count = 0;
    for (const auto &json : layers) {
        auto record = std::make_shared<KesTestSketchRecord>();
        const auto *dictionary = dynamic_cast<const ns::Dictionary *>(json.get());
        record->acceptedClass = KesDescribe(dictionary->objectForKey(QStringLiteral("_class")));
        SketchErrorPtr error;
        if (!SketchLayer::readRecord(*record, json, importer, &error)) std::abort();
        records->push_back(std::move(record));
        ++count;
        if (const auto *children = dynamic_cast<const ns::Array *>(dictionary->objectForKey(QStringLiteral("layers")).get()))
            count += readLayers(*children, importer, records);
    }
    return count;
}

void BM_SketchReadRecords(benchmark::State &state)
{
    const Document &d = document();
    std::size_t layers = 0;
    for (auto _ : state) {
        SketchImporter importer;
        SketchErrorPtr error;
        QString failure;
        importer.setTemporaryFileURL(KesZipArchive::openData(d.archive, &failure));
        const SketchFilePtr file = SketchFile::newWithJSON(importer.jsonObjectForURL(QStringLiteral("meta.json"), &error), importer, &error);
        const SketchDocumentPtr doc = SketchDocument::newWithJSON(importer.jsonObjectForURL(QStringLiteral("document.json"), &error), importer, &error);
        const KesObjectPtr page = importer.jsonObjectForURL(QStringLiteral("pages/P1.json"), &error);
        if (!file || !doc || !page) std::abort();
        std::vector<std::shared_ptr<KesTestSketchRecord>> records;
        records.reserve(5000);
        const auto *pageLayers = dynamic_cast<const ns::Array *>(static_cast<const ns::Dictionary &>(*page).objectForKey(QStringLiteral("layers")).get());
        layers = readLayers(*pageLayers, importer, &records);
        benchmark::DoNotOptimize(records.data());
    }
    if (layers != 5000) state.SkipWithError("the document does not hold 5,000 layers");
    state.counters["layers"] = double(layers);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.pageText.size()));
}
BENCHMARK(BM_SketchReadRecords)->Unit(benchmark::kMillisecond);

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

} // namespace

BENCHMARK_MAIN();
