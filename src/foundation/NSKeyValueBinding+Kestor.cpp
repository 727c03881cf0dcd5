/*
 * Looks up a binding's record on a bindable object and reads or writes the observed object through
 * it. Most lookups go through requireInfo, which treats an empty or unknown name as a caller's
 * error; kestor_hasBinding and kestor_delegateForBinding ask infoForBinding directly and accept an
 * unbound name. The functions at the end answer yes-or-no questions about an object, with false
 * when it does not adopt the interface concerned.
 */
#include "foundation/NSKeyValueBinding+Kestor.h"

#include "foundation/KesCoding.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

// With the Itanium C++ ABI, these out-of-line destructors place each class's vtable and type info,
// which the dynamic_casts below use, in this unit.
KesBindingDelegate::~KesBindingDelegate() = default;
KesObjectDefaults::~KesObjectDefaults() = default;

namespace {

const char *const kUnit = __FILE__;

QString place(const char *selector) { return QStringLiteral("-[NSObject(NSKeyValueBinding_Kestor) %1]").arg(QLatin1String(selector)); }

// The selector and line come from the caller, so a failure is reported against the public helper
// and not against this function. The final dereference counts on KesAssertionFailed not returning.
KesBindingInfo requireInfo(const KesBindable &self, const QString &binding, const char *selector, int line)
{
    if (binding.isEmpty()) KesAssertionFailed(kUnit, line, place(selector), "binding.length > 0", QString());
    auto info = self.infoForBinding(binding);
    if (!info) KesAssertionFailed(kUnit, line, place(selector), "bindingInfo != nil", KesFormat("There is no binding with this name '%@'", binding));
    return *info;
}

// A transformer object takes precedence over a transformer name. An entry that is the null object,
// as in kestor_defaultBindingOptions, or that is no transformer falls through to the name; without
// a string there either, the binding has no transformer and the result is nullptr.
std::shared_ptr<const KesValueTransformer> transformerOf(const KesBindingInfo &info)
{
    if (!info.options) return nullptr;
    auto object = info.options->objectForKey(NSValueTransformerBindingOption);
    if (object && !ns::isNull(object)) {
        if (auto transformer = kes_cast<KesValueTransformer>(object)) return transformer;
    }
    auto name = kes_cast<ns::String>(info.options->objectForKey(NSValueTransformerNameBindingOption));
    if (name) return KesValueTransformer::valueTransformerForName(name->text());
    return nullptr;
}

} // namespace

namespace kes {

bool kestor_hasBinding(const KesBindable &self, const QString &binding) { return self.infoForBinding(binding).has_value(); }

KesKeyValueCoding *kestor_objectForBinding(const KesBindable &self, const QString &binding)
{
    return requireInfo(self, binding, "kestor_objectForBinding:", __LINE__).observedObject;
}

QString kestor_keyPathForBinding(const KesBindable &self, const QString &binding)
{
    return requireInfo(self, binding, "kestor_keyPathForBinding:", __LINE__).observedKeyPath;
}

std::shared_ptr<const KesValueTransformer> kestor_valueTransformerForBinding(const KesBindable &self, const QString &binding)
{
    return transformerOf(requireInfo(self, binding, "kestor_valueTransformerForBinding:", __LINE__));
}

KesObjectPtr kestor_valueForBinding(const KesBindable &self, const QString &binding)
{
    // Gives the observed object's own value, without applying the binding's transformer. The
    // binding is looked up twice, the object first, so a bad name is reported under
    // kestor_objectForBinding:.
    const KesKeyValueCoding *object = kestor_objectForBinding(self, binding);
    return KesValueForKeyPath(*object, kestor_keyPathForBinding(self, binding));
}

void kestor_propagateValue(const KesBindable &self, const KesObjectPtr &value, const QString &binding)
{
    // One copy of the record serves the whole call, so the transformer, object and key path belong
    // to the same binding.
    const KesBindingInfo info = requireInfo(self, binding, "kestor_propagateValue:forBinding:", __LINE__);
    KesObjectPtr propagated = value;
    if (auto transformer = transformerOf(info)) {
        // Checked before anything is written, so a one-way transformer leaves the observed object
        // untouched.
        if (!transformer->allowsReverseTransformation())
            KesAssertionFailed(kUnit, __LINE__, place("kestor_propagateValue:forBinding:"), "[transformer.class allowsReverseTransformation]",
                               KesFormat("Value transformer doesn\u2019t allow reverse transformation for binding '%@'", binding));
        propagated = transformer->reverseTransformedValue(value);
    }
    KesSetValueForKeyPath(*info.observedObject, propagated, info.observedKeyPath);
}

KesBindingDelegate *kestor_delegateForBinding(const KesBindable &self, const QString &binding)
{
    // Not requireInfo: an unbound name is an ordinary case here and gives nullptr.
    auto info = self.infoForBinding(binding);
    if (!info) return nullptr;
    // A cross-cast, as KesBindingDelegate is unrelated to the pointer's declared type; it yields
    // nullptr when the object does not adopt it. The caller gets a plain pointer and no ownership.
    return dynamic_cast<KesBindingDelegate *>(info->observedObject);
}

ns::DictionaryPtr kestor_defaultBindingOptions()
{
    // Stands for "no value" in the entries below, so their keys are present all the same. Code
    // reading these options has to test for the null object as well as for a missing key, as
    // transformerOf does.
    const auto &null = ns::Null::null();
    return ns::Dictionary::dictionaryWithPairs({
        {ns::str(NSAllowsEditingMultipleValuesSelectionBindingOption), ns::num(true)},
        {ns::str(NSAlwaysPresentsApplicationModalAlertsBindingOption), ns::num(false)},
        {ns::str(NSConditionallySetsEditableBindingOption), ns::num(true)},
        {ns::str(NSConditionallySetsEnabledBindingOption), ns::num(false)},
        {ns::str(NSConditionallySetsHiddenBindingOption), ns::num(false)},
        {ns::str(NSContinuouslyUpdatesValueBindingOption), ns::num(false)},
        {ns::str(NSMultipleValuesPlaceholderBindingOption), ns::str("Multiple Values")},
        {ns::str(NSNoSelectionPlaceholderBindingOption), ns::str("No Selection")},
        {ns::str(NSNotApplicablePlaceholderBindingOption), ns::str("Not Applicable")},
        {ns::str(NSNullPlaceholderBindingOption), null},
        {ns::str(NSRaisesForNotApplicableKeysBindingOption), ns::num(true)},
        {ns::str(NSValidatesImmediatelyBindingOption), ns::num(false)},
        {ns::str(NSValueTransformerBindingOption), null},
        {ns::str(NSValueTransformerNameBindingOption), null},
    });
}

} // namespace kes

bool KesObjectHasKesCosmosID(const KesObject *object)
{
    const KesCodable *codable = KesAsCodable(object);
    return codable && codable->hasKesCosmosID();
}

namespace {
// Gives nullptr both for a null object and for one whose class does not adopt KesObjectDefaults,
// which is why each caller below tests the result before asking.
const KesObjectDefaults *defaultsOf(const KesObject *object) { return dynamic_cast<const KesObjectDefaults *>(object); }
} // namespace

bool KesObjectIsKesValueProvider(const KesObject *object)
{
    auto *d = defaultsOf(object);
    return d && d->isKesValueProvider();
}

bool KesObjectIsKesValueProviderReference(const KesObject *object)
{
    auto *d = defaultsOf(object);
    return d && d->isKesValueProviderReference();
}

bool KesObjectIsKesOverridableValueProvider(const KesObject *object)
{
    auto *d = defaultsOf(object);
    return d && d->isKesOverridableValueProvider();
}
