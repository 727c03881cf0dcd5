/*
 * Presents a layer's geometry, styles, symbol and own stored fields as one set of named
 * attributes, and rebuilds the layer when some of them change. Reading goes to the geometry first,
 * then to the other parts, then to the field table. Changes are made on a copy of the parts, which
 * becomes a new layer only if some part came back as a different object; otherwise the layer
 * answers itself, so callers can compare pointers to see whether anything happened. The same
 * pattern serves attribute changes and the replacing of objects through the whole tree of
 * sublayers. Resources, validation and the conversion to a Bezier layer work on the same parts.
 */
#include "model/KesLayer+Fields.h"

#include "animation/KesAttributeVisit.h"
#include "foundation/KesDefaultCoding.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLayerEvaluationContext.h"
#include "model/KesSymbol.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"
#include "values/KesValue.h"

#include <QtCore/QSet>

namespace {

using P = KesLayer::Parts;

// Null means "nothing to change", both when the name is missing and when the dictionary holds the
// very object the field already has. The comparison is by pointer, so an equal but separate
// provider still counts as a change.
KesValueProviderPtr changedProvider(const ns::Dictionary &changes, const QString &name, const KesValueProviderPtr &current)
{
    const KesObjectPtr provider = changes.objectForKey(name);
    if (!provider || provider.get() == current.get()) return nullptr;
    KES_ASSERT(KesIsValueProvider(provider));
    return std::dynamic_pointer_cast<const KesValueProvider>(provider);
}

// The pointer is borrowed from the dictionary and is good only while the dictionary keeps the
// number. Null means that the field is not mentioned.
const ns::Number *numberChange(const ns::Dictionary &changes, const QString &name)
{
    const KesObjectPtr number = changes.objectForKey(name);
    if (!number) return nullptr;
    KES_ASSERT_TEXT(kes_isKind<ns::Number>(number.get()), "[number isKindOfClass: [NSNumber class]]", "Object must be of class %@ (is class %@). %@",
                    QStringLiteral("NSNumber"), number->className(), QString());
    // The unchecked cast relies on the assertion above.
    return static_cast<const ns::Number *>(number.get());
}

// Rules without a default function give an empty provider.
KesDefaultProvider defaultsOf(const KesFieldRules &rules) { return rules.defaultValueForKey ? KesDefaultProvider(rules.defaultValueForKey) : KesDefaultProvider(); }

// Every stored field goes through the layer's defaults (a missing opacity reads
// as the constant 1, a missing flag as NO, a missing behaviour as None).
const KesFieldRules &fieldRules()
{
    // Built on first use and shared by every layer. The lambdas capture nothing; they are handed
    // the rules and take the defaults from them, so the field table and the layer's own coding use
    // the same defaultValueForKey.
    static const KesFieldRules rules{
        .changedProvider = &changedProvider,
        .numberChange = &numberChange,
        .mappedProvider = &kes_styles::mappedProvider,
        .encodeProvider = [](const KesFieldRules &r, KesCoder &coder, const KesValueProviderPtr &provider, const QString &key) {
            KesDefaultCoding::encodeValueProvider(provider, key, coder, defaultsOf(r));
        },
        .decodeProvider = [](const KesFieldRules &r, KesDecoder &decoder, const QString &key, KesType type) -> KesValueProviderPtr {
            const KesObjectPtr object = KesDefaultCoding::decodeValueProvider(key, decoder, defaultsOf(r));
            // Leaves at once so that the first failure is the one reported, not a complaint about
            // a missing value that followed from it.
            if (decoder.failed()) return nullptr;
            // A stored opacity is nearly always a plain number, told by its exact type.
            KesValueProviderPtr provider = kes_isKind<KesNumber>(object.get()) ? std::static_pointer_cast<const KesNumber>(object)
                                                                               : std::dynamic_pointer_cast<const KesValueProvider>(object);
            // Catches three cases at once: no object, an object that is no provider, and a
            // provider of another type than the field's.
            if (!provider || provider->type() != type) {
                decoder.fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number provider (is class %@)", key,
                                                                 object ? object->className() : QStringLiteral("nil")));
                return nullptr;
            }
            return provider;
        },
        .encodeInteger = [](const KesFieldRules &r, KesCoder &coder, std::int64_t value, const QString &key) {
            KesDefaultCoding::encodeInteger(value, key, coder, defaultsOf(r));
        },
        .encodeFlag = [](const KesFieldRules &r, KesCoder &coder, bool value, const QString &key) {
            KesDefaultCoding::encodeBool(value, key, coder, defaultsOf(r));
        },
        .decodeInteger = [](const KesFieldRules &r, KesDecoder &decoder, const QString &key, bool) -> std::int64_t {
            return KesDefaultCoding::decodeInteger(key, decoder, defaultsOf(r));
        },
        .decodeFlag = [](const KesFieldRules &r, KesDecoder &decoder, const QString &key) { return KesDefaultCoding::decodeBool(key, decoder, defaultsOf(r)); },
        .defaultValueForKey = &KesLayer::defaultValueForKey,
    };
    return rules;
}

// Every part that is an object of its own, in the order of the attribute sources.
template <class F>
void forEachPart(const P &parts, F &&f)
{
    // A missing part is handed over as null, so each callback has to cope with that. The casts to
    // the common base let one callable serve all the part classes.
    f(static_cast<const KesObject *>(parts.geometry.get()));
    f(static_cast<const KesObject *>(parts.fill.get()));
    f(static_cast<const KesObject *>(parts.stroke.get()));
    f(static_cast<const KesObject *>(parts.text.get()));
    f(static_cast<const KesObject *>(parts.outerShadow.get()));
    f(static_cast<const KesObject *>(parts.innerShadow.get()));
    f(static_cast<const KesObject *>(parts.blur.get()));
    f(static_cast<const KesObject *>(parts.symbol.get()));
}

// The styles and the symbol as attribute containers (the geometry answers its own).
const KesAttributeContainer *containerOf(const KesObject *part) { return kes_dynamicCast<KesAttributeContainer>(part); }

} // namespace

namespace kes_layer {

// Attributes in this order; no effect bits (they change neither path nor geometry).
const KesFieldTable<P> &fieldTable()
{
    // The one list of the layer's own fields, used for listing, visiting, finding, changing,
    // mapping and decoding. A field added here joins all of those, but encodeWithCoder writes its
    // keys by hand and needs the new key as well. Opacity is the only animated entry.
    static const KesFieldTable<P> table{KesAttributeGroup_Other,
                                        fieldRules(),
                                        {
                                            {.name = "behavior", .member = &P::behavior, .effect = 0},
                                            {.name = "isMask", .member = &P::isMask, .effect = 0, .group = KesAttributeGroup_Blending},
                                            {.name = "isClipping", .member = &P::isClipping, .effect = 0, .group = KesAttributeGroup_Blending},
                                            {.name = "isVisible", .member = &P::isVisible, .effect = 0},
                                            {.name = "isLocked", .member = &P::isLocked, .effect = 0},
                                            {.name = "opacity",
                                             .member = &P::opacity,
                                             .kind = KesAttributeKind_Ratio,
                                             .animated = true,
                                             .effect = 0,
                                             .group = KesAttributeGroup_Blending},
                                        }};
    return table;
}

} // namespace kes_layer

using kes_layer::fieldTable;

std::vector<KesAttributePtr> KesLayer::attributes() const
{
    // The geometry is asked directly, and the loop below skips it so that its attributes are not
    // listed twice.
    std::vector<KesAttributePtr> list = m_parts.geometry->attributes();
    forEachPart(m_parts, [&](const KesObject *part) {
        if (part == m_parts.geometry.get()) return;
        if (const KesAttributeContainer *container = containerOf(part)) {
            std::vector<KesAttributePtr> more = container->attributes();
            list.insert(list.end(), more.begin(), more.end());
        }
    });
    // The layer's own fields come last. visitAttributes keeps the same order without building a
    // list, so a new part has to be added to both paths.
    std::vector<KesAttributePtr> own = fieldTable().attributes(m_parts);
    list.insert(list.end(), own.begin(), own.end());
    return list;
}

// The parts in forEachPart's order, each asked through its own class.
void KesLayer::visitAttributes(const KesAttributeVisitor &visitor) const
{
    // Called without a null test, unlike the parts below: a layer must have a geometry, and
    // decoding refuses one that has none.
    m_parts.geometry->visitAttributes(visitor);
    if (m_parts.fill) m_parts.fill->visitAttributes(visitor);
    if (m_parts.stroke) m_parts.stroke->visitAttributes(visitor);
    if (m_parts.text) m_parts.text->visitAttributes(visitor);
    if (m_parts.outerShadow) m_parts.outerShadow->visitAttributes(visitor);
    if (m_parts.innerShadow) m_parts.innerShadow->visitAttributes(visitor);
    if (m_parts.blur) m_parts.blur->visitAttributes(visitor);
    if (m_parts.symbol) m_parts.symbol->visitAttributes(visitor);
    fieldTable().visit(m_parts, visitor);
}

// The first part that knows the name wins: geometry, then the other parts in order, then the own
// fields. If two parts used one name, the later one could not be reached here, which is why names
// must be unique within a layer.
KesObjectPtr KesLayer::attributeValueForName(const QString &name) const
{
    if (KesObjectPtr value = m_parts.geometry->attributeValueForName(name)) return value;
    KesObjectPtr answer;
    forEachPart(m_parts, [&](const KesObject *part) {
        // The loop cannot be left early, so once an answer is found the remaining parts are passed
        // over here.
        if (answer || part == m_parts.geometry.get()) return;
        if (const KesAttributeContainer *container = containerOf(part)) answer = container->attributeValueForName(name);
    });
    return answer ? answer : fieldTable().valueForName(m_parts, name);
}

KesObjectPtr KesLayer::valueForAttribute(const QString &name, const KesLayerEvaluationContext &context) const
{
    return KesLanguageLayer::valueForAttribute(name, &context);
}

// A value that is no provider is the answer as it stands; a provider is evaluated for the context
// first.
KesObjectPtr KesLayer::attributeValue(const QString &attribute, const KesLanguageEvaluationContext &context) const
{
    const KesObjectPtr value = attributeValueForName(attribute);
    const auto *provider = kes_dynamicCast<KesValueProvider>(value.get());
    if (!provider) return value;
    // A context of another kind is not an error: the provider is then evaluated with a null
    // context.
    const auto *layerContext = dynamic_cast<const KesLayerEvaluationContext *>(&context);
    return provider->valueInContext(layerContext ? layerContext->evaluationContext() : nullptr);
}

KesObjectPtr KesLayer::languageConstantValueForAttribute(const QString &attribute, const KesLanguageEvaluationContext *context) const
{
    const KesObjectPtr value = attributeValueForName(attribute);
    // A provider that is not a plain value may answer differently in each context, so it is not
    // constant and gives null. An opacity stored as a plain number gets through, as does a value
    // that is no provider at all.
    if (!value || (kes_dynamicCast<KesValueProvider>(value.get()) && !kes_dynamicCast<KesValue>(value.get()))) return nullptr;
    return languageValueForAttribute(attribute, context);
}

// Expressions compute with the platform's numbers: a layer's number is read as its double value.
KesObjectPtr KesLayer::languageValue(const KesObjectPtr &value) const
{
    if (const auto number = kes_cast<KesNumber>(value)) return number->NSNumber();
    return value;
}

// Offers the same dictionary to the field table and to each part present, and collects the results
// in a copy of the parts. This layer is left as it was.
KesLayerPtr KesLayer::changingAttributes(const ns::DictionaryPtr &changes) const
{
    if (!changes || changes->isEmpty()) return me();
    Parts parts = m_parts;
    bool changed = fieldTable().change(parts, *changes);
    // Compares by pointer, so a part that hands itself back leaves the layer unchanged, while a
    // new object counts as a change even if it is equal to the old one.
    const auto store = [&](auto &field, const auto &result) {
        if (result.get() == field.get()) return;
        field = result;
        changed = true;
    };
    store(parts.geometry, m_parts.geometry->changingAttributes(changes));
    if (m_parts.fill) store(parts.fill, m_parts.fill->changingAttributes(*changes));
    if (m_parts.stroke) store(parts.stroke, m_parts.stroke->changingAttributes(*changes));
    if (m_parts.text) store(parts.text, m_parts.text->changingAttributes(*changes));
    if (m_parts.outerShadow) store(parts.outerShadow, m_parts.outerShadow->changingAttributes(*changes));
    if (m_parts.innerShadow) store(parts.innerShadow, m_parts.innerShadow->changingAttributes(*changes));
    if (m_parts.blur) store(parts.blur, m_parts.blur->changingAttributes(*changes));
    if (m_parts.symbol) store(parts.symbol, m_parts.symbol->changingAttributes(*changes));
    // Without a change no new layer is made, and the copied parts are dropped.
    return changed ? withParts(std::move(parts)) : me();
}

// Works in two steps: each named attribute turns the given value into its adjusted one in this
// context, then all results are applied together by changingAttributes. Because the results are
// gathered first, each is worked out from the unchanged layer.
KesLayerPtr KesLayer::adjustingAttributes(const ns::DictionaryPtr &values, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_TEXT(context.isValidForLayer(*this), "[context isValidForLayer: self]", "Sending wrong context to this layer.");
    if (!values || values->isEmpty()) return me();
    const auto adjusted = ns::MutableDictionary::dictionary();
    for (const KesAttributePtr &attribute : attributes()) {
        const KesObjectPtr value = values->objectForKey(attribute->name());
        // The loop runs over the layer's attributes, so a name in the dictionary that no attribute
        // bears is ignored.
        if (!value) continue;
        // An attribute that gives no result is left out and keeps its value. If none gives one,
        // the dictionary stays empty and changingAttributes returns this layer.
        if (KesObjectPtr result = attribute->valueForAdjustingWithValue(value, context.evaluationContext())) adjusted->setObject(result, attribute->name());
    }
    return changingAttributes(adjusted);
}

bool KesLayer::isAttributeCompatibleWithVelocityTransitions(const QString &name)
{
    // Names must match exactly, case included: "scale" is in the set, "Scale" and "opacity" are
    // not.
    static const QSet<QString> names{
        QStringLiteral("left"),          QStringLiteral("top"),           QStringLiteral("z"),          QStringLiteral("rotationX"),
        QStringLiteral("rotationY"),     QStringLiteral("rotationZ"),     QStringLiteral("scale"),      QStringLiteral("width"),
        QStringLiteral("height"),        QStringLiteral("anchorX"),       QStringLiteral("anchorY"),    QStringLiteral("scrollOffsetX"),
        QStringLiteral("scrollOffsetY"), QStringLiteral("startAngle"),    QStringLiteral("endAngle"),
    };
    return names.contains(name);
}

// Replaces from the inside out: sublayers first, then the insides of the parts, the own fields and
// the animation group. Only sublayers and the animation group are offered to the mapping here;
// geometry, styles and symbol are asked to apply it to themselves.
KesLayerPtr KesLayer::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    bool changed = false;
    // Sublayers, bottom-up: a sublayer is offered after its own insides.
    bool sublayersChanged = false;
    // A copy, so that entries can be replaced in place without touching this layer's list.
    KesLayerArray sublayers = m_parts.sublayers;
    for (KesLayerPtr &sublayer : sublayers) {
        // A pruned sublayer is kept whole: neither it nor anything inside it is offered to the
        // mapping.
        if (prune(sublayer)) continue;
        const KesLayerPtr inner = sublayer->replacingObjectsByTransitiveMapping(mapping, prune);
        // The mapping gets the sublayer with its insides already replaced, and the original beside
        // it. The result is compared with the original, so a change deep inside counts even when
        // the mapping hands its argument straight back.
        const KesObjectPtr mapped = mapping(inner, sublayer);
        if (mapped.get() == sublayer.get()) continue;
        auto layer = kes_cast<KesLayer>(mapped);
        // A mapping may swap a layer for another layer, but may not remove it or put another class
        // in its place.
        KES_ASSERT(layer != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesLayer"),
                   mapped ? mapped->className() : QStringLiteral("nil"), QString());
        sublayer = std::move(layer);
        sublayersChanged = true;
    }
    if (sublayersChanged) {
        const KesLayerPtr withSublayers = replacingSublayers(sublayers);
        if (withSublayers.get() != this) {
            // Takes over all the parts, so that whatever replacingSublayers adjusted besides the
            // list is kept. This has to come before the steps below, which write single fields
            // into the same copy and would otherwise be overwritten.
            parts = withSublayers->m_parts;
            changed = true;
        }
    }
    const auto store = [&](auto &field, const auto &result) {
        if (result.get() == field.get()) return;
        field = result;
        changed = true;
    };
    store(parts.geometry, m_parts.geometry->replacingObjectsByTransitiveMapping(mapping, prune));
    if (m_parts.fill) store(parts.fill, m_parts.fill->replacingObjectsByTransitiveMapping(mapping, prune));
    if (m_parts.stroke) store(parts.stroke, m_parts.stroke->replacingObjectsByTransitiveMapping(mapping, prune));
    if (m_parts.text) store(parts.text, m_parts.text->replacingObjectsByTransitiveMapping(mapping, prune));
    if (m_parts.outerShadow) store(parts.outerShadow, m_parts.outerShadow->replacingObjectsByTransitiveMapping(mapping, prune));
    if (m_parts.innerShadow) store(parts.innerShadow, m_parts.innerShadow->replacingObjectsByTransitiveMapping(mapping, prune));
    if (m_parts.blur) store(parts.blur, m_parts.blur->replacingObjectsByTransitiveMapping(mapping, prune));
    if (m_parts.symbol) store(parts.symbol, m_parts.symbol->replacingObjectsByTransitiveMapping(mapping, prune));
    // The call stands before the "||" on purpose: the other way round, an earlier change would
    // skip the mapping of the own fields.
    changed = fieldTable().map(parts, mapping, prune) || changed;
    // Treated like a sublayer: pruned whole, or replaced inside first and then offered itself.
    if (m_parts.animationGroup && !prune(m_parts.animationGroup)) {
        const KesObjectPtr inner = m_parts.animationGroup->replacingObjectsByTransitiveMapping(mapping, prune);
        const KesObjectPtr mapped = mapping(inner, m_parts.animationGroup);
        if (mapped.get() != m_parts.animationGroup.get()) {
            auto group = kes_cast<KesAnimationGroup>(mapped);
            KES_ASSERT(group != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesAnimationGroup"),
                       mapped ? mapped->className() : QStringLiteral("nil"), QString());
            parts.animationGroup = std::move(group);
            changed = true;
        }
    }
    return changed ? withParts(std::move(parts)) : me();
}

// Gathers from the fill and the stroke only; sublayers are not entered here.
// reusingTransitiveResources covers the same two parts, so the two methods should be kept in step.
ns::MutableSetPtr KesLayer::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    ns::MutableSetPtr set = KesResourceSetForMode(mode);
    KesAddTransitiveResources(*set, m_parts.fill.get(), mode);
    KesAddTransitiveResources(*set, m_parts.stroke.get(), mode);
    return set;
}

KesLayerPtr KesLayer::reusingTransitiveResources(const ns::Set &resources) const
{
    // Starts from this layer and passes each result on to the next step, so a new fill and a new
    // stroke end up in the same layer.
    KesLayerPtr layer = me();
    if (m_parts.fill) layer = layer->replacingFill(m_parts.fill->reusingTransitiveResources(resources));
    if (m_parts.stroke) layer = layer->replacingStroke(m_parts.stroke->reusingTransitiveResources(resources));
    return layer;
}

void KesLayer::validateUsingValidator(KesValidator &validator) const
{
    validator.registerName(m_parts.name);
    validator.registerRedovovID(m_parts.redovovID);
    // The parts and the opacity are checked inside a namespace of their own, while the sublayers
    // are checked after it has closed.
    validator.defineNamespace([&] {
        forEachPart(m_parts, [&](const KesObject *part) {
            if (part) validator.validateChild(part->self());
        });
        // Opacity is the only one of the own fields that is an object; the others are flags and an
        // integer.
        validator.validateChild(m_parts.opacity, QStringLiteral("opacity"));
    });
    validator.validateChildren(std::vector<KesObjectPtr>(m_parts.sublayers.begin(), m_parts.sublayers.end()),
                               std::vector<KesObjectPtr>(m_parts.selectedSublayers.begin(), m_parts.selectedSublayers.end()), m_parts.editedSublayer);
}

// Makes a copy of kind Bezier with the given path and moves its sublayers to suit the new
// geometry. The layer must be of a convertible kind or a Bezier layer already, and the context
// must belong to it.
KesLayerPtr KesLayer::convertingToBezierWithPath(const KesPathPtr &path, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_TEXT(context.isValidForLayer(*this), "[context isValidForLayer: self]", "Sending wrong context to this layer.");
    KES_ASSERT(KesLayerKindIsConvertibleToBezier(m_parts.kind) || m_parts.kind == KesLayerKind_Bezier);
    const KesLayoutContext &layout = context.layoutContext();
    KesGeometryPtr geometry;
    // A resizable geometry is rebuilt around the path with the even-odd rule, a Bezier one only
    // swaps its path, and any other is duplicated without the path being read.
    if (kes_isKind<KesGeometryResizable>(m_parts.geometry.get()))
        geometry = KesGeometryFactories::geometryBezierFromGeometry(m_parts.geometry, path, KesWindingRule_EvenOdd, layout);
    else if (const auto bezier = kes_cast<KesGeometryBezier>(m_parts.geometry))
        geometry = bezier->replacingPath(path);
    else
        geometry = std::dynamic_pointer_cast<const KesGeometry>(m_parts.geometry->duplicate());
    const KesLayerPtr converted = duplicateAsKind(KesLayerKind_Bezier, geometry);
    // The sublayers keep their place: what the old anchor offset did is applied to their positions.
    const ca::Transform3D toAnchor = m_parts.geometry->transformFromOriginToAnchorInContext(layout);
    KesLayerArray sublayers;
    sublayers.reserve(converted->sublayers().size());
    // Read from the copy and not from this layer, because the moved sublayers go back into the
    // copy.
    for (const KesLayerPtr &sublayer : converted->sublayers()) {
        // If the transform were a plain shift by (-50, -50), a sublayer at (10, 20) would move to
        // (-40, -30).
        const KesPoint3D position = sublayer->geometry()->positionInContext(layout);
        sublayers.push_back(sublayer->adjustingPosition(KesPoint3DApplyTransform(position, toAnchor), context));
    }
    return converted->replacingSublayers(sublayers);
}
