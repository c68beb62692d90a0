/*
 * Decodes block-based compressed WAVE data (MS and IMA ADPCM, A-law, µ-law, GSM 6.10) to
 * interleaved 16-bit PCM through libavcodec. OpenBlockCodec builds the decoder from the block
 * layout and the source format, passing the format's extra bytes as extradata, and rejects
 * decoders whose output is not signed 16-bit. Convert takes only whole blocks whose output fits,
 * sends them as packets and appends each decoded frame, interleaving planar output by channel. The
 * size queries count whole blocks of a fixed output size, and a decoding failure marks the codec
 * broken, so later calls consume input without output.
 */
#include "platform/codec/acm_block_codec.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/codec/acm_stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace plat::detail {

namespace {

// Output is 16-bit, so each channel of a frame takes 2 bytes.
constexpr std::uint32_t kOutputBytesPerSample = 2;

// Tags without a decoder map to AV_CODEC_ID_NONE, for which no decoder is found and Open fails.
AVCodecID DecoderFor(std::uint16_t formatTag) {
    switch (formatTag) {
        case kWaveFormatMsAdpcm:
            return AV_CODEC_ID_ADPCM_MS;
        case kWaveFormatImaAdpcm:
            return AV_CODEC_ID_ADPCM_IMA_WAV;
        case kWaveFormatALaw:
            return AV_CODEC_ID_PCM_ALAW;
        case kWaveFormatMuLaw:
            return AV_CODEC_ID_PCM_MULAW;
        case kWaveFormatGsm610:
            return AV_CODEC_ID_GSM_MS;
        default:
            return AV_CODEC_ID_NONE;
    }
}

// The extra bytes are read from just past the 18-byte header, so source must be followed in memory
// by extraSize more bytes. The zeroed padding after them is what libavcodec requires of extradata.
bool CopyExtraBytes(const WaveFormat& source, AVCodecContext* context) {
    if (source.extraSize == 0) return true;
    context->extradata =
        static_cast<std::uint8_t*>(av_mallocz(std::size_t{source.extraSize} + AV_INPUT_BUFFER_PADDING_SIZE));
    if (context->extradata == nullptr) return false;
    std::memcpy(context->extradata, reinterpret_cast<const std::uint8_t*>(&source) + sizeof(WaveFormat),
                source.extraSize);
    context->extradata_size = source.extraSize;
    return true;
}

class BlockCodec final : public AcmCodec {
  public:
    // blockOutput_ is the PCM one block decodes to: 2 channels and 505 samples a block give 505 *
    // 4 = 2020 bytes.
    explicit BlockCodec(const WaveBlockLayout& layout)
        : layout_(layout),
          frameBytes_(layout.channels * kOutputBytesPerSample),
          blockOutput_(std::uint64_t{layout.samplesPerBlock} * frameBytes_) {}
    BlockCodec(const BlockCodec&) = delete;
    BlockCodec& operator=(const BlockCodec&) = delete;
    // Each of these free calls accepts null, so a codec whose Open stopped early is still
    // destroyed cleanly.
    ~BlockCodec() override {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
    }

    bool Open(const WaveFormat& source) {
        const AVCodec* decoder = avcodec_find_decoder(DecoderFor(layout_.formatTag));
        if (decoder == nullptr) return false;
        context_ = avcodec_alloc_context3(decoder);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        // Open stops at the first piece that fails; the destructor frees whatever had been
        // allocated.
        if (context_ == nullptr || packet_ == nullptr || frame_ == nullptr ||
            !CopyExtraBytes(source, context_))
            return false;
        context_->sample_rate = static_cast<int>(layout_.rate);
        av_channel_layout_default(&context_->ch_layout, layout_.channels);
        context_->block_align = layout_.blockAlign;
        context_->bits_per_coded_sample = layout_.bitsPerSample;
        // Only S16 and S16P are accepted, because AppendFrame copies 16-bit samples as they are.
        return avcodec_open2(context_, decoder, nullptr) == 0 &&
               (context_->sample_fmt == AV_SAMPLE_FMT_S16 || context_->sample_fmt == AV_SAMPLE_FMT_S16P);
    }

    void Convert(const std::uint8_t* source, std::uint32_t sourceBytes, std::uint8_t* destination,
                 std::uint32_t capacity, std::uint32_t* used, std::uint32_t* made) override {
        *made = 0;
        // Takes whole blocks, limited by both the input and the room. Take 2600 bytes of 256-byte
        // blocks (10 blocks) with room for 7 blocks' output: 7 blocks are taken, and the other 808
        // bytes wait for the next call.
        const std::uint64_t blocks =
            std::min<std::uint64_t>(sourceBytes / layout_.blockAlign, capacity / blockOutput_);
        const auto taken = static_cast<std::uint32_t>(blocks * layout_.blockAlign);
        // broken_ stays set for good. Frames appended before the failure remain counted in made.
        if (!broken_ && taken != 0 && !Decode(source, taken, destination, capacity, made)) broken_ = true;
        // A decoder that failed takes the rest of the input and gives nothing more.
        *used = broken_ ? sourceBytes : taken;
    }

    bool PcmBytesFor(std::uint64_t sourceBytes, std::uint64_t* pcmBytes) const override {
        *pcmBytes = sourceBytes / layout_.blockAlign * blockOutput_;
        return true;
    }

    bool SourceBytesFor(std::uint64_t pcmBytes, std::uint64_t* sourceBytes) const override {
        *sourceBytes = pcmBytes / blockOutput_ * layout_.blockAlign;
        return true;
    }

  private:
    // A-law and µ-law blocks go to the decoder together; every other block is a packet of its own, as the
    // decoders expect one coded frame a packet.
    bool Decode(const std::uint8_t* blocks, std::uint32_t bytes, std::uint8_t* out, std::uint32_t capacity,
                std::uint32_t* filled) {
        // Since bytes is a multiple of blockAlign, the loop ends exactly at bytes in both cases.
        const std::uint32_t packetBytes = layout_.samplesPerBlock == 1 ? bytes : layout_.blockAlign;
        for (std::uint32_t at = 0; at < bytes; at += packetBytes) {
            if (!DecodePacket(blocks + at, packetBytes, out, capacity, filled)) return false;
        }
        return true;
    }

    // Every frame the packet gives is appended to out.
    bool DecodePacket(const std::uint8_t* bytes, std::uint32_t size, std::uint8_t* out,
                      std::uint32_t capacity, std::uint32_t* filled) {
        // The packet is reused: av_new_packet allocates padded data, which av_packet_unref
        // releases after sending.
        if (av_new_packet(packet_, static_cast<int>(size)) != 0) return false;
        std::memcpy(packet_->data, bytes, size);
        const int sent = avcodec_send_packet(context_, packet_);
        av_packet_unref(packet_);
        if (sent != 0) return false;
        int received = 0;
        // Drains every frame the packet produced. EAGAIN means the decoder wants another packet,
        // which counts as success; any other code fails.
        while ((received = avcodec_receive_frame(context_, frame_)) == 0) {
            const bool fits = AppendFrame(out, capacity, filled);
            av_frame_unref(frame_);
            if (!fits) return false;
        }
        return received == AVERROR(EAGAIN);
    }

    // False when the frame is not the layout's or holds more than the room left.
    bool AppendFrame(std::uint8_t* out, std::uint32_t capacity, std::uint32_t* filled) const {
        const auto samples = static_cast<std::uint32_t>(frame_->nb_samples);
        const bool interleaved = frame_->format == AV_SAMPLE_FMT_S16;
        // A negative nb_samples is rejected before the unsigned value matters. The room check
        // divides the space left rather than multiplying, so it cannot overflow.
        if ((!interleaved && frame_->format != AV_SAMPLE_FMT_S16P) ||
            frame_->ch_layout.nb_channels != layout_.channels || frame_->nb_samples < 0 ||
            samples > (capacity - *filled) / frameBytes_) {
            return false;
        }
        auto* to = reinterpret_cast<std::int16_t*>(out + *filled);
        if (interleaved) {
            std::memcpy(to, frame_->extended_data[0], std::size_t{samples} * frameBytes_);
        } else {
            // Planar output keeps one array per channel; for two channels the samples are
            // interleaved left, right, left, right.
            for (std::uint32_t channel = 0; channel < layout_.channels; ++channel) {
                const auto* from = reinterpret_cast<const std::int16_t*>(frame_->extended_data[channel]);
                for (std::uint32_t i = 0; i < samples; ++i) to[i * layout_.channels + channel] = from[i];
            }
        }
        *filled += samples * frameBytes_;
        return true;
    }

    WaveBlockLayout layout_;
    std::uint32_t frameBytes_;
    std::uint64_t blockOutput_;
    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    bool broken_ = false;
};

}  // namespace

std::unique_ptr<AcmCodec> OpenBlockCodec(const WaveBlockLayout& layout, const WaveFormat& source) {
    std::unique_ptr<BlockCodec> codec(new (std::nothrow) BlockCodec(layout));
    if (codec == nullptr || !codec->Open(source)) return nullptr;
    return codec;
}

}  // namespace plat::detail
