#pragma once
// The device mirroring of one open document. It keeps the document's list
// of mirror devices in step with discovery (the provider's services, in
// their order), connects and disconnects devices when the user asks,
// reconnects the devices the user connected when they are listed again, and
// after every change of the document's context sends each connected device
// one "update" holding exactly the objects of the current model that the
// device does not hold yet (changes made while a device is busy fold into
// one update, sent when it is ready). It sets the state of the window's two
// mirror buttons and drives the popover, both through its presenter.
//
// What a device reports as its model is trusted only when it is the model
// of an update sent to that device (the first of the update's "ids"), and
// only while KesCosmos still knows it; anything else counts as no model, so
// the device is sent the full model. Main thread only.

#include "editor/KesDocumentMirror.h"
#include "mirror/KesMirrorDevice.h"
#include "mirror/KesMirrorPopoverPresenter.h"

#include <QtCore/QSet>
#include <QtCore/QSizeF>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class KesDocument;
class KesModel;

class KesMirrorController final : public KesDocumentMirror,
                                  public KesMirrorDeviceDelegate,
                                  public std::enable_shared_from_this<KesMirrorController> {
public:
    // The width of a device name in "HelveticaNeue-Medium" 11 within 150 × 23.
    using NameMeasurer = std::function<double(const QString &name)>;
    // Runs the block on the main queue after the delay (seconds).
    using DelayedCall = std::function<void(double delay, std::function<void()> block)>;

    // Made and set up (awakeFromNib) at once.
    static std::shared_ptr<KesMirrorController> controller(const std::shared_ptr<KesDocument> &document,
                                                           std::unique_ptr<KesMirrorPopoverPresenter> presenter);
    KesMirrorController(const std::shared_ptr<KesDocument> &document, std::unique_ptr<KesMirrorPopoverPresenter> presenter);
    ~KesMirrorController() override;

    // Observes the provider's change notification, then lists the devices.
    void awakeFromNib();

    std::shared_ptr<KesDocument> document() const { return m_document.lock(); }
    KesMirrorPopoverPresenter &presenter() const { return *m_presenter; }
    const std::vector<KesMirrorDevicePtr> &devices() const { return m_devices; }
    std::vector<KesMirrorDevicePtr> connectedDevices() const;
    const std::vector<KesMirrorDevicePtr> &devicesNeedUpdate() const { return m_devicesNeedUpdate; }
    const QSet<QString> &manuallyConnectedServiceNames() const { return m_manuallyConnectedServiceNames; }
    void setNameMeasurer(NameMeasurer measurer) { m_measureName = std::move(measurer); }
    void setDelayedCall(DelayedCall call) { m_delayedCall = std::move(call); }

    // KesDocumentMirror
    void didChangeFocusedVersion() override;
    void toggleMirrorPopover(QObject *sender) override;

    void connectDevice(const KesMirrorDevicePtr &device);
    void disconnectDevice(const KesMirrorDevicePtr &device);
    void refreshViews();
    QSizeF popOverSize() const;
    void showPopForSender(QObject *sender);

    void refreshDevicesFromAvailableServices();
    void setDevices(std::vector<KesMirrorDevicePtr> devices);
    void reconnectDevicesAsNeeded();
    KesMirrorDevicePtr deviceForService(const KesNetServicePtr &service) const;

    void sendUpdateToDevices();
    void sendPayloadToDevice(const KesMirrorDevicePtr &device);
    // The wrapped "update" for the device against the current model; nil
    // when the device shows the current model already.
    KesObjectPtr payloadForDevice(KesMirrorDevice &device);
    KesCosmosIDPtr modelIDOnDeviceThatTirraKnows(const KesMirrorDevice &device) const;

    // KesMirrorDeviceDelegate
    void deviceIsReady(KesMirrorDevice &device) override;
    void deviceRejectedUpdate(KesMirrorDevice &device) override;
    void deviceRejectedConnection(KesMirrorDevice &device) override;
    void deviceUpdatedToVersion(KesMirrorDevice &device, const KesCosmosIDPtr &modelID) override;
    void deviceDisconnected(KesMirrorDevice &device) override;
    void deviceUpdatedProgress(KesMirrorDevice &device) override;

private:
    // An update and what it holds, for the device's record of its objects.
    struct Update {
        KesObjectPtr message;
        std::vector<KesJSONEncodedObject> encoded;
        QString root;
        bool full = false;
    };
    std::optional<Update> updateForDevice(KesMirrorDevice &device);
    KesMirrorDevicePtr listedDevice(KesMirrorDevice &device) const;
    void setToolbarButtonsFromConnections();

    std::weak_ptr<KesDocument> m_document;
    std::unique_ptr<KesMirrorPopoverPresenter> m_presenter;
    std::vector<KesMirrorDevicePtr> m_devices;
    // In the order the devices were owed; each once.
    std::vector<KesMirrorDevicePtr> m_devicesNeedUpdate;
    QSet<QString> m_manuallyConnectedServiceNames;
    NameMeasurer m_measureName;
    DelayedCall m_delayedCall;
    bool m_observing = false;
};
