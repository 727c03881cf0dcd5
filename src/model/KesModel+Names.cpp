/*
 * Finds scene and layer names that do not clash with names already in use. The batch functions
 * carry a set of taken names from one proposal to the next, so names handed out in one call also
 * differ from each other. The const methods fill that set from the model's scenes or their layers,
 * then pass it on; nothing here renames anything.
 */
#include "model/KesModel.h"

#include "foundation/KesStringAdditions.h"

// Drops the listed characters without a replacement, so "a:b?" becomes "ab" and a name made only
// of them comes back empty.
QString KesModel::sanitizedSceneNameForName(const QString &name)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u'\\': case u'?': case u'%': case u'*': case u'|':
        case u'"': case u'<': case u'>': case u':':
            continue;
        default:
            result.append(c);
        }
    }
    return result;
}

// A free proposal is returned unchanged, number included. The result is not added to the set, so a
// caller wanting several names must insert each one itself.
QString KesModel::availableNameForProposedName(const QString &proposedName, const QSet<QString> &takenNames)
{
    if (!takenNames.contains(proposedName)) return proposedName;
    const QString stem = kes::stringWithoutNumericAndSpaceSuffix(proposedName);
    // Ends: the taken names are finite, so at most count + 1 numbers are tried.
    for (long number = 2;; ++number) {
        // With the stem "Layer" and "Layer 2" taken, the next candidate is "Layer 3".
        const QString candidate = stem + QStringLiteral(" %1").arg(number);
        if (!takenNames.contains(candidate)) return candidate;
    }
}

// Results keep the order of the proposals, and the caller's set grows by each name chosen.
QStringList KesModel::availableLayerNamesForProposedNames(const QStringList &proposedNames, QSet<QString> &takenLayerNames)
{
    QStringList result;
    result.reserve(proposedNames.size());
    for (const QString &proposal : proposedNames) {
        const QString name = availableNameForProposedName(proposal, takenLayerNames);
        result.append(name);
        takenLayerNames.insert(name);
    }
    return result;
}

QStringList KesModel::availableSceneNamesForProposedNames(const QStringList &proposedNames, QSet<QString> &takenSceneNames)
{
    QStringList result;
    result.reserve(proposedNames.size());
    for (const QString &proposal : proposedNames) {
        // Cleaning comes before the search because it can make different proposals equal: "A:" and
        // "A" both sanitize to "A".
        const QString name = availableNameForProposedName(KesScene::nameForSanitizedName(sanitizedSceneNameForName(proposal)), takenSceneNames);
        result.append(name);
        takenSceneNames.insert(name);
    }
    return result;
}

QStringList KesModel::availableSceneNamesForProposedNames(const QStringList &proposedNames) const
{
    QSet<QString> taken;
    taken.reserve(static_cast<qsizetype>(m_parts.scenes.size()));
    for (const KesScenePtr &scene : m_parts.scenes) taken.insert(scene->name());
    return availableSceneNamesForProposedNames(proposedNames, taken);
}

QString KesModel::availableSceneNameForProposedName(const QString &proposedName) const
{
    return availableSceneNamesForProposedNames(QStringList{proposedName}).front();
}

QStringList KesModel::availableLayerNamesForProposedNames(const QStringList &proposedNames, const KesSceneArray &scenes) const
{
    QSet<QString> taken;
    for (const KesScenePtr &scene : scenes)
        for (const KesLayerPtr &layer : scene->allTransitiveLayers()) taken.insert(layer->name());
    return availableLayerNamesForProposedNames(proposedNames, taken);
}

// The scene is ignored for a new layer; otherwise it must not be null, as its layers are read.
QString KesModel::availableLayerNameForProposedName(const QString &proposedName, const KesScenePtr &scene, bool forCreatingNewLayer) const
{
    // A new layer's name is free in the whole document; an existing layer's
    // new name only needs to be free within its scene.
    const KesSceneArray scenes = forCreatingNewLayer ? m_parts.scenes : KesSceneArray{scene};
    return availableLayerNamesForProposedNames(QStringList{proposedName}, scenes).front();
}
