/*
 * Checks how messages are cut, joined, packed and read, mostly by stepping just over a limit from
 * the last value that still passes. Fragments made by fragment_message or by hand go into a
 * FragBuffer, which gives the message back with the part that completes it. The later tests cover
 * record lists, deflate streams and the bounds on what a received message may cost to read.
 */
#include "core/wire.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "base/json.h"
#include "base/text.h"
#include "core/frag_buffer.h"
#include "core/vectors.h"

namespace quilm::core {
namespace {

// A message whose compact text has this many bytes.
Json message_of(std::size_t size) {
    // The two quotes that JSON puts around the text make up the rest, so the size must be at least
    // 2.
    return std::string(size - 2, 'a');
}

// Index, count and chunk are Json and not numbers or text, so that a test can also pass a value of
// the wrong type.
Json fragment(const std::string& id, Json index, Json count, Json chunk) {
    return {{"t", "frag"}, {"k", id}, {"i", index}, {"n", count}, {"d", chunk}};
}

TEST(Fragments, AMessageGoesWholeUpToTheLimit) {
    // Six bytes of 0xFF make the id "________" in URL-safe base64. The script throws if more bytes
    // are asked of it, so this also holds the id to six.
    vectors::Script id(Bytes(6, 0xFF));
    EXPECT_EQ(wire::fragment_message(message_of(180), 180, id), std::vector{json::dump(message_of(180))});
    const auto cut = wire::fragment_message(message_of(181), 180, id);
    ASSERT_EQ(cut.size(), 3U);
    // The 181 characters are cut into 80, 80 and 21. The last chunk is 20 letters and the closing
    // quote of the message's own JSON text, escaped once more.
    EXPECT_EQ(cut[2], R"({"d":"aaaaaaaaaaaaaaaaaaaa\"","i":2,"k":"________","n":3,"t":"frag"})");
}

TEST(Fragments, AreCutByCharactersAndJoinedInAnyOrder) {
    const Json message{{"body", text::encode(std::u32string(700, U'👋'))}};
    // Each pair is a limit and the characters in the first chunk. The chunk is the limit less 100,
    // but at least 30 (130 and 131 give 30 and 31), and at most 120 up to a limit of 360, after
    // which 361 gives 261. A limit under 100 gives 120.
    const std::pair<std::size_t, std::size_t> chunk_sizes[] = {{20, 120}, {99, 120},  {100, 30},  {130, 30},
                                                               {131, 31}, {220, 120}, {360, 120}, {361, 261}};
    for (const auto& [limit, chars] : chunk_sizes) {
        auto parts = wire::fragment_message(message, limit, system_random());
        // Counted in characters: the emoji takes four bytes in UTF-8, and a cut inside it would
        // leave a chunk that is not valid text.
        EXPECT_EQ(text::char_count(json::text(*json::parse(parts[0]), "d")), chars) << limit;
        std::ranges::reverse(parts);
        FragBuffer buffer;
        std::optional<Json> joined;
        for (const std::string& part : parts) {
            // Checked before each push, so the message may come out with the last part only.
            ASSERT_FALSE(joined);
            joined = buffer.push(*json::parse(part));
        }
        EXPECT_EQ(joined.value(), message);
    }
}

TEST(FragBuffer, MalformedFragmentsLeaveAMessageAlone) {
    FragBuffer buffer;
    buffer.push(fragment("a", 0, 2, "[9,"));
    // The same index again replaces the earlier chunk, so the message joined below begins with 1
    // and not 9.
    buffer.push(fragment("a", 0, 2, "[1,"));
    // In turn: another count than the message began with, an index past the end, a negative one,
    // one that is not an integer, a chunk that is not text, and a count of zero. Had one been
    // stored as part 1, the join below would be complete too early or read 7.
    for (const Json& bad : {fragment("a", 1, 3, "7]"), fragment("a", 2, 2, "7]"), fragment("a", -1, 2, "7]"),
                            fragment("a", 1.0, 2, "7]"), fragment("a", 1, 2, 7), fragment("b", 0, 0, "7")}) {
        EXPECT_FALSE(buffer.push(bad)) << bad;
    }
    EXPECT_EQ(buffer.push(fragment("a", 1, 2, "2]")).value(), Json({1, 2}));
    // The join took the message out of the buffer, so its last part alone now completes nothing.
    EXPECT_FALSE(buffer.push(fragment("a", 1, 2, "2]")));
    // A fragment that is complete by itself still gives nothing if its text is not JSON.
    EXPECT_FALSE(buffer.push(fragment("c", 0, 1, "{")));
}

TEST(FragBuffer, JoinsAtMost200Parts) {
    for (const int count : {200, 201}) {
        FragBuffer buffer;
        // Part 0 is held back so that it completes the message. The other chunks are spaces, which
        // JSON allows after the 1.
        for (int index = 1; index < count; ++index) {
            buffer.push(fragment("a", index, count, " "));
        }
        EXPECT_EQ(buffer.push(fragment("a", 0, count, "1")).has_value(), count == 200);
    }
}

TEST(FragBuffer, AStrangerOverflowsItBeyondFourMessagesOr64KiB) {
    FragBuffer buffer;
    for (const char* id : {"a", "b", "c", "d"}) {
        EXPECT_FALSE(buffer.push_limited(fragment(id, 0, 2, "1")).overflow);
    }
    const Json hello{{"t", "hello_ok"}};
    // A message that is no fragment passes straight through, even with four unfinished ones held.
    EXPECT_EQ(buffer.push_limited(hello).message.value(), hello);
    EXPECT_TRUE(buffer.push_limited(fragment("e", 0, 2, "1")).overflow);

    const std::string full(64 * kKiB, ' ');
    // This would be a fifth message too, had the overflow above not made room.
    EXPECT_FALSE(buffer.push_limited(fragment("f", 0, 3, full)).overflow);
    // A repeated part replaces its earlier copy, so the total stays at 64 KiB and only the one
    // byte after it goes over.
    EXPECT_FALSE(buffer.push_limited(fragment("f", 0, 3, full)).overflow);
    EXPECT_TRUE(buffer.push_limited(fragment("f", 1, 3, " ")).overflow);
}

TEST(FragBuffer, DropsTheOldestUnfinishedBeyond64MessagesOr8MiB) {
    // In each flood the last message is one too many: the 65th, or the ninth of 1 MiB.
    const std::pair<int, std::size_t> floods[] = {{65, 1}, {9, kMiB}};
    for (const auto& [count, size] : floods) {
        FragBuffer buffer;
        for (int id = 0; id < count; ++id) {
            buffer.push(fragment(std::to_string(id), 0, 2, std::string(size, ' ')));
        }
        // Message 1 must be finished first: a part for the forgotten 0 opens a new message, which
        // could push 1 out in turn.
        EXPECT_TRUE(buffer.push(fragment("1", 1, 2, "1")));
        EXPECT_FALSE(buffer.push(fragment("0", 1, 2, "1")));
    }
}

TEST(Records, ACutListGivesThoseThatAreWhole) {
    const std::vector<Bytes> items{{0xAA}, {}, Bytes(256, 7)};
    // Two bytes stand before the list, and the reader is told to start at offset 2. The list is
    // the type 9, the count 3, then each item after its length in two bytes, low byte first: 256
    // is 00 01.
    const Bytes datagram = concat({Bytes{0, 0}, wire::write_records(9, items)});
    EXPECT_TRUE(
        to_hex(datagram).starts_with("0000"
                                     "0903"
                                     "0100aa"
                                     "0000"
                                     "000107"));

    const std::vector<Record> all{{9, items[0]}, {9, items[1]}, {9, items[2]}};
    // After the list come an empty one, of type 1 and count 0, and a lone byte too short to begin
    // another; neither adds a record.
    EXPECT_EQ(wire::read_records(concat({datagram, Bytes{1, 0, 5}}), 2), all);
    for (std::size_t size = 0; size < datagram.size(); ++size) {
        // The first record ends at byte 7 (2 before the list, 2 of head, 2 of length, 1 of data)
        // and the empty second at 9. The third is whole only at the full size, which the loop
        // stops short of.
        const int whole = (size >= 7) + (size >= 9);
        EXPECT_EQ(wire::read_records(ByteView(datagram).first(size), 2),
                  std::vector(all.begin(), all.begin() + whole));
    }
}

TEST(Deflate, RefusesACutOrCorruptStream) {
    // Nothing at all, bytes that hardly compress, and bytes that compress very well. Losing even
    // the last byte of the stream must be noticed.
    for (const Bytes& plain : {Bytes{}, crypto::random_bytes(100'000), Bytes(64 * kKiB, 'a')}) {
        const Bytes stream = wire::deflate(plain);
        EXPECT_EQ(wire::inflate(stream), plain);
        EXPECT_FALSE(wire::inflate(ByteView(stream).first(stream.size() - 1)));
    }
    EXPECT_FALSE(wire::inflate({}));
    EXPECT_FALSE(wire::inflate(Bytes(8, 0xFF)));
}

TEST(Deflate, InflatesNothingBeyondWhatAMessageMayHold) {
    EXPECT_TRUE(wire::inflate(wire::deflate(Bytes(wire::kMaxInflatedBytes))));
    // The zeros compress to a small stream, so the bound has to be on what comes out and not on
    // what goes in.
    EXPECT_EQ(wire::inflate(wire::deflate(Bytes(wire::kMaxInflatedBytes + 1))), fail(wire::Unread::TooLong));
}

TEST(Message, IsReadOnlyWithinWhatOneMayCost) {
    std::string most = "[";
    // The array counts as a value itself: the loop adds the limit less 2 zeros and the closing one
    // makes the limit less 1, which with the array is exactly the limit.
    for (std::size_t value = 2; value < wire::kMaxMessageValues; ++value) {
        most += "0,";
    }
    most += "0]";
    const std::string too_many = "[0," + most.substr(1);
    const std::string longest = '"' + std::string(wire::kMaxInflatedBytes - 2, 'a') + '"';

    EXPECT_TRUE(wire::read_message(most));
    EXPECT_TRUE(wire::read_bulk(wire::deflate(bytes_of(longest)), true));
    // The first three give the same text by each way of reading, plain or inflated. The space
    // after the longest text leaves it valid JSON, so only its length can refuse it.
    const std::pair<Result<Json, wire::Unread>, wire::Unread> refused[] = {
        {wire::read_message(too_many), wire::Unread::TooManyValues},
        {wire::read_bulk(bytes_of(too_many), false), wire::Unread::TooManyValues},
        {wire::read_bulk(wire::deflate(bytes_of(too_many)), true), wire::Unread::TooManyValues},
        {wire::read_bulk(wire::deflate(bytes_of(longest + ' ')), true), wire::Unread::TooLong},
        {wire::read_bulk(Bytes(8, 0xFF), true), wire::Unread::Malformed},
        {wire::read_bulk(bytes_of("[1"), false), wire::Unread::Malformed},
    };
    for (const auto& [read, why] : refused) {
        EXPECT_EQ(read, fail(why)) << wire::unread_text(why);
    }
}

}  // namespace
}  // namespace quilm::core
