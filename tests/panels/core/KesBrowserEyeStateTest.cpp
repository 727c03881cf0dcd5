// What a row's toggle shows and what a click on it sends, for each
// combination of the layer's flags, the pointer and Alt.

#include "panels/core/KesBrowserEyeState.h"

#include <gtest/gtest.h>

TEST(KesBrowserEyeStateTest, TheToggleShowsAndFlipsTheEyeOrThePadlock)
{
    struct Case {
        const char *name;
        KesBrowserEyeState state;
        // The expected columns follow the order of the checks below. clickValue is the new value
        // of whichever flag clickChangesLock picks: the lock when true, the visibility when false.
        // A hidden, locked row {false, false, true, false} expects false and true, so a click
        // shows the layer and leaves its lock alone.
        bool showsIcon, lock, marked, clickChangesLock, clickValue;
    };
    // state: hovered, visible, locked, Alt
    const Case cases[] = {
        {"visible, unlocked, away", {false, true, false, false}, false, false, false, false, false},
        {"visible, unlocked, under the pointer: an open eye that hides", {true, true, false, false}, true, false, false, false, false},
        {"hidden: the eye marked, always, that shows", {false, false, false, false}, true, false, true, false, true},
        {"visible, locked: the padlock, always, that unlocks", {false, true, true, false}, true, true, true, true, false},
        {"hidden, locked: the eye, that shows", {false, false, true, false}, true, false, true, false, true},
        {"Alt under the pointer: a padlock that locks", {true, true, false, true}, true, true, false, true, true},
        {"Alt on a locked row elsewhere: its padlock", {false, true, true, true}, true, true, true, true, false},
        {"Alt on a hidden, unlocked row elsewhere: nothing", {false, false, false, true}, false, true, false, true, true},
        {"Alt on a hidden, unlocked row under the pointer: a padlock", {true, false, false, true}, true, true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.isIconVisible(), c.showsIcon);
        // The lock column equals clickChangesLock in each row, so the icon and the click must
        // agree on the flag. It is checked even where showsIcon is false: with Alt on a hidden,
        // unlocked row elsewhere the state still answers as a padlock.
        EXPECT_EQ(c.state.displaysLock(), c.lock);
        EXPECT_EQ(c.state.isMarked(), c.marked);
        EXPECT_EQ(c.state.click().changesLock, c.clickChangesLock);
        EXPECT_EQ(c.state.click().newValue, c.clickValue);
    }
}
