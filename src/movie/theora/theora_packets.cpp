// Reading video packets: the sync buffer fed from the engine's stream, packets taken from the Theora
// stream (header packets and other streams' pages passed over) and the decoder fed only from the last
// key frame among the packets a skip must read.
#include "movie/theora/theora_decoder.h"

namespace vorna {

namespace {

constexpr std::int32_t kReadChunk = 4096;

// 1 with the next video packet in decoder->packet, -1 at the end of the file.
int NextVideoPacket(THEORADECODER* decoder) {
    for (;;) {
        const int got = ogg_stream_packetout(&decoder->streamState, &decoder->packet);
        if (got == 1) {
            if (theora_packet_iskeyframe(&decoder->packet) >= 0) return 1;
            continue;
        }
        if (got < 0) continue;  // a hole in the data: the next whole packet follows
        while (ogg_sync_pageout(&decoder->sync, &decoder->page) != 1) {
            if (FeedOggSyncBuffer(decoder, kReadChunk) <= 0) return -1;
        }
        ogg_stream_pagein(&decoder->streamState, &decoder->page);
    }
}

// The last key frame among the frames first .. last, -1 when none.
int LastKeyFrameIn(const THEORADECODER* decoder, std::int64_t first, std::int64_t last) {
    if (last >= decoder->frameCount) last = decoder->frameCount - 1;
    for (std::int64_t frame = last; frame >= first; --frame) {
        if (decoder->keyFrames[frame] != 0) return static_cast<int>(frame);
    }
    return -1;
}

}  // namespace

std::int32_t FeedOggSyncBuffer(THEORADECODER* decoder, std::int32_t bytes) {
    char* buffer = ogg_sync_buffer(&decoder->sync, bytes);
    if (buffer == nullptr) return 0;
    const auto read = static_cast<std::int32_t>(
        decoder->ops.read(buffer, 1, static_cast<std::size_t>(bytes), decoder->stream));
    ogg_sync_wrote(&decoder->sync, read);
    return read;
}

int DecodeTheoraPackets(THEORADECODER* decoder, int count) {
    const std::int64_t first = decoder->lastDecoded + 1;
    const int keyFrame = LastKeyFrameIn(decoder, first, first + count - 1);
    int lastWasKey = 0;
    for (int i = 0; i < count; ++i) {
        if (NextVideoPacket(decoder) < 0) return -1;
        const int frame = decoder->lastDecoded + 1;
        if (keyFrame < 0 || frame >= keyFrame) {
            theora_decode_packetin(&decoder->state, &decoder->packet);
        }
        lastWasKey = frame < decoder->frameCount ? decoder->keyFrames[frame] : 0;
        decoder->lastDecoded = frame;
    }
    return lastWasKey;
}

void RewindTheoraStream(THEORADECODER* decoder) {
    ogg_sync_reset(&decoder->sync);
    ogg_stream_reset(&decoder->streamState);
    decoder->ops.seek(decoder->stream, 0, kSeekStart);
    decoder->lastDecoded = -1;
}

}  // namespace vorna
