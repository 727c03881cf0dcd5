/*
 * Checks the number value: its arithmetic, comparison, role as a value provider, keyframe
 * recording and stored forms. A number carries a velocity beside its value; calculations drop it
 * and equality ignores it. Many checks compare pointers, because it matters whether a method
 * answers an existing object or makes a new one. In memory the value may be any finite double,
 * while the JSON form is written in single precision and stored numbers beyond that range are
 * refused. The JSON tests put the number into a holder, whose class has to be registered before
 * decoding.
 */
#include "values/KesNumber.h"

#include "KesTestSupport.h"
#include "KesValuesTestSupport.h"
#include "platform/core/KesInstalled.h"
#include "values/KesKeyframeRecorder.h"
#include "values/KesString.h"

#include <cfloat>
#include <cmath>
#include <optional>

namespace {
KesNumberPtr n(double v, double velocity = 0) { return KesNumber::numberWithValue(v, velocity); }
KesNumberPtr asNumber(const KesObjectPtr &o) { return KesAs<KesNumber>(o); }
} // namespace

TEST(KesNumber, InterpolationAndArithmetic)
{
    struct Case { double phase, expected; };
    // The result is start + (end − start) × phase, and the phase is not limited to 0 to 1: 10 + 10
    // × 1.5 = 25, and 10 − 10 × 0.5 = 5.
    for (const Case &c : {Case{0, 10}, Case{0.5, 15}, Case{1, 20}, Case{1.5, 25}, Case{-0.5, 5}}) {
        const auto r = asNumber(n(10, 3)->interpolateToValue(n(20), c.phase));
        EXPECT_DOUBLE_EQ(r->doubleValue(), c.expected) << c.phase;
        // The start has velocity 3, yet the result has 0 even at phase 0, so the start object
        // itself is not handed back there.
        EXPECT_EQ(r->velocityValue(), 0) << c.phase;
    }
    struct Op { const char *name; KesValuePtr result; double expected; };
    // Several operands have a velocity, so the loop below can show that the results do not inherit
    // it.
    const Op ops[] = {
        {"add", n(2, 1)->add(n(3, 4)), 5},
        {"subtract", n(2)->subtract(n(3)), -1},
        {"multiply", n(2, 5)->multiply(n(3)), 6},
        {"multiplyByConstant", n(2, 5)->multiplyByConstant(4), 8},
    };
    for (const Op &o : ops) {
        EXPECT_DOUBLE_EQ(asNumber(o.result)->doubleValue(), o.expected) << o.name;
        EXPECT_EQ(asNumber(o.result)->velocityValue(), 0) << o.name;
    }
    // A zero receiver answers itself, velocity and all.
    const KesNumberPtr tiny = n(0.00005, 3);
    // 0.00005 is within the tolerance of zero, so the receiver itself comes back, not a product of
    // 0.05.
    EXPECT_EQ(tiny->multiply(n(1000)).get(), tiny.get());
    EXPECT_TRUE(tiny->supportsArithmetics());
    // Mixing classes is a mistake of the caller and asserts; there is no conversion.
    EXPECT_KES_ASSERTION(n(1)->add(KesString::stringWithValue("x")), "Object must be of class KesNumber (is class KesString)");
}

TEST(KesNumber, EqualityClampingAndComparison)
{
    // The tolerance lies between these two cases: a difference of 0.00005 is equal, one of 0.0002
    // is not.
    EXPECT_TRUE(n(1.00005)->isEqualForAnimationTo(n(1.0).get()));
    EXPECT_FALSE(n(1.0002)->isEqualForAnimationTo(n(1.0).get()));
    // Velocity takes no part in equality, so the hash must leave it out too; otherwise equal
    // numbers could land in different buckets of a hash table.
    EXPECT_TRUE(n(1, 5)->isEqualForAnimationTo(n(1, -5).get()));
    EXPECT_EQ(n(3)->hashForAnimation(), n(3, 9)->hashForAnimation());
    EXPECT_FALSE(n(3)->isEqual(n(3).get())); // plain equality is identity

    const KesNumberPtr min = n(10, 1), max = n(20, 2);
    const KesNumberPtr five = n(5), near = n(10.00005), big = n(25);
    // Clamping answers one of the objects it was given. A number outside the bounds is replaced by
    // the bound itself, including the bound's velocity.
    EXPECT_EQ(five->clampingMin(min, max).get(), min.get());
    // A null bound means no limit on that side.
    EXPECT_EQ(near->clampingMin(min, nullptr).get(), near.get());
    EXPECT_EQ(big->clampingMin(nullptr, max).get(), max.get());
    EXPECT_EQ(big->clampingMin(nullptr, nullptr).get(), big.get());
    // With the bounds swapped, 15 is first raised to 20 and then lowered to 10, so the order of
    // the two steps decides the result.
    EXPECT_EQ(n(15)->clampingMin(max, min).get(), min.get()); // min > max: the maximum wins

    EXPECT_EQ(n(1)->compare(n(1.00001).get()), KesOrderedSame);
    EXPECT_EQ(n(1)->compare(n(2).get()), KesOrderedAscending);
    // The velocity comes out as a number of its own, and no context is needed for it.
    EXPECT_EQ(asNumber(n(7, 4)->velocityInContext(nullptr))->doubleValue(), 4);
}

TEST(KesNumber, ReplacingDuplicatingDescribing)
{
    const KesNumberPtr a = n(2, 3);
    // A replacement makes a new object even when the value stays the same.
    EXPECT_NE(a->replacingValue(2).get(), a.get());
    // Each replacing method changes one part and carries the other over, unlike arithmetic, which
    // resets the velocity.
    EXPECT_EQ(a->replacingValue(5)->velocityValue(), 3);
    EXPECT_EQ(a->replacingVelocity(7)->doubleValue(), 2);
    // duplicate() makes a new object with the same parts, while copy() below answers the receiver.
    const auto d = asNumber(a->duplicate());
    EXPECT_NE(d.get(), a.get());
    EXPECT_EQ(d->velocityValue(), 3);
    EXPECT_EQ(a->copy().get(), a.get());
    // The description mentions the velocity when there is one and stays silent about a velocity of
    // 0.
    EXPECT_TRUE(a->description().contains("velocity: 3"));
    EXPECT_FALSE(n(2)->description().contains("velocity"));
    // Fifty draws sample the range from 0 to 100, both ends allowed.
    for (int i = 0; i < 50; ++i) {
        const double r = KesNumber::random()->doubleValue();
        EXPECT_TRUE(r >= 0 && r <= 100);
    }
}

TEST(KesNumber, ValueProviderAnswers)
{
    const KesNumberPtr five = n(5);
    KesTestContext context;
    // A number is its own value, with or without a context, until the context overrides it.
    EXPECT_EQ(five->valueInContext(nullptr).get(), five.get());
    EXPECT_EQ(five->valueInContext(&context).get(), five.get());
    const KesNumberPtr other = n(9);
    // The override is keyed by the address of the object, so it applies to this object and not to
    // equal numbers elsewhere.
    context.overrides[five.get()] = other;
    EXPECT_EQ(five->valueInContext(&context).get(), other.get());
    EXPECT_EQ(five->type(), KesTypeNumber);
    EXPECT_TRUE(five->isKesValue());
    EXPECT_TRUE(KesIsValueProvider(five));
    // A plain platform number is no value provider, even though it holds the same 5, and neither
    // is a null pointer.
    EXPECT_FALSE(KesIsValueProvider(ns::num(5)));
    EXPECT_FALSE(KesIsValueProvider(KesObjectPtr()));
    EXPECT_EQ(five->providerEvaluatableWithoutContext().get(), five.get());
    // A number refers to nothing else: the list of references is empty, and the list of providers
    // holds one entry, the number itself.
    EXPECT_TRUE(five->allTransitiveReferencesAndSelf().empty());
    ASSERT_EQ(five->allTransitiveValueProvidersAndSelf().size(), 1u);
    // With nothing to replace, the same object is answered and no copy is made.
    EXPECT_EQ(five->replacingObjectsByTransitiveMapping({}, {}).get(), five.get());
    EXPECT_FALSE(five->hasKesCosmosID());
}

// Replacing a value during recording has to produce a keyframe, and at other times just the new
// value. A recorder installed for this test returns a marker object, so the result shows which way
// was taken.
TEST(KesNumber, AdjustingRecordsKeyframesOnlyWhenRecording)
{
    // Keeps what the recorder was given, for the checks below. The remaining overrides give empty
    // answers.
    struct Recorded : KesValue {
        KesValuePtr original;
        KesValueProviderPtr next;
        double time;
        Recorded(KesValuePtr o, KesValueProviderPtr n, double t) : original(std::move(o)), next(std::move(n)), time(t) {}
        KesType type() const override { return KesTypeNumber; }
        KesValuePtr interpolateToValue(const KesValuePtr &, double) const override { return nullptr; }
        KesValuePtr add(const KesValuePtr &) const override { return nullptr; }
        KesValuePtr subtract(const KesValuePtr &) const override { return nullptr; }
        KesValuePtr multiply(const KesValuePtr &) const override { return nullptr; }
        KesValuePtr multiplyByConstant(double) const override { return nullptr; }
        bool supportsArithmetics() const override { return false; }
        KesValuePtr zeroOfClass() const override { return nullptr; }
        bool isEqualForAnimationTo(const KesObject *) const override { return false; }
        KesHashValue hashForAnimation() const override { return 0; }
        KesObjectPtr duplicate() const override { return nullptr; }
        void encodeWithCoder(KesCoder &) const override {}
    };
    struct Recorder final : KesKeyframeRecorder {
        KesValueProviderPtr beginRecording(const KesValuePtr &original, const KesValueProviderPtr &next, const KesValueProviderPtr &timeProvider,
                                           double time) const override
        {
            // Adjusting a plain number passes no time provider; the time comes as a number.
            EXPECT_EQ(timeProvider, nullptr);
            return std::make_shared<const Recorded>(original, next, time);
        }
    };
    // The override lasts as long as this object. It sits in an optional so that reset() can end it
    // before the last check.
    std::optional<KesInstalled<KesKeyframeRecorder>::Override> recorder(std::in_place, std::make_shared<Recorder>());
    const KesNumberPtr five = n(5), seven = n(7);
    KesTestContext context;
    // A new value within the tolerance is no change: the old object stays.
    EXPECT_EQ(five->adjustingWithValueProvider(n(5.00001), &context).get(), five.get());
    EXPECT_EQ(five->adjustingWithValueProvider(seven, &context).get(), seven.get());
    // Without a context there is no recording state to ask, and the new value is simply taken.
    EXPECT_EQ(five->adjustingWithValueProvider(seven, nullptr).get(), seven.get());
    context.mode = KesRecordingMode_Recording;
    context.timeline = 1;
    // Recording mode alone is not enough: with timeline 1 the new value is answered and the
    // recorder is not used. With timeline 0, below, it is.
    EXPECT_EQ(five->adjustingWithValueProvider(seven, &context).get(), seven.get());
    context.timeline = 0;
    context.time = 2.5;
    // The cast succeeds just for the recorder's own type, so it proves that the recorder made this
    // result.
    const auto recorded = std::dynamic_pointer_cast<const Recorded>(five->adjustingWithValueProvider(seven, &context));
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->original.get(), five.get());
    EXPECT_EQ(recorded->next.get(), seven.get());
    EXPECT_EQ(recorded->time, 2.5);
    recorder.reset();
    // The replacement must be a value; a null provider breaks this precondition and asserts.
    EXPECT_KES_ASSERTION(five->adjustingWithValueProvider(KesValueProviderPtr(), &context), "newValueProvider.isKesValue");
}

TEST(KesNumber, StaysStorable)
{
    // A non-finite value is refused where it is made.
    EXPECT_KES_ASSERTION(n(NAN), "KesIsReal(value)");
    EXPECT_KES_ASSERTION(n(INFINITY), "inf");
    // Both factors are finite, but the product exceeds the range of a double and becomes infinite.
    // The check in the making of a number thus covers the results of arithmetic as well.
    EXPECT_KES_ASSERTION(n(1e308)->multiplyByConstant(1e300), "KesIsReal(value)");
    // Beyond single precision, the value and velocity are kept in memory; a NaN velocity is 0.
    EXPECT_EQ(n(1e39)->doubleValue(), 1e39);
    EXPECT_EQ(n(-1e300)->doubleValue(), -1e300);
    // Value and velocity follow different rules: an infinite velocity is kept, an infinite value
    // is refused.
    EXPECT_EQ(n(1, INFINITY)->velocityValue(), INFINITY);
    EXPECT_EQ(n(1, NAN)->velocityValue(), 0);
    // Every number can be saved: writing saturates to the largest float.
    const QByteArray saturated = R"({"#n":3.4028234663852886e+38,"#nv":-3.4028234663852886e+38})";
    // Covers an infinite velocity, large finite numbers and the largest float itself, which has to
    // pass unchanged. The three give the same text.
    for (const KesNumberPtr &number : {n(1e39, -INFINITY), n(1e300, -1e300), n(FLT_MAX, -FLT_MAX)}) {
        KesError error;
        EXPECT_EQ(KesJSONCoder::jsonDataForObject(number, &error), saturated) << error.message.toStdString();
    }
}

TEST(KesNumber, JSONForms)
{
    // The coder's rounding: 8 decimals, then single precision.
    const auto rounded = kes_cast<ns::Number>(n(0.1)->KesJSONPrimitiveRepresentation());
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->doubleValue(), 0.10000000149011612);
    // 1/3 is first cut to 0.33333333, and the float nearest to that is 0.3333333432674408.
    EXPECT_EQ(kes_cast<ns::Number>(n(1.0 / 3)->KesJSONPrimitiveRepresentation())->doubleValue(), 0.3333333432674408);

    struct Case { double value, velocity; const char *json; double readVelocity; };
    // Without a velocity the number is written plainly, otherwise as an object with "#n" and
    // "#nv". A velocity of 0.000000004 rounds to 0 at 8 decimals, so it gets the plain form and
    // reads back as 0.
    const Case cases[] = {
        {0.1, 0, "{\"#c\":\"KesTestHolder\",\"v\":0.10000000149011612}", 0},
        {1.0 / 3, 0, "{\"#c\":\"KesTestHolder\",\"v\":0.3333333432674408}", 0},
        {5, 0.000000004, "{\"#c\":\"KesTestHolder\",\"v\":5.0}", 0},
        {2, 1.5, "{\"#c\":\"KesTestHolder\",\"v\":{\"#n\":2.0,\"#nv\":1.5}}", 1.5},
        {-7.25, 0.1, "{\"#c\":\"KesTestHolder\",\"v\":{\"#n\":-7.25,\"#nv\":0.10000000149011612}}", 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const KesJSONRoundTrip r = KesRoundTripJSON(KesTestHolder::holding(n(c.value, c.velocity)));
        EXPECT_EQ(r.first, QByteArray(c.json)) << r.error.message.toStdString();
        const auto holder = KesAs<KesTestHolder>(r.object);
        ASSERT_TRUE(holder);
        const auto back = asNumber(holder->value);
        ASSERT_TRUE(back);
        // Equality with the tolerance is needed here: 0.1 comes back as 0.10000000149011612.
        EXPECT_TRUE(back->isEqualForAnimationTo(n(c.value).get()));
        EXPECT_NEAR(back->velocityValue(), c.readVelocity, 1e-7);
        EXPECT_EQ(r.second, r.first); // byte-exact on the second pass
    }
    KesError error;
    // The object form may leave out the velocity, which then is 0, and a whole number without a
    // decimal point is accepted.
    const auto three = asNumber(KesDecodeJSON("{\"#n\": 3}", &error));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->doubleValue(), 3);
    EXPECT_EQ(three->velocityValue(), 0);
}

// A plain number read as a value provider in place goes to the number
// class's reader of plain numbers; the tree of the same text (the byte order
// mark sends it to the reference parser) goes to its reader of JSON values.
// Both answer the same number, or the same refusal.
TEST(KesNumber, PlainNumbersReadInPlaceAsFromTheTree)
{
    KesRegisterValuesClasses();
    KesRegisterCodableClass<KesTestHolder>(QStringLiteral("KesTestHolder"));
    // Aims at the edges where two readers could differ: negative zero, a number beyond single
    // precision, one too small for a normal double, the limits of 64-bit integers and the two
    // booleans.
    for (const char *plain : {"3", "-0.0", "0", "2.5", "1e308", "-1e-320", "9223372036854775807", "-9223372036854775808", "18446744073709551615",
                              "true", "false"}) {
        const QByteArray text = QByteArray(R"({"#c":"KesTestHolder","v":)") + plain + "}";
        KesError inPlace, fromTree;
        const KesObjectPtr a = KesJSONDecoder::objectFromJSONData(text, &inPlace);
        const KesObjectPtr b = KesJSONDecoder::objectFromJSONData("\xEF\xBB\xBF" + text, &fromTree);
        // The two readers must agree on success as well as on the error's code and message. When
        // both refuse the text, there are no values left to compare.
        EXPECT_EQ(!a, !b) << plain;
        EXPECT_EQ(inPlace.code, fromTree.code) << plain;
        EXPECT_EQ(inPlace.message, fromTree.message) << plain;
        if (!a || !b) continue;
        const KesObjectPtr va = kes_cast<KesTestHolder>(a)->value, vb = kes_cast<KesTestHolder>(b)->value;
        ASSERT_TRUE(va && vb) << plain;
        const auto na = kes_cast<KesNumber>(va), nb = kes_cast<KesNumber>(vb);
        ASSERT_TRUE(na && nb) << plain;
        EXPECT_EQ(na->doubleValue(), nb->doubleValue()) << plain;
        // −0.0 and 0.0 compare as equal, so the sign has to be checked separately.
        EXPECT_EQ(std::signbit(na->doubleValue()), std::signbit(nb->doubleValue())) << plain;
        EXPECT_EQ(na->velocityValue(), nb->velocityValue()) << plain;
    }
}

// Stored numbers are written within the single-precision range; one beyond it
// is refused in every stored form, so that no difference, sum, product or
// animation of stored numbers leaves the finite range.
TEST(KesNumber, NumbersBeyondTheStoredRangeAreRefused)
{
    KesRegisterValuesClasses();
    KesRegisterCodableClass<KesTestHolder>(QStringLiteral("KesTestHolder"));
    struct Case {
        const char *stored;
        bool read;
    };
    // 3.4028234663852886e38 is the largest float and still readable, while 3.4028236e38 lies just
    // above it and is refused. The limit holds for both signs, for the plain and the object form,
    // and for the velocity on its own.
    const Case cases[] = {
        {"3.4028234663852886e38", true},
        {"-3.4028234663852886e38", true},
        {R"({"#n":3.4028234663852886e38,"#nv":-3.4028234663852886e38})", true},
        {"1.7976931348623157e308", false},
        {"-1.7976931348623157e308", false},
        {"1e300", false},
        {"3.4028236e38", false},
        {R"({"#n":1.7976931348623157e308})", false},
        {R"({"#n":1,"#nv":-1e300})", false},
    };
    std::vector<KesNumberPtr> read;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        KesError error;
        const KesObjectPtr holder = KesJSONDecoder::objectFromJSONData(QByteArray(R"({"#c":"KesTestHolder","v":)") + c.stored + "}", &error);
        EXPECT_EQ(holder != nullptr, c.read) << error.message.toStdString();
        if (!c.read) {
            EXPECT_EQ(error.domain, KesCodingErrorDomain);
        }
        // The numbers are collected in the order of the table: the largest, the smallest, then the
        // one with a velocity.
        if (holder) read.push_back(asNumber(kes_cast<KesTestHolder>(holder)->value));
    }
    // What is read stays finite under the arithmetic that animations and edits do.
    ASSERT_EQ(read.size(), 3u);
    const KesNumberPtr &top = read[0], &bottom = read[1];
    // Even the extremes stay far below the double limit of about 1.8e308: the difference is about
    // 6.8e38, the interpolation at 2.5 about 1.4e39 and the square about 1.2e77.
    EXPECT_TRUE(std::isfinite(asNumber(top->subtract(bottom))->doubleValue()));
    EXPECT_TRUE(std::isfinite(asNumber(bottom->interpolateToValue(top, 2.5))->doubleValue()));
    EXPECT_TRUE(std::isfinite(asNumber(top->multiply(top))->doubleValue()));

    // The keyed form refuses the same values and velocities.
    for (const auto &[value, velocity] : {std::pair{1e300, 0.0}, std::pair{1.0, -1.7976931348623157e308}}) {
        // The archive is put together by hand, so the out-of-range numbers reach the decoder
        // without passing through the coder.
        auto archive = ns::MutableDictionary::dictionary();
        archive->setObject(ns::str("KesNumber"), QStringLiteral("$class"));
        archive->setObject(ns::num(value), QStringLiteral("value"));
        archive->setObject(ns::num(velocity), QStringLiteral("velocity"));
        KesError error;
        EXPECT_FALSE(KesTestKeyedDecoder::unarchiveObject(archive->copy(), &error)) << value << " " << velocity;
        EXPECT_EQ(error.domain, KesCodingErrorDomain);
    }
}

TEST(KesNumber, MalformedJSONIsAnError)
{
    // Wrong kinds under "#n" and "#nv" are errors and are not converted, not even the text "3" or
    // true. 1e999 is well-formed JSON but too large for a double.
    for (const char *bad : {"{\"#n\": \"3\"}", "{\"#n\": 3, \"#nv\": \"fast\"}", "{\"#n\": null}", "{\"#n\": true}", "{\"#n\": 1e999}"}) {
        KesError error;
        EXPECT_FALSE(KesDecodeJSON(bad, &error)) << bad;
        EXPECT_FALSE(error.message.isEmpty()) << bad;
    }
}

TEST(KesNumber, KeyedForm)
{
    // A velocity of 0.00005 counts as zero, so its key is left out of the archive and it reads
    // back as exactly 0.
    const ns::DictionaryPtr plain = KesTestKeyedCoder::archiveObject(n(4, 0.00005));
    EXPECT_TRUE(plain->objectForKey(QStringLiteral("value")));
    EXPECT_FALSE(plain->objectForKey(QStringLiteral("velocity")));
    const auto back = asNumber(KesTestKeyedDecoder::unarchiveObject(plain));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->velocityValue(), 0);
    const auto fast = asNumber(KesTestKeyedDecoder::unarchiveObject(KesTestKeyedCoder::archiveObject(n(0.1, 2.5))));
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->doubleValue(), 0.1); // the keyed archive keeps full doubles
    EXPECT_EQ(fast->velocityValue(), 2.5);
    // A stored NaN is refused with an error.
    auto nan = ns::MutableDictionary::dictionary();
    // Built by hand, because a number holding NaN cannot be made and archived: its creation
    // asserts.
    nan->setObject(ns::str("KesNumber"), QStringLiteral("$class"));
    nan->setObject(ns::num(NAN), QStringLiteral("value"));
    KesError error;
    EXPECT_FALSE(KesTestKeyedDecoder::unarchiveObject(nan->copy(), &error));
    EXPECT_EQ(error.domain, KesCodingErrorDomain);
}
