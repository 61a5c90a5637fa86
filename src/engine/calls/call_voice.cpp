/*
 * Carries a call's voice between the link and the sound devices while a stream exists. Microphone
 * frames are encoded and sent as datagrams; received ones are opened, decoded and queued as
 * speaker effects.
 */
#include "engine/calls/call_voice.h"

#include <utility>

#include "engine/link/link.h"
#include "engine/turn.h"

namespace quilm::engine {

CallVoice::CallVoice(Turn& turn, Link& link) : turn_(turn), link_(link) {}

void CallVoice::start_voice(bool muted) {
    auto stream = VoiceStream::create();
    // Without a codec neither the stream nor the call sound changes.
    if (!stream) {
        turn_.note("voice: could not start the codec ({})", stream.error());
        return;
    }
    stream_ = std::move(*stream);
    stream_->set_mute(muted);
    turn_.push_effect(effect::CallSound{true});
}

void CallVoice::stop_voice(std::string_view reason) {
    if (stream_) {
        turn_.note("call ended ({}): voice in={} out={} lost={} heard_sound={}", reason,
                   stream_->packets_in(), stream_->packets_out(), stream_->lost(), stream_->heard_sound());
        stream_.reset();
    }
    // Pushed even when no stream was running, so stopping twice does no more than repeat it.
    turn_.push_effect(effect::CallSound{false});
}

void CallVoice::set_mute(bool mute) {
    if (stream_) {
        stream_->set_mute(mute);
    }
}

void CallVoice::on_mic(audio::SampleView frame) {
    if (!stream_ || !link_.secure()) {
        return;
    }
    if (const auto datagram = stream_->encode_voice_packet(frame)) {
        link_.send_datagram(*datagram);
    }
}

CallVoice::Received CallVoice::play(ByteView sealed) {
    // Opened before the stream is checked, so the caller can tell a datagram that would not open
    // from one that came while no voice was running.
    const auto datagram = link_.open_datagram(sealed);
    if (!datagram) {
        return Received::Unopened;
    }
    if (!stream_) {
        return Received::Nothing;
    }
    DecodedVoice voice = stream_->decode_voice_packet(*datagram);
    for (audio::Samples& frame : voice.frames) {
        turn_.push_effect(effect::Speaker{std::move(frame)});
    }
    if (!voice.accepted) {
        return Received::Nothing;
    }
    return voice.first_sound ? Received::FirstSound : Received::Voice;
}

}  // namespace quilm::engine
