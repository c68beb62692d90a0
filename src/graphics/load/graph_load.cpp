// Single graph loads: one graph from a file, a file image in memory, bitmaps or pixel images, built at once
// or by a background-loading job, its restore data kept once its pixels are in.
#include "graphics/load/graph_load.h"

#include "core/file/file_system.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/inactive_wait.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "graphics/image/image_signature.h"
#include "graphics/load/graph_build.h"
#include "graphics/load/load_images.h"
#include "graphics/load/load_job.h"

namespace vorna {

namespace {

// A zero-filled record with the settings part of the caller's.
GRAPHLOADPARAMS TakeSettings(const GRAPHLOADPARAMS* record) {
    GRAPHLOADPARAMS load{};
    load.imageParams = record->imageParams;
    load.movieParam = record->movieParam;
    load.build = record->build;
    load.noRestoreData = record->noRestoreData;
    return load;
}

int FailLoad(GRAPHLOADPARAMS* record, bool handleMadeHere) {
    if (handleMadeHere) RemoveGraphHandle(record->graph);
    record->graph = -1;
    return -1;
}

int LoadedResult(const GRAPHLOADPARAMS* record) {
    return record->existing != 0 ? 0 : record->graph;
}

// No image came of the path: a missing file is named as missing; one that opens is tried as a movie (the
// movie layer's fall-back), and counts as not loaded when that fails too or no movie layer is there. A
// file that carries an image format's signature is a damaged image, never a movie: the media libraries
// would read many of them as one-picture streams.
int ReportNoImage(GRAPHLOADPARAMS* record, int inJob) {
    if (record->path == nullptr) return -1;
    const STREAMVALUE stream = OpenStream(record->path, 0, 0, 0);
    if (stream == 0) return WriteLogFormat("画像ファイル %s がありません", record->path);
    std::uint8_t head[kImageSignatureBytes];
    const std::size_t headBytes = ReadStream(head, 1, sizeof(head), stream);
    CloseStream(stream);
    if (record->existing != 0 || g_engineHooks.openMovieAsGraph == nullptr) return LogFailedFileLoad(record);
    if (HasImageSignature(head, headBytes)) {
        return WriteLogFormat(
            "画像ファイル %s のロードに失敗しました（画像形式のファイルなのでムービーとしては開きません）",
            record->path);
    }
    WriteLogFormat("画像ファイル %s は画像として読めないのでムービーとして開きます", record->path);
    return g_engineHooks.openMovieAsGraph(record, record->graph, record->path, inJob) == 0 ? 0 : -1;
}

}  // namespace

int FillGraphLoadParams(GRAPHLOADPARAMS* record) {
    FillImageLoadParams(&record->imageParams);
    record->movieParam = 0;
    if (g_engineHooks.initMovieLoadParams != nullptr) g_engineHooks.initMovieLoadParams(&record->movieParam);
    CaptureGraphCreateSettings(&record->build.create);
    // These switches have no setter: the colour key stays a plain key.
    record->build.noTransparentColor = 0;
    record->build.keyToAlpha = 0;
    record->build.keyFromFirstPixel = 0;
    record->noRestoreData = GetNoRestoreDataFlag();
    return 0;
}

int LoadGraphFile(const char* path, int flag) {
    GRAPHLOADPARAMS record{};
    FillGraphLoadParams(&record);
    return StartGraphFileLoad(&record, 0, -1, path, flag == 0 ? 1 : 0, 0, 0, GetBackgroundLoading());
}

int StartGraphFileLoad(const GRAPHLOADPARAMS* record, int existing, int graph, const char* path,
                       int storageFlag, int mirror, int movieOption, int async) {
    GRAPHLOADPARAMS load = TakeSettings(record);
    load.existing = existing;
    load.graph = graph;
    load.path = path;
    load.storageFlag = storageFlag;
    load.mirror = mirror;
    load.movieOption = movieOption;
    return StartGraphLoad(&load, async, 0);
}

int LoadGraphFromFileData(const GRAPHLOADPARAMS* record, int existing, int graph, const void* data, int size,
                          const void* alphaData, int alphaSize, int storageFlag, int mirror, int async) {
    GRAPHLOADPARAMS load = TakeSettings(record);
    load.existing = existing;
    load.graph = graph;
    load.memoryData = data;
    load.memorySize = size;
    load.alphaMemoryData = alphaData;
    load.alphaMemorySize = alphaSize;
    load.storageFlag = storageFlag;
    load.mirror = mirror;
    return StartGraphLoad(&load, async, 0);
}

int LoadGraphFromPixelImages(const GRAPHLOADPARAMS* record, int existing, int graph, const PIXELIMAGE* color,
                             const PIXELIMAGE* alpha, int storageFlag, int mirror, int async, int inJob) {
    GRAPHLOADPARAMS load = TakeSettings(record);
    load.existing = existing;
    load.graph = graph;
    load.colorImage = color;
    load.alphaImage = alpha;
    load.storageFlag = storageFlag;
    load.mirror = mirror;
    return StartGraphLoad(&load, async, inJob);
}

int StartGraphLoad(GRAPHLOADPARAMS* record, int async, int inJob) {
    if (inJob == 0) WaitIfWindowInactive();
    const bool makeHandle = record->existing == 0;
    if (makeHandle) {
        record->graph = AllocateGraphHandle();
        if (record->graph < 0) return -1;
    } else if (IsGraphLoading(record->graph) == 1) {
        return -1;
    }
    if (async != 0 && inJob == 0) {
        if (QueueGraphLoadJob(record, 0, RunGraphLoadJob) != 0) return FailLoad(record, makeHandle);
        return LoadedResult(record);
    }
    if (LoadGraphNow(record, inJob) != 0) return FailLoad(record, makeHandle);
    return LoadedResult(record);
}

int RunGraphLoadJob(ASYNCJOB* job) {
    UNPACKEDLOAD load;
    UnpackGraphLoadJob(job, &load);
    const int result = LoadGraphNow(&load.record, 1);
    RemoveGraphPendingLoad(load.record.graph);
    // The handle could not be removed while it counted as loading; a failed load ends it here.
    if (result != 0 && load.record.existing == 0) RemoveGraphHandle(load.record.graph);
    ReleaseUnpackedLoad(&load);
    return 0;
}

int LoadGraphNow(GRAPHLOADPARAMS* record, int inJob) {
    LOADIMAGES images;
    if (MakeLoadImages(&images, record) < 0) return ReportNoImage(record, inJob);
    const int result = BuildGraphFromImages(&record->build, record->existing, record->graph,
                                            images.colorInUse, images.alphaInUse, record->storageFlag, inJob);
    if (result == 0) KeepLoadRestoreData(record, &images, record->graph, -1, inJob);
    DropLoadImages(&images, record);
    return result == 0 ? 0 : LogFailedFileLoad(record);
}

int CreateGraphFromImages(const PIXELIMAGE* color, const PIXELIMAGE* alpha, int storageFlag) {
    WaitIfWindowInactive();
    const int graph = AllocateGraphHandle();
    if (graph < 0) return -1;
    GRAPHLOADPARAMS settings{};
    FillGraphLoadParams(&settings);
    if (BuildGraphFromImages(&settings.build, 0, graph, color, alpha, storageFlag, 0) != 0) {
        RemoveGraphHandle(graph);
        return -1;
    }
    return graph;
}

}  // namespace vorna
