#pragma once
// What a row's visibility and lock toggle shows and does, from the layer's
// flags, whether the pointer is over the row and whether Alt (Option) is held.
// With Alt held every toggle is a padlock, so the same spot locks and unlocks
// whatever the layer's visibility; without it a locked, visible layer shows
// its padlock and every other layer its eye. A visible layer shows its eye
// only under the pointer, an unlocked one its padlock likewise. A click flips
// the shown flag; the view changes nothing itself, the new flags come back
// with the next context.

struct KesBrowserEyeState {
    bool isItemHovered = false; // the pointer is inside the row
    bool isItemVisible = true;
    bool isItemLocked = false;
    bool isOptionPressed = false;

    bool displaysLock() const { return (isItemLocked && isItemVisible) || isOptionPressed; }
    // The button's state: the lock when the padlock shows, else the visibility.
    bool state() const { return displaysLock() ? isItemLocked : isItemVisible; }
    bool isIconVisible() const { return isItemHovered || (displaysLock() ? isItemLocked : !isItemVisible); }
    // The glyph is drawn marked (hidden eye, closed padlock).
    bool isMarked() const { return displaysLock() ? isItemLocked : !isItemVisible; }

    // What a click sends: the lock or the visibility, and its new value.
    struct Click {
        bool changesLock;
        bool newValue;
    };
    Click click() const { return displaysLock() ? Click{true, !isItemLocked} : Click{false, !isItemVisible}; }
};
