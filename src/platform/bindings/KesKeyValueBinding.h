#pragma once
// The platform's key-value coding and bindings, as far as controls need
// them: objects answer values for keys (and dotted key paths), value
// transformers are registered by name, and a bindable object (a control)
// keeps, per binding name, the observed object, its key path and the
// binding's options. Observed objects are not retained (as on the platform):
// the binder keeps them alive.

#include "platform/core/NSCollections.h"

#include <QtCore/QString>
#include <map>
#include <memory>
#include <optional>

class KesKeyValueCoding {
public:
    virtual ~KesKeyValueCoding();
    virtual KesObjectPtr valueForKey(const QString &key) const = 0;
    virtual void setValueForKey(const KesObjectPtr &value, const QString &key) = 0;
};

// Walks "a.b.c": every object on the way but the last must adopt KesKeyValueCoding.
KesObjectPtr KesValueForKeyPath(const KesKeyValueCoding &object, const QString &keyPath);
void KesSetValueForKeyPath(KesKeyValueCoding &object, const KesObjectPtr &value, const QString &keyPath);

class KesValueTransformer : public KesObject {
public:
    virtual KesObjectPtr transformedValue(const KesObjectPtr &value) const = 0;
    // The class's answer (a class operation on the platform).
    virtual bool allowsReverseTransformation() const { return true; }
    virtual KesObjectPtr reverseTransformedValue(const KesObjectPtr &value) const;
    QString className() const override { return QStringLiteral("NSValueTransformer"); }

    static std::shared_ptr<const KesValueTransformer> valueTransformerForName(const QString &name);
    // nullptr unregisters.
    static void setValueTransformer(std::shared_ptr<const KesValueTransformer> transformer, const QString &name);
};

// The binding names and options of the platform.
extern const QString NSValueBinding;
extern const QString NSAllowsEditingMultipleValuesSelectionBindingOption;
extern const QString NSAlwaysPresentsApplicationModalAlertsBindingOption;
extern const QString NSConditionallySetsEditableBindingOption;
extern const QString NSConditionallySetsEnabledBindingOption;
extern const QString NSConditionallySetsHiddenBindingOption;
extern const QString NSContinuouslyUpdatesValueBindingOption;
extern const QString NSMultipleValuesPlaceholderBindingOption;
extern const QString NSNoSelectionPlaceholderBindingOption;
extern const QString NSNotApplicablePlaceholderBindingOption;
extern const QString NSNullPlaceholderBindingOption;
extern const QString NSRaisesForNotApplicableKeysBindingOption;
extern const QString NSValidatesImmediatelyBindingOption;
extern const QString NSValueTransformerBindingOption;
extern const QString NSValueTransformerNameBindingOption;

// What infoForBinding: answers (NSObservedObjectKey, NSObservedKeyPathKey, NSOptionsKey).
struct KesBindingInfo {
    KesKeyValueCoding *observedObject = nullptr;
    QString observedKeyPath;
    ns::DictionaryPtr options; // nullptr when bound without options
};

// The value a binding shows for the value read at its key path: the
// no-selection marker shows the no-selection placeholder, nil the null
// placeholder (the null object of the options stands for no placeholder:
// nil), and any other value goes through the binding's value transformer.
// isNoSelection tells whether the marker was read.
struct KesBindingReading {
    KesObjectPtr value;
    bool isNoSelection = false;
};
KesBindingReading KesReadBindingValue(const KesBindingInfo &info, const KesObjectPtr &read);

class KesBindable {
public:
    virtual ~KesBindable();
    void bind(const QString &binding, KesKeyValueCoding *observable, const QString &keyPath, ns::DictionaryPtr options = nullptr);
    void unbind(const QString &binding);
    std::optional<KesBindingInfo> infoForBinding(const QString &binding) const;

    // The reading side: every binding re-reads its key path, in the order of
    // the binding names, and hands the shown value to bindingValueDidChange.
    // A binding with conditionally-sets-enabled on enables the object unless
    // no selection was read (all such bindings must agree to enable it).
    void rereadBindings();

protected:
    virtual void bindingValueDidChange(const QString &binding, const KesObjectPtr &value);
    virtual void setBindingEnabled(bool enabled);

private:
    std::map<QString, KesBindingInfo> m_bindings;
};
