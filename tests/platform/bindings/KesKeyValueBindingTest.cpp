// The reading side of bindings: a bound object re-reads its key paths, the
// placeholders stand in for no selection and nil, the transformer applies to
// real values only, and conditionally-sets-enabled follows the selection.

#include "platform/bindings/KesKeyValueBinding.h"
#include "platform/bindings/KesKeyValueObserving.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

// A bound object backed by a map. An absent key and a stored nil both read as nullptr.
class Source final : public KesKeyValueCoding {
public:
    KesObjectPtr valueForKey(const QString &key) const override
    {
        const auto it = values.find(key);
        return it == values.end() ? nullptr : it->second;
    }
    void setValueForKey(const KesObjectPtr &value, const QString &key) override { values[key] = value; }
    std::map<QString, KesObjectPtr> values;
};

// Needs a number: the cast is dereferenced unchecked, so a placeholder or marker must not be
// passed through the transformer.
class Doubling final : public KesValueTransformer {
public:
    KesObjectPtr transformedValue(const KesObjectPtr &value) const override
    {
        return ns::num(kes_cast<ns::Number>(value)->doubleValue() * 2);
    }
};

// Records what the binding machinery pushes: the latest value under each binding name, and the
// enabled state. The optional stays empty until setBindingEnabled is called, which tells "left
// alone" from "disabled".
class Control final : public KesBindable {
public:
    std::map<QString, KesObjectPtr> shown;
    std::optional<bool> enabled;

protected:
    void bindingValueDidChange(const QString &binding, const KesObjectPtr &value) override { shown[binding] = value; }
    void setBindingEnabled(bool on) override { enabled = on; }
};

// Sets both placeholders in every case, so the stored value decides which one applies. The nil
// placeholder is given as the Null object, since a dictionary cannot hold nil itself.
ns::DictionaryPtr options(bool conditionallyEnabled, KesObjectPtr transformer = nullptr)
{
    const ns::MutableDictionaryPtr o = ns::MutableDictionary::dictionary();
    o->setObject(ns::str("No Selection"), NSNoSelectionPlaceholderBindingOption);
    o->setObject(ns::Null::null(), NSNullPlaceholderBindingOption);
    o->setObject(ns::num(conditionallyEnabled), NSConditionallySetsEnabledBindingOption);
    if (transformer) o->setObject(transformer, NSValueTransformerBindingOption);
    return o;
}

// Flattens a value to text for comparison; 4.0 reads "4". An unexpected object falls through to
// its class name, which then shows in the failed check.
QString textOf(const KesObjectPtr &value)
{
    if (!value) return QStringLiteral("nil");
    if (const auto s = kes_cast<ns::String>(value)) return s->text();
    if (const auto n = kes_cast<ns::Number>(value)) return QString::number(n->doubleValue());
    return value->className();
}

} // namespace

TEST(KesKeyValueBindingTest, ABoundObjectRereadsWithPlaceholdersTransformerAndEnabling)
{
    struct Case {
        const char *name;
        KesObjectPtr stored;
        bool withTransformer;
        const char *shown;
        bool enabled;
    };
    // With 4 stored, the transformer gives 8. The no-selection case also carries the transformer,
    // to show that it is bypassed. Nil still counts as a selection, so the control stays enabled.
    const Case cases[] = {
        {"a value", ns::num(4), false, "4", true},
        {"a value through the transformer", ns::num(4), true, "8", true},
        {"no selection: the placeholder, not transformed", NSNoSelectionMarker(), true, "No Selection", false},
        {"nil: the null placeholder's nil", nullptr, false, "nil", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Source source;
        source.values[QStringLiteral("width")] = c.stored;
        // A fresh control for each case starts with no enabled state. Being declared after the
        // source, it is destroyed first, so its binding does not outlive the object it points to.
        Control control;
        control.bind(NSValueBinding, &source, QStringLiteral("width"), options(true, c.withTransformer ? std::make_shared<Doubling>() : nullptr));
        control.rereadBindings();
        EXPECT_EQ(textOf(control.shown[NSValueBinding]), QString::fromLatin1(c.shown));
        // Stops here if the state was never set, since the next line dereferences the optional.
        ASSERT_TRUE(control.enabled);
        EXPECT_EQ(*control.enabled, c.enabled);
    }
    // Without conditionally-sets-enabled the enabled state is left alone;
    // every binding re-reads, and a later value is read again.
    Source source;
    source.values[QStringLiteral("a")] = NSNoSelectionMarker();
    source.values[QStringLiteral("b")] = ns::num(1);
    Control control;
    control.bind(QStringLiteral("first"), &source, QStringLiteral("a"), options(false));
    control.bind(QStringLiteral("second"), &source, QStringLiteral("b"), options(false));
    control.rereadBindings();
    // Tests that the optional is empty, not that it holds false: the marker under "a" would have
    // disabled the control had the option been on.
    EXPECT_FALSE(control.enabled);
    EXPECT_EQ(control.shown.size(), 2u);
    source.values[QStringLiteral("b")] = ns::num(2);
    control.rereadBindings();
    // Changing the source pushes nothing by itself in this test; the new value arrives through the
    // second reread.
    EXPECT_EQ(textOf(control.shown[QStringLiteral("second")]), QStringLiteral("2"));
}
