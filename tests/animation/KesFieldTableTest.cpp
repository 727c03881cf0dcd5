/*
 * Checks the table that binds field names to members of a plain struct, and through them
 * describes, looks up, changes, maps and duplicates the struct's fields. The table holds rows of
 * name and member pointer, while the rules passed with it decide how a change or a mapping is
 * read. The tests build small structs with tables and rules of their own, run one operation on a
 * copy and compare the members with the values before. Providers are compared by identity,
 * integers and flags by value.
 */
#include "animation/KesFieldTable.h"

#include "animation/KesAttribute.h"
#include "KesTestContext.h"
#include "KesTestSupport.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

namespace {

// One member of each sort a row can bind here: a provider, an integer and a flag. The defaults
// differ from zero and false, so a field that was lost or reset shows up.
struct Parts {
    KesValueProviderPtr width;
    long mode = 2;
    bool isOn = true;
};

// Rules as plain as a library's can be: identity for providers, the mapping's answer as is.
const KesFieldRules &rules()
{
    static const KesFieldRules r{
        .changedProvider = [](const ns::Dictionary &changes, const QString &name, const KesValueProviderPtr &stored) -> KesValueProviderPtr {
            const KesObjectPtr value = changes.objectForKey(name);
            // A null result means no change. It covers a missing name and the provider already
            // stored; an object of another class ends the same way through the cast below.
            if (!value || value.get() == stored.get()) return nullptr;
            return std::dynamic_pointer_cast<const KesValueProvider>(value);
        },
        .numberChange = [](const ns::Dictionary &changes, const QString &name) -> const ns::Number * {
            // The plain pointer owns nothing: it is good for as long as the dictionary holds the
            // value.
            return dynamic_cast<const ns::Number *>(changes.objectForKey(name).get());
        },
        .mappedProvider = [](const KesValueProviderPtr &stored, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) -> KesValueProviderPtr {
            // Pruning is asked first, so a pruned provider is not given to the mapping at all.
            if (prune(stored)) return nullptr;
            const KesObjectPtr answer = mapping(stored, stored);
            // The same object back means unchanged and gives null, as does an answer that is no
            // provider.
            return answer.get() == stored.get() ? nullptr : std::dynamic_pointer_cast<const KesValueProvider>(answer);
        },
        .encodeProvider = nullptr,
        .decodeProvider = nullptr,
        .encodeInteger = nullptr,
        .encodeFlag = nullptr,
        .decodeInteger = nullptr,
        .decodeFlag = nullptr,
    };
    return r;
}

const KesFieldTable<Parts> &table()
{
    // The rows differ on purpose of the checks: width is animated and has a kind, mode overrides
    // the table's group, isOn sets an effect of 0 where the others keep the default of 1.
    static const KesFieldTable<Parts> t{KesAttributeGroup_Other,
                                        rules(),
                                        {
                                            {.name = "width", .member = &Parts::width, .kind = KesAttributeKind_Dimension, .animated = true},
                                            {.name = "mode", .member = &Parts::mode, .group = KesAttributeGroup_Shape},
                                            {.name = "isOn", .member = &Parts::isOn, .effect = 0},
                                        }};
    return t;
}

// Fills a mutable dictionary and hands out a copy of it. Values must not be null here; a field is
// left unchanged by leaving its name out.
ns::DictionaryPtr changes(std::initializer_list<std::pair<const char *, KesObjectPtr>> entries)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[key, value] : entries) d->setObject(value, QString::fromUtf8(key));
    return d->copy();
}

TEST(KesFieldTable, DescriptorsAndLookupFollowTheRowsUnderThePrefix)
{
    const Parts parts{.width = kesNumber(40)};
    const std::vector<KesAttributePtr> list = table().attributes(parts, QStringLiteral("p_"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->name(), QStringLiteral("p_width"));
    // The provider is handed out as the same object, so identity can be compared, not just its
    // number.
    EXPECT_EQ(list[0]->value().get(), parts.width.get());
    EXPECT_EQ(list[0]->kind(), KesAttributeKind_Dimension);
    EXPECT_EQ(list[0]->group(), KesAttributeGroup_Other);
    EXPECT_TRUE(list[0]->isAnimated());
    EXPECT_EQ(list[0]->effect(), 1u);
    // A row's own group wins over the table's; integers and flags answer numbers.
    EXPECT_EQ(list[1]->group(), KesAttributeGroup_Shape);
    EXPECT_FALSE(list[1]->isAnimated());
    EXPECT_EQ(kes_cast<ns::Number>(list[1]->value())->integerValue(), 2);
    EXPECT_EQ(list[2]->effect(), 0u);
    EXPECT_TRUE(kes_cast<ns::Number>(list[2]->value())->boolValue());

    EXPECT_EQ(table().valueForName(parts, QStringLiteral("p_width"), QStringLiteral("p_")).get(), parts.width.get());
    EXPECT_EQ(kes_cast<ns::Number>(table().valueForName(parts, QStringLiteral("p_mode"), QStringLiteral("p_")))->integerValue(), 2);
    // Without the prefix, with another prefix or another name: nothing.
    for (const char *name : {"width", "q_width", "p_widths", "p_", "p_size"})
        EXPECT_EQ(table().valueForName(parts, QString::fromUtf8(name), QStringLiteral("p_")), nullptr) << name;
}

TEST(KesFieldTable, ChangesMappingAndDuplicatesTouchOnlyWhatDiffers)
{
    const Parts stored{.width = kesNumber(40)};
    const KesValueProviderPtr wider = kesNumber(80);

    // The third case shows that providers go by identity: another provider of 40 counts as a
    // change. Numbers go by value, so a new number object holding 2 does not. The last case uses a
    // prefixed name against a table called without a prefix, so it matches nothing.
    const struct {
        const char *name;
        ns::DictionaryPtr changes;
        bool changed;
    } cases[] = {
        {"nothing", changes({}), false},
        {"the stored provider itself", changes({{"width", stored.width}}), false},
        {"an equal but other provider", changes({{"width", kesNumber(40)}}), true},
        {"the same mode and flag", changes({{"mode", ns::Number::numberWithInteger(2)}, {"isOn", ns::Number::numberWithBool(true)}}), false},
        {"another mode", changes({{"mode", ns::Number::numberWithInteger(3)}}), true},
        {"another flag", changes({{"isOn", ns::Number::numberWithBool(false)}}), true},
        {"names of other fields", changes({{"height", wider}, {"p_width", wider}}), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The copy shares the width provider with stored, which is what makes the identity checks
        // below meaningful.
        Parts parts = stored;
        EXPECT_EQ(table().change(parts, *c.changes), c.changed);
        if (!c.changed) {
            EXPECT_EQ(parts.width.get(), stored.width.get());
            EXPECT_EQ(parts.mode, stored.mode);
            EXPECT_EQ(parts.isOn, stored.isOn);
        }
    }
    Parts parts = stored;
    // Two fields change in one call, and the flag, which is not named, stays on.
    ASSERT_TRUE(table().change(parts, *changes({{"width", wider}, {"mode", ns::Number::numberWithInteger(5)}})));
    EXPECT_EQ(parts.width.get(), wider.get());
    EXPECT_EQ(parts.mode, 5);
    EXPECT_TRUE(parts.isOn);

    // Mapping: only providers, and only when the mapping answers another object.
    const KesTransitivePrune keep = [](const KesObjectPtr &) { return false; };
    parts = stored;
    // The mapping answers its own argument, so nothing counts as changed.
    EXPECT_FALSE(table().map(parts, [](const KesObjectPtr &mapped, const KesObjectPtr &) { return mapped; }, keep));
    EXPECT_EQ(parts.width.get(), stored.width.get());
    // The answer is the same for whatever is passed, but only width holds a provider to replace.
    EXPECT_TRUE(table().map(parts, [&](const KesObjectPtr &, const KesObjectPtr &) -> KesObjectPtr { return wider; }, keep));
    EXPECT_EQ(parts.width.get(), wider.get());
    parts = stored;
    // With a prune that accepts everything, the mapping that just replaced width has no effect.
    EXPECT_FALSE(table().map(parts, [&](const KesObjectPtr &, const KesObjectPtr &) -> KesObjectPtr { return wider; },
                             [](const KesObjectPtr &) { return true; }));

    // A duplicate renews the providers' identities and keeps every value.
    parts = stored;
    table().duplicate(parts);
    // Identity and value are checked apart: the width must be another object, yet still give 40.
    EXPECT_NE(parts.width.get(), stored.width.get());
    EXPECT_DOUBLE_EQ(kesDouble(parts.width->valueInContext(nullptr)), 40);
    EXPECT_EQ(parts.mode, stored.mode);
}

} // namespace

namespace {

// The members are a count, which is signed in the struct but answered as unsigned by its row, and
// a flag.
struct Counts {
    long sides = 3;
    bool isOn = false;
};

// Rules whose edits may hand either number class, as an adjustment does.
const KesFieldRules &countingRules()
{
    // Starts from the plain rules and adds integerChange, which those leave unset. The lambda runs
    // once, when the static is first needed.
    static const KesFieldRules r = [] {
        KesFieldRules copy = rules();
        copy.integerChange = [](const ns::Dictionary &changes, const QString &name) -> std::optional<std::int64_t> {
            const KesObjectPtr value = changes.objectForKey(name);
            // A number object gives its integer directly; a KesNumber is cut towards zero, so 7.9
            // gives 7 and 0.4 gives 0. Anything else, a missing name included, gives no change.
            if (const auto n = kes_cast<ns::Number>(value)) return n->integerValue();
            if (const auto k = kes_cast<KesNumber>(value)) return static_cast<std::int64_t>(k->doubleValue());
            return std::nullopt;
        };
        return copy;
    }();
    return r;
}

const KesFieldTable<Counts> &countingTable()
{
    static const KesFieldTable<Counts> t{KesAttributeGroup_Shape,
                                         countingRules(),
                                         {
                                             {.name = "sides",
                                              .member = &Counts::sides,
                                              .isUnsigned = true,
                                              .changedInteger = [](long requested) -> long { return requested < 0 ? 0 : requested; }},
                                             {.name = "isOn", .member = &Counts::isOn},
                                         }};
    return t;
}

} // namespace

TEST(KesFieldTable, CountsAnswerUnsignedNumbersAndStoreChangesThroughTheirRow)
{
    const Counts counts;
    // All 64 bits of a count are its value: the largest count is no negative number.
    const Counts largest{.sides = -1};
    const auto value = kes_cast<ns::Number>(countingTable().valueForName(largest, QStringLiteral("sides")));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->kind(), ns::Number::Kind::Unsigned);
    EXPECT_GT(value->doubleValue(), 1.8e19);
    EXPECT_EQ(kes_cast<ns::Number>(countingTable().attributes(counts)[0]->value())->integerValue(), 3);
    EXPECT_EQ(kes_cast<ns::Number>(countingTable().attributes(counts)[1]->value())->kind(), ns::Number::Kind::Bool);
    // Every case starts from 3 sides and the flag off. A null sides or isOn means that the name is
    // left out of the changes, not that null is stored.
    struct Case {
        const char *what;
        KesObjectPtr sides, isOn;
        bool changed;
        long storedSides;
        bool storedOn;
    } cases[] = {
        {"a negative count is stored as none", ns::Number::numberWithInteger(-4), nullptr, true, 0, false},
        {"an adjusted count is truncated", kesNumber(7.9), nullptr, true, 7, false},
        {"the same count changes nothing", kesNumber(3.2), nullptr, false, 3, false},
        {"a flag reads as its integer being non-zero", nullptr, kesNumber(0.4), false, 3, false},
        {"a flag set by a whole number", nullptr, kesNumber(2), true, 3, true},
    };
    for (const Case &c : cases) {
        Counts changed = counts;
        auto d = ns::MutableDictionary::dictionary();
        // Null entries are skipped here, so the dictionary holds just the names the case is about.
        if (c.sides) d->setObject(c.sides, QStringLiteral("sides"));
        if (c.isOn) d->setObject(c.isOn, QStringLiteral("isOn"));
        EXPECT_EQ(countingTable().change(changed, *d->copy()), c.changed) << c.what;
        EXPECT_EQ(changed.sides, c.storedSides) << c.what;
        EXPECT_EQ(changed.isOn, c.storedOn) << c.what;
    }
}

namespace {

// Seventeen integer fields: tables of sixteen rows are bound in place, longer ones in a vector of their own.
struct Wide {
    long f0 = 0, f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, f6 = 0, f7 = 0, f8 = 0, f9 = 0, f10 = 0, f11 = 0, f12 = 0, f13 = 0, f14 = 0, f15 = 0, f16 = 0;
    // Reads a field by number without going through a table, so the checks do not rest on the code
    // they test. The index must lie in 0 to 16.
    long at(int i) const
    {
        const long values[] = {f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16};
        return values[i];
    }
};

// The number is both quoted and pasted: KES_WIDE_ROW(3) gives the name "f3" and the member
// &Wide::f3, so name and member cannot drift apart.
#define KES_WIDE_ROW(n) {.name = "f" #n, .member = &Wide::f##n}
// Ends without a comma, so the list can stand alone or be followed by another row.
#define KES_WIDE_SIXTEEN_ROWS                                                                                                            \
    KES_WIDE_ROW(0), KES_WIDE_ROW(1), KES_WIDE_ROW(2), KES_WIDE_ROW(3), KES_WIDE_ROW(4), KES_WIDE_ROW(5), KES_WIDE_ROW(6), KES_WIDE_ROW(7), \
        KES_WIDE_ROW(8), KES_WIDE_ROW(9), KES_WIDE_ROW(10), KES_WIDE_ROW(11), KES_WIDE_ROW(12), KES_WIDE_ROW(13), KES_WIDE_ROW(14),        \
        KES_WIDE_ROW(15)

const KesFieldTable<Wide> &sixteenRows()
{
    static const KesFieldTable<Wide> t{KesAttributeGroup_Other, rules(), {KES_WIDE_SIXTEEN_ROWS}};
    return t;
}

// One row more than the table above, which puts it just past the bound of sixteen.
const KesFieldTable<Wide> &seventeenRows()
{
    static const KesFieldTable<Wide> t{KesAttributeGroup_Other, rules(), {KES_WIDE_SIXTEEN_ROWS, KES_WIDE_ROW(16)}};
    return t;
}

#undef KES_WIDE_SIXTEEN_ROWS
#undef KES_WIDE_ROW

} // namespace

// Every row reaches its own member on both sides of the size bound in place,
// and no row beyond the table's is touched.
TEST(KesFieldTable, EveryRowIsBoundToItsOwnMemberWhateverTheTableSize)
{
    struct Row {
        const char *name;
        const KesFieldTable<Wide> &table;
        int rows;
    };
    const Row rows[] = {{"sixteen rows", sixteenRows(), 16}, {"seventeen rows", seventeenRows(), 17}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto all = ns::MutableDictionary::dictionary();
        // All 17 names are given to both tables. The values run from 100 to 116 and differ from
        // one another, so two rows bound to each other's members would show.
        for (int i = 0; i < 17; ++i) all->setObject(ns::Number::numberWithInteger(100 + i), QStringLiteral("f%1").arg(i));
        Wide parts;
        EXPECT_TRUE(row.table.change(parts, *all->copy()));
        // For the table of sixteen rows f16 is not a known name, so it keeps its 0 although the
        // changes hold 116 for it.
        for (int i = 0; i < 17; ++i) EXPECT_EQ(parts.at(i), i < row.rows ? 100 + i : 0) << "f" << i;

        const std::vector<KesAttributePtr> list = row.table.attributes(parts);
        ASSERT_EQ(list.size(), static_cast<std::size_t>(row.rows));
        for (int i = 0; i < row.rows; ++i) {
            EXPECT_EQ(list[i]->name(), QStringLiteral("f%1").arg(i));
            EXPECT_EQ(kes_cast<ns::Number>(list[i]->value())->integerValue(), 100 + i);
        }
        // The last row is the one nearest the bound: f15 with 115 in the first table, f16 with 116
        // in the second.
        const auto last = kes_cast<ns::Number>(row.table.valueForName(parts, QStringLiteral("f%1").arg(row.rows - 1)));
        ASSERT_TRUE(last);
        EXPECT_EQ(last->integerValue(), 100 + row.rows - 1);
    }
}
