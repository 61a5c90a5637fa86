/*
 * Carries out a batch of engine effects in two passes: the first collects the names of changed
 * views, the second hands each effect to the links, storage, workers, sound or UI sink. The names
 * wait in `changed_` until `send_changes` builds the views from the engine as it then stands. That
 * happens before a save, a notification or a seen-texts event, and whenever the caller asks.
 */
#include "app/executor.h"

#include <algorithm>
#include <utility>

#include "base/overloaded.h"

namespace quilm::app {
namespace {

namespace effect = engine::effect;
namespace input = engine::input;

// These only say that something happened; there is no view of their name to build.
bool is_signal(std::string_view view) {
    return view == "call_time" || view == "missed_clear";
}

UiEvent notify_event(const effect::Notify& notice) {
    return {{"ev", "notify"},      {"kind", notice.kind}, {"title", notice.title},
            {"body", notice.body}, {"peer", notice.peer}, {"key", notice.key}};
}

}  // namespace

UiEvent changed_event(std::string_view view, Json data) {
    UiEvent event{{"ev", "changed"}, {"what", view}};
    event["data"] = std::move(data);
    return event;
}

// The sink, links, storage, photos and transfers are kept by reference and must outlive the
// executor. The failure callback captures the sink itself, not the parameter, so it stays valid
// after construction.
Executor::Executor(Inbox& inbox, const UiSink& sink, Links& links, Storage& storage, const PhotoStore& photos,
                   FtWorkers& transfers)
    : sink_(sink),
      links_(links),
      storage_(storage),
      photos_(photos),
      transfers_(transfers),
      wifi_(post_as<input::Wifi>(inbox)),
      sound_(post_as<input::Mic>(inbox), [&sink](std::string_view what, const std::string& why) {
          sink({{"ev", "audio"}, {"what", what}, {"ok", false}, {"why", why}});
      }) {}

void Executor::apply_effects(std::vector<engine::Effect> effects, const engine::Engine& engine) {
    // The engine stays as it is while its effects are carried out, so the views can go before a save, which
    // may wait long for the disk: a text that has come is shown without waiting for it.
    for (engine::Effect& effect : effects) {
        if (auto* changed = std::get_if<effect::Changed>(&effect)) {
            // This leaves the name in the effect moved from, so the second pass must not read it.
            hold_change(std::move(changed->view));
        }
    }
    for (engine::Effect& effect : effects) {
        apply(effect, engine);
    }
}

void Executor::send_changes(const engine::Engine& engine) {
    // The list is emptied before anything is sent, so a second call with no new change sends
    // nothing, and a view that changes later is held and sent again.
    for (const std::string& view : std::exchange(changed_, {})) {
        // A signal goes out with null data, because asking the engine for a view of that name
        // would be wrong.
        sink_(changed_event(view, is_signal(view) ? Json() : engine.view(view)));
    }
}

void Executor::hold_change(std::string view) {
    // A view named again keeps its first place: "contacts", "calls", "contacts" is held as
    // "contacts", "calls". Each is built only when sent, so one event covers both changes.
    if (std::ranges::find(changed_, view) == changed_.end()) {
        changed_.push_back(std::move(view));
    }
}

void Executor::apply(engine::Effect& effect, const engine::Engine& engine) {
    // The effects are visited as mutable references so that commands, datagrams and saved state
    // can be moved out. An effect is spent once applied.
    std::visit(Overloaded{
                   [&](effect::BleWrite& write) { links_.send(ble::WriteControl{std::move(write.value)}); },
                   [&](effect::BleAudio& write) { links_.send(ble::WriteAudio{std::move(write.datagram)}); },
                   [&](effect::Ble& ble) { links_.control_bluetooth(ble.control, engine.pairing_facts()); },
                   [&](effect::Lan& lan) { links_.send(std::move(lan.command)); },
                   [&](effect::Wifi& wifi) { wifi_.apply(wifi.control); },
                   [&](effect::Transfer& transfer) { transfers_.apply(std::move(transfer.control)); },
                   [&](effect::Changed&) {},  // held already
                   [&](effect::Speaker& speaker) { sound_.play(speaker.samples); },
                   [&](effect::CallSound& sound) { sound_.set_call_sound(sound.on); },
                   [&](effect::Save& save) {
                       // Because of the first pass, this also sends views whose change comes after
                       // the save in the batch.
                       send_changes(engine);
                       storage_.save_state(std::move(save.state), engine.pairing_facts().paired);
                   },
                   [&](effect::SavePhoto& photo) {
                       // Every start brings each photo again; the same one changes nothing that is shown.
                       if (photos_.save(photo.id, photo.jpeg)) {
                           // This name is added during the second pass, so it goes out with a
                           // later save or event of the batch, or at the caller's next
                           // `send_changes`.
                           hold_change("contacts");
                       }
                   },
                   [&](effect::ClearPhotos&) { photos_.clear(); },
                   [&](effect::Notify& notice) {
                       // The views go first, so that whoever reacts to the notice already has the
                       // data it speaks of.
                       send_changes(engine);
                       sink_(notify_event(notice));
                   },
                   [&](effect::TextsSeen& seen) {
                       send_changes(engine);
                       sink_({{"ev", "texts_seen"}, {"keys", seen.keys}});
                   },
               },
               effect);
}

}  // namespace quilm::app
