/*
 * Builds Sketch records as ordered JSON, from single colours and points up to whole documents,
 * with defaults a test changes by argument or by assigning keys on the result. Small builders nest
 * into larger ones: fills go into a style, a style into a layer, layers into groups, artboards and
 * pages, and sketchArchive zips the pages with the meta and document text. The same JSON can
 * instead go through sketchTree to become platform objects, or into sketchPasteboard. Records
 * refer to each other by identifier strings that the builders do not check, so the caller keeps
 * them matching.
 */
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
    // Starts as an object so that an empty list of identifiers still gives {} and not null. The
    // names match those sketchPage writes: "Page P1" for "P1".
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

// Components run from 0 to 1: the 0.8 grey of sketchDesignersDocument is read back by
// sketchFillColor as cc, since 0.8 × 255 = 204.
inline SketchJSON sketchColor(double red = 0.5, double green = 0.25, double blue = 1, double alpha = 1)
{
    return {{"_class", "color"}, {"alpha", alpha}, {"red", red}, {"green", green}, {"blue", blue}};
}

inline SketchJSON sketchContextSettings(int blendMode = 0, double opacity = 1)
{
    return {{"_class", "graphicsContextSettings"}, {"blendMode", blendMode}, {"opacity", opacity}};
}

inline SketchJSON sketchStyle() { return {{"_class", "style"}, {"miterLimit", 10}}; }

// A layer uses the style by carrying `id` as its sharedStyleID, beside its own copy under `style`,
// as "Primary box" in sketchDesignersDocument does.
inline SketchJSON sketchSharedStyle(const std::string &id, SketchJSON value = sketchStyle(), const std::string &name = "Shared")
{
    return {{"_class", "sharedStyle"}, {"do_objectID", id}, {"name", name}, {"value", std::move(value)}};
}

// `local` is a whole sharedStyle record, such as sketchSharedStyle returns, and is nested
// unchanged.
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
    // `pages` stays empty because sketchArchive writes the pages as zip entries of their own.
    // Empty style lists come out as [], so the keys are there in either case.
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
    // Assigning to one of these keys later keeps its place in the order, while a new key goes to
    // the end. sketchDesignersDocument pins its layers this way, setting resizingConstraint to 36
    // and 18.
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

inline SketchJSON sketchPage(const std::string &id, const std::vector<SketchJSON> &layers = {})
{
    SketchJSON page = sketchLayer("page", id, "Page " + id);
    page["horizontalRulerData"] = SketchJSON::object();
    page["includeInCloudUpload"] = true;
    page["hasClickThrough"] = true;
    page["layers"] = SketchJSON(layers);
    page["verticalRulerData"] = SketchJSON::object();
    return page;
}

// dump writes compact text with the keys in insertion order and throws on a string that is not
// valid UTF-8, so names and texts must be in that encoding.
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
    // Nothing is merged or compared: the identifiers in `meta` and those in `pages` may differ if
    // a test wants them to.
    std::vector<KesTestZipEntry> entries = {{"meta.json", sketchText(meta)}, {"document.json", sketchText(document)}};
    // The identifier becomes the entry's name, so "P1" is stored as pages/P1.json.
    for (const auto &[id, page] : pages) entries.push_back({QString::fromStdString("pages/" + id + ".json"), sketchText(page)});
    for (auto &entry : more) entries.push_back(std::move(entry));
    return KesTestZip(entries);
}

// A whole document of one page per identifier, each page empty.
inline QByteArray sketchArchiveOfPages(const std::vector<std::string> &pageIDs, int compatibilityVersion = 99)
{
    // One list of identifiers feeds both the page entries and meta.json, which keeps the two in
    // agreement.
    std::vector<std::pair<std::string, SketchJSON>> pages;
    for (const auto &id : pageIDs) pages.emplace_back(id, sketchPage(id));
    return sketchArchive(sketchMeta(pageIDs, compatibilityVersion), sketchDocument(), pages);
}

// ---- styles, shapes, texts and groups

inline SketchJSON sketchFill(double red = 1, double green = 0, double blue = 0, double alpha = 1)
{
    // The defaults give opaque red, which sketchFillColor reads as ff0000ff once converted.
    return {{"_class", "fill"},  {"color", sketchColor(red, green, blue, alpha)}, {"fillType", 0}, {"isEnabled", true},
            {"noiseIndex", 0},   {"noiseIntensity", 0}, {"patternFillType", 1}, {"patternTileScale", 1}};
}

inline SketchJSON sketchBorder(double red = 0, double green = 0, double blue = 0, double thickness = 2)
{
    // The colour is opaque whatever the arguments; for a translucent border, change the alpha on
    // the result.
    return {{"_class", "border"}, {"color", sketchColor(red, green, blue, 1)}, {"fillType", 0}, {"isEnabled", true}, {"position", 1},
            {"thickness", thickness}};
}

inline SketchJSON sketchShadow(double offsetY = 3, double alpha = 0.5)
{
    // The strength sits in the colour's alpha alone. The context settings keep opacity 1, so an
    // alpha of 0.5 is not reduced a second time.
    return {{"_class", "shadow"}, {"color", sketchColor(0, 0, 0, alpha)}, {"blurRadius", 8}, {"contextSettings", sketchContextSettings()},
            {"isEnabled", true},  {"offsetX", 0},                          {"offsetY", offsetY}, {"spread", 0}};
}

// Blur types: 0 layer (Gaussian), 3 background.
inline SketchJSON sketchBlur(int type, double radius = 10)
{
    return {{"_class", "blur"}, {"center", "{0.5, 0.5}"}, {"isEnabled", true}, {"motionAngle", 0}, {"radius", radius}, {"type", type}};
}

// A style of these fills, borders and shadows.
inline SketchJSON sketchStyleWith(const std::vector<SketchJSON> &fills, const std::vector<SketchJSON> &borders = {}, const std::vector<SketchJSON> &shadows = {})
{
    // All three lists are written even when empty, whereas a bare sketchStyle has none of these
    // keys.
    SketchJSON style = sketchStyle();
    style["borders"] = SketchJSON(borders);
    style["fills"] = SketchJSON(fills);
    style["shadows"] = SketchJSON(shadows);
    return style;
}

inline std::string sketchPointText(double x, double y)
{
    // to_string gives six decimals, and the trailing zeros are cut, then a dot left at the end:
    // 0.5 goes from "0.500000" to "0.5", and 10 from "10.000000" through "10." to "10". The dot
    // stops the first cut, so zeros of the whole part survive. Digits past the sixth decimal are
    // lost.
    const auto text = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return "{" + text(x) + ", " + text(y) + "}";
}

inline SketchJSON sketchCurvePoint(double x, double y, double radius = 0)
{
    // Both handles lie on the point and are flagged as absent, which leaves a plain corner between
    // straight sides. For a curved point, change the handle texts and their flags together.
    const std::string at = sketchPointText(x, y);
    return {{"_class", "curvePoint"}, {"cornerRadius", radius}, {"curveFrom", at},     {"curveMode", 1}, {"curveTo", at},
            {"hasCurveFrom", false},  {"hasCurveTo", false},    {"point", at}};
}

// The four corners from the top-left, clockwise, with their radii.
inline SketchJSON sketchCornerPoints(double topLeft = 0, double topRight = 0, double bottomRight = 0, double bottomLeft = 0)
{
    // Coordinates are fractions of the layer's frame with y growing downwards: in a 100 × 50
    // frame, (1, 1) lies 100 across and 50 down. Radii follow the same order as the points, so
    // sketchCornerPoints(0, 8) rounds the top right alone.
    return {sketchCurvePoint(0, 0, topLeft), sketchCurvePoint(1, 0, topRight), sketchCurvePoint(1, 1, bottomRight), sketchCurvePoint(0, 1, bottomLeft)};
}

// A shape layer of the class with its points and the keys its class needs.
inline SketchJSON sketchShape(const std::string &jsonClass, const std::string &id, const std::string &name, SketchJSON frame = sketchRect(0, 0, 100, 50),
                              SketchJSON points = sketchCornerPoints())
{
    SketchJSON layer = sketchLayer(jsonClass, id, name, std::move(frame));
    layer["booleanOperation"] = -1;
    layer["isClosed"] = true;
    layer["pointRadiusBehaviour"] = 1;
    // Taken as passed, whatever the class: a star or polygon also gets the four corners unless the
    // caller gives its own points, and numberOfPoints below is not derived from them.
    layer["points"] = std::move(points);
    // Classes outside this chain, such as the "bitmap" that sketchBitmap asks for, get the shared
    // keys only.
    if (jsonClass == "rectangle") {
        layer["fixedRadius"] = 0;
        layer["hasConvertedToNewRoundCorners"] = true;
    } else if (jsonClass == "star") {
        layer["numberOfPoints"] = 5;
        layer["radius"] = 0.5;
    } else if (jsonClass == "polygon") {
        layer["numberOfPoints"] = 6;
    } else if (jsonClass == "triangle") {
        layer["isEquilateral"] = false;
    }
    return layer;
}

inline SketchJSON sketchFontDescriptor(const std::string &name, double size)
{
    // A braced list whose items are all pairs starting with a string becomes a JSON object, so
    // `attributes` is an object with a name and a size, not an array.
    return {{"_class", "fontDescriptor"}, {"attributes", {{"name", name}, {"size", size}}}};
}

inline SketchJSON sketchEncodedAttributes(const std::string &font = "Inter-Regular", double size = 14)
{
    // Both sketchTextStyle and sketchStringAttribute default to this record, so a style and a run
    // made without arguments agree on the font.
    return {{"MSAttributedStringFontAttribute", sketchFontDescriptor(font, size)}};
}

inline SketchJSON sketchTextStyle(SketchJSON encodedAttributes = sketchEncodedAttributes(), int verticalAlignment = 0)
{
    return {{"_class", "textStyle"}, {"verticalAlignment", verticalAlignment}, {"encodedAttributes", std::move(encodedAttributes)}};
}

inline SketchJSON sketchStringAttribute(int location, int length, SketchJSON attributes = sketchEncodedAttributes())
{
    // The run starts at `location` and covers `length` units: 0 and 7 take in the whole of
    // "Welcome".
    return {{"_class", "stringAttribute"}, {"attributes", std::move(attributes)}, {"length", length}, {"location", location}};
}

// A text layer of the characters in one run; behaviour 0 automatic width,
// 1 fixed width, 2 fixed size.
inline SketchJSON sketchTextLayer(const std::string &id, const std::string &characters, SketchJSON frame = sketchRect(0, 0, 100, 20), int behaviour = 0)
{
    // The characters double as the layer's name, which is how a search by name finds "Welcome" in
    // sketchDesignersDocument. Assign `name` afterwards if the two must differ.
    SketchJSON layer = sketchLayer("text", id, characters, std::move(frame));
    // Fixed text that fits the default 100 × 20 frame: 3 above, 14 high, 3 below. It follows
    // neither `frame` nor the characters, so replace it where the bounds matter.
    layer["glyphBounds"] = "{{0, 3}, {100, 14}}";
    layer["lineSpacingBehaviour"] = 2;
    layer["textBehaviour"] = behaviour;
    // The run's length is the string's size in bytes, 6 for "Button". That equals the number of
    // characters for ASCII only, so other texts need attributes of their own.
    layer["attributedString"] = {{"_class", "attributedString"},
                                 {"attributes", {sketchStringAttribute(0, int(characters.size()))}},
                                 {"string", characters}};
    layer["automaticallyDrawOnUnderlyingPath"] = false;
    return layer;
}

inline SketchJSON sketchGroupLayer(const std::string &id, const std::string &name, const std::vector<SketchJSON> &layers, SketchJSON frame = sketchRect(0, 0, 200, 100),
                                   const std::string &jsonClass = "group")
{
    SketchJSON group = sketchLayer(jsonClass, id, name, std::move(frame));
    group["hasClickThrough"] = false;
    group["layers"] = SketchJSON(layers);
    // Only shape groups get a winding rule; a plain group's record goes without the key.
    if (jsonClass == "shapeGroup") group["windingRule"] = 1;
    return group;
}

// ---- artboards, symbols, bitmaps and pasteboard data

inline SketchJSON sketchArtboard(const std::string &id, const std::string &name, SketchJSON frame, const std::vector<SketchJSON> &layers = {},
                                 SketchJSON background = sketchColor(0.9, 0.9, 0.9), const std::string &jsonClass = "artboard")
{
    // The class is a parameter because sketchSymbolMaster builds on this record and adds its
    // symbol keys to it.
    SketchJSON artboard = sketchLayer(jsonClass, id, name, std::move(frame));
    artboard["backgroundColor"] = std::move(background);
    // On whatever colour is passed; a test of an artboard without a background has to switch it
    // off on the result.
    artboard["hasBackgroundColor"] = true;
    artboard["hasClickThrough"] = false;
    artboard["horizontalRulerData"] = SketchJSON::object();
    artboard["includeInCloudUpload"] = true;
    artboard["isFlowHome"] = false;
    artboard["layers"] = SketchJSON(layers);
    artboard["resizesContent"] = false;
    artboard["includeBackgroundColorInExport"] = true;
    artboard["verticalRulerData"] = SketchJSON::object();
    return artboard;
}

inline SketchJSON sketchSymbolMaster(const std::string &symbolID, const std::string &name, const std::vector<SketchJSON> &layers,
                                     SketchJSON frame = sketchRect(0, 0, 100, 40))
{
    // The record's own identifier and its symbolID are kept apart: for "STAR" the layer is
    // "M-STAR", while instances point at "STAR".
    SketchJSON master = sketchArtboard("M-" + symbolID, name, std::move(frame), layers, sketchColor(0, 0, 1), "symbolMaster");
    master["symbolID"] = symbolID;
    master["changeIdentifier"] = 1;
    master["overrideProperties"] = SketchJSON::array();
    master["includeBackgroundColorInInstance"] = false;
    master["allowsOverrides"] = true;
    return master;
}

inline SketchJSON sketchOverrideValue(const std::string &name, SketchJSON value)
{
    // The name joins the identifier of a layer inside the master, an underscore and the property.
    // In sketchDesignersDocument, "BT_stringValue" with "Buy" changes the text of layer BT, and
    // "ICON_symbolID" with "HEART" swaps the master of the nested instance ICON.
    return {{"_class", "overrideValue"}, {"overrideName", name}, {"value", std::move(value)}};
}

inline SketchJSON sketchSymbolInstance(const std::string &id, const std::string &symbolID, SketchJSON frame = sketchRect(0, 0, 100, 40),
                                       const std::vector<SketchJSON> &overrides = {})
{
    // The default frame has the size of sketchSymbolMaster's default, 100 × 40, so an instance of
    // a default master keeps its size; pass another frame to test resizing.
    SketchJSON instance = sketchLayer("symbolInstance", id, "Instance " + id, std::move(frame));
    instance["symbolID"] = symbolID;
    instance["horizontalSpacing"] = 0;
    instance["overrideValues"] = SketchJSON(overrides);
    instance["scale"] = 1;
    instance["verticalSpacing"] = 0;
    return instance;
}

inline SketchJSON sketchForeignSymbol(SketchJSON master)
{
    // Pass a whole symbolMaster record, since sketchPasteboard reads the symbolID through this
    // wrapper.
    return {{"_class", "MSImmutableForeignSymbol"}, {"libraryID", "LIB"}, {"symbolMaster", std::move(master)}};
}

inline SketchJSON sketchFileReference(const std::string &ref, const std::string &base64 = {})
{
    SketchJSON reference = {{"_class", "MSJSONFileReference"}, {"_ref", ref}, {"_ref_class", "MSImageData"}};
    // The text must already be base64, as it is written unchanged. When it is empty the key is
    // left out, and the reference holds only the name of its file.
    if (!base64.empty()) reference["data"] = {{"_data", base64}};
    return reference;
}

inline SketchJSON sketchBitmap(const std::string &id, SketchJSON image, SketchJSON frame = sketchRect(0, 0, 200, 100))
{
    // Built as a shape so that the record also carries points and the other shape keys, with the
    // four plain corners as its outline.
    SketchJSON bitmap = sketchShape("bitmap", id, "Image " + id, std::move(frame));
    bitmap["clippingMask"] = "{{0, 0}, {1, 1}}";
    bitmap["fillReplacesImage"] = false;
    bitmap["image"] = std::move(image);
    bitmap["intendedDPI"] = 72;
    return bitmap;
}

// Pasteboard JSON of the layers, with the masters and styles they use.
inline SketchJSON sketchPasteboard(const std::vector<SketchJSON> &layers, const std::vector<SketchJSON> &localSymbols = {},
                                   const std::vector<SketchJSON> &foreignSymbols = {}, const std::vector<SketchJSON> &sharedStyles = {}, int version = 7)
{
    // Both start as objects so that a pasteboard without symbols holds {} and not null.
    SketchJSON local = SketchJSON::object(), foreign = SketchJSON::object();
    // Keyed by symbolID, so of two masters sharing one the later stays. The key must exist and
    // hold a string: the masters are const, and nlohmann's operator[] does not add a missing key
    // to a const value.
    for (const auto &master : localSymbols) local[master["symbolID"].get<std::string>()] = master;
    // The same keying one level down, as the symbolID belongs to the wrapped master and not to the
    // foreign record.
    for (const auto &symbol : foreignSymbols) foreign[symbol["symbolMaster"]["symbolID"].get<std::string>()] = symbol;
    return {{"pasteboardVersion", version}, {"modelVersion", 136},           {"parentTraits", 0},           {"position", "{0, 0}"},
            {"relativePositions", SketchJSON::array()}, {"foreignSymbols", foreign}, {"localSymbols", local}, {"sharedStyles", SketchJSON(sharedStyles)},
            {"layers", SketchJSON(layers)}};
}

