#pragma once
// Helpers on every bindable object for the inspector's controls: the bound
// object, key path and value transformer of a binding, pushing a value back
// through it (reversing the transformer), the delegate behind the value
// binding, and the standard options the inspector boxes bind with.

#include "platform/bindings/KesKeyValueBinding.h"

class KesBindingDelegate {
public:
    virtual ~KesBindingDelegate();
    // A continuous edit (a slider drag) begins and ends: one undo step.
    virtual void controlDidBeginTracking(KesBindable *control) = 0;
    virtual void controlDidEndTracking(KesBindable *control) = 0;
};

namespace kes {

bool kestor_hasBinding(const KesBindable &self, const QString &binding);
KesKeyValueCoding *kestor_objectForBinding(const KesBindable &self, const QString &binding);
QString kestor_keyPathForBinding(const KesBindable &self, const QString &binding);
std::shared_ptr<const KesValueTransformer> kestor_valueTransformerForBinding(const KesBindable &self, const QString &binding);
KesObjectPtr kestor_valueForBinding(const KesBindable &self, const QString &binding);
void kestor_propagateValue(const KesBindable &self, const KesObjectPtr &value, const QString &binding);
// The bound object when it adopts KesBindingDelegate; otherwise (or unbound) nullptr.
KesBindingDelegate *kestor_delegateForBinding(const KesBindable &self, const QString &binding);
// A new dictionary of the 14 standard options.
ns::DictionaryPtr kestor_defaultBindingOptions();

} // namespace kes

// What every object answers to the identity and coding questions unless its
// class says otherwise (value providers and model classes adopt this).
class KesObjectDefaults {
public:
    virtual ~KesObjectDefaults();
    virtual bool isKesValueProvider() const { return false; }
    virtual bool isKesValueProviderReference() const { return false; }
    virtual bool isKesOverridableValueProvider() const { return false; }
};

bool KesObjectHasKesCosmosID(const KesObject *object);
bool KesObjectIsKesValueProvider(const KesObject *object);
bool KesObjectIsKesValueProviderReference(const KesObject *object);
bool KesObjectIsKesOverridableValueProvider(const KesObject *object);
