#pragma once
// The base of every panel's view controller. The window lays out plain
// placeholder views where the panels go; a controller puts its own view in
// its placeholder's place, taking over the placeholder's frame and
// autoresizing mask, once: when it wakes from its layout, or when the code
// that made it asks (the timeline factories set the placeholder, then call
// substituteViewIfPossible themselves).

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <memory>
#include <mutex>

// What a view that took a placeholder's place may want to hear, once.
class KesSubstitutedView {
public:
    virtual ~KesSubstitutedView() = default;
    virtual void viewWasSubstituted() = 0;
};

class KesViewController {
public:
    KesViewController();
    virtual ~KesViewController();
    KesViewController(const KesViewController &) = delete;
    KesViewController &operator=(const KesViewController &) = delete;

    // The controller's view, loaded on first use (loadView).
    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // Gives the controller its view (the controller does not own it: its
    // superview does, once it has one).
    void setView(QWidget *view) { m_view = view; }

    // The placeholder the view replaces; cleared as soon as the substitution runs.
    QWidget *viewToSubstitute() const;
    void setViewToSubstitute(QWidget *placeholder);

    // Runs the substitution when a placeholder is set.
    virtual void awakeFromNib();
    void substituteViewIfPossible();

protected:
    // Makes the view; a plain view by default.
    virtual QWidget *loadView();

private:
    mutable std::mutex m_mutex;
    QPointer<QWidget> m_viewToSubstitute;
    QPointer<QWidget> m_view;
};
using KesViewControllerPtr = std::shared_ptr<KesViewController>;
