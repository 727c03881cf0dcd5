/*
 * Checks how two composite overrides combine the answers of the overrides they hold: one asks them
 * in order and keeps the first answer, the other interpolates between a source and a target by a
 * phase. Both are fed by a table-driven override that answers null for what it does not hold,
 * because null is how an override passes a question on. Numbers are read back through a helper
 * that turns a missing answer into a sentinel, so a lost answer fails the comparison instead of
 * crashing.
 */
#include "editor/KesJointOverride.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Answers a number for named attributes and for given providers.
class TableOverride final : public KesContextOverride {
public:
    TableOverride(std::map<QString, double> attributes, QSet<QString> scenes, const KesValueProvider *provider = nullptr, double providerValue = 0)
        : m_attributes(std::move(attributes)), m_scenes(std::move(scenes)), m_provider(provider), m_providerValue(providerValue) {}
    KesValuePtr valueForAttribute(const QString &attribute, const QString &, const QString &) const override
    {
        ++asked;
        const auto it = m_attributes.find(attribute);
        return it == m_attributes.end() ? nullptr : KesNumber::numberWithValue(it->second);
    }
    KesValuePtr valueForValueProvider(const KesValueProvider *provider) const override
    {
        // The null test matters because m_provider is null by default: without it a null question
        // would match and be answered with a number.
        return provider && provider == m_provider ? KesNumber::numberWithValue(m_providerValue) : nullptr;
    }
    QSet<QString> affectedSceneNames() const override { return m_scenes; }
    mutable int asked = 0;

private:
    std::map<QString, double> m_attributes;
    QSet<QString> m_scenes;
    // Compared by address and not followed here, so the provider's own value plays no part in the
    // answer.
    const KesValueProvider *m_provider;
    double m_providerValue;
};

// The sentinel -999 is in none of the tables below, so it cannot be mistaken for a real answer.
double number(const KesValuePtr &value)
{
    const auto n = std::dynamic_pointer_cast<const KesNumber>(value);
    return n ? n->doubleValue() : -999;
}

} // namespace

TEST(KesJointOverride, AsksInOrderAndTheFirstAnswerWins)
{
    const KesJointOverride none;
    EXPECT_EQ(none.valueForAttribute("left", "L", "S"), nullptr);
    EXPECT_EQ(none.valueForValueProvider(nullptr), nullptr);
    EXPECT_TRUE(none.affectedSceneNames().isEmpty());

    const KesNumberPtr provider = KesNumber::numberWithValue(7);
    const auto symbol = std::make_shared<const TableOverride>(std::map<QString, double>{{"left", 1}}, QSet<QString>{"Symbol"}, provider.get(), 5);
    const auto base = std::make_shared<const TableOverride>(std::map<QString, double>{{"left", 2}, {"top", 3}}, QSet<QString>{"Base", "Symbol"},
                                                            provider.get(), 6);
    const KesJointOverride joint({symbol, base});
    EXPECT_EQ(number(joint.valueForAttribute("left", "L", "S")), 1) << "both answer: the first";
    // Has to be checked before the question for top, which does reach base and raises its count.
    EXPECT_EQ(base->asked, 0) << "later overrides are not asked once one answers";
    EXPECT_EQ(number(joint.valueForAttribute("top", "L", "S")), 3) << "only the second answers";
    EXPECT_EQ(joint.valueForAttribute("width", "L", "S"), nullptr);
    EXPECT_EQ(number(joint.valueForValueProvider(provider.get())), 5);
    EXPECT_EQ(joint.affectedSceneNames(), (QSet<QString>{"Symbol", "Base"}));
}

TEST(KesInterpolatedOverride, MixesBothAnswersAndPassesALoneOneUnchanged)
{
    const auto source = std::make_shared<const TableOverride>(std::map<QString, double>{{"left", 10}, {"top", 4}}, QSet<QString>{"A"});
    const auto target = std::make_shared<const TableOverride>(std::map<QString, double>{{"left", 20}, {"width", 8}}, QSet<QString>{"B"});
    for (double phase : {0.0, 0.25, 1.0}) {
        SCOPED_TRACE(phase);
        const KesInterpolatedOverride mixed(source, target, phase);
        // The expected value comes from KesNumber's own interpolation between 10 and 20, so the
        // override is held to the same arithmetic at both ends and in between.
        const KesValuePtr expected = KesNumber::numberWithValue(10)->interpolateToValue(KesNumber::numberWithValue(20), phase);
        EXPECT_EQ(number(mixed.valueForAttribute("left", "L", "S")), number(expected));
        EXPECT_EQ(number(mixed.valueForAttribute("top", "L", "S")), 4) << "only the source answers";
        EXPECT_EQ(number(mixed.valueForAttribute("width", "L", "S")), 8) << "only the target answers";
        EXPECT_EQ(mixed.valueForAttribute("height", "L", "S"), nullptr);
    }
    // A missing target counts as one that does not answer: left stays 10 at phase 0.5.
    const KesInterpolatedOverride sourceOnly(source, nullptr, 0.5);
    EXPECT_EQ(number(sourceOnly.valueForAttribute("left", "L", "S")), 10);
    EXPECT_EQ(sourceOnly.affectedSceneNames(), QSet<QString>{"A"});
    EXPECT_EQ((KesInterpolatedOverride(source, target, 0.5).affectedSceneNames()), (QSet<QString>{"A", "B"}));
    const KesInterpolatedOverride empty;
    EXPECT_EQ(empty.valueForValueProvider(nullptr), nullptr);
    EXPECT_TRUE(empty.description().contains("<null>"));
}
