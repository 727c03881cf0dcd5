// What the colour picker's mode decides without a widget: the table of the
// four modes, the saved mode a picker starts in, the Tab loop, the numbers
// the component fields show and the colour the fields build.
#include "editors/core/KesColorPickerMode.h"

#include "platform/defaults/KesDefaults.h"

#include "KesTestSupport.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The folder is declared before the defaults because their path is built from it; members are
// initialised in that order and destroyed in reverse.
struct KesPickerDefaults {
    QTemporaryDir folder;
    KesDefaults defaults{folder.filePath(QStringLiteral("preferences.json"))};
};

} // namespace

TEST(KesColorPickerModeTest, TheTableOfTheFourModes)
{
    using F = KesColorComponentFormat;
    struct Case {
        KesColorPickerMode mode;
        QString title;
        bool hexRow, hsb;
        std::array<F, 3> formats;
        F alpha;
        double increment;
    };
    // The increment follows the unit shown: 1 for degrees, percent and bytes, but 0.01 for
    // fractions, where 1 would cross the whole range. The hexadecimal mode still has byte formats
    // for its components, and differs from the RGB mode in showing alpha as a percentage.
    const std::vector<Case> cases = {
        {KesColorPickerMode_HSB, QStringLiteral("H:S:B:A"), false, true, {F::Degrees, F::Percent, F::Percent}, F::Percent, 1},
        {KesColorPickerMode_HSBFractions, QStringLiteral("H:S:B:A"), false, true,
         {F::StaticFraction, F::StaticFraction, F::StaticFraction}, F::StaticFraction, 0.01},
        {KesColorPickerMode_RGB, QStringLiteral("R:G:B:A"), false, false, {F::Byte, F::Byte, F::Byte}, F::Byte, 1},
        {KesColorPickerMode_Hex, QStringLiteral("RGB HEXADECIMAL:A"), true, false, {F::Byte, F::Byte, F::Byte}, F::Percent, 1},
    };
    // The loop looks rows up by mode and would not notice an extra one in the table, so the size
    // is checked separately.
    ASSERT_EQ(KesColorPickerModeRows().size(), cases.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const KesColorPickerModeRow &row = KesColorPickerModeRowFor(c.mode);
        EXPECT_EQ(row.mode, c.mode);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.showsHexRow, c.hexRow);
        EXPECT_EQ(row.showsHSB, c.hsb);
        EXPECT_EQ(row.componentFormats, c.formats);
        EXPECT_EQ(row.alphaFormat, c.alpha);
        EXPECT_DOUBLE_EQ(row.increment, c.increment);
    }
    // The modes are numbered 1 to 4, so these are the values just outside either end and a
    // negative one. Looking up a row for them is a programming error that asserts, whereas
    // KesColorPickerResolveMode replaces a bad saved number.
    for (const std::int64_t invalid : {0, 5, -1}) {
        SCOPED_TRACE(invalid);
        EXPECT_KES_ASSERTION(KesColorPickerModeRowFor(KesColorPickerMode(invalid)),
                             "self.mode: Unexpected enum KesColorPickerMode value of");
    }
}

TEST(KesColorPickerModeTest, ResolvingTakesTheSavedModeAndAlwaysWritesItBack)
{
    // The saved value is optional so that a key never written can be told from a stored 0.
    struct Case {
        const char *name;
        std::optional<std::int64_t> saved;
        KesColorPickerMode requested;
        KesColorPickerMode resolved;
    };
    // A saved number counts only if it names one of the four modes; 7, 0 and -2 all fall back to
    // HSB, as does an absent key. A specific request is taken as it is, whatever was saved.
    const std::vector<Case> cases = {
        {"nothing saved", std::nullopt, KesColorPickerMode_Saved, KesColorPickerMode_HSB},
        {"a saved 3", 3, KesColorPickerMode_Saved, KesColorPickerMode_RGB},
        {"a saved 4", 4, KesColorPickerMode_Saved, KesColorPickerMode_Hex},
        {"a saved 7", 7, KesColorPickerMode_Saved, KesColorPickerMode_HSB},
        {"a saved 0", 0, KesColorPickerMode_Saved, KesColorPickerMode_HSB},
        {"a saved -2", -2, KesColorPickerMode_Saved, KesColorPickerMode_HSB},
        {"a request wins over the saved one", 3, KesColorPickerMode_HSBFractions, KesColorPickerMode_HSBFractions},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesPickerDefaults store;
        if (c.saved) store.defaults.setInteger(*c.saved, KesColorPickerModeDefaultsKey);
        EXPECT_EQ(KesColorPickerResolveMode(c.requested, store.defaults), c.resolved);
        // The key must exist afterwards in every row, including the one where nothing was saved. A
        // saved 7 is therefore replaced by the HSB value, and a requested mode becomes the saved
        // one for the next picker.
        EXPECT_TRUE(store.defaults.hasPersistentValue(KesColorPickerModeDefaultsKey));
        EXPECT_EQ(store.defaults.integerForKey(KesColorPickerModeDefaultsKey), c.resolved);
    }
}

TEST(KesColorPickerModeTest, TabLoopsAndTheFieldsOfAColour)
{
    using F = KesColorPickerField;
    // The loop holds just the fields the mode lets the user type in: the hexadecimal mode has one
    // field for the whole colour, so the three component fields are left out.
    EXPECT_EQ(KesColorPickerKeyViewLoop(KesColorPickerMode_Hex), (std::vector<F>{F::Hex, F::Alpha}));
    for (const KesColorPickerMode mode : {KesColorPickerMode_HSB, KesColorPickerMode_HSBFractions, KesColorPickerMode_RGB})
        EXPECT_EQ(KesColorPickerKeyViewLoop(mode), (std::vector<F>{F::Component1, F::Component2, F::Component3, F::Alpha}));

    // The components 1, 0.5 and 0 are exact in binary, which lets the RGB values below be compared
    // without a tolerance. The alpha of 0.75 is not among the three values returned.
    const KesColorPtr orange = KesColor::colorWithRed(1, 0.5, 0, 0.75);
    for (const KesColorPickerMode mode : {KesColorPickerMode_HSB, KesColorPickerMode_HSBFractions}) {
        const auto values = KesColorPickerComponentValues(mode, *orange);
        EXPECT_DOUBLE_EQ(values[0], orange->hue());
        EXPECT_DOUBLE_EQ(values[1], orange->saturation());
        EXPECT_DOUBLE_EQ(values[2], orange->brightness());
    }
    // The hexadecimal mode gives the RGB components too, the same as the RGB mode.
    for (const KesColorPickerMode mode : {KesColorPickerMode_RGB, KesColorPickerMode_Hex})
        EXPECT_EQ(KesColorPickerComponentValues(mode, *orange), (std::array<double, 3>{1, 0.5, 0}));
}

TEST(KesColorPickerModeTest, TheFieldsBuildAColourFromTheOriginal)
{
    const KesColorPtr original = KesColor::colorWithHue(0.5, 0.5, 0.5, 1);
    struct Case {
        const char *name;
        KesColorPickerMode mode;
        std::array<double, 3> components;
        std::uint32_t hex;
        double alpha;
        KesColorPtr expected;
    };
    // The unused inputs are set so that using them would show. In the hexadecimal row the
    // components are 9, far out of range, and the result must still be the blue of 0x0000FF; in
    // the other rows hex is 0, which would give black. Alpha comes from its own field in every
    // mode.
    const std::vector<Case> cases = {
        {"brightness typed in mode 1", KesColorPickerMode_HSB, {0.5, 0.5, 0.25}, 0, 1, KesColor::colorWithHue(0.5, 0.5, 0.25, 1)},
        {"fractions in mode 2", KesColorPickerMode_HSBFractions, {0.1, 0.2, 0.3}, 0, 0.4, KesColor::colorWithHue(0.1, 0.2, 0.3, 0.4)},
        {"bytes in mode 3", KesColorPickerMode_RGB, {1, 0, 0}, 0, 1, KesColor::colorWithRed(1, 0, 0, 1)},
        {"hex in mode 4", KesColorPickerMode_Hex, {9, 9, 9}, 0x0000FF, 0.5, KesColor::colorWithRed(0, 0, 1, 0.5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesColorPtr built = KesColorPickerColorFromFields(c.mode, *original, c.components, c.hex, c.alpha);
        EXPECT_TRUE(built->isEqualForAnimationTo(c.expected.get())) << built->description().toStdString();
        // The result must be a separate object, so whoever still holds the original keeps it
        // unchanged.
        EXPECT_NE(built.get(), original.get());
    }
}
