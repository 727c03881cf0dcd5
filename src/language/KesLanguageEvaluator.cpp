#include "language/KesLanguageEvaluator.h"

#include "language/KesLanguageContext.h"
#include "language/LLParser.h"
#include "language/LLScanner.h"
#include "language/LLValues.h"
#include "platform/core/NSScalars.h"

namespace {

class EvaluatorSource final : public KesObject {
public:
    QString className() const override { return QStringLiteral("KesLanguageEvaluator"); }
    QString description() const override { return className(); }
};

} // namespace

const KesObjectPtr &KesLanguageEvaluator::source()
{
    static const KesObjectPtr instance = std::make_shared<const EvaluatorSource>();
    return instance;
}

KesObjectPtr KesLanguageEvaluator::evaluateExpression(const QString &text)
{
    if (KesObjectPtr value = evaluateExpression(text, false)) return value;
    return evaluateExpression(text, true);
}

KesObjectPtr KesLanguageEvaluator::evaluateExpression(const QString &text, bool usesDecimalComma)
{
    LLError error;
    const std::optional<std::vector<LLToken>> tokens =
        LLScanner::tokensByScanningCode(text, source(), false, usesDecimalComma, &error);
    if (!tokens) return nullptr;
    const LLNodePtr tree = LLParser::nodeByParsingTokens(*tokens, &error);
    if (!tree) return nullptr;
    const KesLanguageContextPtr context = KesLanguageContext::context();
    if (tree->checkStructureInContext(*context)) return nullptr;
    if (tree->checkTypesInContext(*context)) return nullptr;
    KesObjectPtr value = tree->evaluateInContext(*context);
    // Numbers and texts (numeric or not) are answered as they are; a point, a
    // size or a rectangle has no double value for a caller to take, so it
    // counts as no value and the field keeps its fallback.
    if (!kes_isKind<ns::Number>(value.get()) && !kes_isKind<ns::String>(value.get())) return nullptr;
    return value;
}

std::optional<double> KesLanguageEvaluator::doubleValueOfExpression(const QString &text)
{
    const KesObjectPtr value = evaluateExpression(text);
    return value ? LLNumberValue(value.get()) : std::nullopt;
}
