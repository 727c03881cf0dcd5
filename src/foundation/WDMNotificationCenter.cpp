/*
 * Passes each call on to the default notification centre, keeping no state of its own. The global
 * calls fill the object argument with null. Adding an observer for an object, or posting with one,
 * first asserts that the object is not null, while the removal calls forward what they are given
 * unchecked.
 */
#include "foundation/WDMNotificationCenter.h"

#include "platform/core/KesAssert.h"

namespace {
KesNotificationCenter &center() { return KesNotificationCenter::defaultCenter(); }
} // namespace

void WDMNotificationCenter::addGlobalObserver(const void *observer, Handler handler, const QString &name)
{
    center().addObserver(observer, std::move(handler), name, nullptr);
}

void WDMNotificationCenter::addObserver(const void *observer, Handler handler, const QString &name, KesNotificationObject object)
{
    // Without this check a null object would reach the centre as exactly the call that
    // addGlobalObserver makes, and an object observer would silently become a global one.
    KES_ASSERT_AT(QStringLiteral("+[WDMNotificationCenter addObserver:selector:name:object:]"), object != nullptr,
                  "addObserver:selector:name:object: method of WDMNotificationCenter must not receive nil object");
    center().addObserver(observer, std::move(handler), name, object);
}

void WDMNotificationCenter::postGlobalNotificationName(const QString &name)
{
    center().postNotificationName(name, nullptr, nullptr);
}

void WDMNotificationCenter::postGlobalNotificationName(const QString &name, ns::DictionaryPtr userInfo)
{
    center().postNotificationName(name, nullptr, std::move(userInfo));
}

void WDMNotificationCenter::postNotificationName(const QString &name, KesNotificationObject object)
{
    // A null object here would make the same call as postGlobalNotificationName. The label names
    // the selector, so a failure shows which overload was misused.
    KES_ASSERT_AT(QStringLiteral("+[WDMNotificationCenter postNotificationName:object:]"), object != nullptr,
                  "postNotificationName:object: method of WDMNotificationCenter must not receive nil object");
    center().postNotificationName(name, object, nullptr);
}

void WDMNotificationCenter::postNotificationName(const QString &name, KesNotificationObject object, ns::DictionaryPtr userInfo)
{
    KES_ASSERT_AT(QStringLiteral("+[WDMNotificationCenter postNotificationName:object:userInfo:]"), object != nullptr,
                  "postNotificationName:object:userInfo: method of WDMNotificationCenter must not receive nil object");
    center().postNotificationName(name, object, std::move(userInfo));
}

void WDMNotificationCenter::removeObserver(const void *observer)
{
    center().removeObserver(observer);
}

void WDMNotificationCenter::removeObserver(const void *observer, const QString &name, KesNotificationObject object)
{
    // The object is not checked: null makes this the same call as removeGlobalObserver for that
    // name.
    center().removeObserver(observer, name, object);
}

void WDMNotificationCenter::removeGlobalObserver(const void *observer, const QString &name)
{
    center().removeObserver(observer, name, nullptr);
}
