#pragma once
// A free name for a proposed one among taken names, for code that names
// objects apart without a model at hand (the merge of diffs):
// KesModel::availableNameForProposedName, without the model's header.

#include <QtCore/QSet>
#include <QtCore/QString>

QString KesAvailableNameForProposedName(const QString &proposedName, const QSet<QString> &takenNames);
