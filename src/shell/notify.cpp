#include "shell/notify.h"

#include <utility>

#include "base/overloaded.h"
#include "shell/log.h"
#include "shell/product.h"

namespace quilm::shell {
namespace {

using toast::ToastKind;

constexpr std::string_view kUpdateToldFile = "update_told";

}  // namespace

Notify::Notify(const NativeState& state, const DataFolder& folder, MainWindow& window, App& app,
               Opener& opener, toast::Center& center, std::string aumid)
    : state_(state),
      folder_(folder),
      window_(window),
      app_(app),
      opener_(opener),
      notifier_(center, std::move(aumid),
                [this](const toast::ToastAction& action) { handle_native_action(action); }) {}

void Notify::on_engine_event(const Json& event) {
    const auto name = json::find_text(event, "ev");
    if (name == "changed") {
        on_changed(event);
    } else if (name == "notify") {
        on_notify(event);
    } else if (name == "texts_seen") {
        notifier_.remove_texts(json::texts(event, "keys"));
    }
}

void Notify::on_changed(const Json& event) {
    const auto what = json::find_text(event, "what");
    if (what == "missed_clear") {
        notifier_.remove_missed();
    } else if (what == "call" && !state_.call_rings()) {
        notifier_.remove_ring();
    } else if (what == "adbqr" && json::find_text(json::member(event, "data"), "stage") == "waiting") {
        window_.show_main_window();
    }
}

void Notify::on_notify(const Json& event) {
    const auto kind = json::find_text(event, "kind");
    if (kind == "fileoffer" || kind == "logask") {
        window_.show_main_window();
    } else if (kind == "call") {
        alert(ToastKind::Ring, event);
    } else if (kind == "missed" && !state_.dnd) {
        alert(ToastKind::Missed, event);
    } else if (kind == "sms" && !state_.dnd) {
        alert(ToastKind::Text, event);
    }
}

void Notify::alert(ToastKind kind, const Json& event) {
    if (window_.in_front()) {
        return;
    }
    const toast::Toast toast{.kind = kind,
                             .title = json::text(event, "title"),
                             .body = json::text(event, "body"),
                             .peer = json::text(event, "peer"),
                             .key = json::text(event, "key"),
                             .labels = toast_labels()};
    notifier_.show(toast, [this, kind](bool shown) {
        // A call must not ring unseen.
        if (!shown && kind == ToastKind::Ring) {
            window_.show_main_window();
        }
    });
}

void Notify::handle_native_action(const toast::ToastAction& action) {
    const auto mark_read = [this](const std::string& peer) {
        app_.command({{"cmd", "read"}, {"peer", peer}});
    };
    std::visit(Overloaded{
                   [&](const toast::Open&) { window_.show_main_window(); },
                   [&](const toast::OpenCalls&) { window_.open_missed_calls(); },
                   [&](const toast::OpenThread& open) { window_.open_main_at_tab("messages", open.peer); },
                   [&](const toast::Answer&) {
                       if (state_.call_rings()) {
                           app_.command({{"cmd", "answer"}});
                           window_.show_main_window();
                       }
                   },
                   [&](const toast::Decline&) {
                       if (state_.call_rings()) {
                           app_.command({{"cmd", "hangup"}});
                       }
                   },
                   [&](const toast::Reply& reply) {
                       app_.command({{"cmd", "send_sms"}, {"to", reply.peer}, {"body", reply.text}});
                       mark_read(reply.peer);
                   },
                   [&](const toast::CallBack& call) {
                       app_.command({{"cmd", "dial"}, {"to", call.number}});
                       window_.show_main_window();
                   },
                   [&](const toast::Read& read) { mark_read(read.peer); },
                   [&](const toast::Update&) { opener_.open_web_page(product::kDownloadPage); },
               },
               action);
}

void Notify::announce_update(const std::string& version) {
    if (folder_.read(kUpdateToldFile) == version) {
        return;
    }
    const toast::Toast toast{.kind = ToastKind::Update,
                             .title = state_.labels.update_label(version),
                             .body = state_.labels.native_label("update_btn"),
                             .silent = true};
    notifier_.show(toast, [this, version](bool shown) {
        if (!shown) {
            return;
        }
        if (const auto written = folder_.write(kUpdateToldFile, version); !written) {
            kLog.warn("update: could not write that it was told: {}", written.error().text);
        }
    });
}

toast::ToastLabels Notify::toast_labels() const {
    const NativeLabels& labels = state_.labels;
    return {.incoming = labels.native_label("incoming"),
            .missed = labels.native_label("missed"),
            .answer = labels.native_label("answer"),
            .decline = labels.native_label("decline"),
            .reply = labels.native_label("reply"),
            .reply_hint = labels.native_label("reply_hint"),
            .call_back = labels.native_label("call_back"),
            .mark_read = labels.native_label("mark_read")};
}

}  // namespace quilm::shell
