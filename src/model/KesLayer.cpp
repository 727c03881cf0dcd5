/*
 * Builds layers, checks them and derives changed copies from them. A layer is not altered in
 * place: each replacing operation copies the parts, sets what changed and makes a new layer, whose
 * constructor runs the validity checks, while a change that makes no difference returns the same
 * layer. Replacing the sublayers is the central case, since the selection and the edited sublayer
 * point at instances in the list and must move to the new ones. It tries cheap comparisons by
 * place first and falls back to a full diff. A memo shared by all layers remembers whose sublayers
 * have distinct identities and names, so that a run of edits need not sort the list each time.
 */
#include "model/KesLayer.h"
#include "model/KesLayer+Fields.h"

#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesAnimationGroup.h"
#include "model/KesIdentityMemo.h"
#include "model/KesLayerContextCheck.h"
#include "model/KesLayerDiff.h"
#include "model/KesLayerEvaluationContext.h"
#include "model/KesLayerNavigatorProvider.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesInstalled.h"
#include "foundation/KesDescription.h"
#include "foundation/KesIDHasher.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

// The sizes are compared first because the predicate uses one index for both lists. Equal but
// separate layers count as different here; equalLayers is the comparison by value.
bool sameInstances(const KesLayerArray &a, const KesLayerArray &b)
{
    return a.size() == b.size() && KesLayerArray::holdsWhereTheyDiffer(a, b, [&](std::size_t i) { return a[i].get() == b[i].get(); });
}

// Whether the layers of a sublayer list each have an identity, and no two
// share one or a non-empty name: then comparing two such lists checks
// nothing that can fail.
bool hasDistinctLayers(const KesLayerArray &layers)
{
    std::vector<KesID> ids;
    std::vector<QString> names;
    ids.reserve(layers.size());
    names.reserve(layers.size());
    for (const KesLayerPtr &layer : layers) {
        // A missing layer or identity settles the answer at once, as there would be nothing to
        // compare it by.
        if (!layer || !layer->redovovID()) return false;
        ids.push_back(layer->redovovID()->id());
        // Empty names are left out, so several layers without a name do not count as a clash.
        if (!layer->name().isEmpty()) names.push_back(layer->name());
    }
    const auto byBytes = [](const KesID &a, const KesID &b) { return a.bytes < b.bytes; };
    // Sorting brings equal identities next to each other, so one pass over neighbours finds a
    // duplicate without comparing each pair. The names are handled the same way below.
    std::sort(ids.begin(), ids.end(), byBytes);
    for (std::size_t i = 1; i < ids.size(); ++i)
        if (ids[i - 1].bytes == ids[i].bytes) return false;
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) == names.end();
}

} // namespace

// A field added to the parts must be copied here, which the size check asks for.
static_assert(sizeof(KesLayer::Parts) == 328, "a field was added to KesLayer::Parts: copy it in kes_layer::ownParts");
// The sublayers, the selection and the edited sublayer are left at their defaults, which spares
// copying a list about to be replaced. A caller that needs them has to set them itself.
KesLayer::Parts kes_layer::ownParts(const KesLayer::Parts &from)
{
    KesLayer::Parts parts;
    parts.redovovID = from.redovovID;
    parts.kind = from.kind;
    parts.name = from.name;
    parts.behavior = from.behavior;
    parts.geometry = from.geometry;
    parts.fill = from.fill;
    parts.stroke = from.stroke;
    parts.text = from.text;
    parts.outerShadow = from.outerShadow;
    parts.innerShadow = from.innerShadow;
    parts.blur = from.blur;
    parts.symbol = from.symbol;
    parts.isMask = from.isMask;
    parts.isClipping = from.isClipping;
    parts.opacity = from.opacity;
    parts.isVisible = from.isVisible;
    parts.isLocked = from.isLocked;
    parts.animationGroup = from.animationGroup;
    return parts;
}

namespace {

// The parts with another sublayer list: every other field copied, the old
// list not.
KesLayer::Parts partsWithSublayers(const KesLayer::Parts &from, KesLayerArray sublayers)
{
    KesLayer::Parts parts = kes_layer::ownParts(from);
    parts.sublayers = std::move(sublayers);
    // These still point at layers of the old list. The caller must replace both before it makes a
    // layer from the parts, or the validity check fails for each one that is not in the new list.
    parts.selectedSublayers = from.selectedSublayers;
    parts.editedSublayer = from.editedSublayer;
    return parts;
}

// hasDistinctLayers of a layer's sublayers, remembered per layer object.
KesIdentityMemo<bool> &distinctSublayerLists()
{
    // An answer stays right for as long as the layer object's list stays the same, so code that
    // changed sublayers in place would leave a wrong one here.
    static KesIdentityMemo<bool> known;
    return known;
}

bool distinctSublayersOf(const KesLayer &layer)
{
    // The condition asks whether an answer is stored, not what it is, so a remembered false is
    // returned as well and the list is not sorted again.
    if (const std::optional<bool> answer = distinctSublayerLists().find(layer)) return *answer;
    const bool distinct = hasDistinctLayers(layer.sublayers());
    distinctSublayerLists().store(layer, distinct);
    return distinct;
}

// hasDistinctLayers of a list made from a distinct one: where each layer is
// the one at its place before or bears that one's identity and name, the
// identities and names are those of the distinct list; otherwise asked.
// Whether each layer of `after` is the one at its place in `before` or bears
// that one's identity and name.
bool keepsIdentitiesInPlace(const KesLayerArray &before, const KesLayerArray &after)
{
    // Going from A, B, C to A, B2, C, where B2 is an edited copy of B with the same name, gives
    // true. Swapping A and B gives false, because the identities no longer match at their places.
    if (before.size() != after.size()) return false;
    return KesLayerArray::holdsWhereTheyDiffer(before, after, [&](std::size_t i) {
        if (before[i].get() == after[i].get()) return true;
        if (!after[i] || !before[i]) return false;
        const KesLayer::Parts &a = before[i]->parts(), &b = after[i]->parts();
        // Identities are compared by their value, not by pointer, so a copy that carries its own
        // identity object still matches.
        return a.redovovID && b.redovovID && KesIDEqual{}(a.redovovID->id(), b.redovovID->id()) && a.name == b.name;
    });
}

bool staysDistinct(const KesLayerArray &before, const KesLayerArray &after)
{
    // The first test shows that nothing moved or was renamed, which proves distinctness just when
    // the list before was distinct. Callers must have established that first.
    return keepsIdentitiesInPlace(before, after) || hasDistinctLayers(after);
}

// Equal element by element, as the lists' arrays compare.
bool equalLayers(const KesLayerArray &a, const KesLayerArray &b)
{
    // Layers are compared by value, so a list of fresh but equal copies counts as unchanged.
    return a.size() == b.size() && KesLayerArray::holdsWhereTheyDiffer(a, b, [&](std::size_t i) { return KesIsEqual(a[i].get(), b[i].get()); });
}

// Equal as sets of instances.
bool sameMembers(const KesLayerArray &a, const KesLayerArray &b)
{
    // With equal sizes, finding each layer of one list in the other is enough, provided that
    // neither list holds a layer twice.
    if (a.size() != b.size()) return false;
    std::unordered_set<const KesLayer *> members;
    for (const KesLayerPtr &layer : a) members.insert(layer.get());
    for (const KesLayerPtr &layer : b)
        if (!members.count(layer.get())) return false;
    return true;
}

// The selection and the edited sublayer of a layer.
struct Selection {
    KesLayerArray selected;
    KesLayerPtr edited;
};

// The selection and edited sublayer of `from` as the layers at their places
// in `after`, a list as long as its sublayers; nothing when one of them is
// not a sublayer of `from`.
std::optional<Selection> selectionInPlace(const KesLayer::Parts &from, const KesLayerArray &after)
{
    const KesLayerArray &before = from.sublayers;
    // A few selected layers are looked for along the list; more through its index.
    constexpr std::size_t fewSelected = 8;
    // An empty index also serves as the sign that the search runs along the list, and the steps
    // below test it for that.
    std::vector<std::pair<const KesLayer *, std::size_t>> index;
    if (from.selectedSublayers.size() > fewSelected) {
        index.reserve(before.size());
        for (std::size_t i = 0; i < before.size(); ++i) index.emplace_back(before[i].get(), i);
        // The pairs sort by pointer and then by place, so a lower_bound from place 0 lands on the
        // first place of a layer, the same one the search along the list would find.
        std::sort(index.begin(), index.end());
    }
    const auto placeOf = [&](const KesLayer *layer) -> std::size_t {
        if (!index.empty()) {
            const auto at = std::lower_bound(index.begin(), index.end(), std::make_pair(layer, std::size_t(0)));
            return at != index.end() && at->first == layer ? at->second : before.size();
        }
        // When nothing is found, the distance to the end equals the size of the list, the same
        // not-found value that the indexed branch returns.
        return static_cast<std::size_t>(std::find_if(before.begin(), before.end(), [&](const KesLayerPtr &l) { return l.get() == layer; }) - before.begin());
    };
    Selection moved;
    moved.selected.reserve(from.selectedSublayers.size());
    std::vector<std::size_t> places;
    // Places already used are marked here when the index is in use; for a small selection the
    // short list of places is searched instead.
    std::vector<bool> taken(index.empty() ? 0 : before.size(), false);
    for (const KesLayerPtr &layer : from.selectedSublayers) {
        const std::size_t place = placeOf(layer.get());
        // Giving up is no failure: the caller then goes on to the diff, with the new list still
        // untouched.
        if (place == before.size()) return std::nullopt;
        // A layer that is selected twice is carried over once. The selection C, B over A, B, C
        // becomes C, B2 when the new list is A, B2, C.
        if (index.empty() ? std::find(places.begin(), places.end(), place) != places.end() : taken[place]) continue;
        if (index.empty()) places.push_back(place);
        else taken[place] = true;
        moved.selected.push_back(after[place]);
    }
    if (from.editedSublayer) {
        const std::size_t place = placeOf(from.editedSublayer.get());
        if (place == before.size()) return std::nullopt;
        moved.edited = after[place];
    }
    return moved;
}

QString classCheck(const QString &expected, const KesObject *object, const QString &detail)
{
    return KesFormat("Object must be of class %@ (is class %@). %@", expected, object ? object->className() : QStringLiteral("nil"), detail);
}

} // namespace

// ---- construction

KesLayer::KesLayer(Parts parts) : m_parts(std::move(parts))
{
    // Geometry and identity are tested here because the shared validity steps do not report a null
    // one, and assertValidity calls the geometry right away.
    KES_ASSERT(m_parts.geometry != nullptr);
    KES_ASSERT(m_parts.redovovID != nullptr);
    // The key is made once from name and kind. Changing either in place would leave it stale,
    // which is one more reason to go through a new layer.
    m_equalityKey = m_parts.name + KesLayerKindEqualityKeySuffix(m_parts.kind);
    assertValidity();
}

// The replacing operations pass this function by address to replacingPart, so each layer they make
// goes through the constructor and its checks.
KesLayerPtr KesLayer::layerWithParts(Parts parts) { return std::make_shared<const KesLayer>(std::move(parts)); }

KesLayerPtr KesLayer::withParts(Parts parts) { return std::make_shared<const KesLayer>(std::move(parts)); }

KesLayerPtr KesLayer::layerWithKind(Parts parts, double opacity, const ns::DictionaryPtr &customAttributes)
{
    // An identity or opacity already in the parts is overwritten, so each call gives a new layer
    // of its own.
    parts.redovovID = KesRedovovID::random();
    parts.opacity = KesNumber::numberWithValue(opacity);
    const KesLayerPtr layer = layerWithParts(std::move(parts));
    // The attributes are applied to a finished layer, so the parts must be valid without them.
    return customAttributes ? layer->changingAttributes(customAttributes) : layer;
}

namespace {

using Failure = std::optional<KesLayer::ValidityFailure>;

Failure failure(const char *condition, QString message) { return KesLayer::ValidityFailure{condition, std::move(message)}; }

// Steps 1 to 7: name, sublayers, timeline state, the geometry class of groups
// and root layers, the edited sublayer.
Failure earlyFailure(const KesLayer::Parts &parts, bool hasSublayers)
{
    // The null test has to come first, since a null string is empty too and would otherwise be
    // reported with the message for empty names.
    if (parts.name.isNull()) return failure("self.name != nil", QStringLiteral("Layer Name must not be nil!"));
    if (parts.name.isEmpty()) return failure("![self.name isEqualToString: @\"\"]", QStringLiteral("Layer Name must not be empty string"));
    // The list in the parts cannot be null itself, so a caller that knows the list was missing
    // says so through the flag. The constructor's check passes true.
    if (!hasSublayers) return failure("self.sublayers != nil", QStringLiteral("Sublayers must not be nil, did you mean to use @[]?"));
    if (!parts.animationGroup) return failure("self.animationGroup != nil", QStringLiteral("Animation group must not be nil!"));
    if (parts.kind == KesLayerKind_Group && !kes_isKind<KesGeometry3DTransform>(parts.geometry.get()))
        return failure("[geometry isKindOfClass: [KesGeometry3DTransform class]]",
                       classCheck(QStringLiteral("KesGeometry3DTransform"), parts.geometry.get(), QStringLiteral("Required for Transform3D layers.")));
    if (parts.kind == KesLayerKind_Root && !kes_isKind<KesGeometryScene>(parts.geometry.get()))
        return failure("[geometry isKindOfClass: [KesGeometryScene class]]",
                       classCheck(QStringLiteral("KesGeometryScene"), parts.geometry.get(), QStringLiteral("Root layer has to use a specific geometry.")));
    // The edited sublayer is looked for by instance. An equal copy or a later version of a
    // sublayer is not accepted, so whoever swaps a sublayer must move this pointer too.
    if (parts.editedSublayer) {
        bool found = false;
        for (const KesLayerPtr &layer : parts.sublayers) found = found || layer.get() == parts.editedSublayer.get();
        if (!found) return failure("[self.sublayers containsObject: self.editedSublayer]", QStringLiteral("Edited sublayer isn't a sublayer."));
    }
    return std::nullopt;
}

// Steps 9 and 10 (after the geometry's own check): the selection, and what a 3D group holds.
Failure lateFailure(const KesLayer::Parts &parts, bool hasSelection)
{
    const char *selectionCondition = "[self.selectedSublayers isSubsetOfSet: [NSSet setWithArray: self.sublayers]]";
    const QString selectionMessage = QStringLiteral("Selected sublayers must only contain objects that are sublayers of this layer.");
    // A missing selection is reported with the same condition and message as a selection that
    // holds a foreign layer.
    if (!hasSelection) return failure(selectionCondition, selectionMessage);
    constexpr std::size_t kFewSelected = 16;
    if (!parts.selectedSublayers.empty() && parts.selectedSublayers.size() <= kFewSelected) {
        // A few selected among thousands (a move replaces the parent at
        // every step): each looked for in one pass, with no set made.
        const std::size_t count = parts.selectedSublayers.size();
        // The array is sized by the limit tested above, so the two must change together. For the
        // selection C, A in A, B, C, D, A is ticked off at place 0 and C at place 2, and the scan
        // stops before D.
        bool found[kFewSelected] = {};
        std::size_t left = count;
        for (std::size_t i = 0; i < parts.sublayers.size() && left; ++i)
            for (std::size_t j = 0; j < count; ++j)
                if (!found[j] && parts.selectedSublayers[j].get() == parts.sublayers[i].get()) {
                    found[j] = true;
                    --left;
                }
        if (left) return failure(selectionCondition, selectionMessage);
    } else if (!parts.selectedSublayers.empty()) {
        std::unordered_set<const KesLayer *> members;
        for (const KesLayerPtr &layer : parts.sublayers) members.insert(layer.get());
        for (const KesLayerPtr &layer : parts.selectedSublayers)
            if (!members.count(layer.get())) return failure(selectionCondition, selectionMessage);
    }
    // The direct sublayers are enough here, because a deeper group went through the same check
    // when it was built.
    if (parts.kind == KesLayerKind_Group)
        for (const KesLayerPtr &layer : parts.sublayers) {
            if (layer->isMask()) return failure("!sublayer.isMask", QStringLiteral("3D groups don\u2019t support masks"));
            // A sublayer of a 3D group keeps the layouts it was made with: a group has no size its sublayers could follow.
            if (!KesGeometryHasDefaultAxisLayouts(layer->geometry().get()))
                return failure("sublayer.geometry.hasDefaultAxisLayouts", QStringLiteral("3D groups don\u2019t support resizing"));
        }
    return std::nullopt;
}

} // namespace

// This returns the first problem instead of asserting, so parts can be tested before a layer is
// made of them. The geometry's own check, which assertValidity runs between the two halves, is not
// included.
std::optional<KesLayer::ValidityFailure> KesLayer::validityFailure(const Parts &parts, bool hasSublayers, bool hasSelection)
{
    if (Failure early = earlyFailure(parts, hasSublayers)) return early;
    return lateFailure(parts, hasSelection);
}

void KesLayer::assertValidity() const
{
    if (const Failure early = earlyFailure(m_parts, true)) KES_ASSERT_TEXT(false, early->condition, "%@", early->message);
    // The geometry checks itself between the two halves to keep the numbered order of the steps,
    // so the order decides which problem is reported when there are several.
    m_parts.geometry->assertValidity();
    if (const Failure late = lateFailure(m_parts, true)) KES_ASSERT_TEXT(false, late->condition, "%@", late->message);
}

// ---- copies

KesLayerPtr KesLayer::clone() const { return withParts(m_parts); }

KesObjectPtr KesLayer::duplicate() const { return duplicateLayer(); }

KesLayerPtr KesLayer::duplicateLayer() const
{
    // A null part stays null. The cast is needed because duplicate returns the general object
    // type, and it brings the copy back to the type of the field.
    const auto dup = [](const auto &object) {
        using T = typename std::decay_t<decltype(object)>::element_type;
        return object ? std::dynamic_pointer_cast<T>(object->duplicate()) : nullptr;
    };
    // Copying all the parts carries over the name, kind, behaviour and flags; what is shared by
    // pointer is then replaced by duplicates. Unlike clone, which keeps the identity and shares
    // the parts, the result has an identity of its own, and so has each layer below it through the
    // recursion.
    Parts parts = m_parts;
    parts.redovovID = KesRedovovID::random();
    parts.geometry = dup(m_parts.geometry);
    parts.fill = dup(m_parts.fill);
    parts.stroke = dup(m_parts.stroke);
    parts.text = dup(m_parts.text);
    parts.outerShadow = dup(m_parts.outerShadow);
    parts.innerShadow = dup(m_parts.innerShadow);
    parts.blur = dup(m_parts.blur);
    parts.symbol = dup(m_parts.symbol);
    parts.opacity = dup(m_parts.opacity);
    parts.animationGroup = dup(m_parts.animationGroup);
    parts.sublayers.clear();
    parts.sublayers.reserve(m_parts.sublayers.size());
    // The copied selection and edited sublayer point at the originals, which are not in the new
    // list, so they are emptied and filled again with the copies.
    parts.selectedSublayers.clear();
    parts.editedSublayer = nullptr;
    std::unordered_set<const KesLayer *> selected;
    for (const KesLayerPtr &layer : m_parts.selectedSublayers) selected.insert(layer.get());
    for (const KesLayerPtr &layer : m_parts.sublayers) {
        KesLayerPtr copy = layer->duplicateLayer();
        // Here the copies are collected in the order of the sublayers. For sublayers A, B, C and
        // the selection C, A this gives the copies of A and C, which the step below turns round.
        if (selected.count(layer.get())) parts.selectedSublayers.push_back(copy);
        if (layer.get() == m_parts.editedSublayer.get()) parts.editedSublayer = copy;
        parts.sublayers.push_back(std::move(copy));
    }
    // The selection keeps its order, not the sublayers'.
    if (parts.selectedSublayers.size() > 1) {
        KesLayerArray ordered;
        for (const KesLayerPtr &old : m_parts.selectedSublayers)
            for (std::size_t i = 0; i < m_parts.sublayers.size(); ++i)
                if (m_parts.sublayers[i].get() == old.get()) ordered.push_back(parts.sublayers[i]);
        parts.selectedSublayers = std::move(ordered);
    }
    return withParts(std::move(parts));
}

KesLayerPtr KesLayer::duplicateAsKind(KesLayerKind kind, const KesGeometryPtr &geometry) const
{
    const std::type_info &expected = geometryClassForKind(kind);
    // The classes are compared for equality, so a geometry of a subclass is refused as well.
    KES_ASSERT_TEXT(geometry && KesDynamicType(geometry) == expected, "expectedGeometryClass == geometry.class", "Wrong geometry class: %@",
                    geometry ? geometry->className() : QStringLiteral("nil"));
    KES_ASSERT_TEXT(kind != KesLayerKind_Root, "newKind != KesLayerKind_Root", "Root layers cannot be crated this way.");
    const KesLayerKind old = m_parts.kind;
    // A duplicate where both kinds have the style, the empty style where only the new one has it.
    const auto style = [&](bool (*supports)(KesLayerKind), const auto &own, auto empty) -> std::decay_t<decltype(own)> {
        using Ptr = std::decay_t<decltype(own)>;
        if (!supports(kind)) return nullptr;
        // A style that both kinds support but that is null in this layer also becomes the empty
        // style, so a supported style is not left null for want of an original.
        if (supports(old) && own) return std::dynamic_pointer_cast<typename Ptr::element_type>(own->duplicate());
        return empty();
    };
    // The parts start out blank, so the selection and the edited sublayer are not carried over,
    // unlike in duplicateLayer.
    Parts parts;
    parts.redovovID = KesRedovovID::random();
    parts.kind = kind;
    parts.name = m_parts.name;
    parts.behavior = m_parts.behavior;
    for (const KesLayerPtr &layer : m_parts.sublayers) parts.sublayers.push_back(layer->duplicateLayer());
    parts.geometry = geometry;
    parts.fill = style(&KesLayerKindSupportsFill, m_parts.fill, &KesFill::emptyFill);
    parts.stroke = style(&KesLayerKindSupportsStroke, m_parts.stroke, &KesStroke::emptyStroke);
    parts.text = style(&KesLayerKindSupportsText, m_parts.text, &KesText::emptyText);
    parts.outerShadow = style(&KesLayerKindSupportsOuterShadow, m_parts.outerShadow, &KesShadowContainer::emptyOuterShadow);
    parts.innerShadow = style(&KesLayerKindSupportsInnerShadow, m_parts.innerShadow, &KesShadowContainer::emptyInnerShadow);
    parts.blur = style(&KesLayerKindSupportsBlur, m_parts.blur, &KesBlur::emptyBlur);
    parts.symbol = style(&KesLayerKindSupportsSymbol, m_parts.symbol, &KesSymbol::emptySymbol);
    parts.isMask = m_parts.isMask;
    parts.isClipping = m_parts.isClipping;
    parts.opacity = m_parts.opacity ? std::dynamic_pointer_cast<const KesValueProvider>(m_parts.opacity->duplicate()) : nullptr;
    parts.isVisible = m_parts.isVisible;
    parts.isLocked = m_parts.isLocked;
    // The copy does not take over the build of this layer: it starts with a group of build kind
    // None, even when this layer is a build copy.
    parts.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    return withParts(std::move(parts));
}

bool KesLayer::isSelected(const KesLayer *sublayer) const
{
    // Membership goes by instance, so an earlier or later version of a selected sublayer is not
    // selected. The walk is linear in the selection, which is why callers with many layers to ask
    // about build a set.
    for (const KesLayerPtr &layer : m_parts.selectedSublayers)
        if (layer.get() == sublayer) return true;
    return false;
}

// ---- replacing operations

namespace {
// The caller decides what counts as unchanged, by value or by instance, and then gets this very
// layer back, so a pointer comparison is enough to see that nothing happened. Otherwise the parts
// are copied, one field is set through the member pointer, and the constructor checks the result
// and makes a new equality key.
template <class T>
KesLayerPtr replacingPart(const KesLayer &layer, T KesLayer::Parts::*field, const T &value, bool unchanged, KesLayerPtr (*make)(KesLayer::Parts))
{
    if (unchanged) return std::static_pointer_cast<const KesLayer>(layer.self());
    KesLayer::Parts parts = layer.parts();
    parts.*field = value;
    return make(std::move(parts));
}
} // namespace

KesLayerPtr KesLayer::replacingName(const QString &name) const
{
    // Null and empty names compare as equal, so the isNull test keeps a change from one to the
    // other from being swallowed.
    return replacingPart(*this, &Parts::name, name, name == m_parts.name && name.isNull() == m_parts.name.isNull(), &layerWithParts);
}

KesLayerPtr KesLayer::replacingBehavior(KesLayerBehavior behavior) const
{
    // The field is a long, and T is deduced from both the field and the value, so without the cast
    // the two would disagree and the call would not compile.
    return replacingPart(*this, &Parts::behavior, static_cast<long>(behavior), behavior == m_parts.behavior, &layerWithParts);
}

KesLayerPtr KesLayer::replacingGeometry(const KesGeometryPtr &geometry) const
{
    // Geometries are compared by value, so an equal one leaves the layer and its present geometry
    // instance in place.
    return replacingPart(*this, &Parts::geometry, geometry, KesIsEqual(geometry.get(), m_parts.geometry.get()), &layerWithParts);
}

KesLayerPtr KesLayer::replacingSelectedSublayers(const KesLayerArray &selectedSublayers, const KesLayerPtr &editedSublayer) const
{
    // The selection is compared as a set, so the same layers in another order give this layer back
    // with its old order.
    if (sameMembers(selectedSublayers, m_parts.selectedSublayers) && editedSublayer.get() == m_parts.editedSublayer.get()) return me();
    Parts parts = m_parts;
    // Each layer given here must be an instance from the present sublayers, or the new layer fails
    // its validity check.
    parts.selectedSublayers = selectedSublayers;
    parts.editedSublayer = editedSublayer;
    KesLayerPtr layer = withParts(std::move(parts));
    // The same sublayers: the same answer, known without sorting them again.
    if (const std::optional<bool> distinct = distinctSublayerLists().find(*this)) distinctSublayerLists().store(*layer, *distinct);
    return layer;
}

bool KesLayer::hasDistinctSublayers() const { return distinctSublayersOf(*this); }

KesLayerPtr KesLayer::replacingSublayers(const KesLayerArray &sublayers) const { return replacingSublayersTaking(sublayers, nullptr); }

// The list is passed twice, once to be read and once to be moved from. It is moved just when a new
// layer is made, so when this layer itself is returned the caller's list is intact.
KesLayerPtr KesLayer::replacingSublayers(KesLayerArray &&sublayers) const { return replacingSublayersTaking(sublayers, &sublayers); }

// The list is copied into the new layer, or moved from `movable` (the list
// itself) when given. A list bearing place by place the identities and names
// of the sublayers of `shape` is distinct when those are.
KesLayerPtr KesLayer::replacingSublayersTaking(const KesLayerArray &sublayers, KesLayerArray *movable, const KesLayer *shape) const
{
    // The list may be the very one that is moved away, so this is called once on a path, after the
    // last read of the sublayers. Reading them after it could find an empty list.
    const auto taken = [&] { return movable ? std::move(*movable) : sublayers; };
    // This is the cheapest way out: the same instances at the same places mean no change, and no
    // identity or value is looked at.
    if (sameInstances(sublayers, m_parts.sublayers)) return me();
    // This is a function because it may have to sort the new list. It is asked last in the
    // condition below, when this layer's own list is known to be distinct, which staysDistinct
    // depends on.
    const auto knownDistinct = [&] {
        return (shape && keepsIdentitiesInPlace(shape->m_parts.sublayers, sublayers) && shape->hasDistinctSublayers())
               || staysDistinct(m_parts.sublayers, sublayers);
    };
    if (m_parts.selectedSublayers.empty() && !m_parts.editedSublayer && hasDistinctSublayers() && knownDistinct()) {
        // With nothing selected or edited the diff only says whether the
        // lists differ, and with distinct layers none of its checks fails:
        // the common edit (one sublayer replaced) need not build it.
        if (equalLayers(m_parts.sublayers, sublayers)) return me();
        Parts parts = partsWithSublayers(m_parts, taken());
        parts.selectedSublayers = {};
        parts.editedSublayer = nullptr;
        KesLayerPtr layer = withParts(std::move(parts));
        // Storing the answer lets the next edit of the new layer skip the sorting, so a series of
        // edits sorts the list once at most while identities and names stay in place.
        distinctSublayerLists().store(*layer, true);
        return layer;
    }
    // With every identity and name in place the diff pairs each old layer
    // with the new one at its place and deletes none: the selection and the
    // edited sublayer move to the layers at their places, the selection in
    // its order, each once, as the diff hands them.
    if (keepsIdentitiesInPlace(m_parts.sublayers, sublayers) && hasDistinctSublayers()) {
        if (equalLayers(m_parts.sublayers, sublayers)) return me();
        // The places are worked out before the list is taken, since they are read from it. If a
        // selected layer has no place, nothing has been moved yet and the diff below takes over.
        if (std::optional<Selection> moved = selectionInPlace(m_parts, sublayers)) {
            Parts parts = partsWithSublayers(m_parts, taken());
            parts.selectedSublayers = std::move(moved->selected);
            parts.editedSublayer = std::move(moved->edited);
            KesLayerPtr layer = withParts(std::move(parts));
            distinctSublayerLists().store(*layer, true);
            return layer;
        }
    }
    // This is reached when something is selected or edited and layers were added, removed or
    // moved, or when one of the lists is not distinct. Going from A, B, C to A, C with B selected
    // comes here, since the sizes differ and the selection cannot move by place.
    const auto diff = KesLayerDiff::diffFromOldLayers(m_parts.sublayers, sublayers);
    if (!diff->hasChanges()) return me();
    // Known distinct before, and the same identities and names at their
    // places: distinct now (asked before the list may be moved).
    const std::optional<bool> distinctBefore = distinctSublayerLists().find(*this);
    const bool staysDistinctInPlace = distinctBefore && *distinctBefore && keepsIdentitiesInPlace(m_parts.sublayers, sublayers);
    Parts parts = partsWithSublayers(m_parts, taken());
    parts.selectedSublayers = diff->updateSelectedLayers(m_parts.selectedSublayers);
    parts.editedSublayer = diff->updateEditedLayer(m_parts.editedSublayer);
    KesLayerPtr layer = withParts(std::move(parts));
    // Nothing is stored in the other case. An unknown answer is worked out when it is first asked
    // for, whereas a wrong one would let later edits skip the diff's checks.
    if (staysDistinctInPlace) distinctSublayerLists().store(*layer, true);
    return layer;
}

KesLayerPtr KesLayer::replacingSublayersShapedAs(KesLayerArray &&sublayers, const KesLayer &shape) const
{
    // The shape serves as a shortcut for proving the new list distinct. If it does not match, the
    // list is examined in the usual way, so a poor choice costs time and does not change the
    // result.
    return replacingSublayersTaking(sublayers, &sublayers, &shape);
}

KesLayerPtr KesLayer::replacingAnimationGroup(const KesAnimationGroupPtr &animationGroup) const
{
    KES_ASSERT(animationGroup != nullptr, "Animation group must not be nil when replacing old animation group");
    // Groups are compared by value, so handing over an equal group keeps the present instance.
    return replacingPart(*this, &Parts::animationGroup, animationGroup, KesIsEqual(animationGroup.get(), m_parts.animationGroup.get()), &layerWithParts);
}

// These styles are compared by instance, unlike the geometry: an equal but separate fill still
// makes a new layer. A null value clears the style, and clearing one that is already null returns
// this layer.
#define KES_REPLACING_BY_INSTANCE(Operation, Type, field)                                                                              \
    KesLayerPtr KesLayer::Operation(const Type &value) const                                                                           \
    {                                                                                                                                  \
        return replacingPart(*this, &Parts::field, value, value.get() == m_parts.field.get(), &layerWithParts);                        \
    }
KES_REPLACING_BY_INSTANCE(replacingFill, KesFillPtr, fill)
KES_REPLACING_BY_INSTANCE(replacingStroke, KesStrokePtr, stroke)
KES_REPLACING_BY_INSTANCE(replacingText, KesTextPtr, text)
KES_REPLACING_BY_INSTANCE(replacingOuterShadow, KesShadowContainerPtr, outerShadow)
KES_REPLACING_BY_INSTANCE(replacingInnerShadow, KesShadowContainerPtr, innerShadow)
KES_REPLACING_BY_INSTANCE(replacingBlur, KesBlurPtr, blur)
KES_REPLACING_BY_INSTANCE(replacingSymbol, KesSymbolPtr, symbol)
#undef KES_REPLACING_BY_INSTANCE

KesLayerPtr KesLayer::replacingIsMask(bool isMask) const { return replacingPart(*this, &Parts::isMask, isMask, isMask == m_parts.isMask, &layerWithParts); }
KesLayerPtr KesLayer::replacingIsClipping(bool isClipping) const
{
    return replacingPart(*this, &Parts::isClipping, isClipping, isClipping == m_parts.isClipping, &layerWithParts);
}
KesLayerPtr KesLayer::replacingIsLocked(bool isLocked) const
{
    return replacingPart(*this, &Parts::isLocked, isLocked, isLocked == m_parts.isLocked, &layerWithParts);
}

KesLayerPtr KesLayer::adjustingPosition(KesPoint3D position, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // The geometry works out its own moved version. If that equals the present one,
    // replacingGeometry returns this layer unchanged.
    return replacingGeometry(m_parts.geometry->adjustingPosition(position, context.layoutContext()));
}

// ---- sublayers

std::size_t KesLayer::indexOfSubLayerWithRedovovID(const KesRedovovIDPtr &redovovID) const
{
    // Identities are compared by value, so an identity taken from an older version of a sublayer
    // still finds the present one. This is how callers holding an outdated layer get back to its
    // current state.
    for (std::size_t i = 0; i < m_parts.sublayers.size(); ++i)
        if (KesIsEqual(m_parts.sublayers[i]->redovovID().get(), redovovID.get())) return i;
    return npos;
}

KesLayerPtr KesLayer::sublayerWithID(const KesRedovovIDPtr &redovovID) const
{
    // An unknown identity gives null here, while replacingSublayerWithRedovovID treats it as a
    // failure.
    const std::size_t index = indexOfSubLayerWithRedovovID(redovovID);
    return index == npos ? nullptr : m_parts.sublayers[index];
}

KesLayerPtr KesLayer::replacingSublayerWithRedovovID(const KesRedovovIDPtr &redovovID, const KesLayerPtr &layer) const
{
    const std::size_t index = indexOfSubLayerWithRedovovID(redovovID);
    // A missing sublayer comes back as npos, which is beyond any list, so this bounds check also
    // catches an unknown identity before the list is written to.
    KES_ASSERT(index < m_parts.sublayers.size(), "*** -[NSMutableArray replaceObjectAtIndex:withObject:]: index %lu beyond bounds [0 .. %lu]",
               static_cast<unsigned long>(index), static_cast<unsigned long>(m_parts.sublayers.size()));
    // The change is made in a copy, as this layer must keep its own list. The copy is then moved
    // into the new layer, which avoids copying it a second time.
    KesLayerArray sublayers = m_parts.sublayers;
    sublayers[index] = layer;
    return replacingSublayers(std::move(sublayers));
}

KesLayerPtr KesLayer::replacingSublayersByMapping(const SublayerMapping &mapping, bool transitive) const
{
    // The set holds plain pointers, which stay valid during the call because this layer owns the
    // sublayers. It is filled just for the direct case, as the transitive one goes by class alone.
    std::unordered_set<const KesObject *> direct;
    if (!transitive)
        for (const KesLayerPtr &layer : m_parts.sublayers) direct.insert(layer.get());
    // In the transitive case whatever is not a layer is pruned, so geometry and styles are left
    // out. In the direct case everything but this layer's own sublayers is pruned.
    const KesTransitivePrune prune = [&](const KesObjectPtr &object) {
        if (transitive) return !kes_isKind<KesLayer>(object.get());
        return !direct.count(object.get());
    };
    const KesTransitiveMapping map = [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
        auto layer = kes_cast<KesLayer>(mapped);
        if (!layer) return mapped;
        // The mapping gets the layer as rebuilt so far along with its original. The static_cast
        // requires that the original of a mapped layer is a layer too.
        return mapping(layer, std::static_pointer_cast<const KesLayer>(original));
    };
    return replacingObjectsByTransitiveMapping(map, prune);
}

KesAnimationGroupPtr KesLayer::animationGroupEquivalentToAnimationGroup(const KesAnimationGroupPtr &group) const
{
    // Groups are equivalent when their build kinds match; nothing else about them is compared. The
    // layer's own group is returned, not the given one, and null when the kinds differ or no group
    // is given.
    return group && m_parts.animationGroup->buildKind() == group->buildKind() ? m_parts.animationGroup : nullptr;
}

bool KesLayer::isStructurallyEquivalentTo(const KesLayer &other) const
{
    // Names and the shape of the tree only: a layer is equivalent to itself,
    // so the subtrees two versions share are not walked.
    if (this == &other) return true;
    // The sizes must match before the loop, which uses one index for both lists.
    if (m_parts.sublayers.size() != other.m_parts.sublayers.size() || m_parts.name != other.m_parts.name) return false;
    // Sublayers are matched by place, so the same names in another order are not equivalent.
    // Shared instances are passed over by pointer, and the recursion follows just the branches
    // that differ.
    for (std::size_t i = 0; i < m_parts.sublayers.size(); ++i)
        if (m_parts.sublayers[i] != other.m_parts.sublayers[i] && !m_parts.sublayers[i]->isStructurallyEquivalentTo(*other.m_parts.sublayers[i])) return false;
    return true;
}

KesObjectPtr KesLayer::navigator() const
{
    // The provider is looked up at each call, and without an installed one there is no navigator
    // and the result is null.
    const auto provider = KesInstalled<KesLayerNavigatorProvider>::current();
    return provider ? provider->navigatorWithLayer(me()) : nullptr;
}

std::vector<KesLanguageLayerPtr> KesLayer::languageSublayers() const { return {m_parts.sublayers.begin(), m_parts.sublayers.end()}; }

// ---- the geometry as parent

ca::Transform3D KesLayer::subgeometryTransformInContext(const KesLayoutContext &context) const
{
    // The geometry can be called without a null test, since the constructor refuses a layer
    // without one. The assertion is about the context, which must belong to a layer evaluation.
    KES_ASSERT_LAYER_CONTEXT(kesLayerContextOf(&context));
    return m_parts.geometry->subgeometryTransformInContext(context);
}
ca::Transform3D KesLayer::invertableSubgeometryTransformInContext(const KesLayoutContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(kesLayerContextOf(&context));
    return m_parts.geometry->invertableSubgeometryTransformInContext(context);
}
bool KesLayer::flattens3DContent() const { return m_parts.geometry->flattens3DContent(); }

QString KesLayer::description() const
{
    std::vector<KesObjectPtr> components{ns::String::string(kes::quotedDescription(m_parts.name)),
                                         ns::String::string(NSStringFromKesLayerKind(m_parts.kind))};
    // The behaviour appears just when there is one, which keeps the text of ordinary layers short.
    if (m_parts.behavior != KesLayerBehavior_None) components.push_back(ns::String::string(NSStringFromKesLayerBehavior(behavior())));
    const bool hasSublayers = !m_parts.sublayers.empty();
    if (hasSublayers) {
        QStringList selected;
        // The selected names are listed in the order of the sublayers, not in the order of
        // selection, so they can be read against the list that follows.
        for (const KesLayerPtr &layer : orderedSelectedSublayers()) selected << kes::quotedDescription(layer->m_parts.name);
        // For sublayers A and B with B selected and none edited, this part names B and the next
        // one reads edited: none. A layer without sublayers shows neither.
        components.push_back(ns::String::string(QStringLiteral("selected: %1").arg(selected.isEmpty() ? QStringLiteral("none") : selected.join(QStringLiteral(", ")))));
        components.push_back(ns::String::string(
            QStringLiteral("edited: %1").arg(m_parts.editedSublayer ? kes::quotedDescription(m_parts.editedSublayer->m_parts.name) : QStringLiteral("none"))));
        components.push_back(ns::Array::arrayWithObjects(ns::Array::Storage(m_parts.sublayers.begin(), m_parts.sublayers.end())));
    }
    return KesDescription::descriptionOfObject(this, components, hasSublayers);
}
