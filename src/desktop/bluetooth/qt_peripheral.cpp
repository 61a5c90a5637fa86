/*
 * Drives one Bluetooth LE device through Qt's central-role controller. An operation notes itself
 * as the one pending request and starts Qt's work; the signal that answers it, queued through
 * `context_`, finishes the request and calls its `done`. Connecting has to come first, because it
 * wires the controller's signals that later operations rely on. Discovery comes next, because it
 * wires the service's signals and fills the list in which subscribing and writing look up their
 * characteristic. Notifications from the device go straight to the listener, whatever request is
 * pending.
 */
#include "desktop/bluetooth/qt_peripheral.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QLowEnergyController>
#include <QLowEnergyService>

#include "base/saturate.h"
#include "ble/profile.h"
#ifdef QUILM_DBUS
#include "desktop/dbus/bluez.h"
#endif

namespace quilm::desktop {
namespace {

using Controller = QLowEnergyController;
using Service = QLowEnergyService;

class QtPeripheral : public ble::Peripheral {
public:
    explicit QtPeripheral(const QBluetoothDeviceInfo& device)
        : controller_(Controller::createCentral(device)) {}

    void connect(Listener listener, ble::Done done) override {
        listener_ = std::move(listener);
        begin(Request::Connect, std::move(done));
        // Wired before the connection is begun, so that its outcome finds a handler.
        on(controller_.get(), &Controller::connected, [this] { finish(Request::Connect); });
        on(controller_.get(), &Controller::discoveryFinished, [this] { discover_details(); });
        // An error does not say what it belongs to, so it ends whichever request is pending when
        // the handler runs. With none pending it is dropped.
        on(controller_.get(), &Controller::errorOccurred,
           [this] { finish(request_, fail(controller_->errorString().toStdString())); });
        on(controller_.get(), &Controller::disconnected, [this] {
            const auto disconnected = listener_.disconnected;  // the call may destroy the original
            disconnected();
        });
        controller_->connectToDevice();
    }

    void discover(ble::Done done) override {
        begin(Request::Discover, std::move(done));
        // Only the first half: `discoveryFinished` leads on to `discover_details`, and `done`
        // waits until that has ended.
        controller_->discoverServices();
    }

    std::vector<ble::Characteristic> characteristics() const override {
        std::vector<ble::Characteristic> all;
        for (const Found& found : found_) {
            all.push_back({found.uuid, found.characteristic.properties().testFlag(
                                           QLowEnergyCharacteristic::WriteNoResponse)});
        }
        return all;
    }

    void subscribe(std::string_view characteristic, ble::Done done) override {
        begin(Request::Subscribe, std::move(done));
        const Found& found = find(characteristic);
        const QLowEnergyDescriptor configuration = found.characteristic.clientCharacteristicConfiguration();
        // A characteristic without this descriptor cannot be told to notify, and no
        // `descriptorWritten` would follow to end the request.
        if (configuration.isValid()) {
            found.service->writeDescriptor(configuration, QLowEnergyCharacteristic::CCCDEnableNotification);
        } else {
            finish_soon(fail("it does not notify"));
        }
    }

    void write(std::string_view characteristic, ByteView value, ble::WriteKind kind,
               ble::Done done) override {
        const bool confirmed = kind == ble::WriteKind::WithResponse;
        // The two kinds end differently. A confirmed write waits for `characteristicWritten`; Qt
        // gives no such signal for an unconfirmed one, which therefore ends from the queue. Its
        // success means that the value was handed to Qt, not that the device has it.
        begin(confirmed ? Request::Write : Request::Send, std::move(done));
        const Found& found = find(characteristic);
        found.service->writeCharacteristic(
            found.characteristic, QByteArrayView(value).toByteArray(),
            confirmed ? Service::WriteWithResponse : Service::WriteWithoutResponse);
        if (!confirmed) {
            finish_soon({});
        }
    }

    void disconnect(ble::Done done) override {
        begin(Request::Disconnect, std::move(done));
        if (controller_->state() == Controller::UnconnectedState) {
            finish_soon({});
        }
        controller_->disconnectFromDevice();
    }

    std::uint16_t mtu() const override {
        // Under BlueZ Qt says -1.
        if (controller_->mtu() > 0) {
            return sat::cast<std::uint16_t>(controller_->mtu());
        }
#ifdef QUILM_DBUS
        // Asks over D-Bus at each call and blocks meanwhile, for up to a second. Without an answer
        // the default stands.
        return bluez::mtu(controller_->remoteAddress().toString()).value_or(ble::kDefaultMtu);
#else
        return ble::kDefaultMtu;
#endif
    }

private:
    // What `done_` is waiting for. A signal names the request that it settles, so one that arrives
    // late, after another kind of request has begun, changes nothing.
    enum class Request { None, Connect, Discover, Subscribe, Write, Send, Disconnect };

    // The service is a child of the controller, which frees it, so the pointer holds for as long
    // as `controller_` does.
    struct Found {
        std::string uuid;
        Service* service;
        QLowEnergyCharacteristic characteristic;
    };

    // Queued, so that a callback never runs inside Qt Bluetooth's own code and may destroy all of it.
    template <class Sender, class Signal, class Slot>
    void on(Sender* sender, Signal signal, Slot slot) {
        QObject::connect(sender, signal, &context_, std::move(slot), Qt::QueuedConnection);
    }

    // There is room for one request. Beginning another drops the earlier `done` uncalled.
    void begin(Request request, ble::Done done) {
        request_ = request;
        done_ = std::move(done);
    }

    void finish(Request request, const Result<void>& outcome = {}) {
        if (request == request_ && request != Request::None) {
            // Both members are cleared before the call, because the callback may begin the next
            // request or destroy this object. Nothing here may touch a member after it.
            request_ = Request::None;
            std::exchange(done_, nullptr)(outcome);
        }
    }

    // Ends a request that no signal will end, but only after the calling method has returned. The
    // request is noted now: if a subscription fails here and a disconnect begins before the queue
    // runs, the outcome is for Subscribe, the pending request is Disconnect, and the two do not
    // match.
    void finish_soon(const Result<void>& outcome) {
        QMetaObject::invokeMethod(
            &context_, [this, request = request_, outcome] { finish(request, outcome); },
            Qt::QueuedConnection);
    }

    // Only the phone's own service is opened: the details of the others take seconds and may ask to bond.
    void discover_details() {
        const QBluetoothUuid wanted(QUuid::fromString(QAnyStringView(ble::kPhoneService)));
        Service* service = controller_->createServiceObject(wanted, controller_.get());
        if (service == nullptr) {
            // A device without the service still counts as discovered. The caller learns of it
            // from an empty list of characteristics.
            finish(Request::Discover);
            return;
        }
        on(service, &Service::stateChanged, [this, service](Service::ServiceState state) {
            // The service passes through other states on the way; its characteristics are complete
            // only in this one.
            if (state == Service::RemoteServiceDiscovered) {
                for (const QLowEnergyCharacteristic& characteristic : service->characteristics()) {
                    found_.push_back({uuid_text(characteristic.uuid()), service, characteristic});
                }
                finish(Request::Discover);
            }
        });
        on(service, &Service::errorOccurred, [this](Service::ServiceError error) {
            finish(request_, fail("service error " + std::to_string(error)));
        });
        on(service, &Service::descriptorWritten, [this] { finish(Request::Subscribe); });
        on(service, &Service::characteristicWritten, [this] { finish(Request::Write); });
        on(service, &Service::characteristicChanged,
           [this](const QLowEnergyCharacteristic& characteristic, const QByteArray& value) {
               listener_.notified(uuid_text(characteristic.uuid()),
                                  bytes_of({value.constData(), static_cast<std::size_t>(value.size())}));
           });
        // Comes after the handlers are in place. Characteristics and descriptors are listed, but
        // their values are not read.
        service->discoverDetails(Service::SkipValueDiscovery);
    }

    // Only what `characteristics` has listed is ever asked for.
    const Found& find(std::string_view uuid) const {
        // Compared as text, so the caller has to pass the UUID exactly as `uuid_text` writes it.
        return *std::ranges::find(found_, uuid, &Found::uuid);
    }

    std::unique_ptr<Controller> controller_;
    std::vector<Found> found_;
    Listener listener_;
    Request request_ = Request::None;
    ble::Done done_;
    // Declared last and so destroyed first: handlers that are still queued are dropped while the
    // members they use exist.
    QObject context_;
};

}  // namespace

std::unique_ptr<ble::Peripheral> make_qt_peripheral(const QBluetoothDeviceInfo& device) {
    return std::make_unique<QtPeripheral>(device);
}

}  // namespace quilm::desktop
