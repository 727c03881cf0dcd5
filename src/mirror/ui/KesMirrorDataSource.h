#pragma once
// Feeds the mirror popover's device table from the controller's devices:
// one row per device, 39 points high, each row's content a
// KesMirrorTableRowView (icon, name, progress, Connect or Disconnect), and
// the rows' buttons' action "didSelectService:", passed on to the view
// controller. The icon is the tablet's when the device's model identifier
// holds "iPad", or when it is a simulator ("x86_64") whose name holds
// "iPad"; the phone's otherwise and without info; with the warning badge
// whenever the device's state is not Valid.

#include "artwork/KesArtImage.h"
#include "mirror/KesMirrorDevice.h"
#include "platform/ui/KesActionRoad.h"

#include <QtCore/QAbstractTableModel>
#include <memory>

class KesMirrorViewController;
class KesMirrorTableRowView;
class QTableView;

class KesMirrorDataSource final : public KesActionTarget {
public:
    explicit KesMirrorDataSource(KesMirrorViewController *viewController);
    ~KesMirrorDataSource() override;

    KesMirrorViewController *viewController() const { return m_viewController; }
    // The table's model: one column "Status", a row per device.
    QAbstractTableModel *model() const;
    int numberOfRowsInTableView() const;
    // The row's content for the column "Status"; nil for any other column.
    KesMirrorTableRowView *viewForTableColumn(QTableView &table, const QString &column, int row);
    static bool isTablet(const KesMirrorDevice &device);
    static KesArtImagePtr deviceImageForDevice(const KesMirrorDevice &device);
    // At 1 (within the shared tolerance) the icon, else the indicator at the progress.
    static void showProgress(KesMirrorTableRowView &view, double progress);
    void didSelectService(QObject *sender);
    // Rebuilds the model and the rows' contents.
    void reload(QTableView &table);

private:
    class Model;
    KesMirrorViewController *m_viewController;
    std::unique_ptr<Model> m_model;
};
