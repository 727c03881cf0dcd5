/*
 * Checks parameters that expose a layer's attribute under a name of their own, from the plain
 * values up to the menus that offer them. The first tests need no scene: they build and split
 * argument names and compare, copy and change parameters and targets. Next a parameter is resolved
 * against a small scene, since the attribute's type, and with it the argument's prefix, is known
 * only there. The coding test edits the written JSON by hand to stand for older or damaged
 * documents. The menu tests share one layer tree and read the items back through helpers that
 * unpack the dictionary in an item's event.
 */
#include "KesTestParameterScene.h"
#include "KesTestStoredForms.h"
#include "KesTestSupport.h"
#include "model/KesCommand.h"
#include "model/KesModelRegistry.h"
#include "model/KesMenuItem.h"
#include "model/KesParameter.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

// The model sends the editor's command numbers without seeing its table.
static_assert(long(KesParameterCommand_Hover) == long(KesCommand_HoverWithCommand));
// The two constants belong to different enumerations, so both sides are cast to long before they
// are compared. A number changed on one side alone stops the build instead of sending the wrong
// command.
static_assert(long(KesParameterCommand_AddParameter) == long(KesCommand_AddParameter));
static_assert(long(KesParameterCommand_ReplaceParameter) == long(KesCommand_ReplaceParameter));

namespace {
QString q(const char *text) { return QString::fromUtf8(text); }
KesParameterPtr parameter(const char *layer, const char *attribute, const char *name)
{
    return KesParameter::parameterWithLayerName(q(layer), q(attribute), q(name));
}
} // namespace

TEST(KesParameterArgumentNames, PrefixesByType)
{
    // The numbers are the stored meaning of a type, so they are spelled out here and not taken
    // from constants. The tables are checked in both directions, because a prefix must lead back
    // to the type that produced it.
    const std::pair<long, const char *> rows[] = {{1, "argument_number_"}, {2, "argument_string_"},   {3, "argument_color_"},
                                                  {4, "argument_gradient_"}, {5, "argument_shadow_"}, {6, "argument_image_"}};
    for (const auto &[type, prefix] : rows) {
        EXPECT_EQ(KesParameter::argumentNameFromParameterName(q("Opacity"), type), q(prefix) + q("Opacity")) << type;
        EXPECT_EQ(KesParameter::typesByPrefixes().at(q(prefix)), type);
        EXPECT_EQ(KesParameter::prefixesByTypes().at(type), q(prefix));
    }
    // The loop only proves that the six rows are present. The size proves that there is no seventh
    // prefix.
    EXPECT_EQ(KesParameter::typesByPrefixes().size(), 6u);
    // 0 and 7 lie just outside the known types. They give no name at all, neither an empty string
    // nor an assertion, so a caller has to test the result.
    EXPECT_EQ(KesParameter::argumentNameFromParameterName(q("Opacity"), 0), std::nullopt);
    EXPECT_EQ(KesParameter::argumentNameFromParameterName(q("Opacity"), 7), std::nullopt);
    // Equal addresses show that the table is returned by reference and is the same object on both
    // calls.
    EXPECT_EQ(&KesParameter::typesByPrefixes(), &KesParameter::typesByPrefixes());
}

TEST(KesParameterArgumentNames, SplitAtTheFirstTwoUnderscores)
{
    struct Row {
        const char *argument;
        long type;
        const char *name;
    };
    // The text between the first two underscores picks the type, and all that follows is the name.
    // "argument_number_My_Size" gives "number", so type 1, and "My_Size"; "argument_string__"
    // leaves "_" as the name. An unknown word such as "foo" still splits and counts as well
    // formed, but its type is 0.
    const Row rows[] = {
        {"argument_number_Opacity", 1, "Opacity"},
        {"argument_image_Picture", 6, "Picture"},
        {"argument_color_Fill Color", 3, "Fill Color"},
        {"argument_foo_Bar", 0, "Bar"},
        // A parameter's own underscores stay in its name.
        {"argument_number_My_Size", 1, "My_Size"},
        {"argument_string__", 2, "_"},
        {"argument_number_", 1, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.argument);
        // Starts at a value that no row expects. With 0 here, the "argument_foo_Bar" row would
        // pass even if the type were never written.
        long type = -1;
        EXPECT_EQ(KesParameter::parameterNameAndType(&type, q(row.argument)), q(row.name));
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(KesParameter::typeFromArgumentName(q(row.argument)), row.type);
        EXPECT_EQ(KesParameter::parameterNameFromArgumentName(q(row.argument)), q(row.name));
        EXPECT_TRUE(KesParameter::isWellFormedArgumentName(q(row.argument)));
        // The display name of an argument is its parameter's name.
        EXPECT_EQ(KesAttribute::displayNameForAttributeName(q(row.argument)), q(row.name));
    }
    // Names that cannot be split are broken invariants (stored ones are dropped on reading).
    for (const char *name : {"argument_Opacity", "argument_", "number_Opacity_X"}) {
        // The first two names have one underscore, so there is no end to the type. The third has
        // two but does not start with the argument prefix.
        SCOPED_TRACE(name);
        EXPECT_FALSE(KesParameter::isWellFormedArgumentName(q(name)));
    }
    // The two failures are told apart by their messages: a missing second underscore reports the
    // whole name, a wrong beginning reports the expected prefix. Code that handles stored names
    // can ask isWellFormedArgumentName first, which answers false without asserting.
    EXPECT_KES_ASSERTION(KesParameter::parameterNameFromArgumentName(q("argument_Opacity")),
                         "Argument's name is not in the correnct format: argument_Opacity. (opened an old document?)");
    EXPECT_KES_ASSERTION(KesParameter::parameterNameFromArgumentName(q("number_Opacity_X")), "hasPrefix: KesAttributeArgumentPrefix");
}

TEST(KesParameter, EqualityCopiesAndReplacements)
{
    const KesParameterPtr p = parameter("Card", "opacity", "Opacity");
    EXPECT_TRUE(p->isEqual(parameter("Card", "opacity", "Opacity").get()));
    EXPECT_EQ(p->hash(), parameter("Card", "opacity", "Opacity")->hash());
    // Each of the three parts is changed alone, so that an equality that skips one of them is
    // caught.
    EXPECT_FALSE(p->isEqual(parameter("Card", "opacity", "Alpha").get()));
    EXPECT_FALSE(p->isEqual(parameter("Other", "opacity", "Opacity").get()));
    EXPECT_FALSE(p->isEqual(parameter("Card", "rotation", "Opacity").get()));
    // An object of another class compares unequal, even the parameter's own target with the same
    // layer and attribute.
    EXPECT_FALSE(p->isEqual(p->target().get()));
    const auto duplicate = kes_cast<KesParameter>(p->duplicate());
    ASSERT_TRUE(duplicate);
    EXPECT_NE(duplicate.get(), p.get());
    EXPECT_TRUE(duplicate->isEqual(p.get()));
    // Replacing a part with the value it already has returns the receiver itself, so the pointers
    // are compared, not the contents. A real change returns another parameter with the remaining
    // parts carried over.
    EXPECT_EQ(p->replacingName(q("Opacity")).get(), p.get());
    EXPECT_EQ(p->replacingLayerName(q("Card")).get(), p.get());
    const KesParameterPtr renamed = p->replacingName(q("Alpha"));
    EXPECT_EQ(renamed->name(), q("Alpha"));
    EXPECT_EQ(renamed->layerName(), q("Card"));
    EXPECT_EQ(renamed->attributeName(), q("opacity"));
    const KesParameterPtr moved = p->replacingLayerName(q("Box"));
    EXPECT_EQ(moved->layerName(), q("Box"));
    EXPECT_EQ(moved->name(), q("Opacity"));
    // Asked after the replacements above: renaming made a new object and left p with its old name.
    EXPECT_TRUE(p->description().contains(q("Opacity")));
}

TEST(KesParameterTarget, ComparesByNamesAndHashesAlike)
{
    const KesParameterTargetPtr t = KesParameterTarget::targetWithLayerName(q("Card"), q("opacity"));
    const KesParameterTargetPtr copy = t->copy();
    EXPECT_NE(copy.get(), t.get());
    EXPECT_TRUE(copy->isEqual(t.get()));
    // The hash is 0 for two targets that differ, so it says nothing about equality. It still keeps
    // the rule that equal objects hash alike, and it does not shift when a setter changes the
    // target.
    EXPECT_EQ(t->hash(), 0u);
    EXPECT_EQ(KesParameterTarget::targetWithLayerName(q("X"), q("y"))->hash(), 0u);
    EXPECT_FALSE(t->isEqual(parameter("Card", "opacity", "Opacity").get()));
    // Unlike replacingLayerName on a parameter, this makes a new target even when the layer name
    // stays the same. Callers cannot use the pointer to see whether something changed.
    const KesParameterTargetPtr moved = t->targetByChangingLayerName(q("Card"));
    EXPECT_NE(moved.get(), t.get());
    EXPECT_TRUE(moved->isEqual(t.get()));
    // Targets can be changed in place, so the copy must share nothing with its source: t keeps
    // "Card" after the copy has become "Box".
    copy->setLayerName(q("Box"));
    EXPECT_FALSE(copy->isEqual(t.get()));
    EXPECT_EQ(t->layerName(), q("Card"));
    copy->setAttributeName(q("rotationZ"));
    EXPECT_EQ(copy->attributeName(), q("rotationZ"));
    EXPECT_TRUE(parameter("Card", "opacity", "Opacity")->target()->isEqual(t.get()));
}

TEST(KesParameter, LooksItsAttributeUpInTheScene)
{
    const KesLayerPtr card = KesLayer::layerForKind(KesLayerKind_Rectangle, q("Card"));
    // The card has to hang below the root, because the lookup by layer name searches the scene and
    // not a loose layer.
    const KesTestParameterScene scene(KesLayer::layerForKind(KesLayerKind_Root, q("Root"), {card}, nullptr));
    const KesParameterPtr p = parameter("Card", "opacity", "Opacity");
    const KesAttributePtr attribute = p->attributeInScene(scene);
    ASSERT_TRUE(attribute);
    EXPECT_EQ(attribute->name(), q("opacity"));
    // The parameter stores no type. The prefix follows from the attribute found in the scene:
    // opacity has type 1, hence "argument_number_".
    EXPECT_EQ(p->argumentNameInScene(scene), q("argument_number_Opacity"));
    EXPECT_EQ(p->target()->typeInScene(scene), 1);
    // A layer or attribute that is gone gives nothing, and no argument name.
    for (const KesParameterPtr &gone : {parameter("Gone", "opacity", "Opacity"), parameter("Card", "nothing", "Opacity")}) {
        // Either missing part ends the same way, with a null attribute and type 0. As 0 has no
        // prefix, there can be no argument name either.
        EXPECT_EQ(gone->attributeInScene(scene), nullptr);
        EXPECT_EQ(gone->argumentNameInScene(scene), std::nullopt);
        EXPECT_EQ(gone->target()->typeInScene(scene), 0);
    }
}

TEST(KesParameterCoding, StoredFormsRoundTripAndOlderTitlesAreRead)
{
    KesRegisterModelClasses();
    const KesJSONRoundTrip r = kesWriteReadWrite(parameter("Card", "opacity", "Opacity"));
    ASSERT_TRUE(r.object) << r.error.message.toStdString();
    // The bytes of the second writing must equal those of the first, so reading loses nothing and
    // the key order is stable.
    EXPECT_EQ(r.second, r.first);
    EXPECT_TRUE(r.object->isEqual(parameter("Card", "opacity", "Opacity").get()));
    EXPECT_LT(r.first.indexOf("\"layerName\""), r.first.indexOf("\"attributeName\""));
    EXPECT_LT(r.first.indexOf("\"attributeName\""), r.first.indexOf("\"name\""));

    // The cast turns an object of another class into null, so a null result covers both a failed
    // read and a wrong class.
    const auto read = [](QByteArray json, KesError *error) { return kes_cast<KesParameter>(KesJSONDecoder::objectFromJSONData(json, error)); };
    KesError error;
    // "title" wins over "name", and is written back as "name".
    QByteArray titled = r.first;
    // The edits work on the raw bytes and rely on there being no space after the colon. If the
    // writer's layout changed, nothing would be replaced, the name would stay "Opacity" and the
    // check below would fail.
    titled.replace("\"name\":\"Opacity\"", "\"name\":\"Opacity\",\"title\":\"Old\"");
    const KesParameterPtr old = read(titled, &error);
    ASSERT_TRUE(old) << error.message.toStdString() << titled.constData();
    EXPECT_EQ(old->name(), q("Old"));
    const QByteArray rewritten = KesJSONCoder::jsonDataForObject(old, &error);
    EXPECT_TRUE(rewritten.contains("\"name\":\"Old\"")) << rewritten.constData();
    EXPECT_FALSE(rewritten.contains("\"title\""));
    // Missing keys read as absent strings and stay absent when written again.
    QByteArray bare = r.first;
    // Renaming the key makes the layer name missing and at the same time adds a key the reader
    // does not know, which must not stop it.
    bare.replace("\"layerName\"", "\"layerNameX\"");
    const KesParameterPtr absent = read(bare, &error);
    ASSERT_TRUE(absent) << error.message.toStdString();
    EXPECT_EQ(absent->layerName(), std::nullopt);
    EXPECT_EQ(absent->name(), q("Opacity"));
    EXPECT_FALSE(KesJSONCoder::jsonDataForObject(absent, &error).contains("\"layerName\""));
    // A name that is no string is refused.
    QByteArray numbered = r.first;
    numbered.replace("\"name\":\"Opacity\"", "\"name\":3");
    // A fresh error, so that a message left by an earlier read cannot satisfy the last check.
    KesError refusal;
    EXPECT_EQ(read(numbered, &refusal), nullptr);
    EXPECT_FALSE(refusal.message.isEmpty());
}

// ---- menus

namespace {
// The tree is Root with Card and Group, and Group holds Box. Members are initialised in the order
// they are declared, so box must stay above group, and card and group above root; otherwise a
// parent would take in a pointer that is not yet set.
struct MenuScene {
    KesLayerPtr card = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Card"));
    KesLayerPtr box = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Box"));
    KesLayerPtr group = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("Group"), {box}, nullptr);
    KesLayerPtr root = KesLayer::layerForKind(KesLayerKind_Root, QStringLiteral("Root"), {card, group}, nullptr);

    // Makes a new scene on each call around the same layers, so one test can look at the tree with
    // different parameters.
    std::shared_ptr<const KesTestParameterSceneNavigator> navigator(std::vector<KesParameterPtr> parameters = {}) const
    {
        return KesTestParameterSceneNavigator::navigatorWithScene(KesTestParameterScene(root, std::move(parameters)));
    }
};

// An item without an event, or whose data is no dictionary, yields a shared empty dictionary, so
// callers need no null check. The result is a reference that owns nothing: the item must outlive
// it.
const ns::Dictionary &dataOf(const KesMenuItemPtr &item)
{
    static const ns::DictionaryPtr none = ns::Dictionary::dictionary();
    const auto data = item->event() ? kes_cast<ns::Dictionary>(item->event()->data) : nullptr;
    return data ? *data : *none;
}
// A missing key and a value that is no string both give a null QString, which compares equal to an
// empty one.
QString text(const ns::Dictionary &d, const char *key)
{
    const auto s = kes_cast<ns::String>(d.objectForKey(q(key)));
    return s ? s->text() : QString();
}
// The keys are sorted because the dictionary's own order is not part of what is tested. Expected
// lists have to be written in that sorted order too.
std::vector<QString> keysOf(const ns::Dictionary &d)
{
    std::vector<QString> keys;
    for (const KesObjectPtr &k : d.allKeys()) keys.push_back(kes_cast<ns::String>(k)->text());
    std::sort(keys.begin(), keys.end());
    return keys;
}
std::vector<QString> attributeNamesIn(const std::vector<KesMenuItemPtr> &items)
{
    std::vector<QString> names;
    for (const KesMenuItemPtr &item : items)
        if (!item->isSeparator()) names.push_back(text(dataOf(item), "attributeName"));
    return names;
}
bool contains(const std::vector<QString> &names, const char *name) { return std::find(names.begin(), names.end(), q(name)) != names.end(); }
// Checks the start and each pair of neighbours but not the end, since a menu may close with a
// separator. Callers check the last item themselves.
void expectSeparatorsOnlyBetweenItems(const std::vector<KesMenuItemPtr> &items)
{
    ASSERT_FALSE(items.empty());
    EXPECT_FALSE(items.front()->isSeparator());
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_FALSE(items[i]->isSeparator() && items[i - 1]->isSeparator()) << "two separators at " << i;
}
} // namespace

TEST(KesParameterMenus, OfferALayersAnimatableAttributesToAdd)
{
    const MenuScene s;
    const auto scene = s.navigator();
    const std::vector<KesMenuItemPtr> items = KesParameter::menuItemsForAvailableParametersForLayer(*scene->navigatorToLayer(s.card));
    expectSeparatorsOnlyBetweenItems(items);
    EXPECT_FALSE(items.back()->isSeparator());
    std::size_t offered = 0;
    for (const KesMenuItemPtr &item : items) {
        if (item->isSeparator()) continue;
        ++offered;
        ASSERT_TRUE(item->event());
        EXPECT_EQ(item->event()->command, 230);
        // Adding sends exactly these two keys. Replacing sends "old" and "parameterName" as well,
        // so the full key list tells the two kinds of item apart.
        EXPECT_EQ(keysOf(dataOf(item)), (std::vector<QString>{q("attributeName"), q("layerName")}));
        EXPECT_EQ(text(dataOf(item), "layerName"), q("Card"));
        EXPECT_FALSE(item->isChecked());
        EXPECT_EQ(item->indentationLevel(), 0);
        EXPECT_EQ(item->explanation(), std::nullopt);
        EXPECT_EQ(item->title(), KesAttribute::displayNameForAttributeName(text(dataOf(item), "attributeName")));
    }
    // Exactly the animatable attributes are offered.
    std::size_t animatable = 0;
    for (const KesAttributePtr &attribute : s.card->attributes()) {
        // The comparison works both ways: an animatable attribute must be in the menu, and any
        // other must be missing from it.
        const std::vector<QString> names = attributeNamesIn(items);
        EXPECT_EQ(contains(names, attribute->name().toUtf8().constData()), attribute->isAnimated()) << attribute->name().toStdString();
        animatable += attribute->isAnimated();
    }
    // Together with the loop this rules out duplicates and items for unknown attributes, since
    // either would make the menu longer than the number of animatable attributes.
    EXPECT_EQ(offered, animatable);
    EXPECT_TRUE(contains(attributeNamesIn(items), "fill_color"));
    // A scene's background is never offered.
    const auto rootItems = KesParameter::menuItemsForAvailableParametersForLayer(*scene->navigatorToRootLayer());
    EXPECT_FALSE(contains(attributeNamesIn(rootItems), "fill_color"));
}

TEST(KesParameterMenus, NeverOpenWithASeparatorNorShowTwoInARow)
{
    const MenuScene s;
    // This overload takes the layer itself. The two null pointers mean that no attribute is left
    // out and no parameter is being replaced.
    const auto full = KesParameter::menuItemsForAvailableParametersForLayer(*s.card, nullptr, nullptr);
    // The attributes of each group, between the separators.
    std::vector<std::unordered_set<QString>> groups(1);
    for (const KesMenuItemPtr &item : full) {
        // A separator opens the next group, so A, B, separator, C gives {A, B} and {C}. The vector
        // starts with one group because the first item comes before any separator.
        if (item->isSeparator()) groups.emplace_back();
        else groups.back().insert(text(dataOf(item), "attributeName"));
    }
    // With fewer than three groups, index 1 would be the last group and no longer a middle one.
    ASSERT_GE(groups.size(), 3u);
    // Leaving out the first, a middle and the last group.
    for (std::size_t g : {std::size_t(0), std::size_t(1), groups.size() - 1}) {
        SCOPED_TRACE(g);
        // The group's names are passed as the attributes already used, which empties that group.
        // For groups of 2, 3 and 4 the full menu has 9 items and 2 separators, 11 in all. Without
        // the middle group 11 - 3 - 1 = 7 remain; without the last, 11 - 4 = 7, the separator
        // included.
        const auto items = KesParameter::menuItemsForAvailableParametersForLayer(*s.card, &groups[g], nullptr);
        expectSeparatorsOnlyBetweenItems(items);
        // One separator fewer, except after the last group.
        EXPECT_EQ(items.size(), full.size() - groups[g].size() - (g == groups.size() - 1 ? 0 : 1));
        // A last group without items leaves its separator at the end.
        EXPECT_EQ(items.back()->isSeparator(), g == groups.size() - 1);
    }
}

TEST(KesParameterMenus, LeaveOutExposedAttributesUnlessReplacingTheirOwnParameter)
{
    const MenuScene s;
    const KesParameterPtr p = parameter("Card", "opacity", "Opacity");
    const KesParameterPtr other = parameter("Box", "opacity", "Box Opacity");
    const auto scene = s.navigator({p, other});
    // Names are kept per layer. Both parameters expose "opacity", yet they give two entries, so
    // one layer's use does not hide the attribute on another.
    const KesParameter::AttributeNamesByLayerName used = KesParameter::usedAttributesByLayerNameInScene(*scene);
    EXPECT_EQ(used.size(), 2u);
    EXPECT_EQ(used.at(q("Card")), (std::unordered_set<QString>{q("opacity")}));

    // Adding: what a parameter exposes is not offered.
    EXPECT_FALSE(contains(attributeNamesIn(KesParameter::menuItemsForAvailableParametersForLayer(*scene->navigatorToLayer(s.card))), "opacity"));
    EXPECT_TRUE(contains(attributeNamesIn(KesParameter::menuItemsForAvailableParametersForLayer(*scene->navigatorToLayer(s.card))), "rotationZ"));

    // Replacing p: p's own attribute is offered ticked, the same name on another layer's parameter is not.
    const auto replacing = KesParameter::menuItemsForAvailableParametersForLayer(*scene->navigatorToLayer(s.card), p);
    std::size_t ticked = 0;
    for (const KesMenuItemPtr &item : replacing) {
        if (item->isSeparator()) continue;
        const ns::Dictionary &data = dataOf(item);
        EXPECT_EQ(item->event()->command, 232);
        EXPECT_EQ(keysOf(data), (std::vector<QString>{q("attributeName"), q("layerName"), q("old"), q("parameterName")}));
        // The item carries the very parameter to be replaced, not an equal copy, so the pointers
        // are compared.
        EXPECT_EQ(data.objectForKey(q("old")).get(), p.get());
        EXPECT_EQ(text(data, "parameterName"), q("Opacity"));
        EXPECT_EQ(item->isChecked(), text(data, "attributeName") == q("opacity"));
        ticked += item->isChecked();
    }
    // The check inside the loop would also hold if opacity were missing from the menu. Counting
    // one tick proves that it is there.
    EXPECT_EQ(ticked, 1u);
    // On Box, opacity is exposed by the other parameter, so replacing p does not bring it back.
    // The exception is tied to p's layer as well as to the attribute's name.
    EXPECT_FALSE(contains(attributeNamesIn(KesParameter::menuItemsForAvailableParametersForLayer(*scene->navigatorToLayer(s.box), p)), "opacity"));
}

TEST(KesParameterMenus, SceneMenuHasOneHoveringSubmenuPerLayerRootLast)
{
    const MenuScene s;
    const KesParameterPtr p = parameter("Card", "opacity", "Opacity");
    const auto scene = s.navigator({p});
    // The null parameter stands for adding, p for replacing it.
    for (const KesParameterPtr &replaced : {KesParameterPtr(), p}) {
        SCOPED_TRACE(replaced ? "replacing" : "adding");
        const auto items = KesParameter::menuItemsForAvailableParametersForSceneNavigator(*scene, replaced);
        // Layers come in tree order with a group before its children, so Box follows Group; the
        // root that contains them all is moved to the end.
        const char *order[] = {"Card", "Group", "Box", "Root"};
        ASSERT_EQ(items.size(), 4u);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto submenu = kes_cast<KesMenuItemSubmenu>(items[i]);
            ASSERT_TRUE(submenu);
            EXPECT_EQ(submenu->title(), q(order[i]));
            EXPECT_EQ(submenu->event(), std::nullopt);
            EXPECT_EQ(submenu->explanation(), std::nullopt);
            EXPECT_EQ(submenu->decoration(), KesMenuItemDecoration_Plain);
            // Both events are optional, so they are checked before the lines below read them.
            ASSERT_TRUE(submenu->openEvent() && submenu->closeEvent());
            EXPECT_EQ(submenu->openEvent()->command, 10);
            EXPECT_EQ(submenu->closeEvent()->command, 10);
            // Opening names a layer through its navigator; closing uses the same command without
            // data, so the data alone tells the two apart.
            EXPECT_EQ(submenu->closeEvent()->data, nullptr);
            const auto data = kes_cast<ns::Dictionary>(submenu->openEvent()->data);
            ASSERT_TRUE(data);
            const auto navigator = std::dynamic_pointer_cast<const KesParameterLayerNavigator>(data->objectForKey(q("navigator")));
            ASSERT_TRUE(navigator);
            EXPECT_EQ(navigator->layer()->name(), q(order[i]));
            // Each submenu is the layer's own menu with the scene's exposed attributes.
            const auto own = KesParameter::menuItemsForAvailableParametersForLayer(*navigator, replaced);
            EXPECT_EQ(attributeNamesIn(submenu->subitems()), attributeNamesIn(own));
            const int command = replaced ? 232 : 230;
            for (const KesMenuItemPtr &item : submenu->subitems())
                if (!item->isSeparator()) {
                    EXPECT_EQ(item->event()->command, command);
                }
        }
        // The first submenu belongs to Card, where p exposes opacity. It is missing while adding
        // and returns while p itself is being replaced.
        EXPECT_EQ(contains(attributeNamesIn(kes_cast<KesMenuItemSubmenu>(items[0])->subitems()), "opacity"), replaced != nullptr);
    }
}
