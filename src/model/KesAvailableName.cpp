#include "model/KesAvailableName.h"

#include "foundation/KesStringAdditions.h"

QString KesAvailableNameForProposedName(const QString &proposedName, const QSet<QString> &takenNames)
{
    if (!takenNames.contains(proposedName)) return proposedName;
    const QString stem = kes::stringWithoutNumericAndSpaceSuffix(proposedName);
    // Ends: the taken names are finite, so at most count + 1 numbers are tried.
    for (long number = 2;; ++number) {
        const QString candidate = stem + QStringLiteral(" %1").arg(number);
        if (!takenNames.contains(candidate)) return candidate;
    }
}
