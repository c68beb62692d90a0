/*
 * Reads the current stage's enemy file into EnemyTable: a first line with the count, then one line
 * per enemy of slot, type, x, y and extra. The table is sized to the count and every record starts
 * dead, so only slots that a valid line names come alive. Each such record gets its movement
 * pattern from the line's index, frames copied from EnemyFrameTable and a size set by its type.
 * Problems go to the game's message log; the load goes on, or stops with an empty table.
 */
#include <vorna.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "game_messages.h"
#include "game_state.h"
#include "movement_patterns.h"
#include "stage_files.h"

namespace tambrix {

namespace {

constexpr const char* kEnemyPathFormat = "resource/enemydata/enemy%d.txt";
constexpr int kPathBytes = 256;
constexpr int kLineBytes = 256;
constexpr int kUnreadField = -1;
constexpr int kWideEnemyType = 0;
constexpr int kWideEnemyWidth = 48;
constexpr int kWideEnemyHeight = 40;
constexpr int kSmallEnemySize = 32;

struct EnemyLine {
    // A field sscanf cannot read keeps -1, so a short line places its enemy at -1 or gives it type
    // -1.
    int slot = kUnreadField;
    int type = kUnreadField;
    int x = kUnreadField;
    int y = kUnreadField;
    int extra = kUnreadField;
};

bool IsKnownType(int type) {
    return type >= 0 && type < kEnemyTypeCount;
}

// A record no line fills stays dead: it neither moves nor is drawn nor touches the player.
ENEMYRECORD UnfilledRecord() {
    ENEMYRECORD record{};
    std::fill(std::begin(record.frames), std::end(record.frames), -1);
    record.dead = true;
    return record;
}

void SetFramesAndSize(ENEMYRECORD& record, int type) {
    if (!IsKnownType(type)) {
        ReportGameMessage("不明なenemytypeです。\n");
        // An unknown type keeps the -1 frames and a zero-size box but stays alive and moving.
        record.width = record.height = 0;
        return;
    }
    std::copy(std::begin(EnemyFrameTable[type]), std::end(EnemyFrameTable[type]), record.frames);
    // Type 0 keeps the 48 by 40 box that FillRecord set first.
    if (type != kWideEnemyType) record.width = record.height = kSmallEnemySize;
}

void FillRecord(ENEMYRECORD& record, const EnemyLine& line, int lineIndex) {
    record = UnfilledRecord();
    record.x = line.x;
    record.y = line.y;
    record.width = kWideEnemyWidth;
    record.height = kWideEnemyHeight;
    record.extra = line.extra;
    record.dead = false;
    // The pattern comes from the line's position in the file, not from its slot.
    record.step = ChoosePattern(CurrentStage, lineIndex);
    if (record.step == nullptr) ReportGameMessage("EnemyActError:敵行動情報関係のエラー\n");
    SetFramesAndSize(record, line.type);
}

// The declared count, or -1 (with a log line) when it cannot hold a table.
int ReadEnemyCount(int file, const char* path) {
    char line[kLineBytes] = {};
    int count = 0;
    ReadFileLine(line, kLineBytes, file);
    // An unreadable count stays 0 and a negative one passes this check; LoadEnemyFile builds no
    // table for either.
    std::sscanf(line, "%d", &count);
    if (count > kMaxEnemies) {
        ReportGameMessage("EnemyCountError:%sの敵の数(%d)が多すぎます。\n", path, count);
        return -1;
    }
    return count;
}

void ReadEnemyLines(int file, int count) {
    for (int lineIndex = 0; lineIndex < count; ++lineIndex) {
        char text[kLineBytes] = {};
        EnemyLine line;
        ReadFileLine(text, kLineBytes, file);
        std::sscanf(text, "%d %d %d %d %d", &line.slot, &line.type, &line.x, &line.y, &line.extra);
        if (line.slot < 0 || line.slot >= count) {
            ReportGameMessage("EnemySlotError:敵の番号%dは0から%dの外です。\n", line.slot, count - 1);
            continue;
        }
        // A later line with the same slot overwrites the earlier record.
        FillRecord(EnemyTable[line.slot], line, lineIndex);
    }
}

}  // namespace

void ReleaseEnemyTable() {
    EnemyTable.clear();
    EnemyCount = 0;
}

void LoadEnemyFile() {
    ReleaseEnemyTable();
    char path[kPathBytes] = {};
    std::snprintf(path, sizeof(path), kEnemyPathFormat, CurrentStage);
    const int file = OpenFileForRead(path, 0);
    if (file <= 0) {
        ReportGameMessage("FileOpenError:%sの読み込みに失敗しました。\n", path);
        return;
    }
    const int count = ReadEnemyCount(file, path);
    if (count > 0) {
        EnemyTable.assign(count, UnfilledRecord());
        EnemyCount = count;
        ReadEnemyLines(file, count);
    }
    CloseFileForRead(file);
}

}  // namespace tambrix
