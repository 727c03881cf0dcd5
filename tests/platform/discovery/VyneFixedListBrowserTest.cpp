/*
 * Drives a browser through its maker and delegate: a lookup with nothing installed gives null, an
 * installed maker then yields a browser that reports the maker's list, and setServices on the
 * maker makes the browser report again. The recorder keeps the reported lists in order. Reports
 * come from the event loop, so the test spins it until the expected number of lists has arrived.
 */
#include "platform/discovery/VyneFixedListBrowser.h"

#include "KesMirrorFakeDevice.h"

#include <gtest/gtest.h>

namespace {

class FixedListRecorder final : public VyneBrowserDelegate {
public:
    void browserDidChangeAvailableServices(VyneBrowser &, const std::vector<KesNetServicePtr> &services) override { lists.push_back(services); }
    std::vector<std::vector<KesNetServicePtr>> lists;
};

TEST(VyneFixedListBrowserTest, TheInstalledMakerBrowsesAndTellsEachChangeLater)
{
    KesEnsureTestApplication();
    EXPECT_EQ(VyneBrowser::browserWithDomain(QStringLiteral("local"), QStringLiteral("_x._tcp."), {}), nullptr) << "nothing installed";
    const KesNetServicePtr a = KesNetService::service(QStringLiteral("A"), QStringLiteral("_x._tcp."), QStringLiteral("local"));
    const KesNetServicePtr b = KesNetService::service(QStringLiteral("B"), QStringLiteral("_x._tcp."), QStringLiteral("local"));
    auto maker = std::make_shared<VyneFixedListBrowserMaker>(std::vector<KesNetServicePtr>{a});
    // Installed only after the null check above; the lookup that makes the browser below depends
    // on it.
    KesInstalled<VyneBrowserMaker>::Override installed(maker);
    auto recorder = std::make_shared<FixedListRecorder>();
    const auto browser = VyneBrowser::browserWithDomain(QStringLiteral("local"), QStringLiteral("_x._tcp."), recorder);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(recorder->lists.empty()) << "told from the event loop";
    ASSERT_TRUE(KesSpinUntil([&] { return recorder->lists.size() == 1; }));
    EXPECT_EQ(recorder->lists[0], std::vector<KesNetServicePtr>{a});
    maker->setServices({a, b});
    ASSERT_TRUE(KesSpinUntil([&] { return recorder->lists.size() == 2; }));
    EXPECT_EQ(recorder->lists[1], (std::vector<KesNetServicePtr>{a, b}));
    EXPECT_EQ(recorder->lists[1][0], a) << "the same object while listed";
    EXPECT_NE(a->stableID(), b->stableID());
}

} // namespace
