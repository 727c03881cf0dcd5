#pragma once
// What an attribute's number means: its unit suffix, limits, default editing
// step, the value span the driver editor shows by default, and whether it is
// shown as a percentage (the percent kinds hold fractions: 1 is 100 %).

#include "foundation/KesMath.h"

#include <QtCore/QString>
#include <cstdint>
#include <optional>

enum KesAttributeKind : std::int64_t {
    KesAttributeKind_Other = 0,
    KesAttributeKind_Position = 1,
    KesAttributeKind_NormalizedPosition = 2,
    KesAttributeKind_Dimension = 3,
    KesAttributeKind_NormalizedDimension = 4,
    KesAttributeKind_Scale = 5,
    KesAttributeKind_Angle = 6,
    KesAttributeKind_Ratio = 7,
    KesAttributeKind_Sides = 8,
    KesAttributeKind_PageCount = 9,
    KesAttributeKind_PageOffset = 10,
    KesAttributeKind_Magnitude = 11,
    KesAttributeKind_Time = 12,
};

QString NSStringFromKesAttributeKind(KesAttributeKind kind);
QString KesUnitStringFromAttributeKind(KesAttributeKind kind);
bool KesAttributeKindIsPercent(KesAttributeKind kind);
// The limits as plain doubles; none where the kind is unbounded on that side.
std::optional<KesDouble> KesAttributeKindMinimum(KesAttributeKind kind);
std::optional<KesDouble> KesAttributeKindMaximum(KesAttributeKind kind);
KesDouble KesAttributeDefaultStep(KesAttributeKind kind);
KesDouble KesAttributeDefaultRange(KesAttributeKind kind);
// The value unchanged for kind Other, else rounded to the kind's default step.
KesDouble KesAttributeRoundToDefaultStep(KesAttributeKind kind, KesDouble value);
// The display text of a number of the kind, in the user's locale.
QString KesAttributeStringFromValue(KesAttributeKind kind, KesDouble value);
QString KesFormattedValueWithUnit(const QString &unit, bool percent, KesDouble value, KesDouble step);
// A tick label of the driver editor's value ruler with a fixed number of decimals.
QString KesRulerStringFromAttributeValue(KesAttributeKind kind, unsigned long digits, KesDouble value);
// The dimension to use when a layer whose current extent is given is resized:
// a flat layer stays flat, any other is kept at 0.1 or more.
KesDouble KesDimensionAtLeastMinimum(KesDouble newDimension, KesDouble currentDimension);
