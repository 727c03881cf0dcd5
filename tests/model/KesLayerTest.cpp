/*
 * Checks that a layer is edited by asking it for another one: each replacing call answers a new
 * layer, or the receiver when nothing changed, so many checks compare addresses. The tests build
 * layers with rect() or layerForKind(), and where a part must be wrong or unusual they take
 * parts(), alter it and rebuild with layerWithParts(), which runs the validity checks. For a
 * replaced list of sublayers, KesLayerDiff serves as the reference for what must fail, what counts
 * as a change and where the selection goes. The coding tests write a layer to JSON through one
 * KesCosmos, edit the text and read it into another.
 */
#include "KesTestLayerContext.h"
#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "geometry/KesGeometryShapes.h"
#include "platform/core/KesDynamicType.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLayer.h"
#include "model/KesLayerDiff.h"
#include "model/KesSymbol.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

using kes_test_document::changes;
using kes_test_document::rect;

TEST(KesLayer, EqualityKeyFollowsTheNameAndKind)
{
    const KesLayerPtr oval = KesLayer::layerForKind(KesLayerKind_Oval, QStringLiteral("Oval"));
    // The name given is equal in text to the one held, so no new layer is made.
    EXPECT_EQ(oval->replacingName(QStringLiteral("Oval")).get(), oval.get());
    const KesLayerPtr renamed = oval->replacingName(QStringLiteral("Oval 2"));
    // The key is the name, then ##, then the kind's number: 1 for an oval, 0 for a rectangle. A
    // rename therefore changes the key, while the identity checked next stays as it was.
    EXPECT_EQ(renamed->equalityKey(), QStringLiteral("Oval 2##1"));
    EXPECT_TRUE(KesIsEqual(renamed->redovovID(), oval->redovovID()));
    EXPECT_EQ(rect("Button")->equalityKey(), QStringLiteral("Button##0"));
}

TEST(KesLayer, ReplacingComparesGeometryByEqualityAndStylesByInstance)
{
    const KesLayerPtr layer = rect("A");
    // Handing a layer the part it already holds answers the receiver.
    EXPECT_EQ(layer->replacingGeometry(layer->geometry()).get(), layer.get());
    // The default fill is another object than the one this layer holds, and that alone is enough
    // for a new layer.
    EXPECT_NE(layer->replacingFill(KesFill::defaultFill()).get(), layer.get());
    EXPECT_EQ(layer->replacingFill(layer->fill()).get(), layer.get());
    EXPECT_EQ(layer->replacingIsMask(false).get(), layer.get());
    // A clone is a separate layer that does not compare equal to its source, yet it shares the
    // geometry object instead of copying it.
    const KesLayerPtr clone = layer->clone();
    EXPECT_NE(clone.get(), layer.get());
    EXPECT_FALSE(clone->isEqual(layer.get()));
    EXPECT_EQ(clone->geometry().get(), layer->geometry().get());
    // The animation group cannot be cleared by passing null; the call asserts.
    EXPECT_KES_ASSERTION(layer->replacingAnimationGroup(nullptr), "Animation group must not be nil when replacing old animation group");
}

TEST(KesLayer, ValidityMessages)
{
    // One faulty part is set at a time, so that each message can be traced to its own check.
    KesLayer::Parts parts = rect("A")->parts();
    parts.name = QString(QLatin1String(""));
    EXPECT_KES_ASSERTION(KesLayer::layerWithParts(parts), "Layer Name must not be empty string");
    // A default-constructed QString is null, which the check reports with a message of its own.
    parts.name = QString();
    EXPECT_KES_ASSERTION(KesLayer::layerWithParts(parts), "Layer Name must not be nil!");
    // Fresh parts bring back a valid name, so the failure that follows is down to the edited
    // sublayer, which must be found among the sublayers.
    parts = rect("A")->parts();
    parts.editedSublayer = rect("B");
    EXPECT_KES_ASSERTION(KesLayer::layerWithParts(parts), "Edited sublayer isn't a sublayer.");
    parts = rect("A")->parts();
    parts.selectedSublayers = {rect("B")};
    EXPECT_KES_ASSERTION(KesLayer::layerWithParts(parts), "Selected sublayers must only contain objects that are sublayers of this layer.");
    parts = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("G"))->parts();
    // replacingIsMask(true) is accepted on the lone rectangle; the mask is refused once it sits
    // among the sublayers of a group.
    parts.sublayers = {rect("M")->replacingIsMask(true)};
    EXPECT_KES_ASSERTION(KesLayer::layerWithParts(parts), "3D groups don\u2019t support masks");
    // Emptying the sublayers takes the mask fault away. What is left is a rectangle's geometry in
    // a layer of the group kind, which needs a transform.
    parts.sublayers = {};
    parts.geometry = KesLayer::defaultGeometryForKind(KesLayerKind_Rectangle);
    EXPECT_KES_ASSERTION(KesLayer::layerWithParts(parts), "Required for Transform3D layers.");
}

// The selection is checked against the sublayers for a few selected (each
// looked for) as for many (a set): a member repeated passes, one stranger
// anywhere in the selection fails.
TEST(KesLayer, ASelectionHoldsOnlySublayers)
{
    KesLayerArray sublayers;
    for (int i = 0; i < 40; ++i) sublayers.push_back(rect(qPrintable(QStringLiteral("S%1").arg(i))));
    const KesLayerPtr stranger = rect("Stranger");
    // Copies a run of the sublayers. from + count must stay within the forty, as 10 + 16 = 26 and
    // 5 + 30 = 35 do.
    const auto members = [&](int from, int count) { return KesLayerArray(sublayers.begin() + from, sublayers.begin() + from + count); };
    // The list is taken by value, so adding a layer leaves the caller's list alone. The stranger
    // goes last: fifteen members and the stranger make a selection of sixteen, the same size as
    // the valid case above it.
    const auto with = [](KesLayerArray list, const KesLayerPtr &layer) {
        list.push_back(layer);
        return list;
    };
    const struct {
        const char *what;
        KesLayerArray selected;
        bool valid;
    } cases[] = {
        {"the last sublayer", {sublayers.back()}, true},
        {"a few, one repeated", {sublayers[3], sublayers[39], sublayers[3]}, true},
        {"sixteen", members(10, 16), true},
        {"many", members(2, 30), true},
        {"a stranger alone", {stranger}, false},
        {"a stranger after a few", with(members(0, 5), stranger), false},
        {"a stranger among sixteen", with(members(0, 15), stranger), false},
        {"a stranger after many", with(members(5, 30), stranger), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        KesLayer::Parts parts = rect("P", sublayers)->parts();
        parts.selectedSublayers = c.selected;
        if (c.valid) {
            // A repeated member is kept and not folded into one: selecting S3, S39, S3 stores
            // three entries.
            EXPECT_EQ(KesLayer::layerWithParts(parts)->selectedSublayers().size(), c.selected.size());
        } else {
            EXPECT_KES_ASSERTION(KesLayer::layerWithParts(parts), "Selected sublayers must only contain objects that are sublayers of this layer.");
        }
    }
}

TEST(KesLayer, ReplacingSublayersCarriesSelectionByIdentity)
{
    const KesLayerPtr a = rect("A"), b = rect("B");
    const KesLayerPtr parent = rect("P", {a, b})->replacingSelectedSublayers({b}, b);
    // Locking b makes another object with b's identity. That identity is the link by which the
    // selection can move from b to its replacement.
    const KesLayerPtr edited = b->replacingIsLocked(true);
    // One pass gives a const list, which has to be copied, and the other a temporary that may be
    // taken over. Both must carry the selection along.
    for (const bool handedOver : {false, true}) {
        const KesLayerArray list = {a, edited};
        const KesLayerPtr next = handedOver ? parent->replacingSublayers(KesLayerArray(list)) : parent->replacingSublayers(list);
        ASSERT_EQ(next->sublayers().size(), 2u);
        EXPECT_EQ(next->sublayers()[1].get(), edited.get());
        ASSERT_EQ(next->selectedSublayers().size(), 1u);
        EXPECT_EQ(next->selectedSublayers()[0].get(), edited.get());
        EXPECT_EQ(next->editedSublayer().get(), edited.get());
    }
    const KesLayerPtr next = parent->replacingSublayers({a, edited});
    // Once the layer is gone from the list, the selection empties and the edited sublayer becomes
    // null. Keeping either would break the rule that both must be sublayers.
    const KesLayerPtr removed = next->replacingSublayers({a});
    EXPECT_TRUE(removed->selectedSublayers().empty());
    EXPECT_EQ(removed->editedSublayer(), nullptr);
    // The same objects in the same order are no change, so the parent itself comes back.
    EXPECT_EQ(parent->replacingSublayers({a, b}).get(), parent.get());
    EXPECT_EQ(parent->sublayerWithID(b->redovovID()).get(), b.get());
    // The lookup covers direct sublayers and does not descend: b lies inside parent, which lies
    // inside Q, so Q answers null.
    EXPECT_EQ(rect("Q", {parent})->sublayerWithID(b->redovovID()), nullptr);
}

// With nothing selected, replacing the sublayers answers what the diff of
// the two lists says: the same layer when they are equal, else the new list;
// and fails where the diff's checks fail.
TEST(KesLayer, ReplacingUnselectedSublayersAnswersAsTheirDiff)
{
    const KesLayerPtr a = rect("A"), b = rect("B"), c = rect("C");
    const KesLayerPtr parent = rect("P", {a, b, c});
    // Rebuilds a layer under another's identity and leaves its name. With c given a's identity,
    // the names A, B, C stay distinct and the identity check is the one that fails.
    const auto sameID = [](const KesLayerPtr &layer, const KesLayerPtr &as) {
        KesLayer::Parts parts = layer->parts();
        parts.redovovID = as->redovovID();
        return KesLayer::layerWithParts(parts);
    };
    const struct {
        const char *name;
        KesLayerArray sublayers;
        const char *failure; // nil when the diff passes
    } cases[] = {
        {"an equal copy", {a, KesLayer::layerWithParts(b->parts()), c}, nullptr},
        {"one replaced", {a, b->replacingIsLocked(true), c}, nullptr},
        {"reordered", {c, a, b}, nullptr},
        {"one removed", {a, c}, nullptr},
        {"one added", {a, b, c, rect("D")}, nullptr},
        {"one renamed", {a, b->replacingName(QStringLiteral("B2")), c}, nullptr},
        {"a name twice", {a, b, rect("A")}, "_newNamesToObjects[name] == nil"},
        {"an identity twice", {a, b, sameID(c, a)}, "UUID conflict"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        if (test.failure) {
            // The diff is run first to show that it fails with this text; the layer must then fail
            // with the same one.
            EXPECT_KES_ASSERTION(KesLayerDiff::diffFromOldLayers(parent->sublayers(), test.sublayers), test.failure);
            EXPECT_KES_ASSERTION(parent->replacingSublayers(test.sublayers), test.failure);
            continue;
        }
        const auto diff = KesLayerDiff::diffFromOldLayers(parent->sublayers(), test.sublayers);
        const KesLayerPtr next = parent->replacingSublayers(test.sublayers);
        // A list handed over answers as the list copied.
        KesLayerArray handedOver = test.sublayers;
        const KesLayerPtr taken = parent->replacingSublayers(std::move(handedOver));
        // The diff's own verdict picks the branch, not a flag in the table, so a case holds
        // whichever way the diff judges it.
        if (!diff->hasChanges()) {
            EXPECT_EQ(next.get(), parent.get());
            EXPECT_EQ(taken.get(), parent.get());
            continue;
        }
        for (const KesLayerPtr &result : {next, taken}) {
            ASSERT_EQ(result->sublayers().size(), test.sublayers.size());
            // Compared by address at each place: a result holding equal copies of the layers would
            // fail, and so would one that sorted them.
            for (std::size_t i = 0; i < test.sublayers.size(); ++i) EXPECT_EQ(result->sublayers()[i].get(), test.sublayers[i].get());
            EXPECT_TRUE(result->selectedSublayers().empty());
            EXPECT_EQ(result->editedSublayer(), nullptr);
            // Replacing the list leaves the parent's other parts alone. Its identity has to stay
            // so that a layer above still finds it by the same ID.
            EXPECT_EQ(result->redovovID(), parent->redovovID());
            EXPECT_EQ(result->name(), parent->name());
            EXPECT_EQ(result->geometry(), parent->geometry());
            EXPECT_EQ(result->opacity(), parent->opacity());
        }
    }
    // The old list is checked too: a parent holding a name twice fails as before.
    const KesLayerPtr twice = rect("Q", {a, rect("A")});
    // Building a parent does not check for repeated names, so twice can exist at all. The new list
    // {a} is fine by itself, and the message names the old list as the one at fault.
    EXPECT_KES_ASSERTION(KesLayerDiff::diffFromOldLayers(twice->sublayers(), {a}), "_oldNamesToObjects[name] == nil");
    EXPECT_KES_ASSERTION(twice->replacingSublayers({a}), "_oldNamesToObjects[name] == nil");
}

// With a selection or an edited sublayer, replacing the sublayers moves them
// as the diff of the two lists does (the selection in the diff's order, each
// layer once), whether the layers keep their identities and names in place
// or not, with a few selected layers or many.
TEST(KesLayer, ReplacingSelectedSublayersMovesTheSelectionAsTheirDiff)
{
    KesLayerArray twelve;
    for (const char *name : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}) twelve.push_back(rect(name));
    // Flipping the lock gives a layer that surely differs from its source but keeps the identity
    // and the name.
    const auto renewed = [](const KesLayerPtr &layer) { return layer->replacingIsLocked(!layer->isLocked()); };
    // Works on a copy of the twelve and renews the layers at the given places, so the twelve stay
    // as the old list for each case.
    const auto with = [&](std::initializer_list<std::size_t> replaced) {
        KesLayerArray list = twelve;
        for (const std::size_t i : replaced) list[i] = renewed(list[i]);
        return list;
    };
    // Place 3 is renewed as well because four of the five selections below include D: the
    // selection must follow it to the new object while A and F trade places.
    KesLayerArray reordered = with({3});
    std::swap(reordered[0], reordered[5]);
    // The rename falls on E at place 4 and the renewal on C at place 2, so identities stay in
    // place while one name does not.
    KesLayerArray renamed = with({2});
    renamed[4] = twelve[4]->replacingName(QStringLiteral("E2"));
    // B goes from place 1, which moves the renewed D from place 3 to place 2. The last selection
    // below has B both selected and edited, so it also covers a layer that has to drop out of
    // both.
    KesLayerArray removed = with({3});
    removed.erase(removed.begin() + 1);
    const struct {
        const char *name;
        KesLayerArray sublayers;
    } lists[] = {
        {"one replaced in place", with({3})},
        {"several replaced in place", with({0, 3, 7, 11})},
        {"an equal copy of one", [&] {
             KesLayerArray list = twelve;
             // Rebuilding G from its own parts gives an object alike in content at another
             // address. Whether that counts as a change is left to the diff.
             list[6] = KesLayer::layerWithParts(twelve[6]->parts());
             return list;
         }()},
        {"reordered", reordered},
        {"one renamed", renamed},
        {"one removed", removed},
    };
    const auto at = [&](std::initializer_list<std::size_t> places) {
        KesLayerArray layers;
        for (const std::size_t i : places) layers.push_back(twelve[i]);
        return layers;
    };
    // The selections go against the sublayers' order and repeat layers on purpose. The last has
    // twelve entries for ten layers, with places 3 and 11 given twice and places 2 and 10 left
    // out.
    const struct {
        const char *name;
        KesLayerArray selected;
        KesLayerPtr edited;
    } selections[] = {
        {"only an edited sublayer", {}, twelve[3]},
        {"one selected", at({3}), nullptr},
        {"two against the list's order, one edited", at({7, 0}), twelve[7]},
        {"one selected twice", at({3, 5, 3}), nullptr},
        {"many, some twice", at({11, 3, 0, 9, 8, 7, 6, 5, 4, 3, 1, 11}), twelve[1]},
    };
    for (const auto &list : lists)
        for (const auto &selection : selections) {
            SCOPED_TRACE(testing::Message() << list.name << ", " << selection.name);
            const KesLayerPtr parent = rect("P", twelve)->replacingSelectedSublayers(selection.selected, selection.edited);
            const auto diff = KesLayerDiff::diffFromOldLayers(parent->sublayers(), list.sublayers);
            // The expected selection is worked out from what the parent actually holds, not from
            // the table, so the diff and the layer start from the same state.
            const KesLayerArray selected = diff->updateSelectedLayers(parent->selectedSublayers());
            const KesLayerPtr edited = diff->updateEditedLayer(parent->editedSublayer());
            for (const bool handedOver : {false, true}) {
                const KesLayerPtr next =
                    handedOver ? parent->replacingSublayers(KesLayerArray(list.sublayers)) : parent->replacingSublayers(list.sublayers);
                if (!diff->hasChanges()) {
                    EXPECT_EQ(next.get(), parent.get());
                    continue;
                }
                EXPECT_EQ(next->sublayers(), list.sublayers);
                EXPECT_EQ(next->selectedSublayers(), selected);
                EXPECT_EQ(next->editedSublayer(), edited);
                // A layer rebuilt from the same parts works this answer out from its list, so one
                // wrongly carried over from the parent would show up here.
                EXPECT_EQ(next->hasDistinctSublayers(), KesLayer::layerWithParts(next->parts())->hasDistinctSublayers());
            }
        }
    // A parent holding a name twice fails as the diff does, even with the identities in place.
    KesLayer::Parts parts = rect("Q")->parts();
    parts.sublayers = {twelve[0], rect("A")};
    // The selection makes this a parent that has something to move, unlike the parent with a
    // repeated name in the test above.
    parts.selectedSublayers = {twelve[0]};
    const KesLayerPtr twice = KesLayer::layerWithParts(parts);
    // Both places keep their identity and name, and just the first layer is renewed. A shortcut
    // that compares place by place would let this through, so the old list's repeated A must be
    // caught separately.
    EXPECT_KES_ASSERTION(twice->replacingSublayers({renewed(twelve[0]), parts.sublayers[1]}), "_oldNamesToObjects[name] == nil");
}

TEST(KesLayer, DuplicateRenewsIdentitiesAndKeepsSelection)
{
    const KesLayerPtr a = rect("A"), b = rect("B");
    const KesLayerPtr parent = rect("P", {a, b})->replacingSelectedSublayers({b}, b);
    const KesLayerPtr copy = parent->duplicateLayer();
    EXPECT_FALSE(KesIsEqual(copy->redovovID(), parent->redovovID()));
    ASSERT_EQ(copy->sublayers().size(), 2u);
    // The renewal reaches the sublayers too, not just the copied parent.
    EXPECT_FALSE(KesIsEqual(copy->sublayers()[1]->redovovID(), b->redovovID()));
    ASSERT_EQ(copy->selectedSublayers().size(), 1u);
    // The selection points at the copy's own second sublayer. Still pointing at b would be
    // invalid, since b is not a sublayer of the copy.
    EXPECT_EQ(copy->selectedSublayers()[0].get(), copy->sublayers()[1].get());
    EXPECT_EQ(copy->editedSublayer().get(), copy->sublayers()[1].get());
}

TEST(KesLayer, ChangingAttributesComparesByInstance)
{
    const KesLayerPtr hidden = rect("A")->changingAttributes(changes({{"isVisible", ns::Number::numberWithBool(false)}}));
    // Hiding a layer that is already hidden changes nothing, so the receiver comes back.
    EXPECT_EQ(hidden->changingAttributes(changes({{"isVisible", ns::Number::numberWithBool(false)}})).get(), hidden.get());
    const KesLayerPtr shown = hidden->changingAttributes(changes({{"isVisible", ns::Number::numberWithBool(true)}}));
    EXPECT_NE(shown.get(), hidden.get());
    EXPECT_TRUE(KesIsEqual(shown->redovovID(), hidden->redovovID()));
    EXPECT_EQ(shown->changingAttributes(changes({{"opacity", shown->opacity()}})).get(), shown.get());
    // The opacity held already evaluates to 1, but this is another number object, and that makes a
    // new layer. Values are compared as objects here, not by what they evaluate to.
    EXPECT_NE(shown->changingAttributes(changes({{"opacity", KesNumber::numberWithValue(1)}})).get(), shown.get());
    // An unknown attribute name is passed over without failing, whereas a known name with a value
    // of the wrong class, as in the next check, asserts.
    EXPECT_EQ(shown->changingAttributes(changes({{"noSuchAttribute", ns::Number::numberWithBool(true)}})).get(), shown.get());
    EXPECT_KES_ASSERTION(shown->changingAttributes(changes({{"isMask", ns::String::string(QStringLiteral("x"))}})), "Object must be of class");
    // The fill_ prefix reaches through the layer into its fill: the change lands on the fill's own
    // isVisible and not on the layer's.
    const KesLayerPtr filled = shown->changingAttributes(changes({{"fill_isVisible", ns::Number::numberWithBool(false)}}));
    EXPECT_FALSE(filled->fill()->isVisible());
}

TEST(KesLayer, AttributesAndEvaluation)
{
    const KesLayerPtr layer = rect("A");
    // attributeValueForName() answers the stored provider itself, while valueForAttribute() below
    // evaluates it in a context and gives a number.
    EXPECT_EQ(layer->attributeValueForName(QStringLiteral("opacity")).get(), layer->opacity().get());
    KesTestLayerContext context;
    const auto value = kes_cast<KesNumber>(layer->valueForAttribute(QStringLiteral("opacity"), context));
    ASSERT_TRUE(value);
    EXPECT_DOUBLE_EQ(value->doubleValue(), 1);
    // From here on the context no longer vouches for the layer, and evaluation asserts instead of
    // answering a value.
    context.validForEveryLayer = false;
    EXPECT_KES_ASSERTION(layer->valueForAttribute(QStringLiteral("opacity"), context), "Sending wrong context to this layer.");
    const auto attributes = layer->attributes();
    // A lower bound and not an exact count, so attributes can be added as long as opacity stays
    // last.
    ASSERT_GE(attributes.size(), 6u);
    EXPECT_EQ(attributes.back()->name(), QStringLiteral("opacity"));
    EXPECT_FALSE(KesLayer::isAttributeCompatibleWithVelocityTransitions(QStringLiteral("opacity")));
    EXPECT_TRUE(KesLayer::isAttributeCompatibleWithVelocityTransitions(QStringLiteral("scrollOffsetY")));
}

TEST(KesLayer, IdentityMappingOverATreeAnswersTheReceiver)
{
    const KesLayerPtr tree = rect("P", {rect("A", {rect("B")})});
    // The second function tells where the walk stops. Answering false lets it go down to B, and as
    // each object is mapped to itself, no level is rebuilt and the tree comes back.
    const KesLayerPtr same = tree->replacingObjectsByTransitiveMapping([](const KesObjectPtr &mapped, const KesObjectPtr &) { return mapped; },
                                                                       [](const KesObjectPtr &) { return false; });
    EXPECT_EQ(same.get(), tree.get());
    // With true as the last argument the mapping reaches B, two levels down. The receiver P is not
    // mapped itself, so it stays unlocked.
    const KesLayerPtr locked = tree->replacingSublayersByMapping([](const KesLayerPtr &m, const KesLayerPtr &) { return m->replacingIsLocked(true); }, true);
    EXPECT_TRUE(locked->sublayers()[0]->sublayers()[0]->isLocked());
    EXPECT_FALSE(locked->isLocked());
}

// One row of expected defaults: for a kind, whether a new layer holds each part (true) or has null
// in its place (false).
struct KindDefaults {
    KesLayerKind kind;
    bool fill, stroke, text, outer, inner, symbol;
};

TEST(KesLayer, DefaultsByKind)
{
    // The rows differ where kinds need different parts. Text has a text but no stroke, Symbol has
    // an outer shadow but no inner one, and Group has none of the six.
    const KindDefaults table[] = {
        {KesLayerKind_Rectangle, true, true, false, true, true, false}, {KesLayerKind_Oval, true, true, false, true, true, false},
        {KesLayerKind_Star, true, true, false, true, true, false},      {KesLayerKind_Polygon, true, true, false, true, true, false},
        {KesLayerKind_Bezier, true, true, false, true, true, false},    {KesLayerKind_Text, true, false, true, true, true, false},
        {KesLayerKind_Group, false, false, false, false, false, false}, {KesLayerKind_Scroll, true, false, false, true, true, false},
        {KesLayerKind_Root, true, false, false, false, false, false},   {KesLayerKind_Symbol, false, false, false, true, false, true},
    };
    for (const KindDefaults &row : table) {
        SCOPED_TRACE(row.kind);
        const KesLayerPtr layer = KesLayer::layerForKind(row.kind, QStringLiteral("L"));
        EXPECT_EQ(layer->fill() != nullptr, row.fill);
        EXPECT_EQ(layer->stroke() != nullptr, row.stroke);
        EXPECT_EQ(layer->text() != nullptr, row.text);
        EXPECT_EQ(layer->outerShadow() != nullptr, row.outer);
        EXPECT_EQ(layer->innerShadow() != nullptr, row.inner);
        EXPECT_EQ(layer->symbol() != nullptr, row.symbol);
        // Blur, clipping and visibility come out the same for each kind in the table, so they need
        // no column.
        EXPECT_EQ(layer->blur(), nullptr);
        EXPECT_TRUE(layer->isClipping());
        EXPECT_TRUE(layer->isVisible());
        EXPECT_TRUE(KesDynamicType(layer->geometry()) == KesLayer::geometryClassForKind(row.kind));
    }
    const auto star = kes_cast<KesGeometryStar>(KesLayer::defaultGeometryForKind(KesLayerKind_Star));
    ASSERT_TRUE(star);
    // Attributes passed at creation take the place of the defaults: this oval starts with opacity
    // 0.5 and not 1.
    const auto withOpacity = KesLayer::layerForKind(KesLayerKind_Oval, QStringLiteral("O"), {}, changes({{"opacity", KesNumber::numberWithValue(0.5)}}));
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(withOpacity->opacity())->doubleValue(), 0.5);
}

TEST(KesLayerCoding, RoundTripIsStable)
{
    // Two sublayers of different kinds make sure the round trip covers nested layers as well as
    // the root.
    const KesLayerPtr tree = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("G"), {rect("A"), KesLayer::layerForKind(KesLayerKind_Text, QStringLiteral("T"))}, nullptr);
    const auto back = kes_cast<KesLayer>(KesTestExpectStableRoundTrip(tree));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sublayers().size(), 2u);
    // Storing keeps the identity, in contrast to duplicateLayer(), which renews it.
    EXPECT_TRUE(KesIsEqual(back->redovovID(), tree->redovovID()));
}

TEST(KesLayerDiff, AnswersForLayers)
{
    const KesLayerPtr a = rect("A");
    const auto diff = KesLayerDiff::diffFromOldLayers({a}, {a->replacingName(QStringLiteral("B"))});
    EXPECT_EQ(diff->loggingTypeName(), QStringLiteral("Layer"));
    // The layer keeps its identity under the new name, so the diff can tell a rename from one
    // layer removed and another added. A reference to A is therefore answered with B.
    EXPECT_EQ(diff->updateNameReference(QStringLiteral("A")), std::optional<QString>(QStringLiteral("B")));
}

namespace {
// The layer's stored texts with its own text edited; nil when refused.
KesLayerPtr decodeEdited(const KesLayerPtr &layer, const std::function<QByteArray(QByteArray)> &edit, KesError *error)
{
    // Encoding and reading use separate cosmoses, so the reader has to build the layer from the
    // edited text and cannot hand back the object it was encoded from.
    KesCosmos first, second;
    auto encoded = KesTestEncodeThroughCosmos(first, layer);
    // The first entry is the layer itself; texts of other objects, if there are any, go through
    // unedited.
    encoded.front().json = edit(encoded.front().json);
    KesObjectPtr root;
    const KesCosmosIDPtr rootID = KesCosmosID::cosmosIDFromStringRepresentation(encoded.front().cosmosID);
    // The callback passed to the import is what sets root. When the import is refused, null is
    // answered before root is used, and the reason is left in error.
    if (!second.importCosmosObjectsFromJSONs(KesTestJSONsOf(encoded), [&] { root = second.cosmosObjectForCosmosID(*rootID); }, error)) return nullptr;
    return kes_cast<KesLayer>(root);
}
// Replaces each occurrence, and answers the text as it was when there is none. The pattern must
// match the encoder's output exactly, with no space after a colon.
QByteArray replaced(QByteArray json, const char *from, const char *to) { return json.replace(from, to); }
} // namespace

TEST(KesLayerCoding, StoredFormsReadAsStoredOrAreRefused)
{
    // Stores the number 3 so that the edit further down has a known text to turn into 7.
    const KesLayerPtr layer = rect("A")->changingAttributes(changes({{"behavior", ns::Number::numberWithInteger(3)}}));
    KesError error;
    // The unedited text must read first; otherwise a later refusal could not be put down to the
    // edit.
    const KesLayerPtr plain = decodeEdited(layer, [](QByteArray j) { return j; }, &error);
    ASSERT_TRUE(plain) << error.message.toStdString();
    EXPECT_TRUE(plain->isVisible());
    // Without "isVisible" a layer is hidden; without "opacity" it has the constant 1.
    const KesLayerPtr hidden = decodeEdited(layer, [](QByteArray j) { return replaced(j, "\"isVisible\":true", "\"isLockedX\":true"); }, &error);
    // The key was renamed to one the reader does not know and not cut out, which keeps the JSON
    // well formed. It also shows that an unknown key does not cause a refusal.
    ASSERT_TRUE(hidden) << error.message.toStdString();
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(hidden->opacity())->doubleValue(), 1);
    // A behaviour this version does not know is kept as stored.
    const KesLayerPtr odd = decodeEdited(layer, [](QByteArray j) { return replaced(j, "\"behavior\":3", "\"behavior\":7"); }, &error);
    ASSERT_TRUE(odd) << error.message.toStdString();
    EXPECT_EQ(NSStringFromKesLayerBehavior(odd->behavior()), QStringLiteral("<behavior?>"));
    // A kind outside 0..9, a missing geometry or name, an empty name: refused, nothing aborts.
    const std::pair<const char *, const char *> refused[] = {
        {"\"kind\":0", "\"kind\":12"}, {"\"geometry\"", "\"geometryX\""}, {"\"name\"", "\"nameX\""}, {"\"name\":\"A\"", "\"name\":\"\""},
        {"\"sublayers\"", "\"sublayersX\""}};
    // Each pair holds the text sought and its replacement. An X added to a key leaves the value in
    // place but makes the needed key missing.
    for (const auto &edit : refused) {
        SCOPED_TRACE(edit.second);
        KesError refusal;
        // Bad stored data is answered with null and a message, whereas an empty name handed
        // straight to layerWithParts() asserts, as ValidityMessages shows.
        EXPECT_EQ(decodeEdited(layer, [&](QByteArray j) { return replaced(j, edit.first, edit.second); }, &refusal), nullptr);
        EXPECT_FALSE(refusal.message.isEmpty());
    }
}

TEST(KesLayerCoding, WritesItsKeysInTheStoredOrder)
{
    KesCosmos cosmos;
    // opacity differs from its default, so it is written too
    const KesLayerPtr layer = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("R"), {}, changes({{"opacity", KesNumber::numberWithValue(0.5)}}));
    const QByteArray json = KesTestEncodeThroughCosmos(cosmos, layer).front().json;
    const char *order[] = {"\"kind\"",   "\"name\"",       "\"behavior\"", "\"sublayers\"", "\"selectedSublayers\"", "\"geometry\"",
                           "\"fill\"",   "\"stroke\"",     "\"blur\"",     "\"isMask\"",    "\"isClipping\"",        "\"opacity\"",
                           "\"isVisible\"", "\"isLocked\""};
    // Starting at -1 lets the first key stand anywhere in the text. A missing key gives -1 from
    // indexOf(), which cannot be greater than last, so one comparison catches both a missing key
    // and a wrong order.
    qsizetype last = -1;
    for (const char *key : order) {
        const qsizetype at = json.indexOf(key);
        EXPECT_GT(at, last) << key << " in " << json.constData();
        last = at;
    }
}

// Each stored collection of sublayers reads as an array or a set, whatever
// the key; an opacity reads as any number provider; anything else is refused
// with its class named.
TEST(KesLayerCoding, SublayerCollectionsAndOpacityReadFromEveryStoredClass)
{
    const KesLayerPtr layer = rect("A");
    // One edit and its outcome: from must occur in the encoded layer, and opacity matters just for
    // rows that are read.
    struct Row {
        const char *from, *to;
        const char *refusal; // nil: read
        double opacity;
    };
    // The from texts are the forms the encoder writes: the sublayers as a plain array, the
    // selection as an object tagged NSSet. The first two rows swap those forms and the next two
    // give neither. The default opacity is not written, so the last two insert one ahead of
    // isVisible.
    const Row rows[] = {
        {"\"sublayers\":[]", "\"sublayers\":{\"#c\":\"NSSet\",\"values\":[]}", nullptr, 1},
        {"\"selectedSublayers\":{\"#c\":\"NSSet\",\"values\":[]}", "\"selectedSublayers\":[]", nullptr, 1},
        {"\"sublayers\":[]", "\"sublayers\":\"none\"", "A layer's sublayers must be an array (is class NSString)", 1},
        {"\"selectedSublayers\":{\"#c\":\"NSSet\",\"values\":[]}", "\"selectedSublayers\":3", "A layer's selected sublayers must be a set (is class NSNumber)", 1},
        {"\"isVisible\":true", "\"opacity\":0.5,\"isVisible\":true", nullptr, 0.5},
        {"\"isVisible\":true", "\"opacity\":{\"#c\":\"KesColor\",\"colorSpace\":\"sRGB\",\"hue\":0.0,\"saturation\":0.0,\"brightness\":1.0,\"alpha\":1.0},\"isVisible\":true",
         "The value for key opacity must be a number provider (is class KesColor)", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.to);
        KesError error;
        const KesLayerPtr read = decodeEdited(layer, [&](QByteArray j) {
            // Without this check a pattern that no longer matches would leave the text unedited,
            // and the rows expecting a successful read could pass without testing anything.
            EXPECT_TRUE(j.contains(row.from)) << j.toStdString();
            return replaced(j, row.from, row.to);
        }, &error);
        if (row.refusal) {
            EXPECT_EQ(read, nullptr);
            EXPECT_TRUE(error.message.contains(QString::fromUtf8(row.refusal))) << error.message.toStdString();
            continue;
        }
        ASSERT_TRUE(read) << error.message.toStdString();
        // Both collection forms must come out as an empty list, and rows that leave opacity alone
        // must read the default of 1.
        EXPECT_TRUE(read->sublayers().empty());
        EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(read->opacity())->doubleValue(), row.opacity);
    }
}

// Whether a layer's sublayers bear distinct identities and names, for a
// layer made from another by a new selection or by a sublayer replaced (in
// place, or by another layer), with the first layer's answer known or not:
// the answer of a fresh layer of the same parts, which works it out from
// the list. (A list with a name twice is made from parts: the diff that
// replacing a list builds refuses one.)
TEST(KesLayerDistinctSublayers, ALayerMadeFromAnotherAnswersAsAFreshOne)
{
    // edit makes the new layer from the parent, and distinct is the answer expected of it.
    // nameTwice names the second sublayer A as well.
    struct Case {
        const char *what;
        bool nameTwice;
        std::function<KesLayerPtr(const KesLayerPtr &parent)> edit;
        bool distinct;
    };
    // Goes through replacingSublayers(), so the parent's list must have distinct names; that is
    // why the case with a name twice changes just the selection.
    const auto replacedAt1 = [](const KesLayerPtr &p, const KesLayerPtr &layer) {
        KesLayerArray s = p->sublayers();
        s[1] = layer;
        return p->replacingSublayers(s);
    };
    const std::vector<Case> cases = {
        {"another selection", false, [](const KesLayerPtr &p) { return p->replacingSelectedSublayers({p->sublayers()[2]}, nullptr); }, true},
        {"another selection, a name twice", true, [](const KesLayerPtr &p) { return p->replacingSelectedSublayers({p->sublayers()[2]}, nullptr); },
         false},
        {"a sublayer replaced in place", false,
         [&](const KesLayerPtr &p) { return replacedAt1(p, KesLayer::layerWithParts(p->sublayers()[1]->parts())); }, true},
        {"a sublayer replaced by another layer", false, [&](const KesLayerPtr &p) { return replacedAt1(p, rect("D")); }, true},
    };
    for (const Case &c : cases)
        for (bool known : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (known ? ", the answer known before" : ""));
            // The sublayers and parent are made anew for each run, so an answer worked out in one
            // run cannot reach the next.
            const KesLayerArray three = {rect("A"), rect(c.nameTwice ? "A" : "B"), rect("C")};
            KesLayer::Parts parts = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("G"), {}, nullptr)->parts();
            parts.sublayers = three;
            // The first sublayer starts out selected, so selecting the third one in an edit is a
            // real change and makes a new layer.
            parts.selectedSublayers = {three[0]};
            const KesLayerPtr parent = KesLayer::layerWithParts(parts);
            // Asking the parent beforehand makes it work out its answer, which an edit might then
            // carry over; in the other run the edit starts without it.
            if (known) {
                EXPECT_EQ(parent->hasDistinctSublayers(), !c.nameTwice);
            }
            const KesLayerPtr edited = c.edit(parent);
            // Holds even where B is rebuilt from its own parts: alike in content but another
            // object, it still gives a new parent.
            ASSERT_NE(edited, parent);
            EXPECT_EQ(edited->hasDistinctSublayers(), c.distinct);
            EXPECT_EQ(KesLayer::layerWithParts(edited->parts())->hasDistinctSublayers(), c.distinct);
        }

    // A list shaped as another layer's (its identities and names in place, as
    // a merge assembles a tree of one shape) or not: the list given, and the
    // answer of a fresh layer.
    const KesLayerArray three = {rect("A"), rect("B"), rect("C")};
    KesLayer::Parts shapeParts = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("G"), {}, nullptr)->parts();
    shapeParts.sublayers = three;
    const KesLayerPtr shape = KesLayer::layerWithParts(shapeParts);
    // The receiver starts with no sublayers, so what the result holds comes from the list passed
    // in; shape serves just for comparison.
    const KesLayerPtr bare = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("G"), {}, nullptr);
    // The first list matches the shape at each place, the second has another identity and name in
    // the middle, and the third is shorter and in another order.
    for (const KesLayerArray &list : {KesLayerArray{three[0], KesLayer::layerWithParts(three[1]->parts()), three[2]}, KesLayerArray{three[0], rect("D"), three[2]},
                                      KesLayerArray{three[2], three[1]}}) {
        SCOPED_TRACE(list.size());
        // A copy is handed over, which leaves list whole for the comparison below.
        const KesLayerPtr made = bare->replacingSublayersShapedAs(KesLayerArray(list), *shape);
        EXPECT_EQ(made->sublayers(), list);
        EXPECT_TRUE(made->selectedSublayers().empty());
        EXPECT_TRUE(made->hasDistinctSublayers());
        EXPECT_TRUE(KesLayer::layerWithParts(made->parts())->hasDistinctSublayers());
    }
}
