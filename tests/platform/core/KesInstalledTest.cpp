/*
 * Checks how a role's implementation is installed, replaced, overridden for a scope and read from
 * other threads. The installed object belongs to the role's type, so the two tests using Greeter
 * share it, and each ends by installing null to leave the role empty. Counter differs from Greeter
 * in having a builtIn(), which supplies the object while nothing is installed.
 */
#include "platform/core/KesInstalled.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class Greeter {
public:
    virtual ~Greeter() = default;
    virtual int greeting() const = 0;
};

class FixedGreeter : public Greeter {
public:
    explicit FixedGreeter(int value) : value_(value) {}
    int greeting() const override { return value_; }

private:
    int value_;
};

// A role with a behaviour of its own while nothing is installed.
class Counter {
public:
    virtual ~Counter() = default;
    virtual int count() const = 0;
    static std::shared_ptr<Counter> builtIn();
    // Counts the calls of builtIn(), which lets a test tell a kept object from one made anew.
    static inline int builtInsMade = 0;
};

class ZeroCounter : public Counter {
public:
    int count() const override { return 0; }
};

std::shared_ptr<Counter> Counter::builtIn()
{
    ++builtInsMade;
    return std::make_shared<ZeroCounter>();
}

class SevenCounter : public Counter {
public:
    int count() const override { return 7; }
};

TEST(KesInstalledTest, InstallAnswersTheReplacedImplementationAndOverridesNest)
{
    using Installed = KesInstalled<Greeter>;
    EXPECT_EQ(Installed::current(), nullptr);
    EXPECT_FALSE(Installed::isInstalled());

    auto first = std::make_shared<FixedGreeter>(1);
    EXPECT_EQ(Installed::install(first), nullptr);
    EXPECT_EQ(Installed::current(), first);
    {
        Installed::Override outer(std::make_shared<FixedGreeter>(2));
        EXPECT_EQ(Installed::current()->greeting(), 2);
        {
            // A null override hides the outer greeter instead of falling through to it; when it
            // ends, the greeter answering 2 is back, not the first one.
            Installed::Override inner(nullptr);
            EXPECT_EQ(Installed::current(), nullptr);
        }
        EXPECT_EQ(Installed::current()->greeting(), 2);
    }
    EXPECT_EQ(Installed::current(), first);
    EXPECT_EQ(Installed::install(nullptr), first);
    EXPECT_EQ(Installed::current(), nullptr);
}

TEST(KesInstalledTest, TheBuiltInImplementationIsMadeOnceAndComesBackWhenNothingIsInstalled)
{
    using Installed = KesInstalled<Counter>;
    const auto builtIn = Installed::current();
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(builtIn->count(), 0);
    EXPECT_FALSE(Installed::isInstalled());
    {
        Installed::Override seven(std::make_shared<SevenCounter>());
        EXPECT_TRUE(Installed::isInstalled());
        EXPECT_EQ(Installed::current()->count(), 7);
    }
    // Compares pointers, so an equal but newly made ZeroCounter would not pass.
    EXPECT_EQ(Installed::current(), builtIn);
    EXPECT_EQ(Counter::builtInsMade, 1);
}

TEST(KesInstalledTest, AReaderKeepsWhatItWasGivenWhileAnotherThreadInstalls)
{
    using Installed = KesInstalled<Greeter>;
    std::atomic<bool> stop = false;
    std::atomic<long> wrong = 0;
    std::thread installer([&] {
        // Each install may drop the last reference to the previous greeter except those the
        // readers hold.
        for (int i = 0; i < 2000; ++i)
            Installed::install(std::make_shared<FixedGreeter>(42));
        stop = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                // The local shared pointer keeps this greeter alive through the call below,
                // whatever is installed meanwhile. It is null if the reader runs before the first
                // install.
                const auto greeter = Installed::current();
                if (greeter && greeter->greeting() != 42)
                    ++wrong;
            }
        });
    }
    // Joined first, since the readers loop until the installer's last step sets stop.
    installer.join();
    for (auto &reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    Installed::install(nullptr);
}

} // namespace
