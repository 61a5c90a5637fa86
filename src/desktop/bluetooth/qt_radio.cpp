/*
 * Provides the radio on top of Qt Bluetooth: an adapter that scans and reports, timers, and an
 * event loop. Qt's signals are queued through a context object before they reach the adapter's
 * listener, so reports arrive only while the thread's events are being processed, and stop when
 * the adapter is destroyed. A peripheral is made from a device that the scanner has found, so a
 * scan has to come before it. Tasks that are posted run in the same loop, between Qt's own events.
 */
#include "desktop/bluetooth/qt_radio.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QEventLoop>
#include <QTimer>

#include "desktop/bluetooth/qt_peripheral.h"
#ifdef QUILM_DBUS
#include "desktop/dbus/bluez.h"
#endif

namespace quilm::desktop {
namespace {

using Scanner = QBluetoothDeviceDiscoveryAgent;

ble::AdapterState state_of(QBluetoothLocalDevice::HostMode mode) {
    // Every mode other than off counts as on, whether the adapter is discoverable or merely
    // connectable.
    return mode == QBluetoothLocalDevice::HostPoweredOff ? ble::AdapterState::PoweredOff
                                                         : ble::AdapterState::PoweredOn;
}

ble::Advertisement advertisement_of(const QBluetoothDeviceInfo& device) {
    ble::Advertisement advertisement{.address = device.address().toString().toStdString()};
    for (const QBluetoothUuid& service : device.serviceUuids()) {
        advertisement.services.push_back(uuid_text(service));
    }
    for (const quint16 company : device.manufacturerIds()) {
        const QByteArray newest = device.manufacturerData(company);
        advertisement.manufacturer_data[company].assign(newest.begin(), newest.end());
    }
    return advertisement;
}

// For an adapter that has gone, whose reports that Qt still has queued go nowhere.
ble::Adapter::Listener deaf() {
    return {.state_changed = [](ble::AdapterState) {},
            .advertised = [](const ble::Advertisement&) {},
            .scan_failed = [](std::string_view) {},
            .ended = [] {}};
}

// Why the system's Bluetooth service cannot be asked anything, if it cannot.
std::optional<std::string> unreachable() {
#ifdef QUILM_DBUS
    return bluez::unreachable();
#else
    return std::nullopt;
#endif
}

// Qt says nothing when BlueZ goes, not even that the connection has gone with it.
std::unique_ptr<QObject> on_leaving([[maybe_unused]] std::function<void()> gone) {
#ifdef QUILM_DBUS
    return bluez::on_leaving(std::move(gone));
#else
    return nullptr;
#endif
}

class QtAdapter : public ble::Adapter {
public:
    // `state_` is read from `host_`, which must therefore stay declared before it.
    explicit QtAdapter(Listener listener)
        : listener_(std::move(listener)), state_(state_of(host_.hostMode())) {
        scanner_.setLowEnergyDiscoveryTimeout(0);  // until it is stopped

        // Queued: Qt reports some of these from inside the call that caused them.
        const auto on = [this](auto* sender, auto signal, auto slot) {
            QObject::connect(sender, signal, &context_, slot, Qt::QueuedConnection);
        };
        const auto seen = [this](const QBluetoothDeviceInfo& device) {
            listener_.advertised(advertisement_of(device));
        };
        // An update is reported like a new device, with everything that is known of it and not
        // just the change.
        on(&scanner_, &Scanner::deviceDiscovered, seen);
        on(&scanner_, &Scanner::deviceUpdated, seen);
        on(&scanner_, &Scanner::errorOccurred,
           [this] { listener_.scan_failed(scanner_.errorString().toStdString()); });
        on(&host_, &QBluetoothLocalDevice::hostModeStateChanged,
           [this](QBluetoothLocalDevice::HostMode mode) {
               // Going from connectable to discoverable is a change of mode for Qt, but both are
               // PoweredOn here, so the listener hears nothing of it.
               if (state_of(mode) != state_) {
                   state_ = state_of(mode);
                   listener_.state_changed(state_);
               }
           });
        // The listener is swapped out before it is called, so `ended` is the last that it hears:
        // reports still queued, or the service leaving a second time, reach the deaf one.
        system_ = on_leaving([this] { std::exchange(listener_, deaf()).ended(); });
    }

    ble::AdapterState state() const override { return state_; }

    // A new scan reports the devices that are already known, which a running one would keep quiet about.
    void start_scan(std::string_view) override {
        scanner_.stop();
        // The argument goes unused, so the scan is not narrowed. Whoever listens has to choose by
        // what an advertisement holds.
        scanner_.start(Scanner::LowEnergyMethod);
    }

    void stop_scan() override { scanner_.stop(); }

    // Addresses are compared in parsed form, not as text. Gives null when the scanner has found no
    // such device.
    std::unique_ptr<ble::Peripheral> peripheral(const std::string& address) override {
        const QBluetoothAddress wanted(QString::fromStdString(address));
        for (const QBluetoothDeviceInfo& device : scanner_.discoveredDevices()) {
            if (device.address() == wanted) {
                return make_qt_peripheral(device);
            }
        }
        return nullptr;
    }

private:
    Listener listener_;
    QBluetoothLocalDevice host_;
    Scanner scanner_;
    ble::AdapterState state_;
    // Destroyed before the members above it, which drops the queued reports while the listener and
    // the scanner still exist.
    QObject context_;
    std::unique_ptr<QObject> system_;  // watches the system's Bluetooth service
};

// The task is bound to the context object, so destroying the timer cancels it. Whoever wants the
// task to run has to keep the timer until then.
class QtTimer : public ble::Timer {
public:
    QtTimer(std::chrono::milliseconds delay, ble::Radio::Task task) {
        QTimer::singleShot(delay, &context_, std::move(task));
    }

private:
    QObject context_;
};

class QtRadio : public ble::Radio {
public:
    Result<std::unique_ptr<ble::Adapter>> open_adapter(ble::Adapter::Listener listener) override {
        // Asked first, so that a service out of reach is reported as an error and not taken for a
        // missing adapter.
        if (auto why = unreachable()) {
            return fail(std::move(*why));
        }
        if (QBluetoothLocalDevice::allDevices().isEmpty()) {
            // No adapter is a success that holds null, so callers have to check the pointer as
            // well as the result.
            return nullptr;
        }
        return std::make_unique<QtAdapter>(std::move(listener));
    }

    std::unique_ptr<ble::Timer> after(std::chrono::milliseconds delay, Task task) override {
        return std::make_unique<QtTimer>(delay, std::move(task));
    }

    void run() override { loop_.exec(); }
    void quit() override { loop_.quit(); }
    // The task runs on the thread that made the radio, and not before this call has returned, even
    // when posted from that same thread. Tasks posted before `run` wait for it.
    void post(Task task) override {
        QMetaObject::invokeMethod(&loop_, std::move(task), Qt::QueuedConnection);
    }

private:
    QEventLoop loop_;
};

}  // namespace

std::unique_ptr<ble::Radio> make_qt_radio() {
    return std::make_unique<QtRadio>();
}

}  // namespace quilm::desktop
