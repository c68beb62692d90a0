// Internal to the sound converter: the methods behind SOUNDCONVERTER. Each set-up returns 0 when it takes
// the data and -1 (leaving nothing allocated) when it refuses it; each refill returns 0 with new valid
// bytes in the conversion buffer, or -1 at the end of the data.
#pragma once

#include <cstdint>

#include "sound/sound_converter.h"

namespace vorna {

// Reads exactly bytes from the converter's source; false when fewer came.
bool ReadSourceExactly(SOUNDCONVERTER* converter, void* destination, std::int32_t bytes);
int SeekSource(SOUNDCONVERTER* converter, std::int64_t offset);
std::int32_t TellSource(SOUNDCONVERTER* converter);
// The stream's length (its position is put back), or -1.
std::int64_t MeasureSource(SOUNDCONVERTER* converter);

int SetUpWavePcmConversion(SOUNDCONVERTER* converter);
int RefillWavePcm(SOUNDCONVERTER* converter);
int SeekWavePcm(SOUNDCONVERTER* converter, std::int32_t frame);
std::int32_t GetWavePcmSize(const SOUNDCONVERTER* converter);
void CloseWavePcmConversion(SOUNDCONVERTER* converter);

int SetUpAcmWaveConversion(SOUNDCONVERTER* converter);
int SetUpAcmMp3Conversion(SOUNDCONVERTER* converter);
int RefillAcm(SOUNDCONVERTER* converter);
int SeekAcm(SOUNDCONVERTER* converter, std::int32_t frame);
std::int32_t GetAcmPcmSize(SOUNDCONVERTER* converter);
void CloseAcmConversion(SOUNDCONVERTER* converter);

int SetUpOggConversion(SOUNDCONVERTER* converter);
int RefillOggBuffer(SOUNDCONVERTER* converter);
int SeekOggSource(SOUNDCONVERTER* converter, std::int32_t frame);
std::int32_t GetOggPcmSize(SOUNDCONVERTER* converter);
int CloseOggConversion(SOUNDCONVERTER* converter);

int DecodeMp3WithDirectShow(SOUNDCONVERTER* converter);
int RefillDecodedImage(SOUNDCONVERTER* converter);
int SeekDecodedImage(SOUNDCONVERTER* converter, std::int32_t frame);
void CloseDecodedImage(SOUNDCONVERTER* converter);

}  // namespace vorna
