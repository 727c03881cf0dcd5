#pragma once
// What the name boxes show, without a view: the selection's layer names or
// scene names folded into one multivalue (single, mixed with the first name,
// or none), the name a scene field shows (the edited transition's
// pseudo-scene reads "Transition"), and the help tag that says a typed name
// was taken and the next free one given instead.

#include "foundation/KesMultivalue.h"
#include "model/KesModel.h"

#include <QtCore/QString>

class KesInspectorNames {
public:
    // The display names of the selected layers, in the selection's order.
    static KesMultivaluePtr multiLayerName(const KesModelPtr &model);
    // The names of the selected scenes, in the selection's order.
    static KesMultivaluePtr multiSceneName(const KesModelPtr &model);
    // The text of a multivalue's value ("" for none).
    static QString text(const KesMultivaluePtr &multivalue);
    static QString shownSceneName(const QString &name);
    static QString notAvailableMessage(const QString &typed);
};
