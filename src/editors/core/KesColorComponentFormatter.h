#pragma once
// The formatters of one colour component (0 … 1) in the colour picker's
// fields: a number formatter whose range is the component's own, 0 to 1,
// applied before the display multiplier. So every member shows the
// component scaled (fractions, percents, bytes, degrees) and reads what is
// typed, with or without its suffix or as an arithmetic expression, back
// into 0 … 1; text that reads as nothing gives 0. Main thread only.

#include "controls/core/KesNumberFormatter.h"

class KesColorComponentFormatter;
using KesColorComponentFormatterPtr = std::shared_ptr<KesColorComponentFormatter>;

class KesColorComponentFormatter : public KesNumberFormatter {
public:
    KesColorComponentFormatter();

    // The number formatter's defaults, then the range 0 … 1.
    void setDefaults() override;

    // At most three decimals: 0.5 shows as "0.5".
    static KesColorComponentFormatterPtr fractionFormatter();
    // Exactly three decimals: "0.500".
    static KesColorComponentFormatterPtr staticFractionFormatter();
    // Whole percents: "50%".
    static KesColorComponentFormatterPtr percentFormatter();
    // Whole percents without the sign: "50".
    static KesColorComponentFormatterPtr percentWithoutPercentSignFormatter();
    // Bytes: "128".
    static KesColorComponentFormatterPtr byteFormatter();
    // Whole degrees of a turn: "180°".
    static KesColorComponentFormatterPtr degreesFormatter();

    QString className() const override { return QStringLiteral("KesColorComponentFormatter"); }
};
