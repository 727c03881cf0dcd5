#pragma once
// The GUI application the input tests need (offscreen), made once, and a
// fixture that installs a manual clock and input state for each test.

#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesEventSource.h"
#include "platform/ui/KesInputState.h"

#include "KesTestSupport.h"

#include "KesTestWidgetApplication.h"

#include <QtWidgets/QApplication>
#include <gtest/gtest.h>
#include <optional>

inline QApplication &kesTestApplication() { return KesTestWidgetApplication(); }

class KesInputTest : public ::testing::Test {
protected:
    // Before any member of a derived fixture, since widgets need the application.
    KesInputTest() { kesTestApplication(); }
    void SetUp() override
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        installedInput.emplace(input);
    }
    void TearDown() override
    {
        installedInput.reset();
        KesRunLoop::main().reset();
    }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    std::optional<KesInstalled<KesInputStateSource>::Override> installedInput;
};
