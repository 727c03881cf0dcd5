// Reading layers copied in Sketch: the pasteboard JSON, its maps of masters
// and styles, and the conversion of its artboards and loose layers.

#include "sketch/SketchImporter.h"

#include "sketch/SketchArtboard.h"
#include "sketch/SketchError.h"
#include "sketch/SketchFileReference.h"
#include "sketch/SketchForeignLayerStyle.h"
#include "sketch/SketchPasteboard.h"
#include "sketch/SketchSharedStyle.h"
#include "sketch/SketchSymbolMaster.h"

#include "platform/core/KesFormat.h"
#include "platform/core/KesJSONText.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

// Fills two lookup maps on the record, symbols by symbolID and styles by do_objectID. The maps are
// not handed to the importer here: the caller has to pass them on before it converts layers that
// look up masters or styles.
SketchPasteboardPtr SketchImporter::sketchPasteboardFromJSONObject(const KesObjectPtr &json, long *modelVersion, long *pasteboardVersion,
                                                                   SketchImporter &importer, SketchErrorPtr *error)
{
    // JSON that is no dictionary, a missing key and a value that is not a number all leave -1 in
    // place.
    if (modelVersion) *modelVersion = -1;
    if (pasteboardVersion) *pasteboardVersion = -1;
    // Handed out before any check, so that a refused pasteboard still reports them.
    if (const auto *dictionary = dynamic_cast<const ns::Dictionary *>(json.get())) {
        if (const auto *v = dynamic_cast<const ns::Number *>(dictionary->objectForKey(QStringLiteral("modelVersion")).get()))
            if (modelVersion) *modelVersion = long(v->integerValue());
        if (const auto *v = dynamic_cast<const ns::Number *>(dictionary->objectForKey(QStringLiteral("pasteboardVersion")).get()))
            if (pasteboardVersion) *pasteboardVersion = long(v->integerValue());
    }
    SketchPasteboardPtr parsed = SketchPasteboard::newWithJSON(json, importer, error);
    if (!parsed) return nullptr;
    // The maps go into a copy, and the parsed record stays as it was read. Layers and masters are
    // held by shared pointers, so both records refer to the same objects.
    auto pasteboard = std::make_shared<SketchPasteboard>(*parsed);
    // Masters copied as layers go in first. Inserting replaces an earlier entry, so when
    // allSymbolMasters lists the same symbolID, its master wins.
    for (const auto &layer : pasteboard->layers)
        if (auto master = std::dynamic_pointer_cast<SketchSymbolMaster>(layer)) pasteboard->symbolForID.insert(master->symbolID, master);
    for (const auto &master : pasteboard->allSymbolMasters()) pasteboard->symbolForID.insert(master->symbolID, master);
    for (const auto &entry : pasteboard->sharedStyles) {
        // A foreign style is found by the identifier of its local copy. An entry with neither kind
        // of style is skipped.
        if (entry.foreign) pasteboard->styleForID.insert(entry.foreign->localSharedStyle->do_objectID, entry.foreign->localSharedStyle->value);
        else if (entry.shared) pasteboard->styleForID.insert(entry.shared->do_objectID, entry.shared->value);
    }
    return pasteboard;
}

// Parses the text, fills the importer's maps, then converts layer by layer. Every out parameter
// may be null. Results are gathered in local lists and moved out at the end, so any failure leaves
// scenes and layers empty.
void SketchImporter::getScenes(KesSceneArray *scenes, KesLayerArray *layers, long *pasteboardVersion, long *modelVersion, QStringList *warnings,
                               SketchErrorPtr *error, const QByteArray &pasteboardJSONData)
{
    if (scenes) scenes->clear();
    if (layers) layers->clear();
    if (warnings) warnings->clear();
    if (pasteboardVersion) *pasteboardVersion = -1;
    if (modelVersion) *modelVersion = -1;
    KesJSONTextReader::Result read = KesJSONTextReader::read(pasteboardJSONData);
    if (!read.tree) {
        const QString message = read.message.isEmpty() ? QStringLiteral("The pasteboard's JSON text does not parse")
                                                       : KesFormat("The pasteboard's JSON text does not parse at byte %lu: %@",
                                                                   static_cast<unsigned long>(read.position), read.message);
        if (error) *error = SketchError::errorWithKind(SketchErrorKind_InvalidJSON, message);
        return;
    }
    // The importer is needed for parsing, before the maps exist, since they are built from the
    // parsed record. They must be set before the conversion loop, where lookups would otherwise
    // find nothing.
    SketchImporter importer;
    const SketchPasteboardPtr pasteboard = sketchPasteboardFromJSONObject(read.tree, modelVersion, pasteboardVersion, importer, error);
    if (!pasteboard) return;
    importer.setSymbolForID(pasteboard->symbolForID);
    importer.setStyleForID(pasteboard->styleForID);
    // With no map at all, textStyleForID answers null for every identifier.
    importer.setTextStyleForID(std::nullopt);
    // Embedded images under their paths, so that a reference to the same
    // path without data of its own finds them.
    for (const auto &reference : importer.originalDataReferences())
        importer.addKesImageResource(KesImageResource::imageResourceWithData(*reference->data), reference->ref);

    KesSceneArray convertedScenes;
    KesLayerArray looseLayers;
    for (const auto &layer : pasteboard->layers) {
        SketchErrorPtr layerError;
        if (const auto artboard = std::dynamic_pointer_cast<const SketchArtboard>(layer)) {
            // A null scene without an error is simply left out.
            KesScenePtr scene = artboard->KesSceneWithOffset(cg::Point(0, 0), importer, &layerError);
            if (scene) convertedScenes.push_back(std::move(scene));
        } else {
            // Loose layers have no artboard to supply a name or size, so a fixed string and a zero
            // size are passed. One layer may yield several converted layers, appended in their
            // order.
            for (auto &converted : layer->KesLayersMaybeRenderedBySketchWithOffset(cg::Point(0, 0), QStringLiteral("#TIRRA_LAYER_FAKE_PASTE_SCENE"),
                                                                                 cg::Size(0, 0), {}, importer, &layerError))
                looseLayers.push_back(std::move(converted));
        }
        // The first layer error ends the import, even if that layer produced something. Warnings
        // raised so far are still handed out, while the scenes and layers already converted are
        // dropped.
        if (layerError) {
            if (error) *error = layerError;
            if (warnings) *warnings = importer.warnings();
            return;
        }
    }
    if (scenes) *scenes = std::move(convertedScenes);
    if (layers) *layers = std::move(looseLayers);
    if (warnings) *warnings = importer.warnings();
}
