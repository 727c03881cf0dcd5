#pragma once
// What the document asks of the import of outside content (files dropped or
// opened, pasted data). Only the roles the document calls live here; the
// import library supplies them (the composition root installs its factory),
// and the progress and its sheet go through the roles of KesProgressSource.h.

#include "editor/KesImportError.h"
#include "foundation/KesProgressSource.h"
#include "model/KesModelForward.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class KesModel;
using KesModelPtr = std::shared_ptr<const KesModel>;

class KesImportSession {
public:
    // The imported model or null, and one combined error or null; not called
    // when the import was cancelled.
    using Completion = std::function<void(const KesModelPtr &model, const KesImportErrorPtr &error)>;
    virtual ~KesImportSession() = default;
    // Imports every object in turn; answers the root progress.
    virtual KesProgressSourcePtr beginImportingAllObjectsWithCompletion(Completion completion) = 0;
    virtual void cancel() = 0;
    // More than one object, large data or a vector document.
    virtual bool shouldShowProgress() const = 0;
};
using KesImportSessionPtr = std::shared_ptr<KesImportSession>;
// An importer of the content objects; with createLayers the imports land as
// layers instead of new scenes.
using KesImportSessionFactory = std::function<KesImportSessionPtr(const std::vector<KesContentObjectPtr> &contentObjects, bool createLayers)>;
