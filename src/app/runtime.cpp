/*
 * Starts the runtime's thread and gives other threads a way to reach it. Commands are posted to
 * the inbox and forgotten, while views and log lines are requests that carry a promise and are
 * waited for. Photos and thumbs bypass the inbox and are fetched on the caller's own thread.
 * Stopping closes the inbox first, then joins the thread, then stops the transfers.
 */
#include "app/runtime.h"

#include <thread>
#include <utility>

#include "app/ft/disk.h"
#include "app/runtime_loop.h"
#include "os/file.h"
#include "os/thread.h"

namespace quilm::app {
namespace {

constexpr std::chrono::seconds kAnswerLimit{2};

template <class Request>
auto ask(Inbox& inbox, Request request) {
    // The future must be taken before the request is moved into the inbox. If the wait runs out, a
    // later answer goes to the promise's own shared state, so nothing dangles.
    auto answer = request.reply.get_future();
    std::optional<decltype(answer.get())> value;
    // Whatever the inbox has taken is answered, even on the way out.
    if (inbox.send(std::move(request)) && answer.wait_for(kAnswerLimit) == std::future_status::ready) {
        value = answer.get();
    }
    return value;
}

}  // namespace

// What the runtime's thread shares with its callers.
struct RuntimeHandle::State {
    // The members are built in the order declared: the inbox comes before the workers whose
    // callbacks refer to it, and the thread comes last, so that it is joined before what it uses
    // is destroyed.
    explicit State(const fs::path& data_folder)
        : photos(data_folder), transfers(post_as<engine::input::Transfer>(inbox), [this] {
              post_as<engine::input::Command>(inbox)(Json{{"cmd", "browse_wake"}});
          }) {}

    Inbox inbox;
    PhotoStore photos;
    FtWorkers transfers;
    std::jthread thread;
};

Result<std::unique_ptr<RuntimeHandle>> RuntimeHandle::start(RuntimeSetup setup) {
    if (setup.config.model.empty()) {
        setup.config.model = "Computer";
    }
    // Should this fail, so does the first save, which the user is told of.
    os::create_folder(setup.data_folder, os::Audience::UserOnly);
    // Done before the workers and the thread exist, so no transfer of this run can have a file
    // there yet.
    if (!setup.config.folder.empty()) {
        SaveFolder::remove_leftovers(path_from_utf8(setup.config.folder));
    }

    auto state = std::make_unique<State>(setup.data_folder);
    // The thread refers to the State itself, which stays at its heap address when the pointer to
    // it is moved into the handle.
    auto thread = os::start_thread(
        "quilm-runtime", [&shared = *state, setup = std::move(setup)](std::stop_token stop) mutable {
            Runtime(std::move(setup), shared.inbox, shared.photos, shared.transfers, std::move(stop)).run();
        });
    if (!thread) {
        return fail("the runtime thread: " + thread.error());
    }
    state->thread = std::move(*thread);
    return std::unique_ptr<RuntimeHandle>(new RuntimeHandle(std::move(state)));
}

RuntimeHandle::RuntimeHandle(std::unique_ptr<State> state) : state_(std::move(state)) {}

RuntimeHandle::~RuntimeHandle() {
    stop();
}

void RuntimeHandle::command(Json command) {
    post_as<engine::input::Command>(state_->inbox)(std::move(command));
}

Json RuntimeHandle::view(std::string what, std::string argument) {
    return ask(state_->inbox, ViewRequest{std::move(what), std::move(argument)}).value_or(Json());
}

std::string RuntimeHandle::view_text(std::string what, std::string argument) {
    return ask(state_->inbox, ViewTextRequest{std::move(what), std::move(argument)}).value_or("null");
}

std::optional<std::vector<std::string>> RuntimeHandle::log_lines() {
    return ask(state_->inbox, LogRequest{});
}

std::optional<Bytes> RuntimeHandle::photo(const std::string& id) const {
    return state_->photos.read(id);
}

std::optional<Bytes> RuntimeHandle::thumb(const std::string& id) {
    return state_->transfers.thumb(id);
}

void RuntimeHandle::stop() {
    state_->inbox.close();
    // Assigning an empty thread requests a stop and joins. The loop first works off what the
    // closed inbox still holds, and may use the transfers until then. On a second call, as from
    // the destructor, there is nothing to join.
    state_->thread = {};
    state_->transfers.stop();
}

}  // namespace quilm::app
