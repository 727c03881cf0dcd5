/*
 * Checks that custom timing curves are written to a preference, read back in order, kept free of
 * duplicates and deleted. SetUp installs defaults backed by a JSON file in a temporary directory,
 * while the storage under test is one object shared by all the tests. State therefore passes
 * through the installed defaults: a test either stores through the storage and looks at the raw
 * array, or puts a raw array in place and reads it through the storage. The helpers that touch the
 * preference need the defaults to be installed first.
 */
#include "animation/KesCustomTimingFunctionStorage.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <optional>
#include <gtest/gtest.h>

namespace {

class CustomStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The path is built from the temporary directory, so the check above has to come first.
        installedDefaults.emplace(std::make_shared<KesDefaults>(path()));
    }
    // Ends the override while the directory still exists; the members themselves are destroyed
    // later.
    void TearDown() override { installedDefaults.reset(); }
    QString path() const { return dir.path() + QStringLiteral("/preferences.json"); }
    ns::ArrayPtr stored() const { return KesInstalled<KesDefaults>::current()->arrayForKey(QStringLiteral("KesCustomFunctions")); }
    // Goes around the storage's own writing, so a test can put entries of any shape under the key.
    void storeRaw(ns::Array::Storage entries)
    {
        KesInstalled<KesDefaults>::current()->setObject(ns::Array::arrayWithObjects(std::move(entries)), QStringLiteral("KesCustomFunctions"));
    }
    static KesObjectPtr num(double v) { return ns::Number::numberWithDouble(v); }
    static KesObjectPtr str(const char *s) { return ns::String::string(QString::fromUtf8(s)); }
    // Label and points are plain objects, so a test can pass a number as the label or a point with
    // a single coordinate.
    static KesObjectPtr entry(KesObjectPtr label, KesObjectPtr cp1, KesObjectPtr cp2)
    {
        return ns::Dictionary::dictionaryWithPairs({{str("label"), label}, {str("cp1"), cp1}, {str("cp2"), cp2}});
    }
    static KesObjectPtr pair(KesObjectPtr a, KesObjectPtr b) { return ns::Array::arrayWithObjects({a, b}); }

    QTemporaryDir dir;
    std::optional<KesInstalled<KesDefaults>::Override> installedDefaults;
    KesCustomTimingFunctionStorage &storage = KesCustomTimingFunctionStorage::shared();
};

} // namespace

TEST_F(CustomStorageTest, SavesRoundedPointsUnderThePreferenceAndReadsThemBack)
{
    const auto curve = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.123456, 0.5}, {0.75, 1}, QStringLiteral("Snap"));
    EXPECT_EQ(storage.storeFunctions({curve}), 1);
    ASSERT_TRUE(stored());
    ASSERT_EQ(stored()->count(), 1u);
    const auto raw = kes_cast<ns::Dictionary>(stored()->objectAtIndex(0));
    ASSERT_TRUE(raw);
    EXPECT_EQ(kes_cast<ns::String>(raw->objectForKey(QStringLiteral("label")))->text(), QStringLiteral("Snap"));
    const auto cp1 = kes_cast<ns::Array>(raw->objectForKey(QStringLiteral("cp1")));
    // Coordinates are written with four decimals: 0.123456 becomes 0.1235. The 0.5 needs no
    // rounding and is compared exactly.
    EXPECT_NEAR(kes_cast<ns::Number>(cp1->objectAtIndex(0))->doubleValue(), 0.1235, 1e-12);
    EXPECT_EQ(kes_cast<ns::Number>(cp1->objectAtIndex(1))->doubleValue(), 0.5);

    // A fresh defaults object reads the file again: the curve survives.
    installedDefaults.emplace(std::make_shared<KesDefaults>(path()));
    const auto functions = storage.functions();
    ASSERT_EQ(functions.size(), 1u);
    // Equality has to hold across the rounding: the curve was made with 0.123456 and written as
    // 0.1235, a difference of 0.000044.
    EXPECT_TRUE(functions[0]->isEqual(curve.get()));
    EXPECT_EQ(functions[0]->name(), QStringLiteral("Snap"));
}

TEST_F(CustomStorageTest, UnlabelledCurvesRoundTripAndAreNeverStoredTwice)
{
    const auto unlabelled = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.2, 0.1}, {0.3, 0.9});
    EXPECT_EQ(storage.storeFunctions({unlabelled}), 1);
    const auto raw = kes_cast<ns::Dictionary>(stored()->objectAtIndex(0));
    // QString treats null and empty as equal, so this asks for a label that is present as a string
    // and has no text.
    EXPECT_EQ(kes_cast<ns::String>(raw->objectForKey(QStringLiteral("label")))->text(), QString());
    const auto functions = storage.functions();
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_TRUE(functions[0]->isEqual(unlabelled.get()));

    // The result counts the curves added. Leaving the label out and setting an empty one give
    // equal curves, so neither call adds anything.
    EXPECT_EQ(storage.storeFunctions({unlabelled}), 0);
    EXPECT_EQ(storage.storeFunctions({unlabelled->replacingLabel(QString())}), 0); // empty is missing here
    EXPECT_EQ(stored()->count(), 1u);
    // Deleting goes by equality: the argument has its label set to empty, yet it removes the entry
    // stored without one.
    EXPECT_TRUE(storage.deleteFunction(unlabelled->replacingLabel(QString())));
    EXPECT_TRUE(storage.functions().empty());
}

TEST_F(CustomStorageTest, StoringAppendsOnlyNewCurvesInOrder)
{
    const auto a = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.1, 0}, {0.9, 1}, QStringLiteral("A"));
    const auto b = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.2, 0}, {0.8, 1}, QStringLiteral("B"));
    const auto c = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.3, 0}, {0.7, 1}, QStringLiteral("C"));
    EXPECT_EQ(storage.storeFunctions({a}), 1);
    EXPECT_EQ(storage.storeFunctions({a}), 0);
    // Duplicates are also dropped within one call: b and c are new, the second b equals the first,
    // so three curves passed give a count of 2.
    EXPECT_EQ(storage.storeFunctions({b, c, b}), 2);
    const auto functions = storage.functions();
    ASSERT_EQ(functions.size(), 3u);
    EXPECT_EQ(functions[0]->name(), QStringLiteral("A"));
    EXPECT_EQ(functions[1]->name(), QStringLiteral("B"));
    EXPECT_EQ(functions[2]->name(), QStringLiteral("C"));

    const auto missing = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.5, 0.5}, {0.5, 0.5}, QStringLiteral("Z"));
    // An unknown curve is reported by the result and leaves the list as it was.
    EXPECT_FALSE(storage.deleteFunction(missing));
    EXPECT_EQ(storage.functions().size(), 3u);
    EXPECT_TRUE(storage.deleteFunction(b));
    ASSERT_EQ(storage.functions().size(), 2u);
    EXPECT_EQ(storage.functions()[1]->name(), QStringLiteral("C"));
}

TEST_F(CustomStorageTest, MalformedEntriesAreSkippedOnRead)
{
    const auto good = pair(num(0.25), num(0.5));
    // Each bad entry has one thing wrong: a point with one coordinate, a text coordinate, an x of
    // 1.2 above 1, a NaN, a label that is a number, or no dictionary at all. A good entry stands
    // at either end, so reading must go on past the bad ones.
    storeRaw({
        entry(str("ok"), good, pair(num(0.75), num(1))),
        entry(str("single"), good, ns::Array::arrayWithObjects({num(0.5)})),
        entry(str("text"), good, pair(str("x"), num(0.5))),
        entry(str("above"), good, pair(num(1.2), num(0.5))),
        entry(str("nan"), good, pair(num(NAN), num(0.5))),
        entry(num(3), good, good),
        str("not a dictionary"),
        entry(str("later"), good, good),
    });
    const auto functions = storage.functions();
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[0]->name(), QStringLiteral("ok"));
    EXPECT_EQ(functions[1]->name(), QStringLiteral("later"));

    // A value that is no array at all reads as an empty list.
    KesInstalled<KesDefaults>::current()->setObject(str("junk"), QStringLiteral("KesCustomFunctions"));
    EXPECT_TRUE(storage.functions().empty());
}
