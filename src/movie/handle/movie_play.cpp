// Playing and pausing movies, alone or all at once around the application's activation.
#include "core/system/clock.h"
#include "movie/handle/movie_record.h"
#include "sound/sound_handle.h"

namespace vorna {

namespace {

// The movie time of the shown Theora frame, so that playing on continues from it.
std::int64_t TheoraShownTimeUs(const MOVIERECORD* movie) {
    // The frame period is truncated to whole microseconds, then multiplied by the shown frame: at
    // 30 frames per second, frame 90 gives 33333 × 90 = 2999970 µs; 0 when the rate is unknown.
    double rate = 0;
    QueryTheoraInfo(movie->decoder, &rate, nullptr, nullptr, nullptr);
    if (rate <= 0) return 0;
    return static_cast<std::int64_t>(1000000.0 / rate) * GetTheoraFrameNumber(movie->decoder);
}

// Walks the slots from the lowest to the highest index while any entry lives, passing each live
// entry's handle; -1 when the system is not set up.
template <typename Operation>
int ForEachMovie(Operation operation) {
    if (g_movieSystem.setUp == 0) return -1;
    HANDLETABLE& table = g_movieSystem.table;
    for (int index = table.lowestIndex; table.liveCount > 0 && index <= table.highestIndex; ++index) {
        if (table.slots[index] != nullptr) operation(table.slots[index]->handle);
    }
    return 0;
}

}  // namespace

int PlayMovieHandle(int handle, int playType, int resumeOnly) {
    MOVIERECORD* movie = GetMovieRecord(handle);
    if (movie == nullptr) return -1;
    // -1 reuses the last play type and 0 becomes 1.
    if (playType == -1) playType = movie->playType;
    if (playType == 0) playType = 1;
    // A playing movie is left as it is; with resumeOnly 1 only movies paused with resume kept are
    // restarted.
    if (movie->stopped == 0 || (resumeOnly == 1 && movie->resume == 0)) return 0;
    if (movie->theora != 0) {
        // startTime is moved back by the shown frame's time, so the clock continues from that
        // frame rather than from frame 0.
        movie->startTime = static_cast<std::int64_t>(GetMicrosecondClock()) - TheoraShownTimeUs(movie);
    } else {
        plat::RunMediaGraph(movie->graph);
    }
    if (movie->soundHandle >= 0) PlaySoundHandle(movie->soundHandle, playType, 0);
    movie->stopped = 0;
    movie->playType = playType;
    movie->resume = 1;
    return 0;
}

int PauseMovieHandle(int handle, int keepResume) {
    MOVIERECORD* movie = GetMovieRecord(handle);
    if (movie == nullptr) return -1;
    if (movie->stopped != 0) return 0;
    if (movie->soundHandle >= 0) StopSoundHandle(movie->soundHandle);
    if (movie->theora != 0) {
        // One last advance brings the shown frame up to the clock, which the next play resumes
        // from.
        AdvanceMovieFrame(handle);
    } else if (movie->graph != nullptr) {
        plat::PauseMediaGraph(movie->graph);
    }
    movie->stopped = 1;
    // Activation passes 1 so that resume survives and ResumeAllMovies can restart the movie.
    if (keepResume != 1) movie->resume = 0;
    return 0;
}

int PauseAllMovies() {
    return ForEachMovie([](int handle) { PauseMovieHandle(handle, 1); });
}

int ResumeAllMovies() {
    return ForEachMovie([](int handle) { PlayMovieHandle(handle, -1, 1); });
}

int SetMovieFrameCallback(int handle, MOVIEFRAMECALLBACK callback, int userData) {
    MOVIERECORD* movie = GetMovieRecord(handle);
    if (movie == nullptr) return -1;
    movie->frameCallback = callback;
    movie->callbackData = userData;
    return 0;
}

int RequestMovieFrameRefresh(int handle) {
    MOVIERECORD* movie = GetMovieRecord(handle);
    if (movie == nullptr) return -1;
    // Only Theora movies have anything to mark; for others this returns 0 with no effect.
    if (movie->theora != 0) MarkTheoraFrameDirty(movie->decoder);
    return 0;
}

}  // namespace vorna
