#pragma once
// Where the check of one discovered mirror service stands: its state, the
// hellos re-sent after the first, the connection of the check (nil once an
// answer was accepted or refused), the service (weak), when the last hello
// went out, and the device's name and model identifier from its accepted
// "deviceInfo". The description reads "Name: State", with ", %lu tries" for
// WaitingForAnswer.

#include "platform/net/KesNetService.h"
#include "platform/net/VyneClient.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

enum KesMirrorServiceState : std::int64_t {
    KesMirrorServiceState_Unknown = 0,
    KesMirrorServiceState_WaitingForAnswer = 1,
    KesMirrorServiceState_Valid = 2,
    KesMirrorServiceState_Invalid = 3,
    KesMirrorServiceState_Unresponsive = 4,
    KesMirrorServiceState_TooOld = 5,
    KesMirrorServiceState_TooNew = 6,
};
QString KesMirrorServiceStateName(KesMirrorServiceState state);

class KesMirrorServiceInfo;
using KesMirrorServiceInfoPtr = std::shared_ptr<KesMirrorServiceInfo>;

class KesMirrorServiceInfo final {
public:
    // An info for a new client: its service, no tries, Unknown.
    static KesMirrorServiceInfoPtr infoWithClient(const VyneClientPtr &client);
    explicit KesMirrorServiceInfo(const VyneClientPtr &client);

    KesMirrorServiceState state = KesMirrorServiceState_Unknown;
    std::uint64_t numberOfTries = 0;
    VyneClientPtr client;
    std::weak_ptr<KesNetService> netService;
    double requestSentTime = 0;
    QString deviceName;
    QString deviceModel;

    KesNetServicePtr service() const { return netService.lock(); }
    QString description() const;
};
