/*
 * Passes both arguments unchanged to KesModel's static function and returns its answer.
 */
#include "model/KesAvailableName.h"

#include "model/KesModel.h"

QString KesAvailableNameForProposedName(const QString &proposedName, const QSet<QString> &takenNames)
{
    return KesModel::availableNameForProposedName(proposedName, takenNames);
}
