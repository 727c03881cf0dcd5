/*
 * Checks the helpers that work on a control's bindings: finding the bound object, key path,
 * delegate and transformer, and moving values between control and model. The tests bind a Control
 * to a Box, whose map plays the model. kestor_propagateValue carries a control's value through the
 * reverse transformation into the Box, and kestor_valueForBinding reads along the key path. The
 * last test covers the default answers objects give about what they are.
 */
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"

#include <map>

namespace {

class Box : public KesKeyValueCoding {
public:
    // Public so that tests can see what a binding wrote, or prepare a nested object, without going
    // through a key path.
    std::map<QString, KesObjectPtr> values;
    KesObjectPtr valueForKey(const QString &key) const override
    {
        // An unknown key reads as nil and is not added to the map, as indexing would do.
        auto it = values.find(key);
        return it == values.end() ? nullptr : it->second;
    }
    void setValueForKey(const KesObjectPtr &value, const QString &key) override { values[key] = value; }
};

// Adds the delegate protocol to a Box. For a plain Box the delegate lookup gives nil.
class DelegateBox final : public Box, public KesBindingDelegate {
public:
    int began = 0, ended = 0;
    void controlDidBeginTracking(KesBindable *) override { ++began; }
    void controlDidEndTracking(KesBindable *) override { ++ended; }
};

// Values in points, shown in percent.
class Percent final : public KesValueTransformer {
public:
    explicit Percent(bool reversible) : m_reversible(reversible) {}
    // A stored 0.5 shows as 50, and the reverse function turns 50 back into 0.5.
    KesObjectPtr transformedValue(const KesObjectPtr &v) const override { return ns::num(kes_cast<ns::Number>(v)->doubleValue() * 100); }
    bool allowsReverseTransformation() const override { return m_reversible; }
    KesObjectPtr reverseTransformedValue(const KesObjectPtr &v) const override { return ns::num(kes_cast<ns::Number>(v)->doubleValue() / 100); }

private:
    bool m_reversible;
};

class Control final : public KesBindable {};

TEST(BindingHelpersTest, TransformersFromTheOptionOrTheRegisteredName)
{
    Box box;
    Control plain, byName, byObject;
    plain.bind(NSValueBinding, &box, "opacity");
    EXPECT_EQ(kes::kestor_valueTransformerForBinding(plain, NSValueBinding), nullptr);

    auto named = std::make_shared<Percent>(true);
    // The registry is shared by the whole process, so this entry is taken out again at the end of
    // the test.
    KesValueTransformer::setValueTransformer(named, "Percent");
    // The null object under the transformer option counts as not set, which lets the registered
    // name decide.
    byName.bind(NSValueBinding, &box, "opacity",
                ns::Dictionary::dictionaryWithPairs({{ns::str(NSValueTransformerBindingOption), ns::Null::null()},
                                                     {ns::str(NSValueTransformerNameBindingOption), ns::str("Percent")}}));
    EXPECT_EQ(kes::kestor_valueTransformerForBinding(byName, NSValueBinding).get(), named.get());

    auto object = std::make_shared<Percent>(true);
    byObject.bind(NSValueBinding, &box, "opacity", ns::Dictionary::dictionaryWithPairs({{ns::str(NSValueTransformerBindingOption), object}}));
    EXPECT_EQ(kes::kestor_valueTransformerForBinding(byObject, NSValueBinding).get(), object.get());

    // The transformer divides on the way back, so 50 arrives in the box as 0.5. The binding of
    // plain has the same target but no transformer, so it reads 0.5 and later writes 0.25
    // unchanged.
    kes::kestor_propagateValue(byName, ns::num(50.0), NSValueBinding);
    EXPECT_EQ(kes_cast<ns::Number>(box.values["opacity"])->doubleValue(), 0.5);
    EXPECT_EQ(kes_cast<ns::Number>(kes::kestor_valueForBinding(plain, NSValueBinding))->doubleValue(), 0.5);
    kes::kestor_propagateValue(plain, ns::num(0.25), NSValueBinding);
    EXPECT_EQ(kes_cast<ns::Number>(box.values["opacity"])->doubleValue(), 0.25);
    EXPECT_EQ(kes::kestor_keyPathForBinding(plain, NSValueBinding), "opacity");
    EXPECT_EQ(kes::kestor_objectForBinding(plain, NSValueBinding), &box);
    KesValueTransformer::setValueTransformer(nullptr, "Percent");
}

TEST(BindingHelpersTest, KeyPathsWalkThroughNestedObjects)
{
    // KesObject makes it storable as a value in another Box, and Box makes it answer to keys, so a
    // key path can pass through it.
    struct Inner final : KesObject, Box {};
    auto inner = std::make_shared<Inner>();
    Box outer;
    outer.values["fill"] = inner;
    Control control;
    control.bind(NSValueBinding, &outer, "fill.color");
    // The path is walked up to its last key: "fill" gives inner, and "color" is then set on inner
    // and not on outer.
    kes::kestor_propagateValue(control, ns::str("red"), NSValueBinding);
    EXPECT_EQ(inner->values["color"]->description(), "red");
    EXPECT_EQ(kes::kestor_valueForBinding(control, NSValueBinding)->description(), "red");
}

TEST(BindingHelpersTest, MisuseFailsWithTheBindingsName)
{
    Box box;
    Control control;
    // Without a binding these two queries answer quietly, while the helpers that need one assert.
    EXPECT_FALSE(kes::kestor_hasBinding(control, "value"));
    EXPECT_EQ(kes::kestor_delegateForBinding(control, "value"), nullptr);
    EXPECT_KES_ASSERTION(kes::kestor_propagateValue(control, ns::num(1), ""), "binding.length > 0");
    EXPECT_KES_ASSERTION(kes::kestor_objectForBinding(control, "value"), "There is no binding with this name 'value'");
    // Binding with a one-way transformer is allowed; it fails only once a value has to travel back
    // to the model.
    control.bind("value", &box, "x", ns::Dictionary::dictionaryWithPairs({{ns::str(NSValueTransformerBindingOption), std::make_shared<Percent>(false)}}));
    EXPECT_TRUE(kes::kestor_hasBinding(control, "value"));
    EXPECT_KES_ASSERTION(kes::kestor_propagateValue(control, ns::num(1), "value"),
                         "Value transformer doesn\u2019t allow reverse transformation for binding 'value'");
    EXPECT_EQ(kes::kestor_delegateForBinding(control, "value"), nullptr); // the box adopts no delegate protocol
}

TEST(BindingHelpersTest, TheDelegateBehindTheValueBinding)
{
    DelegateBox box;
    Control slider;
    slider.bind(NSValueBinding, &box, "radius", kes::kestor_defaultBindingOptions());
    KesBindingDelegate *delegate = kes::kestor_delegateForBinding(slider, NSValueBinding);
    // The helper returns the box seen as a KesBindingDelegate, and the comparison converts &box to
    // that base before comparing.
    ASSERT_EQ(delegate, &box);
    delegate->controlDidBeginTracking(&slider);
    delegate->controlDidEndTracking(&slider);
    EXPECT_EQ(box.began + box.ended, 2);
}

TEST(BindingHelpersTest, DefaultOptions)
{
    auto options = kes::kestor_defaultBindingOptions();
    // Pins the number of default options, so adding or removing one has to be matched here.
    EXPECT_EQ(options->count(), 14u);
    EXPECT_NE(options.get(), kes::kestor_defaultBindingOptions().get()); // a new dictionary each time
    EXPECT_TRUE(KesIsEqual(options->objectForKey(NSAllowsEditingMultipleValuesSelectionBindingOption), ns::num(true)));
    EXPECT_TRUE(KesIsEqual(options->objectForKey(NSContinuouslyUpdatesValueBindingOption), ns::num(false)));
    EXPECT_EQ(options->objectForKey(NSMultipleValuesPlaceholderBindingOption)->description(), "Multiple Values");
    EXPECT_EQ(options->objectForKey(NSNotApplicablePlaceholderBindingOption)->description(), "Not Applicable");
    EXPECT_TRUE(ns::isNull(options->objectForKey(NSValueTransformerNameBindingOption)));
    // The defaults read as no transformer.
    Box box;
    Control control;
    control.bind(NSValueBinding, &box, "x", options);
    EXPECT_EQ(kes::kestor_valueTransformerForBinding(control, NSValueBinding), nullptr);
}

TEST(ObjectDefaultsTest, EveryObjectAnswersNoUnlessItsClassSaysOtherwise)
{
    auto plain = ns::str("x");
    EXPECT_FALSE(KesObjectHasKesCosmosID(plain.get()));
    EXPECT_FALSE(KesObjectIsKesValueProvider(plain.get()));
    EXPECT_FALSE(KesObjectIsKesValueProviderReference(plain.get()));
    EXPECT_FALSE(KesObjectIsKesOverridableValueProvider(plain.get()));
    EXPECT_FALSE(KesObjectIsKesValueProvider(nullptr));
    // Overrides a single answer. The reference question still gets the inherited false, which
    // shows that the answers are independent of each other.
    struct Provider final : KesObject, KesObjectDefaults {
        bool isKesValueProvider() const override { return true; }
    };
    Provider provider;
    EXPECT_TRUE(KesObjectIsKesValueProvider(&provider));
    EXPECT_FALSE(KesObjectIsKesValueProviderReference(&provider));
}

} // namespace
