/*
 * Reads typed values out of the current command's dictionary and resolves its event to a navigator
 * in the context's model. The readers go through dataOf, so a payload of another class looks the
 * same as a dictionary without the key.
 */
#include "commands/events/KesEventEditSupport.h"

#include "editor/KesSystemEvent.h"
#include "interaction/KesEvent.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

namespace kes_event_edits {

// The stream and its current event are dereferenced unchecked, so call this and its users after
// the gate has accepted the event.
ns::DictionaryPtr dataOf(const KesSystemEventStreamPtr &stream) { return kes_cast<ns::Dictionary>(stream->currentEvent()->commandData()); }

KesEventNavigatorPtr eventNavigatorOf(const KesSystemEventStreamPtr &stream, const KesContext *context)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const ns::DictionaryPtr data = dataOf(stream);
    const auto event = data ? kes_cast<KesEvent>(data->objectForKey(QStringLiteral("event"))) : nullptr;
    // An entry that is absent or of another class reaches the lookup as a null event.
    return KesModelNavigator::navigatorWithModel(context->model())->navigatorToEvent(event);
}

std::optional<QString> stringFor(const KesSystemEventStreamPtr &stream, const QString &key)
{
    const ns::DictionaryPtr data = dataOf(stream);
    const auto string = data ? kes_cast<ns::String>(data->objectForKey(key)) : nullptr;
    if (!string) return std::nullopt;
    return string->text();
}

double doubleFor(const KesSystemEventStreamPtr &stream, const QString &key)
{
    const ns::DictionaryPtr data = dataOf(stream);
    const auto number = data ? kes_cast<ns::Number>(data->objectForKey(key)) : nullptr;
    return number ? number->doubleValue() : 0;
}

std::int64_t integerFor(const KesSystemEventStreamPtr &stream, const QString &key)
{
    const ns::DictionaryPtr data = dataOf(stream);
    const auto number = data ? kes_cast<ns::Number>(data->objectForKey(key)) : nullptr;
    // A stored 0 and a missing number give the same answer here and in doubleFor; stringFor can
    // tell the two cases apart.
    return number ? number->integerValue() : 0;
}

} // namespace kes_event_edits
