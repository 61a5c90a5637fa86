#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/ipv4.h"
#include "base/time.h"
#include "core/aead.h"
#include "core/secret.h"

// What the engine orders of the file-transfer and browse workers, and what they report back.
namespace quilm::engine {

// Where the phone serves one transfer or browse session, and the key to it.
struct FtTarget {
    std::vector<Ipv4> addresses;
    std::string transfer_id;
    core::SymmetricKey key;
    core::CipherKind cipher = core::CipherKind::Aes256Gcm;
    std::uint16_t port = 0;
};

// A file of this computer that goes to the phone.
struct ChosenFile {
    std::string path;
    std::string name;
    std::string mime;
    std::uint64_t size = 0;
};

// A file of the phone that comes to this computer.
struct RemoteItem {
    std::string id;
    std::string name;
    std::optional<std::uint64_t> size;  // the phone does not always know it
};

struct NamedSize {
    std::string name;
    std::uint64_t size = 0;
};

// A photo, video or file in one of the phone's lists. The times are in the phone's own units.
struct BrowseItem {
    std::optional<std::uint64_t> dur;
    std::string id;
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t ts = 0;
    std::uint64_t added = 0;
};

struct TransferStart {
    std::uint32_t serial = 0;  // comes back in every report, so that a replaced transfer's can be told apart
    FtTarget target;
    std::vector<ChosenFile> files;  // to send
    std::vector<RemoteItem> items;  // to fetch; with none, whatever the phone offers
    std::string folder;
    Millis dial_ms = 0;
    bool receive = false;
    bool two_links = false;
};
struct TransferPause {};
struct TransferResume {};
struct TransferStop {};

struct BrowseOpen {
    FtTarget target;  // its transfer id is the browse session's
};
struct BrowsePage {
    std::string kind;
    std::uint64_t before = 0;
    std::uint32_t request = 0;
    std::uint32_t count = 0;
};
struct BrowseStop {
    bool clear_cache = false;
};

using TransferControl = std::variant<TransferStart, TransferPause, TransferResume, TransferStop, BrowseOpen,
                                     BrowsePage, BrowseStop>;

// News of the transfer that was started with `serial`. `Done` is always its last.
struct TransferReport {
    struct Answered {
        Millis ms = 0;
    };
    struct FileList {
        std::vector<NamedSize> files;
    };
    struct Progress {
        std::uint64_t bytes = 0;
        std::uint64_t files = 0;
    };
    struct Done {
        std::string why;
        std::vector<std::string> saved;
        bool ok = false;
    };
    struct Missing {
        std::uint64_t count = 0;
    };
    struct Note {
        std::string text;
    };
    using News = std::variant<Answered, FileList, Progress, Done, Missing, Note>;

    std::uint32_t serial = 0;
    News news;
};

struct BrowseListed {
    std::vector<BrowseItem> items;
    std::uint32_t request = 0;
    bool more = false;
    bool partial = false;
};
struct BrowseNotListed {
    std::string reason;
    std::uint32_t request = 0;
};
struct BrowseClosed {
    std::string session;
    std::string reason;
};

using TransferEvent = std::variant<TransferReport, BrowseListed, BrowseNotListed, BrowseClosed>;

}  // namespace quilm::engine
