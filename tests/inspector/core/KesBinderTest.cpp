// The binder: the selection's values as single, mixed or absent, the key
// tables, what a write sends, and one undo step per drag.

#include "KesLogCapture.h"
#include "KesTestCommandHarness.h"
#include "KesTestDocument.h"
#include "KesTestProcessing.h"
#include "KesTestRecordingBridge.h"
#include "KesTestSupport.h"
#include "commands/structure/KesAction_AdjustAttributeValue.h"
#include "editor/KesSystemEvent.h"
#include "inspector/core/KesBinder.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

using namespace kes_test_document;

namespace {

// The first scene edited with the layers at the indexes selected, in order.
KesModelPtr selectingLayers(const KesModelPtr &model, const std::vector<int> &indexes)
{
    // The scene has to be under edit before its root can be reached: the deepest edited layer of
    // the edited model is that scene's root layer, and the indexes count the root's sublayers from
    // zero.
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(model)->editScene(model->scenes().front());
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    KesLayerArray chosen;
    for (int i : indexes) chosen.push_back(root->layer()->sublayers().at(size_t(i)));
    // The selection lives in the model, so the navigator's answer is cast back to a model and
    // returned. Callers must go on with this result, not with the model they passed in.
    return kes_cast<KesModel>(root->selectSublayers(chosen));
}

// Both rectangles are selected, A before B. The order matters to the tests that read a value,
// since the binder answers with the first layer's.
KesModelPtr twoRects(Numbers a, Numbers b)
{
    return selectingLayers(model({scene("Home", {layer(KesLayerKind_Rectangle, "A", a), layer(KesLayerKind_Rectangle, "B", b)})}), {0, 1});
}

// Two text layers wrapped or not: booleans are stored as plain numbers.
KesModelPtr twoTexts(bool a, bool b)
{
    // Wrapping is passed as a change to the layer, with the bool turned into a number, so true is
    // read back as 1.
    const auto text = [](const char *name, bool wrapped) {
        return KesLayer::layerForKind(KesLayerKind_Text, QString::fromLatin1(name), {}, changes({{"isWrapped", ns::num(wrapped)}}));
    };
    return selectingLayers(model({scene("Home", {text("A", a), text("B", b)})}), {0, 1});
}

// A binder already attached to a recording bridge and updated once. The bridge is declared before
// the binder, so it is built first and destroyed last, and the address handed to the binder stays
// valid for as long as this struct holds the binder.
struct BoundBinder {
    explicit BoundBinder(const KesModelPtr &model) : bridge(KesTestContext(model))
    {
        // The bridge goes in before the update, because the update takes the selection from the
        // bridge's context.
        binder->setContextBridge(&bridge);
        binder->update();
    }
    KesTestRecordingBridge bridge;
    KesBinderPtr binder = KesBinder::binder();
};

bool readsNoSelection(const KesBinder &binder, const QString &key) { return KesIsNoSelectionMarker(binder.valueForKey(key)); }
bool readsMixed(const KesBinder &binder, const QString &key)
{
    // A key with the suffix "__MULTI" is the twin of an attribute and answers a number read as a
    // bool. The result of the cast is used at once, so the key must be one whose twin does answer
    // a number.
    return kes_cast<ns::Number>(binder.valueForKey(key + QStringLiteral("__MULTI")))->boolValue();
}

} // namespace

TEST(KesBinderTest, NothingSelectedReadsTheNoSelectionMarkerAndNeverMixed)
{
    BoundBinder bound(model({scene("Home", {rect("A")})}));
    // The scene holds a rectangle that nobody selected, so the markers below come from the empty
    // selection and not from an empty document.
    ASSERT_TRUE(bound.binder->selectedObjects().empty());
    // Walking the table itself means that a key added to it later is tested here too.
    for (const QString &key : KesBinder::supportedAttributes()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(readsNoSelection(*bound.binder, key));
        EXPECT_FALSE(readsMixed(*bound.binder, key));
    }
}

TEST(KesBinderTest, ReadsTheSelectionAsSingleMixedOrAbsent)
{
    // The value is what the binder should answer for the whole selection, which is the first
    // layer's, even when the layers differ.
    struct Case {
        const char *name;
        KesModelPtr model;
        const char *key;
        double value;
        bool mixed;
    };
    // The opacities 0.5 and 0.50005 lie 0.00005 apart and count as one value, while 0.5 and 0.6
    // lie 0.1 apart and are mixed. For the texts, true and false read as 1 and 0, so the selection
    // is mixed and still answers 1.
    const Case cases[] = {
        {"within the tolerance", twoRects({{"opacity", 0.5}}, {{"opacity", 0.50005}}), "opacity", 0.5, false},
        {"beyond the tolerance", twoRects({{"opacity", 0.5}}, {{"opacity", 0.6}}), "opacity", 0.5, true},
        {"booleans alike", twoTexts(true, true), "isWrapped", 1, false},
        {"booleans differ exactly", twoTexts(true, false), "isWrapped", 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoundBinder bound(c.model);
        // With fewer than two objects nothing could be mixed, and the rows that expect false would
        // pass without testing the comparison.
        ASSERT_EQ(bound.binder->selectedObjects().size(), 2u);
        const KesObjectPtr value = bound.binder->valueForKey(QString::fromLatin1(c.key));
        ASSERT_TRUE(kes_cast<ns::Number>(value)) << (value ? value->description().toStdString() : "nil");
        // The narrow margin shows that the value is the first layer's and not an average. For 0.5
        // and 0.50005 the mean would be 0.500025, which is 0.000025 off and fails.
        EXPECT_NEAR(kes_cast<ns::Number>(value)->doubleValue(), c.value, 1e-9);
        // The mixed state can be asked in two ways, by the twin key and by a direct call, and both
        // must agree.
        EXPECT_EQ(readsMixed(*bound.binder, QString::fromLatin1(c.key)), c.mixed);
        EXPECT_EQ(bound.binder->hasMixedSelectionForKey(QString::fromLatin1(c.key)), c.mixed);
    }
}

TEST(KesBinderTest, OneObjectWithoutTheAttributeBlanksTheWholeSelection)
{
    const KesModelPtr document = selectingLayers(model({scene("Home", {layer(KesLayerKind_Text, "Title", {{"fontSize", 12}})})}), {0});
    BoundBinder bound(document);
    ASSERT_EQ(bound.binder->selectedObjects().size(), 1u);
    ASSERT_FALSE(readsNoSelection(*bound.binder, QStringLiteral("fontSize"))) << "the text layer alone has a value";
    // The scene beside it: its root layer has no font size.
    const KesNavigatorPtr scene = KesModelNavigator::navigatorWithModel(document)->navigatorToSceneWithName(QStringLiteral("Home"));
    // The objects are set directly, without an update. An update would take the selection from the
    // context again and drop the scene added here.
    bound.binder->setSelectedObjects({bound.binder->selectedObjects().front(), scene});
    // Absence wins over difference: one object has a size and the other has none, yet the key
    // reads as no selection and its twin stays false.
    EXPECT_TRUE(readsNoSelection(*bound.binder, QStringLiteral("fontSize")));
    EXPECT_FALSE(readsMixed(*bound.binder, QStringLiteral("fontSize")));
}

TEST(KesBinderTest, TheKeyTablesHoldTheirKeys)
{
    EXPECT_EQ(KesBinder::supportedAttributes().size(), 87);
    // A set drops duplicates, so it reaches the size of the list only when all the keys differ. A
    // new key changes both counts.
    EXPECT_EQ(QSet<QString>(KesBinder::supportedAttributes().begin(), KesBinder::supportedAttributes().end()).size(), 87) << "no key twice";
    EXPECT_EQ(KesBinder::NSNumberAttributes().size(), 34);
    // These four are supported but stand outside the plain number table, so a plain number written
    // to them is converted before it is sent. The write test below does this with
    // "fill_videoTime".
    for (const char *key : {"fill_videoTime", "fill_videoVolume", "stroke_videoTime", "stroke_videoVolume"}) {
        EXPECT_TRUE(KesBinder::isSupportedAttribute(QString::fromLatin1(key)));
        EXPECT_FALSE(KesBinder::NSNumberAttributes().contains(QString::fromLatin1(key))) << key << " is written as a value number";
    }
    EXPECT_EQ(KesBinder::NSStringAttributes(), QSet<QString>{QStringLiteral("symbolSceneName")});
    EXPECT_EQ(KesBinder::KesStringAttributes(), QSet<QString>{QStringLiteral("string")});
    EXPECT_FALSE(KesBinder::isSupportedAttribute(QStringLiteral("canBeUsedAsSymbol")));
    // This key is in the string table checked above and still is not supported, so being in a
    // conversion table does not make a key readable through the binder.
    EXPECT_FALSE(KesBinder::isSupportedAttribute(QStringLiteral("symbolSceneName")));
}

TEST(KesBinderTest, AWriteSendsOneAttributeCommandWithTheValueConverted)
{
    // The form in which the value must arrive in the command: a platform number, or one of the
    // document's own number and string values. Nothing is dealt with before the switch, since no
    // command exists then.
    enum class Sent { PlainNumber, ValueNumber, ValueString, PlainString, Nothing };
    struct Case {
        const char *name;
        const char *key;
        KesObjectPtr written;
        Sent sent;
    };
    // The first three rows write the same plain 3, so the key alone decides the form:
    // "numberOfSides" keeps it plain, "width" and "fill_videoTime" get a value number. The last
    // two rows both write nil, and again the key decides between empty text and a refusal.
    const Case cases[] = {
        {"a number kept plain", "numberOfSides", ns::num(3L), Sent::PlainNumber},
        {"a number as a value", "width", ns::num(3L), Sent::ValueNumber},
        {"a video time as a value", "fill_videoTime", ns::num(3L), Sent::ValueNumber},
        {"a string as a value", "fontName", ns::str("Inter"), Sent::ValueString},
        {"nil text becomes empty", "string", nullptr, Sent::ValueString},
        {"nil elsewhere is refused", "fontName", nullptr, Sent::Nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own bridge, so the commands counted below come from this one write.
        BoundBinder bound(twoRects({}, {}));
        KesLogCapture log;
        bound.binder->setValueForKey(c.written, QString::fromLatin1(c.key));
        if (c.sent == Sent::Nothing) {
            EXPECT_TRUE(bound.bridge.sent.empty());
            // The whole list is compared, so the refusal must log exactly one line. The key in the
            // text is fixed because just one row is refused, and another such row would need its
            // own text.
            EXPECT_EQ(log.lines, QStringList{QStringLiteral("-[KesBinder setValue:forKey:] WARNING: Attempt to set nil value for key 'fontName'")});
            continue;
        }
        EXPECT_TRUE(log.lines.isEmpty()) << log.text().toStdString();
        // Exactly one command may go out. The check is an assertion because the next line takes
        // the front of the list, which must not be empty.
        ASSERT_EQ(bound.bridge.commands(), std::vector<long>{105});
        const auto data = kes_cast<ns::Dictionary>(bound.bridge.sent.front().data);
        ASSERT_TRUE(data);
        // The command's data holds a dictionary under "attributes", and that one maps the
        // attribute's name to the converted value.
        const auto attributes = kes_cast<ns::Dictionary>(data->objectForKey(QStringLiteral("attributes")));
        ASSERT_TRUE(attributes);
        const KesObjectPtr value = attributes->objectForKey(QString::fromLatin1(c.key));
        // The cast is tested before the number is read, so a value of the wrong type fails the
        // expectation instead of being dereferenced as null.
        switch (c.sent) {
        case Sent::PlainNumber: EXPECT_TRUE(kes_cast<ns::Number>(value) && kes_cast<ns::Number>(value)->doubleValue() == 3); break;
        case Sent::ValueNumber: EXPECT_TRUE(kes_cast<KesNumber>(value) && kes_cast<KesNumber>(value)->doubleValue() == 3); break;
        case Sent::ValueString:
            ASSERT_TRUE(kes_cast<KesString>(value));
            // Both string rows end here: a written string must arrive as "Inter", and a nil one as
            // a string value with empty text.
            EXPECT_EQ(kes_cast<KesString>(value)->value(), c.written ? QStringLiteral("Inter") : QString());
            break;
        default: ADD_FAILURE();
        }
    }
}

TEST(KesBinderTest, ADragBecomesOneUndoStepAndAClickWithoutChangeNone)
{
    // The continuous values are written while the control tracks. The release is one more write
    // after tracking has ended, and is left out for a click.
    struct Case {
        const char *name;
        std::vector<double> continuous;
        std::optional<double> release;
        QStringList undoTitles;
        double finalWidth;
    };
    // The drag writes 20, 30 and 40 while tracking and 40 once more on release, four writes that
    // must leave a single title. The click writes 10 over a width that is already 10 and must
    // leave none.
    const Case cases[] = {
        {"drag from 10 to 40", {20, 30, 40}, 40.0, {QStringLiteral("Change Width")}, 40},
        {"click leaving the value", {10}, std::nullopt, {}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesTestCommandHarness harness;
        // Here the writes have to be carried out, not just recorded, so the harness is given the
        // action that handles them before it starts with the document.
        harness.commandClass(KesActionClassOf<KesAction_AdjustAttributeValue>());
        harness.startWith(KesTestContext(selectingLayers(model({scene("Home", {layer(KesLayerKind_Rectangle, "A", {{"width", 10}})})}), {0})));
        const KesBinderPtr binder = KesBinder::binder();
        binder->setContextBridge(harness.bridge.get());
        binder->update();
        binder->beginContinuousEvents();
        for (double v : c.continuous) {
            binder->setValueForKey(ns::num(v), QStringLiteral("width"));
            // The update after each write lets the binder read the context that the command has
            // just changed, as it would between two moves of a drag.
            binder->update();
        }
        binder->endContinuousEvents();
        // The release comes after the end of tracking, so it goes out as an ordinary write. It
        // repeats the last dragged value, and the undo step must still appear.
        if (c.release) binder->setValueForKey(ns::num(*c.release), QStringLiteral("width"));
        binder->update();
        EXPECT_EQ(harness.undoTitles(), c.undoTitles);
        EXPECT_NEAR(kes_cast<ns::Number>(binder->valueForKey(QStringLiteral("width")))->doubleValue(), c.finalWidth, 1e-9);
    }
}

TEST(KesBinderTest, TwoControlsTrackingAtOnceAreLogged)
{
    // No bridge is set, because the tracking state belongs to the binder and needs no document.
    const KesBinderPtr binder = KesBinder::binder();
    KesLogCapture log;
    binder->beginContinuousEvents();
    EXPECT_TRUE(log.lines.isEmpty());
    // The second begin is logged but not refused, and the binder goes on producing continuous
    // events.
    binder->beginContinuousEvents();
    ASSERT_EQ(log.lines.size(), 1);
    // The text between the two pieces checked here and below belongs to the instance, so it is
    // left out of the comparison.
    EXPECT_TRUE(log.lines.front().startsWith(QStringLiteral("-[KesBinder beginContinuousEvents] WARNING: <KesBinder: ")));
    EXPECT_TRUE(log.contains(": Several UI controls are tracking mouse at the same time. This is not expected to happen."));
    EXPECT_TRUE(binder->producesContinuousEvents());
    // One end is enough after two begins: the state is on or off, not a count of the controls that
    // track.
    binder->endContinuousEvents();
    EXPECT_FALSE(binder->producesContinuousEvents());
}

TEST(KesBinderTest, UnsupportedKeysAndANilBridgeAreInternalErrors)
{
    BoundBinder bound(twoRects({}, {}));
    const QString symbol = QStringLiteral("canBeUsedAsSymbol");
    EXPECT_KES_ASSERTION(bound.binder->valueForKey(symbol), "[self.class.supportedAttributes containsObject: key]");
    // The twin of an unsupported key fails on the same condition as the key itself, so the suffix
    // is no way round the check.
    EXPECT_KES_ASSERTION(bound.binder->valueForKey(symbol + QStringLiteral("__MULTI")), "[self.class.supportedAttributes containsObject: key]");
    EXPECT_KES_ASSERTION(bound.binder->setValueForKey(ns::num(1L), symbol), "[self.class.supportedAttributes containsObject: key]");
    EXPECT_KES_ASSERTION(bound.binder->setContextBridge(nullptr), "contextBridge != nil");
    // Something that answers no attribute values among the inspected objects.
    bound.binder->setSelectedObjects({KesModelNavigator::navigatorWithModel(bound.bridge.currentContext()->model())});
    // The key is a supported one, so the call gets past the key check and fails on the object, a
    // model navigator, instead.
    EXPECT_KES_ASSERTION(bound.binder->valueForKey(QStringLiteral("opacity")), "[selectedObject respondsToSelector: @selector(valueForAttribute:inContext:)]");
}

TEST(KesBinderTest, AnUpdateAnnouncesEveryKeyAndItsTwinBeforeAndAfter)
{
    BoundBinder bound(twoRects({{"opacity", 0.5}}, {{"opacity", 0.5}}));
    QStringList heard;
    // Only the address of this variable matters: it identifies the observer when adding and when
    // removing.
    int token = 0;
    for (const QString &key : {QStringLiteral("opacity"), QStringLiteral("opacity__MULTI"), QStringLiteral("fieldOfView__MULTI")})
        bound.binder->addObserverForKey(&token, key, [&heard, &bound](const QString &k, KesKeyValueChangePhase phase) {
            // A bound control re-reads on did-change: the new selection is in place by then.
            heard << (phase == KesKeyValueChangePhase::WillChange ? QStringLiteral("will ") : QStringLiteral("did ")) + k
                         + (phase == KesKeyValueChangePhase::DidChange && k == QStringLiteral("opacity__MULTI")
                                ? QStringLiteral("=") + bound.binder->valueForKey(k)->description()
                                : QString());
        });
    // Setting the context replaces what the next update will read. The first layer keeps 0.5 and
    // the second goes from 0.5 to 0.9, so the value of "opacity" stays and only its twin turns.
    bound.bridge.setContext(KesTestContext(twoRects({{"opacity", 0.5}}, {{"opacity", 0.9}})));
    bound.binder->update();
    // All the will-change calls come before the first did-change, so no control reads a
    // half-updated selection. "opacity" and "fieldOfView__MULTI" are heard although the new
    // rectangles do not change the first and say nothing about the second: an update announces
    // keys without comparing values.
    EXPECT_EQ(heard, (QStringList{"will opacity", "will opacity__MULTI", "will fieldOfView__MULTI", "did opacity", "did opacity__MULTI=YES",
                                  "did fieldOfView__MULTI"}));
    // The token was registered for three keys, and a single removal must clear them all.
    bound.binder->removeObserver(&token);
    EXPECT_EQ(bound.binder->observerCount(), 0u);
}
