#pragma once
// The root of the document tree. Scenes are found by name and layers are
// addressed by name inside their scene, so every operation that creates,
// pastes, imports or renames one first turns the wanted name into a free one
// with the naming rules here (KesModel+Names.cpp). The class forms work on any
// set of taken names; names are compared exactly (letter case counts).

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KesModel {
public:
    // ---- names (KesModel+Names.cpp)
    // The text without the nine characters a scene name may not hold
    // (\ ? % * | " < > :); nothing takes their place, a slash stays.
    static QString sanitizedSceneNameForName(const QString &name);
    // The proposal when it is free; otherwise its stem (the proposal without
    // its trailing run of ASCII digits and spaces, possibly empty) followed by
    // " 2", " 3" and so on, the first that is free.
    static QString availableNameForProposedName(const QString &proposedName, const QSet<QString> &takenNames);
    // One available name per proposal, in order; each handed-out name joins
    // the taken set, so later proposals of the call avoid it.
    static QStringList availableLayerNamesForProposedNames(const QStringList &proposedNames, QSet<QString> &takenLayerNames);
    // The same with every proposal sanitised first; a proposal that sanitises
    // to nothing (an imported "???") is named "Scene 1" before numbering, as
    // a scene name may not be empty.
    static QStringList availableSceneNamesForProposedNames(const QStringList &proposedNames, QSet<QString> &takenSceneNames);
};
