// The movie table, its entries' deletion, and the movie system's place in activation.
#include "core/activation/activation.h"
#include "core/file/file_system.h"
#include "core/handle/handle_types.h"
#include "core/memory/tracked_memory.h"
#include "movie/handle/movie_record.h"
#include "platform/os/file.h"
#include "sound/sound_handle.h"

namespace vorna {

// setUp gates GetMovieRecord, ForEachMovie and OpenMovieFile.
MOVIESYSTEM g_movieSystem;

namespace {

int InitMovieEntry(HANDLEHEAD* entry) {
    // Every new entry starts without sound, so that FreeMovieEntry and the soundHandle checks skip
    // it when opening failed early.
    reinterpret_cast<MOVIERECORD*>(entry)->soundHandle = -1;
    return 0;
}

}  // namespace

// Fails when already set up; installs the hooks through which activation pauses and resumes all
// movies.
int StartUpMovieSystem() {
    if (g_movieSystem.setUp != 0) return -1;
    if (SetUpHandleTableOfType(&g_movieSystem.table, HTYPE_MOVIE, sizeof(MOVIERECORD), InitMovieEntry,
                               FreeMovieEntry) != 0) {
        return -1;
    }
    g_movieSystem.setUp = 1;
    g_activationHooks.pauseAllMovies = PauseAllMovies;
    g_activationHooks.resumeAllMovies = ResumeAllMovies;
    return 0;
}

int ShutDownMovieSystem() {
    if (g_movieSystem.setUp == 0) return -1;
    // The hooks go before the table, so that activation no longer walks a table that is being shut
    // down.
    g_activationHooks.pauseAllMovies = nullptr;
    g_activationHooks.resumeAllMovies = nullptr;
    g_movieSystem.setUp = 0;
    return ShutDownHandleTable(&g_movieSystem.table);
}

int CheckMovieSystemReady() {
    return g_movieSystem.setUp != 0 ? 0 : -1;
}

// Called by the handle table for each freed entry; each resource is released and its field reset,
// so a record with only some parts opened is handled.
int FreeMovieEntry(HANDLEHEAD* entry) {
    auto* movie = reinterpret_cast<MOVIERECORD*>(entry);
    if (movie->theora != 0) {
        CloseTheoraMovie(movie->decoder);
        movie->decoder = nullptr;
        if (movie->fileStream != 0) CloseStream(movie->fileStream);
        movie->fileStream = 0;
    }
    if (movie->soundHandle >= 0) RemoveSoundHandle(movie->soundHandle);
    movie->soundHandle = -1;
    // The graph's streaming thread ends before the renderer it delivers to goes.
    plat::ReleaseMediaGraph(movie->graph);
    movie->graph = nullptr;
    if (movie->temporaryCopy != 0) plat::DeleteFileAtPath(movie->fileName);
    movie->temporaryCopy = 0;
    DeleteMovieRenderer(movie->renderer);
    movie->renderer = nullptr;
    // Once frameBorrowed is set, frameImage only views the renderer's buffer, which
    // DeleteMovieRenderer has already freed.
    if (movie->frameBorrowed == 0) FreePixelImage(&movie->frameImage);
    return 0;
}

MOVIERECORD* GetMovieRecord(int handle) {
    if (g_movieSystem.setUp == 0) return nullptr;
    // Null when the system is not set up or CheckHandle rejects the handle.
    return reinterpret_cast<MOVIERECORD*>(CheckHandle(&g_movieSystem.table, handle));
}

int RemoveMovieHandle(int handle) {
    return FreeHandle(&g_movieSystem.table, handle);
}

int InitMovieLoadParams(std::int32_t* movieParam) {
    *movieParam = g_movieSystem.loadAlphaInRightHalf;
    return 0;
}

}  // namespace vorna
