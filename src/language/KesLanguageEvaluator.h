#pragma once
// The single door to the expression language: the text typed into a number
// field becomes a value, or nothing when it is not a valid expression.

#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <optional>

class KesLanguageEvaluator {
public:
    KesLanguageEvaluator() = delete;

    // The decimal-point reading first, then the decimal-comma reading.
    // nullptr means the text is no expression with a number value: it failed
    // to scan, parse or check, or its value has no number (a point, size or
    // rectangle, a text that is no number). The caller keeps what it had.
    static KesObjectPtr evaluateExpression(const QString &text);
    static KesObjectPtr evaluateExpression(const QString &text, bool usesDecimalComma);

    // The number the text evaluates to, or nothing on any failure; the form
    // number fields use.
    static std::optional<double> doubleValueOfExpression(const QString &text);

    // The source object put into every token, node and error on this road.
    static const KesObjectPtr &source();
};
