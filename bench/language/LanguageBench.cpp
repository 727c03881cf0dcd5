// Evaluations per second of a typical long number-field expression through
// the whole road (scan, parse, check, evaluate), and of its stages alone,
// with muparser on the same expression as the peer in the same program; and
// the same expression with a variable in place of every literal, against
// muparser with the same variables; and that expression as a layer's
// expression reads it (every literal a number of a layer of the scene),
// through the application's language context over a document's scene, and
// that against muparser in turn in one process (the ratio the goal reads).

#include "KesTestDocument.h"
#include "editor/KesContext.h"
#include "foundation/KesMath.h"
#include "language/KesLanguageContext.h"
#include "language/KesLanguageEvaluator.h"
#include "language/LLParser.h"
#include "language/LLScanner.h"
#include "language/LLValues.h"
#include "platform/core/NSScalars.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// 40 tokens before the end token.
const QString expression = QStringLiteral("(3 + 4) * 2 - max(10, 20) / 5 + sin(90) * abs(-3) + round(2.5) % 4 - 1.25 + PI * 2");

void checkTokenCount(benchmark::State &state)
{
    auto tokens = LLScanner::tokensByScanningCode(expression, nullptr, false, false, nullptr);
    if (!tokens || tokens->size() != 41) state.SkipWithError("the expression is not 40 tokens long");
}

void BM_EvaluateExpression(benchmark::State &state)
{
    checkTokenCount(state);
    for (auto _ : state) benchmark::DoNotOptimize(KesLanguageEvaluator::evaluateExpression(expression));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateExpression);

// The same text in the decimal-comma notation: the first reading fails, so
// the entry runs twice.
void BM_EvaluateExpressionDecimalComma(benchmark::State &state)
{
    QString text = expression;
    text.replace(QStringLiteral(","), QStringLiteral(";")).replace(QStringLiteral("."), QStringLiteral(","));
    if (!KesLanguageEvaluator::evaluateExpression(text)) state.SkipWithError("no value");
    for (auto _ : state) benchmark::DoNotOptimize(KesLanguageEvaluator::evaluateExpression(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateExpressionDecimalComma);

void BM_Scan(benchmark::State &state)
{
    LLError error;
    for (auto _ : state)
        benchmark::DoNotOptimize(LLScanner::tokensByScanningCode(expression, nullptr, false, false, &error));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Scan);

void BM_Parse(benchmark::State &state)
{
    LLError error;
    const auto tokens = *LLScanner::tokensByScanningCode(expression, nullptr, false, false, &error);
    for (auto _ : state) benchmark::DoNotOptimize(LLParser::nodeByParsingTokens(tokens, &error));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Parse);

void BM_CheckAndEvaluate(benchmark::State &state)
{
    LLError error;
    const auto tokens = *LLScanner::tokensByScanningCode(expression, nullptr, false, false, &error);
    const LLNodePtr tree = LLParser::nodeByParsingTokens(tokens, &error);
    const auto context = KesLanguageContext::context();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree->checkStructureInContext(*context));
        benchmark::DoNotOptimize(tree->checkTypesInContext(*context));
        benchmark::DoNotOptimize(tree->evaluateInContext(*context));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckAndEvaluate);

// Evaluating a tree that was parsed and checked once.
void BM_EvaluateParsed(benchmark::State &state)
{
    LLError error;
    const auto tokens = *LLScanner::tokensByScanningCode(expression, nullptr, false, false, &error);
    const LLNodePtr tree = LLParser::nodeByParsingTokens(tokens, &error);
    const auto context = KesLanguageContext::context();
    tree->checkStructureInContext(*context);
    tree->checkTypesInContext(*context);
    for (auto _ : state) benchmark::DoNotOptimize(tree->evaluateInContext(*context));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateParsed);

// The peer: muparser with the functions, the constant and the operator the
// expression uses as the language defines them (sin in degrees, max of two),
// so that both evaluate the same mathematics to the same double.
double roundHalfAway(double x) { return std::round(x); }
double remainderOf(double a, double b) { return std::fmod(a, b); }
double sineOfDegrees(double x) { return std::sin(KesDegreesToRadians(x)); }
double maximumOf(double x, double y) { return y > x ? y : x; }

void defineMuparser(mu::Parser &parser)
{
    parser.DefineFun("round", roundHalfAway);
    parser.DefineFun("sin", sineOfDegrees);
    parser.DefineFun("max", maximumOf);
    parser.DefineConst("PI", M_PI);
    parser.DefineOprt("%", remainderOf, mu::prMUL_DIV);
}

const std::string muExpression = expression.toStdString();

void BM_MuparserEvaluate(benchmark::State &state)
{
    mu::Parser parser;
    defineMuparser(parser);
    parser.SetExpr(muExpression);
    benchmark::DoNotOptimize(parser.Eval());
    for (auto _ : state) benchmark::DoNotOptimize(parser.Eval());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MuparserEvaluate);

// Parsing and evaluating: setting the expression makes muparser parse it again.
void BM_MuparserParseAndEvaluate(benchmark::State &state)
{
    mu::Parser parser;
    defineMuparser(parser);
    for (auto _ : state) {
        parser.SetExpr(muExpression);
        benchmark::DoNotOptimize(parser.Eval());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MuparserParseAndEvaluate);

// ---- names in place of the literals

// The same expression with a variable for every literal, and its values.
const QString variableExpression = QStringLiteral("(a + b) * c - max(d, e) / f + sin(g) * abs(-h) + round(i) % j - k + PI * l");
constexpr std::array<std::pair<const char *, double>, 12> variableValues = {{
    {"a", 3}, {"b", 4}, {"c", 2}, {"d", 10}, {"e", 20}, {"f", 5}, {"g", 90}, {"h", 3}, {"i", 2.5}, {"j", 4}, {"k", 1.25}, {"l", 2},
}};

// A context whose variables are numbers held in place; without slots, the
// same variables are only answered as values (the road every context had).
class NumberVariables final : public KesLanguageContext {
public:
    explicit NumberVariables(bool useSlots) : m_slots(useSlots)
    {
        for (std::size_t i = 0; i < variableValues.size(); ++i) m_values[i] = variableValues[i].second;
    }
    KesObjectPtr valueForVariable(const QString &name) const override
    {
        const double *value = find(name);
        return value ? ns::Number::numberWithDouble(*value) : nullptr;
    }
    LLType typeForVariable(const QString &name) const override { return find(name) ? LLTypeNumber : LLTypeUnknown; }
    bool hasVariable(const QString &name) const override { return find(name) != nullptr; }
    const double *numberSlotForVariable(const QString &name) const override { return m_slots ? find(name) : nullptr; }
    // The calls are this class's own: they resolve to its records.
    KesObjectPtr functionRecordForIdentifier(const QString &identifier) const override { return classFunctionWithIdentifier(identifier); }

private:
    const double *find(const QString &name) const
    {
        for (std::size_t i = 0; i < variableValues.size(); ++i)
            if (name == QLatin1String(variableValues[i].first)) return &m_values[i];
        return nullptr;
    }
    bool m_slots;
    std::array<double, variableValues.size()> m_values{};
};

void evaluateParsedVariables(benchmark::State &state, bool useSlots)
{
    LLError error;
    const auto tokens = *LLScanner::tokensByScanningCode(variableExpression, nullptr, false, false, &error);
    const LLNodePtr tree = LLParser::nodeByParsingTokens(tokens, &error);
    const auto context = std::make_shared<NumberVariables>(useSlots);
    if (tree->checkStructureInContext(*context) || tree->checkTypesInContext(*context)) state.SkipWithError("the expression does not check");
    const double expected = LLDoubleValue(KesLanguageEvaluator::evaluateExpression(expression));
    if (LLDoubleValue(tree->evaluateInContext(*context)) != expected) state.SkipWithError("the variables give another value");
    for (auto _ : state) benchmark::DoNotOptimize(tree->evaluateInContext(*context));
    state.SetItemsProcessed(state.iterations());
}

// Variables read through the slots the check resolved.
void BM_EvaluateParsedVariables(benchmark::State &state) { evaluateParsedVariables(state, true); }
BENCHMARK(BM_EvaluateParsedVariables);

// The same variables answered as values, node by node.
void BM_EvaluateParsedVariablesAsValues(benchmark::State &state) { evaluateParsedVariables(state, false); }
BENCHMARK(BM_EvaluateParsedVariablesAsValues);

// The peer: muparser with the same variables defined on its doubles.
struct MuparserVariables {
    std::array<double, variableValues.size()> values{};
    mu::Parser parser;

    MuparserVariables()
    {
        defineMuparser(parser);
        for (std::size_t i = 0; i < variableValues.size(); ++i) {
            values[i] = variableValues[i].second;
            parser.DefineVar(variableValues[i].first, &values[i]);
        }
        parser.SetExpr(variableExpression.toStdString());
    }
    MuparserVariables(const MuparserVariables &) = delete; // the parser points into values
};

void BM_MuparserEvaluateVariables(benchmark::State &state)
{
    MuparserVariables peer;
    if (peer.parser.Eval() != LLDoubleValue(KesLanguageEvaluator::evaluateExpression(expression)))
        state.SkipWithError("muparser gives another value");
    for (auto _ : state) benchmark::DoNotOptimize(peer.parser.Eval());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MuparserEvaluateVariables);

// ---- a layer's expression

// Every literal is a number of a layer of the scene, the layers named as the
// variables above, widths and heights in turn.
const QString layerExpression = QStringLiteral(
    "(a.width + b.height) * c.width - max(d.height, e.width) / f.height + sin(g.width) * abs(-h.height) + round(i.width) % j.height - k.width + PI * l.height");

const char *layerProperty(std::size_t i) { return i % 2 ? "height" : "width"; }

// A document scene of the twelve layers and as many other layers as asked
// (cards no name matches), its model, and the editor's evaluation
// context of that model; `shift` is added to the first layer's number.
struct LayerScene {
    KesScenePtr scene;
    KesModelPtr model;
    KesContextPtr evaluationContext;

    LayerScene(std::size_t others, double shift = 0)
    {
        // The named layers spread evenly among the others, so that a walk
        // meets them anywhere between its start and its end.
        KesLayerArray layers;
        const std::size_t count = variableValues.size();
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t k = i * others / count; k < (i + 1) * others / count; ++k)
                layers.push_back(kes_test_document::layer(KesLayerKind_Rectangle, "Card", {{"width", 40}, {"height", 30}}));
            const auto &[name, value] = variableValues[i];
            const KesLayerPtr layer = kes_test_document::layer(KesLayerKind_Rectangle, name);
            layers.push_back(layer->changingAttributes(kes_test_document::numbers({{layerProperty(i), value + (i == 0 ? shift : 0)}})));
        }
        scene = kes_test_document::scene("Home", layers);
        model = kes_test_document::model({scene});
        evaluationContext = KesContext::emptyContext()->replacingModel(model);
    }
    KesLanguageContextPtr languageContext() const { return KesLanguageContext::contextWithModel(model, scene, evaluationContext); }
};

LLNodePtr parsedLayerExpression()
{
    LLError error;
    const auto tokens = *LLScanner::tokensByScanningCode(layerExpression, nullptr, false, false, &error);
    return LLParser::nodeByParsingTokens(tokens, &error);
}

// The tree parsed and checked once in the context, as a layer's expression
// is once its text is set: its properties are read from the slots the check
// bound.
void BM_EvaluateLayerExpression(benchmark::State &state)
{
    const LayerScene document(static_cast<std::size_t>(state.range(0)));
    const KesLanguageContextPtr context = document.languageContext();
    const LLNodePtr tree = parsedLayerExpression();
    if (tree->checkStructureInContext(*context) || tree->checkTypesInContext(*context)) state.SkipWithError("the expression does not check");
    const double expected = LLDoubleValue(KesLanguageEvaluator::evaluateExpression(expression));
    if (LLDoubleValue(tree->evaluateInContext(*context)) != expected) state.SkipWithError("the layers give another value");
    for (auto _ : state) benchmark::DoNotOptimize(tree->evaluateInContext(*context));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateLayerExpression)->Arg(0)->Arg(1000);

// The thread's processor time in nanoseconds: a round is not charged for
// the time the shared machine gives to others.
double threadNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The goal's own reading: the layer's expression of BM_EvaluateLayerExpression
// and its peer BM_MuparserEvaluateVariables (the same mathematics, the same
// double, checked) in turn in one process, a batch of each per round, which
// of the two goes first alternating, so both meet the same load. Counters:
// the medians over the rounds of each one's time per evaluation and of the
// ratio of the two within a round.
void BM_LayerExpressionAgainstMuparser(benchmark::State &state)
{
    const LayerScene document(static_cast<std::size_t>(state.range(0)));
    const KesLanguageContextPtr context = document.languageContext();
    const LLNodePtr tree = parsedLayerExpression();
    if (tree->checkStructureInContext(*context) || tree->checkTypesInContext(*context)) state.SkipWithError("the expression does not check");
    MuparserVariables peer;
    const double ours = LLDoubleValue(tree->evaluateInContext(*context)), theirs = peer.parser.Eval();
    if (std::memcmp(&ours, &theirs, sizeof ours) != 0) state.SkipWithError("muparser gives another value");
    constexpr int batch = 10000;
    const auto time = [](auto &&evaluate) {
        const double start = threadNanoseconds();
        for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(evaluate());
        return (threadNanoseconds() - start) / batch;
    };
    const auto evaluateOurs = [&] { return tree->evaluateInContext(*context); };
    const auto evaluatePeer = [&] { return peer.parser.Eval(); };
    std::vector<double> oursPerRound, peerPerRound, ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (oursFirst) {
            a = time(evaluateOurs);
            b = time(evaluatePeer);
        } else {
            b = time(evaluatePeer);
            a = time(evaluateOurs);
        }
        oursFirst = !oursFirst;
        oursPerRound.push_back(a);
        peerPerRound.push_back(b);
        ratios.push_back(a / b);
    }
    state.counters["ours_ns"] = median(oursPerRound);
    state.counters["muparser_ns"] = median(peerPerRound);
    state.counters["ratio"] = median(ratios);
    state.SetItemsProcessed(state.iterations() * 2 * batch);
}
BENCHMARK(BM_LayerExpressionAgainstMuparser)->Arg(0)->Arg(1000);

// The same tree unchecked, node by node: every name looked up, every number
// read from its layer and boxed, at each evaluation (the road of a tree whose
// properties have no slots).
void BM_EvaluateLayerExpressionByName(benchmark::State &state)
{
    const LayerScene document(static_cast<std::size_t>(state.range(0)));
    const KesLanguageContextPtr context = document.languageContext();
    const LLNodePtr tree = parsedLayerExpression();
    const double expected = LLDoubleValue(KesLanguageEvaluator::evaluateExpression(expression));
    if (LLDoubleValue(tree->evaluateInContext(*context)) != expected) state.SkipWithError("the layers give another value");
    for (auto _ : state) benchmark::DoNotOptimize(tree->evaluateInContext(*context));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateLayerExpressionByName)->Arg(0)->Arg(1000);

// The scene edited before every evaluation (two versions in turn, the first
// layer's number changed): the context is given the other scene, and the
// checked tree binds its slots again before it evaluates.
void BM_EvaluateLayerExpressionAfterEdit(benchmark::State &state)
{
    const LayerScene before(static_cast<std::size_t>(state.range(0))), after(static_cast<std::size_t>(state.range(0)), 1);
    const KesLanguageContextPtr context = before.languageContext();
    const LLNodePtr tree = parsedLayerExpression();
    if (tree->checkStructureInContext(*context) || tree->checkTypesInContext(*context)) state.SkipWithError("the expression does not check");
    bool edited = false;
    for (auto _ : state) {
        const LayerScene &version = edited ? after : before;
        context->setEvaluationContext(version.evaluationContext);
        context->setScene(version.scene);
        context->setModel(version.model);
        benchmark::DoNotOptimize(tree->evaluateInContext(*context));
        edited = !edited;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateLayerExpressionAfterEdit)->Arg(0)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
