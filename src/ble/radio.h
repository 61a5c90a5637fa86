#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"

// What the central needs of the system's Bluetooth LE. All of it lives on one thread and its event loop;
// no callback is ever called from inside the call that set it up. UUIDs are lower-case texts.
namespace quilm::ble {

using Done = std::function<void(Result<void>)>;

enum class AdapterState { Unknown, PoweredOn, PoweredOff };

struct Advertisement {
    std::string address;
    std::vector<std::string> services;
    std::map<std::uint16_t, Bytes> manufacturer_data;  // by company
};

struct Characteristic {
    std::string uuid;
    bool writable_without_response = false;
};

enum class WriteKind { WithResponse, WithoutResponse };

// One device, asked one thing at a time. Destroying it drops the connection, and no callback comes after.
// It may be destroyed from inside its own callbacks.
class Peripheral {
public:
    struct Listener {
        std::function<void(std::string_view characteristic, ByteView value)> notified;
        std::function<void()> disconnected;
    };

    virtual ~Peripheral() = default;

    virtual void connect(Listener listener, Done done) = 0;
    virtual void discover(Done done) = 0;
    virtual std::vector<Characteristic> characteristics() const = 0;
    virtual void subscribe(std::string_view characteristic, Done done) = 0;
    virtual void write(std::string_view characteristic, ByteView value, WriteKind kind, Done done) = 0;
    virtual void disconnect(Done done) = 0;
    virtual std::uint16_t mtu() const = 0;
};

class Adapter {
public:
    struct Listener {
        std::function<void(AdapterState)> state_changed;
        std::function<void(const Advertisement&)> advertised;
        std::function<void(std::string_view error)> scan_failed;  // at its start or later
        // Nothing more will come, as when the system's Bluetooth service stops. No other callback follows.
        std::function<void()> ended;
    };

    virtual ~Adapter() = default;

    virtual AdapterState state() const = 0;
    // `service` is a hint: other devices may be reported too.
    virtual void start_scan(std::string_view service) = 0;
    virtual void stop_scan() = 0;
    virtual std::unique_ptr<Peripheral> peripheral(const std::string& address) = 0;
};

// Destroying it calls the task off. It may be destroyed from inside its own task.
class Timer {
public:
    virtual ~Timer() = default;
};

class Radio {
public:
    using Task = std::function<void()>;

    virtual ~Radio() = default;

    // The first adapter; null when there is none.
    virtual Result<std::unique_ptr<Adapter>> open_adapter(Adapter::Listener listener) = 0;

    [[nodiscard]] virtual std::unique_ptr<Timer> after(std::chrono::milliseconds delay, Task task) = 0;

    // Runs the event loop until `quit`.
    virtual void run() = 0;
    virtual void quit() = 0;

    // Queues a task for the event loop. This alone may be called from any thread.
    virtual void post(Task task) = 0;
};

// Called on the Bluetooth thread, which then owns the radio.
using RadioFactory = std::function<std::unique_ptr<Radio>()>;

}  // namespace quilm::ble
