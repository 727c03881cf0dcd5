/*
 * Reads attributes through a checked context and flattens a layer tree. The language form of a
 * value goes through the same check, then through the layer's own conversion.
 */
#include "language/KesLanguageModel.h"

#include "platform/core/KesAssert.h"

KesObjectPtr KesLanguageLayer::valueForAttribute(const QString &attribute, const KesLanguageEvaluationContext *context) const
{
    KES_ASSERT(context && context->isValidForLayer(*this), "Sending wrong context to this layer.");
    return attributeValue(attribute, *context);
}

KesObjectPtr KesLanguageLayer::languageValueForAttribute(const QString &attribute, const KesLanguageEvaluationContext *context) const
{
    return languageValue(valueForAttribute(attribute, context));
}

std::vector<KesLanguageLayerPtr> KesLanguageLayer::allTransitiveLayers() const
{
    // The receiver must already be owned by a shared_ptr, or shared_from_this throws.
    std::vector<KesLanguageLayerPtr> result{std::static_pointer_cast<const KesLanguageLayer>(shared_from_this())};
    std::vector<KesLanguageLayerPtr> stack = languageSublayers();
    while (!stack.empty()) {
        KesLanguageLayerPtr layer = std::move(stack.back());
        stack.pop_back();
        if (!layer) continue;
        // Sublayers are pushed before the layer is moved away. With children A and B, and C under
        // B, the result is receiver, B, C, A.
        for (KesLanguageLayerPtr &sublayer : layer->languageSublayers()) stack.push_back(std::move(sublayer));
        result.push_back(std::move(layer));
    }
    return result;
}
