/*
 * Turns the mirror controller's device list into the rows of the popover's table. The Qt model
 * supplies just the row count and the column title; what a row shows is a widget that reload()
 * builds with viewForTableColumn() and installs over the cell. No device is stored here: the list
 * is read anew through the view controller, so the rows and their button tags match it until it
 * changes, and then reload() has to run again. A button press comes back by its action name to
 * didSelectService(), which hands the button on.
 */
#include "mirror/ui/KesMirrorDataSource.h"

#include "artwork/KesMirrorIcons.h"
#include "controls/containers/VVAuxiliaryTableRowView.h"
#include "controls/containers/VVAuxiliaryTableView.h"
#include "foundation/KesMath.h"
#include "mirror/KesMirrorController.h"
#include "mirror/ui/KesMirrorTableRowView.h"
#include "mirror/ui/KesMirrorViewController.h"
#include "platform/ui/KesPlatformImageView.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTableView>

namespace {

QColor kesQColor(const KesArtColorPtr &color)
{
    const cg::RGBA rgba = color->rgba();
    return QColor::fromRgbF(float(rgba.r), float(rgba.g), float(rgba.b), float(rgba.a));
}

} // namespace

class KesMirrorDataSource::Model final : public QAbstractTableModel {
public:
    explicit Model(KesMirrorDataSource &source) : m_source(source) {}
    // A valid parent is a cell, and the cells of a flat table have no children, so the devices are
    // counted for the root alone.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_source.numberOfRowsInTableView(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
    // Empty for every role, because the row's widget covers the cell and text given here would be
    // painted beneath it.
    QVariant data(const QModelIndex &, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0) return QStringLiteral("Status");
        return {};
    }
    void reset()
    {
        // Nothing changes between the two calls, since rowCount() reads the live list; the pair
        // makes the attached table ask for the count again and drop its old row widgets.
        beginResetModel();
        endResetModel();
    }

private:
    KesMirrorDataSource &m_source;
};

KesMirrorDataSource::KesMirrorDataSource(KesMirrorViewController *viewController)
    : m_viewController(viewController), m_model(std::make_unique<Model>(*this))
{
    // The name has to match the action that viewForTableColumn() gives each button, or presses
    // find no handler.
    addAction(QStringLiteral("didSelectService:"), [this](QObject *sender) { didSelectService(sender); });
}

// Defined here, where Model is a complete type, as the unique_ptr needs that to delete it.
KesMirrorDataSource::~KesMirrorDataSource() = default;

QAbstractTableModel *KesMirrorDataSource::model() const { return m_model.get(); }

int KesMirrorDataSource::numberOfRowsInTableView() const
{
    const KesMirrorController *controller = m_viewController ? m_viewController->controller() : nullptr;
    return controller ? static_cast<int>(controller->devices().size()) : 0;
}

bool KesMirrorDataSource::isTablet(const KesMirrorDevice &device)
{
    const KesMirrorServiceInfoPtr info = device.info();
    if (!info) return false;
    if (info->deviceModel.contains(QLatin1String("iPad"))) return true;
    // The name counts for a simulator alone: "x86_64" named "iPad Air" is a tablet, but a phone
    // its owner calls "Not an iPad" stays a phone.
    return info->deviceModel == QLatin1String("x86_64") && info->deviceName.contains(QLatin1String("iPad"));
}

KesArtImagePtr KesMirrorDataSource::deviceImageForDevice(const KesMirrorDevice &device)
{
    const bool hasWarning = device.state() != KesMirrorServiceState_Valid;
    return isTablet(device) ? KesMirrorIcons::imageOfIPadAir2Icon(hasWarning) : KesMirrorIcons::imageOfIPhone6PlusIcon(hasWarning);
}

KesMirrorTableRowView *KesMirrorDataSource::viewForTableColumn(QTableView &table, const QString &column, int row)
{
    if (column != QLatin1String("Status")) return nullptr;
    const KesMirrorController *controller = m_viewController ? m_viewController->controller() : nullptr;
    // The row is checked against the list as it is now, and before the cast, which would turn -1
    // into a huge index.
    if (!controller || row < 0 || row >= static_cast<int>(controller->devices().size())) return nullptr;
    const KesMirrorDevicePtr &device = controller->devices()[static_cast<std::size_t>(row)];
    const KesMirrorServiceInfoPtr info = device->info();

    auto *view = new KesMirrorTableRowView(&table);
    view->button()->setTag(row);
    // Taken from the view controller because its shared pointer already owns this object; a new
    // one made from this would delete it a second time.
    view->button()->setTarget(std::static_pointer_cast<KesActionTarget>(m_viewController->dataSource()));
    view->button()->setAction(QStringLiteral("didSelectService:"));
    view->imageView()->setImage(KesArtImage::nsImage(deviceImageForDevice(*device)));
    view->label()->setText(info ? info->deviceName : QString());
    showProgress(*view, device->progress());
    view->button()->show();
    const bool connected = device->isConnected();
    view->button()->setState(connected ? 1 : 0);
    view->button()->setTitle(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    view->setLabelColor(connected ? kesQColor(KesMirrorIcons::connectedColor()) : QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1));
    const bool last = row == numberOfRowsInTableView() - 1;
    auto *auxiliary = dynamic_cast<VVAuxiliaryTableView *>(&table);
    // A table of another class, or one without a row view, has no grid colour to offer and gets
    // black at a tenth opacity below.
    const KesArtColorPtr grid = auxiliary && auxiliary->rowView() ? auxiliary->rowView()->gridColor() : nullptr;
    view->setDrawsSeparator(!last, grid ? kesQColor(grid) : QColor::fromRgbF(0, 0, 0, 0.1f));
    return view;
}

void KesMirrorDataSource::showProgress(KesMirrorTableRowView &view, double progress)
{
    if (KesEqual(progress, 1)) {
        view.imageView()->show();
        view.progressIndicator()->hide();
        return;
    }
    view.imageView()->hide();
    view.progressIndicator()->show();
    // The indicator takes a difference, not a value: standing at 0.25 with a progress of 0.4, it
    // is moved by 0.15.
    view.incrementProgressBy(progress - view.progressValue());
}

void KesMirrorDataSource::didSelectService(QObject *sender)
{
    // A sender of another class becomes null here, which the view controller ignores.
    if (m_viewController) m_viewController->didSelectService(dynamic_cast<KesMirrorRowButton *>(sender));
}

void KesMirrorDataSource::reload(QTableView &table)
{
    // The reset comes first because it discards the row widgets; after the loop it would throw
    // away the new ones.
    m_model->reset();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        table.setRowHeight(row, KesMirrorTableRowView::RowHeight);
        // The table takes ownership of the widget and deletes it when it is replaced or the model
        // is reset.
        table.setIndexWidget(m_model->index(row, 0), viewForTableColumn(table, QStringLiteral("Status"), row));
    }
}
