/*
 * Builds the popover's two alternative views, the device list and the no-device note, and answers
 * presses on the row buttons. The widget tree is made once, on the first call that needs it, and
 * showNoDeviceAlert() chooses which of the two is seen. The rows come from the data source, which
 * reads the controller given to setController(); without one the table is empty. A press returns
 * through the data source to didSelectService(), which finds the device by the button's tag and
 * then asks the controller to connect or disconnect it, or shows a message.
 */
#include "mirror/ui/KesMirrorViewController.h"

#include "artwork/KesMirrorIcons.h"
#include "controls/containers/VVAuxiliaryTableView.h"
#include "controls/containers/VVErrorController.h"
#include "controls/containers/VVErrorPanel.h"
#include "controls/text/KesLinkTextView.h"
#include "mirror/KesMirrorController.h"
#include "mirror/ui/KesMirrorDataSource.h"
#include "mirror/ui/KesMirrorTableRowView.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesPlatformImageView.h"

#include <QtWidgets/QHeaderView>

namespace {

// The note under the no-device picture; the phrase links to the app's page.
const QString kesMirrorNote = QStringLiteral("No device found. Open Tirra Mirror on a phone or tablet on this network.");
// The same words stand in the note above, so the two have to be changed together.
const QString kesMirrorNoteLink = QStringLiteral("Tirra Mirror");

// Opens the companion app's page through the application's delegate.
class KesMirrorNoteText final : public KesLinkTextView {
public:
    using KesLinkTextView::KesLinkTextView;

protected:
    // The link's own argument is unused; the note sends the same action as openWebsite().
    void openLink(const QString &) override { KesActionRoad::sendAction(QStringLiteral("openURLForMirror:"), nullptr, this); }
};

} // namespace

KesMirrorViewController::KesMirrorViewController()
    : m_dataSource(std::make_shared<KesMirrorDataSource>(this)), m_errorController(std::make_unique<VVErrorController>())
{
}

// The pointer is null if the widget has already been destroyed elsewhere, and deleting null does
// nothing. Deleting here, before the members go, also means that the table dies while the data
// source still holds its model.
KesMirrorViewController::~KesMirrorViewController() { delete m_view.data(); }

QWidget *KesMirrorViewController::view()
{
    if (!m_view) loadView();
    return m_view;
}

void KesMirrorViewController::loadView()
{
    // Should the widget be destroyed from outside, this pointer turns null and the next call
    // builds a new tree, setting all the outlets again.
    if (m_view) return;
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("KesMirrorView"));
    root->resize(180, 248);
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);

    m_deviceListView = new QWidget(root);
    m_tableView = new VVAuxiliaryTableView(m_deviceListView);
    m_tableView->awakeFromNib();
    // The table does not own its model; the data source does and has to outlive the table.
    m_tableView->setModel(m_dataSource->model());
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tableView->verticalHeader()->setDefaultSectionSize(KesMirrorTableRowView::RowHeight);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setPalette(palette);

    m_noDeviceView = new QWidget(root);
    m_outlineView = new KesPlatformImageView(m_noDeviceView);
    m_outlineView->setGeometry(40, 20, 100, 150);
    m_noteText = new KesMirrorNoteText(m_noDeviceView);
    m_noteText->setGeometry(10, 176, 160, 60);
    m_noteText->setReadOnly(true);
    m_noteText->setString(kesMirrorNote);
    QTextCharFormat characters;
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(11);
    characters.setFont(font);
    characters.setForeground(QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    QTextBlockFormat paragraph;
    paragraph.setAlignment(Qt::AlignHCenter);
    m_noteText->setTextAttributes(characters, paragraph);
    m_noteText->setTextContainerWidth(160);
    m_noteText->setLinkName(kesMirrorNoteLink);
    m_noteText->awakeFromNib();
    m_noteText->show();
    m_noDeviceView->setGeometry(0, 0, 180, 248);
    // The no-device view is what shows at first; the list stays hidden until
    // showNoDeviceAlert(false).
    m_deviceListView->hide();
    m_view = root;
    // The no-device picture in the offline-host colour.
    m_outlineView->setImage(KesArtImage::nsImage(KesMirrorIcons::imageOfNoDeviceAlert(KesMirrorIcons::hostOfflineColor())));
}

KesMirrorTableRowView *KesMirrorViewController::rowView(int row) const
{
    // Beyond a row out of range, the result is also null for a row that refresh() has not yet
    // given its widget.
    if (!m_tableView || !m_tableView->model() || row < 0 || row >= m_tableView->model()->rowCount()) return nullptr;
    return dynamic_cast<KesMirrorTableRowView *>(m_tableView->indexWidget(m_tableView->model()->index(row, 0)));
}

void KesMirrorViewController::refresh()
{
    // Called for its effect: it makes the table that the next line dereferences.
    view();
    m_dataSource->reload(*m_tableView);
}

void KesMirrorViewController::showNoDeviceAlert(bool show)
{
    QWidget *root = view();
    if (show) {
        m_deviceListView->hide();
        // setParent() hides a widget, so show() has to come after it.
        if (m_noDeviceView->parentWidget() != root) m_noDeviceView->setParent(root);
        m_noDeviceView->setGeometry(0, 0, root->width(), root->height());
        m_noDeviceView->show();
        return;
    }
    m_noDeviceView->hide();
    if (m_deviceListView->parentWidget() != root) m_deviceListView->setParent(root);
    // No layout ties these views to the root, so the sizes are set by hand and follow a resized
    // root when this method runs again.
    m_deviceListView->setGeometry(0, 0, root->width(), root->height());
    m_tableView->setGeometry(0, 0, root->width(), root->height());
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_deviceListView->show();
}

void KesMirrorViewController::openWebsite(QObject *sender) { KesActionRoad::sendAction(QStringLiteral("openURLForMirror:"), nullptr, sender); }

void KesMirrorViewController::didSelectService(KesMirrorRowButton *button)
{
    // A tag below 0 belongs to a button that was never given a row, as -1 is its initial value.
    if (!button || button->tag() < 0 || !m_controller) return;
    const auto &devices = m_controller->devices();
    // The list may have become shorter since the row was built, so the tag is checked against its
    // present size.
    if (button->tag() >= static_cast<qint64>(devices.size())) return;
    // A copy of the shared pointer, not a reference into the list, keeps the device alive even if
    // connecting changes the list.
    const KesMirrorDevicePtr device = devices[static_cast<std::size_t>(button->tag())];
    const KesMirrorServiceState state = device->state();
    if (state == KesMirrorServiceState_Valid) {
        // The toggle has already flipped when the action arrives, so 1 means that the user has
        // just asked to connect and 0 to disconnect.
        if (button->state() == 1) m_controller->connectDevice(device);
        else m_controller->disconnectDevice(device);
        return;
    }
    const KesMirrorServiceInfoPtr info = device->info();
    const QString name = info ? info->deviceName : QString();
    QString message;
    // The state describes the device's app, so the advice is for the other side when it is too
    // new: against a wanted version of 42, a device answering 43 means updating the computer, and
    // one answering 41 means updating the device.
    if (state == KesMirrorServiceState_TooNew)
        message = QStringLiteral("Please update the Tirra app on your computer. The Tirra Mirror on %1 requires a newer version of Tirra on your computer.").arg(name);
    else if (state == KesMirrorServiceState_TooOld)
        message = QStringLiteral("Please update the Tirra Mirror app on %1. The Tirra app on your computer requires a newer version of the Tirra Mirror app.").arg(name);
    m_errorController->showError(message, cg::Rect(0, 0, button->width(), 0), button, KesRectEdge_MaxY);
    // Each press flips the toggle, so a second one would leave it off; setting it here gives the
    // same look after every refused press.
    button->setState(1);
}
