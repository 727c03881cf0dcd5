#pragma once
// Turns the text of an expression into tokens, in one of two notations:
// decimal point ("." in numbers, "," between arguments) or decimal comma
// ("," in numbers, ";" between arguments).

#include "language/LLToken.h"

#include <optional>
#include <vector>

class LLScanner {
public:
    LLScanner() = delete;

    // The tokens of the text, always ending with one end token, or nothing
    // when the text is malformed; *error (when given) is written only then.
    // Without an error place the scanner is lenient (see the checks that
    // depend on it), but an invalid character still fails.
    static std::optional<std::vector<LLToken>> tokensByScanningCode(const QString &code, const KesObjectPtr &source,
                                                                     bool includeComments, bool usesDecimalComma,
                                                                     LLError *error);

    // The value of decimal digits with at most one separator ("." or ",").
    // Any other text is a programming error.
    static double floatFromString(const QString &text);
};
