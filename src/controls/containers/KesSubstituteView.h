#pragma once
// A placeholder that knows which view takes its place: the same substitution
// as a view controller's, seen from the placeholder's side. The replacing
// view gets the frame and the autoresizing mask, then takes the place; it is
// not told viewWasSubstituted.

#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <mutex>

class KesSubstituteView : public KesPlatformView {
public:
    explicit KesSubstituteView(QWidget *parent = nullptr);
    ~KesSubstituteView() override;

    // The view that takes the placeholder's place (weak); cleared when the substitution runs.
    QWidget *viewToSubstitute() const;
    void setViewToSubstitute(QWidget *view);

    // Substitutes, and nothing of the base's waking.
    void awakeFromNib();
    void substituteViewIfPossible();

private:
    mutable std::mutex m_mutex;
    QPointer<QWidget> m_viewToSubstitute;
};
