// One layer's check: judged plain from the classes of its values, or by
// the validator's walk over the layer alone (see KesDecodedModelCheck.cpp
// for why that answers as the model's walk does).

#include "model/KesDecodedModelCheck+Internals.h"

#include "animation/KesAttribute.h"
#include "animation/KesAttributeVisit.h"
#include "foundation/KesIDHasher.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "model/KesIdentityMemo.h"
#include "model/KesLayer.h"
#include "model/KesLibrary.h"
#include "model/KesSceneTransition.h"
#include "model/KesSymbol.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesValue.h"
#include <QtCore/QSet>
#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>

#include <optional>

namespace kes_decoded_check {

namespace {

// The bottom of the walks made apart: a root that is no model, so that a
// symbol's reference to the root namespace is recorded apart from the rest.
class WalkRoot final : public KesObject {
public:
    QString className() const override { return QStringLiteral("KesDecodedModelCheckRoot"); }
};

} // namespace

const KesObjectPtr &walkRoot()
{
    thread_local const KesObjectPtr root = std::make_shared<const WalkRoot>();
    return root;
}

bool isValidable(const KesObject *object) { return dynamic_cast<const KesValidable *>(object) != nullptr; }

// What the layer checks ask of an attribute value's class, and what
// KesValidator::validateChild(value, name) does with it: a number is passed
// over before anything else is asked; a plain value (exempt and not
// validable) is entered under its name; anything else is walked or reported.
struct ValueKinds {
    bool provider = false;
    bool validable = false;
    enum class Walk : std::uint8_t { PassedOver, Named, Other } walk = Walk::Other;
};

ValueKinds findValueKinds(const KesObject &value)
{
    ValueKinds kinds{kes_isKind<KesValueProvider>(&value), isValidable(&value)};
    if (kes_isKind<ns::Number>(&value)) kinds.walk = ValueKinds::Walk::PassedOver;
    else if (!kinds.validable && kes_isKind<KesNoValidation>(&value)) kinds.walk = ValueKinds::Walk::Named;
    return kinds;
}

ValueKinds kindsOfValue(const KesObject &value) { return KesClassFacts<ValueKinds, findValueKinds>(value); }

// Whether the selected and the edited sublayer are among the sublayers.
bool selectionsAreSublayers(const KesLayer &layer)
{
    if (layer.selectedSublayers().empty() && !layer.editedSublayer()) return true;
    std::vector<const KesLayer *> members;
    for (const KesLayerPtr &sublayer : layer.sublayers()) members.push_back(sublayer.get());
    std::sort(members.begin(), members.end());
    const auto isMember = [&](const KesLayerPtr &sublayer) { return std::binary_search(members.begin(), members.end(), sublayer.get()); };
    return std::all_of(layer.selectedSublayers().begin(), layer.selectedSublayers().end(), isMember) &&
           (!layer.editedSublayer() || isMember(layer.editedSublayer()));
}

// The text of a name as one stream of UTF-16 units, hashed: equal names
// hash equally, whichever way a view holds them.
struct NameHash {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    qsizetype length = 0;
    void add(QStringView text)
    {
        for (const QChar unit : text) value = (value ^ unit.unicode()) * 0x100000001b3ULL;
        length += text.size();
    }
    void add(QLatin1String text)
    {
        for (const char unit : text) value = (value ^ static_cast<unsigned char>(unit)) * 0x100000001b3ULL;
        length += text.size();
    }
};

NameHash hashOfName(const KesAttributeView &attribute)
{
    NameHash hash;
    if (const QString *whole = attribute.wholeName()) {
        hash.add(*whole);
        return hash;
    }
    if (const QString *prefix = attribute.prefix()) hash.add(*prefix);
    if (const QString *field = attribute.fieldText()) hash.add(*field);
    else hash.add(QLatin1String(attribute.field()));
    return hash;
}

// The layer's own walk judged without a validator, for the layers it can
// vouch for: no symbol, and every value its parts and its opacity hand the
// validator passed over or plain, under names that differ. Such a walk
// (KesLayer::validateUsingValidator: its name and identifier in a fresh
// validator, then each part, whose step is its attributes, and the opacity
// in the layer's namespace) enters each plain value once under a name of
// its own and walks nothing else: it reports nothing and records no
// reference. Nothing when it cannot say; the validator's walk then judges.
std::optional<LayerCheck> plainCheckOfLayer(const KesLayer &layer)
{
    const KesLayer::Parts &parts = layer.parts();
    // A member added to KesLayer::Parts may be a part the walk meets (see sameOwnPartsButShadowsAndOpacity).
    static_assert(sizeof(KesLayer::Parts) == 328);
    if (parts.symbol) return std::nullopt;
    LayerCheck check;
    thread_local std::vector<std::uint64_t> names;
    names.clear();
    bool plain = true;
    // Most values are of one class: the last one's kinds are kept at hand.
    const std::type_info *lastType = nullptr;
    ValueKinds lastKinds;
    const auto meet = [&](const KesObject *value, const NameHash &name) {
        if (!value || !plain) return;
        const std::type_info *type = &typeid(*value);
        if (type != lastType) {
            lastType = type;
            lastKinds = kindsOfValue(*value);
        }
        if (lastKinds.provider && !static_cast<const KesValueProvider *>(value)->isKesValue()) check.plainValues = false;
        if (lastKinds.walk == ValueKinds::Walk::Other) plain = false;
        else if (lastKinds.walk == ValueKinds::Walk::Named && name.length != 0) names.push_back(name.value);
    };
    // The providers as the layer's own visit hands them, for the context.
    std::vector<const KesValueProvider *> &providers = check.providers;
    providers.reserve(32);
    bool recordable = true;
    // The layer's visit meets the walk's parts in the walk's order (each
    // part's step is its attributes), then the layer's own fields: scalars,
    // which hold no object, and the opacity, named as the walk names it.
    layer.visitAttributes([&](const KesAttributeView &attribute) {
        const KesValueProviderPtr *field = attribute.providerField();
        providers.push_back(field ? field->get() : nullptr);
        // A listed descriptor's value is no provider field: the context's own visit casts it.
        if (attribute.wholeName()) recordable = false;
        if (const KesObject *value = attribute.object()) meet(value, hashOfName(attribute));
    });
    if (!plain) return std::nullopt;
    // A value met twice is entered under its first name only; names that
    // all differ cannot clash whichever of them are entered.
    std::sort(names.begin(), names.end());
    if (hasDuplicate(names)) return std::nullopt;
    // The attribute values are those met here: the layer's own fields but
    // its opacity are scalars. None is validable, so none is named apart.
    // Every layer has a geometry.
    check.layouts[0] = parts.geometry->axisLayoutForAxis(KesAxis_X).get();
    check.layouts[1] = parts.geometry->axisLayoutForAxis(KesAxis_Y).get();
    check.walkClean = selectionsAreSublayers(layer);
    check.judgedPlain = true;
    check.providersRecorded = recordable;
    if (!recordable) check.providers = {};
    return check;
}

LayerCheck wholeCheckOfLayer(const KesLayer &layer)
{
    LayerCheck check;
    // Every value validated under a name is an attribute value of the layer
    // (its geometry's, its styles' and its own, opacity among them).
    // A scalar field holds no object: its number is neither a provider nor validable.
    layer.visitAttributes([&](const KesAttributeView &attribute) {
        const KesObject *value = attribute.object();
        if (!value) return;
        const ValueKinds kinds = kindsOfValue(*value);
        // KesObject is a plain (non-virtual) base of every provider: with the class known, the cast can be static.
        if (kinds.provider && !static_cast<const KesValueProvider *>(value)->isKesValue()) check.plainValues = false;
        if (kinds.validable) check.namedValidables.push_back(value);
    });
    if (isValidable(layer.opacity().get())) check.namedValidables.push_back(layer.opacity().get());
    sortAndDeduplicate(check.namedValidables);
    if (const KesGeometryPtr &geometry = layer.geometry()) {
        check.layouts[0] = geometry->axisLayoutForAxis(KesAxis_X).get();
        check.layouts[1] = geometry->axisLayoutForAxis(KesAxis_Y).get();
    }
    check.symbol = layer.symbol().get();

    // The walk is the layer's own: its sublayers are walked as layers of
    // their own, so a layer that has some is walked as a copy without them.
    // Their meeting in the model's walk reports only a selected or edited
    // sublayer that is not one of them, which is tested here instead.
    KesObjectPtr walked = layer.self();
    const bool selectionsHeld = selectionsAreSublayers(layer);
    if (!layer.sublayers().empty() || !layer.selectedSublayers().empty() || layer.editedSublayer()) {
        KesLayer::Parts parts = layer.parts();
        parts.sublayers.clear();
        parts.selectedSublayers.clear();
        parts.editedSublayer = nullptr;
        walked = KesLayer::layerWithParts(std::move(parts));
    }
    KesValidator validator;
    validator.pushObjectOnStack(walkRoot(), [&] { validator.validateChild(walked); });
    const bool quietWalk = selectionsHeld && validator.isValid();
    // Each recorded reference is now reported as missing: there must be
    // exactly the symbol's, which the model's own scenes resolve.
    validator.finishValidation();
    check.walkClean = quietWalk && validator.errorMessages().size() == (check.symbol ? 1 : 0);
    return check;
}

LayerCheck checkLayer(const KesLayer &layer)
{
    if (std::optional<LayerCheck> check = plainCheckOfLayer(layer)) return std::move(*check);
    return wholeCheckOfLayer(layer);
}

CheckTable<LayerCheck> &layerChecks()
{
    thread_local CheckTable<LayerCheck> table;
    return table;
}

// Whether two layers hold the same parts but for their sublayers and the
// selection among them, their animation groups (which neither the walk nor
// the visit meets), their shadows and their opacities (compared apart): the
// same objects, the same values, an identifier of the same bytes. Such
// layers' own walks meet the same things.
bool sameOwnPartsButShadowsAndOpacity(const KesLayer::Parts &a, const KesLayer::Parts &b)
{
    // A member added to KesLayer::Parts must be compared here too.
    static_assert(sizeof(KesLayer::Parts) == 328);
    return a.redovovID && b.redovovID && KesIDIsEqual(a.redovovID->id(), b.redovovID->id()) && a.kind == b.kind && a.name == b.name &&
           a.name.isNull() == b.name.isNull() &&
           a.behavior == b.behavior && a.geometry == b.geometry && a.fill == b.fill && a.stroke == b.stroke && a.text == b.text &&
           a.blur == b.blur && a.symbol == b.symbol && a.isMask == b.isMask && a.isClipping == b.isClipping && a.isVisible == b.isVisible &&
           a.isLocked == b.isLocked;
}

// Puts the provider a changed part hands into an earlier plain check, for
// the one at the same place: the plain check asks a value only for its class
// and whether it is a plain value, so one of the old one's class and as
// plain leaves the rest of the check as it was. The recorded providers take
// it where the old one was, which must be the one place the old one is
// found. False when that cannot be said.
bool replaceProvider(LayerCheck &check, const KesValueProvider *old, const KesValueProvider *now)
{
    if (old == now) return true;
    if (!old || !now) return false;
    const KesObject &oldValue = *old, &newValue = *now;
    if (typeid(oldValue) != typeid(newValue) || old->isKesValue() != now->isKesValue()) return false;
    if (!check.providersRecorded) return true;
    const auto at = std::find(check.providers.begin(), check.providers.end(), old);
    if (at == check.providers.end() || std::find(at + 1, check.providers.end(), old) != check.providers.end()) return false;
    *at = now;
    return true;
}

// The same for a shadow container read anew (a default one is duplicated
// for each layer read): one of the same prefix and visibility hands the
// same names and scalars, and its shadow in the old one's place.
bool replaceShadow(LayerCheck &check, const KesShadowContainer *old, const KesShadowContainer *now)
{
    if (old == now) return true;
    if (!old || !now || old->attributePrefix() != now->attributePrefix() || old->isVisible() != now->isVisible()) return false;
    return replaceProvider(check, old->shadow().get(), now->shadow().get());
}

// The check of a layer made from one checked before with other sublayers
// (a group or root whose member was edited), or with other shadows or
// opacity of their kinds (an edited layer, whose default shadows are read
// anew; a root, whose default opacity is): a clean earlier walk is the
// layer's own walk too, so only its selection is tested again.
LayerCheck checkLayerFrom(const KesLayer &layer, const KesLayer &earlier, const LayerCheck &earlierCheck)
{
    const KesLayer::Parts &now = layer.parts(), &old = earlier.parts();
    if (!earlierCheck.walkClean || !sameOwnPartsButShadowsAndOpacity(now, old)) return checkLayer(layer);
    LayerCheck check = earlierCheck;
    const bool same = now.outerShadow == old.outerShadow && now.innerShadow == old.innerShadow && now.opacity == old.opacity;
    if (!same && (!earlierCheck.judgedPlain || !replaceShadow(check, old.outerShadow.get(), now.outerShadow.get()) ||
                  !replaceShadow(check, old.innerShadow.get(), now.innerShadow.get()) ||
                  !replaceProvider(check, old.opacity.get(), now.opacity.get())))
        return checkLayer(layer);
    check.walkClean = selectionsAreSublayers(layer);
    return check;
}

} // namespace kes_decoded_check
