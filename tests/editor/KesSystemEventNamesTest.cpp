/*
 * Pins the numeric translation between platform event numbers and the editor's own event bits, and
 * the display text given to events, gesture phases, origins and pointer types. Each test drives
 * free functions from literal tables, so a renumbered constant or a changed string fails here. The
 * tests share no state and can run in any order. Values outside the tables are checked too,
 * because the functions answer them with 0 or a placeholder text.
 */
#include "KesTestSupport.h"

#include "editor/KesSystemEvent.h"

TEST(KesSystemEventNames, TypesConvertBothWays)
{
    struct Case {
        unsigned platform;
        std::uint64_t type;
        const char *name;
    };
    // The bit position does not follow the platform number, so no shift can replace the table:
    // platform 6 is 0x4, while platform 3 is 0x8.
    const Case cases[] = {
        {1, 0x1, "Pointer\u2193"},  {2, 0x2, "Pointer\u2191"}, {6, 0x4, "Drag"},     {3, 0x8, "Pointer2\u2193"},
        {4, 0x10, "Pointer2\u2191"}, {7, 0x20, "Drag2"},        {8, 0x40, "Enter"},   {5, 0x80, "Move"},
        {9, 0x100, "Exit"},          {10, 0x200, "Key\u2193"},   {11, 0x400, "Key\u2191"}, {12, 0x800, "Flags"},
        {16, 0x1000, "Periodic"},    {22, 0x4000, "Scroll"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KesSystemEventTypeFromNSEventType(c.platform), c.type) << c.platform;
        EXPECT_EQ(NSEventTypeFromKesSystemEventType(c.type), c.platform) << c.type;
        EXPECT_EQ(NSStringFromKesSystemEventType(c.type), QString::fromUtf8(c.name));
    }
    // These numbers lie in the gaps of the table and beyond its end; each must give 0, which is no
    // event bit.
    for (unsigned other : {0u, 13u, 14u, 15u, 17u, 21u, 23u, 25u, 27u, 30u, 1000u}) EXPECT_EQ(KesSystemEventTypeFromNSEventType(other), 0u) << other;
    // The way back also answers 0, both for bits without a platform number and for 0x3, which
    // joins two bits and so is no single type.
    for (std::uint64_t other : {std::uint64_t(0), std::uint64_t(0x2000), std::uint64_t(0x8000), std::uint64_t(0x10000), std::uint64_t(0x3)})
        EXPECT_EQ(NSEventTypeFromKesSystemEventType(other), 0u) << other;
    // 0x2000, 0x8000 and 0x10000 have a name although they convert to no platform type.
    EXPECT_EQ(NSStringFromKesSystemEventType(0x2000), QStringLiteral("Command"));
    EXPECT_EQ(NSStringFromKesSystemEventType(0x8000), QStringLiteral("ContentDragged"));
    EXPECT_EQ(NSStringFromKesSystemEventType(0x10000), QStringLiteral("ContentDropped"));
    EXPECT_EQ(NSStringFromKesSystemEventType(0), QStringLiteral("None"));
    EXPECT_EQ(NSStringFromKesSystemEventType(0x3), QStringLiteral("<type?>"));
}

TEST(KesSystemEventNames, MasksSelectThePlatformTypes)
{
    // Each editor bit becomes the bit at its platform number: 0x1, 0x4 and 0x2 stand for platform
    // types 1, 6 and 2, so the result is 2 + 64 + 4 = 70.
    EXPECT_EQ(NSEventMaskFromKesSystemEventMask(0x1 | 0x4 | 0x2), (1u << 1) | (1u << 6) | (1u << 2));
    EXPECT_EQ(NSEventMaskFromKesSystemEventMask(0x1000 | 0x4000), (1u << 16) | (1u << 22));
    EXPECT_EQ(NSEventMaskFromKesSystemEventMask(0), 0u);
}

TEST(KesSystemEventNames, GesturePhases)
{
    struct Case {
        unsigned phase, momentum;
        long expected;
    };
    // With no phase, the momentum decides: none gives Instant, began or changed gives Inertia.
    // Cancelled ends a gesture just as Ended does, and the stationary and may-begin phases map to
    // None.
    const Case cases[] = {
        {KesPlatformEventPhase_None, KesPlatformEventPhase_None, KesSystemEventGesturePhase_Instant},
        {KesPlatformEventPhase_None, KesPlatformEventPhase_Changed, KesSystemEventGesturePhase_Inertia},
        {KesPlatformEventPhase_None, KesPlatformEventPhase_Began, KesSystemEventGesturePhase_Inertia},
        {KesPlatformEventPhase_Began, KesPlatformEventPhase_None, KesSystemEventGesturePhase_Begin},
        {KesPlatformEventPhase_Changed, KesPlatformEventPhase_None, KesSystemEventGesturePhase_Changed},
        {KesPlatformEventPhase_Ended, KesPlatformEventPhase_None, KesSystemEventGesturePhase_End},
        {KesPlatformEventPhase_Cancelled, KesPlatformEventPhase_None, KesSystemEventGesturePhase_End},
        {KesPlatformEventPhase_Stationary, KesPlatformEventPhase_None, KesSystemEventGesturePhase_None},
        {KesPlatformEventPhase_MayBegin, KesPlatformEventPhase_None, KesSystemEventGesturePhase_None},
    };
    for (const Case &c : cases) EXPECT_EQ(KesSystemEventGesturePhaseFromNSEventPhase(c.phase, c.momentum), c.expected) << c.phase << "/" << c.momentum;
    const char *names[] = {"None", "Begin", "Changed", "End", "Inertia", "Instant"};
    // The names are indexed by the phase's number, so their order is part of what is tested.
    for (long p = 0; p < 6; ++p) EXPECT_EQ(NSStringFromKesSystemEventGesturePhase(p), QString::fromUtf8(names[p]));
    EXPECT_EQ(NSStringFromKesSystemEventGesturePhase(6), QStringLiteral("<phase?>"));
}

TEST(KesSystemEventNames, OriginAndPointerNames)
{
    const char *origins[] = {"Other", "SceneEditor", "SceneTransitionEditor", "AnimationEditor", "TransitionEditor", "HookEditor", "Simulator"};
    for (long k = 0; k < 7; ++k) EXPECT_EQ(NSStringFromKesSystemEventOriginKind(k), QString::fromUtf8(origins[k]));
    EXPECT_EQ(NSStringFromKesSystemEventOriginKind(7), QStringLiteral("<origin?>"));
    EXPECT_EQ(NSStringFromKesSystemEventPointerType(0), QStringLiteral("Mouse"));
    EXPECT_EQ(NSStringFromKesSystemEventPointerType(1), QStringLiteral("Touch"));
    EXPECT_EQ(NSStringFromKesSystemEventPointerType(2), QStringLiteral("<pointer>?"));
}

TEST(KesSystemEventNames, DeleteKeys)
{
    for (char16_t key : {char16_t(8), char16_t(127), char16_t(0xF728)}) EXPECT_TRUE(KesKeyIsDelete(key)) << int(key);
    // 0xF727 sits directly below the accepted 0xF728, so a test for a range instead of the exact
    // key would fail here.
    for (char16_t key : {char16_t(0), char16_t(9), char16_t(u'd'), char16_t(0xF727)}) EXPECT_FALSE(KesKeyIsDelete(key)) << int(key);
}
