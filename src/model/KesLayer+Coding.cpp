/*
 * Writes a layer to a coder key by key and builds one back from a decoder. Both directions share
 * one set of defaults, which stand in for keys a stored layer lacks. Decoding gathers everything
 * in a loose set of parts, refuses wrong classes and ranges as it goes, then checks how the parts
 * fit together, and only then makes the immutable layer. After any failure the result is null and
 * the decoder holds the reason.
 */
#include "model/KesLayer+Fields.h"

#include "foundation/KesDefaultCoding.h"
#include "geometry/KesGeometryScrollRect.h"
#include "model/KesAnimationGroup.h"
#include "model/KesSymbol.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"

#include <QtCore/QHash>
#include <typeinfo>

namespace {

const KesDefaultProvider &defaults()
{
    // Wraps the same function that the field table's rules use, so fields decoded through the
    // table and keys handled here agree on their defaults.
    static const KesDefaultProvider provider = &KesLayer::defaultValueForKey;
    return provider;
}

ns::ArrayPtr arrayOf(const KesLayerArray &layers) { return ns::Array::arrayWithObjects(ns::Array::Storage(layers.begin(), layers.end())); }

} // namespace

KesObjectPtr KesLayer::defaultValueForKey(const QString &key, long)
{
    // Built once; the symbol's entry is an explicit "no value", answered as nil.
    static const QHash<QString, KesObjectPtr> table{
        {QStringLiteral("outerShadow"), KesShadowContainer::defaultOuterShadow()},
        {QStringLiteral("innerShadow"), KesShadowContainer::defaultInnerShadow()},
        {QStringLiteral("opacity"), KesNumber::numberWithValue(1)},
        {QStringLiteral("animationGroup"), KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None)},
    };
    // A key without an entry answers null: "opacity" gives the number 1, "fill" gives nothing.
    // Changing an entry changes how stored layers without that key are read.
    return table.value(key);
}

// Keys in the stored order. The attribute table lists the layer's own fields
// in attribute order, which is not the stored one, so they are written here.
void KesLayer::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeRedovovIDOfObject(*this);
    const KesDefaultProvider &d = defaults();
    // Kinds and behaviours are stored as their numbers, so renumbering those enums would change
    // the meaning of stored layers.
    KesDefaultCoding::encodeInteger(m_parts.kind, QStringLiteral("kind"), coder, d);
    KesDefaultCoding::encodeObject(ns::String::string(m_parts.name), QStringLiteral("name"), coder, d);
    KesDefaultCoding::encodeInteger(m_parts.behavior, QStringLiteral("behavior"), coder, d);
    KesDefaultCoding::encodeObject(arrayOf(m_parts.sublayers), QStringLiteral("sublayers"), coder, d);
    // Stored as a set, so the order of the selection is not kept.
    KesDefaultCoding::encodeObject(ns::Set::setWithObjects(std::vector<KesObjectPtr>(m_parts.selectedSublayers.begin(), m_parts.selectedSublayers.end())),
                                   QStringLiteral("selectedSublayers"), coder, d);
    KesDefaultCoding::encodeObject(m_parts.editedSublayer, QStringLiteral("editedSublayer"), coder, d);
    KesDefaultCoding::encodeObject(m_parts.geometry, QStringLiteral("geometry"), coder, d);
    KesDefaultCoding::encodeObject(m_parts.fill, QStringLiteral("fill"), coder, d);
    KesDefaultCoding::encodeObject(m_parts.stroke, QStringLiteral("stroke"), coder, d);
    KesDefaultCoding::encodeObject(m_parts.text, QStringLiteral("text"), coder, d);
    KesDefaultCoding::encodeObject(m_parts.outerShadow, QStringLiteral("outerShadow"), coder, d);
    KesDefaultCoding::encodeObject(m_parts.innerShadow, QStringLiteral("innerShadow"), coder, d);
    // Goes straight to the coder, past the defaults. initWithCoder reads the blur the same way, so
    // the two have to change together.
    coder.encodeObject(m_parts.blur, QStringLiteral("blur"));
    KesDefaultCoding::encodeObject(m_parts.symbol, QStringLiteral("symbol"), coder, d);
    KesDefaultCoding::encodeBool(m_parts.isMask, QStringLiteral("isMask"), coder, d);
    coder.encodeBool(m_parts.isClipping, QStringLiteral("isClipping"));
    KesDefaultCoding::encodeValueProvider(m_parts.opacity, QStringLiteral("opacity"), coder, d);
    KesDefaultCoding::encodeBool(m_parts.isVisible, QStringLiteral("isVisible"), coder, d);
    KesDefaultCoding::encodeBool(m_parts.isLocked, QStringLiteral("isLocked"), coder, d);
    KesDefaultCoding::encodeObject(m_parts.animationGroup, QStringLiteral("animationGroup"), coder, d);
}

KesObjectPtr KesLayer::initWithCoder(KesDecoder &decoder)
{
    const KesDefaultProvider &d = defaults();
    // Records the failure and gives the null to return, so that a check can refuse the layer in
    // one statement.
    const auto fail = [&](const QString &message) -> KesObjectPtr {
        decoder.fail(KesCodingError_Malformed, message);
        return nullptr;
    };
    // A part of the given class, or nil when missing; another class is refused.
    const auto part = [&](const QString &key, const char *expected, auto typed, bool plain = false) {
        using Ptr = decltype(typed);
        // With `plain` set, the defaults are bypassed; `typed` is used only for its type.
        const KesObjectPtr object = plain ? decoder.decodeObjectForKey(key) : KesDefaultCoding::decodeObject(key, decoder, d);
        // A missing part is not a failure here; those a layer cannot do without are checked at the
        // end. After an earlier failure nothing more is reported, which lets the caller read
        // several parts in a row and test the decoder once.
        if (decoder.failed() || !object) return Ptr();
        auto result = kes_cast<typename Ptr::element_type>(object);
        if (!result)
            decoder.fail(KesCodingError_Malformed, KesFormat("A layer's %@ must be of class %s (is class %@)", key, expected, object->className()));
        return result;
    };
    // False has two meanings, told apart by the decoder: if it has failed, an element was no layer
    // and the message is already set; if not, the object was neither array nor set and the caller
    // writes the message.
    const auto layers = [&](const KesObjectPtr &object, const QString &key, KesLayerArray &into) {
        // An array's elements are read where they are (a root layer's can
        // be hundreds); a set's come as a copy.
        std::vector<KesObjectPtr> fromSet;
        // Points at the local copy until an array is found. The array's own storage is borrowed,
        // which works because the caller holds the object throughout.
        const std::vector<KesObjectPtr> *members = &fromSet;
        // A decoded array or set is of the plain class: a type test answers it before the general cast.
        const KesObject &stored = *object;
        const ns::Array *array = nullptr;
        const ns::Set *set = nullptr;
        if (typeid(stored) == typeid(ns::Array)) array = static_cast<const ns::Array *>(&stored);
        else if (typeid(stored) == typeid(ns::Set)) set = static_cast<const ns::Set *>(&stored);
        else if (!(array = dynamic_cast<const ns::Array *>(&stored))) set = dynamic_cast<const ns::Set *>(&stored);
        if (array) members = &array->objects();
        else if (set) fromSet = set->allObjects();
        else return false;
        const std::vector<KesObjectPtr> &elements = *members;
        into.reserve(elements.size());
        for (const KesObjectPtr &element : elements) {
            // The class is final, so a type test stands in for a cast for each of a root's hundreds of sublayers.
            KesLayerPtr layer =
                element && KesDynamicType(element) == typeid(KesLayer) ? std::static_pointer_cast<const KesLayer>(element) : kes_cast<KesLayer>(element);
            if (!layer) {
                decoder.fail(KesCodingError_Malformed, KesFormat("A layer's %@ must hold only layers (found class %@)", key,
                                                                 element ? element->className() : QStringLiteral("nil")));
                return false;
            }
            into.push_back(std::move(layer));
        }
        return true;
    };

    Parts parts;
    parts.redovovID = decoder.decodeRedovovID();
    const std::int64_t kind = KesDefaultCoding::decodeInteger(QStringLiteral("kind"), decoder, d);
    // Tested before the number is looked at, so that a failed read is not reported as a bad kind.
    if (decoder.failed()) return nullptr;
    // The range is checked on the wide integer, before the cast to the enum: 0 and 9 pass, 10 and
    // -1 are refused.
    if (kind < KesLayerKind_Rectangle || kind > KesLayerKind_Symbol) return fail(KesFormat("A layer's kind must be 0 to 9 (is %ld)", static_cast<long>(kind)));
    parts.kind = static_cast<KesLayerKind>(kind);
    if (const auto name = part(QStringLiteral("name"), "NSString", ns::StringPtr())) parts.name = name->text();
    if (decoder.failed()) return nullptr;

    const KesObjectPtr sublayers = KesDefaultCoding::decodeObject(QStringLiteral("sublayers"), decoder, d);
    const KesObjectPtr selection = KesDefaultCoding::decodeObject(QStringLiteral("selectedSublayers"), decoder, d);
    if (decoder.failed()) return nullptr;
    // Remembers whether each list was there at all. An absent list and an empty one both leave an
    // empty vector, and the validity check at the end is told which it was.
    const bool hasSublayers = sublayers != nullptr, hasSelection = selection != nullptr;
    if (hasSublayers && !layers(sublayers, QStringLiteral("sublayers"), parts.sublayers))
        return decoder.failed() ? nullptr : fail(KesFormat("A layer's sublayers must be an array (is class %@)", sublayers->className()));
    if (hasSelection && !layers(selection, QStringLiteral("selectedSublayers"), parts.selectedSublayers))
        return decoder.failed() ? nullptr : fail(KesFormat("A layer's selected sublayers must be a set (is class %@)", selection->className()));
    parts.editedSublayer = part(QStringLiteral("editedSublayer"), "KesLayer", KesLayerPtr());
    parts.geometry = part(QStringLiteral("geometry"), "KesGeometry", KesGeometryPtr());
    parts.fill = part(QStringLiteral("fill"), "KesFill", KesFillPtr());
    parts.stroke = part(QStringLiteral("stroke"), "KesStroke", KesStrokePtr());
    parts.text = part(QStringLiteral("text"), "KesText", KesTextPtr());
    parts.outerShadow = part(QStringLiteral("outerShadow"), "KesShadowContainer", KesShadowContainerPtr());
    parts.innerShadow = part(QStringLiteral("innerShadow"), "KesShadowContainer", KesShadowContainerPtr());
    // The blur is read without the defaults, matching how it is written.
    parts.blur = part(QStringLiteral("blur"), "KesBlur", KesBlurPtr(), true);
    parts.symbol = part(QStringLiteral("symbol"), "KesSymbol", KesSymbolPtr());
    // The field table reads behaviour, flags and opacity into the same parts, and is not asked
    // once a part above has failed.
    if (decoder.failed() || !kes_layer::fieldTable().decode(parts, decoder)) return nullptr;
    parts.animationGroup = part(QStringLiteral("animationGroup"), "KesAnimationGroup", KesAnimationGroupPtr());
    if (decoder.failed()) return nullptr;

    // Everything the layer's operations rely on is checked here, so a damaged
    // document is refused rather than stopping the program.
    if (!parts.redovovID) return fail(QStringLiteral("A layer needs a redovovID"));
    // Has to come before the scroll check, whose message asks the geometry for its class.
    if (!parts.geometry) return fail(KesFormat("The layer \"%@\" has no geometry", parts.name));
    // Every question about scrolling reads a scroll layer's scrolls from its geometry.
    if (parts.kind == KesLayerKind_Scroll && !kes_isKind<KesGeometryScrollRect>(parts.geometry.get()))
        return fail(KesFormat("The scroll layer \"%@\" has no scroll area geometry (is class %@)", parts.name, parts.geometry->className()));
    // The two shadow containers share a class: each must name its attributes
    // for its own place, or the layer has two attributes of one name.
    if ((parts.outerShadow && parts.outerShadow->attributePrefix() != KesAttributeOuterShadowPrefix) ||
        (parts.innerShadow && parts.innerShadow->attributePrefix() != KesAttributeInnerShadowPrefix))
        return fail(KesFormat("The layer \"%@\" holds a shadow container under the other shadow's prefix", parts.name));
    // Runs last, when identity and geometry are known to be present, and judges the parts as a
    // whole.
    if (const auto failure = validityFailure(parts, hasSublayers, hasSelection))
        return fail(KesFormat("The layer \"%@\" is not valid: %@", parts.name, failure->message));
    // The parts are moved out here, so nothing may read them afterwards; the messages above still
    // needed the name.
    return std::make_shared<const KesLayer>(std::move(parts));
}
