#pragma once
// A whole model packed, through the shared identity map, into one binary
// property list {"version": 1, "modelID": text, "JSONs": [data…], "extras":
// {…}} and back. The reader takes outside bytes: any malformed archive
// answers nothing, never an assertion.

#include "platform/core/KesError.h"
#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>
#include <functional>

namespace ns { class Dictionary; }

class KesModelArchivation {
public:
    // Nothing when the model's texts or the property list cannot be written.
    static QByteArray archivedDataFromModel(const KesObjectPtr &model, const std::shared_ptr<const ns::Dictionary> &extras, KesError *error = nullptr);
    // The archived model (an object of class "KesModel"); nothing for a
    // malformed archive. When extras is given it receives an empty dictionary
    // first, then the archive's extras.
    static KesObjectPtr unarchivedModelFromData(const QByteArray &data, std::shared_ptr<const ns::Dictionary> *extras, KesError *error = nullptr);

    // The same for a root of any class the check accepts.
    static QByteArray archivedDataFromRootObject(const KesObjectPtr &root, const std::shared_ptr<const ns::Dictionary> &extras, KesError *error);
    static KesObjectPtr unarchivedRootObjectFromData(const QByteArray &data, std::shared_ptr<const ns::Dictionary> *extras,
                                                     const std::function<bool(const KesObject &)> &acceptsRoot, KesError *error);
};
