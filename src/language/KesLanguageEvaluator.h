#pragma once
// The single door to the expression language: the text typed into a number
// field becomes a value, or nothing when it is not a valid expression.

#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <optional>

class KesLanguageEvaluator {
public:
    KesLanguageEvaluator() = delete;

    // The decimal-point reading first, then the decimal-comma reading. The
    // value is a number or a text (also one that holds no number); nullptr
    // means the text failed to scan, parse or check, or its value is a point,
    // a size or a rectangle, which have no double value.
    static KesObjectPtr evaluateExpression(const QString &text);
    static KesObjectPtr evaluateExpression(const QString &text, bool usesDecimalComma);

    // The number the text evaluates to, or nothing on any failure (a text
    // that holds no number included); the form number fields use.
    static std::optional<double> doubleValueOfExpression(const QString &text);

    // The source object put into every token, node and error on this road.
    static const KesObjectPtr &source();
};
