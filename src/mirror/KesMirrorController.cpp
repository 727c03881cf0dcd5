/*
 * Runs the device list, the connections and the popover of a document's mirroring. A change of
 * services flows through refreshDevicesFromAvailableServices to setDevices, which drops vanished
 * devices, reconnects wanted ones and refreshes the views. Connecting puts a device in
 * m_devicesNeedUpdate, and sendUpdateToDevices serves it then or when deviceIsReady calls again.
 * The controller must be owned by a shared_ptr before awakeFromNib or connectDevice runs, since
 * both take pointers to it from that owner.
 */
#include "mirror/KesMirrorController.h"

#include "document/KesDocument.h"
#include "foundation/KesOperationQueue+Delay.h"
#include "foundation/WDMNotificationCenter.h"
#include "mirror/KesMirrorServiceProvider.h"
#include "platform/core/KesLog.h"
#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"

#include <QtCore/QPointer>
#include <algorithm>

namespace {

double kesMeasureDeviceName(const QString &name)
{
    const ct::FontRef font = ct::Font::create(QStringLiteral("HelveticaNeue-Medium"), 11);
    return ct::AttributedStringBoundingSize(ct::AttributedString(name, font), 150, 23).width;
}

} // namespace

std::shared_ptr<KesMirrorController> KesMirrorController::controller(const std::shared_ptr<KesDocument> &document,
                                                                     std::unique_ptr<KesMirrorPopoverPresenter> presenter)
{
    auto made = std::make_shared<KesMirrorController>(document, std::move(presenter));
    // Cannot move into the constructor: weak_from_this() is still empty there, so the notification
    // block would never find its owner.
    made->awakeFromNib();
    return made;
}

KesMirrorController::KesMirrorController(const std::shared_ptr<KesDocument> &document, std::unique_ptr<KesMirrorPopoverPresenter> presenter)
    : m_document(document), m_presenter(std::move(presenter)), m_measureName(kesMeasureDeviceName)
{
    KES_ASSERT(m_presenter != nullptr, "A mirror controller has a presenter");
}

KesMirrorController::~KesMirrorController()
{
    if (m_observing) WDMNotificationCenter::removeObserver(this);
    for (const KesMirrorDevicePtr &device : m_devices) device->disconnect();
}

void KesMirrorController::awakeFromNib()
{
    // Registers once; a repeated call only refreshes the list.
    if (!m_observing) {
        m_observing = true;
        const std::weak_ptr<KesMirrorController> weak = weak_from_this();
        WDMNotificationCenter::addGlobalObserver(
            this,
            [weak](const KesNotification &) {
                if (const auto owner = weak.lock()) owner->refreshDevicesFromAvailableServices();
            },
            KesMirrorServiceProviderDidChangeServicesNotification);
    }
    refreshDevicesFromAvailableServices();
}

std::vector<KesMirrorDevicePtr> KesMirrorController::connectedDevices() const
{
    std::vector<KesMirrorDevicePtr> connected;
    for (const KesMirrorDevicePtr &device : m_devices)
        if (device->isConnected()) connected.push_back(device);
    return connected;
}

// ---- the device list

KesMirrorDevicePtr KesMirrorController::deviceForService(const KesNetServicePtr &service) const
{
    // Reusing the listed device keeps its connection and its record of held objects across a
    // refresh. A device made for a new service is not listed until setDevices stores it.
    for (const KesMirrorDevicePtr &device : m_devices)
        if (device->netService() == service) return device;
    return KesMirrorDevice::deviceWithNetService(service);
}

void KesMirrorController::refreshDevicesFromAvailableServices()
{
    std::vector<KesMirrorDevicePtr> devices;
    for (const KesNetServicePtr &service : KesMirrorServiceProvider::services()) devices.push_back(deviceForService(service));
    setDevices(std::move(devices));
}

void KesMirrorController::setDevices(std::vector<KesMirrorDevicePtr> devices)
{
    // Must run while m_devices still holds the old list. A dropped device keeps its entry in
    // m_manuallyConnectedServiceNames, which lets it be reconnected when its service returns.
    for (const KesMirrorDevicePtr &old : m_devices)
        if (std::none_of(devices.begin(), devices.end(), [&](const KesMirrorDevicePtr &kept) { return kept->isEqual(*old); })) old->disconnect();
    m_devices = std::move(devices);
    reconnectDevicesAsNeeded();
    refreshViews();
}

void KesMirrorController::reconnectDevicesAsNeeded()
{
    // A copy: connecting refreshes nothing of the list, but stay safe.
    const std::vector<KesMirrorDevicePtr> devices = m_devices;
    for (const KesMirrorDevicePtr &device : devices) {
        if (device->isConnected()) break;
        if (!m_manuallyConnectedServiceNames.contains(device->netService()->name())) continue;
        KesLog("Vynecast: Reconnecting: %@", device->description());
        connectDevice(device);
    }
}

KesMirrorDevicePtr KesMirrorController::listedDevice(KesMirrorDevice &device) const
{
    // Callbacks pass a plain reference, while sending and disconnecting take a shared pointer. A
    // device that has left the list supplies its own.
    for (const KesMirrorDevicePtr &listed : m_devices)
        if (listed.get() == &device) return listed;
    return device.shared_from_this();
}

// ---- connecting

void KesMirrorController::connectDevice(const KesMirrorDevicePtr &device)
{
    if (!device) return;
    // Wanted devices are remembered by service name, because a service that returns may get a new
    // device object.
    m_manuallyConnectedServiceNames.insert(device->netService()->name());
    device->connectWithDelegate(shared_from_this());
    device->sendObject(VyneClient::object(ns::String::string(QString()), QStringLiteral("modelID"), KesMirrorCompatibilityVersion));
    // The search keeps each device in the list once. The device stays owed while
    // sendUpdateToDevices passes over it, which it does until the device is ready and has received
    // its initial model ID.
    if (std::find(m_devicesNeedUpdate.begin(), m_devicesNeedUpdate.end(), device) == m_devicesNeedUpdate.end()) m_devicesNeedUpdate.push_back(device);
    sendUpdateToDevices();
    refreshViews();
}

void KesMirrorController::disconnectDevice(const KesMirrorDevicePtr &device)
{
    if (!device) return;
    // Without this, the next refresh of the list could connect the device again.
    m_manuallyConnectedServiceNames.remove(device->netService()->name());
    device->disconnect();
    refreshViews();
}

// ---- the views

void KesMirrorController::setToolbarButtonsFromConnections() { m_presenter->setToolbarButtonsOn(!connectedDevices().empty()); }

void KesMirrorController::toggleMirrorPopover(QObject *sender)
{
    if (!m_presenter->hasPopover()) m_presenter->makePopover(*this);
    setToolbarButtonsFromConnections();
    if (m_presenter->isPopoverShown()) {
        m_presenter->closePopover();
        return;
    }
    const std::weak_ptr<KesMirrorController> weak = weak_from_this();
    // The sender may be destroyed during the delay; the QPointer then yields null, and
    // showPopForSender receives that instead of a dangling pointer.
    const QPointer<QObject> pressed = sender;
    std::function<void()> show = [weak, pressed] {
        if (const auto owner = weak.lock()) owner->showPopForSender(pressed.data());
    };
    // A block set through setDelayedCall replaces the main queue's timer.
    if (m_delayedCall) m_delayedCall(0.1, std::move(show));
    else KesOperationQueuePerformAfterDelay(KesOperationQueue::mainQueue(), 0.1, std::move(show));
}

void KesMirrorController::showPopForSender(QObject *sender)
{
    refreshViews();
    m_presenter->showPopover(sender);
}

void KesMirrorController::refreshViews()
{
    // The popover is made on its first toggle, so until then only the toolbar buttons are updated.
    if (m_presenter->hasPopover()) {
        if (!m_devices.empty()) m_presenter->refreshDeviceTable();
        m_presenter->setPopoverContentSize(popOverSize());
        m_presenter->showNoDeviceAlert(m_devices.empty());
    }
    setToolbarButtonsFromConnections();
}

QSizeF KesMirrorController::popOverSize() const
{
    if (m_devices.empty()) return {180, 248};
    double widest = 0;
    for (const KesMirrorDevicePtr &device : m_devices) {
        const KesMirrorServiceInfoPtr info = device->info();
        // A device without service info is measured as an empty name.
        widest = std::max(widest, m_measureName(info ? info->deviceName : QString()));
    }
    const double rows = static_cast<double>(std::min<std::size_t>(m_devices.size(), 5));
    // Names widen the popover by at most 150, and its height stops growing at five rows. Three
    // devices with a widest name of 80 give 245 × 138; seven give a height of 216.
    return {165 + std::min(widest, 150.0), 21 + 39 * rows};
}

// ---- the device's calls

void KesMirrorController::deviceIsReady(KesMirrorDevice &) { sendUpdateToDevices(); }

void KesMirrorController::deviceRejectedUpdate(KesMirrorDevice &device)
{
    KesLog("Device Rejected Update");
    // Sends at once, past the readiness test and the owed list of sendUpdateToDevices;
    // updateForDevice works out the content afresh.
    sendPayloadToDevice(listedDevice(device));
}

void KesMirrorController::deviceRejectedConnection(KesMirrorDevice &device)
{
    KesLog("Device Rejected Connection");
    // Going through disconnectDevice also forgets the service name, so a device that refused is
    // not tried again at each refresh of the list.
    disconnectDevice(listedDevice(device));
}

// Nothing to store: updateForDevice reads the reported model from the device when it builds the
// next update.
void KesMirrorController::deviceUpdatedToVersion(KesMirrorDevice &, const KesCosmosIDPtr &) {}

// The service name stays recorded, unlike in disconnectDevice, so a lost connection leaves the
// device wanted.
void KesMirrorController::deviceDisconnected(KesMirrorDevice &) { refreshViews(); }

void KesMirrorController::deviceUpdatedProgress(KesMirrorDevice &) { refreshViews(); }
