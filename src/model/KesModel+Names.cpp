#include "model/KesModel.h"

#include "foundation/KesStringAdditions.h"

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

QString KesModel::availableNameForProposedName(const QString &proposedName, const QSet<QString> &takenNames)
{
    if (!takenNames.contains(proposedName)) return proposedName;
    const QString stem = kes::stringWithoutNumericAndSpaceSuffix(proposedName);
    // Ends: the taken names are finite, so at most count + 1 numbers are tried.
    for (long number = 2;; ++number) {
        const QString candidate = stem + QStringLiteral(" %1").arg(number);
        if (!takenNames.contains(candidate)) return candidate;
    }
}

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
        QString sanitized = sanitizedSceneNameForName(proposal);
        if (sanitized.isEmpty()) sanitized = QStringLiteral("Scene 1");
        const QString name = availableNameForProposedName(sanitized, takenSceneNames);
        result.append(name);
        takenSceneNames.insert(name);
    }
    return result;
}
