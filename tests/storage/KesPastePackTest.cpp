/*
 * Tests how a copied navigator travels over a pasteboard as a pack, which is written in two forms.
 * The live form only names the pack by its UUID, and a reader in the same process finds the pack
 * itself in the table of active packs; the serialized form carries an archive from which another
 * process rebuilds the navigator under new identities. The other process is mostly imitated: the
 * bytes are saved, the pasteboard is cleared so that the pack leaves the table, and the bytes are
 * put on a second pasteboard. The last test uses two real processes and an X server.
 */
#include "storage/KesPastePack.h"

#include "KesTestCopyPasteNavigator.h"
#include "KesTestPasteboard.h"
#include "KesTestSceneContext.h"
#include "model/KesContentObject.h"
#include "model/KesCosmos.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesNavigatorsRegistry.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

#include "KesLoopbackHTTPServer.h"
#include "KesTestPeer.h"
#include "KesTestXServer.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The label sits inside the group, so whatever handles this model has to go below the top level to
// reach it.
KesModelPtr sampleModel()
{
    const KesLayerPtr rectangle = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Rectangle 1"));
    const KesLayerPtr label = KesLayer::layerForKind(KesLayerKind_Text, QStringLiteral("Label"));
    const KesLayerPtr button = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("Button"), {label}, nullptr);
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Scene 1"), cg::Rect(0, 0, 320, 480), {rectangle, button});
    return KesModel::modelWithScenes({scene}, {});
}

// Every layer of the model, depth first.
std::vector<KesLayerPtr> allLayers(const KesModelPtr &model)
{
    std::vector<KesLayerPtr> layers;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const KesLayerPtr &)> walk = [&](const KesLayerPtr &layer) {
        layers.push_back(layer);
        for (const KesLayerPtr &sublayer : layer->sublayers()) walk(sublayer);
    };
    // The walk starts at the root layer, so that is listed too: the sample model gives four
    // layers, the root, "Rectangle 1", "Button" and "Label".
    for (const KesScenePtr &scene : model->scenes()) walk(scene->rootLayer());
    return layers;
}

// Depth-first names, so comparing two lists also shows a layer that has changed its place.
QStringList layerNames(const KesModelPtr &model)
{
    QStringList names;
    for (const KesLayerPtr &layer : allLayers(model)) names.append(layer->name());
    return names;
}

// Looks in the first scene only, but at any depth below its root.
KesLayerPtr namedLayer(const KesModelPtr &model, const char *name)
{
    return model->scenes().front()->rootLayer()->sublayerWithName(QString::fromUtf8(name), true);
}

// Null for a missing pack and for a navigator of another class alike, so one assertion covers
// both. The pointer belongs to the pack's navigator and must not be used after the pack is gone.
const KesTestCopyPasteNavigator *testNavigator(const KesPastePackPtr &pack)
{
    return pack ? dynamic_cast<const KesTestCopyPasteNavigator *>(pack->navigator().get()) : nullptr;
}

// The archive with every identifier (an object's "#r" and every "redovovID")
// numbered in the order met, so that archives of equal content compare equal.
QByteArray withNumberedIdentifiers(const QByteArray &archive)
{
    // Matches only identifiers written as plain strings, in compact JSON without a space after the
    // colon.
    static const QRegularExpression identifier(QStringLiteral("\"(#r|redovovID)\":\"([^\"]*)\""));
    QString text = QString::fromUtf8(archive);
    QHash<QString, int> numbers;
    QString result;
    qsizetype last = 0;
    for (auto it = identifier.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The field name is part of the key, so the same text under "#r" and under "redovovID"
        // gets two numbers.
        const QString key = match.captured(1) + QLatin1Char(':') + match.captured(2);
        // The size before the insertion is the next free number. For "#r":"a", "redovovID":"b",
        // "#r":"a" the result is #0, #1, #0, so repeated references stay visible as repeated.
        if (!numbers.contains(key)) numbers.insert(key, static_cast<int>(numbers.size()));
        // Copies the text between the previous identifier and this one unchanged.
        result += text.mid(last, match.capturedStart() - last);
        result += QStringLiteral("\"%1\":\"#%2\"").arg(match.captured(1)).arg(numbers.value(key));
        last = match.capturedEnd();
    }
    // The rest after the last identifier, or the whole text when none was found.
    result += text.mid(last);
    return result.toUtf8();
}

// Gives each test a fresh sample model, context and pasteboard, with helpers to make packs from
// them. Members are destroyed in reverse order, so the pasteboard, and with it its hold on a
// written pack, goes before the context and the model.
class KesPastePackTest : public ::testing::Test {
protected:
    // An archive names its navigator's class as text, so the class has to be registered before
    // anything can be rebuilt from one.
    void SetUp() override { KesTestCopyPasteNavigator::registerClass(); }

    // Packs the fixture's model through the same entry point as real copying, so the answer is
    // null when the options forbid a copy.
    KesPastePackPtr layersPack(KesTestCopyPasteNavigator::Options options = {})
    {
        return KesPastePack_Layers::packWithNavigator(KesTestCopyPasteNavigator::with(model, std::move(options)), context);
    }
    static KesContentObjectPtr textItem(const char *text)
    {
        return KesContentObject::contentObjectWithUTI(QStringLiteral("public.utf8-plain-text"), QByteArray(text));
    }

    KesModelPtr model = sampleModel();
    KesTestSceneContext context;
    // Holds on to the last pack written to it until its contents are replaced or cleared, which
    // several tests depend on.
    KesTestPasteboard pasteboard;
};

TEST_F(KesPastePackTest, EachClassHasItsOwnPrivateTypes)
{
    struct Case {
        QString live, serialized;
    };
    // The expected names are spelled out and not computed, because a reader in another process
    // finds a pack by exactly these texts.
    const std::vector<std::pair<Case, Case>> cases = {
        {{KesPastePack::liveUTI(), KesPastePack::serializedUTI()}, {"dyn.KesPastePack-live", "dyn.KesPastePack-serialized"}},
        {{KesPastePack_Scenes::liveUTI(), KesPastePack_Scenes::serializedUTI()},
         {"dyn.KesPastePack-Scenes-live", "dyn.KesPastePack-Scenes-serialized"}},
        {{KesPastePack_Layers::liveUTI(), KesPastePack_Layers::serializedUTI()},
         {"dyn.KesPastePack-Layers-live", "dyn.KesPastePack-Layers-serialized"}},
        {{KesPastePack_PathPoints::liveUTI(), KesPastePack_PathPoints::serializedUTI()},
         {"dyn.KesPastePack-PathPoints-live", "dyn.KesPastePack-PathPoints-serialized"}},
    };
    for (const auto &[got, expected] : cases) {
        EXPECT_EQ(got.live, expected.live);
        EXPECT_EQ(got.serialized, expected.serialized);
    }
    // The live type is listed before the serialized one, the same order in which they are written
    // to the pasteboard.
    EXPECT_EQ(KesPastePack_Layers::UTIs(), QStringList({"dyn.KesPastePack-Layers-live", "dyn.KesPastePack-Layers-serialized"}));
    EXPECT_EQ(KesPastePack_Scenes::makeUTIWithSuffix(QStringLiteral("x")), QStringLiteral("dyn.KesPastePack-Scenes-x"));
    EXPECT_EQ(KesPastePack::compatibilityVersion(), 1u);
}

TEST_F(KesPastePackTest, PackHoldsTheReducedNavigatorAndTheGivenNavigatorsItems)
{
    // The navigator to copy and the one it reduces to are two objects, so the test can tell which
    // of them the pack holds and which was asked for items.
    const KesTestCopyPasteNavigatorPtr reduced = KesTestCopyPasteNavigator::with(model);
    // Takes the address of the context that the item callback receives, to show that the caller's
    // own context is passed on and not a copy.
    const KesSceneEvaluationContext *seen = nullptr;
    const KesPastePack_LayersPtr pack = std::dynamic_pointer_cast<KesPastePack_Layers>(layersPack({true, [&] { return reduced; },
                                                                                                   [&](const KesSceneEvaluationContext &c) {
                                                                                                       seen = &c;
                                                                                                       return std::vector<KesContentObjectPtr>{textItem("a"), nullptr, textItem("b")};
                                                                                                   }}));
    ASSERT_TRUE(pack);
    // The pack keeps the reduced navigator, while its two items come from the callback of the
    // navigator that was handed in.
    EXPECT_EQ(pack->navigator(), reduced);
    EXPECT_EQ(seen, &context);
    ASSERT_EQ(pack->additionalItems().size(), 2u); // a nil item is none
    EXPECT_EQ(pack->className(), QStringLiteral("KesPastePack_Layers"));
    EXPECT_FALSE(pack->uuid().isNull());
    // A minute's margin in either direction, so that a slow machine does not make the check fail.
    EXPECT_LE(std::abs(pack->date().msecsTo(QDateTime::currentDateTimeUtc())), 60000);
    // The UUID belongs to the pack and not to its contents: a second pack of the same model gets
    // another.
    EXPECT_NE(layersPack()->uuid(), pack->uuid());
}

TEST_F(KesPastePackTest, NavigatorsThatCannotBeCopiedGiveNoPack)
{
    // Kept outside the table because the third case's callback captures it by reference and runs
    // only in the loop.
    const KesTestCopyPasteNavigatorPtr uncopyable = KesTestCopyPasteNavigator::with(model, {false, {}, {}});
    // Copying can fail at three points: the navigator refuses, its reduction gives null, or the
    // reduction gives a navigator that refuses in turn. The last shows that the question is asked
    // again after reducing.
    const std::vector<std::pair<const char *, KesTestCopyPasteNavigator::Options>> cases = {
        {"cannot be copied", {false, {}, {}}},
        {"reduces to nothing", {true, [] { return KesNavigatorWithCopyPastePtr(); }, {}}},
        {"reduces to a navigator that cannot be copied", {true, [&] { return uncopyable; }, {}}},
    };
    for (const auto &[name, options] : cases) EXPECT_FALSE(layersPack(options)) << name;
    // A missing navigator is an ordinary "no pack" here, unlike in the constructor, where it is an
    // assertion failure.
    EXPECT_FALSE(KesPastePack_Layers::packWithNavigator(nullptr, context));
}

TEST_F(KesPastePackTest, PackWithoutNavigatorIsAnAssertionFailure)
{
    // Calls the constructor directly, since packWithNavigator() answers null before it would get
    // this far.
    EXPECT_THROW(KesPastePack_Layers(nullptr, {}), KesAssertionError);
}

TEST_F(KesPastePackTest, LayersPackWritesTwoPrivateTypesThenItsItems)
{
    const KesPastePackPtr plain = layersPack();
    plain->writeToPasteboard(pasteboard);
    EXPECT_EQ(pasteboard.types(), QStringList({"dyn.KesPastePack-Layers-live", "dyn.KesPastePack-Layers-serialized"}));

    // The second option is left empty, so this pack uses the test navigator's default reduction
    // and differs from the plain one only by its items.
    const KesPastePackPtr withItems = layersPack({true, {}, [&](const KesSceneEvaluationContext &) {
                                                      return std::vector<KesContentObjectPtr>{
                                                          textItem("hello"), KesContentObject::contentObjectWithUTI(QStringLiteral("public.png"), QByteArray("PNG"))};
                                                  }});
    // Writing the second pack replaces the first: the list below holds one pair of private types,
    // followed by the items in the order the callback gave them.
    withItems->writeToPasteboard(pasteboard);
    EXPECT_EQ(pasteboard.types(),
              QStringList({"dyn.KesPastePack-Layers-live", "dyn.KesPastePack-Layers-serialized", "public.utf8-plain-text", "public.png"}));
    EXPECT_EQ(pasteboard.dataForType(QStringLiteral("public.png")), QByteArray("PNG"));
    // Items answer their type without regard to letter case.
    EXPECT_EQ(withItems->pasteboardPropertyListForType(QStringLiteral("PUBLIC.UTF8-PLAIN-TEXT")).toByteArray(), QByteArray("hello"));
    // A type that neither the pack nor its items offer gives an undefined value and not empty
    // data.
    EXPECT_TRUE(withItems->pasteboardPropertyListForType(QStringLiteral("public.jpeg")).isUndefined());
}

TEST_F(KesPastePackTest, LiveDictionaryHasFiveEntriesAndTheSerializedSix)
{
    const KesPastePackPtr pack = layersPack();
    // QUuid writes lower-case letters, while the dictionary holds the UUID in upper case, hence
    // the conversion.
    const QString uuid = pack->uuid().toString(QUuid::WithoutBraces).toUpper();

    // The live form carries no content, only what is needed to recognise the pack: version, class,
    // type, UUID and timestamp.
    const QCborMap live = pack->pasteboardPropertyListForType(KesPastePack_Layers::liveUTI()).toMap();
    ASSERT_EQ(live.size(), 5);
    EXPECT_EQ(live.value(QStringLiteral("version")), QCborValue(1));
    EXPECT_EQ(live.value(QStringLiteral("class")).toString(), QStringLiteral("KesPastePack_Layers"));
    EXPECT_EQ(live.value(QStringLiteral("type")).toString(), QStringLiteral("dyn.KesPastePack-Layers-live"));
    EXPECT_EQ(live.value(QStringLiteral("uuid")).toString(), uuid);
    // Compared as a date, so the timestamp has to survive the property list without losing
    // precision.
    EXPECT_EQ(live.value(QStringLiteral("timestamp")).toDateTime(), pack->date());

    // The same five entries, with the serialized type in place of the live one, and the archive of
    // the navigator as "data".
    const QCborMap serialized = pack->pasteboardPropertyListForType(KesPastePack_Layers::serializedUTI()).toMap();
    ASSERT_EQ(serialized.size(), 6);
    EXPECT_EQ(serialized.value(QStringLiteral("type")).toString(), QStringLiteral("dyn.KesPastePack-Layers-serialized"));
    EXPECT_EQ(serialized.value(QStringLiteral("uuid")).toString(), uuid);
    EXPECT_EQ(serialized.value(QStringLiteral("timestamp")).toDateTime(), pack->date());
    EXPECT_FALSE(serialized.value(QStringLiteral("data")).toByteArray().isEmpty());
}

TEST_F(KesPastePackTest, LiveFormIsProducedOnlyWhenRead)
{
    const KesPastePackPtr pack = layersPack();
    pack->writeToPasteboard(pasteboard);
    // Writing only promises the live form. The count is still 0 here and becomes 1 when the read
    // asks for it.
    EXPECT_EQ(pasteboard.productionsOfType(KesPastePack_Layers::liveUTI()), 0);
    EXPECT_EQ(KesPastePack_Layers::readFromPasteboard(pasteboard), pack);
    EXPECT_EQ(pasteboard.productionsOfType(KesPastePack_Layers::liveUTI()), 1);
}

TEST_F(KesPastePackTest, PasteInTheSameProcessAnswersTheVeryNavigatorCopied)
{
    const KesPastePackPtr pack = layersPack();
    // Taken before writing, so the check at the end compares with the object as it was at the time
    // of copying.
    const KesNavigatorWithCopyPastePtr navigator = pack->navigator();
    pack->writeToPasteboard(pasteboard);
    // Writing is what enters the pack in the table. The live form carries only the UUID, so
    // reading it depends on this entry.
    EXPECT_EQ(KesPastePack::activePastePacks().packForUUID(pack->uuid()), pack);

    const KesPastePack_LayersPtr read = KesPastePack_Layers::readFromPasteboard(pasteboard);
    ASSERT_TRUE(read);
    // Equal pointers show that the archive was not used: a rebuilt pack would be another object
    // with another UUID.
    EXPECT_EQ(read, pack);
    EXPECT_EQ(read->navigator(), navigator);
}

TEST_F(KesPastePackTest, PackLeavesTheActiveTableWhenThePasteboardChangesOwner)
{
    std::weak_ptr<KesPastePack> weak;
    QUuid uuid;
    {
        const KesPastePackPtr pack = layersPack();
        pack->writeToPasteboard(pasteboard);
        // Only a weak pointer and the UUID leave this block, so afterwards the pasteboard is what
        // keeps the pack alive.
        weak = pack;
        uuid = pack->uuid();
    }
    // The pasteboard keeps the pack alive while it holds its contents.
    ASSERT_FALSE(weak.expired());
    EXPECT_TRUE(KesPastePack::activePastePacks().packForUUID(uuid));

    // Stands for another program copying text. The pasteboard lets go of the pack, and the weak
    // pointer expiring shows that the table of active packs does not keep its entries alive.
    pasteboard.takeOverWithData({{QStringLiteral("public.utf8-plain-text"), QByteArray("other")}});
    EXPECT_FALSE(KesPastePack::activePastePacks().packForUUID(uuid));
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(KesPastePack_Layers::readFromPasteboard(pasteboard));
}

TEST_F(KesPastePackTest, PackLeavesTheActiveTableWhenDestroyedOrCleared)
{
    QUuid uuid;
    {
        // Declared before the pack, so it is destroyed after the local pointer. The pack thus dies
        // together with the pasteboard, without anyone clearing it or taking it over.
        KesTestPasteboard other;
        const KesPastePackPtr pack = layersPack();
        pack->writeToPasteboard(other);
        uuid = pack->uuid();
    }
    EXPECT_FALSE(KesPastePack::activePastePacks().packForUUID(uuid));

    // This pack is still held by the test when the pasteboard is cleared, so its absence from the
    // table comes from the clearing and not from its destruction.
    const KesPastePackPtr pack = layersPack();
    pack->writeToPasteboard(pasteboard);
    KesPastePack::clearPasteboard(pasteboard);
    EXPECT_TRUE(pasteboard.types().isEmpty());
    EXPECT_FALSE(KesPastePack::activePastePacks().packForUUID(pack->uuid()));
}

TEST_F(KesPastePackTest, PasteInAnotherProcessRebuildsTheNavigatorFromTheArchive)
{
    QHash<QString, QByteArray> transferred;
    QDateTime date;
    QUuid uuid;
    {
        const KesPastePackPtr pack = layersPack({true, {}, [&](const KesSceneEvaluationContext &) { return std::vector<KesContentObjectPtr>{textItem("x")}; }});
        pack->writeToPasteboard(pasteboard);
        // Takes the bytes of all types, the live form included, so the reader elsewhere also meets
        // a UUID that it cannot resolve.
        transferred = pasteboard.allData();
        date = pack->date();
        uuid = pack->uuid();
        // Takes the pack out of the table. Otherwise the live form would still find it in this
        // process and the archive would go unread.
        KesPastePack::clearPasteboard(pasteboard);
    }
    // Another process has no live pack under the UUID.
    KesTestPasteboard elsewhere;
    elsewhere.takeOverWithData(transferred);
    const KesPastePack_LayersPtr read = KesPastePack_Layers::readFromPasteboard(elsewhere);
    ASSERT_TRUE(read);
    // The rebuilt pack is a new one with its own UUID, but it keeps the date of copying from the
    // timestamp entry.
    EXPECT_NE(read->uuid(), uuid);
    EXPECT_FALSE(read->uuid().isNull());
    EXPECT_EQ(read->date(), date);
    // The extra items are written as types of their own for other programs and do not come back
    // with the rebuilt pack.
    EXPECT_TRUE(read->additionalItems().empty());
    const KesTestCopyPasteNavigator *navigator = testNavigator(read);
    ASSERT_TRUE(navigator);
    // Another model object with the same layer names in the same order.
    EXPECT_NE(navigator->model(), model);
    EXPECT_EQ(layerNames(navigator->model()), layerNames(model));
    EXPECT_EQ(navigator->model()->scenes().front()->name(), QStringLiteral("Scene 1"));
    // The rebuilt pack is not entered in the table until it is written.
    EXPECT_FALSE(KesPastePack::activePastePacks().packForUUID(read->uuid()));
}

TEST_F(KesPastePackTest, ArchiveReadBackWritesTheSameTextUpToItsIdentifiers)
{
    const KesTestCopyPasteNavigatorPtr navigator = KesTestCopyPasteNavigator::with(model);
    const QByteArray archive = KesPastePack::archivedDataWithNavigator(*navigator);
    const KesNavigatorWithCopyPastePtr back = KesPastePack::navigatorWithArchivedData(archive);
    ASSERT_TRUE(back);
    // Writes the rebuilt navigator out again, so whatever decoding loses or alters shows up as a
    // difference in the text.
    const QByteArray again = KesPastePack::archivedDataWithNavigator(*back);
    EXPECT_EQ(withNumberedIdentifiers(again), withNumberedIdentifiers(archive));
    // The raw texts must differ, since decoding hands out new identifiers. This also shows that
    // the numbering above had something to even out.
    EXPECT_NE(again, archive);
}

TEST_F(KesPastePackTest, SerializedPackGetsNewLogicalIdentitiesEvenWhereTheArchiveRepeatsOne)
{
    // A foreign archive whose label carries the rectangle's identifier: no
    // model of this process can hold that, since every edit diffs by identity.
    const KesLayerPtr rectangle = namedLayer(model, "Rectangle 1");
    const KesLayerPtr label = namedLayer(model, "Label");
    QByteArray archive = KesPastePack::archivedDataWithNavigator(*KesTestCopyPasteNavigator::with(model));
    const QByteArray labelID = label->redovovID()->stringRepresentation().toUtf8();
    // Without this check, a replacement that found nothing would leave a sound archive and the
    // test would pass without testing anything.
    ASSERT_TRUE(archive.contains(labelID));
    // The replacement works on the bytes of the archive, so it reaches each place where the
    // label's identifier is written.
    archive.replace(labelID, rectangle->redovovID()->stringRepresentation().toUtf8());

    const KesNavigatorWithCopyPastePtr back = KesPastePack::navigatorWithArchivedData(archive);
    const auto *navigator = dynamic_cast<const KesTestCopyPasteNavigator *>(back.get());
    ASSERT_TRUE(navigator);
    const KesModelPtr decoded = navigator->model();
    // One set for the identities of the copied model and one for the decoded one: the first shows
    // reuse, the second repetition.
    QSet<QString> original, identities;
    for (const KesLayerPtr &layer : allLayers(model)) original.insert(layer->redovovID()->stringRepresentation());
    const std::vector<KesLayerPtr> layers = allLayers(decoded);
    for (const KesLayerPtr &layer : layers) identities.insert(layer->redovovID()->stringRepresentation());
    // Four layers must give four identities. Had the repeated identifier been kept, the set would
    // hold only three.
    EXPECT_EQ(static_cast<std::size_t>(identities.size()), layers.size()); // every layer its own identity
    EXPECT_FALSE(identities.intersects(original));
    EXPECT_NE(decoded->redovovID()->stringRepresentation(), model->redovovID()->stringRepresentation());
    EXPECT_EQ(layerNames(decoded), layerNames(model));

    // Cutting the pasted model down, as pasting does, diffs it by identity.
    const KesScenePtr scene = decoded->scenes().front();
    const KesLayerPtr root = scene->rootLayer();
    // Keeps only the last sublayer of the root, the button with its label inside, so three names
    // remain of the four.
    const KesModelPtr reduced = decoded->replacingScenes({scene->replacingRootLayer(root->replacingSublayers({root->sublayers().back()}))});
    ASSERT_TRUE(reduced);
    EXPECT_EQ(layerNames(reduced), QStringList({root->name(), "Button", "Label"}));
}

TEST_F(KesPastePackTest, PackOfAnotherClassIsNotReadInEitherForm)
{
    const KesPastePackPtr scenes = KesPastePack_Scenes::packWithNavigator(KesTestCopyPasteNavigator::with(model), context);
    ASSERT_TRUE(scenes);
    scenes->writeToPasteboard(pasteboard);
    EXPECT_FALSE(KesPastePack_Layers::readLiveFromPasteboard(pasteboard));
    EXPECT_FALSE(KesPastePack_Layers::readSerializedFromPasteboard(pasteboard));
    // The base class does not read the packs of its subclasses either; the class has to match
    // exactly.
    EXPECT_FALSE(KesPastePack::readFromPasteboard(pasteboard));
    EXPECT_EQ(KesPastePack_Scenes::readFromPasteboard(pasteboard), scenes);

    // The live form written under another class's type names the pack, which
    // is still refused for its class.
    KesTestPasteboard forged;
    QCborMap live = scenes->liveDictionary();
    // Class and type are both changed to what the layers pack expects, while the UUID still leads
    // to the living scenes pack. The entries of the dictionary raise no objection, so the class of
    // the pack found in the table has to be compared as well.
    live.insert(QStringLiteral("class"), QStringLiteral("KesPastePack_Layers"));
    live.insert(QStringLiteral("type"), KesPastePack_Layers::liveUTI());
    forged.takeOverWithData({{KesPastePack_Layers::liveUTI(), live.toCborValue().toCbor()}});
    EXPECT_FALSE(KesPastePack_Layers::readLiveFromPasteboard(forged));
}

TEST_F(KesPastePackTest, TransportDictionaryValidation)
{
    const KesPastePackPtr pack = layersPack();
    const QString type = KesPastePack_Layers::serializedUTI();
    const QCborMap valid = pack->serializedDictionary();
    ASSERT_TRUE(KesPastePack_Layers::isValidTransportDictionary(valid, type));

    // Changes one entry in a copy, so the valid dictionary stays intact for the next case.
    const auto with = [&](const char *key, const QCborValue &value) {
        QCborMap changed = valid;
        changed.insert(QString::fromUtf8(key), value);
        return QCborValue(changed);
    };
    const auto without = [&](const char *key) {
        QCborMap changed = valid;
        changed.remove(QString::fromUtf8(key));
        return QCborValue(changed);
    };
    // Apart from the first, each case differs from the valid dictionary in one entry, so a refusal
    // can be put down to that entry.
    const std::vector<std::pair<const char *, QCborValue>> refused = {
        {"not a dictionary", QCborValue(QCborArray{1, 2})},
        {"version 2", with("version", 2)},
        {"version 0", with("version", 0)},
        {"version as text", with("version", QStringLiteral("1"))},
        {"no version", without("version")},
        {"another class", with("class", QStringLiteral("KesPastePack_Scenes"))},
        {"the base class", with("class", QStringLiteral("KesPastePack"))},
        {"class not a string", with("class", 3)},
        {"another type", with("type", KesPastePack_Layers::liveUTI())},
        {"uuid not a string", with("uuid", 7)},
        {"no uuid", without("uuid")},
        {"timestamp not a date", with("timestamp", QStringLiteral("2026-01-01T00:00:00Z"))},
        {"no timestamp", without("timestamp")},
    };
    for (const auto &[name, plist] : refused) EXPECT_FALSE(KesPastePack_Layers::isValidTransportDictionary(plist, type)) << name;
    // The version is a number whose unsigned value counts.
    EXPECT_TRUE(KesPastePack_Layers::isValidTransportDictionary(with("version", 1.0), type));
    // The base class reads only base-class packs.
    EXPECT_FALSE(KesPastePack::isValidTransportDictionary(valid, type));
    // The type is compared with the one the caller asks for and not with the class's own, so the
    // base class accepts the layers type here once the class entry names it.
    EXPECT_TRUE(KesPastePack::isValidTransportDictionary(with("class", QStringLiteral("KesPastePack")), type));
}

TEST_F(KesPastePackTest, DamagedSerializedFormsReadAsNothing)
{
    const KesPastePackPtr pack = layersPack();
    const QString type = KesPastePack_Layers::serializedUTI();
    const QCborMap valid = pack->serializedDictionary();
    const QByteArray archive = valid.value(QStringLiteral("data")).toByteArray();
    // Puts other bytes into an otherwise valid pack, so these cases get past the dictionary's
    // checks and reach the decoding of the archive.
    const auto withData = [&](const QCborValue &data) {
        QCborMap changed = valid;
        changed.insert(QStringLiteral("data"), data);
        return changed.toCborValue().toCbor();
    };
    // The quotes belong to the search text, so only the complete class name is replaced. The new
    // name is registered nowhere.
    QByteArray unknownClass = archive;
    unknownClass.replace("\"KesTestCopyPasteNavigator\"", "\"KesUnheardOfNavigator\"");
    // The model alone, archived as a navigator is.
    QByteArray modelOnly("[");
    {
        KesCosmos cosmos;
        KesError error;
        const auto texts = KesJSONCoder::encodedObjects({model}, &cosmos, &error);
        ASSERT_TRUE(texts);
        // Joins the encoded texts by hand into the array form of an archive, with a comma before
        // all but the first.
        for (std::size_t i = 0; i < texts->size(); ++i) modelOnly.append(i ? "," : "").append((*texts)[i].json);
        modelOnly.append("]");
    }
    QCborMap version2 = valid;
    version2.insert(QStringLiteral("version"), 2);

    // The cases go from the outer layer inwards: the version, the kind of "data", then the
    // archive's classes and structure. The deeply nested one must be refused and not followed to
    // the bottom. The last gives its length of 9 because it contains a zero byte, at which a plain
    // C string would end.
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"version 2", version2.toCborValue().toCbor()},
        {"data not data", withData(QStringLiteral("text"))},
        {"empty data", withData(QByteArray(""))},
        {"an unknown class", withData(unknownClass)},
        {"a root that is no navigator", withData(modelOnly)},
        {"not an array of texts", withData(QByteArray("{\"#c\":\"KesTestCopyPasteNavigator\"}"))},
        {"an array of no objects", withData(QByteArray("[1,2]"))},
        {"nested far too deep", withData(QByteArray(100000, '[') + QByteArray(100000, ']'))},
        {"not a property list", QByteArray("\xff\x00garbage", 9)},
    };
    for (const auto &[name, bytes] : cases) {
        KesTestPasteboard damaged;
        damaged.takeOverWithData({{type, bytes}});
        EXPECT_FALSE(KesPastePack_Layers::readFromPasteboard(damaged)) << name;
    }
    // Every cut of the archive and of the whole form reads as nothing, without a crash.
    for (qsizetype length = 0; length < archive.size(); length += 7) {
        KesTestPasteboard cut;
        // The outer form stays whole and only the archive inside it is cut. Lengths start at 0 and
        // stop short of the full archive, which would read successfully.
        cut.takeOverWithData({{type, withData(archive.left(length))}});
        EXPECT_FALSE(KesPastePack_Layers::readSerializedFromPasteboard(cut)) << length;
    }
    // Here the encoded property list itself is cut, so the reading fails a step earlier than in
    // the loop before.
    const QByteArray whole = valid.toCborValue().toCbor();
    for (qsizetype length = 0; length < whole.size(); length += 11) {
        KesTestPasteboard cut;
        cut.takeOverWithData({{type, whole.left(length)}});
        EXPECT_FALSE(KesPastePack_Layers::readSerializedFromPasteboard(cut)) << length;
    }
}

// ---- with the model navigators

// The root layer navigator of the named scene with the named sublayers selected.
KesLayerNavigatorPtr rootSelecting(const KesModelPtr &model, const char *sceneName, const QStringList &names)
{
    // The path from a model to the root layer of the scene, needed twice because the selection
    // makes a new model.
    const auto root = [&](const KesModelPtr &m) {
        return KesModelNavigator::navigatorWithModel(m)->navigatorToSceneWithName(QString::fromUtf8(sceneName))->navigatorToRootLayer();
    };
    const KesLayerNavigatorPtr plain = root(model);
    KesLayerArray selection;
    // Searches only directly below the root. A name that is not there would put a null into the
    // selection, so callers must give names of existing sublayers.
    for (const QString &name : names) selection.push_back(plain->layer()->sublayerWithName(name, false));
    // Selecting does not change the navigator but answers a new model, so the navigator has to be
    // made again from that. Without names, the result has nothing selected.
    return root(kes_cast<KesModel>(plain->selectSublayers(selection)));
}

// Direct sublayers only, in order. The scene must exist, as the lookup is followed without a test.
QStringList sublayerNames(const KesModelPtr &model, const char *sceneName)
{
    QStringList names;
    for (const KesLayerPtr &layer : model->sceneWithName(QString::fromUtf8(sceneName))->rootLayer()->sublayers()) names.append(layer->name());
    return names;
}

// Uses the model navigators in place of the test one: this SetUp replaces the inherited one and
// registers their classes instead. The tests work on a document of two scenes, copying from
// "Source" and mostly pasting into "Target".
class KesPastePackNavigatorTest : public KesPastePackTest {
protected:
    void SetUp() override { KesRegisterNavigatorsClasses(); }

    // The pack's pasteboard contents as another process receives them, once
    // the writing process has let the pack go.
    QHash<QString, QByteArray> copiedElsewhere(const KesLayerNavigatorPtr &source)
    {
        KesTestPasteboard origin;
        {
            const KesPastePackPtr pack = KesPastePack_Layers::packWithNavigator(source, context);
            EXPECT_TRUE(pack);
            // EXPECT does not leave the function and ASSERT cannot be used in one that returns a
            // value, so a missing pack is handled by hand with an empty result.
            if (!pack) return {};
            pack->writeToPasteboard(origin);
        }
        // Read after the local pointer is gone: the pasteboard alone must still be able to supply
        // both forms.
        const QHash<QString, QByteArray> contents = origin.allData();
        // Removes the pack from the active table, so that the UUID in the returned contents leads
        // nowhere, as it would in another process.
        KesPastePack::clearPasteboard(origin);
        return contents;
    }

    // "Rectangle 1" stands in both scenes and "Rectangle 2" in the target, so a pasted rectangle
    // needs a third name, while "Button" is still free there. The oval is not selected by these
    // tests and must not travel along.
    KesModelPtr document = KesModel::modelWithScenes(
        {KesScene::sceneWithName(QStringLiteral("Source"), cg::Rect(0, 0, 320, 480),
                                 {KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Rectangle 1")),
                                  KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Button")),
                                  KesLayer::layerForKind(KesLayerKind_Oval, QStringLiteral("Left out"))}),
         KesScene::sceneWithName(QStringLiteral("Target"), cg::Rect(0, 0, 320, 480),
                                 {KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Rectangle 1")),
                                  KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Rectangle 2"))})},
        {});
};

TEST_F(KesPastePackNavigatorTest, LayersCopiedInOneProcessArePastedInAnother)
{
    const KesLayerNavigatorPtr source = rootSelecting(document, "Source", {"Rectangle 1", "Button"});
    KesTestPasteboard elsewhere;
    elsewhere.takeOverWithData(copiedElsewhere(source));
    const KesPastePack_LayersPtr read = KesPastePack_Layers::readFromPasteboard(elsewhere);
    ASSERT_TRUE(read);
    const auto pasted = std::dynamic_pointer_cast<const KesLayerNavigator>(read->navigator());
    // Null when the pack was rebuilt with a navigator of another kind.
    ASSERT_TRUE(pasted);
    // The copy is cut down to the selection, in one scene.
    EXPECT_EQ(pasted->navigatorToParentModel()->model()->scenes().size(), 1u);
    EXPECT_EQ(sublayerNames(pasted->navigatorToParentModel()->model(), "Source"), QStringList({"Rectangle 1", "Button"}));
    // The selection is part of the copied model and must survive the archive, because the import
    // below takes the selected layers.
    EXPECT_EQ(pasted->layer()->selectedSublayers().size(), 2u);

    const KesLayerNavigatorPtr target = rootSelecting(document, "Target", {});
    const KesModelPtr result = target->importSelectedLayersFromLayerNavigator(*pasted, 100, true);
    ASSERT_TRUE(result);
    // The target's own layers come first. The copied "Rectangle 1" finds both 1 and 2 taken and
    // becomes "Rectangle 3"; "Button" keeps its name.
    EXPECT_EQ(sublayerNames(result, "Target"), QStringList({"Rectangle 1", "Rectangle 2", "Rectangle 3", "Button"}));
}

TEST_F(KesPastePackNavigatorTest, ForeignPackThatRepeatsAnIdentifierStillPastes)
{
    const KesLayerNavigatorPtr source = rootSelecting(document, "Source", {"Rectangle 1", "Button"});
    QHash<QString, QByteArray> contents = copiedElsewhere(source);
    // Another application's pack: its button carries the rectangle's identifier.
    const QString type = KesPastePack_Layers::serializedUTI();
    // The archive lies inside the property list, so it is taken out, altered and put back before
    // the whole is encoded again.
    QCborMap serialized = KesPasteboard::propertyListWithData(contents.value(type)).toMap();
    QByteArray archive = serialized.value(QStringLiteral("data")).toByteArray();
    const KesLayerPtr rectangle = source->layer()->sublayerWithName(QStringLiteral("Rectangle 1"), false);
    const KesLayerPtr button = source->layer()->sublayerWithName(QStringLiteral("Button"), false);
    // Guards the replacement below, which would otherwise change nothing without a word.
    ASSERT_TRUE(archive.contains(button->redovovID()->stringRepresentation().toUtf8()));
    archive.replace(button->redovovID()->stringRepresentation().toUtf8(), rectangle->redovovID()->stringRepresentation().toUtf8());
    serialized.insert(QStringLiteral("data"), archive);
    contents.insert(type, serialized.toCborValue().toCbor());
    // Leaves the serialized form as the only private one, so the result cannot come from anything
    // but the altered archive.
    contents.remove(KesPastePack_Layers::liveUTI());

    KesTestPasteboard elsewhere;
    elsewhere.takeOverWithData(contents);
    const KesPastePack_LayersPtr read = KesPastePack_Layers::readFromPasteboard(elsewhere);
    ASSERT_TRUE(read);
    const auto pasted = std::dynamic_pointer_cast<const KesLayerNavigator>(read->navigator());
    ASSERT_TRUE(pasted);
    const KesLayerNavigatorPtr target = rootSelecting(document, "Target", {});
    const KesModelPtr result = target->importSelectedLayersFromLayerNavigator(*pasted, 100, true);
    ASSERT_TRUE(result);
    // The same result as for an intact pack: the two layers with one identifier are pasted as two
    // and are not taken for one.
    EXPECT_EQ(sublayerNames(result, "Target"), QStringList({"Rectangle 1", "Rectangle 2", "Rectangle 3", "Button"}));
}

// A layers pack from elsewhere whose navigator is cut loose from its scene
// or model, or whose stroke would give its layer two attributes of one name,
// reads as nothing: pasting it would stop at reducing the copy or leave a
// damaged layer in the document.
TEST_F(KesPastePackNavigatorTest, DamagedLayerPacksReadAsNothing)
{
    const KesLayerNavigatorPtr source = rootSelecting(document, "Source", {"Rectangle 1", "Button"});
    const QHash<QString, QByteArray> contents = copiedElsewhere(source);
    const QString type = KesPastePack_Layers::serializedUTI();
    const QCborMap serialized = KesPasteboard::propertyListWithData(contents.value(type)).toMap();
    // The archive is a JSON array of texts, in which "#c" gives an object's class and "#r" the
    // identifier others refer to it by.
    const QJsonArray texts = QJsonDocument::fromJson(serialized.value(QStringLiteral("data")).toByteArray()).array();
    ASSERT_FALSE(texts.isEmpty());
    const auto classOf = [](const QJsonObject &text) { return text.value(QStringLiteral("#c")).toString(); };
    // Each object of the class, in a text of its own or inside one, changed.
    using Change = std::function<void(QJsonObject &)>;
    // Answers a changed copy and leaves the given value alone. It is a std::function because it
    // calls itself, and it counts the objects changed so that callers can tell whether the class
    // occurred.
    std::function<QJsonValue(const QJsonValue &, const char *, const Change &, int *)> changing =
        [&](const QJsonValue &value, const char *className, const Change &change, int *count) -> QJsonValue {
        if (value.isArray()) {
            QJsonArray array;
            for (const QJsonValue &element : value.toArray()) array.append(changing(element, className, change, count));
            return array;
        }
        if (!value.isObject()) return value;
        QJsonObject object = value.toObject();
        // The contents are handled before the object itself, so the change sees an object whose
        // inner parts are already done.
        for (auto it = object.begin(); it != object.end(); ++it) *it = changing(*it, className, change, count);
        if (classOf(object) == QLatin1String(className)) {
            change(object);
            ++*count;
        }
        return object;
    };
    // Gives the number of objects of the class: it runs the rewriting with a change that does
    // nothing and keeps only the count.
    const auto idOf = [&](const char *className) {
        int count = 0;
        changing(texts, className, [](QJsonObject &) {}, &count);
        return count;
    };
    // The navigator is the first text of the archive. This also confirms that the cases changing
    // KesLayerNavigator have something to change.
    ASSERT_EQ(classOf(texts.first().toObject()), QStringLiteral("KesLayerNavigator"));
    // A bare reference to the button's layer, made of its "#r" alone. Put in a navigator, it
    // points to a layer that the archive does contain but that is not the root of its scene.
    const QJsonValue aLayer = [&] {
        for (const QJsonValue &text : texts)
            if (classOf(text.toObject()) == QStringLiteral("KesLayer") && text.toObject().value(QStringLiteral("name")) == QStringLiteral("Button"))
                return QJsonValue(QJsonObject{{QStringLiteral("#r"), text.toObject().value(QStringLiteral("#r"))}});
        return QJsonValue();
    }();
    ASSERT_FALSE(aLayer.isNull());
    // Each class changed below must occur in the archive. Otherwise the case would hand over a
    // sound pack, and the failure would point in the wrong direction.
    for (const char *held : {"KesSceneNavigator", "KesStroke", "KesFill", "KesPaintColor"}) ASSERT_GT(idOf(held), 0) << held;

    // The archive with each text of the class changed.
    const auto changed = [&](const char *className, const Change &change) {
        int count = 0;
        QCborMap pack = serialized;
        pack.insert(QStringLiteral("data"), QJsonDocument(changing(texts, className, change, &count).toArray()).toJson(QJsonDocument::Compact));
        return pack.toCborValue().toCbor();
    };
    // The first three break the chain from layer navigator to scene to model. The others alter the
    // prefixes that keep a layer's attribute names apart: a fill under "stroke_", for instance,
    // would answer to the names of the stroke.
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"the layer navigator has no parent", changed("KesLayerNavigator", [](QJsonObject &o) { o.insert(QStringLiteral("parent"), QJsonValue()); })},
        {"the scene navigator has no model", changed("KesSceneNavigator", [](QJsonObject &o) { o.insert(QStringLiteral("parent"), QJsonValue()); })},
        {"the navigator's layer is not its scene's root", changed("KesLayerNavigator", [&](QJsonObject &o) { o.insert(QStringLiteral("layer"), aLayer); })},
        {"a stroke without its prefix", changed("KesStroke", [](QJsonObject &o) { o.insert(QStringLiteral("attributePrefix"), QString()); })},
        {"a fill under the stroke's prefix", changed("KesFill", [](QJsonObject &o) { o.insert(QStringLiteral("attributePrefix"), QStringLiteral("stroke_")); })},
        {"a stroke's paint under the fill's prefix",
         changed("KesPaintColor", [](QJsonObject &o) {
             // Fill and stroke both hold a paint of this class, so only those with the stroke's
             // prefix are changed.
             if (o.value(QStringLiteral("attributePrefix")) == QStringLiteral("stroke_")) o.insert(QStringLiteral("attributePrefix"), QStringLiteral("fill_"));
         })},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        KesTestPasteboard elsewhere;
        elsewhere.takeOverWithData({{type, bytes}});
        EXPECT_FALSE(KesPastePack_Layers::readFromPasteboard(elsewhere));
    }
    // Unchanged, the same archive pastes.
    KesTestPasteboard elsewhere;
    // The change does nothing, but the archive goes through the same rewriting as in the cases
    // above. Their refusal therefore comes from the damage and not from the rewriting.
    elsewhere.takeOverWithData({{type, changed("", [](QJsonObject &) {})}});
    EXPECT_TRUE(KesPastePack_Layers::readFromPasteboard(elsewhere));
}

TEST_F(KesPastePackNavigatorTest, ScenesCopiedInOneProcessArriveInAnother)
{
    const KesModelNavigatorPtr plain = KesModelNavigator::navigatorWithModel(document);
    // Selecting answers a new model, so the navigator to copy from is made from that and not from
    // the document.
    const KesModelNavigatorPtr source = KesModelNavigator::navigatorWithModel(plain->selectScenes({document->sceneWithName(QStringLiteral("Target"))}));
    KesTestPasteboard origin;
    {
        const KesPastePack_ScenesPtr pack = KesPastePack_Scenes::packWithNavigator(source, context);
        ASSERT_TRUE(pack);
        pack->writeToPasteboard(origin);
        // No extra items are offered here, so the two private types of the scenes pack are the
        // whole list.
        EXPECT_EQ(origin.types(), KesPastePack_Scenes::UTIs());
    }
    const QHash<QString, QByteArray> contents = origin.allData();
    KesPastePack::clearPasteboard(origin);
    KesTestPasteboard elsewhere;
    elsewhere.takeOverWithData(contents);
    // The contents hold scene types only, so a reader of layers finds nothing under its own names.
    EXPECT_FALSE(KesPastePack_Layers::readFromPasteboard(elsewhere));
    const KesPastePack_ScenesPtr read = KesPastePack_Scenes::readFromPasteboard(elsewhere);
    ASSERT_TRUE(read);
    const auto pasted = std::dynamic_pointer_cast<const KesModelNavigator>(read->navigator());
    ASSERT_TRUE(pasted);
    // Only the selected scene was copied, although the document has two.
    ASSERT_EQ(pasted->model()->scenes().size(), 1u);
    EXPECT_EQ(pasted->model()->scenes().front()->name(), QStringLiteral("Target"));
    EXPECT_EQ(sublayerNames(pasted->model(), "Target"), QStringList({"Rectangle 1", "Rectangle 2"}));
    // The scene keeps its name but gets a new identity, so it cannot be confused with the one
    // still in the document.
    EXPECT_NE(pasted->model()->scenes().front()->redovovID()->stringRepresentation(),
              document->sceneWithName(QStringLiteral("Target"))->redovovID()->stringRepresentation());
}

TEST_F(KesPastePackNavigatorTest, SameProcessPasteHandsBackTheReducedNavigator)
{
    const KesLayerNavigatorPtr source = rootSelecting(document, "Source", {"Button"});
    const KesPastePack_LayersPtr pack = KesPastePack_Layers::packWithNavigator(source, context);
    ASSERT_TRUE(pack);
    pack->writeToPasteboard(pasteboard);
    const KesPastePack_LayersPtr read = KesPastePack_Layers::readFromPasteboard(pasteboard);
    EXPECT_EQ(read, pack);
    // The pack holds the reduced copy and not the navigator it was made from. The cast brings the
    // source to the pack's navigator type, so that the two addresses can be compared.
    EXPECT_NE(read->navigator().get(), static_cast<const KesNavigatorWithCopyPaste *>(source.get()));
    EXPECT_FALSE(KesPastePack_Scenes::readFromPasteboard(pasteboard));
    // Nothing selected: nothing to copy.
    EXPECT_FALSE(KesPastePack_Layers::packWithNavigator(rootSelecting(document, "Source", {}), context));
}

// ---- between processes, through the real X clipboard

TEST(KesPastePackCrossProcessTest, AnotherProcessRebuildsThePackFromTheClipboardAndTakesItOver)
{
    KesEnsureTestApplication();
    // The test runs an X server of its own, and its display is handed to both peers and to xclip.
    KesTestXServer server;
    ASSERT_EQ(server.problem, nullptr) << server.problem;

    // The writer has to stay alive until the reader is done, because an X selection is served by
    // the program that owns it and is not stored in the server.
    KesTestPeer writer(server, QStringLiteral(KES_PASTE_PACK_PEER), {QStringLiteral("write")});
    const QString written = writer.waitFor(QStringLiteral("written"));
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(writer.waitFor(QStringLiteral("live-same")), QStringLiteral("1"));

    // A terminal or any X client reads the copied text in the targets X
    // programs ask for (xclip's own choice first, then each named).
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    // A missing xclip makes the test fail and not skip, so the check cannot drop out unnoticed.
    ASSERT_FALSE(xclip.isEmpty()) << "xclip is not installed (Debian package xclip)";
    for (const QStringList &target : {QStringList{}, QStringList{"-t", "UTF8_STRING"}, QStringList{"-t", "STRING"}, QStringList{"-t", "text/plain"}}) {
        QProcess reading;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without this, xclip would read the clipboard of the session the tests were started from.
        environment.insert(QStringLiteral("DISPLAY"), server.display);
        reading.setProcessEnvironment(environment);
        reading.start(xclip, QStringList{"-selection", "clipboard", "-o"} + target);
        ASSERT_TRUE(reading.waitForFinished(30000));
        EXPECT_EQ(reading.exitCode(), 0) << target.join(QLatin1Char(' ')).toStdString() << QString::fromUtf8(reading.readAllStandardError()).toStdString();
        // The text is the name of the first copied layer, and it must come out the same whichever
        // target is asked for.
        EXPECT_EQ(QString::fromUtf8(reading.readAllStandardOutput()), QStringLiteral("Rectangle 1")) << target.join(QLatin1Char(' ')).toStdString();
    }

    // A second process with a table of active packs of its own, so the writer's UUID means nothing
    // to it and it has to use the archive.
    KesTestPeer reader(server, QStringLiteral(KES_PASTE_PACK_PEER), {QStringLiteral("read")});
    const QString read = reader.waitFor(QStringLiteral("read"));
    EXPECT_EQ(reader.exitCode(), 0);
    ASSERT_FALSE(read.isEmpty());
    EXPECT_NE(read, QStringLiteral("none"));
    // Not the live pack: a new one, rebuilt from the serialized form.
    EXPECT_NE(read, written);
    EXPECT_EQ(reader.waitFor(QStringLiteral("live-null")), QStringLiteral("1"));
    EXPECT_EQ(reader.waitFor(QStringLiteral("scenes-null")), QStringLiteral("1"));
    // Both processes print the date of their pack; equal texts show that the time of copying
    // crossed over with the archive.
    EXPECT_EQ(reader.waitFor(QStringLiteral("date")), writer.waitFor(QStringLiteral("date")));
    EXPECT_EQ(reader.waitFor(QStringLiteral("items")), QStringLiteral("0"));
    EXPECT_EQ(reader.waitFor(QStringLiteral("layers")), QStringLiteral("Rectangle 1|Button"));
    // Compared with the writer's own list as well, so that both ends are known to name the same
    // layers.
    EXPECT_EQ(reader.waitFor(QStringLiteral("layers")), writer.waitFor(QStringLiteral("layers")));
    // Pasted objects are new logical objects.
    EXPECT_NE(reader.waitFor(QStringLiteral("first-layer-id")), writer.waitFor(QStringLiteral("first-layer-id")));
    // Other applications read the extra item under its MIME type.
    EXPECT_EQ(reader.waitFor(QStringLiteral("text")), QStringLiteral("Rectangle 1"));

    // The reader took the clipboard. Whether the writer hears of it rests on
    // the X server's selection-clear event, which Qt drops when its time is
    // not later than the time it took ownership; under load that race made
    // this check fail now and then, so it is not asserted across processes
    // (the owner change itself is tested in process).
    EXPECT_FALSE(reader.waitFor(QStringLiteral("took")).isEmpty());
}

} // namespace
