#pragma once
// What the inspector's event handlers share: the command data read by key,
// and the navigator of the data's "event", which must be an event of the
// current model (the inspector sends only events of the context it shows).

#include "editor/KesContext.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "navigators/KesEventNavigator.h"
#include "platform/core/NSCollections.h"

#include <optional>

namespace kes_event_edits {

// The command data as a dictionary; nil for other data.
ns::DictionaryPtr dataOf(const KesSystemEventStreamPtr &stream);
// The navigator of the data's "event" in the context's model.
KesEventNavigatorPtr eventNavigatorOf(const KesSystemEventStreamPtr &stream, const KesContext *context);
// The string under the key; none when absent or not a string (the null singleton included).
std::optional<QString> stringFor(const KesSystemEventStreamPtr &stream, const QString &key);
// The number under the key as a double or an integer; 0 when absent.
double doubleFor(const KesSystemEventStreamPtr &stream, const QString &key);
std::int64_t integerFor(const KesSystemEventStreamPtr &stream, const QString &key);

} // namespace kes_event_edits
