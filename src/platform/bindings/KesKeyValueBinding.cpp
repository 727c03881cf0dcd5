/*
 * Connects controls to model values by key path. A bindable keeps one info per binding name, with
 * the observed object, the key path and the options. Rereading walks each key path, turns what it
 * finds into a placeholder or a transformed value, and hands the result to the control's hook;
 * binding and unbinding only change the table, so a new binding's value arrives at the next
 * reread. Named transformers live in a registry shared by the whole process and guarded by a
 * mutex.
 */
#include "platform/bindings/KesKeyValueBinding.h"

#include "platform/bindings/KesKeyValueObserving.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QHash>
#include <mutex>

KesKeyValueCoding::~KesKeyValueCoding() = default;
KesBindable::~KesBindable() = default;

const QString NSValueBinding = QStringLiteral("value");
const QString NSAllowsEditingMultipleValuesSelectionBindingOption = QStringLiteral("NSAllowsEditingMultipleValuesSelection");
const QString NSAlwaysPresentsApplicationModalAlertsBindingOption = QStringLiteral("NSAlwaysPresentsApplicationModalAlerts");
const QString NSConditionallySetsEditableBindingOption = QStringLiteral("NSConditionallySetsEditable");
const QString NSConditionallySetsEnabledBindingOption = QStringLiteral("NSConditionallySetsEnabled");
const QString NSConditionallySetsHiddenBindingOption = QStringLiteral("NSConditionallySetsHidden");
const QString NSContinuouslyUpdatesValueBindingOption = QStringLiteral("NSContinuouslyUpdatesValue");
const QString NSMultipleValuesPlaceholderBindingOption = QStringLiteral("NSMultipleValuesPlaceholder");
const QString NSNoSelectionPlaceholderBindingOption = QStringLiteral("NSNoSelectionPlaceholder");
const QString NSNotApplicablePlaceholderBindingOption = QStringLiteral("NSNotApplicablePlaceholder");
const QString NSNullPlaceholderBindingOption = QStringLiteral("NSNullPlaceholder");
const QString NSRaisesForNotApplicableKeysBindingOption = QStringLiteral("NSRaisesForNotApplicableKeys");
const QString NSValidatesImmediatelyBindingOption = QStringLiteral("NSValidatesImmediately");
const QString NSValueTransformerBindingOption = QStringLiteral("NSValueTransformer");
const QString NSValueTransformerNameBindingOption = QStringLiteral("NSValueTransformerName");

// Walks the path one key at a time: for "a.b" the object is asked for "a", and the answer for "b".
// The last value may be of any kind, but those before it must support key-value coding.
KesObjectPtr KesValueForKeyPath(const KesKeyValueCoding &object, const QString &keyPath)
{
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    const KesKeyValueCoding *current = &object;
    // Holds the object that current points into, so it stays alive while the next key is looked
    // up.
    KesObjectPtr value;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        value = current->valueForKey(keys[i]);
        if (i + 1 == keys.size()) break;
        current = dynamic_cast<const KesKeyValueCoding *>(value.get());
        if (!current) return nullptr; // a nil on the way answers nil
    }
    return value;
}

void KesSetValueForKeyPath(KesKeyValueCoding &object, const KesObjectPtr &value, const QString &keyPath)
{
    const qsizetype dot = keyPath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        object.setValueForKey(value, keyPath);
        return;
    }
    // "a.b.c" reads the holder at "a.b" and sets "c" on it. A holder that is nil or does not
    // support key-value coding makes the call do nothing.
    KesObjectPtr holder = KesValueForKeyPath(object, keyPath.left(dot));
    // Key-value coding sets through the objects on the path; they are shared
    // objects that adopt it for this purpose.
    auto *target = const_cast<KesKeyValueCoding *>(dynamic_cast<const KesKeyValueCoding *>(holder.get()));
    if (target) target->setValueForKey(value, keyPath.mid(dot + 1));
}

// Runs the forward transformation, which undoes a value only when the transformation is its own
// inverse, such as a negation.
KesObjectPtr KesValueTransformer::reverseTransformedValue(const KesObjectPtr &value) const
{
    KES_ASSERT(allowsReverseTransformation(), "%@ does not allow reverse transformation", className());
    return transformedValue(value);
}

namespace {
std::mutex registryMutex;
// The map is built on first use, so registering during static initialization finds it ready.
// Callers take the mutex first.
QHash<QString, std::shared_ptr<const KesValueTransformer>> &registry()
{
    static QHash<QString, std::shared_ptr<const KesValueTransformer>> map;
    return map;
}
} // namespace

std::shared_ptr<const KesValueTransformer> KesValueTransformer::valueTransformerForName(const QString &name)
{
    std::lock_guard lock(registryMutex);
    return registry().value(name);
}

void KesValueTransformer::setValueTransformer(std::shared_ptr<const KesValueTransformer> transformer, const QString &name)
{
    std::lock_guard lock(registryMutex);
    // A null transformer removes the name, and a name already known gets the new one.
    if (transformer) registry().insert(name, std::move(transformer));
    else registry().remove(name);
}

void KesBindable::bind(const QString &binding, KesKeyValueCoding *observable, const QString &keyPath, ns::DictionaryPtr options)
{
    KES_ASSERT(observable != nullptr, "Cannot bind %@ to nil", binding);
    m_bindings[binding] = KesBindingInfo{observable, keyPath, std::move(options)};
}

void KesBindable::unbind(const QString &binding) { m_bindings.erase(binding); }

namespace {

bool optionIsOn(const KesBindingInfo &info, const QString &option)
{
    const auto number = info.options ? kes_cast<ns::Number>(info.options->objectForKey(option)) : nullptr;
    return number && number->boolValue();
}

KesObjectPtr placeholder(const KesBindingInfo &info, const QString &option)
{
    const KesObjectPtr value = info.options ? info.options->objectForKey(option) : nullptr;
    // An explicit null object counts as no placeholder.
    return value && !ns::isNull(value) ? value : nullptr;
}

std::shared_ptr<const KesValueTransformer> transformerOfInfo(const KesBindingInfo &info)
{
    if (!info.options) return nullptr;
    // A transformer given directly wins over one given by name. A name that is not registered
    // yields null, and the value then passes through unchanged.
    if (const auto transformer = kes_cast<KesValueTransformer>(info.options->objectForKey(NSValueTransformerBindingOption))) return transformer;
    if (const auto name = kes_cast<ns::String>(info.options->objectForKey(NSValueTransformerNameBindingOption)))
        return KesValueTransformer::valueTransformerForName(name->text());
    return nullptr;
}

} // namespace

KesBindingReading KesReadBindingValue(const KesBindingInfo &info, const KesObjectPtr &read)
{
    // Settled before the transformer is looked up, so neither the marker nor a null reaches it;
    // only the marker sets the flag that can disable a control.
    if (KesIsNoSelectionMarker(read)) return {placeholder(info, NSNoSelectionPlaceholderBindingOption), true};
    if (!read || ns::isNull(read)) return {placeholder(info, NSNullPlaceholderBindingOption), false};
    const auto transformer = transformerOfInfo(info);
    return {transformer ? transformer->transformedValue(read) : read, false};
}

void KesBindable::rereadBindings()
{
    std::optional<bool> enabled;
    // A copy: a control may rebind while it takes a value.
    const std::map<QString, KesBindingInfo> bindings = m_bindings;
    for (const auto &[name, info] : bindings) {
        const KesBindingReading reading = KesReadBindingValue(info, KesValueForKeyPath(*info.observedObject, info.observedKeyPath));
        // Bindings with this option are joined by "and": one with a selection and one without give
        // false, whatever their order. Those without the option do not count, and if none has it
        // the enabled state is left alone.
        if (optionIsOn(info, NSConditionallySetsEnabledBindingOption)) enabled = enabled.value_or(true) && !reading.isNoSelection;
        bindingValueDidChange(name, reading.value);
    }
    if (enabled) setBindingEnabled(*enabled);
}

void KesBindable::bindingValueDidChange(const QString &, const KesObjectPtr &) {}
void KesBindable::setBindingEnabled(bool) {}

// Answers a copy, so later binding changes do not alter it.
std::optional<KesBindingInfo> KesBindable::infoForBinding(const QString &binding) const
{
    auto it = m_bindings.find(binding);
    if (it == m_bindings.end()) return std::nullopt;
    return it->second;
}
