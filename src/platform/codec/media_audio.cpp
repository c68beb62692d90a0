/*
 * Decodes an MPEG audio file held in memory in one run. The file is fed to a feed-mode mpg123
 * decoder in 64 KiB pieces, and after each feed MediaDecode drains all available output through
 * its 64 KiB buffer into the sink. The caller's format is written once, at the first format the
 * decoder announces, and PCM is only handed out after that. Decoding stops at the end of the file,
 * at damage the decoder reports, or when keepGoing returns false.
 */
#include "platform/codec/media_audio.h"

#include <algorithm>
#include <vector>

#include "platform/codec/mpeg_decoder.h"

namespace plat {

namespace {

constexpr std::size_t kFeedBytes = 64 * 1024;
constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr std::uint16_t kOutputBits = 16;

class MediaDecode {
  public:
    MediaDecode(mpg123_handle* decoder, WaveFormat* format, MediaSampleSink sink, MediaKeepGoing keepGoing,
                void* user)
        : decoder_(decoder),
          format_(format),
          sink_(sink),
          keepGoing_(keepGoing),
          user_(user),
          piece_(kPieceBytes) {}

    // Hands out everything the fed input gives; false when the caller abandoned the decode.
    bool Drain() {
        for (;;) {
            std::size_t done = 0;
            const int result = mpg123_read(decoder_, piece_.data(), piece_.size(), &done);
            // A new format is announced before any PCM of it. TakeFormat records only the first
            // one.
            if (result == MPG123_NEW_FORMAT) {
                TakeFormat();
                continue;
            }
            // Output read before any format is known is dropped.
            if (done != 0 && haveFormat_) {
                sink_(piece_.data(), static_cast<std::uint32_t>(done), user_);
                produced_ = true;
                // A null keepGoing never abandons.
                if (keepGoing_ != nullptr && !keepGoing_(user_)) return false;
            }
            // OK means more output may be waiting, so it reads again.
            if (result == MPG123_OK) continue;
            // Damage the decoder cannot step over ends the data; what came before it stays.
            if (result != MPG123_NEED_MORE) ended_ = true;
            return true;
        }
    }

    bool Ended() const { return ended_; }
    bool Produced() const { return produced_; }

  private:
    void TakeFormat() {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        // Only the first announced format is recorded, and FixDecoderFormat is given its rate and
        // channels.
        if (haveFormat_ || mpg123_getformat(decoder_, &rate, &channels, &encoding) != MPG123_OK) return;
        haveFormat_ = true;
        detail::FixDecoderFormat(decoder_, rate, channels);
        WaveFormat& format = *format_;
        format = {};
        format.formatTag = kWaveFormatPcm;
        format.channels = static_cast<std::uint16_t>(channels);
        format.samplesPerSec = static_cast<std::uint32_t>(rate);
        format.bitsPerSample = kOutputBits;
        format.blockAlign = static_cast<std::uint16_t>(channels * kOutputBits / 8);
        format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    }

    mpg123_handle* decoder_;
    WaveFormat* format_;
    MediaSampleSink sink_;
    MediaKeepGoing keepGoing_;
    void* user_;
    std::vector<std::uint8_t> piece_;
    bool haveFormat_ = false;
    bool produced_ = false;
    bool ended_ = false;
};

}  // namespace

MediaDecodeResult DecodeMediaAudio(const void* file, std::size_t bytes, WaveFormat* format,
                                   MediaSampleSink sink, MediaKeepGoing keepGoing, void* user) {
    if ((file == nullptr && bytes != 0) || format == nullptr || sink == nullptr)
        return MediaDecodeResult::NoAudio;
    mpg123_handle* decoder = detail::OpenFeedDecoder();
    if (decoder == nullptr) return MediaDecodeResult::NoAudio;
    MediaDecode decode(decoder, format, sink, keepGoing, user);
    const auto* data = static_cast<const std::uint8_t*>(file);
    bool abandoned = false;
    // The loop stops at the end of the file, when a decode has ended, or when it is abandoned. A
    // failed feed also breaks out, and PCM already handed out stays.
    for (std::size_t offset = 0; offset < bytes && !decode.Ended() && !abandoned; offset += kFeedBytes) {
        const std::size_t piece = std::min(kFeedBytes, bytes - offset);
        if (mpg123_feed(decoder, data + offset, piece) != MPG123_OK) break;
        abandoned = !decode.Drain();
    }
    mpg123_delete(decoder);
    // Abandoning takes precedence over output already made. Ok needs at least one piece handed to
    // the sink.
    if (abandoned) return MediaDecodeResult::Aborted;
    return decode.Produced() ? MediaDecodeResult::Ok : MediaDecodeResult::NoAudio;
}

}  // namespace plat
