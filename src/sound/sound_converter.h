// Turning the bytes of a sound file into PCM: WAVE files with PCM or 32-bit float data directly, other
// WAVE data and MP3 through the audio-conversion streams, Ogg Vorbis through vorbisfile, and MP3 as a last
// resort through a whole-file decode. One converter serves both the whole-file decode of ordinary sounds
// and the decode-while-playing of stream sounds: it delivers PCM on request, seeks to a frame and tells
// its total size.
#pragma once

#include <cstdint>

#include "core/file/stream.h"
#include "platform/codec/acm_stream.h"
#include "sound/sound_format.h"

struct OggVorbis_File;

namespace vorna {

// Create types of a load.
inline constexpr int SOUNDCREATE_MEMORY = 0;  // decode whole sounds to PCM in memory
inline constexpr int SOUNDCREATE_STREAM_MEMORY =
    2;                                             // keep the compressed file in memory, decode while playing
inline constexpr int SOUNDCREATE_STREAM_FILE = 3;  // decode while playing straight from the file

// Bits of the disable mask: a set bit skips that method.
inline constexpr int SOUNDCONV_SKIP_WAVE_PCM = 0x1;
inline constexpr int SOUNDCONV_SKIP_WAVE_ACM = 0x2;
inline constexpr int SOUNDCONV_SKIP_OGG = 0x4;
inline constexpr int SOUNDCONV_SKIP_MP3_ACM = 0x8;
inline constexpr int SOUNDCONV_SKIP_MP3_MEDIA = 0x10;

struct SOUNDLOADPARAMS {
    std::int32_t createType;
    std::int32_t disableMask;
    std::int32_t oggBytesPerSample;  // 1: 8-bit unsigned output, 2: 16-bit signed
    std::int32_t vorbisfileChoice;   // 0 the newer vorbisfile, 1 the older (one library serves both)
};

// Methods.
inline constexpr int SOUNDCONV_WAVE_PCM = 0;
inline constexpr int SOUNDCONV_ACM = 1;
inline constexpr int SOUNDCONV_OGG = 2;
inline constexpr int SOUNDCONV_DECODED_IMAGE = 3;

// The largest "fmt " body a converter keeps; a longer one is refused.
inline constexpr int kMaxFormatBodyBytes = 512;

struct WAVEPCMSTATE {
    std::uint8_t* floatBuffer;  // float sources: one second of source data
    std::int32_t floatBufferSize;
    std::int32_t sourceFormatSize;
    std::uint8_t sourceFormat[kMaxFormatBodyBytes];  // the "fmt " body
};

struct ACMSTATE {
    std::uint8_t* sourceFormat;  // the source format block (at least 18 bytes)
    plat::AcmStream stream;      // the one that decodes
    plat::AcmStream spare;       // fresh, swapped in by a backward seek
    std::uint8_t* data;          // the whole compressed data
    std::int32_t dataSize;
    std::int32_t consumed;
    std::int32_t totalFrames;  // from the MP3 frame headers less the encoder's gap; -1 = unknown (WAVE)
    std::int32_t leadBytes;    // decoded bytes before the sound starts: the encoder's and decoder's delay
    std::int32_t leadLeft;     // of those, still to drop from the stream in use
    std::int32_t produced;     // bytes the stream in use has handed out after its lead
    std::int32_t spareConsumed;
    std::int32_t spareProduced;
    std::uint8_t* spareBuffer;
};

struct OGGSTATE {
    std::int32_t opened;
    OggVorbis_File* file;  // tracked block
    std::int32_t bytesPerSample;
};

struct DECODEDIMAGESTATE {
    std::uint8_t* image;
    std::int32_t capacity;
    std::int32_t bytes;
    std::int32_t readPosition;
};

struct SOUNDCONVERTER {
    std::int32_t setUp;
    std::int32_t atEnd;
    std::int32_t method;
    STREAMSOURCE source;
    std::int32_t fmtPosition;
    std::int32_t fmtSize;
    std::int32_t dataPosition;
    std::int32_t dataSize;  // bytes of source data; for Ogg the total PCM bytes
    SOUNDFORMAT outputFormat;
    union {
        WAVEPCMSTATE wave;
        ACMSTATE acm;
        OGGSTATE ogg;
        DECODEDIMAGESTATE image;
    } area;
    std::uint8_t* buffer;
    std::int32_t bufferSize;
    std::int32_t valid;
    std::int32_t readOffset;
    std::int32_t position;  // output bytes delivered since the data start
    std::int32_t oggBytesPerSample;
    std::int32_t vorbisfileChoice;
};

// The converter reads through a copy of source; the stream stays the caller's.
int SetUpSoundConverter(SOUNDCONVERTER* converter, const STREAMSOURCE* source, int disableMask,
                        int oggBytesPerSample, int vorbisfileChoice);
// Bytes delivered (0 at the end), -1 when not set up.
std::int32_t ReadConvertedSound(SOUNDCONVERTER* converter, void* destination, std::int32_t count);
int SeekConvertedSound(SOUNDCONVERTER* converter, std::int32_t frame);
std::int32_t GetConvertedSoundSize(SOUNDCONVERTER* converter);
int GetConverterFormat(const SOUNDCONVERTER* converter, SOUNDFORMAT* format);
// The whole sound as PCM in a tracked block the caller frees.
int ConvertWholeSoundToPcm(SOUNDCONVERTER* converter, SOUNDFORMAT* format, std::uint8_t** pcm,
                           std::int32_t* size);
int CloseSoundConverter(SOUNDCONVERTER* converter);

// A RIFF WAVE file in memory (tracked block) around the format and the data.
int BuildWaveImage(std::uint8_t** image, std::int32_t* size, const void* format, std::int32_t formatSize,
                   const void* data, std::int32_t dataSize);

void CopySoundLoadSettings(SOUNDLOADPARAMS* params);

}  // namespace vorna
