/*
 * Loads every image and sound handle the game keeps into the shared state globals, from tables
 * that pair a handle's address with its file. Images come first: the stage backgrounds and result
 * screen, the player's frames, the enemy frames, then the tiles and screens. The sounds load the
 * stage tunes, set their volumes and then load the effects.
 */
#include "game_assets.h"

#include <vorna.h>

#include "enemies.h"
#include "game_state.h"

namespace tambrix {

namespace {

constexpr int kPlayerCellWidth = 20;
constexpr int kPlayerCellHeight = 40;
constexpr int kNoUnionHandle = -1;

// handle points into a global, so loading a table fills those globals in place.
struct HandleFile {
    int* handle;
    const char* path;
};

struct SoundVolume {
    int stage;
    int volume;
};

// Stage 3 shows stage 1's background through a handle of its own.
const HandleFile kBackgrounds[] = {
    {&BackgroundImages[1], "resource/image/bg_stage1.png"},
    {&BackgroundImages[2], "resource/image/bg_stage2.png"},
    {&BackgroundImages[3], "resource/image/bg_stage1.png"},
    {&ResultImage, "resource/image/BG_Option.png"},
};

const HandleFile kTilesAndScreens[] = {
    {&TileImages[1], "resource/image/tile1.png"},
    {&TileImages[2], "resource/image/tile2.png"},
    {&TileImages[3], "resource/image/block1.bmp"},
    {&TileImages[4], "resource/image/tile4.png"},
    {&TileImages[9], "resource/image/juel.png"},
    {&TitleImage, "resource/image/start_img.png"},
    {&ContinueImage, "resource/image/screen_continue.png"},
    {&GameOverImage, "resource/image/screen_gameover.png"},
};

const HandleFile kTunes[] = {
    {&StageTunes[1], "resource/music/bgm_stage1.mp3"},
    {&StageTunes[2], "resource/music/bgm_stage2.mp3"},
    {&StageTunes[3], "resource/music/bgm_stage3.mp3"},
};

const HandleFile kEffects[] = {
    {&ItemSound, "resource/music/se_itemget.wav"},
    {&FallSound, "resource/music/se_fall.wav"},
};

// On the engine's 0..255 scale; the effects keep the full volume.
const SoundVolume kTuneVolumes[] = {{1, 10}, {2, 50}, {3, 50}};

template <std::size_t N>
void LoadGraphs(const HandleFile (&files)[N]) {
    for (const HandleFile& file : files) *file.handle = LoadGraphFile(file.path, 0);
}

template <std::size_t N>
void LoadSounds(const HandleFile (&files)[N]) {
    for (const HandleFile& file : files)
        *file.handle = LoadSoundFile(file.path, kSoundBuffers, kNoUnionHandle);
}

}  // namespace

void LoadGameImages() {
    LoadGraphs(kBackgrounds);
    // The player sheet is one row of seven 20 by 40 cells.
    LoadGraphFileDivided("resource/image/player.png", kPlayerFrameCount, kPlayerFrameCount, 1,
                         kPlayerCellWidth, kPlayerCellHeight, PlayerFrames, 0);
    // Enemy frames must be in EnemyFrameTable before any enemy file is read, since each record
    // copies them.
    LoadEnemyImages();
    LoadGraphs(kTilesAndScreens);
}

void LoadGameSounds() {
    LoadSounds(kTunes);
    // Volumes are set after the tunes load, on their handles; stage 1 plays at 10, the others at
    // 50.
    for (const SoundVolume& tune : kTuneVolumes) SetSoundVolume(tune.volume, StageTunes[tune.stage]);
    LoadSounds(kEffects);
}

}  // namespace tambrix
