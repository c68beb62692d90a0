/*
 * Serves media-control commands for one sequencer at a time. Open reads the file whole, has
 * ReadStandardMidiFile reshape it, and attaches a Sequencer to the output device's mix. Later
 * commands reach that sequencer only when their device ID matches its ID. The state's lock is held
 * around every command, and each Sequencer method takes the sequencer's own lock inside it; the
 * mixing thread takes only the sequencer's lock, in MixInto. The synthesiser is made on the first
 * open after a device is set, and each sequencer opened afterwards shares it until the device is
 * cleared.
 */
#include "platform/midi/mci_sequencer.h"

#include <strings.h>
#include <mutex>
#include <vector>

#include "platform/midi/midi_synth.h"
#include "platform/midi/standard_midi_file.h"
#include "platform/os/file.h"
#include "platform/os/module.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"

namespace plat {

namespace {

// The open sequencer: its song, where the song stands and whom to tell when it ends. The mixing thread
// renders it under its lock; the commands take the same lock.
class Sequencer final : public MixSource {
  public:
    Sequencer(std::uint32_t id, std::vector<std::uint8_t> song, detail::MidiSynth* synth)
        : id_(id), song_(std::move(song)), synth_(synth) {}
    // Stops the shared synthesiser so no song is left in it for the next sequencer. synth_ must
    // outlive the sequencer: SetMidiOutputDevice closes the sequencer before it drops the
    // synthesiser.
    ~Sequencer() override { synth_->Stop(); }

    std::uint32_t Id() const { return id_; }

    // Plays only from the start or from where a stop left the song. MCI_WAIT and MCI_TO are
    // refused, and MCI_FROM is accepted only with from 0. Parameters are needed only for MCI_FROM
    // or MCI_NOTIFY.
    std::uint32_t Play(std::uintptr_t flags, const MciPlayParms* parms) {
        if ((flags & MCI_WAIT) != 0 || (flags & MCI_TO) != 0) return kMciErrUnsupportedFunction;
        const bool fromStart = (flags & MCI_FROM) != 0;
        if ((fromStart || (flags & MCI_NOTIFY) != 0) && parms == nullptr) return kMciErrMissingParameter;
        if (fromStart && parms->from != 0) return kMciErrOutOfRange;
        std::lock_guard lock(mutex_);
        // A notification asked for earlier is replaced.
        notifyWindow_ = (flags & MCI_NOTIFY) != 0 ? reinterpret_cast<WindowHandle>(parms->callback) : nullptr;
        // The first play, or any play with MCI_FROM, restarts the song. Otherwise a paused song
        // resumes, and a playing one goes on untouched. After the song has ended, a plain play
        // finds no song and ends at once, notifying straight away.
        if (fromStart || !started_) {
            // On refusal started_ stays false, so the next play tries Start again.
            if (!synth_->Start(song_)) return kMciErrInvalidFile;
            started_ = true;
        } else if (synth_->IsPaused()) {
            synth_->Resume();
        }
        playing_ = true;
        // At the end already: the play is over at once.
        if (!synth_->HasSongToPlay()) EndPlay();
        return 0;
    }

    // Pauses instead of dropping the song, so a later play without MCI_FROM resumes at the same
    // place. Clearing the window means the stopped play posts nothing.
    void Stop() {
        std::lock_guard lock(mutex_);
        synth_->Pause();
        playing_ = false;
        notifyWindow_ = nullptr;
    }

    std::uint32_t Mode() {
        std::lock_guard lock(mutex_);
        return playing_ ? MCI_MODE_PLAY : MCI_MODE_STOP;
    }

    // Runs on the mixing thread. The song advances only here, so the end is seen, and the
    // notification posted, from the call whose rendering reaches the song's end.
    void MixInto(float* accumulator, int frames) override {
        std::lock_guard lock(mutex_);
        synth_->Render(accumulator, frames);
        // playing_ makes the end report once: after EndPlay clears it, later renders with no song
        // do nothing.
        if (playing_ && !synth_->HasSongToPlay()) EndPlay();
    }

  private:
    // The caller holds mutex_. It posts at most once per play, since the window is cleared after
    // posting; lParam carries the device ID.
    void EndPlay() {
        playing_ = false;
        if (notifyWindow_ == nullptr) return;
        PostMessage(notifyWindow_, MM_MCINOTIFY, kMciNotifySuccessful, static_cast<LPARAM>(id_));
        notifyWindow_ = nullptr;
    }

    const std::uint32_t id_;
    const std::vector<std::uint8_t> song_;
    detail::MidiSynth* const synth_;
    std::mutex mutex_;
    // Never cleared, so once the song has been started, plays without MCI_FROM resume or go on
    // instead of restarting.
    bool started_ = false;
    bool playing_ = false;
    WindowHandle notifyWindow_ = nullptr;
};

// Process-wide state for the one sequencer that may be open; each field is used under mutex.
struct SequencerState {
    std::mutex mutex;
    SoundDevice* output = nullptr;
    std::unique_ptr<detail::MidiSynth> synth;
    std::unique_ptr<Sequencer> open;
    std::uint32_t lastId = 0;
};

SequencerState& State() {
    static SequencerState state;
    return state;
}

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>* bytes) {
    const int file = OpenFileForReading(path);
    if (file == kNoFile) return false;
    const std::int64_t size = GetFileSize(file);
    bool read = size >= 0;
    if (read) {
        bytes->resize(static_cast<std::size_t>(size));
        read = ReadFileAt(file, bytes->data(), bytes->size(), 0) == size;
    }
    CloseFile(file);
    return read;
}

// Under the state's lock.
void CloseOpenSequencer(SequencerState& state) {
    if (state.open == nullptr) return;
    if (state.output != nullptr) state.output->DetachMixSource(state.open.get());
    state.open.reset();
}

std::uint32_t NextDeviceId(SequencerState& state) {
    // Skips 0 on wrap, so each ID is nonzero: 0xFFFFFFFF is followed by 1.
    if (++state.lastId == 0) ++state.lastId;
    return state.lastId;
}

// The file is read and checked before the state's lock is taken; the checks that depend on state
// come after. An open while one is already open returns kMciErrDeviceOpen and leaves that
// sequencer untouched.
std::uint32_t Open(std::uintptr_t flags, MciOpenParms* parms) {
    if (parms == nullptr || (flags & MCI_OPEN_ELEMENT) == 0 || parms->elementName == nullptr)
        return kMciErrMissingParameter;
    // The type is checked only when MCI_OPEN_TYPE is given, ignoring case; without it any element
    // opens as a sequencer.
    if ((flags & MCI_OPEN_TYPE) != 0 &&
        (parms->deviceType == nullptr || strcasecmp(parms->deviceType, kMciSequencerType) != 0)) {
        return kMciErrInvalidDeviceName;
    }
    std::vector<std::uint8_t> file;
    if (!ReadWholeFile(parms->elementName, &file)) return kMciErrFileNotFound;
    std::vector<std::uint8_t> song;
    if (detail::ReadStandardMidiFile(file, &song) != 0) return kMciErrInvalidFile;
    SequencerState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.open != nullptr) return kMciErrDeviceOpen;
    if (state.output == nullptr) return kMciErrHardware;
    // A failed Create leaves synth null, so each later open tries again.
    if (state.synth == nullptr) state.synth = detail::MidiSynth::Create();
    if (state.synth == nullptr) return kMciErrHardware;
    state.open = std::make_unique<Sequencer>(NextDeviceId(state), std::move(song), state.synth.get());
    state.output->AttachMixSource(state.open.get());
    parms->deviceId = state.open->Id();
    return 0;
}

std::uint32_t Status(Sequencer& sequencer, std::uintptr_t flags, MciStatusParms* parms) {
    if (parms == nullptr || (flags & MCI_STATUS_ITEM) == 0) return kMciErrMissingParameter;
    if (parms->item != MCI_STATUS_MODE) return kMciErrUnsupportedFunction;
    parms->result = sequencer.Mode();
    return 0;
}

}  // namespace

// MCI_OPEN ignores deviceId and locks inside Open. Every other message must name the open
// sequencer's ID, so commands after a close get kMciErrInvalidDeviceId.
std::uint32_t SendMciCommand(std::uint32_t deviceId, std::uint32_t message, std::uintptr_t flags,
                             std::uintptr_t parameters) {
    if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MciOpenParms*>(parameters));
    SequencerState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.open == nullptr || state.open->Id() != deviceId) return kMciErrInvalidDeviceId;
    switch (message) {
        case MCI_PLAY:
            return state.open->Play(flags, reinterpret_cast<const MciPlayParms*>(parameters));
        case MCI_STOP:
            state.open->Stop();
            return 0;
        case MCI_STATUS:
            return Status(*state.open, flags, reinterpret_cast<MciStatusParms*>(parameters));
        case MCI_CLOSE:
            CloseOpenSequencer(state);
            return 0;
        default:
            return kMciErrUnrecognizedCommand;
    }
}

// Closing first means a sequencer never stays attached to a device that has been replaced. A
// non-null device keeps the existing synthesiser.
void SetMidiOutputDevice(SoundDevice* device) {
    SequencerState& state = State();
    std::lock_guard lock(state.mutex);
    CloseOpenSequencer(state);
    state.output = device;
    if (device == nullptr) state.synth.reset();
}

void RegisterMidiModuleFunctions() {
    RegisterModuleFunction("winmm.dll", "mciSendCommandA", reinterpret_cast<ModuleFunction>(&SendMciCommand));
}

}  // namespace plat
