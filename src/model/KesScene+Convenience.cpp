#include "model/KesScene.h"

#include "geometry/KesGeometryScene.h"
#include "model/KesAnimationGroup.h"
#include "model/KesContentObject.h"
#include "model/KesIdentityMemo.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"
#include "values/KesNumber.h"

#include <QtCore/QSet>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

// ---- layers

KesLayerPtr KesScene::layerWithName(const KesLayerPtr &rootLayer, const QString &name)
{
    if (!rootLayer) return nullptr;
    if (rootLayer->name() == name) return rootLayer;
    return rootLayer->sublayerWithName(name, true);
}

KesLayerPtr KesScene::layerWithName(const QString &name) const { return layerWithName(m_parts.rootLayer, name); }

namespace {
bool treeHoldsSymbolLayer(const KesLayer &layer)
{
    if (layer.symbol()) return true;
    for (const KesLayerPtr &sublayer : layer.sublayers())
        if (treeHoldsSymbolLayer(*sublayer)) return true;
    return false;
}
} // namespace

bool KesScene::holdsSymbolLayer() const
{
    // Two threads asking at once work out the same answer; either store is right.
    signed char known = m_holdsSymbolLayer.load(std::memory_order_relaxed);
    if (known < 0) {
        known = treeHoldsSymbolLayer(*m_parts.rootLayer) ? 1 : 0;
        m_holdsSymbolLayer.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

KesLayerArray KesScene::allTransitiveLayersCapableOfReceivingMessage() const
{
    KesLayerArray result;
    for (KesLayerPtr &layer : allTransitiveLayers())
        if (layer->kind() == KesLayerKind_Symbol) result.push_back(std::move(layer));
    return result;
}

KesAnimationGroupPtr KesScene::animationGroupWithKind(KesBuildKind) const { return m_parts.animationGroup; }

KesAttributePtr KesScene::attributeForParameter(const KesParameter &parameter) const
{
    return attributeForParameter(m_parts.rootLayer, parameter);
}

// ---- times

namespace {
// The union of animationTimeInterval over a layer and every layer below it,
// from {1e6, −1e6}, remembered per layer object: an edit makes new layers only
// on the way to what it changed, so the scene's interval after it asks the
// layers the edit made and reads the kept answers of every other subtree.
KesIdentityMemo<KesTimeInterval> &subtreeAnimationIntervals()
{
    static KesIdentityMemo<KesTimeInterval> known;
    return known;
}

KesTimeInterval subtreeAnimationTimeInterval(const KesLayer &top)
{
    KesIdentityMemo<KesTimeInterval> &memo = subtreeAnimationIntervals();
    // The layers without a kept answer, parents before their sublayers, each
    // with the union of its sublayers' kept answers, all read at one lock of
    // the memo: after an edit the new root alone has thousands of sublayers
    // with answers, and a lock and a copy for each of them cost more than
    // the union itself. The union has no order (a null operand makes it
    // null, otherwise it is the least minimum and the greatest maximum), so
    // the answer is the one of a walk over every layer below.
    struct Pending {
        const KesLayer *layer;
        std::size_t parent;
        KesTimeInterval below;
    };
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::optional<KesTimeInterval> kept;
    std::vector<Pending> pending;
    memo.findUnderOneLock([&](const auto &find) {
        if (const KesTimeInterval *answer = find(top)) {
            kept = *answer;
            return;
        }
        pending.push_back({&top, none, KesTimeIntervalEmptySeed});
        for (std::size_t i = 0; i < pending.size(); ++i) {
            KesTimeInterval below = KesTimeIntervalEmptySeed;
            for (const KesLayerPtr &sublayer : pending[i].layer->sublayers()) {
                if (const KesTimeInterval *answer = find(*sublayer)) below = KesTimeIntervalUnion(below, *answer);
                else pending.push_back({sublayer.get(), i, KesTimeIntervalEmptySeed});
            }
            pending[i].below = below;
        }
    });
    if (kept) return *kept;
    // Sublayers before their parents: each answer goes into its parent's.
    for (std::size_t i = pending.size(); i-- > 0;) {
        const KesLayer &layer = *pending[i].layer;
        const KesTimeInterval own = layer.animationTimeInterval();
        KES_ASSERT(own.min >= 0);
        const KesTimeInterval interval = KesTimeIntervalUnion(KesTimeIntervalUnion(KesTimeIntervalEmptySeed, own), pending[i].below);
        pending[i].below = interval;
        if (pending[i].parent != none) pending[pending[i].parent].below = KesTimeIntervalUnion(pending[pending[i].parent].below, interval);
        memo.store(layer, interval);
    }
    return pending.front().below;
}

// The last root each thread answered for, with its sublayers' answers. An
// edit's new root holds the old one's sublayers but for the few it replaced:
// compared place by place with the old root's (both alive, so one address is
// one layer), only the replaced ones are asked for, where the walk above
// would look every sublayer up in the memo (thousands of look-ups a drag step
// for an answer that did not change).
struct LastRootAnswers {
    std::weak_ptr<const KesObject> root;
    KesTimeInterval answer;
    std::vector<KesTimeInterval> sublayers;
};

KesTimeInterval rootAnimationTimeInterval(const KesLayer &root)
{
    thread_local LastRootAnswers last;
    const std::shared_ptr<const KesObject> lastRoot = last.root.lock();
    if (lastRoot.get() == &root) return last.answer;
    const auto *old = dynamic_cast<const KesLayer *>(lastRoot.get());
    const KesLayerArray &sublayers = root.sublayers();
    KesTimeInterval interval = KesTimeIntervalEmptySeed;
    if (old && old->sublayers().size() == sublayers.size() && last.sublayers.size() == sublayers.size()) {
        const KesTimeInterval own = root.animationTimeInterval();
        KES_ASSERT(own.min >= 0);
        interval = KesTimeIntervalUnion(interval, own);
        // The answers become the new root's in place.
        const KesLayerArray &oldSublayers = old->sublayers();
        for (std::size_t i = 0; i < sublayers.size(); ++i) {
            if (sublayers[i] != oldSublayers[i]) last.sublayers[i] = subtreeAnimationTimeInterval(*sublayers[i]);
            interval = KesTimeIntervalUnion(interval, last.sublayers[i]);
        }
        subtreeAnimationIntervals().store(root, interval);
    } else {
        interval = subtreeAnimationTimeInterval(root);
        last.sublayers.resize(sublayers.size());
        for (std::size_t i = 0; i < sublayers.size(); ++i) last.sublayers[i] = subtreeAnimationTimeInterval(*sublayers[i]);
    }
    last.root = root.weak_from_this();
    last.answer = interval;
    return interval;
}
} // namespace

KesTimeInterval KesScene::animationTimeInterval() const { return rootAnimationTimeInterval(*m_parts.rootLayer); }

double KesScene::animationEndTime() const
{
    const KesTimeInterval interval = animationTimeInterval();
    if (KesTimeIntervalIsEmpty(interval)) return 0;
    return std::max(interval.max, 0.0);
}

double KesScene::transitiveAnimationEndTimeInContext(const KesSceneEvaluationContext &context) const
{
    double end = 0;
    for (const KesLayerPtr &layer : allTransitiveLayers()) {
        const double layerEnd = layer->animationTimeInterval().max;
        if (layerEnd > end) end = layerEnd;
        if (layer->symbol() && layer->symbol()->shouldPlayAnimations()) {
            const double symbolEnd = context.symbolAnimationEndTimeForLayer(*layer);
            if (symbolEnd > end) end = symbolEnd;
        }
    }
    return end;
}

double KesScene::nextInterestingTimeForTime(double time) const
{
    double next = animationTimeInterval().max;
    for (const KesLayerPtr &layer : allTransitiveLayers()) next = std::min(next, layer->nextInterestingTimeForTime(time));
    return next;
}

double KesScene::previousInterestingTimeForTime(double time) const
{
    double previous = std::max(animationTimeInterval().min, 0.0);
    for (const KesLayerPtr &layer : allTransitiveLayers()) previous = std::max(previous, layer->previousInterestingTimeForTime(time));
    return previous;
}

// ---- frames

cg::Rect KesScene::frameInContext(const KesSceneEvaluationContext &context) const
{
    KES_ASSERT_TEXT(context.isValidForScene(*this), "[context isValidForScene: self]", "Sending wrong context to this scene.");
    return m_parts.rootLayer ? m_parts.rootLayer->frameInContext(context) : cg::Rect();
}

cg::Rect KesScene::boundsInContext(const KesSceneEvaluationContext &context) const
{
    KES_ASSERT_TEXT(context.isValidForScene(*this), "[context isValidForScene: self]", "Sending wrong context to this scene.");
    return cg::Rect(cg::Point(0, 0), frameInContext(context).size);
}

cg::Rect KesScene::frameWithoutContext() const
{
    const KesGeometryPtr &geometry = m_parts.rootLayer->geometry();
    KES_ASSERT_TEXT(kes_isKind<KesGeometryScene>(geometry.get()), "[geometry isKindOfClass: KesGeometryScene.class]", "Object must be of class %@ (is class %@). %@",
                    QStringLiteral("KesGeometryScene"), geometry ? geometry->className() : QStringLiteral("nil"), QString());
    const auto &scene = static_cast<const KesGeometryScene &>(*geometry);
    const auto number = [](const KesValueProviderPtr &provider, const char *condition) {
        KES_ASSERT_TEXT(kes_isKind<KesNumber>(provider.get()), condition, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesNumber"),
                        provider ? provider->className() : QStringLiteral("nil"), QString());
        return static_cast<const KesNumber &>(*provider).doubleValue();
    };
    const double x = number(scene.x(), "[x isKindOfClass: [KesNumber class]]");
    const double y = number(scene.y(), "[y isKindOfClass: [KesNumber class]]");
    const double w = number(scene.width(), "[w isKindOfClass: [KesNumber class]]");
    const double h = number(scene.height(), "[h isKindOfClass: [KesNumber class]]");
    return cg::Rect(cg::Point(x, y), cg::Size(w, h));
}

// ---- content and parameters

bool KesScene::acceptsContentObjectOfType(long type) const
{
    switch (type) {
    case KesContentType_Other: return false;
    case KesContentType_Image: return true;
    case KesContentType_Video: return true;
    case KesContentType_Movie: return false;
    case KesContentType_Text: return true;
    case KesContentType_Document: return true;
    }
    KES_FAIL("%@: Unexpected enum %@ value of %ld. %@", QStringLiteral("type"), QStringLiteral("KesContentType"), type, QString());
}

KesParameterPtr KesScene::parameterWithName(const QString &name, KesType type) const
{
    for (const KesParameterPtr &parameter : m_parts.parameters) {
        if (parameter->name() != name) continue;
        const KesAttributePtr attribute = attributeForParameter(*parameter);
        if (attribute && attribute->type() == type) return parameter;
    }
    return nullptr;
}

KesParameterPtr KesScene::parameterForArgumentName(const QString &argumentName) const
{
    long type = 0;
    const QString name = KesParameter::parameterNameAndType(&type, argumentName);
    return parameterWithName(name, static_cast<KesType>(type));
}

KesAttributePtr KesScene::defaultArgumentForParameter(const KesParameterPtr &parameter, const KesEvaluationContext *context) const
{
    KES_ASSERT(parameter != nullptr);
    const KesLayerPtr layer = parameter->layerName() ? layerWithName(*parameter->layerName()) : nullptr;
    const KesAttributePtr attribute = layer && parameter->attributeName() ? layer->attributeForName(*parameter->attributeName()) : nullptr;
    const auto provider = attribute ? kes_cast<KesValueProvider>(attribute->value()) : nullptr;
    KesValuePtr value;
    if (provider) value = context ? provider->valueInContext(context) : provider->providerEvaluatableWithoutContext()->valueWithoutContext();
    KES_ASSERT_TEXT(value != nullptr, "valueProvider.isKesValueProvider");
    // The argument is named after the attribute just found (argumentNameInScene would look it up again).
    const QString argumentName = KesParameter::argumentNameFromParameterName(parameter->name().value_or(QString()), long(attribute->type())).value_or(QString());
    return KesAttribute::attributeWithName(argumentName, value->duplicate(), attribute->kind(),
                                           KesAttributeGroup_Parameters, attribute->isAnimated(), 0);
}

std::vector<KesAttributePtr> KesScene::defaultArgumentsInContext(const KesEvaluationContext *context) const
{
    std::vector<KesAttributePtr> arguments;
    QSet<QString> seen;
    for (const KesParameterPtr &parameter : m_parts.parameters) {
        KesAttributePtr argument = defaultArgumentForParameter(parameter, context);
        const QString name = KesParameter::argumentNameFromParameterName(parameter->name().value_or(QString()), argument->type()).value_or(QString());
        if (seen.contains(name)) continue;
        seen.insert(name);
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

KesAttributePtr KesScene::defaultArgumentForScenes(const KesSceneArray &scenes, const KesScenePtr &preferredScene, const QString &argumentName,
                                                   const KesEvaluationContext *context)
{
    const KesScene *scene = preferredScene.get();
    KesParameterPtr parameter = scene ? scene->parameterForArgumentName(argumentName) : nullptr;
    for (std::size_t i = 0; !parameter && i < scenes.size(); ++i) {
        scene = scenes[i].get();
        parameter = scene->parameterForArgumentName(argumentName);
    }
    KES_ASSERT(parameter != nullptr);
    return scene->defaultArgumentForParameter(parameter, context);
}
