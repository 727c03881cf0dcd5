/*
 * Checks a symbol from four sides: changing its attributes, placing its scene in given bounds,
 * validating it against a model, and reading it back from stored text. An edit answers either the
 * receiver itself or another symbol, so the tests compare pointers to tell "nothing changed" from
 * "changed to something equal". Default arguments are entries of the argument list too, and
 * several checks ask whether both lists hold the same attribute object. The storage tests encode
 * with one KesCosmos, edit the JSON and import it with a second.
 */
#include "KesLogCapture.h"
#include "KesTestModelCoding.h"
#include "KesTestParameterScene.h"
#include "model/KesModel.h"
#include "KesTestSupport.h"
#include "model/KesSymbol.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

namespace {
// The value is a KesNumber whatever the name says, so argument_string_Turn below also carries a
// number; only its name differs.
KesAttributePtr argument(const char *name, double value)
{
    return KesAttribute::attributeWithName(QString::fromUtf8(name), KesNumber::numberWithValue(value), KesAttributeKind_Other, KesAttributeGroup_Parameters,
                                           true, 0);
}
// Shapes a single change the way changingAttributes takes it: the attribute name is the key and
// the new value the object.
ns::DictionaryPtr one(const QString &key, const KesObjectPtr &value)
{
    auto d = ns::MutableDictionary::dictionary();
    d->setObject(value, key);
    return d;
}
} // namespace

TEST(KesSymbol, DefaultSymbolAnswersItsAttributes)
{
    const KesSymbolPtr symbol = KesSymbol::defaultSymbol();
    // The default symbol names no scene, so the lookup gives null while the description prints a
    // placeholder.
    EXPECT_EQ(symbol->attributeValueForName(QStringLiteral("symbolSceneName")), nullptr);
    const auto mode = kes_cast<ns::Number>(symbol->attributeValueForName(QStringLiteral("symbolContentMode")));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->integerValue(), 2);
    EXPECT_TRUE(symbol->description().contains(QStringLiteral("<sceneName?>")));
    EXPECT_TRUE(symbol->description().contains(QStringLiteral("AspectFit")));
    // No change at all, and a change to the mode already set (2 is AspectFit), must both answer
    // the receiver.
    EXPECT_EQ(symbol->changingAttributes(*ns::Dictionary::dictionary()).get(), symbol.get());
    EXPECT_EQ(symbol->changingAttributes(*one(QStringLiteral("symbolContentMode"), ns::Number::numberWithInteger(2))).get(), symbol.get());
}

TEST(KesSymbol, SettingADefaultArgumentMakesItExplicit)
{
    const KesAttributePtr a = argument("argument_a", 1), b = argument("argument_b", 2);
    // The same pointer a stands in both lists, which makes it a default; b is an ordinary
    // argument.
    const KesSymbolPtr symbol = KesSymbol::symbolWithSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(QStringLiteral("S")),
                                                                   KesSymbolContentMode_Resize, {a, b}, {a});
    // A default argument set to its own value becomes a new, explicit argument at the same index.
    const KesSymbolPtr explicitA = symbol->changingAttributes(*one(QStringLiteral("argument_a"), a->value()));
    // The value is equal, so only the changed pointers and the emptied default list show that
    // anything happened.
    ASSERT_NE(explicitA.get(), symbol.get());
    EXPECT_NE(explicitA->arguments()[0].get(), a.get());
    EXPECT_TRUE(explicitA->defaultArguments().empty());
    // A non-default argument set to an equal value changes nothing.
    EXPECT_EQ(symbol->changingAttributes(*one(QStringLiteral("argument_b"), b->value())).get(), symbol.get());
    // Whatever attributes the duplicate holds, its default list must point into its own argument
    // list, otherwise it would break the containment rule asserted below.
    const auto duplicate = std::static_pointer_cast<const KesSymbol>(symbol->duplicate());
    ASSERT_EQ(duplicate->defaultArguments().size(), 1u);
    EXPECT_EQ(duplicate->defaultArguments()[0].get(), duplicate->arguments()[0].get());
    // Here a is a default without being an argument, which the factory refuses with an assertion.
    EXPECT_KES_ASSERTION(KesSymbol::symbolWithSceneReference(KesSymbolSceneReference::emptyReference(), 2, {b}, {a}), "containsAllObjectsFromSet");
    // Replacing by name compares names, so "S" for "S" is no change. Replacing the reference gives
    // another symbol, even though the new reference has the same name.
    EXPECT_EQ(symbol->replacingSceneName(QStringLiteral("S")).get(), symbol.get());
    EXPECT_NE(symbol->replacingSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(QStringLiteral("S"))).get(), symbol.get());
}

TEST(KesSymbolContentMode, PlacesTheSceneInTheBounds)
{
    struct Row {
        KesSymbolContentMode mode;
        cg::Rect bounds;
        cg::Rect rendering;
        double sx, sy, tx, ty;
    };
    const cg::Size scene(100, 50);
    // With zero bounds AspectFit keeps scale 1 and still centres: tx = (0 - 100) / 2 = -50 and ty
    // = (0 - 50) / 2 = -25. Resize follows the bounds down to scale 0.
    const cg::Rect bounds(0, 0, 200, 200), zero(0, 0, 0, 0);
    // A 100 by 50 scene in 200 by 200 bounds has the ratios 200 / 100 = 2 and 200 / 50 = 4.
    // AspectFit uses the smaller for both axes, AspectFill the larger, Resize one per axis, and
    // Center stays at 1. The scaled scene is then centred: for AspectFit ty = (200 - 50 * 2) / 2 =
    // 50, for AspectFill tx = (200 - 100 * 4) / 2 = -100.
    const Row rows[] = {
        {KesSymbolContentMode_Center, bounds, cg::Rect(50, 75, 100, 50), 1, 1, 50, 75},
        {KesSymbolContentMode_AspectFit, bounds, cg::Rect(0, 50, 200, 100), 2, 2, 0, 50},
        {KesSymbolContentMode_AspectFill, bounds, cg::Rect(-100, 0, 400, 200), 4, 4, -100, 0},
        {KesSymbolContentMode_Resize, bounds, cg::Rect(0, 0, 200, 200), 2, 4, 0, 0},
        // Origins place the rendering rectangle but never enter the transform.
        {KesSymbolContentMode_Center, cg::Rect(10, 20, 200, 200), cg::Rect(60, 95, 100, 50), 1, 1, 50, 75},
        {KesSymbolContentMode_Resize, cg::Rect(10, 20, 200, 200), cg::Rect(10, 20, 200, 200), 2, 4, 0, 0},
        // Zero bounds leave the scene's own rectangle, except for Resize.
        {KesSymbolContentMode_AspectFit, zero, cg::Rect(0, 0, 100, 50), 1, 1, -50, -25},
        {KesSymbolContentMode_Resize, zero, zero, 0, 0, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(KesSymbolContentModeGetDescription(row.mode).toStdString() + " in " + std::to_string(row.bounds.origin.x));
        EXPECT_EQ(KesSymbolContentModeGetRenderingRect(row.mode, scene, row.bounds), row.rendering);
        // The translation is read from m41 and m42, so points multiply as row vectors. Depth must
        // stay untouched, hence m33 = 1 and m43 = 0.
        const ca::Transform3D t = KesSymbolContentModeGetTransform(row.mode, scene, row.bounds);
        EXPECT_DOUBLE_EQ(t.m11, row.sx);
        EXPECT_DOUBLE_EQ(t.m22, row.sy);
        EXPECT_DOUBLE_EQ(t.m33, 1);
        EXPECT_DOUBLE_EQ(t.m41, row.tx);
        EXPECT_DOUBLE_EQ(t.m42, row.ty);
        EXPECT_DOUBLE_EQ(t.m43, 0);
    }
    // A scene point p goes to (p.x * sx + tx, p.y * sy + ty).
    const ca::Transform3D center = KesSymbolContentModeGetTransform(KesSymbolContentMode_AspectFit, scene, bounds);
    // Despite the variable's name this is the AspectFit transform: the point (10, 20) goes to 10 *
    // 2 + 0 = 20 and 20 * 2 + 50 = 90. Including m21 and m12 would expose an unwanted shear.
    EXPECT_DOUBLE_EQ(10 * center.m11 + 20 * center.m21 + center.m41, 20);
    EXPECT_DOUBLE_EQ(10 * center.m12 + 20 * center.m22 + center.m42, 90);
    // The mode numbers have a gap: 1 is no mode although it lies between Center and AspectFit, so
    // a range check alone would not be enough.
    const std::pair<long, const char *> names[] = {{0, "Center"}, {2, "AspectFit"}, {3, "AspectFill"}, {4, "Resize"}};
    for (const auto &[mode, name] : names) EXPECT_EQ(KesSymbolContentModeGetDescription(mode), QString::fromUtf8(name));
    EXPECT_KES_ASSERTION(KesSymbolContentModeGetRenderingRect(1, scene, bounds),
                         "contentMode: Unexpected enum KesSymbolContentMode value of 1.");
    EXPECT_KES_ASSERTION(KesSymbolContentModeGetTransform(7, scene, bounds), "contentMode: Unexpected enum KesSymbolContentMode value of 7.");
    EXPECT_KES_ASSERTION(KesSymbolContentModeGetDescription(1), "mode: Unexpected enum KesSymbolContentMode value of 1.");
}

namespace {
// The defaults must be pointers that also appear in arguments. The fixed AspectFit mode is what
// puts "contentMode":2 in the stored text edited further down.
KesSymbolPtr symbolOf(const char *scene, std::vector<KesAttributePtr> arguments, std::vector<KesAttributePtr> defaults = {})
{
    return KesSymbol::symbolWithSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(QString::fromUtf8(scene)),
                                               KesSymbolContentMode_AspectFit, std::move(arguments), std::move(defaults));
}
} // namespace

TEST(KesSymbol, IsValidWhenItsArgumentsAreTheScenesParameters)
{
    const KesLayerPtr card = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Card"));
    const KesScenePtr button = KesScene::sceneWithName(QStringLiteral("Button"), cg::Rect(0, 0, 100, 100), {card})
                                   ->replacingParameters({KesParameter::parameterWithLayerName(QStringLiteral("Card"), QStringLiteral("opacity"),
                                                                                               QStringLiteral("My_Size")),
                                                          KesParameter::parameterWithLayerName(QStringLiteral("Card"), QStringLiteral("rotationZ"),
                                                                                               QStringLiteral("Turn"))});
    const KesModelPtr document = KesModel::modelWithScenes({button}, {});
    const KesModel &model = *document;
    // An argument matches a parameter by its full name: argument_, the value type, then the
    // parameter's name, as in argument_number_My_Size for My_Size.
    const KesAttributePtr size = argument("argument_number_My_Size", 1), turn = argument("argument_number_Turn", 0);
    // Success is simply returning without an assertion. A default argument such as turn counts as
    // present.
    symbolOf("Button", {size, turn}, {turn})->assertValidityInContext(model);
    EXPECT_KES_ASSERTION(symbolOf("Nope", {size, turn})->assertValidityInContext(model), "Scene of name 'Nope' doesn't exist");
    // The second Turn has another value, yet the name alone makes it a duplicate, and that is
    // reported instead of a mismatch.
    EXPECT_KES_ASSERTION(symbolOf("Button", {size, turn, argument("argument_number_Turn", 2)})->assertValidityInContext(model),
                         "Multiple arguments with the same name");
    EXPECT_KES_ASSERTION(symbolOf("Button", {size})->assertValidityInContext(model), "Attribute names of arguments and parameters do not match");
    // The count is right and the parameter exists, but the type part says string where number is
    // expected.
    EXPECT_KES_ASSERTION(symbolOf("Button", {size, argument("argument_string_Turn", 0)})->assertValidityInContext(model),
                         "Attribute names of arguments and parameters do not match");
}

namespace {
// The symbol written through an identity map with every stored text edited, then read back; nil when refused.
KesSymbolPtr decodeEdited(const KesSymbolPtr &symbol, const std::function<QByteArray(QByteArray)> &edit, KesError *error)
{
    // Two separate maps, so the symbol read back is built from the edited texts and not found as
    // the object already registered in the first.
    KesCosmos first, second;
    auto encoded = KesTestEncodeThroughCosmos(first, symbol);
    for (KesJSONEncodedObject &object : encoded) object.json = edit(object.json);
    KesObjectPtr root;
    // The first encoded object is taken as the root, so its ID is the one looked up after editing.
    const KesCosmosIDPtr rootID = KesCosmosID::cosmosIDFromStringRepresentation(encoded.front().cosmosID);
    // The root is fetched inside the callback that the import is given; a refused import returns
    // null and leaves the reason in error.
    if (!second.importCosmosObjectsFromJSONs(KesTestJSONsOf(encoded), [&] { root = second.cosmosObjectForCosmosID(*rootID); }, error)) return nullptr;
    return kes_cast<KesSymbol>(root);
}
// The array is taken by value because QByteArray::replace edits in place. Text that does not occur
// is left alone without any failure, so the searched string must match the stored spelling
// exactly.
QByteArray replacing(QByteArray json, const char *from, const char *to) { return json.replace(from, to); }
} // namespace

TEST(KesSymbolCoding, StoredFormsReadAsStoredOrAreRefused)
{
    const KesAttributePtr size = argument("argument_number_My_Size", 1), turn = argument("argument_number_Turn", 2);
    const KesSymbolPtr symbol = symbolOf("Button", {size, turn}, {turn});
    const auto back = kes_cast<KesSymbol>(KesTestExpectStableRoundTrip(symbol));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->arguments().size(), 2u);
    EXPECT_EQ(back->arguments()[0]->name(), QStringLiteral("argument_number_My_Size"));
    ASSERT_EQ(back->defaultArguments().size(), 1u);
    // Sharing between the two lists survives storage: the default is the very object in the
    // argument list, not an equal copy.
    EXPECT_EQ(back->defaultArguments()[0].get(), back->arguments()[1].get());
    EXPECT_EQ(back->contentMode(), KesSymbolContentMode_AspectFit);

    KesError error;
    // Renaming the key makes the mode absent. It then reads as Center, not as the AspectFit that
    // was encoded, and the unknown key is tolerated.
    const KesSymbolPtr center = decodeEdited(symbol, [](QByteArray j) { return replacing(j, "\"contentMode\"", "\"contentModeX\""); }, &error);
    ASSERT_TRUE(center) << error.message.toStdString();
    EXPECT_EQ(center->contentMode(), KesSymbolContentMode_Center);
    // A mode the symbol cannot be placed with refuses the document, nothing aborts.
    for (const char *mode : {"\"contentMode\":1", "\"contentMode\":5", "\"contentMode\":-1"}) {
        SCOPED_TRACE(mode);
        // A new error each time, so a message left by an earlier mode cannot satisfy the check.
        KesError refusal;
        EXPECT_EQ(decodeEdited(symbol, [&](QByteArray j) { return replacing(j, "\"contentMode\":2", mode); }, &refusal), nullptr);
        EXPECT_TRUE(refusal.message.contains(QStringLiteral("content mode"))) << refusal.message.toStdString();
    }
}

TEST(KesSymbolCoding, ArgumentsOfAnOlderNameFormAreLeftOutAndReported)
{
    // Named well here, then broken in the stored texts.
    const KesAttributePtr old = argument("argument_number_Old", 2), size = argument("argument_number_Size", 1), bare = argument("argument_number_Bare", 3);
    // Old is also a default, so dropping it must shorten both lists; Bare is only an argument.
    const KesSymbolPtr symbol = symbolOf("Button", {old, size, bare}, {old, size});
    // Must exist before decoding starts, since the reports are written during the read.
    KesLogCapture log;
    KesError error;
    // argument_Old lacks the type part and Bare lacks the prefix as well. Unlike a bad content
    // mode, neither refuses the document.
    const KesSymbolPtr read = decodeEdited(
        symbol,
        [](QByteArray j) { return replacing(replacing(j, "argument_number_Old", "argument_Old"), "argument_number_Bare", "Bare"); }, &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    ASSERT_EQ(read->arguments().size(), 1u);
    EXPECT_EQ(read->arguments()[0]->name(), QStringLiteral("argument_number_Size"));
    ASSERT_EQ(read->defaultArguments().size(), 1u);
    EXPECT_EQ(read->defaultArguments()[0].get(), read->arguments()[0].get());
    EXPECT_TRUE(log.contains("argument_Old"));
    EXPECT_TRUE(log.contains("Bare"));
    EXPECT_TRUE(log.contains("(opened an old document?)"));
}
