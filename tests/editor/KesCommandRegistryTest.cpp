#include "KesTestProcessing.h"
#include "KesTestSupport.h"

#include "editor/KesCommandRegistry.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"

#include <QtCore/QSet>
#include <algorithm>

namespace {

// A command class that accepts every stream; it never joins the application.
class KesAction_SelectLayer final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_SelectLayer"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &) { return true; }
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &) { return nullptr; }
};

// Returned by value, while lists hold pointers to classes. Callers bind the result to a const
// reference, which keeps the object alive to the end of the test; a temporary put straight into a
// list would leave a dangling pointer.
KesActionClass makeClass(const char *name)
{
    return KesActionClass(QString::fromLatin1(name), [](auto &&...) { return true; }, [](auto &&...) { return KesSystemEventStreamPtr(); });
}

} // namespace

TEST(KesCommandRegistry, HoldsItsEntriesInOrderWithOneClassTwice)
{
    KesTestHandOverCommandClasses();
    const KesActionClassList &registry = KesCommandRegistry::actionClasses();
    // Stops the test on a wrong size, because the checks below index up to 168.
    ASSERT_EQ(registry.size(), 169u);
    EXPECT_EQ(&KesCommandRegistry::actionClasses(), &registry); // made once
    const std::pair<std::size_t, const char *> positions[] = {
        {1, "KesAction_StopEditingLayerText"}, {2, "KesAction_RefreshDefaultCursor"}, {4, "KesAction_RefreshHovers"},
        {73, "KesAction_SelectLayer"},         {138, "KesAction_ChangeTool"},         {156, "KesAction_RepositoryFocusWithCommand"},
        {167, "KesAction_ResetSymbolWithCommand"}, {168, "KesAction_ClosePopovers"},  {169, "KesAction_RefreshHovers"},
    };
    for (const auto &[position, name] : positions) EXPECT_EQ(registry[position - 1]->className(), QString::fromLatin1(name)) << position;
    EXPECT_EQ(registry[3], registry[168]);
    // 169 entries minus the repeated KesAction_RefreshHovers, at positions 4 and 169, make 168
    // distinct pointers. The names are counted separately, since two different objects could share
    // a name.
    const QSet<const KesActionClass *> distinct(registry.begin(), registry.end());
    EXPECT_EQ(distinct.size(), 168);
    QSet<QString> names;
    for (const char *name : KesCommandRegistry::entryNames()) names.insert(QString::fromLatin1(name));
    EXPECT_EQ(names.size(), 168);
}

TEST(KesCommandRegistry, EntriesNotBuiltYetAcceptNoStream)
{
    // Every entry whose class was not handed over is a stand-in; the one handed over takes its place.
    KesTestHandOverCommandClasses();
    const KesActionClassList joined = KesCommandRegistry::applicationClasses();
    // This test program hands over a single class. Its position is 156 counted from 1, hence index
    // 155 below.
    ASSERT_EQ(joined, KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()});
    EXPECT_EQ(KesCommandRegistry::actionClasses()[155], joined[0]);
    EXPECT_FALSE(KesCommandRegistry::isStandIn(joined[0]));
    const auto bridge = KesTestContextBridge::make(KesTestContext(KesTestModel()));
    const KesSystemEventStreamPtr streams[] = {
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(150)),
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, nullptr, nullptr)),
    };
    for (const KesActionClass *entry : KesCommandRegistry::actionClasses()) {
        if (std::find(joined.begin(), joined.end(), entry) != joined.end()) continue;
        EXPECT_TRUE(KesCommandRegistry::isStandIn(entry)) << entry->className().toStdString();
        for (const auto &stream : streams) EXPECT_FALSE(entry->canExecuteEventStream(stream, nullptr, *bridge->processor));
    }
}

TEST(KesCommandRegistry, ABuiltClassTakesEveryEntryOfItsName)
{
    const KesActionClass &selectLayer = KesActionClassOf<KesAction_SelectLayer>();
    const KesActionClass &hovers = makeClass("KesAction_RefreshHovers");
    const KesActionClassList registry =
        KesCommandRegistry::actionClassesForNames({"KesAction_RefreshHovers", "KesAction_SelectLayer", "KesAction_ClosePopovers", "KesAction_RefreshHovers"},
                                                  {&selectLayer, &hovers});
    EXPECT_EQ(registry, (KesActionClassList{&hovers, &selectLayer, registry[2], &hovers}));
    EXPECT_FALSE(KesCommandRegistry::isStandIn(registry[1]));
    // The stand-in is the application registry's one of that name.
    KesTestHandOverCommandClasses();
    EXPECT_EQ(registry[2], KesCommandRegistry::actionClasses()[167]);
    EXPECT_TRUE(KesCommandRegistry::isStandIn(registry[2]));
}

TEST(KesCommandRegistry, TheCheckFindsEveryCommandClassLeftOutOfTheRegistry)
{
    const KesActionClass &listed = KesActionClassOf<KesAction_SelectLayer>();
    const KesActionClass &forgotten = makeClass("KesAction_Forgotten");
    const KesActionClass &helper = makeClass("HelperCommand"); // not a command class by its name
    const KesActionClassList registry = KesCommandRegistry::actionClassesForNames({"KesAction_SelectLayer"}, {&listed});
    KesCommandRegistry::verifyClassesAreRegistered({&listed, &helper}, registry);
    EXPECT_KES_ASSERTION(KesCommandRegistry::verifyClassesAreRegistered({&listed, &forgotten, &helper}, registry),
                         "LOL you forgot to add KesAction_Forgotten to the list of processed KesActions");
    // This program's own classes: none forgotten.
    KesTestHandOverCommandClasses();
    KesCommandRegistry::verifyAllKesActionClassesAreRegistered();
}

TEST(KesCommandRegistry, TheClassesAreHandedOverOnceAsOneList)
{
    KesTestHandOverCommandClasses();
    const KesActionClassList handed = KesCommandRegistry::applicationClasses();
    KesCommandRegistry::setApplicationClasses(handed); // the same list again changes nothing
    EXPECT_EQ(KesCommandRegistry::applicationClasses(), handed);
    const KesActionClass &other = makeClass("KesAction_Other");
    EXPECT_KES_ASSERTION(KesCommandRegistry::setApplicationClasses({&other}), "The command classes were handed to the registry twice");
    // The refused call must leave the first list in force, or later tests of this process would
    // see another registry.
    EXPECT_EQ(KesCommandRegistry::applicationClasses(), handed);
    const KesActionClass &twin = makeClass("KesAction_Other");
    // This list differs from the one handed over as well, yet the message is about the shared
    // name, so duplicates within a list are looked for before a second hand-over is refused.
    EXPECT_KES_ASSERTION(KesCommandRegistry::setApplicationClasses({&other, &twin}), "Two command classes named KesAction_Other");
}

// A suite of its own, so that CTest runs it in a process of its own, before
// any other test could hand the classes over (the hand-over lasts for the
// process); it skips only when the whole program runs in one process.
TEST(KesCommandRegistryBeforeHandOver, UsingTheRegistryBeforeTheHandOverIsAnInternalError)
{
    if (KesCommandRegistry::hasApplicationClasses()) GTEST_SKIP() << "an earlier test of this process handed the classes over";
    EXPECT_KES_ASSERTION(KesCommandRegistry::actionClasses(), "The command classes were not handed to the registry before its first use");
    KesTestHandOverCommandClasses();
    // The failed first use must leave nothing half made: the same call now builds the full list.
    EXPECT_EQ(KesCommandRegistry::actionClasses().size(), 169u); // made once handed over
}
