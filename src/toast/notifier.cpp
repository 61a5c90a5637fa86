/*
 * Passes toasts to the notification centre and turns clicks on them into actions. Showing and
 * removing both get the slot from tag_and_group, so a toast can be found again without any record
 * of it being kept here.
 */
#include "toast/notifier.h"

#include <utility>

#include "base/log.h"
#include "base/text.h"

namespace quilm::toast {
namespace {

constexpr log::Target kLog{"quilm_toast::win"};

constexpr std::string_view kBuildFolder = R"(\target\)";
constexpr std::string_view kPowerShellId =
    R"({1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}\WindowsPowerShell\v1.0\powershell.exe)";

}  // namespace

std::string user_model_id(std::string_view own_id, std::string_view executable, Build build) {
    // Both conditions must hold: a release build keeps its own id even when it runs from such a
    // folder.
    const bool uninstalled = build == Build::Development && text::contains(executable, kBuildFolder);
    return std::string(uninstalled ? kPowerShellId : own_id);
}

Notifier::Notifier(Center& center, std::string aumid, OnAction on_action)
    : center_(center), aumid_(std::move(aumid)), on_action_(std::move(on_action)) {}

void Notifier::show(const Toast& toast, OnOutcome on_outcome) {
    // The handler has its own copy of the callback, so a click that comes after this Notifier is
    // gone does not touch it. Arguments that parse_args does not know are ignored.
    auto on_activated = [on_action = on_action_](std::string_view arguments, std::string_view reply) {
        if (const auto action = parse_args(arguments, reply)) {
            on_action(*action);
        }
    };
    center_.show({aumid_, tag_and_group(toast), toast_xml(toast), std::move(on_activated)},
                 [on_outcome = std::move(on_outcome)](const Result<void>& shown) {
                     if (!shown) {
                         kLog.warn("toast not shown: {}", shown.error());
                     }
                     // The callback is empty by default, and calling an empty std::function
                     // throws.
                     if (on_outcome) {
                         on_outcome(shown.has_value());
                     }
                 });
}

void Notifier::remove_ring() {
    center_.remove(tag_and_group({.kind = ToastKind::Ring}));
}

// A key must equal the one the toast was shown with, or its peer if it had no key.
void Notifier::remove_texts(std::span<const std::string> thread_keys) {
    for (const std::string& key : thread_keys) {
        center_.remove(tag_and_group({.kind = ToastKind::Text, .key = key}));
    }
}

// Each peer's missed call has a tag of its own, so the whole group is removed without knowing the
// peers.
void Notifier::remove_missed() {
    center_.remove_group(tag_and_group({.kind = ToastKind::Missed}).group);
}

}  // namespace quilm::toast
