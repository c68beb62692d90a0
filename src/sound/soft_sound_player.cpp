/*
 * Writes each player's ring contents into its looping sound buffer ahead of the play cursor.
 * FeedSoftSoundPlayer reads the play cursor and checks whether it crossed the recorded starve
 * position. Only when the cursor has entered the window of leadBytes behind writePosition does it
 * lock from writePosition, fill with ring data then silence, and advance writePosition.
 * NoteStarvation records where ring data ran out and drops that record once data comes again after
 * the cursor passed it. UpdateSoftSoundPlayers walks the player list between its head and tail
 * sentinels under the soft-sound lock.
 */
#include "sound/soft_sound_player.h"

#include <algorithm>
#include <cstring>

namespace vorna {

namespace {

constexpr std::int32_t kNoStarvePosition = -1;
constexpr std::uint8_t kSilence8Bit = 127;

// Folds an offset at most one buffer length out of range back in. With bufferBytes 1000, -200
// becomes 800 and 1100 becomes 100, but -1200 would stay out of range.
std::int32_t Wrap(std::int32_t offset, std::int32_t bufferBytes) {
    if (offset < 0) return offset + bufferBytes;
    return offset >= bufferBytes ? offset - bufferBytes : offset;
}

// The cursor moved from the last check over the starve position (also across the buffer's wrap).
bool HasPassedStarvePosition(const SOFTSOUNDRECORD& entry, std::int32_t cursor) {
    const std::int32_t last = entry.lastCursor;
    const std::int32_t starve = entry.starvePosition;
    // Without a wrap, the cursor must have moved and the starve position must lie in [last,
    // cursor]. After a wrap it passed if starve is at or after last, or at or before cursor. For
    // example last 900, cursor 100 and starve 50 count as passed.
    if (last <= cursor) return last < cursor && last <= starve && starve <= cursor;
    return starve >= last || cursor >= starve;
}

void WatchStarvePosition(SOFTSOUNDRECORD* entry, std::int32_t cursor) {
    // Nothing is watched without a starve position, and once set the starved flag stays until
    // NoteStarvation clears it.
    if (entry->starvePosition == kNoStarvePosition || entry->starved != 0) return;
    if (HasPassedStarvePosition(*entry, cursor)) {
        entry->starved = 1;
    } else {
        // lastCursor advances only while the point is not yet passed, so each check covers the
        // whole stretch since the previous one.
        entry->lastCursor = cursor;
    }
}

// The cursor lies between the refill point and the write position, going round the buffer from the first.
bool IsCursorInRefillRange(std::int32_t refill, std::int32_t write, std::int32_t cursor) {
    // Same wrap rule as the starve test. With refill 900, write 100 and cursor 950, the cursor is
    // in range.
    if (refill <= write) return refill <= cursor && cursor <= write;
    return cursor >= refill || cursor <= write;
}

void NoteStarvation(SOFTSOUNDRECORD* entry, std::int32_t cursor, std::int32_t dataFrames,
                    std::int32_t silenceFrames) {
    const std::int32_t blockAlign = entry->format.blockAlign;
    // The first feed that writes silence records the byte just after its last data frame as the
    // starve position.
    if (silenceFrames > 0 && entry->starvePosition == kNoStarvePosition) {
        entry->starvePosition = Wrap(entry->writePosition + dataFrames * blockAlign, entry->bufferBytes);
        entry->lastCursor = cursor;
        entry->starved = 0;
    }
    // Data arriving after the cursor passed the starve point resets the whole watch.
    if (entry->starved != 0 && dataFrames > 0) {
        entry->starved = 0;
        entry->lastCursor = 0;
        entry->starvePosition = kNoStarvePosition;
    }
}

// The ring's frames first, then silence, into the two areas of one lock.
void WriteFrames(SOFTSOUNDRECORD* entry, std::uint8_t* const areas[2], const std::uint32_t sizes[2],
                 std::int32_t dataBytes) {
    const std::uint8_t silence = entry->format.bitsPerSample == 8 ? kSilence8Bit : 0;
    for (int i = 0; i < 2; ++i) {
        if (areas[i] == nullptr) continue;
        const auto size = static_cast<std::int32_t>(sizes[i]);
        const std::int32_t data = std::min(dataBytes, size);
        if (data > 0) ReadRingBuffer(&entry->ring, areas[i], data, 0);
        // The rest of each area becomes silence. dataBytes carries what area 1 could not take over
        // to area 2.
        std::memset(areas[i] + data, silence, static_cast<std::size_t>(size - data));
        dataBytes -= data;
    }
}

}  // namespace

int FeedSoftSoundPlayer(SOFTSOUNDRECORD* entry) {
    if (g_soundSystem.initialised.load() == 0) return -1;
    if (entry->active == 0) return 0;
    std::uint32_t playCursor = 0;
    std::uint32_t writeCursor = 0;
    if (ReadSoundBufferPosition(&entry->buffer, &playCursor, &writeCursor) != 0) return -1;
    const auto cursor = static_cast<std::int32_t>(playCursor);
    WatchStarvePosition(entry, cursor);
    // Feeding happens only while the play cursor lies within leadBytes behind writePosition, that
    // is, when less than leadBytes of written data remain ahead of it.
    const std::int32_t refill = Wrap(entry->writePosition - entry->leadBytes, entry->bufferBytes);
    if (!IsCursorInRefillRange(refill, entry->writePosition, cursor)) return 0;
    const std::int32_t blockAlign = entry->format.blockAlign;
    const std::int32_t distance = Wrap(cursor - refill, entry->bufferBytes);
    // One lock cannot hold more than the whole buffer.
    const std::int32_t frames = std::min(entry->leadBytes + distance, entry->bufferBytes) / blockAlign;
    if (frames == 0) return 0;
    // Ring frames are used only up to what is stored; the rest of the lock becomes silence.
    const std::int32_t dataFrames = std::min(frames, entry->storedFrames);
    void* areas[2] = {nullptr, nullptr};
    std::uint32_t sizes[2] = {0, 0};
    if (LockSoundBuffer(static_cast<std::uint32_t>(entry->writePosition), &entry->buffer,
                        static_cast<std::uint32_t>(frames * blockAlign), &areas[0], &sizes[0], &areas[1],
                        &sizes[1]) != 0) {
        return -1;
    }
    // This must run before writePosition advances, because the starve position is computed from
    // the old write position.
    NoteStarvation(entry, cursor, dataFrames, frames - dataFrames);
    entry->storedFrames -= dataFrames;
    std::uint8_t* const bytes[2] = {static_cast<std::uint8_t*>(areas[0]),
                                    static_cast<std::uint8_t*>(areas[1])};
    WriteFrames(entry, bytes, sizes, dataFrames * blockAlign);
    UnlockSoundBuffer(&entry->buffer, areas[0], sizes[0], areas[1], sizes[1]);
    entry->writePosition = Wrap(entry->writePosition + frames * blockAlign, entry->bufferBytes);
    return 0;
}

int UpdateSoftSoundPlayers() {
    if (!HasSoundDevice()) return -1;
    SoftSoundLockScope lock;
    HANDLELINK* node = g_soundSystem.playerListHead.next;
    // The loop stops at the tail sentinel or at a null link.
    for (; node != nullptr && node != &g_soundSystem.playerListTail; node = node->next) {
        auto* entry = static_cast<SOFTSOUNDRECORD*>(node->entry);
        // Each player's result is ignored, so one failing buffer does not stop the others.
        if (entry->active != 0) FeedSoftSoundPlayer(entry);
    }
    return 0;
}

}  // namespace vorna
