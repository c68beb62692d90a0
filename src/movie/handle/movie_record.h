// Movie handles (HTYPE_MOVIE, at most 100): a movie file played into a graph. Ogg Theora files play
// through the engine's Theora player with their Vorbis audio as a stream sound of the same file; every
// other file plays through the media-graph path into the engine's MovieRenderer, its audio as a sound
// handle. A movie is opened paused; each draw of its graph advances it to the frame its clock asks for and
// hands the frame to its frame callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/file/file_system.h"
#include "core/handle/handle_table.h"
#include "movie/renderer/movie_renderer.h"
#include "movie/theora/theora_decoder.h"
#include "platform/codec/media_graph.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

inline constexpr int MOVIEPLAY_LOOP_BIT = 0x2;
// The duration reported for a graph that reports none, in 100 ns units.
inline constexpr std::int64_t kMovieDefaultDuration = 166666;

// A media-graph movie's picture is held several times over (decoded, converted, in its graph) and each
// frame is converted: a file that declares more pixels is refused rather than trusted.
inline constexpr std::int64_t kMaxMoviePixels = std::int64_t{4096} * 4096;
// Its decoded audio becomes one sound image, whose size must stay a 32-bit count.
inline constexpr std::size_t kMaxMovieSoundBytes = std::numeric_limits<std::int32_t>::max() / 2;

struct MOVIERECORD;
using MOVIEFRAMECALLBACK = void (*)(MOVIERECORD* movie, int userData);

struct MOVIERECORD {
    HANDLEHEAD head;
    std::int32_t playType;  // of the last play; 1 after opening
    std::int32_t theora;
    THEORADECODER* decoder;
    std::int64_t startTime;    // microsecond clock at which frame 0 would have been shown (Theora)
    STREAMVALUE fileStream;    // Theora
    std::int32_t soundHandle;  // the movie's audio, -1 = none
    plat::MediaGraph* graph;
    MovieRenderer* renderer;
    std::int64_t duration;       // 100 ns units
    std::int32_t temporaryCopy;  // the graph plays a temporary copy of the file (one inside an archive)
    char fileName[kMaxPath];     // the host path of that copy
    std::int64_t stopPosition;   // 100 ns units
    std::int32_t lastFrameTime;  // milliseconds of movie time at the last Theora frame change
    std::int32_t width;
    std::int32_t height;
    std::int32_t alphaInRightHalf;
    std::int32_t resume;   // play again when all movies are resumed
    std::int32_t stopped;  // 1 paused or ended, 0 playing
    std::int32_t frameDelivered;
    PIXELIMAGE frameImage;  // media graph: a view of the renderer's frame buffer
    std::int32_t frameBorrowed;
    PIXELIMAGE* framePointer;  // what the callback copies
    MOVIEFRAMECALLBACK frameCallback;
    std::int32_t callbackData;
};

struct MOVIESYSTEM {
    HANDLETABLE table;
    std::int32_t setUp;
    std::int32_t loadAlphaInRightHalf;  // copied into every graph load
    plat::MediaLimits mediaLimits{kMaxMoviePixels, kMaxMovieSoundBytes};
};

extern MOVIESYSTEM g_movieSystem;

int StartUpMovieSystem();
int ShutDownMovieSystem();
int CheckMovieSystemReady();

int OpenMovieFile(const std::int32_t* alphaInRightHalf, const char* path, int* width, int* height,
                  int calledFromJob);
int OpenMovieWithMediaGraph(MOVIERECORD* movie, const char* path, int* width, int* height, int calledFromJob);
int PlayMovieHandle(int handle, int playType, int resumeOnly);
int PauseMovieHandle(int handle, int keepResume);
int PauseAllMovies();
int ResumeAllMovies();
int AdvanceMovieFrame(int handle);
int SetMovieFrameCallback(int handle, MOVIEFRAMECALLBACK callback, int userData);
int RequestMovieFrameRefresh(int handle);
int RemoveMovieHandle(int handle);
MOVIERECORD* GetMovieRecord(int handle);
int InitMovieLoadParams(std::int32_t* movieParam);
int FreeMovieEntry(HANDLEHEAD* entry);

}  // namespace vorna
