/*
 * Checks notification delivery by name and sender, and the preferences that are built on a
 * defaults file and announce their changes through the same center. Both fixtures gather what
 * arrives in one list, so a test compares the length of that list after each post or setter. The
 * preferences fixture subscribes during set-up, which means that a setter called in a test body is
 * already counted. Persistence is tested by opening a second store on the same path and reading
 * back from it.
 */
#include "foundation/KesGeometry2D.h"
#include "foundation/KesUserDefaults.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/core/NSScalars.h"

#include "KesServicesTestSupport.h"
#include "KesTestSupport.h"

#include <QtCore/QFile>

namespace {

class NotificationsTest : public KesServicesTest {
protected:
    // The recording handlers write into this fixture, so they are removed while it still exists
    // and before the base class takes its services down.
    void TearDown() override
    {
        WDMNotificationCenter::removeObserver(this);
        KesServicesTest::TearDown();
    }
    std::vector<KesNotification> received;
    // The handler keeps a pointer to the fixture and appends a copy of each notification, so the
    // list shows the order of arrival.
    WDMNotificationCenter::Handler record() { return [this](const KesNotification &n) { received.push_back(n); }; }
};

TEST_F(NotificationsTest, GlobalAndObjectNotificationsReachTheirObservers)
{
    // The two integers serve only as sender addresses; their values play no part.
    int senderA = 0, senderB = 0;
    WDMNotificationCenter::addGlobalObserver(this, record(), "KesInspectorWillUpdateNotification");
    WDMNotificationCenter::addObserver(this, record(), "KesRepositoryDidChangeNotification", &senderA);

    WDMNotificationCenter::postGlobalNotificationName("KesInspectorWillUpdateNotification");
    // Three posts follow the registrations but two are received: the observer asked for senderA,
    // so the same name from senderB is dropped.
    WDMNotificationCenter::postNotificationName("KesRepositoryDidChangeNotification", &senderB); // another sender
    WDMNotificationCenter::postNotificationName("KesRepositoryDidChangeNotification", &senderA,
                                                ns::Dictionary::dictionaryWithPairs({{ns::str("isAnimated"), ns::num(true)}}));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].name, "KesInspectorWillUpdateNotification");
    EXPECT_EQ(received[0].object, nullptr);
    EXPECT_EQ(received[1].object, &senderA);
    ASSERT_TRUE(received[1].userInfo);
    EXPECT_TRUE(KesIsEqual(received[1].userInfo->objectForKey(QStringLiteral("isAnimated")), ns::num(true)));

    // Removes one registration by name and sender. The next object post is then lost, while the
    // global observer still gets its own, which takes the count from 2 to 3.
    WDMNotificationCenter::removeObserver(this, "KesRepositoryDidChangeNotification", &senderA);
    WDMNotificationCenter::postNotificationName("KesRepositoryDidChangeNotification", &senderA);
    WDMNotificationCenter::postGlobalNotificationName("KesInspectorWillUpdateNotification");
    EXPECT_EQ(received.size(), 3u);
    WDMNotificationCenter::removeGlobalObserver(this, "KesInspectorWillUpdateNotification");
    WDMNotificationCenter::postGlobalNotificationName("KesInspectorWillUpdateNotification");
    EXPECT_EQ(received.size(), 3u);
}

TEST_F(NotificationsTest, ObjectFormsRequireAnObject)
{
    EXPECT_KES_ASSERTION(WDMNotificationCenter::postNotificationName("X", nullptr),
                         "postNotificationName:object: method of WDMNotificationCenter must not receive nil object");
    EXPECT_KES_ASSERTION(WDMNotificationCenter::postNotificationName("X", nullptr, ns::Dictionary::dictionary()), "FAILED");
    EXPECT_KES_ASSERTION(WDMNotificationCenter::addObserver(this, record(), "X", nullptr),
                         "addObserver:selector:name:object: method of WDMNotificationCenter must not receive nil object");
    // The rejected registration must leave nothing behind in the center.
    EXPECT_EQ(KesNotificationCenter::defaultCenter().observationCount(), 0u);
}

TEST_F(NotificationsTest, AnObserverRemovedDuringAPostIsNotCalledAgain)
{
    int other = 0, calls = 0;
    // The first handler removes the second observer in the middle of the post. The expected count
    // of 1 holds because handlers run in order of registration and the center checks that an
    // observer is still registered before calling it. A center that walked a plain snapshot of the
    // list would reach 2.
    WDMNotificationCenter::addGlobalObserver(this, [&](const KesNotification &) {
        ++calls;
        WDMNotificationCenter::removeObserver(&other);
    }, "N");
    WDMNotificationCenter::addGlobalObserver(&other, [&](const KesNotification &) { ++calls; }, "N");
    WDMNotificationCenter::postGlobalNotificationName("N");
    EXPECT_EQ(calls, 1);
}

class PreferencesTest : public NotificationsTest {
protected:
    void SetUp() override
    {
        NotificationsTest::SetUp();
        // Listens for the class object as sender, so a change posted with another object would not
        // be counted.
        WDMNotificationCenter::addObserver(this, record(), KesUserDefaultsDidChange, KesUserDefaults::classObject());
    }
};

TEST_F(PreferencesTest, AFreshInstallationReadsTheRegisteredDefaults)
{
    EXPECT_FALSE(KesUserDefaults::clickThroughSelection());
    EXPECT_TRUE(KesUserDefaults::isShowingHints());
    EXPECT_TRUE(KesUserDefaults::exportsWatermark());
    EXPECT_EQ(KesUserDefaults::watermarkAuthor(), QString());
    EXPECT_TRUE(KesUserDefaults::showsWelcome());
    EXPECT_TRUE(KesUserDefaults::resetsSimulatorToHomeScene());
    EXPECT_FALSE(QFile::exists(preferencesPath())); // registration is never written
}

TEST_F(PreferencesTest, EverySetterPostsOnceAndValuesPersist)
{
    // Pairs a setter with a check that its value reads back; the checks for flags that start as
    // true look for false.
    struct Case {
        std::function<void()> set;
        std::function<bool()> check;
    };
    const std::vector<Case> cases = {
        {[] { KesUserDefaults::setClickThroughSelection(true); }, [] { return KesUserDefaults::clickThroughSelection(); }},
        {[] { KesUserDefaults::setIsShowingHints(false); }, [] { return !KesUserDefaults::isShowingHints(); }},
        {[] { KesUserDefaults::setExportsWatermark(false); }, [] { return !KesUserDefaults::exportsWatermark(); }},
        {[] { KesUserDefaults::setWatermarkAuthor(QStringLiteral("Ada")); }, [] { return KesUserDefaults::watermarkAuthor() == "Ada"; }},
        {[] { KesUserDefaults::setShowsWelcome(false); }, [] { return !KesUserDefaults::showsWelcome(); }},
        {[] { KesUserDefaults::setResetsSimulatorToHomeScene(false); }, [] { return !KesUserDefaults::resetsSimulatorToHomeScene(); }},
        {[] { KesUserDefaults::setResetsSimulatorToHomeScene(false); }, [] { return true; }}, // unchanged value posts too
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].set();
        EXPECT_TRUE(cases[i].check()) << i;
        // One post for each setter: after the case at index 0 the list holds 1 entry, and after
        // the last, which repeats a value already set, it holds 7.
        EXPECT_EQ(received.size(), i + 1) << i;
    }
    EXPECT_EQ(received.back().object, KesUserDefaults::classObject());

    // A new process reads the same values back from the file.
    defaults.emplace(std::make_shared<KesDefaults>(preferencesPath()));
    EXPECT_TRUE(KesUserDefaults::clickThroughSelection());
    EXPECT_FALSE(KesUserDefaults::isShowingHints());
    EXPECT_EQ(KesUserDefaults::watermarkAuthor(), "Ada");

    // Removing the author brings the empty default back.
    KesUserDefaults::setWatermarkAuthor(std::nullopt);
    EXPECT_EQ(KesUserDefaults::watermarkAuthor(), QString());
    // Reading an empty author does not prove the removal, because a stored empty string would read
    // the same. This asks whether the file still holds an entry.
    EXPECT_FALSE(KesInstalled<KesDefaults>::current()->hasPersistentValue("WatermarkAuthor"));
}

TEST_F(PreferencesTest, PerDocumentSettingsAndCamera)
{
    const QString model = QStringLiteral("q83vEjRWeJCrze8SNFZ4kA==");
    // The key is a fixed prefix followed by the model ID as it stands, with its padding characters
    // kept.
    EXPECT_EQ(KesUserDefaults::keyForModelID(model), "ModelSettings_q83vEjRWeJCrze8SNFZ4kA==");

    // Given a value beforehand because the call leaves the zoom alone when nothing is saved for
    // the model. The focus point then falls back to the middle, (0.5, 0.5), and the zoom stays 7.
    double zoom = 7;
    KesRelativePoint focus = KesUserDefaults::normalizedFocusPointAndZoom<KesRelativePoint>(&zoom, model);
    EXPECT_EQ(focus.x, 0.5);
    EXPECT_EQ(focus.y, 0.5);
    EXPECT_EQ(zoom, 7);

    // Stored before the camera, under the same model, to show that saving the focus point and zoom
    // merges into the model's settings and does not replace them.
    KesUserDefaults::saveUserDefaultForModel(model, "Other", ns::str("kept"));
    KesUserDefaults::saveNormalizedFocusPoint(KesRelativePoint{0.25, 0.75}, 2.5, model);
    focus = KesUserDefaults::normalizedFocusPointAndZoom<KesRelativePoint>(&zoom, model);
    EXPECT_EQ(focus.x, 0.25);
    EXPECT_EQ(focus.y, 0.75);
    EXPECT_EQ(zoom, 2.5);
    EXPECT_TRUE(KesIsEqual(KesUserDefaults::userDefaultForModel(model, "Other"), ns::str("kept")));
    EXPECT_EQ(KesUserDefaults::userDefaultForModel("another", "Other"), nullptr);

    // Saving a null value removes the entry, so the next read gives null.
    KesUserDefaults::saveUserDefaultForModel(model, "Other", nullptr);
    EXPECT_EQ(KesUserDefaults::userDefaultForModel(model, "Other"), nullptr);
    EXPECT_TRUE(received.empty()); // per-document saves post nothing
}

TEST_F(PreferencesTest, DefaultsKeepTypesThroughTheFile)
{
    auto defaults = KesInstalled<KesDefaults>::current();
    // Holds the cases that a text file loses most easily: a key starting with a dollar sign, bytes
    // that are not text, an infinite number, and true, 2 and 2.0 side by side. The byte array is
    // given its length of 3, since its first byte is zero and would otherwise end the string.
    auto nested = ns::Dictionary::dictionaryWithPairs({
        {ns::str("$weird key"), ns::num(1)},
        {ns::str("data"), ns::Data::data(QByteArray("\x00\x01\xff", 3))},
        {ns::str("list"), ns::Array::arrayWithObjects({ns::num(true), ns::num(2), ns::num(2.0), ns::num(INFINITY), ns::str("s")})},
    });
    defaults->setObject(nested, "a/b+c");
    // Registered in this store object alone. The second store does not find the value, while this
    // one goes on answering 5, so registration has not reached the file.
    defaults->registerDefaults(ns::Dictionary::dictionaryWithPairs({{ns::str("registered"), ns::num(5)}}));

    auto reread = std::make_shared<KesDefaults>(preferencesPath());
    auto back = reread->dictionaryForKey("a/b+c");
    ASSERT_TRUE(back);
    EXPECT_TRUE(KesIsEqual(back, nested)) << back->description().toStdString();
    auto list = kes_cast<ns::Array>(back->objectForKey(QStringLiteral("list")));
    ASSERT_TRUE(list);
    // The kinds are compared as well as the values: true has to come back as a boolean and not as
    // 1, the 2 as an integer and the 2.0 as a double.
    EXPECT_TRUE(kes_cast<ns::Number>(list->objectAtIndex(0))->isBoolean());
    EXPECT_EQ(kes_cast<ns::Number>(list->objectAtIndex(1))->kind(), ns::Number::Kind::Integer);
    EXPECT_EQ(kes_cast<ns::Number>(list->objectAtIndex(2))->kind(), ns::Number::Kind::Double);
    EXPECT_TRUE(kes_isKind<ns::Data>(back->objectForKey(QStringLiteral("data")).get()));
    EXPECT_EQ(reread->objectForKey("registered"), nullptr);
    EXPECT_EQ(defaults->integerForKey("registered"), 5);

    defaults->removeObjectForKey("a/b+c");
    // A further store is opened because the removal has to show in the file, not just in the
    // memory of the store that made it.
    EXPECT_EQ(std::make_shared<KesDefaults>(preferencesPath())->objectForKey("a/b+c"), nullptr);
}

TEST_F(PreferencesTest, ADamagedFileIsKeptAsideAndReadsEmpty)
{
    KesUserDefaults::setShowsWelcome(false);
    // A save still waiting from the setter could otherwise land on top of the damaged text and
    // repair the file.
    KesInstalled<KesDefaults>::current()->synchronize(); // before the file is damaged
    QFile file(preferencesPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Cut off in the middle of a word, as after an interrupted write, so the text cannot be
    // parsed.
    file.write("{\"ShowsWelcome\": fal");
    file.close();
    auto reread = std::make_shared<KesDefaults>(preferencesPath());
    EXPECT_EQ(reread->objectForKey("ShowsWelcome"), nullptr);
    // The unreadable file is kept under its old name with a suffix, so its content is not lost
    // when the store starts again from empty.
    EXPECT_TRUE(QFile::exists(preferencesPath() + ".damaged"));
    EXPECT_KES_ASSERTION(reread->setObject(ns::Null::null(), "x"), "non-property list");
}

} // namespace
