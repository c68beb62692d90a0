// The step every draw of a movie graph makes: the movie moved to the frame its clock asks for, and the
// frame handed to the movie's frame callback.
#include "core/system/clock.h"
#include "movie/handle/movie_record.h"
#include "sound/sound_handle.h"

namespace vorna {

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1000000;
constexpr std::int64_t kMicrosecondsPerMillisecond = 1000;

// The frame the clock asks for: from the sound's play position when the movie has a sound, else from
// the microsecond clock, wrapping when looping and holding the last frame otherwise.
std::int64_t WantedTheoraFrame(const MOVIERECORD* movie, double rate, std::int64_t frames,
                               std::int64_t* timeUs) {
    if (movie->soundHandle >= 0) {
        *timeUs =
            static_cast<std::int64_t>(GetSoundPlayTimeMs(movie->soundHandle)) * kMicrosecondsPerMillisecond;
        const auto frame =
            static_cast<std::int64_t>(static_cast<double>(*timeUs) * rate / kMicrosecondsPerSecond);
        return frame >= frames ? frames - 1 : frame;
    }
    *timeUs = static_cast<std::int64_t>(GetMicrosecondClock()) - movie->startTime;
    const auto frame =
        static_cast<std::int64_t>(static_cast<double>(*timeUs) * rate / kMicrosecondsPerSecond);
    if (frame < frames) return frame < 0 ? 0 : frame;
    return (movie->playType & MOVIEPLAY_LOOP_BIT) != 0 ? frame % frames : frames - 1;
}

void AdvanceTheoraMovie(MOVIERECORD* movie) {
    double rate = 0;
    std::int64_t frames = 0;
    QueryTheoraInfo(movie->decoder, &rate, &frames, nullptr, nullptr);
    if (rate <= 0 || frames <= 0) return;
    std::int64_t timeUs = 0;
    const std::int64_t wanted = WantedTheoraFrame(movie, rate, frames, &timeUs);
    const int shown = GetTheoraFrameNumber(movie->decoder);
    if (wanted != shown) {
        const std::int64_t step = wanted - shown;
        AdvanceTheoraFrame(movie->decoder, static_cast<int>(step < 0 ? step + frames : step));
        movie->lastFrameTime = static_cast<std::int32_t>(timeUs / kMicrosecondsPerMillisecond);
    } else if (wanted == frames - 1 && movie->soundHandle < 0 &&
               (movie->playType & MOVIEPLAY_LOOP_BIT) == 0) {
        // The last frame of a movie that does not loop: it has ended and stays on that frame.
        movie->resume = 0;
        movie->stopped = 1;
    }
}

void DeliverTheoraFrame(MOVIERECORD* movie, int handle) {
    if (movie->stopped == 0) AdvanceTheoraMovie(movie);
    if (movie->frameCallback == nullptr) return;
    movie->frameCallback(movie, movie->callbackData);
    // The callback may have deleted the movie (its graph went with it).
    if (GetMovieRecord(handle) == movie) movie->frameDelivered = 1;
}

// The renderer's frame as the frame image, read under the renderer's frame lock.
void DeliverRendererFrame(MOVIERECORD* movie) {
    MovieRenderer* renderer = movie->renderer;
    if (renderer->frameReady.exchange(0) == 0 || movie->frameCallback == nullptr) return;
    const std::lock_guard lock(renderer->frameLock);
    PIXELIMAGE& image = movie->frameImage;
    image = PIXELIMAGE{};
    if (renderer->subtypeIndex == RENDERSUBTYPE_RGB24) {
        MakeFormatRGB24(&image.format);
    } else {
        MakeFormatXRGB8(&image.format);
    }
    image.width = renderer->width;
    image.height = renderer->height;
    image.pitch = renderer->pitch;
    image.pixels = renderer->frameBuffer;
    movie->frameBorrowed = 1;
    movie->framePointer = &image;
    movie->frameCallback(movie, movie->callbackData);
    movie->frameDelivered = 1;
}

// At the stop position a looping movie starts again, any other one ends.
void FollowMediaGraphEnd(MOVIERECORD* movie) {
    if (movie->stopped != 0 || plat::GetMediaCurrentPosition(movie->graph) < movie->stopPosition) return;
    if ((movie->playType & MOVIEPLAY_LOOP_BIT) != 0) {
        plat::RewindMediaGraph(movie->graph);
        if (movie->soundHandle >= 0) PlaySoundHandle(movie->soundHandle, movie->playType, 1);
        return;
    }
    movie->resume = 0;
    movie->stopped = 1;
    plat::PauseMediaGraph(movie->graph);
}

}  // namespace

int AdvanceMovieFrame(int handle) {
    MOVIERECORD* movie = GetMovieRecord(handle);
    if (movie == nullptr) return -1;
    if (movie->theora != 0) {
        DeliverTheoraFrame(movie, handle);
        return 0;
    }
    if (movie->renderer == nullptr || movie->graph == nullptr) return 0;
    DeliverRendererFrame(movie);
    FollowMediaGraphEnd(movie);
    return 0;
}

}  // namespace vorna
