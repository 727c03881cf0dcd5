#pragma once
// Whom a row's visibility and lock toggle tells of a click: the browser's
// controller, which turns the new value into one command.

class KesBrowserItem;

class KesBrowserEyeViewDelegate {
public:
    virtual ~KesBrowserEyeViewDelegate() = default;
    virtual void isVisibleForItemHasChangedTo(KesBrowserItem *item, bool isVisible) = 0;
    virtual void isLockedForItemHasChangedTo(KesBrowserItem *item, bool isLocked) = 0;
};
