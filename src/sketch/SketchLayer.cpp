/*
 * Turns the JSON of a layer into a filled record. The dispatch picks a factory by "_class", and
 * the empty record then goes through one shared reading routine that checks the class, lets the
 * record read its keys and warns about keys left over. A record created elsewhere, such as a page,
 * can enter at that routine directly. The inherited keys are read here for the subclasses, which
 * add their own. The rest is small help for the later steps: the rule for fully free resizing
 * masks and the union of frames.
 */
#include "sketch/SketchLayer.h"

#include "sketch/SketchImporter.h"
#include "sketch/SketchArtboard.h"
#include "sketch/SketchBitmap.h"
#include "sketch/SketchSymbolInstance.h"
#include "sketch/SketchSymbolMaster.h"
#include "sketch/SketchGroup.h"
#include "sketch/SketchHotspot.h"
#include "sketch/SketchOval.h"
#include "sketch/SketchPage.h"
#include "sketch/SketchPolygon.h"
#include "sketch/SketchRectangle.h"
#include "sketch/SketchShapeGroup.h"
#include "sketch/SketchShapePath.h"
#include "sketch/SketchSlice.h"
#include "sketch/SketchStar.h"
#include "sketch/SketchText.h"
#include "sketch/SketchTriangle.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchRect.h"
#include "sketch/SketchStyle.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <functional>

SketchLayer::~SketchLayer() = default;

namespace {

using LayerFactory = std::function<SketchLayerPtr()>;

// Every "_class" of a layer with its record class.
const std::vector<std::pair<QString, LayerFactory>> &dispatchTable()
{
    // The table is built once, on the first call, and holds factories because every JSON record
    // needs a fresh object. Each key must equal the jsonClassName() of the class beside it, since
    // readRecord checks the same "_class" again with that name. A new record class needs an entry
    // here before newWithJSON can build it.
    static const std::vector<std::pair<QString, LayerFactory>> table = {
        {QStringLiteral("artboard"), [] { return std::make_shared<SketchArtboard>(); }},
        {QStringLiteral("group"), [] { return std::make_shared<SketchGroup>(); }},
        {QStringLiteral("page"), [] { return std::make_shared<SketchPage>(); }},
        {QStringLiteral("symbolInstance"), [] { return std::make_shared<SketchSymbolInstance>(); }},
        {QStringLiteral("rectangle"), [] { return std::make_shared<SketchRectangle>(); }},
        {QStringLiteral("text"), [] { return std::make_shared<SketchText>(); }},
        {QStringLiteral("shapePath"), [] { return std::make_shared<SketchShapePath>(); }},
        {QStringLiteral("symbolMaster"), [] { return std::make_shared<SketchSymbolMaster>(); }},
        {QStringLiteral("shapeGroup"), [] { return std::make_shared<SketchShapeGroup>(); }},
        {QStringLiteral("bitmap"), [] { return std::make_shared<SketchBitmap>(); }},
        {QStringLiteral("slice"), [] { return std::make_shared<SketchSlice>(); }},
        {QStringLiteral("oval"), [] { return std::make_shared<SketchOval>(); }},
        {QStringLiteral("star"), [] { return std::make_shared<SketchStar>(); }},
        {QStringLiteral("polygon"), [] { return std::make_shared<SketchPolygon>(); }},
        {QStringLiteral("triangle"), [] { return std::make_shared<SketchTriangle>(); }},
        {QStringLiteral("MSImmutableHotspotLayer"), [] { return std::make_shared<SketchHotspot>(); }},
    };
    return table;
}

} // namespace

QStringList SketchLayer::dispatchedClassNames()
{
    QStringList names;
    for (const auto &entry : dispatchTable()) names << entry.first;
    return names;
}

// Null means failure, with the reason in the error if the caller gave one. A record that fails
// while reading is dropped whole, so no half-filled layer gets out.
SketchLayerPtr SketchLayer::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    const auto *dictionary = dynamic_cast<const ns::Dictionary *>(json.get());
    if (!dictionary) {
        if (error) *error = SketchError::errorWithKind(SketchErrorKind_Format, QStringLiteral("Layer JSON must be a dictionary"));
        return nullptr;
    }
    const KesObjectPtr jsonClass = dictionary->objectForKey(QStringLiteral("_class"));
    // A missing "_class" and one that is not a string both leave this null, so they end in the
    // same error as an unknown name.
    const auto *name = dynamic_cast<const ns::String *>(jsonClass.get());
    SketchLayerPtr layer;
    if (name) {
        // The comparison is exact and heeds case: "oval" finds its factory, "Oval" does not.
        for (const auto &[className, factory] : dispatchTable())
            if (className == name->text()) {
                layer = factory();
                break;
            }
    }
    if (!layer) {
        if (error) *error = SketchError::errorWithKind(SketchErrorKind_Format, KesFormat("Unknown layer class: %@", jsonClass));
        return nullptr;
    }
    if (!readRecord(*layer, json, importer, error)) return nullptr;
    return layer;
}

bool SketchLayer::readRecord(SketchLayer &layer, const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    // One reader serves the whole record, because it keeps both the failure state and the list of
    // keys already read.
    SketchRecordReader reader(json, layer.className(), importer, error);
    reader.readClass(layer.jsonClassName());
    // The class is checked before any key is read, and ok() is asked again afterwards so that a
    // failure the record did not report itself still counts.
    if (!reader.ok() || !layer.initWithJSON(reader) || !reader.ok()) return false;
    // This has to follow initWithJSON, or every key would be listed as unread. Unread keys only
    // give a warning, and the record is still accepted.
    const QStringList unread = reader.unprocessedKeys();
    if (!unread.isEmpty()) {
        std::vector<KesObjectPtr> keys;
        for (const QString &key : unread) keys.push_back(ns::String::string(key));
        importer.addWarning(KesFormat("PARSE ERROR: Class \"%@\" has these unprocessed keys in dictionary: %@", layer.jsonClassName(),
                                      ns::Array::arrayWithObjects(std::move(keys))));
    }
    return true;
}

// Every known key is named here, even those whose value is not wanted, because a key that is not
// named ends up in the unprocessed-keys warning of readRecord. Results are mostly not tested one
// by one; the ok() at the end decides.
bool SketchLayer::initWithJSON(SketchRecordReader &r)
{
    r.readOptionalInteger(QStringLiteral("booleanOperation"), &booleanOperation);
    r.readOptionalInteger(QStringLiteral("clippingMaskMode"), &clippingMaskMode);
    r.readString(QStringLiteral("do_objectID"), &objectID);
    r.readIgnored(QStringLiteral("exportOptions"));
    r.readRecord(QStringLiteral("frame"), &frame);
    r.readOptionalIgnored(QStringLiteral("grid"));
    r.readOptionalIgnored(QStringLiteral("groupLayout"));
    r.readOptionalBool(QStringLiteral("hasClippingMask"), &hasClippingMask);
    r.readOptionalIgnored(QStringLiteral("isFixedToViewport"));
    r.readBool(QStringLiteral("isFlippedHorizontal"), &isFlippedHorizontal);
    r.readBool(QStringLiteral("isFlippedVertical"), &isFlippedVertical);
    r.readBool(QStringLiteral("isLocked"), &isLocked);
    r.readBool(QStringLiteral("isVisible"), &isVisible);
    r.readIgnored(QStringLiteral("layerListExpandedType"));
    r.readOptionalIgnored(QStringLiteral("layout"));
    r.readOptionalIgnored(QStringLiteral("maintainScrollPosition"));
    r.readString(QStringLiteral("name"), &name);
    r.readBool(QStringLiteral("nameIsFixed"), &nameIsFixed);
    r.readOptionalIgnored(QStringLiteral("originalObjectID"));
    // The reader delivers signed integers while the mask is held unsigned, so it passes through a
    // local. The cast keeps the bits: 63 stays 63, and -1 becomes all ones. If the read fails, the
    // field keeps its 0.
    std::int64_t mask = 0;
    if (r.readInteger(QStringLiteral("resizingConstraint"), &mask)) resizingConstraint = std::uint64_t(mask);
    r.readInteger(QStringLiteral("resizingType"), &resizingType);
    r.readDouble(QStringLiteral("rotation"), &rotation);
    r.readOptionalString(QStringLiteral("sharedStyleID"), &sharedStyleID);
    r.readBool(QStringLiteral("shouldBreakMaskChain"), &shouldBreakMaskChain);
    r.readOptionalRecord(QStringLiteral("style"), &style);
    const ns::Dictionary *info = nullptr;
    // The record keeps its own copy, and the next line puts an empty dictionary in place of a
    // missing one, so userInfo is not null after reading.
    if (r.readOptionalDictionary(QStringLiteral("userInfo"), &info) && info) userInfo = info->copy();
    if (!userInfo) userInfo = ns::Dictionary::dictionary();
    return r.ok();
}

QString SketchLayer::className() const { return QStringLiteral("SketchLayer"); }

// A record class must override this, since readRecord asks for it on every record before reading
// keys.
QString SketchLayer::jsonClassName() const
{
    KES_ABSTRACT(this);
}

// Containers call this on each child without looking at its class, so every class that can be a
// child needs its own version.
void SketchLayer::tirratizeResizingConstraints()
{
    KES_ABSTRACT(this);
}

void SketchLayer::normalizeOwnResizingConstraint()
{
    // 63 is binary 111111 and 9 is 001001: of the three free bits of each axis only the lowest,
    // the trailing edge, stays set. Any other mask, such as 62, is left alone, and a second call
    // changes nothing.
    if (resizingConstraint == 63) resizingConstraint = 9;
}

cg::Rect SketchLayer::boundsOfLayers(const std::vector<SketchLayerPtr> &layers)
{
    // The null rectangle adds nothing to a union. Starting from a zero rectangle would pull in the
    // origin: a single frame at (100, 50) of 20 by 20 would give 120 by 70 from (0, 0).
    cg::Rect bounds = cg::Rect::null();
    // Names and visibility play no part, so hidden layers and those marked to be skipped also
    // widen the bounds. Without any frame the result stays the null rectangle.
    for (const auto &layer : layers)
        if (layer->frame) bounds = bounds.unionWith(layer->frame->CGRect());
    return bounds;
}
