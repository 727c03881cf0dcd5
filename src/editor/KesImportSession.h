#pragma once
// What the document asks of the import of PDF, SVG and image files. Only the
// roles the document calls live here; the importers supply them, and their
// progress and its sheet go through the roles of KesProgressSource.h.

#include "foundation/KesProgressSource.h"
#include "model/KesModelForward.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

// The error of an import, with the text the user reads.
class KesImportError {
public:
    virtual ~KesImportError() = default;
    virtual QString info() const = 0;
};
using KesImportErrorPtr = std::shared_ptr<const KesImportError>;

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
