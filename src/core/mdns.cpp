/*
 * Writes mDNS queries for a service and reads the answers into instances, one for each private
 * address. read_response cuts a message into records; parse_mdns_answer then starts from each SRV
 * record of the service and lets resolve join it with the TXT record of the same owner and the
 * address records of its target host. find_in_mdns_answer keeps the instances whose adverts match
 * a key. Input is taken as untrusted network data, so offsets are checked before they are read,
 * and counts and name lengths are bounded.
 */
#include "core/mdns.h"

#include <algorithm>
#include <utility>

#include "base/text.h"

namespace quilm::core::lan {
namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kQuestionTailSize = 4;  // type and class
constexpr std::size_t kRecordHeadSize = 10;   // type, class, time to live and data length
constexpr std::size_t kServicePortOffset = 4;
constexpr std::size_t kServiceTargetOffset = 6;
constexpr std::size_t kMaxLabelSize = 63;
constexpr std::size_t kMaxNameSteps = 64;
constexpr std::size_t kMaxRecords = 128;

constexpr std::uint8_t kPointerBits = 0xC0;
constexpr std::size_t kPointerMask = 0x3FFF;
constexpr std::uint16_t kResponseBit = 0x8000;
constexpr std::uint16_t kClassInternet = 1;
constexpr std::uint16_t kUnicastBit = 0x8000;

// Where the words of the header stand, after the message's id.
constexpr std::size_t kFlagsAt = 2;
constexpr std::size_t kQuestionsAt = 4;
constexpr std::size_t kAnswersAt = 6;
constexpr std::size_t kAuthoritiesAt = 8;
constexpr std::size_t kAdditionalsAt = 10;

constexpr std::uint16_t kAddressRecord = 1;
constexpr std::uint16_t kPointerRecord = 12;
constexpr std::uint16_t kTextRecord = 16;
constexpr std::uint16_t kServiceRecord = 33;

// The caller must have made sure that two bytes stand at the offset.
std::uint16_t word_at(ByteView bytes, std::size_t offset) {
    return from_be<std::uint16_t>(bytes.subspan(offset));
}

// Both the bytes and their offset are kept, because a name inside the data may point back to any
// earlier part of the message. The data is a view, so a record must not outlive its message.
struct DnsRecord {
    std::string owner;  // in lower case
    std::uint16_t type = 0;
    std::size_t data_offset = 0;
    ByteView data;
};

// The records of a response, as far as they can be read.
std::vector<DnsRecord> read_response(ByteView message) {
    if (message.size() < kHeaderSize || (word_at(message, kFlagsAt) & kResponseBit) == 0) {
        return {};
    }
    std::size_t offset = kHeaderSize;
    // Questions are of no interest, but their names vary in length, so each must be read to find
    // where the records begin. If one is unreadable, the start is unknown and nothing can be
    // returned.
    for (std::size_t left = word_at(message, kQuestionsAt); left > 0; --left) {
        const auto name = read_dns_name(message, offset);
        if (!name) {
            return {};
        }
        offset = name->end + kQuestionTailSize;
    }

    const std::size_t claimed = std::size_t{word_at(message, kAnswersAt)} + word_at(message, kAuthoritiesAt) +
                                word_at(message, kAdditionalsAt);
    std::vector<DnsRecord> records;
    // The header's counts are only claims: three words can promise 196605 records. The cap bounds
    // the work, and the loop also ends at the first record that does not fit, keeping those before
    // it.
    while (records.size() < std::min(claimed, kMaxRecords)) {
        const auto owner = read_dns_name(message, offset);
        if (!owner || owner->end + kRecordHeadSize > message.size()) {
            break;
        }
        const std::size_t data_offset = owner->end + kRecordHeadSize;
        // The data length is the last word of the ten-byte record head, hence two bytes before the
        // data.
        const std::size_t size = word_at(message, data_offset - sizeof(std::uint16_t));
        offset = data_offset + size;
        if (offset > message.size()) {
            break;
        }
        records.push_back({text::ascii_lower(owner->dotted), word_at(message, owner->end), data_offset,
                           message.subspan(data_offset, size)});
    }
    return records;
}

void read_adverts(std::string_view list, std::vector<AdvertValue>& adverts) {
    for (const std::string_view piece : text::split(list, ',')) {
        // A piece that does not decode to an advert value is passed over without spoiling the
        // others.
        if (const auto value =
                to_array<sizeof(AdvertValue)>(hex_decode(text::trim(piece)).value_or(Bytes{}))) {
            adverts.push_back(*value);
        }
    }
}

void read_text_record(ByteView data, MdnsInstance& instance) {
    // Each entry is a length byte and that many bytes. The strict comparison leaves room for the
    // length byte itself: "p=1" has length 3 and needs at least 4 bytes.
    while (!data.empty() && data[0] < data.size()) {
        const std::string_view entry = text_of(data.subspan(1, data[0]));
        data = data.subspan(1 + entry.size());
        if (entry == "p=1") {
            instance.shows_code = true;
        } else if (entry.starts_with("t=") && text::is_utf8(entry)) {
            read_adverts(entry.substr(2), instance.adverts);
        }
    }
}

// Adds the instance that an SRV record announces, once for each private address of its host.
void resolve(const DnsRecord& service, ByteView message, const std::vector<DnsRecord>& records,
             std::vector<MdnsInstance>& instances) {
    if (service.data.size() < kServiceTargetOffset) {
        return;
    }
    MdnsInstance instance{.port = word_at(service.data, kServicePortOffset)};
    // The target is read from the whole message, not from the record's data, since its compression
    // pointers count from the start of the message.
    const auto target = read_dns_name(message, service.data_offset + kServiceTargetOffset);
    if (instance.port == 0 || !target) {
        return;
    }
    // Text records are read before any address, because each push below copies the instance as it
    // then is. The order of records in the message therefore does not matter.
    for (const DnsRecord& record : records) {
        if (record.type == kTextRecord && record.owner == service.owner) {
            read_text_record(record.data, instance);
        }
    }
    const std::string host = text::ascii_lower(target->dotted);
    for (const DnsRecord& record : records) {
        if (record.type == kAddressRecord && record.owner == host &&
            record.data.size() == sizeof(Ipv4::bits)) {
            instance.address = Ipv4{from_be<std::uint32_t>(record.data)};
            if (instance.address.is_private()) {
                instances.push_back(instance);
            }
        }
    }
}

}  // namespace

Bytes mdns_query(std::string_view service, bool ask_unicast) {
    Bytes query(kHeaderSize);
    // The counts are big-endian words, so the second byte holds the 1.
    query[kQuestionsAt + 1] = 1;
    for (const std::string_view label : text::split(service, '.')) {
        // A label over 63 bytes would run into the two top bits that mark a pointer, and an empty
        // one would end the name early. "_quilm._tcp.local" becomes 6 "_quilm", 4 "_tcp", 5
        // "local" and the closing 0.
        if (!label.empty() && label.size() <= kMaxLabelSize) {
            query.push_back(static_cast<std::uint8_t>(label.size()));
            append(query, bytes_of(label));
        }
    }
    query.push_back(0);
    append(query, to_be<std::uint16_t>(kPointerRecord));
    // The top bit of the class asks for a unicast reply, which makes the word 0x8001.
    append(query, to_be<std::uint16_t>(ask_unicast ? kClassInternet | kUnicastBit : kClassInternet));
    return query;
}

std::optional<DnsName> read_dns_name(ByteView message, std::size_t offset) {
    std::string dotted;
    std::optional<std::size_t> end;
    // Pointers can form a loop, hence the bound.
    for (std::size_t steps = 0; steps <= kMaxNameSteps && offset < message.size(); ++steps) {
        const std::uint8_t head = message[offset];
        const std::size_t left = message.size() - offset - 1;
        if (head == 0) {
            return DnsName{std::move(dotted), end.value_or(offset + 1)};
        }
        if (head <= kMaxLabelSize && head <= left) {
            dotted += dotted.empty() ? "" : ".";
            dotted += text::lossy(text_of(message.subspan(offset + 1, head)));
            offset += 1 + head;
        } else if (head >= kPointerBits && left > 0) {
            // Only the first pointer fixes the end, as later jumps lead away from where the name
            // stood. A name at offset 40 that is just C0 0C ends at 42 and is read on from 12.
            end = end.value_or(offset + 2);
            offset = word_at(message, offset) & kPointerMask;
        } else {
            // This takes a label that runs past the message, a pointer cut in half, and the
            // lengths 64 to 191, which are neither label nor pointer.
            break;
        }
    }
    return std::nullopt;
}

std::vector<MdnsInstance> parse_mdns_answer(ByteView message) {
    // The leading dot demands an instance name in front of the service. Owners are already in
    // lower case, so the service constant must be too.
    const std::string suffix = "." + std::string(kMdnsService);
    const std::vector<DnsRecord> records = read_response(message);
    std::vector<MdnsInstance> instances;
    for (const DnsRecord& record : records) {
        if (record.type == kServiceRecord && record.owner.ends_with(suffix)) {
            resolve(record, message, records, instances);
        }
    }
    return instances;
}

std::vector<MdnsInstance> find_in_mdns_answer(ByteView message, const AdvertKey& key) {
    std::vector<MdnsInstance> instances = parse_mdns_answer(message);
    // An instance without adverts is dropped as well, since none_of holds for an empty list.
    std::erase_if(instances, [&key](const MdnsInstance& instance) {
        return std::ranges::none_of(instance.adverts,
                                    [&key](ByteView value) { return pair::check_adv(key, value); });
    });
    return instances;
}

std::optional<Bytes> hex_decode(std::string_view digits) {
    std::string padded(digits);
    // Each pair is a number, so it may be a sign and one digit.
    for (std::size_t i = 0; i < padded.size(); i += 2) {
        // So "+5" reads as "05". Only the first place of a pair is changed; a plus in the second
        // is left for from_hex to judge.
        if (padded[i] == '+') {
            padded[i] = '0';
        }
    }
    return from_hex(padded);
}

}  // namespace quilm::core::lan
