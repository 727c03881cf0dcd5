#pragma once
// Fixtures shared by the service tests: preferences in a temporary folder and
// a manual clock on the main run loop.

#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

class KesServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        defaults.emplace(std::make_shared<KesDefaults>(preferencesPath()));
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
    }
    void TearDown() override
    {
        KesRunLoop::main().reset();
        defaults.reset();
    }
    QString preferencesPath() const { return dir.path() + QStringLiteral("/config/Tirra/preferences.json"); }

    QTemporaryDir dir;
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
};
