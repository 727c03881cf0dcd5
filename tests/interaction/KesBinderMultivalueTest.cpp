/*
 * Checks how the values of several selected objects become one multivalue: none, single or mixed.
 * An equality function chooses its rule from the class of the first value, and the fold over the
 * selection applies such a comparison between the value it holds and the next one. The small
 * factories build platform numbers, KesNumber values and strings, so that a table row can pair any
 * two of them.
 */
#include "KesTestSupport.h"
#include "interaction/KesBinderMultivalue.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

KesObjectPtr dbl(double value) { return ns::Number::numberWithDouble(value); }
KesObjectPtr integer(long value) { return ns::Number::numberWithInteger(value); }
// The velocity defaults to 0 and is set in one row below, to show that it plays no part in
// equality.
KesObjectPtr number(double value, double velocity = 0) { return KesNumber::numberWithValue(value, velocity); }
KesObjectPtr text(const char *value) { return ns::String::string(QString::fromUtf8(value)); }

// Each selected object is its value: the reader answers it unchanged.
KesMultivaluePtr over(const std::vector<KesObjectPtr> &values)
{
    return KesBinderMultivalueForSelection(values, [](const KesObjectPtr &object) { return object; });
}

} // namespace

// The order of the arguments matters: 10 as a double accepts 10.00005, while 10 as an integer
// refuses it. Swapping the two values can therefore change the answer.
TEST(BinderMultivalue, EqualityTakesItsRuleFromTheFirstValue)
{
    // NaN is unequal to itself in plain comparison, and infinity minus infinity is NaN, so a bare
    // difference test would fail both of these pairs. The table demands that they count as equal.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        KesObjectPtr first;
        KesObjectPtr second;
        bool equal;
    } cases[] = {
        {"doubles within the tolerance", dbl(10), dbl(10.00005), true},
        {"doubles beyond it", dbl(10), dbl(10.0002), false},
        {"NaN and NaN", dbl(nan), dbl(nan), true},
        {"NaN and 0", dbl(nan), dbl(0), false},
        {"infinity and infinity", dbl(inf), dbl(inf), true},
        {"infinity and its negative", dbl(inf), dbl(-inf), false},
        {"a double first reads the integer as a double", dbl(10), integer(10), true},
        {"an integer first compares exactly", integer(10), dbl(10.00005), false},
        {"an integer and an equal double", integer(10), dbl(10), true},
        {"numbers of other velocities", number(1, 5), number(1.00005, -3), true},
        {"numbers beyond the tolerance", number(1), number(1.0002), false},
        {"strings of other letter case", text("Title"), text("title"), false},
        {"equal strings", text("Title"), text("Title"), true},
        {"nil first and nil", nullptr, nullptr, false},
        {"nil first and a value", nullptr, dbl(1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesBinderMultivalueEqualityFunction(c.first, c.second), c.equal);
    }
    // Values of classes that do not fit together are a programming error, not merely unequal. A
    // platform number first demands a platform number second, and a KesNumber first demands a
    // KesNumber.
    EXPECT_KES_ASSERTION(KesBinderMultivalueEqualityFunction(dbl(1), text("1")), "Object must be of class NSNumber (is class NSString).");
    EXPECT_KES_ASSERTION(KesBinderMultivalueEqualityFunction(number(1), dbl(1)), "Object must be of class KesNumber");
}

TEST(BinderMultivalue, TheSelectionFoldsInOrderAgainstTheHeldValue)
{
    // 0.50012 is compared with the held 0.5, not with 0.50006.
    const KesMultivaluePtr mixed = over({number(0.5), number(0.50006), number(0.50012)});
    EXPECT_EQ(mixed->kind(), KesMultivalueKind_Mixed);
    // The same three numbers in another order: held 0.50006 is 0.00006 away from both others,
    // within the tolerance, so the result is single. Above, 0.5 and 0.50012 were 0.00012 apart.
    const KesMultivaluePtr single = over({number(0.50006), number(0.5), number(0.50012)});
    EXPECT_EQ(single->kind(), KesMultivalueKind_Single);
    // The first value is the one kept; later equal values neither replace it nor are averaged into
    // it.
    EXPECT_DOUBLE_EQ(kes_cast<ns::Number>(single->value())->doubleValue(), 0.50006);
    EXPECT_TRUE(kes_isKind<ns::Number>(single->value().get())) << "numbers are held as platform numbers";

    const KesMultivaluePtr strings = over({KesString::stringWithValue(QStringLiteral("A")), KesString::stringWithValue(QStringLiteral("A"))});
    EXPECT_EQ(strings->kind(), KesMultivalueKind_Single);
    EXPECT_TRUE(kes_isKind<ns::String>(strings->value().get()));

    // A value that is itself mixed makes the whole mixed; an object without a value, or no selection, gives nothing.
    const KesMultivaluePtr inner = KesMultivalue::multivalue(dbl(1), KesMultivalueKind_Mixed, KesBinderMultivalueEqualityFunction);
    // The inner multivalue carries 1, the same number as its neighbour, but its mixed kind decides
    // the result.
    EXPECT_EQ(over({number(1), inner})->kind(), KesMultivalueKind_Mixed);
    // The missing value stands between two equal ones, so neither a good start nor a good end
    // hides it.
    EXPECT_EQ(over({number(1), nullptr, number(1)})->kind(), KesMultivalueKind_None);
    EXPECT_EQ(over({})->kind(), KesMultivalueKind_None);
}
