#pragma once
// The mirror popover's content, built in code (the interface "KesMirrorView"):
// the device list (a table of one column "Status" fed by KesMirrorDataSource)
// or, with no device listed, the no-device view (the no-device picture in the
// offline-host colour and a note linking to the companion app's page).
// Pressing a row's button connects or disconnects a Valid device; for a
// device whose app is too old or too new it shows in the issue bubble which
// app to update, and leaves the button on.

#include "platform/ui/KesPlatformPopover.h"

#include <QtCore/QPointer>
#include <memory>

class KesLinkTextView;
class KesMirrorController;
class KesMirrorDataSource;
class KesMirrorRowButton;
class KesMirrorTableRowView;
class KesPlatformImageView;
class VVAuxiliaryTableView;
class VVErrorController;
class QWidget;

class KesMirrorViewController final : public KesPopoverContentViewController {
public:
    KesMirrorViewController();
    ~KesMirrorViewController() override;

    // Makes the view and its outlets once.
    void loadView();
    QWidget *view();
    QWidget *popoverContentView() override { return view(); }

    KesMirrorController *controller() const { return m_controller; }
    void setController(KesMirrorController *controller) { m_controller = controller; }
    const std::shared_ptr<KesMirrorDataSource> &dataSource() const { return m_dataSource; }

    QWidget *deviceListView() const { return m_deviceListView; }
    VVAuxiliaryTableView *tableView() const { return m_tableView; }
    QWidget *noDeviceView() const { return m_noDeviceView; }
    KesPlatformImageView *outlineView() const { return m_outlineView; }
    KesLinkTextView *noteText() const { return m_noteText; }
    VVErrorController &errorController() const { return *m_errorController; }
    // The content of a row, or nil.
    KesMirrorTableRowView *rowView(int row) const;

    void viewWillAppear() { refresh(); }
    void refresh();
    void showNoDeviceAlert(bool show);
    void openWebsite(QObject *sender);
    void didSelectService(KesMirrorRowButton *button);

private:
    KesMirrorController *m_controller = nullptr;
    std::shared_ptr<KesMirrorDataSource> m_dataSource;
    QPointer<QWidget> m_view;
    QWidget *m_deviceListView = nullptr;
    VVAuxiliaryTableView *m_tableView = nullptr;
    QWidget *m_noDeviceView = nullptr;
    KesPlatformImageView *m_outlineView = nullptr;
    KesLinkTextView *m_noteText = nullptr;
    std::unique_ptr<VVErrorController> m_errorController;
};
