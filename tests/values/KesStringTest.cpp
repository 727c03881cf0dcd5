#include "values/KesString.h"

#include "KesTestSupport.h"
#include "KesValuesTestSupport.h"
#include "values/KesNumber.h"

#include <QtCore/QRegularExpression>

namespace {
KesStringPtr s(const char *text) { return KesString::stringWithValue(QString::fromUtf8(text)); }
} // namespace

TEST(KesString, InterpolatesThroughTheTextRule)
{
    struct Case { const char *from, *to; double phase; const char *expected; };
    const Case cases[] = {
        {"Score 10", "Score 250", 0.5, "Score 130"}, {"Hello", "World", 0.3, "He"}, {"Hello", "World", 0.7, "Wo"},
        {"a", "b", 0, "a"}, {"a", "b", 1, "b"},
    };
    for (const Case &c : cases) {
        const KesStringPtr from = s(c.from);
        const auto r = KesAs<KesString>(from->interpolateToValue(s(c.to), c.phase));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->value(), QString::fromUtf8(c.expected));
        EXPECT_NE(r.get(), from.get()); // always wrapped anew
    }
    EXPECT_KES_ASSERTION(s("a")->interpolateToValue(KesNumber::numberWithValue(1), 0.5), "[other isKindOfClass: [KesString class]]");
}

TEST(KesString, ValueRules)
{
    EXPECT_EQ(KesString::zero()->value(), "");
    EXPECT_EQ(KesAs<KesString>(s("abc")->velocityInContext(nullptr))->value(), "");
    EXPECT_TRUE(s("Text")->isEqualForAnimationTo(s("Text").get()));
    EXPECT_FALSE(s("Text")->isEqualForAnimationTo(s("text").get()));
    EXPECT_EQ(s("Text")->hashForAnimation(), s("Text")->hashForAnimation());
    const KesStringPtr a = s("same");
    const KesStringPtr b = a->replacingValue("same");
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->isEqualForAnimationTo(b.get()));
    EXPECT_EQ(s("\xF0\x9F\x98\x80")->length(), 2);
    EXPECT_FALSE(a->supportsArithmetics());
    EXPECT_KES_ASSERTION(a->add(b), "This method should not be called for KesString");
    EXPECT_KES_ASSERTION(a->multiplyByConstant(2), "This method should not be called for KesString");
    const QRegularExpression hex(QStringLiteral("^[0-9A-F]{8}$"));
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(hex.match(KesString::random()->value()).hasMatch());
    EXPECT_TRUE(s("a\tb")->description().contains(QString::fromUtf8("“a⇥b”")));

    // A text that changes afterwards does not change the value.
    QString text = QStringLiteral("before");
    const KesStringPtr kept = KesString::stringWithValue(text);
    text[0] = u'X';
    EXPECT_EQ(kept->value(), "before");
}

TEST(KesString, StoredForms)
{
    const KesJSONRoundTrip r = KesRoundTripJSON(s("Tab\there \"quoted\""));
    EXPECT_EQ(r.first, QByteArray("{\"#c\":\"KesString\",\"value\":\"Tab\\there \\\"quoted\\\"\"}"));
    EXPECT_EQ(r.second, r.first);
    const auto keyed = KesAs<KesString>(KesTestKeyedDecoder::unarchiveObject(KesTestKeyedCoder::archiveObject(s("keyed"))));
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->value(), "keyed");
    KesError error;
    for (const char *bad : {"{\"#c\":\"KesString\"}", "{\"#c\":\"KesString\",\"value\":null}", "{\"#c\":\"KesString\",\"value\":3}"}) {
        EXPECT_FALSE(KesDecodeJSON(bad, &error)) << bad;
        EXPECT_EQ(error.domain, KesCodingErrorDomain) << bad;
    }
}
