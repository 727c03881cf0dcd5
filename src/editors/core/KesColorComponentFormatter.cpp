/*
 * Builds number formatters that differ in decimals, multiplier and suffix but share the range 0 to
 * 1 set by setDefaults.
 */
#include "editors/core/KesColorComponentFormatter.h"

// A virtual call in a constructor cannot reach an override in a derived class, so the qualified
// name says plainly which version runs.
KesColorComponentFormatter::KesColorComponentFormatter() { KesColorComponentFormatter::setDefaults(); }

void KesColorComponentFormatter::setDefaults()
{
    // The base defaults go first, so that the limits set after them are the ones that stay.
    KesNumberFormatter::setDefaults();
    setMinimum(0);
    setMaximum(1);
}

KesColorComponentFormatterPtr KesColorComponentFormatter::fractionFormatter()
{
    return numberFormatterWithFractions<KesColorComponentFormatter>(3);
}

KesColorComponentFormatterPtr KesColorComponentFormatter::staticFractionFormatter()
{
    return numberFormatterWithStaticFractions<KesColorComponentFormatter>(3);
}

KesColorComponentFormatterPtr KesColorComponentFormatter::percentFormatter()
{
    return numberFormatterWithFractions<KesColorComponentFormatter>(0, 100, QStringLiteral("%"));
}

KesColorComponentFormatterPtr KesColorComponentFormatter::percentWithoutPercentSignFormatter()
{
    return numberFormatterWithFractions<KesColorComponentFormatter>(0, 100, QString());
}

KesColorComponentFormatterPtr KesColorComponentFormatter::byteFormatter()
{
    return numberFormatterWithFractions<KesColorComponentFormatter>(0, 255, QString());
}

KesColorComponentFormatterPtr KesColorComponentFormatter::degreesFormatter()
{
    // The arguments are decimals, multiplier and suffix: 0.25 × 360 shows as 90 with the degree
    // sign.
    return numberFormatterWithFractions<KesColorComponentFormatter>(0, 360, QStringLiteral("\u00B0"));
}
