#pragma once
// What the mirror controller does to widgets, as a role: the state of the
// window's two mirror buttons, and making, showing, closing, sizing and
// refreshing the popover. The widget library implements it
// (KesMirrorPopoverWidgets.h); the controller's tests record it.

#include <QtCore/QSizeF>

class QObject;
class KesMirrorController;

class KesMirrorPopoverPresenter {
public:
    virtual ~KesMirrorPopoverPresenter() = default;
    // Both buttons on (state 1) or off.
    virtual void setToolbarButtonsOn(bool on) = 0;
    virtual bool hasPopover() const = 0;
    // The popover and its content, once; transient, light, the controller
    // as its content's controller.
    virtual void makePopover(KesMirrorController &controller) = 0;
    virtual bool isPopoverShown() const = 0;
    virtual void closePopover() = 0;
    // Below the sender, relative to its frame moved 8 points along x, on
    // its bottom edge (the platform's maximum-y edge).
    virtual void showPopover(QObject *sender) = 0;
    virtual void refreshDeviceTable() = 0;
    virtual void setPopoverContentSize(QSizeF size) = 0;
    virtual void showNoDeviceAlert(bool show) = 0;
};
