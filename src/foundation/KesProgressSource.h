#pragma once
// The two roles through which long work shows its progress to whoever waits
// for it: a node of a progress tree as a reader sees it, and the sheet that
// shows one. The controls library implements both (its progress model and
// progress window); the document, the importers and the exporters use only
// these roles, so they need no widget library.

#include <QtCore/QString>
#include <functional>
#include <memory>

class QWidget;

// A node of a progress tree, as a reader of it sees it.
class KesProgressSource {
public:
    using Callback = std::function<void(const KesProgressSource &progress, double workIncrease)>;
    virtual ~KesProgressSource() = default;
    // The completed fraction.
    virtual double progress() const = 0;
    // The title with the counts done and to do.
    virtual QString titleWithCount() const = 0;
    virtual bool isFinished() const = 0;
    // Called at once with the work done so far, then at each change.
    virtual void addCallback(Callback callback) = 0;
};
using KesProgressSourcePtr = std::shared_ptr<KesProgressSource>;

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
