/*
 * Makes the record of one service's check and puts it into words. The record holds its service
 * weakly, so the text has to allow for a service that has gone.
 */
#include "mirror/KesMirrorServiceInfo.h"

#include "platform/core/KesAssert.h"

QString KesMirrorServiceStateName(KesMirrorServiceState state)
{
    switch (state) {
    case KesMirrorServiceState_Unknown: return QStringLiteral("Unknown");
    case KesMirrorServiceState_WaitingForAnswer: return QStringLiteral("WaitingForAnswer");
    case KesMirrorServiceState_Valid: return QStringLiteral("Valid");
    case KesMirrorServiceState_Invalid: return QStringLiteral("Invalid");
    case KesMirrorServiceState_Unresponsive: return QStringLiteral("Unresponsive");
    case KesMirrorServiceState_TooOld: return QStringLiteral("TooOld");
    case KesMirrorServiceState_TooNew: return QStringLiteral("TooNew");
    }
    // Reached only by a value outside the enumerators, such as 9 cast to the type. Without a
    // default case, compilers can warn when a new state is not named above.
    return QStringLiteral("Unknown");
}

KesMirrorServiceInfoPtr KesMirrorServiceInfo::infoWithClient(const VyneClientPtr &client) { return std::make_shared<KesMirrorServiceInfo>(client); }

// A null client is allowed and leaves the service empty.
KesMirrorServiceInfo::KesMirrorServiceInfo(const VyneClientPtr &newClient) : client(newClient), netService(newClient ? newClient->netService() : nullptr) {}

QString KesMirrorServiceInfo::description() const
{
    const KesNetServicePtr shown = service();
    const QString name = shown ? shown->name() : QStringLiteral("(null)");
    // With numberOfTries at 2, a service named Tablet reads "Tablet: WaitingForAnswer, 2 tries".
    if (state == KesMirrorServiceState_WaitingForAnswer)
        return QStringLiteral("%1: WaitingForAnswer, %2 tries").arg(name).arg(static_cast<qulonglong>(numberOfTries));
    return QStringLiteral("%1: %2").arg(name, KesMirrorServiceStateName(state));
}
