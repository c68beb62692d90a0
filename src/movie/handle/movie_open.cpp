// Opening a movie: an Ogg Theora file through the engine's own player with its Vorbis stream as a stream
// sound, anything else through the media-graph path into a new MovieRenderer with its audio as a sound.
#include <string>

#include "core/file/full_path.h"
#include "core/file/temp_file.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/system/clock.h"
#include "movie/handle/movie_record.h"
#include "platform/os/file.h"
#include "platform/os/temp_file.h"
#include "platform/os/text_codec.h"
#include "sound/sound_converter.h"
#include "sound/sound_handle.h"
#include "sound/sound_system.h"

namespace vorna {

namespace {

// Size of the wave format block handed to BuildWaveImage with the decoded audio.
constexpr int kWaveFormatBytes = 18;
// One buffer of this size is reused for every read of the temporary copy.
constexpr std::size_t kCopyPieceBytes = 1048576;

// The Vorbis stream of a Theora file, streamed from the file itself; -1 when it has none.
int LoadTheoraSound(const char* path, int calledFromJob) {
    SOUNDLOADPARAMS params{};
    CopySoundLoadSettings(&params);
    params.createType = SOUNDCREATE_STREAM_FILE;
    params.disableMask = ~SOUNDCONV_SKIP_OGG;
    params.vorbisfileChoice = 1;
    return StartSoundLoad(&params, path, 1, -1, 0, calledFromJob);
}

// Returns false so that OpenMovieFile falls back to the media graph; the stream is closed again
// when the Theora decoder refuses it.
bool OpenWithTheora(MOVIERECORD* movie, const char* path, int* width, int* height, int calledFromJob) {
    movie->fileStream = OpenStream(path, 0, 0, 0);
    if (movie->fileStream == 0) return false;
    movie->decoder = OpenTheoraMovie(GetFileStreamOps(), movie->fileStream, kMovieFrameStock);
    if (movie->decoder == nullptr) {
        CloseStream(movie->fileStream);
        movie->fileStream = 0;
        return false;
    }
    // Set only once the decoder exists, because FreeMovieEntry closes the decoder and stream only
    // for records marked as Theora.
    movie->theora = 1;
    // A missing or failed sound does not fail the movie; with soundHandle -1 the frame is timed
    // from the microsecond clock instead.
    movie->soundHandle = LoadTheoraSound(path, calledFromJob);
    QueryTheoraInfo(movie->decoder, nullptr, nullptr, &movie->width, &movie->height);
    // The callback copies from the decoder's own frame image, so no separate frame buffer is kept
    // for Theora.
    movie->framePointer = GetTheoraFrameImage(movie->decoder);
    if (width != nullptr) *width = movie->width;
    if (height != nullptr) *height = movie->height;
    return true;
}

// The decoded audio as an ordinary sound handle; -1 without a sound device or on failure.
int LoadMediaSound(const plat::MediaAudio& audio, int calledFromJob) {
    if (!HasSoundDevice() || audio.pcm.size() > kMaxMovieSoundBytes) return -1;
    std::uint8_t* image = nullptr;
    std::int32_t imageBytes = 0;
    if (BuildWaveImage(&image, &imageBytes, &audio.format, kWaveFormatBytes, audio.pcm.data(),
                       static_cast<std::int32_t>(audio.pcm.size())) != 0) {
        return -1;
    }
    // A failed allocation gives a negative handle, which skips the load and is returned as is
    // after the image is freed.
    const int handle = AllocateHandle(&g_soundSystem.soundTable, -1);
    SOUNDLOADPARAMS params{};
    CopySoundLoadSettings(&params);
    params.createType = SOUNDCREATE_MEMORY;
    if (handle >= 0 &&
        LoadSoundFromMemoryImage(handle, &params, image, imageBytes, 1, -1, calledFromJob) != 0) {
        FreeHandle(&g_soundSystem.soundTable, handle);
        FreeTrackedMemory(image);
        return -1;
    }
    // The wave image is freed on every path, success included.
    FreeTrackedMemory(image);
    return handle;
}

// The file read through the file layer (which reaches into archives) and written to a temporary file the
// media libraries can open; false when no copy was made. A short write ends the copy early.
bool CopyToTemporaryFile(const char* path, char* copyPath) {
    const STREAMVALUE stream = OpenStream(path, 0, 0, 0);
    if (stream == 0) return false;
    // copyPath receives the temporary file's host path, which the caller plays and later deletes.
    const int file = MakeTempFile(copyPath);
    void* piece = file >= 0 ? AllocTrackedMemory(kCopyPieceBytes, __FILE__, __LINE__) : nullptr;
    if (piece != nullptr) {
        for (;;) {
            const std::size_t got = ReadStream(piece, 1, kCopyPieceBytes, stream);
            // The loop ends at end of stream or at the first short write; a partial copy still
            // counts as made.
            if (got == 0 || plat::WriteToFile(file, piece, got) != static_cast<std::int64_t>(got)) break;
        }
        FreeTrackedMemory(piece);
    }
    CloseStream(stream);
    // The stream is closed before this check, so a failed temporary file leaks nothing.
    if (file < 0) return false;
    plat::CloseFile(file);
    return true;
}

// Every render goes through the same renderer, clock and the system's pixel and sound limits.
plat::MediaGraph* RenderWithLimits(MOVIERECORD* movie, const char* hostPath,
                                   plat::MediaRenderFailure* failure) {
    return plat::RenderMediaFile(hostPath, movie->renderer, GetMicrosecondClock, g_movieSystem.mediaLimits,
                                 failure);
}

// The graph over the file itself, else over a temporary copy of it; null when neither plays.
plat::MediaGraph* RenderMovieFile(MOVIERECORD* movie, const char* path, plat::MediaRenderFailure* failure) {
    char fullPath[kMaxPath];
    if (ResolveFullPath(path, fullPath, nullptr) == 0) {
        // The resolved path is in the Shift-JIS code page; the media libraries take UTF-8.
        const std::string hostPath = plat::ToUtf8(plat::kCodePageShiftJis, fullPath);
        plat::MediaGraph* graph = RenderWithLimits(movie, hostPath.c_str(), failure);
        // A file the media libraries have read is refused the same from a copy.
        if (graph != nullptr || *failure != plat::MediaRenderFailure::NoMovingPicture) return graph;
    }
    // Reached when the path does not resolve to a host file, for example inside an archive, or
    // when the direct render found no moving picture.
    if (!CopyToTemporaryFile(path, movie->fileName)) return nullptr;
    // Set before rendering and cleared with the file's deletion on failure; on success
    // FreeMovieEntry deletes the copy.
    movie->temporaryCopy = 1;
    plat::MediaGraph* graph = RenderWithLimits(movie, movie->fileName, failure);
    if (graph == nullptr) {
        plat::DeleteFileAtPath(movie->fileName);
        movie->temporaryCopy = 0;
    }
    return graph;
}

// Three failures get a specific line first; every failure then gets the common "could not open"
// line.
void LogRenderFailure(plat::MediaRenderFailure failure, const char* path) {
    switch (failure) {
        case plat::MediaRenderFailure::NoMovingPicture:
            WriteLogFormat("ファイル %s には動画のストリームがありません", path);
            break;
        case plat::MediaRenderFailure::PictureTooLarge:
            WriteLogFormat("ムービーファイル %s の画像サイズが画素数の上限を超えています", path);
            break;
        case plat::MediaRenderFailure::NoFrame:
            WriteLogFormat("ムービーファイル %s の画像を画素数の上限内で復号できませんでした", path);
            break;
        case plat::MediaRenderFailure::None:
        case plat::MediaRenderFailure::TypeRefused:
            break;
    }
    WriteLogText("ファイル:");
    WriteLogText(path);
    WriteLogText(" が開けませんでした\n");
}

// On TooLong the movie plays without sound; soundHandle keeps the -1 that InitMovieEntry gave it.
void TakeMediaSound(MOVIERECORD* movie, const char* path, int calledFromJob) {
    plat::MediaAudio audio;
    switch (plat::TakeMediaAudio(movie->graph, &audio)) {
        case plat::MediaAudioResult::Taken:
            movie->soundHandle = LoadMediaSound(audio, calledFromJob);
            break;
        case plat::MediaAudioResult::TooLong:
            WriteLogFormat("ムービーファイル %s の音声は長すぎるため再生しません", path);
            break;
        case plat::MediaAudioResult::None:
            break;
    }
}

}  // namespace

int OpenMovieWithMediaGraph(MOVIERECORD* movie, const char* path, int* width, int* height,
                            int calledFromJob) {
    movie->frameImage.pixels = nullptr;
    movie->frameDelivered = 0;
    int result = 0;
    movie->renderer = CreateMovieRendererFilter(&result);
    if (movie->renderer == nullptr) {
        WriteLogText("Could not add renderer filter to graph!\n");
        // On any failure the renderer stays on the record; OpenMovieFile removes the handle, and
        // FreeMovieEntry deletes it.
        return -1;
    }
    plat::MediaRenderFailure failure = plat::MediaRenderFailure::None;
    movie->graph = RenderMovieFile(movie, path, &failure);
    if (movie->graph == nullptr) {
        LogRenderFailure(failure, path);
        return -1;
    }
    movie->duration = plat::GetMediaDuration(movie->graph);
    // A zero duration is replaced by kMovieDefaultDuration.
    if (movie->duration == 0) movie->duration = kMovieDefaultDuration;
    movie->stopPosition = plat::GetMediaStopPosition(movie->graph);
    TakeMediaSound(movie, path, calledFromJob);
    // The size comes from the renderer, which its SetMediaType has set while the graph was built.
    movie->width = movie->renderer->width;
    movie->height = movie->renderer->height;
    if (width != nullptr) *width = movie->width;
    if (height != nullptr) *height = movie->height;
    return 0;
}

int OpenMovieFile(const std::int32_t* alphaInRightHalf, const char* path, int* width, int* height,
                  int calledFromJob) {
    // -1 before StartUpMovieSystem, for a null path, or when the table has no free handle.
    if (g_movieSystem.setUp == 0 || path == nullptr) return -1;
    const int handle = AllocateHandle(&g_movieSystem.table, -1);
    if (handle < 0) return -1;
    MOVIERECORD* movie = GetMovieRecord(handle);
    movie->alphaInRightHalf = alphaInRightHalf != nullptr ? *alphaInRightHalf : 0;
    // Theora is tried first; only a file it cannot decode goes to the media graph.
    if (!OpenWithTheora(movie, path, width, height, calledFromJob)) {
        if (OpenMovieWithMediaGraph(movie, path, width, height, calledFromJob) != 0) {
            WriteLogText("ムービーファイルオープン処理時にエラーが発生しました\n");
            RemoveMovieHandle(handle);
            return -1;
        }
        // The frame image is filled by DeliverRendererFrame as a view of the renderer's buffer.
        movie->framePointer = &movie->frameImage;
    }
    // Every movie opens paused, with play type 1 and resume cleared, so ResumeAllMovies leaves it
    // alone until it is first played.
    movie->stopped = 1;
    movie->playType = 1;
    movie->resume = 0;
    return handle;
}

}  // namespace vorna
