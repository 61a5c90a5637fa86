#include "os/linux/keyring.h"

#include <functional>
#include <memory>

#include <libsecret/secret.h>

#include "os/thread.h"

namespace quilm::os::keyring {
namespace {

using namespace std::chrono_literals;

constexpr auto kAnswerLimit = 10s;
constexpr auto kPromptLimit = 120s;

constexpr const char* kLabel = "Quilm's key for its saved texts and pairing";
constexpr const char* kAttribute = "application";
constexpr const char* kApplication = "com.quilmapp.windows";

template <auto release>
struct Release {
    void operator()(auto* pointer) const { release(pointer); }
};

void free_objects(GList* list) {
    g_list_free_full(list, g_object_unref);
}

template <class T>
using Object = std::unique_ptr<T, Release<g_object_unref>>;
using ObjectList = std::unique_ptr<GList, Release<free_objects>>;
using Attributes = std::unique_ptr<GHashTable, Release<g_hash_table_unref>>;
using Value = std::unique_ptr<SecretValue, Release<secret_value_unref>>;

Attributes our_attributes() {
    Attributes attributes(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(attributes.get(), const_cast<char*>(kAttribute), const_cast<char*>(kApplication));
    return attributes;
}

// Takes the signals that GLib would deliver on the program's main thread, and frees them at the end.
class PrivateContext {
public:
    PrivateContext() { g_main_context_push_thread_default(context_.get()); }

    ~PrivateContext() {
        while (g_main_context_iteration(context_.get(), FALSE)) {
        }
        g_main_context_pop_thread_default(context_.get());
    }

private:
    const std::unique_ptr<GMainContext, Release<g_main_context_unref>> context_{g_main_context_new()};
};

// One conversation with the service, which a stop request or the time limit breaks off.
class Session {
public:
    explicit Session(const KeyAccess& access)
        : may_prompt_(access.may_prompt),
          on_stop_(access.stop, [this] { g_cancellable_cancel(cancel_.get()); }),
          watchdog_(start_thread("quilm-keyring", [this](const std::stop_token& done) {
              if (sleep_for(may_prompt_ ? kPromptLimit : kAnswerLimit, done)) {
                  g_cancellable_cancel(cancel_.get());
              }
          })) {}

    ~Session() { g_clear_error(&error_); }

    Result<Contents> look() {
        const auto exists = open();
        if (!exists || !*exists) {
            return exists.map([](bool) { return Contents{}; });
        }
        const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS);
        const ObjectList items(secret_service_search_sync(service_.get(), nullptr, our_attributes().get(),
                                                          flags, cancel_.get(), &error_));
        if (error_ != nullptr) {
            return failure();
        }
        Contents contents{.exists = true, .partly_locked = any_keyring_locked()};
        for (const GList* item = items.get(); item != nullptr; item = item->next) {
            const Value secret(secret_item_get_secret(static_cast<SecretItem*>(item->data)));
            const char* hex = secret ? secret_value_get_text(secret.get()) : nullptr;
            if (hex == nullptr) {
                contents.partly_locked = true;
            } else if (const auto key = to_array<Key{}.size()>(from_hex(hex).value_or(Bytes{}))) {
                contents.keys.push_back(*key);
            }
        }
        return contents;
    }

    Result<void> store(const Key& key) {
        const auto exists = open();
        if (!exists || !*exists) {
            return fail(exists ? "the keyring has gone" : exists.error());
        }
        const Value secret(secret_value_new(to_hex(key).c_str(), -1, "text/plain"));
        const Object<SecretItem> item(secret_item_create_sync(default_.get(), nullptr, our_attributes().get(),
                                                              kLabel, secret.get(), SECRET_ITEM_CREATE_NONE,
                                                              cancel_.get(), &error_));
        return item ? Result<void>() : failure();
    }

private:
    // Whether there is a default keyring; if so, it is unlocked.
    Result<bool> open() {
        // The bus is asked for apart, to tell a session that has none from a service that fails.
        const Object<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, cancel_.get(), nullptr));
        if (!bus) {
            return g_cancellable_is_cancelled(cancel_.get()) ? failure() : Result<bool>(false);
        }
        // GLib would otherwise end the whole program when the bus goes.
        g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
        const auto flags =
            static_cast<SecretServiceFlags>(SECRET_SERVICE_OPEN_SESSION | SECRET_SERVICE_LOAD_COLLECTIONS);
        service_.reset(secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, flags, cancel_.get(), &error_));
        if (!service_) {
            const bool absent = g_error_matches(error_, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN);
            return absent ? Result<bool>(false) : failure();
        }
        default_.reset(secret_collection_for_alias_sync(service_.get(), SECRET_COLLECTION_DEFAULT,
                                                        SECRET_COLLECTION_NONE, cancel_.get(), &error_));
        if (!default_) {
            return error_ == nullptr ? Result<bool>(false) : failure();
        }
        if (secret_collection_get_locked(default_.get()) && !(may_prompt_ && unlock_default())) {
            return fail("the keyring is locked");
        }
        return true;
    }

    bool unlock_default() {
        GList objects{.data = default_.get()};
        return secret_service_unlock_sync(service_.get(), &objects, cancel_.get(), nullptr, nullptr) > 0;
    }

    bool any_keyring_locked() const {
        const ObjectList keyrings(secret_service_get_collections(service_.get()));
        for (const GList* entry = keyrings.get(); entry != nullptr; entry = entry->next) {
            auto* keyring = static_cast<SecretCollection*>(entry->data);
            if (keyring != default_.get() && secret_collection_get_locked(keyring)) {
                return true;
            }
        }
        return false;
    }

    tl::unexpected<std::string> failure() const {
        return fail(error_ != nullptr ? error_->message : "the keyring did not answer");
    }

    const bool may_prompt_;
    const Object<GCancellable> cancel_{g_cancellable_new()};
    const std::stop_callback<std::function<void()>> on_stop_;
    const Result<std::jthread> watchdog_;
    GError* error_ = nullptr;
    PrivateContext context_;
    Object<SecretService> service_;
    Object<SecretCollection> default_;
};

}  // namespace

Result<Contents> look(const KeyAccess& access) {
    return Session(access).look();
}

Result<void> store(const Key& key, const KeyAccess& access) {
    return Session(access).store(key);
}

}  // namespace quilm::os::keyring
