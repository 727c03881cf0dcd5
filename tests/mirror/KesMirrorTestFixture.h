#pragma once
// The mirror suites' fixture: a fixed-list browser installed for the test,
// the service provider launched over a manual clock, a seeded random source
// and hellos that wait until the test sends them (sendPendingHellos), and
// loopback fake devices listed by name.

#include "document/KesDocument.h"
#include "editor/KesContext.h"
#include "mirror/KesMirrorServiceProvider.h"
#include "platform/discovery/VyneFixedListBrowser.h"

#include "KesMirrorFakeDevice.h"
#include "KesTestWidgetApplication.h"

#include <gtest/gtest.h>

#include <random>

namespace kes_mirror_test {

// A document of the model that processes no commands of its own: the
// mirroring only follows its context.
inline KesDocumentPtr mirrorDocument(const KesModelPtr &model)
{
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{};
    return KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(model), std::move(environment));
}

class MirrorTest : public ::testing::Test {
protected:
    // First: the widgets of the suites' fixtures need the application.
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;

    void SetUp() override
    {
        KesMirrorServiceProviderEnvironment environment;
        environment.clock = clock;
        environment.randomInRange = [this](double min, double max) {
            const double delay = min + (random() / 4294967295.0) * (max - min);
            delays.push_back(delay);
            return delay;
        };
        environment.performAfterDelay = [this](double, std::function<void()> block) { pendingHellos.push_back(std::move(block)); };
        environment.startsVerificationTimer = false;
        KesMirrorServiceProvider::launchWithEnvironment(std::move(environment));
    }

    void TearDown() override { KesMirrorServiceProvider::shutDown(); }

    // Lists the services and waits until the provider took the list.
    void list(std::vector<KesNetServicePtr> services)
    {
        browsers->setServices(services);
        ASSERT_TRUE(KesSpinUntil([&] {
            for (const KesNetServicePtr &service : services)
                if (!KesMirrorServiceProvider::infoForService(service.get())) return false;
            return true;
        }));
        // The browser tells later; let every queued call run.
        QCoreApplication::processEvents();
    }

    void sendPendingHellos()
    {
        auto pending = std::move(pendingHellos);
        pendingHellos.clear();
        for (const auto &hello : pending) hello();
    }

    // A listed device that answers as the companion app does, once its
    // check has ended in the state.
    KesNetServicePtr listChecked(KesMirrorFakeDevice &device, const QString &name, KesMirrorServiceState expected)
    {
        const KesNetServicePtr service = device.service(name);
        std::vector<KesNetServicePtr> all = browsers->services();
        all.push_back(service);
        list(all);
        sendPendingHellos();
        EXPECT_TRUE(KesSpinUntil([&] {
            const KesMirrorServiceInfoPtr info = KesMirrorServiceProvider::infoForService(service.get());
            return info && info->state == expected;
        })) << name.toStdString();
        return service;
    }

    std::shared_ptr<VyneFixedListBrowserMaker> browsers = std::make_shared<VyneFixedListBrowserMaker>();
    KesInstalled<VyneBrowserMaker>::Override installedBrowsers{browsers};
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000);
    std::mt19937 random{102};
    std::vector<double> delays;
    std::vector<std::function<void()>> pendingHellos;
};

} // namespace kes_mirror_test
