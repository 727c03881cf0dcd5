/*
 * Checks navigators that point at one attribute of one layer: when two count as equivalent, how
 * one is found again in a changed model, which calls it refuses, and how it survives storing and
 * the settings. An edit through a layer navigator yields a new model and leaves the old one
 * usable. The lookup tests therefore keep a navigator into the old model and ask for its
 * counterpart in the new one.
 */
#include "KesNavigatorFixtures.h"
#include "KesTestStoredForms.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesNavigatorsRegistry.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// The scene name is fixed to S, and the layer must exist in that scene, since its navigator is
// used without a check. An unknown attribute comes back as null, so callers test the result where
// that matters.
KesLayerAttributeNavigatorPtr attributeOf(const KesModelPtr &m, const char *layer, const char *attribute)
{
    return navigatorTo(m, "S", layer)->navigatorToAttribute(QString::fromUtf8(attribute));
}

KesModelPtr twoButtons() { return model({scene("S", {group("Panel", {rect("OK"), rect("Cancel")})})}); }

} // namespace

TEST(LayerAttributeNavigator, EquivalenceGoesByNamesAcrossVersions)
{
    const KesModelPtr m = twoButtons();
    // Another version of the document: the OK button moved.
    const KesModelPtr moved = modelOf(navigatorTo(m, "S", "OK")->changeAttributes([] {
        // The lambda is called on the spot to fill the changes. They set left and not opacity, so
        // the first case compares an unedited attribute of an edited layer.
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(KesNumber::numberWithValue(30), QStringLiteral("left"));
        return changes;
    }()));
    const struct {
        const char *name;
        KesLayerAttributeNavigatorPtr a;
        KesLayerAttributeNavigatorPtr b;
        bool equivalent;
    } cases[] = {
        {"one attribute in two versions", attributeOf(m, "OK", "opacity"), attributeOf(moved, "OK", "opacity"), true},
        {"siblings of other names", attributeOf(m, "OK", "opacity"), attributeOf(m, "Cancel", "opacity"), false},
        {"two attributes of one layer", attributeOf(m, "OK", "opacity"), attributeOf(m, "OK", "left"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.a && c.b);
        EXPECT_EQ(c.a->isEquivalentTo(*c.b), c.equivalent);
    }
    EXPECT_EQ(attributeOf(m, "OK", "opacity")->layerName(), QStringLiteral("OK"));
    EXPECT_EQ(attributeOf(m, "OK", "opacity")->description(), navigatorTo(m, "S", "OK")->description() + ".ATTRIBUTE opacity");
    EXPECT_EQ(navigatorTo(m, "S", "OK")->navigatorToAttribute(QStringLiteral("noSuchAttribute")), nullptr);
}

TEST(LayerAttributeNavigator, FoundAgainByIdentityAndThenByName)
{
    const KesModelPtr m = twoButtons();
    const KesLayerAttributeNavigatorPtr old = attributeOf(m, "OK", "opacity");
    const KesModelPtr renamed = modelOf(navigatorTo(m, "S", "OK")->renameTo(QStringLiteral("Accept"), false));
    // The lookup returns a more general navigator type. A failed lookup and a result of another
    // type both end as null after the cast, so one assertion covers both.
    const auto found = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(old->equivalentNavigatorWithNewRootObject(renamed));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->layerName(), QStringLiteral("Accept"));
    // The lookup follows the layer to its new name, but equivalence compares names, and OK differs
    // from Accept.
    EXPECT_FALSE(old->isEquivalentTo(*found));
    EXPECT_EQ(old->equivalentNavigatorWithNewParent(old->parent()).get(), old.get());

    // Without its stroke the layer has no stroke width to find again; without the layer nothing is found.
    const KesLayerAttributeNavigatorPtr width = attributeOf(m, "OK", "stroke_width");
    ASSERT_TRUE(width);
    // The layer itself stays in this model, so the null result comes from the missing attribute,
    // not from a missing layer.
    const KesModelPtr noStroke = modelOf(navigatorTo(m, "S", "OK")->replaceWith(layerNamed(m, "OK")->replacingStroke(nullptr)));
    EXPECT_EQ(width->equivalentNavigatorWithNewRootObject(noStroke), nullptr);
    const KesModelPtr removed = modelOf(navigatorTo(m, "S", "Panel")->removeSublayers({layerNamed(m, "OK")}));
    EXPECT_EQ(old->equivalentNavigatorWithNewRootObject(removed), nullptr);
}

TEST(LayerAttributeNavigator, RefusesEditsAndDetachedUse)
{
    const KesLayerAttributeNavigatorPtr opacity = attributeOf(twoButtons(), "OK", "opacity");
    const KesObjectPtr value = KesNumber::numberWithValue(1);
    EXPECT_NE(failureOf([&] { opacity->replaceWith(value); }).find("should not be used for mutating model. Use KesLayerNavigator instead."), std::string::npos);
    EXPECT_NE(failureOf([&] { opacity->replaceWith(value, KesNavigator::identityParentMap()); }).find("should not be used for editing model."), std::string::npos);
    EXPECT_NE(failureOf([&] { opacity->equivalentNavigatorWithNewParent(nullptr); }).find("we do not support \"detached\" layer attribute navigators."),
              std::string::npos);
    // Here the parent is a real layer and the value is a plain number, so the attribute check is
    // what fails. The next call turns this round: a real attribute with a null parent.
    EXPECT_NE(failureOf([&] { KesLayerAttributeNavigator::navigatorWithAttribute(value, opacity->parentLayer()); }).find("Attribute should be a KesAttribute instance"),
              std::string::npos);
    EXPECT_NE(failureOf([&] { KesLayerAttributeNavigator::navigatorWithAttribute(opacity->attribute(), nullptr); }).find("parent must not be nil"), std::string::npos);
}

TEST(LayerAttributeNavigator, StoredFormAndSettingsEntry)
{
    KesRegisterNavigatorsClasses();
    const KesModelPtr m = twoButtons();
    const KesLayerAttributeNavigatorPtr opacity = attributeOf(m, "OK", "opacity");
    KesError error;
    const std::vector<QByteArray> texts = kesEncodeStored(opacity, &error);
    ASSERT_FALSE(texts.empty()) << error.message.toStdString();
    const auto read = kesDecodeFirst<KesLayerAttributeNavigator>(texts, &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    EXPECT_TRUE(read->isEquivalentTo(*opacity));
    // Equivalence goes by names, so the stored texts are compared too: encoding what was read must
    // give the same byte arrays in the same order.
    EXPECT_EQ(kesEncodeStored(read, &error), texts);

    // The settings keep it through an entry that follows it into newer models.
    const KesSettingsNavigatorPtr entry = KesMasterHookSettingsEntry::entryWithNavigator(opacity);
    EXPECT_EQ(entry->rootObject().get(), m.get());
    EXPECT_TRUE(entry->isEqual(KesMasterHookSettingsEntry::entryWithNavigator(opacity).get()));
    const KesModelPtr renamed = modelOf(navigatorTo(m, "S", "OK")->renameTo(QStringLiteral("Accept"), false));
    const KesSettingsNavigatorPtr followed = entry->equivalentNavigatorWithNewRootObject(*renamed);
    ASSERT_TRUE(followed);
    EXPECT_EQ(KesMasterHookSettingsEntry::navigatorOfEntry(followed.get())->layerName(), QStringLiteral("Accept"));
    const KesModelSettingsPtr settings = KesModelSettings::modelSettings()->addingEmptyMasterHooks({entry});
    // This has to stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(KesMasterHookSettingsEntry::navigatorsOfEntries(settings->emptyMasterHooks()).size(), 1u);
    // Compared by pointer: the settings give back the navigator that went in, not an equivalent
    // copy.
    EXPECT_EQ(KesMasterHookSettingsEntry::navigatorsOfEntries(settings->emptyMasterHooks()).front().get(), opacity.get());
}
