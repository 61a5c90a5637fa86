#include "app/ft/ft_workers.h"

#include <utility>

#include "app/ft/browser.h"
#include "app/ft/ft_service.h"
#include "app/ft/ft_session.h"
#include "base/overloaded.h"
#include "os/thread_group.h"

namespace quilm::app {

struct FtWorkers::State {
    State(Report report, Wake wake, const FtTiming& timing)
        : report(report), timing(timing), browser(std::move(report), std::move(wake), timing) {}

    // The transfer that is replaced winds down on its own thread, which is joined once it has.
    void start_transfer(engine::TransferStart start) {
        transfer->stop();
        transfer = std::make_shared<FtService>();
        const ft::Tell tell = [this, serial = start.serial](engine::TransferReport::News news) {
            report(engine::TransferReport{serial, std::move(news)});
        };
        const bool has_address = !start.target.addresses.empty();
        auto run = [this, tell, service = transfer, start = std::move(start)] {
            ft::run_transfer(start, *service, timing, tell);
        };
        if (!has_address || !transfer_threads.start("quilm-files", std::move(run))) {
            tell(engine::TransferReport::Done{.why = "could not start"});
        }
    }

    const Report report;
    const FtTiming timing;
    Browser browser;
    std::shared_ptr<FtService> transfer = std::make_shared<FtService>();
    os::ThreadGroup transfer_threads;
    bool stopped = false;
};

FtWorkers::FtWorkers(Report report, Wake wake, FtTiming timing)
    : state_(std::make_unique<State>(std::move(report), std::move(wake), timing)) {}

FtWorkers::~FtWorkers() {
    stop();
}

void FtWorkers::apply(engine::TransferControl control) {
    State& state = *state_;
    if (state.stopped) {
        return;
    }
    std::visit(Overloaded{
                   [&](engine::TransferStart& start) { state.start_transfer(std::move(start)); },
                   [&](engine::TransferPause) { state.transfer->pause(); },
                   [&](engine::TransferResume) { state.transfer->resume(); },
                   [&](engine::TransferStop) { state.transfer->stop(); },
                   [&](engine::BrowseOpen& open) { state.browser.open(std::move(open.target)); },
                   [&](engine::BrowsePage& page) { state.browser.fetch_page(std::move(page)); },
                   [&](engine::BrowseStop stop) { state.browser.close(stop.clear_cache); },
               },
               control);
}

std::optional<Bytes> FtWorkers::thumb(const std::string& id) {
    return state_->browser.thumb(id);
}

void FtWorkers::stop() {
    state_->stopped = true;
    state_->transfer->stop();
    state_->browser.stop();
    state_->transfer_threads.join();
}

}  // namespace quilm::app
