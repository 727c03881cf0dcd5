/*
 * Runs a text through the stages of the expression language in their order: scanning, parsing, the
 * structure check, the type check and evaluation. scan() and parse() return the result of a stage
 * together with its error, so a test can look at either. checkError() and evaluate() build on
 * parse() and stop at the first stage that fails. S() and R() turn texts and ranges into plain
 * strings that the test output can show.
 */
#pragma once
// Small helpers that run one stage of the language on a text.

#include "language/KesLanguageContext.h"
#include "language/LLParser.h"
#include "language/LLScanner.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

inline std::string S(const QString &s) { return s.toStdString(); }

struct ScanResult {
    std::optional<std::vector<LLToken>> tokens;
    LLError error;
};
inline ScanResult scan(const QString &text, bool comma = false, bool comments = false)
{
    ScanResult r;
    // The scanner takes comments before comma, the reverse of this helper's own order. Passing an
    // error place also selects strict scanning.
    r.tokens = LLScanner::tokensByScanningCode(text, nullptr, comments, comma, &r.error);
    return r;
}

struct ParseResult {
    LLNodePtr node;
    LLError error;
    // Tells a text the scanner refused from one the parser refused, since both leave node null and
    // fill the same error.
    bool scanned = true;
};
inline ParseResult parse(const QString &text, bool comma = false)
{
    ParseResult r;
    auto tokens = LLScanner::tokensByScanningCode(text, nullptr, false, comma, &r.error);
    if (!tokens) { r.scanned = false; return r; }
    r.node = LLParser::nodeByParsingTokens(*tokens, &r.error);
    return r;
}

// The first error of the structure check, then of the type check, in the empty context.
inline std::optional<LLError> checkError(const QString &text, const LLContext &context)
{
    ParseResult r = parse(text);
    EXPECT_TRUE(r.node) << S(text) << ": " << S(r.error.message());
    // A text that does not parse fails the test, and its parse error is returned so that the
    // caller does not take it for a passed check.
    if (!r.node) return r.error;
    if (auto e = r.node->checkStructureInContext(context)) return e;
    return r.node->checkTypesInContext(context);
}
inline std::optional<LLError> checkError(const QString &text)
{
    return checkError(text, *KesLanguageContext::context());
}

// The value of a text that passes every stage, in the given context.
inline KesObjectPtr evaluate(const QString &text, const LLContext &context)
{
    ParseResult r = parse(text);
    EXPECT_TRUE(r.node) << S(text) << ": " << S(r.error.message());
    if (!r.node) return nullptr;
    auto e = r.node->checkStructureInContext(context);
    // Types are checked only after the structure has passed, so the first error is the one
    // reported.
    if (!e) e = r.node->checkTypesInContext(context);
    EXPECT_FALSE(e) << S(text) << ": " << (e ? S(e->message()) : std::string());
    if (e) return nullptr;
    return r.node->evaluateInContext(context);
}
inline KesObjectPtr evaluate(const QString &text) { return evaluate(text, *KesLanguageContext::context()); }

inline double doubleOf(const KesObjectPtr &v)
{
    auto n = kes_cast<ns::Number>(v);
    EXPECT_TRUE(n) << "not a number: " << S(KesDescribe(v));
    // NAN equals no number, so a comparison in the calling test fails as well.
    return n ? n->doubleValue() : NAN;
}

inline std::string R(LLRange range) { return S(LLStringFromRange(range)); }
