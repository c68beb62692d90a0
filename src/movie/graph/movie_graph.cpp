#include "movie/graph/movie_graph.h"

#include "core/log/log.h"
#include "graphics/graph/graph_record.h"
#include "graphics/system/graphics_system.h"
#include "graphics/transfer/pixel_transfer.h"

namespace vorna {

namespace {

constexpr int kDefaultMovieColorBits = 16;

// A movie graph is drawn from a plain texture of the screen's depth, rewritten on every new frame.
GRAPHCREATESETTINGS MovieGraphSettings(const GRAPHCREATESETTINGS& loaded) {
    GRAPHCREATESETTINGS settings = loaded;
    const int screenBits = ReadScreenColorBits();
    settings.colorBits = screenBits != 0 ? screenBits : kDefaultMovieColorBits;
    settings.targetBitsPerChannel = 0;
    settings.alphaTestFormat = 0;
    settings.managedPool = 0;
    return settings;
}

int MovieOfGraph(int graph) {
    const GRAPHRECORD* record = GetGraphEntry(graph, 0);
    return record != nullptr ? record->movie : -1;
}

}  // namespace

int OpenMovieAsGraph(GRAPHLOADPARAMS* record, int graph, const char* path, int calledFromJob) {
    int width = 0;
    int height = 0;
    const int movie = OpenMovieFile(&record->movieParam, path, &width, &height, calledFromJob);
    if (movie < 0) return WriteLogFormat("右記のグラフィックファイルのロードに失敗しました：%s \n", path);
    const int alpha = record->movieParam != 0 ? 1 : 0;
    const GRAPHCREATESETTINGS settings = MovieGraphSettings(record->build.create);
    if (AllocateGraphStorage(&settings, graph, alpha != 0 ? width / 2 : width, height, 0, alpha, 0, 0, -1,
                             calledFromJob) != 0) {
        RemoveMovieHandle(movie);
        return WriteLogFormat("右記のグラフィックファイルの格納用グラフィック領域の作成に失敗しました：%s",
                              path);
    }
    GRAPHRECORD* entry = GetGraphEntry(graph, 1);
    entry->movie = movie;
    SetMovieFrameCallback(movie, CopyMovieFrameToGraph, graph);
    // The opening converted the first frame already; the new graph still has to receive it.
    RequestMovieFrameRefresh(movie);
    return 0;
}

void CopyMovieFrameToGraph(MOVIERECORD* movie, int graph) {
    if (GetGraphEntry(graph, 0) == nullptr) return;
    if (movie->theora != 0 && UpdateTheoraFrameImage(movie->decoder) == 0) return;
    const PIXELIMAGE& frame = *movie->framePointer;
    if (movie->alphaInRightHalf == 0) {
        UploadImageToGraph(&frame, nullptr, 0, 0, graph, 0, 0);
        return;
    }
    // The colour is the left half, the alpha the right half of the same rows.
    PIXELIMAGE color = frame;
    color.width = frame.width / 2;
    PIXELIMAGE alpha = color;
    alpha.pixels = static_cast<std::uint8_t*>(frame.pixels) + color.width * frame.format.bytesPerPixel;
    UploadImageToGraph(&color, &alpha, 0, 0, graph, 0, 0);
}

int PlayMovieGraph(int graph, int playType) {
    return PlayMovieHandle(MovieOfGraph(graph), playType, 0);
}

int PauseMovieGraph(int graph) {
    return PauseMovieHandle(MovieOfGraph(graph), 0);
}

}  // namespace vorna
