// Keeping stream buffers filled ahead of the play cursor, and counting what has been played.
//
// A = bytes a second, B = block align, S = stream buffer bytes. The first fill writes 3/4 second; later
// passes write 1/8 second, or top the lead up to 3/8 second, whenever the play cursor lies in the refill
// window [N, W] that trails the write position W by 3/4 second. All sizes are whole blocks.
#include <algorithm>

#include "sound/sound_handle.h"
#include "sound/sound_system.h"
#include "sound/stream_sound.h"
#include "sound/stream_state.h"

namespace vorna {

namespace {

// Together with kFillShift this is 3/4 second: at 176400 bytes a second, 176400*192>>8 = 132300.
constexpr std::int64_t kFillNumerator = 192;  // first fill and refill distance: 192/256 second
constexpr int kFillShift = 8;
// Together with kLeadShift this is 3/8 second: 176400*192>>9 = 66150, which is 66148 in blocks of
// 4.
constexpr std::int64_t kLeadNumerator = 192;  // wanted lead: 192/512 second
constexpr int kLeadShift = 9;
// 176400>>3 = 22050, which rounds down to 22048 in blocks of 4.
constexpr int kStepShift = 3;  // refill step: 1/8 second

// A copy of the entry's sizes taken under the sound lock, so the helpers below need not read the
// entry again.
struct STREAMGEOMETRY {
    std::int64_t bytesPerSecond;
    std::int64_t blockAlign;
    std::int64_t bufferBytes;
};

STREAMGEOMETRY GeometryOf(const SOUNDRECORD* entry) {
    return {entry->format.avgBytesPerSec, entry->format.blockAlign, entry->streamBufferBytes};
}

// Rounds down to a multiple of blockAlign: 22050 with blocks of 4 gives 22048. blockAlign must not
// be 0.
std::int64_t WholeBlocks(std::int64_t bytes, std::int64_t blockAlign) {
    return bytes / blockAlign * blockAlign;
}

std::int64_t StepBytes(const STREAMGEOMETRY& g) {
    return WholeBlocks(g.bytesPerSecond >> kStepShift, g.blockAlign);
}

std::int64_t FirstFillBytes(const STREAMGEOMETRY& g) {
    return WholeBlocks(g.bytesPerSecond * kFillNumerator >> kFillShift, g.blockAlign);
}

// The window runs from refill up to write, both ends included, and may wrap. In a 176400-byte
// buffer with write 10000 and refill 53700, the window is everything outside (10000, 53700): a
// cursor at 5000 is inside and one at 30000 is not. When the two are equal, every cursor counts.
bool InRefillWindow(std::int64_t cursor, std::int64_t write, std::int64_t refill) {
    if (write > refill) return refill <= cursor && cursor <= write;
    if (write < refill) return !(write < cursor && cursor < refill);
    return true;
}

// When the buffer is not open, this returns 0 without asking the device.
std::uint32_t ReadPlayCursor(SOUNDBUFFER* buffer) {
    std::uint32_t cursor = 0;
    if (buffer->open != 0) ReadSoundBufferPosition(buffer, &cursor, nullptr);
    return cursor;
}

bool IsBufferPlaying(SOUNDBUFFER* buffer) {
    std::uint32_t status = 0;
    // A failed query counts as not playing.
    return QuerySoundBufferPlaying(buffer, &status) == 0 && (status & plat::kStatusPlaying) != 0;
}

// The write position after written more bytes, and the refill point 3/4 second behind it.
void AdvanceWritePosition(SOUNDRECORD* entry, const STREAMGEOMETRY& g, std::int64_t next) {
    // Wraps only once, so next must be less than twice the buffer size.
    if (next >= g.bufferBytes) next -= g.bufferBytes;
    entry->writePosition = static_cast<std::int32_t>(next);
    const std::int64_t distance = (g.bytesPerSecond * kFillNumerator >> kFillShift);
    // The distance is rounded up to whole blocks, so the refill point stays on a block boundary.
    // For example, write 154348 less 132300 gives a refill point of 22048.
    std::int64_t refill = next - g.blockAlign * ((distance + g.blockAlign - 1) / g.blockAlign);
    if (refill < 0) refill += g.bufferBytes;
    entry->refillPoint = static_cast<std::int32_t>(refill);
}

// Copies converted PCM of the parts into the locked areas; returns the bytes still wanted.
std::int64_t FillFromParts(SOUNDRECORD* entry, LOCKEDAREAS* areas, std::int64_t wanted,
                           std::uint32_t cursor) {
    const std::int64_t blockAlign = entry->format.blockAlign;
    // AdvanceStreamPart sets endReached at the data's end, which stops the fill and leaves the
    // rest of wanted unwritten.
    while (wanted > 0 && entry->endReached == 0) {
        const int partIndex = entry->currentPart;
        STREAMPART& part = entry->parts[partIndex];
        std::int64_t piece = wanted;
        // An endFrame of -1 puts no limit on the part. Otherwise the piece is cut at the part's
        // end frame, and it is 0 once the position already lies past it.
        if (part.endFrame != -1 && entry->positionInPart + wanted > part.endFrame * blockAlign) {
            piece = std::max<std::int64_t>(part.endFrame * blockAlign - entry->positionInPart, 0);
        }
        const std::uint32_t got =
            CopyConvertedToLockedArea(areas, &part.converter, static_cast<std::uint32_t>(piece));
        // A copy of nothing means the part is used up, or the piece was 0. The part is then moved
        // on, to a loop restart, the next part or the end.
        if (got == 0) {
            AdvanceStreamPart(entry, areas, cursor);
        } else {
            wanted -= got;
            entry->positionInPart += static_cast<std::int32_t>(got);
        }
        if (entry->currentPart == partIndex && entry->positionInPart >= blockAlign * part.endFrame) break;
    }
    return wanted;
}

// Silence after the end, until the cursor has passed the end of the data; then the stream stops and is
// reset. Returns 0 or -1 as RefillStreamSound does.
int RefillAfterEnd(SOUNDRECORD* entry, SOUNDBUFFER* buffer, const STREAMGEOMETRY& g) {
    const std::uint32_t cursor = ReadPlayCursor(buffer);
    const std::uint32_t end = entry->endPosition;
    const std::uint32_t cursorAtEnd = entry->cursorAtEnd;
    // The stream stops once the cursor lies past the end, where it had not yet passed the end when
    // the end was written, or has wrapped since. With end 50000 and a cursor of 60000, a
    // cursorAtEnd of 40000 or 70000 stops the stream, but 55000 waits for a wrap.
    if (cursor > end && (cursorAtEnd < end || cursorAtEnd > cursor)) {
        StopSoundBuffer(buffer);
        entry->endReached = 0;
        ResetStreamState(entry);
        return 0;
    }
    const std::int64_t bytes = StepBytes(g);
    // Silence goes on in 1/8 second steps, with the same window rule as the data.
    if (!InRefillWindow(ReadPlayCursor(buffer), entry->writePosition, entry->refillPoint)) return -1;
    LOCKEDAREAS areas{};
    // When the lock fails, nothing is written and the next pass tries again.
    if (LockAreas(buffer, static_cast<std::uint32_t>(entry->writePosition), static_cast<std::uint32_t>(bytes),
                  &areas) != 0) {
        return 0;
    }
    FillLockedAreaWithSilence(&entry->format, &areas, static_cast<std::uint32_t>(bytes));
    UnlockAreas(buffer, &areas);
    AdvanceWritePosition(entry, g, entry->writePosition + bytes);
    return 0;
}

}  // namespace

int RefillStreamSound(int handle, int fromJob) {
    if (g_soundSystem.initialised == 0) return -1;
    SOUNDRECORD* entry = FindSoundEntry(handle, fromJob);
    if (entry == nullptr) return -1;
    SOUNDBUFFER* buffer = nullptr;
    // Returns 0 for a sound that is not a stream, one whose buffer another holder keeps, or one
    // that is inactive.
    if (entry->streamFlag == 0 || ClaimStreamBuffer(handle, entry, &buffer, 0) != 0 || entry->active == 0)
        return 0;
    SoundLockScope lock;
    // The entry is looked up again under the lock, and the pass gives up if the handle no longer
    // gives the same entry.
    if (FindSoundEntry(handle, fromJob) != entry) return -1;
    // Played bytes are counted up to the current cursor before the write position moves.
    UpdateStreamPlayedBytes(handle, kCurrentCursor, fromJob);
    const STREAMGEOMETRY g = GeometryOf(entry);
    if (entry->endReached != 0) return RefillAfterEnd(entry, buffer, g);

    std::int64_t bytes = 0;
    std::int64_t lockOffset = 0;
    std::uint32_t cursor = 0;
    const bool firstFill = entry->writePosition == kStreamNotStarted;
    // A stopped buffer takes only the first fill: 3/4 second from offset 0, with cursor and
    // lockOffset left at 0.
    if (!IsBufferPlaying(buffer)) {
        if (!firstFill) return 0;
        bytes = FirstFillBytes(g);
    } else {
        bytes = StepBytes(g);
        cursor = ReadPlayCursor(buffer);
        std::int64_t write = entry->writePosition;
        if (!InRefillWindow(cursor, write, entry->refillPoint)) return -1;
        // When the window wraps, both points are unwrapped so that write is not less than reading.
        // In a 176400-byte buffer with write 10000 and refill 54100, a cursor at 170000 gives
        // 186400 - 170000 = 16400 bytes ahead, and a cursor at 5000 gives 5000.
        std::int64_t reading = cursor;
        if (write < entry->refillPoint) {
            if (reading < write) reading += g.bufferBytes;
            write += g.bufferBytes;
        }
        // The lead is measured in 1/512 seconds: 16400<<9/176400 = 47.
        const std::int64_t lead =
            static_cast<std::int64_t>(static_cast<std::uint64_t>(write - reading) << kLeadShift) /
            g.bytesPerSecond;
        if (lead < kLeadNumerator) {
            // A lead short of 192 is topped up to 3/8 second: (192-47)*176400>>9 = 49957, which
            // becomes 49956. A lead of 192 or more keeps the 1/8 second step.
            bytes = WholeBlocks((kLeadNumerator - lead) * g.bytesPerSecond >> kLeadShift, g.blockAlign);
        }
        lockOffset = entry->writePosition;
    }
    if (bytes <= 0) return 0;

    LOCKEDAREAS areas{};
    if (LockAreas(buffer, static_cast<std::uint32_t>(lockOffset), static_cast<std::uint32_t>(bytes),
                  &areas) != 0) {
        return 0;
    }
    // left is what the parts could not supply because their data ended.
    const std::int64_t left = FillFromParts(entry, &areas, bytes, cursor);
    UnlockAreas(buffer, &areas);
    const std::int64_t written = bytes - left;
    if (firstFill) {
        // A refill point of 0 with write > 0 makes the window [0, written], so the first pass
        // after play starts refills right away.
        entry->writePosition = static_cast<std::int32_t>(written);
        entry->refillPoint = 0;
        return 0;
    }
    AdvanceWritePosition(entry, g, entry->writePosition + written);
    return 0;
}

int RefillAllStreamSounds() {
    if (!HasSoundDevice()) return -1;
    SoundLockScope lock;
    HANDLELINK* node = g_soundSystem.streamListHead.next;
    while (node != nullptr && node != &g_soundSystem.streamListTail) {
        // next is read before the refill, so the node is not read again after the call.
        HANDLELINK* next = node->next;
        const auto* entry = static_cast<const SOUNDRECORD*>(node->entry);
        if (entry->active != 0) RefillStreamSound(node->handle, 0);
        node = next;
    }
    return 0;
}

int AdvanceStreamPart(SOUNDRECORD* entry, LOCKEDAREAS* areas, std::uint32_t cursor) {
    const std::int32_t blockAlign = entry->format.blockAlign;
    STREAMPART& part = entry->parts[entry->currentPart];
    // A part plays loopCount+1 times. With loopCount 2, loopsDone becomes 1 and then 2, both
    // restarts, and the third end moves on.
    const int loopsDone = entry->loopsDone + 1;
    if (part.loopCount == -1) {
        // An endless loop returns to loopStart only after the last loop has been counted.
        // UpdateStreamPlayedBytes clears loopPending once the cursor passes loopPoint, the offset
        // where the looped data starts in the buffer.
        if (entry->loopPending != 0) return 0;
        entry->positionInPart = part.loopStart * blockAlign;
        entry->loopStartBytes = entry->positionInPart;
        entry->loopPending = 1;
        entry->loopPoint = NextLockedOffset(areas);
        SeekConvertedSound(&part.converter, entry->positionInPart / blockAlign);
        return 0;
    }
    if (loopsDone <= part.loopCount) {
        entry->loopsDone = loopsDone;
        entry->positionInPart = 0;
        SeekConvertedSound(&part.converter, 0);
        return 0;
    }
    const bool lastPart = entry->currentPart == entry->partCount - 1;
    // The last part of a looping sound waits until the pending loop has been counted before it
    // wraps again.
    if (lastPart && entry->playType == SOUNDPLAY_LOOP && entry->loopPending != 0) return 0;
    entry->loopsDone = 0;
    ++entry->currentPart;
    if (entry->currentPart < entry->partCount) {
        entry->positionInPart = 0;
        SeekConvertedSound(&entry->parts[entry->currentPart].converter, 0);
        return 0;
    }
    entry->finished = 1;
    // A looping sound starts again from part 0, and its played count goes back to 0 when the
    // cursor reaches loopPoint.
    if (entry->playType == SOUNDPLAY_LOOP) {
        entry->currentPart = 0;
        entry->loopStartBytes = 0;
        entry->loopPending = 1;
        entry->loopPoint = NextLockedOffset(areas);
        entry->positionInPart = 0;
        SeekConvertedSound(&entry->parts[0].converter, 0);
        return 0;
    }
    // The last part stays current until the cursor passes the end and the stream resets.
    entry->currentPart = entry->partCount - 1;
    entry->endReached = 1;
    // endPosition is where the data stops in the buffer. cursorAtEnd and endPosition let
    // RefillAfterEnd tell when the cursor has played past it, and 1/8 second of silence follows
    // the data.
    entry->endPosition = NextLockedOffset(areas);
    entry->cursorAtEnd = cursor;
    const STREAMGEOMETRY g = GeometryOf(entry);
    FillLockedAreaWithSilence(&entry->format, areas, static_cast<std::uint32_t>(StepBytes(g)));
    return -1;
}

int UpdateStreamPlayedBytes(int handle, std::int64_t cursor, int fromJob) {
    SOUNDRECORD* entry = FindSoundEntry(handle, fromJob);
    if (entry == nullptr || entry->streamFlag == 0 || entry->active == 0) return 0;
    SOUNDBUFFER* buffer = nullptr;
    if (ClaimStreamBuffer(handle, entry, &buffer, 0) != 0) return 0;
    const std::uint32_t now =
        cursor == kCurrentCursor ? ReadPlayCursor(buffer) : static_cast<std::uint32_t>(cursor);
    const std::uint32_t last = entry->lastCursor;
    // A cursor that has not moved changes nothing.
    if (now == last) return 0;
    const std::uint32_t bufferBytes = static_cast<std::uint32_t>(entry->streamBufferBytes);
    // A smaller cursor is taken as exactly one wrap, so calls must come less than one buffer
    // apart.
    const bool wrapped = now < last;
    if (entry->loopPending != 0) {
        const std::uint32_t loopPoint = entry->loopPoint;
        // The loop point must lie in (last, now], or across the wrap in (last, end) or [0, now).
        const bool passed =
            wrapped ? (last < loopPoint || loopPoint < now) : (last < loopPoint && loopPoint <= now);
        if (passed) {
            const std::uint32_t sinceLoop =
                loopPoint <= now ? now - loopPoint : bufferBytes - loopPoint + now;
            // The count restarts from the loop's start. With loopStartBytes 88200, loopPoint
            // 150000 and now 160000, the result is 98200.
            entry->playedBytes = entry->loopStartBytes + static_cast<std::int32_t>(sinceLoop);
            entry->loopPending = 0;
            entry->lastCursor = now;
            return 0;
        }
    }
    // With a 176400-byte buffer, moving from 170000 to 4000 adds 10400.
    entry->playedBytes += static_cast<std::int32_t>(wrapped ? now + bufferBytes - last : now - last);
    entry->lastCursor = now;
    return 0;
}

}  // namespace vorna
