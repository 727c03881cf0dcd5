#pragma once
// Sketch documents written by the tests, the fuzz harness and the import
// benchmark: the JSON of meta.json, document.json, pages, layers and style
// records with every required key (nlohmann's ordered JSON, so that keys keep
// the order they are written in), their trees of platform objects, and the
// zip archive of a whole document. No real .sketch file is ever used.

#include "KesTestZip.h"

#include "platform/core/KesJSONText.h"
#include "values/KesValueProvider.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

using SketchJSON = nlohmann::ordered_json;

inline SketchJSON sketchMeta(const std::vector<std::string> &pageIDs = {"P1"}, int compatibilityVersion = 99)
{
    SketchJSON pages = SketchJSON::object();
    for (const auto &id : pageIDs) pages[id] = {{"artboards", SketchJSON::object()}, {"name", "Page " + id}};
    return {{"compatibilityVersion", compatibilityVersion},
            {"app", "com.bohemiancoding.sketch3"},
            {"appVersion", "70.3"},
            {"autosaved", 0},
            {"build", 109185},
            {"commit", "abc"},
            {"created", SketchJSON::object()},
            {"fonts", SketchJSON::array()},
            {"pagesAndArtboards", pages},
            {"saveHistory", SketchJSON::array()},
            {"variant", "NONAPPSTORE"},
            {"version", 136}};
}

inline SketchJSON sketchColor(double red = 0.5, double green = 0.25, double blue = 1, double alpha = 1)
{
    return {{"_class", "color"}, {"alpha", alpha}, {"red", red}, {"green", green}, {"blue", blue}};
}

inline SketchJSON sketchContextSettings(int blendMode = 0, double opacity = 1)
{
    return {{"_class", "graphicsContextSettings"}, {"blendMode", blendMode}, {"opacity", opacity}};
}

inline SketchJSON sketchStyle() { return {{"_class", "style"}, {"miterLimit", 10}}; }

inline SketchJSON sketchSharedStyle(const std::string &id, SketchJSON value = sketchStyle(), const std::string &name = "Shared")
{
    return {{"_class", "sharedStyle"}, {"do_objectID", id}, {"name", name}, {"value", std::move(value)}};
}

inline SketchJSON sketchForeignLayerStyle(SketchJSON local)
{
    return {{"_class", "MSImmutableForeignLayerStyle"}, {"libraryID", "L"},          {"localSharedStyle", std::move(local)},
            {"remoteStyleID", "R"},                     {"sourceLibraryName", "Lib"}, {"symbolPrivate", false}};
}

// The lists are vectors: a braced list of one JSON value would be that value
// itself, not an array of it, with some compilers.
inline SketchJSON sketchDocument(const std::vector<SketchJSON> &layerStyles = {}, const std::vector<SketchJSON> &foreignLayerStyles = {},
                                 const std::vector<SketchJSON> &textStyles = {})
{
    return {{"_class", "document"},
            {"assets", SketchJSON::object()},
            {"layerStyles", {{"_class", "sharedStyleContainer"}, {"objects", SketchJSON(layerStyles)}}},
            {"pages", SketchJSON::array()},
            {"foreignSymbols", SketchJSON::array()},
            {"currentPageIndex", 0},
            {"foreignLayerStyles", SketchJSON(foreignLayerStyles)},
            {"layerTextStyles", {{"_class", "sharedTextStyleContainer"}, {"objects", SketchJSON(textStyles)}}},
            {"colorSpace", 1},
            {"do_objectID", "DOC"},
            {"layerSymbols", SketchJSON::object()}};
}

inline SketchJSON sketchRect(double x, double y, double width, double height)
{
    return {{"_class", "rect"}, {"constrainProportions", 0}, {"height", height}, {"width", width}, {"x", x}, {"y", y}};
}

// The keys every layer record carries.
inline SketchJSON sketchLayer(const std::string &jsonClass, const std::string &id, const std::string &name, SketchJSON frame = sketchRect(0, 0, 100, 50))
{
    return {{"_class", jsonClass},
            {"do_objectID", id},
            {"exportOptions", SketchJSON::object()},
            {"frame", std::move(frame)},
            {"isFlippedHorizontal", false},
            {"isFlippedVertical", false},
            {"isLocked", false},
            {"isVisible", true},
            {"layerListExpandedType", 0},
            {"name", name},
            {"nameIsFixed", false},
            {"resizingConstraint", 63},
            {"resizingType", 0},
            {"rotation", 0},
            {"shouldBreakMaskChain", false}};
}

inline SketchJSON sketchPage(const std::string &id, SketchJSON layers = SketchJSON::array())
{
    SketchJSON page = sketchLayer("page", id, "Page " + id);
    page["horizontalRulerData"] = SketchJSON::object();
    page["includeInCloudUpload"] = true;
    page["hasClickThrough"] = true;
    page["layers"] = std::move(layers);
    page["verticalRulerData"] = SketchJSON::object();
    return page;
}

inline QByteArray sketchText(const SketchJSON &json) { return QByteArray::fromStdString(json.dump()); }

// The tree of platform objects of the JSON, as the import reads it.
inline KesObjectPtr sketchTree(const SketchJSON &json) { return KesJSONTextReader::read(sketchText(json)).tree; }

// The number a model value provider holds, read without a context.
inline double sketchValue(const KesValueProviderPtr &provider) { return provider->doubleValueInContext(nullptr); }

// A document of meta.json, document.json, the pages (identifier → page
// JSON) and further entries, zipped.
inline QByteArray sketchArchive(const SketchJSON &meta, const SketchJSON &document, const std::vector<std::pair<std::string, SketchJSON>> &pages,
                                std::vector<KesTestZipEntry> more = {})
{
    std::vector<KesTestZipEntry> entries = {{"meta.json", sketchText(meta)}, {"document.json", sketchText(document)}};
    for (const auto &[id, page] : pages) entries.push_back({QString::fromStdString("pages/" + id + ".json"), sketchText(page)});
    for (auto &entry : more) entries.push_back(std::move(entry));
    return KesTestZip(entries);
}

// A whole document of one page per identifier, each page empty.
inline QByteArray sketchArchiveOfPages(const std::vector<std::string> &pageIDs, int compatibilityVersion = 99)
{
    std::vector<std::pair<std::string, SketchJSON>> pages;
    for (const auto &id : pageIDs) pages.emplace_back(id, sketchPage(id));
    return sketchArchive(sketchMeta(pageIDs, compatibilityVersion), sketchDocument(), pages);
}
