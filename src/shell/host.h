#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "base/path.h"
#include "base/result.h"
#include "shell/image.h"
#include "shell/scheduler.h"
#include "shell/tray_model.h"
#include "toast/center.h"

// What the shell needs of the world around it.
namespace quilm::shell {

// The runtime that hosts the engine. For any thread; `view`, `log_lines` and `thumb` block for seconds.
class App {
public:
    virtual ~App() = default;

    virtual void command(Json command) = 0;
    virtual Json view(const std::string& what, const std::string& arg) = 0;  // null without an answer
    // The same as JSON text, which a large view is written as sooner.
    virtual std::string view_text(const std::string& what, const std::string& arg) = 0;
    virtual std::optional<std::vector<std::string>> log_lines() = 0;
    virtual std::optional<Bytes> photo(const std::string& key) = 0;
    virtual std::optional<Bytes> thumb(const std::string& id) = 0;
};

class Window {
public:
    struct State {
        bool visible = false;
        bool focused = false;
        bool minimized = false;
    };

    virtual ~Window() = default;

    virtual State state() const = 0;
    virtual void bring_to_front() = 0;
    virtual void hide() = 0;
    virtual void minimize() = 0;
    // Has the window follow the pointer until its button is released.
    virtual void start_dragging() = 0;
    // The picture on the window's taskbar button. False when it could not be set.
    virtual bool set_badge(const std::optional<Image>& badge) = 0;
    // Asks the user for files; a cancelled dialog gives none.
    virtual void pick_files(std::function<void(std::vector<fs::path>)> on_picked) = 0;
};

class Pages {
public:
    virtual ~Pages() = default;

    virtual void send_event(const Json& event) = 0;
};

class Tray {
public:
    virtual ~Tray() = default;

    virtual void draw(const std::vector<TrayEntry>& menu, std::string_view tooltip, const Image& icon) = 0;
};

// Hands things to the user's other programs, without waiting for them.
class Opener {
public:
    virtual ~Opener() = default;

    virtual void open_path(const fs::path& path) = 0;
    virtual void show_in_folder(const fs::path& file) = 0;
    virtual void open_web_page(std::string_view address) = 0;
};

struct Host {
    App& app;
    Scheduler& scheduler;
    Window& window;
    Pages& pages;
    Tray& tray;
    Opener& opener;
    toast::Center& toasts;
    std::function<void()> quit;
};

}  // namespace quilm::shell
