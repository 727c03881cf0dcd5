/*
 * Parses the JSON of a Sketch paste into a SketchPasteboard and lists the symbol masters it
 * carries. The two version numbers are read and judged first, then the symbols, shared styles and
 * layers, each handed to its own parser with the same importer and error pointer. A failure at any
 * point gives up the whole paste and returns nullptr, while keys left unread at the end only add a
 * warning.
 */
#include "sketch/SketchPasteboard.h"

#include "sketch/SketchForeignLayerStyle.h"
#include "sketch/SketchForeignSymbol.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchLayer.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchSharedStyle.h"
#include "sketch/SketchSymbolMaster.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

SketchPasteboardPtr SketchPasteboard::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchPasteboard"), importer, error, SketchRecordReader::Wording::InColon);
    // The reader fails in its constructor when the value is not a dictionary, and the error is
    // already set by then.
    if (!r.ok()) return nullptr;
    auto pasteboard = std::make_shared<SketchPasteboard>();
    r.readInteger(QStringLiteral("pasteboardVersion"), &pasteboard->pasteboardVersion);
    r.readInteger(QStringLiteral("modelVersion"), &pasteboard->modelVersion);
    // Both numbers must have been read before the comparison below; a missing pasteboardVersion
    // would otherwise leave the default -1, which is below 7.
    if (!r.ok()) return nullptr;
    // Judged before the other keys are read, so a paste of another version gets the version
    // message and not one about a missing key: 6 stops here, 8 stops at the next test, 7 goes on.
    if (pasteboard->pasteboardVersion < 7) {
        r.failWithKind(SketchErrorKind_TooOld, QStringLiteral("Cannot import Sketch pasteboard because Sketch is too old."));
        return nullptr;
    }
    if (pasteboard->pasteboardVersion >= 8) {
        r.failWithKind(SketchErrorKind_TooNew, QStringLiteral("Cannot import Sketch pasteboard because Sketch is too new. Please make sure you have the "
                                                              "most up-to-date version of Tirra and try importing it again."));
        return nullptr;
    }
    // These three values are not used, but the keys are required: a paste without one of them
    // fails.
    r.readIgnored(QStringLiteral("parentTraits"));
    r.readIgnored(QStringLiteral("position"));
    r.readIgnored(QStringLiteral("relativePositions"));
    const ns::Dictionary *foreign = nullptr, *local = nullptr;
    const ns::Array *styles = nullptr, *layers = nullptr;
    // When this read fails the loop is skipped and the later reads answer false, so the null
    // pointer is never followed and the ok() test near the end returns nullptr.
    if (r.readDictionary(QStringLiteral("foreignSymbols"), &foreign))
        for (const KesObjectPtr &value : foreign->allValues()) {
            SketchForeignSymbolPtr symbol = SketchForeignSymbol::newWithJSON(value, importer, error);
            // The nested parser was given the same error pointer, so returning at once is enough.
            if (!symbol) return nullptr;
            pasteboard->foreignSymbols.push_back(std::move(symbol));
        }
    if (r.readDictionary(QStringLiteral("localSymbols"), &local))
        for (const KesObjectPtr &value : local->allValues()) {
            SketchLayerPtr layer = SketchLayer::newWithJSON(value, importer, error);
            if (!layer) return nullptr;
            // The general layer parser accepts other layer classes too, so the result is narrowed
            // here and a layer that is not a master is refused.
            auto master = std::dynamic_pointer_cast<SketchSymbolMaster>(layer);
            if (!master) {
                r.failWithInfo(KesFormat("Expecting symbolMaster in localSymbols, got: %@ in: %@", layer->jsonClassName(), r.className()));
                return nullptr;
            }
            pasteboard->localSymbols.push_back(std::move(master));
        }
    if (r.readArray(QStringLiteral("sharedStyles"), &styles))
        for (const KesObjectPtr &element : *styles) {
            const auto *dictionary = dynamic_cast<const ns::Dictionary *>(element.get());
            // The class is looked up without the reader because it only selects the parser;
            // whatever is not a "sharedStyle" goes to the foreign style parser.
            const auto *jsonClass = dictionary ? dynamic_cast<const ns::String *>(dictionary->objectForKey(QStringLiteral("_class")).get()) : nullptr;
            SharedStyle entry;
            if (jsonClass && jsonClass->text() == QLatin1String("sharedStyle")) entry.shared = SketchSharedStyle::newWithJSON(element, importer, error);
            else entry.foreign = SketchForeignLayerStyle::newWithJSON(element, importer, error);
            if (!entry.shared && !entry.foreign) return nullptr;
            pasteboard->sharedStyles.push_back(std::move(entry));
        }
    // Here a failing element marks the reader as failed through parseEach, which the ok() test
    // below picks up.
    if (r.readArray(QStringLiteral("layers"), &layers))
        r.parseEach(*layers, &pasteboard->layers, [&](const KesObjectPtr &element) { return SketchLayer::newWithJSON(element, importer, error); });
    if (!r.ok()) return nullptr;
    r.finish();
    return pasteboard;
}

std::vector<SketchSymbolMasterPtr> SketchPasteboard::allSymbolMasters() const
{
    std::vector<SketchSymbolMasterPtr> masters;
    for (const auto &foreign : foreignSymbols) masters.push_back(foreign->symbolMaster);
    for (const auto &master : localSymbols) masters.push_back(master);
    return masters;
}
