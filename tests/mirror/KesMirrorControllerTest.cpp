/*
 * Checks the controller that sends a document's model to connected devices, using fake devices
 * that record what they receive. Connecting a device brings a full update; the device answers with
 * the model it now shows, and the next edit is sent as the difference from that model. Tests
 * therefore wait for an update with waitForUpdates and for its answer with settle before the next
 * step. Identifiers are compared as raw bytes, and a missing fromModel marks a full update. A
 * recording presenter stands in for the toolbar buttons and the popover.
 */
#include "mirror/KesMirrorController.h"

#include "KesMirrorTestFixture.h"

#include "KesLogCapture.h"
#include "KesTestDocument.h"

#include "document/KesDocument.h"
#include "editor/KesContext.h"
#include "mirror/KesMirrorMessages.h"
#include "model/KesCosmos.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/net/VyneTaggedID.h"

namespace {

using kes_mirror_test::MirrorTest;
using namespace kes_test_document;

// What the controller did to the widgets.
class RecordingPresenter final : public KesMirrorPopoverPresenter {
public:
    void setToolbarButtonsOn(bool on) override { buttons.push_back(on); }
    // The controller asks this and isPopoverShown before it acts, so the flags set by the calls
    // below steer the toggle as real widgets would.
    bool hasPopover() const override { return made; }
    void makePopover(KesMirrorController &) override
    {
        made = true;
        calls << QStringLiteral("make");
    }
    bool isPopoverShown() const override { return shown; }
    void closePopover() override
    {
        shown = false;
        calls << QStringLiteral("close");
    }
    void showPopover(QObject *) override
    {
        shown = true;
        calls << QStringLiteral("show");
    }
    void refreshDeviceTable() override { calls << QStringLiteral("reload"); }
    void setPopoverContentSize(QSizeF size) override { sizes.push_back(size); }
    // Both answers are recorded, so a test can tell whether the alert or the device list was
    // chosen and at which point.
    void showNoDeviceAlert(bool show) override { calls << (show ? QStringLiteral("noDevice") : QStringLiteral("deviceList")); }

    bool made = false, shown = false;
    // The whole history is kept; tests read the last entry, which needs at least one earlier call
    // from the controller.
    std::vector<bool> buttons;
    std::vector<QSizeF> sizes;
    QStringList calls;
};

// Gives null for a message that is no dictionary or has no payload. The pointer is borrowed from
// the update, so the update must outlive it.
const ns::Dictionary *controllerPayload(const KesObjectPtr &update)
{
    const auto *message = dynamic_cast<const ns::Dictionary *>(update.get());
    return message ? dynamic_cast<const ns::Dictionary *>(message->objectForKey(QStringLiteral("payload")).get()) : nullptr;
}

// The identifiers of an update as they came off the wire.
std::vector<QByteArray> controllerIDs(const KesObjectPtr &update)
{
    std::vector<QByteArray> ids;
    const auto *array = dynamic_cast<const ns::Array *>(controllerPayload(update)->objectForKey(QStringLiteral("ids")).get());
    // The reference cast throws if an entry is not a tagged identifier, so this also checks the
    // type that came off the wire. The update must have a payload with ids.
    for (const KesObjectPtr &id : array->objects()) ids.push_back(dynamic_cast<const VyneTaggedID &>(*id).bytes());
    return ids;
}

// Gives the raw bytes of the object's identifier in the shared map, the form that identifiers from
// an update are compared in.
QByteArray controllerIDOf(const KesObjectPtr &object) { return KesCosmos::sharedCosmos()->cosmosIDForCosmosObject(object)->data(); }

// A fake device that behaves like the normal companion, except that it answers an update with
// whatever model identifier the test chooses.
KesMirrorFakeDevice::Script controllerAnswering(std::function<KesObjectPtr(const KesObjectPtr &update)> reported)
{
    const KesMirrorFakeDevice::Script companion = KesMirrorFakeDevice::companion(QStringLiteral("Phone"), QStringLiteral("iPhone7,1"), 42);
    // Captures by copy, because the script runs long after this function has returned.
    return [=](const KesObjectPtr &received) -> std::vector<KesObjectPtr> {
        if (KesMirrorMessageType(received) != QLatin1String("update")) return companion(received);
        return {ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("messageType")), ns::String::string(QStringLiteral("update done"))},
                                                     {ns::String::string(QStringLiteral("modelID")), reported(received)}})};
    };
}

class MirrorControllerTest : public MirrorTest {
protected:
    void SetUp() override
    {
        MirrorTest::SetUp();
        // The photo is one shared layer object that edit() puts into later models too. That is how
        // tests tell objects the device already holds from new ones.
        photo = rect("Photo");
        first = model({scene("Home", {rect("Title"), photo})});
        document = kes_mirror_test::mirrorDocument(first);
        document->setDisplayName(QStringLiteral("Card.tirra"));
        auto made = std::make_unique<RecordingPresenter>();
        // Borrowed: the controller takes ownership below, so this pointer is good as long as the
        // controller lives.
        presenter = made.get();
        controller = KesMirrorController::controller(document, std::move(made));
        // Runs delayed work at once, so an edit's update is under way when the edit returns and no
        // test has to wait for a timer.
        controller->setDelayedCall([](double, std::function<void()> block) { block(); });
        // Links the document back to its controller, so that a changed context in the document
        // reaches it.
        document->setMirrorController(controller);
    }

    // The document's next version: the same photo layer, a new title.
    KesModelPtr edit(const char *title)
    {
        // Builds a new model and a new title on each call, even for the same text, so an edit is a
        // change by identity and not by content.
        const KesModelPtr next = model({scene("Home", {rect(title), photo})});
        document->setContext(document->documentContext()->replacingModel(next));
        return next;
    }

    // A Valid device listed and connected, its first update arrived.
    KesMirrorDevicePtr connectValid(KesMirrorFakeDevice &fake, const QString &name = QStringLiteral("Phone"))
    {
        listChecked(fake, name, KesMirrorServiceState_Valid);
        KesMirrorDevicePtr device;
        for (const KesMirrorDevicePtr &listed : controller->devices())
            if (listed->netService()->name() == name) device = listed;
        // An EXPECT with an early return, because ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_NE(device, nullptr);
        if (!device) return device;
        // Returns without waiting for the device; tests that depend on the first update call
        // waitForUpdates next.
        controller->connectDevice(device);
        return device;
    }

    bool waitForUpdates(KesMirrorFakeDevice &fake, std::size_t count)
    {
        // Counts all updates since the device was made, so callers pass the running total and not
        // the number of new ones.
        return KesSpinUntil([&] { return fake.receivedOfType(QStringLiteral("update")).size() >= count; });
    }
    // Until the device answered the last update and is ready again.
    bool settle(const KesMirrorDevicePtr &device)
    {
        return KesSpinUntil([&] { return device->isReady() && device->progress() == 1.0; });
    }

    KesLayerPtr photo;
    KesModelPtr first;
    KesDocumentPtr document;
    RecordingPresenter *presenter = nullptr;
    std::shared_ptr<KesMirrorController> controller;
};

// The order on the wire matters: the device says which model it has before the controller can
// choose between a full update and a difference.
TEST_F(MirrorControllerTest, ConnectingSendsTheHelloAndTheModelRequestThenTheFullModel)
{
    KesMirrorFakeDevice fake(KesMirrorFakeDevice::companion(QStringLiteral("Phone"), QStringLiteral("iPhone7,1"), 42));
    const KesMirrorDevicePtr device = connectValid(fake);
    ASSERT_TRUE(waitForUpdates(fake, 1));
    // Discovery's hello, then the connection's hello and request.
    ASSERT_GE(fake.received().size(), 4u);
    EXPECT_EQ(KesMirrorMessageType(fake.received()[1]), QStringLiteral("hello"));
    EXPECT_EQ(KesMirrorMessageType(fake.received()[2]), QStringLiteral("modelID"));
    // The request carries no payload; the device answers it with its model.
    EXPECT_TRUE(controllerPayload(fake.received()[2]) == nullptr);
    const KesObjectPtr update = fake.receivedOfType(QStringLiteral("update")).front();
    const ns::Dictionary *payload = controllerPayload(update);
    ASSERT_NE(payload, nullptr);
    // Without fromModel the device has nothing to build on, so the layers, the photo among them,
    // must all be in this update.
    EXPECT_EQ(payload->objectForKey(QStringLiteral("fromModel")), nullptr);
    EXPECT_TRUE(payload->objectForKey(QStringLiteral("name"))->isEqual(ns::String::string(QStringLiteral("Card")).get()));
    const std::vector<QByteArray> ids = controllerIDs(update);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), controllerIDOf(first)) << "the first entry is the current model";
    EXPECT_NE(std::find(ids.begin(), ids.end(), controllerIDOf(photo)), ids.end());
    const auto *jsons = dynamic_cast<const ns::Array *>(payload->objectForKey(QStringLiteral("jsons")).get());
    ASSERT_NE(jsons, nullptr);
    // ids and jsons are parallel lists, with one encoded object for each identifier.
    EXPECT_EQ(jsons->objects().size(), ids.size());
    EXPECT_TRUE(kes_isKind<ns::Data>(jsons->objects().front().get()));
    EXPECT_EQ(presenter->buttons.back(), true);
    ASSERT_TRUE(settle(device));
    // The model counts as shown once the device has reported it, not when it was sent, which is
    // why the test settles first.
    EXPECT_EQ(device->modelIDAtDevice()->data(), controllerIDOf(first));
}

TEST_F(MirrorControllerTest, TheNameIsTheDisplayNameWithoutItsLastExtension)
{
    const std::pair<const char *, const char *> cases[] = {{"Card.tirra", "Card"}, {"Card", "Card"}, {"Card.v2.tirra", "Card.v2"}};
    for (const auto &[shown, sent] : cases) {
        SCOPED_TRACE(shown);
        document->setDisplayName(QString::fromUtf8(shown));
        // The device is never connected; the payload is asked for directly, so no messages are
        // needed. "Card.v2.tirra" must lose just the part after its last point.
        const KesMirrorDevicePtr device = KesMirrorDevice::deviceWithNetService(KesNetService::service(QStringLiteral("X"), KesMirrorServiceType, KesMirrorBrowsingDomain));
        const KesObjectPtr update = controller->payloadForDevice(*device);
        ASSERT_NE(controllerPayload(update), nullptr);
        EXPECT_TRUE(controllerPayload(update)->objectForKey(QStringLiteral("name"))->isEqual(ns::String::string(QString::fromUtf8(sent)).get()));
    }
}

TEST_F(MirrorControllerTest, AfterAnEditOnlyTheNewObjectsGoAgainstTheModelTheDeviceShows)
{
    KesMirrorFakeDevice fake(KesMirrorFakeDevice::companion(QStringLiteral("Phone"), QStringLiteral("iPhone7,1"), 42));
    const KesMirrorDevicePtr device = connectValid(fake);
    ASSERT_TRUE(waitForUpdates(fake, 1));
    // Without the device's answer the controller would not know which model to compare with.
    ASSERT_TRUE(settle(device));
    const KesModelPtr second = edit("Headline");
    ASSERT_TRUE(waitForUpdates(fake, 2));
    const KesObjectPtr update = fake.receivedOfType(QStringLiteral("update"))[1];
    const auto *from = dynamic_cast<const VyneTaggedID *>(controllerPayload(update)->objectForKey(QStringLiteral("fromModel")).get());
    ASSERT_NE(from, nullptr);
    // The base is the model the device reported, and everything reachable from it can be left out.
    EXPECT_EQ(from->bytes(), controllerIDOf(first));
    const std::vector<QByteArray> ids = controllerIDs(update);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), controllerIDOf(second));
    const KesScenePtr scene = second->scenes().front();
    // The title comes first in the scene, ahead of the shared photo.
    const QByteArray title = controllerIDOf(scene->rootLayer()->sublayers().front());
    EXPECT_NE(std::find(ids.begin(), ids.end(), controllerIDOf(scene)), ids.end()) << "the new scene";
    EXPECT_NE(std::find(ids.begin(), ids.end(), title), ids.end()) << "the new title";
    // The photo belongs to both models as the same object, so it keeps its identifier and is not
    // sent twice.
    EXPECT_EQ(std::find(ids.begin(), ids.end(), controllerIDOf(photo)), ids.end()) << "the device holds the photo";
    EXPECT_EQ(std::find(ids.begin(), ids.end(), controllerIDOf(first)), ids.end());
    // Exactly what the identity map leaves out when it walks the old model.
    const KesCosmosPtr &cosmos = KesCosmos::sharedCosmos();
    const auto expected = cosmos->jsonEncodedCosmosObjects({cosmos->cosmosIDForCosmosObject(second)}, {cosmos->cosmosIDForCosmosObject(first)});
    ASSERT_TRUE(expected.has_value());
    std::vector<QByteArray> expectedIDs;
    for (const KesJSONEncodedObject &object : *expected) expectedIDs.push_back(KesIDGetData(KesIDFromNSString(object.cosmosID)));
    // Compares the order as well as the content, so the wire must follow the identity map's walk.
    EXPECT_EQ(ids, expectedIDs);
}

// A layer an edit took away is gone from the device too: brought back, it
// is sent again, though the device once held it.
TEST_F(MirrorControllerTest, ALayerTakenAwayAndBroughtBackIsSentAgain)
{
    KesMirrorFakeDevice fake(KesMirrorFakeDevice::companion(QStringLiteral("Phone"), QStringLiteral("iPhone7,1"), 42));
    const KesMirrorDevicePtr device = connectValid(fake);
    ASSERT_TRUE(waitForUpdates(fake, 1));
    ASSERT_TRUE(settle(device));
    // The title is rebuilt as well, but the photo is what matters here: it is missing from the
    // model the device reports next.
    const KesModelPtr withoutPhoto = model({scene("Home", {rect("Title")})});
    document->setContext(document->documentContext()->replacingModel(withoutPhoto));
    ASSERT_TRUE(waitForUpdates(fake, 2));
    ASSERT_TRUE(settle(device));
    // The same layer object and so the same identifier as in the first update. Remembering
    // everything ever sent would wrongly skip it.
    const KesModelPtr photoAgain = model({scene("Home", {rect("Title"), photo})});
    document->setContext(document->documentContext()->replacingModel(photoAgain));
    ASSERT_TRUE(waitForUpdates(fake, 3));
    const std::vector<QByteArray> ids = controllerIDs(fake.receivedOfType(QStringLiteral("update"))[2]);
    EXPECT_NE(std::find(ids.begin(), ids.end(), controllerIDOf(photo)), ids.end());
    const auto *from = dynamic_cast<const VyneTaggedID *>(controllerPayload(fake.receivedOfType(QStringLiteral("update"))[2])->objectForKey(QStringLiteral("fromModel")).get());
    ASSERT_NE(from, nullptr);
    // The base is the model without the photo, which explains why the photo counts as new.
    EXPECT_EQ(from->bytes(), controllerIDOf(withoutPhoto));
}

TEST_F(MirrorControllerTest, EditsWhileTheDeviceIsBusyFoldIntoOneUpdate)
{
    KesMirrorFakeDevice fake(KesMirrorFakeDevice::companion(QStringLiteral("Phone"), QStringLiteral("iPhone7,1"), 42));
    const KesMirrorDevicePtr device = connectValid(fake);
    ASSERT_TRUE(waitForUpdates(fake, 1));
    ASSERT_TRUE(settle(device));
    // The device is ready, so this edit is sent at once and makes the device busy for the next
    // two.
    edit("One");
    ASSERT_FALSE(device->isReady()) << "the update is in transit";
    edit("Two");
    const KesModelPtr third = edit("Three");
    // The list holds devices and not edits, so two waiting edits leave one entry.
    EXPECT_EQ(controller->devicesNeedUpdate().size(), 1u);
    ASSERT_TRUE(waitForUpdates(fake, 3));
    ASSERT_TRUE(settle(device));
    // The condition never holds, so this just lets events run for a while. A surplus update would
    // arrive in that time and break the count below.
    KesSpinUntil([] { return false; }, 200);
    const auto updates = fake.receivedOfType(QStringLiteral("update"));
    ASSERT_EQ(updates.size(), 3u) << "one for the first edit, one for the other two";
    // The folded update carries the latest model; the one named "Two" is never sent by itself.
    EXPECT_EQ(controllerIDs(updates[2]).front(), controllerIDOf(third));
    // A device on the current model is sent nothing and stays ready.
    controller->didChangeFocusedVersion();
    KesSpinUntil([] { return false; }, 200);
    EXPECT_EQ(fake.receivedOfType(QStringLiteral("update")).size(), 3u);
    EXPECT_TRUE(device->isReady());
    EXPECT_TRUE(controller->devicesNeedUpdate().empty());
}

TEST_F(MirrorControllerTest, WithoutAConnectedDeviceAnEditOwesNothing)
{
    KesMirrorFakeDevice fake(KesMirrorFakeDevice::companion(QStringLiteral("Phone"), QStringLiteral("iPhone7,1"), 42));
    // The device is listed and checked but not connected, which is the difference from
    // connectValid.
    listChecked(fake, QStringLiteral("Phone"), KesMirrorServiceState_Valid);
    ASSERT_EQ(controller->devices().size(), 1u);
    edit("Headline");
    EXPECT_TRUE(controller->devicesNeedUpdate().empty());
    EXPECT_TRUE(fake.receivedOfType(QStringLiteral("update")).empty());
    EXPECT_EQ(presenter->buttons.back(), false);
}

TEST_F(MirrorControllerTest, ARejectedUpdateIsResentInFullAtOnce)
{
    // Made before the device connects, so that it is already listening when the rejection is
    // logged.
    KesLogCapture log;
    KesMirrorFakeDevice fake(KesMirrorFakeDevice::companion(QStringLiteral("Phone"), QStringLiteral("iPhone7,1"), 42));
    const KesMirrorDevicePtr device = connectValid(fake);
    ASSERT_TRUE(waitForUpdates(fake, 1));
    ASSERT_TRUE(settle(device));
    const KesModelPtr second = edit("Headline");
    ASSERT_TRUE(waitForUpdates(fake, 2));
    // The second update has to be answered first; otherwise the third could come from the edit
    // instead of the rejection.
    ASSERT_TRUE(settle(device));
    // The rejection is a bare string, not a dictionary with a message type.
    fake.sendToAll(ns::String::string(QStringLiteral("updateFailed")));
    ASSERT_TRUE(waitForUpdates(fake, 3));
    EXPECT_TRUE(log.contains("Device Rejected Update"));
    const KesObjectPtr resent = fake.receivedOfType(QStringLiteral("update"))[2];
    // The device had reported a model, yet it is not used as a base after a rejection. A
    // difference would fail again if the device lacks the objects.
    EXPECT_EQ(controllerPayload(resent)->objectForKey(QStringLiteral("fromModel")), nullptr);
    const std::vector<QByteArray> ids = controllerIDs(resent);
    EXPECT_EQ(ids.front(), controllerIDOf(second));
    EXPECT_NE(std::find(ids.begin(), ids.end(), controllerIDOf(photo)), ids.end()) << "every object";
}

TEST_F(MirrorControllerTest, ARefusalDisconnectsAndForgetsTheName)
{
    for (const char *refusal : {"refuseConnection", "disconnect"}) {
        SCOPED_TRACE(refusal);
        KesLogCapture log;
        KesMirrorFakeDevice fake(KesMirrorFakeDevice::companion(QStringLiteral("Phone"), QStringLiteral("iPhone7,1"), 42));
        // The refusal doubles as the service name, so the two rounds cannot mix up their
        // remembered names.
        const KesMirrorDevicePtr device = connectValid(fake, QString::fromLatin1(refusal));
        ASSERT_TRUE(waitForUpdates(fake, 1));
        EXPECT_TRUE(controller->manuallyConnectedServiceNames().contains(QString::fromLatin1(refusal)));
        fake.sendToAll(ns::String::string(QString::fromLatin1(refusal)));
        ASSERT_TRUE(KesSpinUntil([&] { return !device->isConnected(); }));
        EXPECT_TRUE(log.contains("Device Rejected Connection"));
        // Forgetting the name keeps the reconnect walk from calling a device that has just
        // refused.
        EXPECT_FALSE(controller->manuallyConnectedServiceNames().contains(QString::fromLatin1(refusal)));
        EXPECT_EQ(presenter->buttons.back(), false);
        // Empties the list of services so that the next round starts without this device.
        list({});
    }
}

TEST_F(MirrorControllerTest, TheReconnectWalkStopsAtTheFirstConnectedDevice)
{
    KesMirrorFakeDevice fakeA(KesMirrorFakeDevice::companion(QStringLiteral("A"), QStringLiteral("iPhone7,1"), 42));
    KesMirrorFakeDevice fakeB(KesMirrorFakeDevice::companion(QStringLiteral("B"), QStringLiteral("iPhone7,1"), 42));
    const KesMirrorDevicePtr a = connectValid(fakeA, QStringLiteral("A"));
    const KesMirrorDevicePtr b = connectValid(fakeB, QStringLiteral("B"));
    ASSERT_TRUE(waitForUpdates(fakeB, 1));
    // B's connection closes: it stays remembered and unconnected.
    fakeB.closeAll();
    // The close reaches the controller through the event loop, so the test has to wait for it.
    ASSERT_TRUE(KesSpinUntil([&] { return !b->isConnected(); }));
    // A remembered name is what makes a device a candidate for reconnecting. Without this check
    // the next expectation could hold for the wrong reason.
    ASSERT_TRUE(controller->manuallyConnectedServiceNames().contains(QStringLiteral("B")));
    // Starts after the first connections, so anything logged about reconnecting comes from the two
    // calls below.
    KesLogCapture log;
    // A is connected and comes first, so the walk ends before it reaches B. With B first, below, B
    // is reached and connected again.
    controller->setDevices({a, b});
    EXPECT_FALSE(b->isConnected()) << "the walk ended at A";
    EXPECT_FALSE(log.contains("Vynecast: Reconnecting:"));
    controller->setDevices({b, a});
    EXPECT_TRUE(b->isConnected());
    EXPECT_TRUE(log.contains(QStringLiteral("Vynecast: Reconnecting: %1").arg(b->description()).toUtf8().constData()));
}

TEST_F(MirrorControllerTest, AReportedModelCountsOnlyWhenItWasSentToThatDevice)
{
    struct Case {
        const char *name;
        // Gets the update the device received and returns the model identifier the device will
        // claim to show.
        std::function<KesObjectPtr(const KesObjectPtr &update)> reported;
    };
    const KesLayerPtr keptPhoto = photo;
    // The shared map knows this model, but no device was ever sent it, so being known there must
    // not be enough.
    const KesModelPtr otherDocument = model({scene("Elsewhere")});
    const Case cases[] = {
        {"an identifier never sent", [&](const KesObjectPtr &) { return KesMirrorWireObjectFromMessage(KesCosmos::sharedCosmos()->cosmosIDForCosmosObject(otherDocument)); }},
        {"the identifier of a layer it was sent",
         [&](const KesObjectPtr &) { return KesMirrorWireObjectFromMessage(KesCosmos::sharedCosmos()->cosmosIDForCosmosObject(keptPhoto)); }},
        {"an identifier nobody knows", [](const KesObjectPtr &) { return KesMirrorWireObjectFromMessage(KesCosmosID::random()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesMirrorFakeDevice fake(controllerAnswering(c.reported));
        const KesMirrorDevicePtr device = connectValid(fake, QString::fromLatin1(c.name));
        ASSERT_TRUE(waitForUpdates(fake, 1));
        ASSERT_TRUE(settle(device));
        ASSERT_NE(device->modelIDAtDevice(), nullptr);
        // The claim itself is kept, as the line above shows, but it is not accepted as a base for
        // a difference.
        EXPECT_EQ(controller->modelIDOnDeviceThatTirraKnows(*device), nullptr);
        edit("Headline");
        ASSERT_TRUE(waitForUpdates(fake, 2));
        const KesObjectPtr next = fake.receivedOfType(QStringLiteral("update"))[1];
        EXPECT_EQ(controllerPayload(next)->objectForKey(QStringLiteral("fromModel")), nullptr) << "a full update";
        const std::vector<QByteArray> ids = controllerIDs(next);
        // The photo was in the first update too. It is sent again because nothing the device holds
        // can be relied on.
        EXPECT_NE(std::find(ids.begin(), ids.end(), controllerIDOf(photo)), ids.end());
        // Ends the connection before the service leaves the list, so each case begins with a new
        // device and a full first update.
        controller->disconnectDevice(device);
        list({});
    }
}

TEST_F(MirrorControllerTest, ThePopoversSizeFollowsTheDevicesAndTheirNames)
{
    struct Case {
        const char *name;
        int devices;
        double widestName;
        QSizeF size;
    };
    // Each further device adds 39 to the height: 60 for one, 99 for two. Seven would give 294 but
    // stop at 216, the height for five. A name of 200 gives a width of 315, which is 115 more; by
    // the same sum 100 would give 215, but the width stays at 265.
    const Case cases[] = {
        {"no devices", 0, 0, {180, 248}},
        {"two devices, widest name 100", 2, 100, {265, 99}},
        {"seven devices", 7, 100, {265, 216}},
        {"a name of 200 points", 1, 200, {315, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KesMirrorDevicePtr> devices;
        for (int i = 0; i < c.devices; ++i)
            devices.push_back(KesMirrorDevice::deviceWithNetService(KesNetService::service(QString::number(i), KesMirrorServiceType, KesMirrorBrowsingDomain)));
        // The first name measured is the widest and later ones are half as wide, so a size taken
        // from the last name would be too small. The counter lives in the function, so a new one
        // is set for each case, before the devices.
        controller->setNameMeasurer([&, i = 0](const QString &) mutable { return ++i == 1 ? c.widestName : c.widestName / 2; });
        controller->setDevices(devices);
        EXPECT_EQ(controller->popOverSize(), c.size);
    }
}

TEST_F(MirrorControllerTest, TheToggleMakesThePopoverOnceAndShowsOrClosesIt)
{
    QObject button;
    controller->toggleMirrorPopover(&button);
    // The content is chosen before the popover is shown. With no devices listed, that is the alert
    // in its own size.
    EXPECT_EQ(presenter->calls, (QStringList{"make", "noDevice", "show"}));
    ASSERT_FALSE(presenter->sizes.empty());
    EXPECT_EQ(presenter->sizes.back(), QSizeF(180, 248));
    controller->toggleMirrorPopover(&button);
    EXPECT_EQ(presenter->calls.last(), QStringLiteral("close"));
    // Closing keeps the popover, and a later toggle can show the same one again.
    EXPECT_EQ(presenter->calls.count(QStringLiteral("make")), 1);
}

TEST_F(MirrorControllerTest, BothButtonsAreOnExactlyWhileADeviceIsConnected)
{
    KesMirrorFakeDevice fake(KesMirrorFakeDevice::companion(QStringLiteral("Phone"), QStringLiteral("iPhone7,1"), 42));
    const KesMirrorDevicePtr device = connectValid(fake);
    EXPECT_EQ(presenter->buttons.back(), true);
    controller->disconnectDevice(device);
    EXPECT_EQ(presenter->buttons.back(), false);
    // A device the user disconnected can be connected again through the same object, without being
    // discovered anew.
    controller->connectDevice(device);
    EXPECT_EQ(presenter->buttons.back(), true);
    // The service leaving disconnects the device, but keeps its name.
    list({});
    EXPECT_EQ(presenter->buttons.back(), false);
    EXPECT_FALSE(device->isConnected());
    // Unlike a refusal, a service that leaves may come back, and its remembered name lets the
    // controller reconnect it.
    EXPECT_TRUE(controller->manuallyConnectedServiceNames().contains(QStringLiteral("Phone")));
}

} // namespace
