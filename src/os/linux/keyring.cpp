/*
 * Finds and stores keys as hex text in the desktop's Secret Service, through a libsecret that is
 * loaded at run time. Both entry points first check that it loaded, as the code below them calls
 * it unchecked through `lib()`. A Session then serves one request: it opens the bus, the service
 * and the default keyring in turn, telling an absent keyring (false) from a failure (an error).
 * One cancellable runs through the blocking calls, so a stop request or the watchdog can end them.
 */
#include "os/linux/keyring.h"

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <libsecret/secret.h>

#include "os/thread.h"

namespace quilm::os::keyring {
namespace {

using namespace std::chrono_literals;

// These limits cover a whole session, not a single call. The longer one applies when prompting is
// allowed, as a person may have to answer.
constexpr auto kAnswerLimit = 10s;
constexpr auto kPromptLimit = 120s;

constexpr const char* kLabel = "Quilm's key for its saved texts and pairing";
// Search and store share this pair, so with either string changed, keys stored earlier would no
// longer be found.
constexpr const char* kAttribute = "application";
constexpr const char* kApplication = "com.quilmapp.windows";

// libsecret, with the GIO that it brings, is loaded when a key is first asked for: linked to the program,
// the two cost every start milliseconds before it reaches main. GLib itself comes with Qt.
struct Secret {
    decltype(&g_bus_get_sync) bus_get_sync;
    decltype(&g_cancellable_cancel) cancellable_cancel;
    decltype(&g_cancellable_is_cancelled) cancellable_is_cancelled;
    decltype(&g_cancellable_new) cancellable_new;
    decltype(&g_dbus_connection_set_exit_on_close) dbus_connection_set_exit_on_close;
    decltype(&g_dbus_error_quark) dbus_error_quark;
    decltype(&g_object_unref) object_unref;
    decltype(&secret_collection_for_alias_sync) collection_for_alias_sync;
    decltype(&secret_collection_get_locked) collection_get_locked;
    decltype(&secret_item_create_sync) item_create_sync;
    decltype(&secret_item_get_secret) item_get_secret;
    decltype(&secret_service_get_collections) service_get_collections;
    decltype(&secret_service_get_type) service_get_type;
    decltype(&secret_service_open_sync) service_open_sync;
    decltype(&secret_service_search_sync) service_search_sync;
    decltype(&secret_service_unlock_sync) service_unlock_sync;
    decltype(&secret_value_get_text) value_get_text;
    decltype(&secret_value_new) value_new;
    decltype(&secret_value_unref) value_unref;
};

std::optional<Secret> load_secret() {
    // Never closed: GLib's types, once registered, cannot be taken away.
    void* library = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return std::nullopt;
    }
    bool found = true;
    // One missing name rejects the whole table, so callers need not test single pointers. The GIO
    // and GLib names are found too, because dlsym also searches the library's dependencies.
    const auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        found = found && function != nullptr;
    };
    Secret secret{};
    find(secret.bus_get_sync, "g_bus_get_sync");
    find(secret.cancellable_cancel, "g_cancellable_cancel");
    find(secret.cancellable_is_cancelled, "g_cancellable_is_cancelled");
    find(secret.cancellable_new, "g_cancellable_new");
    find(secret.dbus_connection_set_exit_on_close, "g_dbus_connection_set_exit_on_close");
    find(secret.dbus_error_quark, "g_dbus_error_quark");
    find(secret.object_unref, "g_object_unref");
    find(secret.collection_for_alias_sync, "secret_collection_for_alias_sync");
    find(secret.collection_get_locked, "secret_collection_get_locked");
    find(secret.item_create_sync, "secret_item_create_sync");
    find(secret.item_get_secret, "secret_item_get_secret");
    find(secret.service_get_collections, "secret_service_get_collections");
    find(secret.service_get_type, "secret_service_get_type");
    find(secret.service_open_sync, "secret_service_open_sync");
    find(secret.service_search_sync, "secret_service_search_sync");
    find(secret.service_unlock_sync, "secret_service_unlock_sync");
    find(secret.value_get_text, "secret_value_get_text");
    find(secret.value_new, "secret_value_new");
    find(secret.value_unref, "secret_value_unref");
    return found ? std::optional(secret) : std::nullopt;
}

// Null where libsecret is missing, which is a computer without a keyring to use.
const Secret* libsecret() {
    // Loaded once, even when several threads ask together. A failure is remembered as well, so a
    // libsecret installed later is found only after a restart.
    static const std::optional<Secret> loaded = load_secret();
    return loaded ? &*loaded : nullptr;
}

// Only once `libsecret()` has been found.
const Secret& lib() {
    return *libsecret();
}

template <auto release>
struct Release {
    void operator()(auto* pointer) const { release(pointer); }
};

// A template argument must be known at compile time, which a pointer from dlsym is not; hence this
// wrapper and the next ones.
void unref_object(gpointer object) {
    lib().object_unref(object);
}

void unref_value(SecretValue* value) {
    lib().value_unref(value);
}

void free_objects(GList* list) {
    g_list_free_full(list, lib().object_unref);
}

template <class T>
using Object = std::unique_ptr<T, Release<unref_object>>;
using ObjectList = std::unique_ptr<GList, Release<free_objects>>;
using Attributes = std::unique_ptr<GHashTable, Release<g_hash_table_unref>>;
using Value = std::unique_ptr<SecretValue, Release<unref_value>>;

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
        // Runs what is still queued. FALSE lets an empty queue end the loop instead of waiting.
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
    // A stop requested earlier cancels right here, as std::stop_callback then runs at once. The
    // thread may start before the later members exist, so it uses only `may_prompt_` and
    // `cancel_`.
    explicit Session(const KeyAccess& access)
        : may_prompt_(access.may_prompt),
          on_stop_(access.stop, [this] { lib().cancellable_cancel(cancel_.get()); }),
          watchdog_(start_thread("quilm-keyring", [this](const std::stop_token& done) {
              if (sleep_for(may_prompt_ ? kPromptLimit : kAnswerLimit, done)) {
                  lib().cancellable_cancel(cancel_.get());
              }
          })) {}

    ~Session() { g_clear_error(&error_); }

    Result<Contents> look() {
        const auto exists = open();
        if (!exists || !*exists) {
            return exists.map([](bool) { return Contents{}; });
        }
        // Without SECRET_SEARCH_ALL only one match would come back. Unlocking is not asked for, so
        // matches in locked keyrings arrive without their secret.
        const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS);
        const ObjectList items(lib().service_search_sync(service_.get(), nullptr, our_attributes().get(),
                                                         flags, cancel_.get(), &error_));
        if (error_ != nullptr) {
            return failure();
        }
        Contents contents{.exists = true, .partly_locked = any_keyring_locked()};
        for (const GList* item = items.get(); item != nullptr; item = item->next) {
            const Value secret(lib().item_get_secret(static_cast<SecretItem*>(item->data)));
            const char* hex = secret ? lib().value_get_text(secret.get()) : nullptr;
            // An item without a readable secret may still hold a key, so the caller is told. Text
            // that gives no key is skipped silently; a key of 32 bytes takes 64 hex digits.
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
        const Value secret(lib().value_new(to_hex(key).c_str(), -1, "text/plain"));
        // SECRET_ITEM_CREATE_NONE adds an item beside those with the same attributes instead of
        // replacing one. Keys stored earlier survive, and `look` can return several.
        const Object<SecretItem> item(lib().item_create_sync(default_.get(), nullptr, our_attributes().get(),
                                                             kLabel, secret.get(), SECRET_ITEM_CREATE_NONE,
                                                             cancel_.get(), &error_));
        return item ? Result<void>() : failure();
    }

private:
    // Whether there is a default keyring; if so, it is unlocked.
    Result<bool> open() {
        // The bus is asked for apart, to tell a session that has none from a service that fails.
        const Object<GDBusConnection> bus(lib().bus_get_sync(G_BUS_TYPE_SESSION, cancel_.get(), nullptr));
        // No error is collected for the bus, so the cancellable tells the cases apart: cancelled
        // is a failure, anything else counts as a session without a keyring.
        if (!bus) {
            return lib().cancellable_is_cancelled(cancel_.get()) ? failure() : Result<bool>(false);
        }
        // GLib would otherwise end the whole program when the bus goes.
        lib().dbus_connection_set_exit_on_close(bus.get(), FALSE);
        // The loaded collections are what `any_keyring_locked` goes through later; without that
        // flag its list would be empty.
        const auto flags =
            static_cast<SecretServiceFlags>(SECRET_SERVICE_OPEN_SESSION | SECRET_SERVICE_LOAD_COLLECTIONS);
        service_.reset(
            lib().service_open_sync(lib().service_get_type(), nullptr, flags, cancel_.get(), &error_));
        // A bus that knows no such service means a desktop without a keyring. Other errors, such
        // as a cancelled call, are reported as failures.
        if (!service_) {
            const bool absent =
                g_error_matches(error_, lib().dbus_error_quark(), G_DBUS_ERROR_SERVICE_UNKNOWN);
            return absent ? Result<bool>(false) : failure();
        }
        default_.reset(lib().collection_for_alias_sync(service_.get(), SECRET_COLLECTION_DEFAULT,
                                                       SECRET_COLLECTION_NONE, cancel_.get(), &error_));
        if (!default_) {
            return error_ == nullptr ? Result<bool>(false) : failure();
        }
        // The order matters: `unlock_default` can bring up a prompt, so it runs only for a locked
        // keyring and with permission.
        if (lib().collection_get_locked(default_.get()) && !(may_prompt_ && unlock_default())) {
            return fail("the keyring is locked");
        }
        return true;
    }

    bool unlock_default() {
        // One node on the stack will do, as the call only reads the list. It returns how many were
        // unlocked; its error is dropped, because `open` reports a locked keyring either way.
        GList objects{.data = default_.get()};
        return lib().service_unlock_sync(service_.get(), &objects, cancel_.get(), nullptr, nullptr) > 0;
    }

    bool any_keyring_locked() const {
        const ObjectList keyrings(lib().service_get_collections(service_.get()));
        for (const GList* entry = keyrings.get(); entry != nullptr; entry = entry->next) {
            auto* keyring = static_cast<SecretCollection*>(entry->data);
            if (keyring != default_.get() && lib().collection_get_locked(keyring)) {
                return true;
            }
        }
        return false;
    }

    // The message is copied into a string, so it outlives `error_`.
    tl::unexpected<std::string> failure() const {
        return fail(error_ != nullptr ? error_->message : "the keyring did not answer");
    }

    const bool may_prompt_;
    // Declared before the callback and the thread that cancel it, hence destroyed after both have
    // finished.
    const Object<GCancellable> cancel_{lib().cancellable_new()};
    const std::stop_callback<std::function<void()>> on_stop_;
    const Result<std::jthread> watchdog_;
    // GLib wants this null when a call that may set it begins. That holds because the session
    // returns at the first error.
    GError* error_ = nullptr;
    // Must stand before the two members below: it is then in place when they are made, and drained
    // after they are released.
    PrivateContext context_;
    Object<SecretService> service_;
    Object<SecretCollection> default_;
};

}  // namespace

Result<Contents> look(const KeyAccess& access) {
    return libsecret() ? Session(access).look() : Contents{};
}

Result<void> store(const Key& key, const KeyAccess& access) {
    return libsecret() ? Session(access).store(key) : fail("there is no keyring");
}

}  // namespace quilm::os::keyring
