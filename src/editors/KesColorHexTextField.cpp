/*
 * Replaces a text field's conversions so that its number is shown, parsed and checked during
 * typing as hexadecimal. Each override looks up the formatter at the time of the call and falls
 * back to the base field when it is missing or of another kind.
 */
#include "editors/KesColorHexTextField.h"

#include "editors/core/KesColorHexFormatter.h"

#include "platform/core/NSScalars.h"

#include <algorithm>
#include <cmath>

KesColorHexTextField::KesColorHexTextField(QWidget *parent) : KesTextField(parent) {}

KesColorHexTextField::~KesColorHexTextField() = default;

const KesColorHexFormatter *KesColorHexTextField::hexFormatter() const { return dynamic_cast<const KesColorHexFormatter *>(formatter().get()); }

QString KesColorHexTextField::stringValue() const
{
    const KesColorHexFormatter *hex = hexFormatter();
    if (!hex) return KesTextField::stringValue();
    // Brought into range before the conversion to unsigned, which is undefined for a negative
    // double: -5 is formatted as 0, and 16777216 as 0xFFFFFF.
    const double value = std::clamp(std::round(doubleValue()), 0.0, double(0xFFFFFF));
    return hex->stringForObjectValue(ns::Number::numberWithUnsignedInteger(std::uint64_t(value))).value_or(QString());
}

double KesColorHexTextField::valueForTypedString(const QString &text) const
{
    if (!hexFormatter()) return KesTextField::valueForTypedString(text);
    return double(KesColorHexFormatter::hexFromString(text));
}

bool KesColorHexTextField::validatesPartialStrings() const { return hexFormatter() || KesTextField::validatesPartialStrings(); }

bool KesColorHexTextField::isPartialStringValid(QString &text, int &location, int &length, const QString &original) const
{
    const KesColorHexFormatter *hex = hexFormatter();
    if (!hex) return KesTextField::isPartialStringValid(text, location, length, original);
    return hex->isPartialStringValid(text, location, length, original, location, length);
}
