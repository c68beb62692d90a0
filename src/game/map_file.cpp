#include <vorna.h>

#include <cstdio>

#include "game_messages.h"
#include "game_state.h"
#include "stage_files.h"

namespace tambrix {

namespace {

constexpr const char* kMapPathFormat = "resource/mapdata/map%d.txt";
constexpr int kPathBytes = 256;
constexpr int kLineBytes = 256;
constexpr int kRowSeparatorBytes = 2;
constexpr int kLongStageTimer = 18000;
constexpr int kShortStageTimer = 12000;
constexpr int kShortTimerStage = 2;

// The line's text, or an empty line when nothing could be read: the buffer starts zeroed every time.
void ReadHeadLine(int file, char (&line)[kLineBytes]) {
    line[0] = '\0';
    ReadFileLine(line, kLineBytes, file);
}

bool IsUsableMapSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxMapColumns && height <= kMaxMapRows;
}

// Past the end of the file every byte reads 255, that is code -49: solid and not drawn.
int ReadCellCode(int file) {
    return static_cast<signed char>(ReadFileByte(file)) - '0';
}

void ReadRows(int file) {
    TileMap.assign(MapHeight, std::vector<int>(MapWidth));
    for (int row = 0; row < MapHeight; ++row) {
        if (row > 0) {
            for (int skipped = 0; skipped < kRowSeparatorBytes; ++skipped) ReadFileByte(file);
        }
        for (int column = 0; column < MapWidth; ++column) TileMap[row][column] = ReadCellCode(file);
    }
}

// Reads the size and the goal; false (with a log line) when the size cannot make a map.
bool ReadHead(int file, const char* path) {
    char line[kLineBytes];
    int width = 0;
    int height = 0;
    ReadHeadLine(file, line);
    std::sscanf(line, "%d %d", &width, &height);
    ReadHeadLine(file, line);
    std::sscanf(line, "%d %d %d %d", &GoalRect.left, &GoalRect.top, &GoalRect.right, &GoalRect.bottom);
    if (!IsUsableMapSize(width, height)) {
        ReportGameMessage("MapSizeError:%sのマップの大きさ(%d x %d)が不正です。\n", path, width, height);
        return false;
    }
    MapWidth = width;
    MapHeight = height;
    return true;
}

}  // namespace

void LoadMapFile() {
    if (MapWidth != 0 || MapHeight != 0) return;
    char path[kPathBytes] = {};
    std::snprintf(path, sizeof(path), kMapPathFormat, CurrentStage);
    const int file = OpenFileForRead(path, 0);
    if (file <= 0) {
        ReportGameMessage("FileOpenError：%sの読み込みに失敗しました。\n", path);
        return;
    }
    if (ReadHead(file, path)) {
        StageTimer = CurrentStage == kShortTimerStage ? kShortStageTimer : kLongStageTimer;
        // The clear time is the stage's own: it counts from the first set-up of the stage.
        ElapsedCount = 0;
        ReadRows(file);
    }
    CloseFileForRead(file);
}

void FreeMapData() {
    if (MapWidth == 0 || MapHeight == 0) return;
    TileMap.clear();
    MapWidth = MapHeight = 0;
    ShownTime = 0;
    StageScore = 0;
}

}  // namespace tambrix
