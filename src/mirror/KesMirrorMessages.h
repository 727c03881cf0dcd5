#pragma once
// The mirror vocabulary's fixed values, and how its identifiers cross the
// channel: a KesCosmosID travels as the channel's 16-byte tagged identifier
// and comes back as an equal KesCosmosID. Everything else of a message passes
// unchanged.

#include "platform/core/KesObject.h"

#include <QtCore/QString>

// The service type the companion app announces ("_WendmarkTirraMirror._tcp.").
extern const QString KesMirrorServiceType;
// The browsing domain ("local").
extern const QString KesMirrorBrowsingDomain;
// The vocabulary's version, sent in every hello and message.
inline constexpr qint64 KesMirrorCompatibilityVersion = 42;

// The application's version string for a hello: the bundle's short version,
// empty when it has none.
QString KesMirrorApplicationVersionString();

// The message with every KesCosmosID, at any depth of arrays and
// dictionaries, as the channel's tagged identifier.
KesObjectPtr KesMirrorWireObjectFromMessage(const KesObjectPtr &message);
// The received object with every tagged identifier as a KesCosmosID (16 zero
// bytes name no identifier and stay as they came).
KesObjectPtr KesMirrorMessageFromWireObject(const KesObjectPtr &object);
// The message type of a received object: the string itself, or the string
// under "messageType" of a dictionary; empty for anything else.
QString KesMirrorMessageType(const KesObjectPtr &object);
