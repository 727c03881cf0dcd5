// Evaluations per second of a typical long number-field expression through
// the whole road (scan, parse, check, evaluate), and of its stages alone,
// with muparser on the same expression as the peer in the same program.

#include "language/KesLanguageContext.h"
#include "language/KesLanguageEvaluator.h"
#include "language/LLParser.h"
#include "language/LLScanner.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>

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
// expression uses that it lacks.
double roundHalfAway(double x) { return std::round(x); }
double remainderOf(double a, double b) { return std::fmod(a, b); }

void defineMuparser(mu::Parser &parser)
{
    parser.DefineFun("round", roundHalfAway);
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

} // namespace

BENCHMARK_MAIN();
