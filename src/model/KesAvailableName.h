#pragma once
// A free name for a proposed one among taken names: the proposal itself when
// it is free; otherwise its stem (the proposal without its trailing run of
// ASCII digits and spaces, possibly empty) followed by " 2", " 3" and so on,
// the first that is free. Numbering starts at 2 whatever number the proposal
// carried. Scenes, layers and merges name new objects with it.

#include <QtCore/QSet>
#include <QtCore/QString>

QString KesAvailableNameForProposedName(const QString &proposedName, const QSet<QString> &takenNames);
