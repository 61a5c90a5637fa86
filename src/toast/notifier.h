#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "toast/action.h"
#include "toast/center.h"
#include "toast/toast.h"

namespace quilm::toast {

enum class Build { Development, Release };

// Windows shows no toasts for an id that no installer has registered, so a development build that runs from
// its build folder borrows PowerShell's.
std::string user_model_id(std::string_view own_id, std::string_view executable, Build build);

// Shows and removes the program's toasts, and turns clicks on them into actions.
class Notifier {
public:
    using OnAction = std::function<void(const ToastAction&)>;
    using OnOutcome = std::function<void(bool shown)>;

    Notifier(Center& center, std::string aumid, OnAction on_action);

    void show(const Toast& toast, OnOutcome on_outcome = {});

    void remove_ring();
    void remove_texts(std::span<const std::string> thread_keys);
    void remove_missed();

private:
    Center& center_;
    std::string aumid_;
    OnAction on_action_;
};

}  // namespace quilm::toast
