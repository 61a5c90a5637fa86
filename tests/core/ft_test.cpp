/*
 * Both ends of the file channel are run here against recorded vectors and against each other. The
 * computer end turns the phone's header into keys through accept, and the phone end is
 * phone::FileChannel, whose random draws are replaced by recorded ones. Each FtCipher counts its
 * records, so frames have to be sealed and opened in the same order at both ends. The later tests
 * cover refused headers, what a failed record does to the counter, and the limits on a frame's
 * length.
 */
#include "core/ft.h"

#include <gtest/gtest.h>

#include "core/vectors.h"
#include "phone/file_channel.h"

namespace quilm::core {
namespace {

Bytes known(const std::string& name) {
    return vectors::bytes("file_channel/" + name);
}

Bytes session() {
    return to_bytes(vectors::text("file_channel/session_text"));
}

std::optional<FtKeys> accept(ByteView header, CipherKind cipher = CipherKind::Aes256Gcm) {
    return ft::accept_server_header(known("key"), session(), vectors::array<16>("file_channel/client_salt"),
                                    header, cipher);
}

std::optional<Bytes> open_data(FtCipher& cipher, Bytes frame) {
    // The length prefix is stepped over because open_record takes just the sealed part. The frame
    // comes in by value, so opening it cannot disturb the caller's copy.
    const auto record = cipher.open_record(MutableByteView(frame).subspan(ft::kLengthSize));
    return record && record->type == 2 ? std::optional(to_bytes(record->payload)) : std::nullopt;
}

TEST(FileChannel, BothEndsSpeakAsAnotherImplementationDoes) {
    EXPECT_EQ(ft::client_hello(session(), vectors::array<16>("file_channel/client_salt")),
              known("client_hello"));
    const Bytes header = known("server_header");
    const Bytes request = to_bytes(vectors::text("file_channel/request_text"));

    const std::pair<std::string, CipherKind> ciphers[] = {{"aes", CipherKind::Aes256Gcm},
                                                          {"chacha", CipherKind::ChaCha20Poly1305}};
    for (const auto& [name, cipher] : ciphers) {
        FtKeys computer = accept(header, cipher).value();
        // The phone draws its salt from this script, which holds the recorded header from byte 4
        // on. That is what makes the phone's header come out equal to the recorded one.
        vectors::Script salt(Bytes(header.begin() + 4, header.end()));
        auto phone =
            phone::FileChannel::accept(known("key"), session(), known("client_hello"), cipher, salt).value();
        EXPECT_EQ(phone.header, header);
        EXPECT_EQ(to_bytes(computer.client_proof), known("client_proof"));
        EXPECT_EQ(phone.client_proof, computer.client_proof);

        Bytes sent = computer.to_phone.seal_frame(1, request);
        EXPECT_EQ(sent, known(name + "_first_frame_to_phone_type_1"));
        EXPECT_TRUE(phone.from_computer.open_record(MutableByteView(sent).subspan(ft::kLengthSize)));
        // Frame 0 has to be handled before frame 1, since both ciphers move to the next counter
        // with each frame.
        for (const char* index : {"0", "1"}) {
            const Bytes frame = known(name + "_frames_from_phone_type_2/" + index);
            EXPECT_EQ(phone.to_computer.seal_frame(2, known("data")), frame);
            EXPECT_EQ(open_data(computer.from_phone, frame), known("data"));
        }
    }
}

TEST(FileChannel, RefusesAnyOtherHeader) {
    const Bytes header = known("server_header");
    EXPECT_FALSE(accept(concat({header, Bytes{0}})));
    for (std::size_t i = 0; i < header.size(); ++i) {
        EXPECT_FALSE(accept(vectors::flipped(header, i))) << i;
        EXPECT_FALSE(accept(ByteView(header).first(i))) << i;
    }
}

TEST(FileChannel, AFailedRecordUsesUpItsCounterUnlessItIsTooShort) {
    const Bytes first = known("aes_frames_from_phone_type_2/0");
    const Bytes second = known("aes_frames_from_phone_type_2/1");

    FtKeys keys = accept(known("server_header")).value();
    // Fifteen bytes cannot hold even the 16-byte tag. Neither of these two attempts uses a
    // counter, so the first frame still opens below at counter 0.
    EXPECT_FALSE(open_data(keys.from_phone, Bytes(ft::kLengthSize + 15)));
    EXPECT_FALSE(keys.from_phone.open(Bytes(15)));
    EXPECT_TRUE(open_data(keys.from_phone, first));
    // The repeated frame fails at counter 1 and uses it up. The second frame was sealed under 1
    // but is now tried under 2, so it fails although it is intact.
    EXPECT_FALSE(open_data(keys.from_phone, first));
    EXPECT_FALSE(open_data(keys.from_phone, second));
}

TEST(FileChannel, ARecordHasATypeAndAtMost513KiB) {
    FtCipher sender(CipherKind::Aes256Gcm, {});
    FtCipher receiver(CipherKind::Aes256Gcm, {});
    // A sealed record with nothing inside has no type byte and is refused. It still moves both
    // ends on by one counter, so the next frame opens.
    Bytes empty = sender.seal({});
    EXPECT_FALSE(receiver.open_record(empty));
    EXPECT_EQ(open_data(receiver, sender.seal_frame(2, {})), Bytes{});

    // The smallest frame is one type byte and a 16-byte tag, 17 in all. The largest is 513 * 1024
    // + 17 = 525'329.
    EXPECT_FALSE(ft::frame_len_ok(to_be(16U)));
    EXPECT_EQ(ft::frame_len_ok(to_be(17U)), 17U);
    EXPECT_EQ(ft::frame_len_ok(to_be(525'329U)), 525'329U);
    EXPECT_FALSE(ft::frame_len_ok(to_be(525'330U)));
}

}  // namespace
}  // namespace quilm::core
