// The media-control command interface for MIDI files, as the engine's music drives it: open a sequencer
// on a standard MIDI file, play it (from the start, optionally asking to be told when it ends), stop it,
// ask its mode and close it. Playing renders the song with the General MIDI synthesiser (midi_synth.h)
// into the mix of the sound device set as MIDI output; a play that asked for it posts MM_MCINOTIFY with
// kMciNotifySuccessful and the device ID to the callback window when the song has played to its end. A
// play that is stopped, closed or replaced before its end posts nothing.
//
// Results: 0, or one of the kMciErr* codes.
#pragma once

#include <cstdint>

#include "platform/audio/sound_device.h"

namespace plat {

inline constexpr std::uint32_t MCI_OPEN = 0x0803;
inline constexpr std::uint32_t MCI_CLOSE = 0x0804;
inline constexpr std::uint32_t MCI_PLAY = 0x0806;
inline constexpr std::uint32_t MCI_STOP = 0x0808;
inline constexpr std::uint32_t MCI_STATUS = 0x0814;

inline constexpr std::uintptr_t MCI_NOTIFY = 0x1;
inline constexpr std::uintptr_t MCI_WAIT = 0x2;
inline constexpr std::uintptr_t MCI_FROM = 0x4;
inline constexpr std::uintptr_t MCI_TO = 0x8;
inline constexpr std::uintptr_t MCI_STATUS_ITEM = 0x100;
inline constexpr std::uintptr_t MCI_OPEN_ELEMENT = 0x200;
inline constexpr std::uintptr_t MCI_OPEN_TYPE = 0x2000;

inline constexpr std::uint32_t MCI_STATUS_MODE = 4;
inline constexpr std::uint32_t MCI_MODE_STOP = 525;
inline constexpr std::uint32_t MCI_MODE_PLAY = 526;

// wParam of MM_MCINOTIFY.
inline constexpr std::uintptr_t kMciNotifySuccessful = 1;

inline constexpr std::uint32_t kMciErrBase = 256;
inline constexpr std::uint32_t kMciErrInvalidDeviceId = kMciErrBase + 1;
inline constexpr std::uint32_t kMciErrUnrecognizedCommand = kMciErrBase + 5;
inline constexpr std::uint32_t kMciErrHardware = kMciErrBase + 6;
inline constexpr std::uint32_t kMciErrInvalidDeviceName = kMciErrBase + 7;
inline constexpr std::uint32_t kMciErrDeviceOpen = kMciErrBase + 9;
inline constexpr std::uint32_t kMciErrUnsupportedFunction = kMciErrBase + 18;
inline constexpr std::uint32_t kMciErrMissingParameter = kMciErrBase + 17;
inline constexpr std::uint32_t kMciErrFileNotFound = kMciErrBase + 19;
inline constexpr std::uint32_t kMciErrOutOfRange = kMciErrBase + 26;
inline constexpr std::uint32_t kMciErrInvalidFile = kMciErrBase + 40;

// The device type the sequencer opens as.
inline constexpr const char* kMciSequencerType = "sequencer";

struct MciGenericParms {
    std::uintptr_t callback;  // the window to notify
};

struct MciOpenParms {
    std::uintptr_t callback;
    std::uint32_t deviceId;  // out
    const char* deviceType;
    const char* elementName;  // the MIDI file's path
    const char* alias;
};

struct MciPlayParms {
    std::uintptr_t callback;
    std::uint32_t from;  // milliseconds; only 0 (the start) is served
    std::uint32_t to;
};

struct MciStatusParms {
    std::uintptr_t callback;
    std::uintptr_t result;  // out
    std::uint32_t item;
    std::uint32_t track;
};

// The command entry point: parameters points to the record the message takes.
std::uint32_t SendMciCommand(std::uint32_t deviceId, std::uint32_t message, std::uintptr_t flags,
                             std::uintptr_t parameters);

// The device whose mix sequencers play into. Null closes the open sequencer (without notifying) and lets
// the synthesiser go; opening then fails with kMciErrHardware until a device is set again.
void SetMidiOutputDevice(SoundDevice* device);

// Adds SendMciCommand to the multimedia library of the module registry as "mciSendCommandA".
void RegisterMidiModuleFunctions();

}  // namespace plat
