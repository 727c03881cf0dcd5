/*
 * Pins down a stream that carries one event: reading the event leaves it in place, and the first
 * request for a next event discards it and returns null. Streams derived from it with another
 * delegate share that outcome, while retargeting to another context or pointer position must
 * assert.
 */
#include "KesEditorTestSupport.h"

#include "editor/KesSingleEventStream.h"

namespace {
class CountingDelegate final : public KesSystemEventStreamDelegate {
public:
    void eventStreamWillWaitForNextEvent(KesSystemEventStreamProtocol &) override { ++waits; }
    int waits = 0;
};
} // namespace

TEST(KesSingleEventStream, HoldsItsEventUntilTheFirstRequest)
{
    const auto event = KesSystemEvent::eventWithCommand(KesCommand_Copy);
    const auto delegate = std::make_shared<CountingDelegate>();
    const auto stream = KesSingleEventStream::eventStreamWithEvent(event)->eventStreamWithDelegate(delegate);
    EXPECT_EQ(stream->currentEvent(), event);
    EXPECT_EQ(stream->currentEvent(), event);
    // The mask has all 64 bits set, so the null result can't be blamed on an event type being
    // filtered out.
    EXPECT_EQ(stream->nextEventMatchingMask(~std::uint64_t(0)), nullptr);
    EXPECT_EQ(stream->currentEvent(), nullptr);
    EXPECT_EQ(delegate->waits, 0); // never waits, never tells
    bool worked = false;
    EXPECT_EQ(stream->nextEventMatchingMask(~std::uint64_t(0), [&] { worked = true; }), nullptr);
    EXPECT_FALSE(worked); // nor works while waiting
    // Derived after the event is spent, so switching delegates must not bring it back.
    const auto emptied = stream->eventStreamWithDelegate(nullptr);
    EXPECT_EQ(emptied->currentEvent(), nullptr);
    EXPECT_EQ(stream->description(), QStringLiteral("<event?>"));
}

TEST(KesSingleEventStream, CannotBeRetargeted)
{
    const auto stream = KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_Copy));
    EXPECT_KES_ASSERTION(stream->eventStreamUpdatedForContext(nullptr),
                         "Abstract method eventStreamUpdatedForContext: in class KesSingleEventStream. This method should never be called "
                         "because single event streams should never be used by multiple actions");
    EXPECT_KES_ASSERTION(stream->eventStreamUpdatedForPointerPosition({0, 0, 0}, nullptr), "single event streams should never be used");
}
