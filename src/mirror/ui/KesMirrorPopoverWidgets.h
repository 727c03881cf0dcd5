#pragma once
// The mirror controller's presenter over widgets: it owns the popover (a
// transient platform popover of the light appearance with a
// KesMirrorViewController as its content, made on first use) and holds the
// window's two mirror buttons weakly, setting their state. The popover shows
// below the pressed button.

#include "mirror/KesMirrorPopoverPresenter.h"

#include <QtCore/QPointer>
#include <memory>

class KesPlatformButton;
class KesPlatformPopover;
class KesMirrorViewController;

class KesMirrorPopoverWidgets final : public KesMirrorPopoverPresenter {
public:
    KesMirrorPopoverWidgets(KesPlatformButton *toolbarButton1, KesPlatformButton *toolbarButton2);
    ~KesMirrorPopoverWidgets() override;

    KesPlatformButton *toolbarButton1() const { return m_button1; }
    KesPlatformButton *toolbarButton2() const { return m_button2; }
    KesPlatformPopover *popover() const { return m_popover.get(); }
    KesMirrorViewController *viewController() const { return m_viewController.get(); }

    void setToolbarButtonsOn(bool on) override;
    bool hasPopover() const override { return m_popover != nullptr; }
    void makePopover(KesMirrorController &controller) override;
    bool isPopoverShown() const override;
    void closePopover() override;
    void showPopover(QObject *sender) override;
    void refreshDeviceTable() override;
    void setPopoverContentSize(QSizeF size) override;
    void showNoDeviceAlert(bool show) override;

private:
    QPointer<KesPlatformButton> m_button1, m_button2;
    std::shared_ptr<KesMirrorViewController> m_viewController;
    std::unique_ptr<KesPlatformPopover> m_popover;
};
