#pragma once
// A box around a weak reference to a delegate, for lists that remember whom
// to tell about each queued request without keeping it alive.

#include <memory>

template <class Delegate>
class KesWeakDelegateHolder {
public:
    KesWeakDelegateHolder() = default;
    explicit KesWeakDelegateHolder(const std::shared_ptr<Delegate> &delegate) : m_weakDelegate(delegate) {}
    std::shared_ptr<Delegate> weakDelegate() const { return m_weakDelegate.lock(); }
    void setWeakDelegate(const std::shared_ptr<Delegate> &delegate) { m_weakDelegate = delegate; }

private:
    std::weak_ptr<Delegate> m_weakDelegate;
};
