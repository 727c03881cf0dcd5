#pragma once
// What the document asks of the import of PDF, SVG and image files, and of
// the progress sheet it shows meanwhile. Only the roles the document calls
// live here; the importers and the sheet supply them.

#include "model/KesModelForward.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// A node of the import's progress tree, as the document reads it.
class KesProgress {
public:
    using Callback = std::function<void(const KesProgress &progress, double workIncrease)>;
    virtual ~KesProgress() = default;
    // The completed fraction.
    virtual double progress() const = 0;
    // The title with the counts done and to do.
    virtual QString titleWithCount() const = 0;
    virtual bool isFinished() const = 0;
    // Called at once with the work done so far, then at each change.
    virtual void addCallback(Callback callback) = 0;
};
using KesProgressPtr = std::shared_ptr<KesProgress>;

// The error of an import, with the text the user reads.
class KesImportError {
public:
    virtual ~KesImportError() = default;
    virtual QString info() const = 0;
};
using KesImportErrorPtr = std::shared_ptr<const KesImportError>;

class KesImportController {
public:
    // The imported model or null, and one combined error or null; not called
    // when the import was cancelled.
    using Completion = std::function<void(const KesModelPtr &model, const KesImportErrorPtr &error)>;
    virtual ~KesImportController() = default;
    // Imports every object in turn; answers the root progress.
    virtual KesProgressPtr beginImportingAllObjectsWithCompletion(Completion completion) = 0;
    virtual void cancel() = 0;
    // More than one object, large data or a vector document.
    virtual bool shouldShowProgress() const = 0;
};
using KesImportControllerPtr = std::shared_ptr<KesImportController>;
// An importer of the content objects; with createLayers the imports land as
// layers instead of new scenes.
using KesImportControllerFactory = std::function<KesImportControllerPtr(const std::vector<KesContentObjectPtr> &contentObjects, bool createLayers)>;

// The progress sheet.
class KesProgressPanel {
public:
    virtual ~KesProgressPanel() = default;
    virtual void showProgressPanelOnWindow(QWidget *window) = 0;
    // The fraction and the status text.
    virtual void updateProgress(double progress, const QString &message) = 0;
    virtual void hideProgressPanel() = 0;
    // Whether Cancel was clicked since the sheet was shown.
    virtual bool didClickCancel() const = 0;
};
using KesProgressPanelPtr = std::shared_ptr<KesProgressPanel>;
using KesProgressPanelFactory = std::function<KesProgressPanelPtr()>;
