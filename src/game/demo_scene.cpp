/*
 * Runs a self-contained blending demo. Load fills the scene's images and balls, and it must
 * succeed before any frame is drawn. Each DrawNextFrame redraws the whole back screen from nothing
 * and advances the scene's tick. The tick drives every animation: bar frame, ball fade, star orbit
 * and panel bar. RunDemoScene draws and flips once per loop until message handling reports nonzero
 * or Escape is down.
 */
#include "demo_scene.h"

#include <vorna.h>

#include <cmath>

namespace tambrix {

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kBallSize = 32;
constexpr int kStarCount = 6;
constexpr int kBarCell = 32;
constexpr int kBarTicksPerFrame = 8;
constexpr int kEscapeKey = 0x01;
constexpr float kTwoPi = 6.2831853f;

// Any of the three single images failing gives -1; otherwise the divided load's own result is
// returned, and Load treats any nonzero value as failure.
int LoadDemoImages(DemoImages* images) {
    images->sky = LoadGraphFile("resource/demo/sky.png", 0);
    images->ball = LoadGraphFile("resource/demo/ball.png", 0);
    images->star = LoadGraphFile("resource/demo/star.bmp", 0);
    if (images->sky < 0 || images->ball < 0 || images->star < 0) return -1;
    return LoadGraphFileDivided("resource/demo/frames.png", kDemoBarFrames, kDemoBarFrames, 1, kBarCell,
                                kBarCell, images->bars, 0);
}

void MoveBall(DemoBall* ball) {
    ball->x += ball->dx;
    ball->y += ball->dy;
    // Only the velocity flips, so a ball may sit one step past an edge; e.g. x 0, dx -1.5 gives x
    // -1.5, dx 1.5, then back to 0.
    if (ball->x < 0 || ball->x > kScreenWidth - kBallSize) ball->dx = -ball->dx;
    if (ball->y < 0 || ball->y > kScreenHeight - kBallSize) ball->dy = -ball->dy;
}

// Balls fade in and out with alpha blending, each at its own phase.
void DrawBalls(const DemoImages& images, DemoBall* balls, int tick) {
    for (int index = 0; index < kDemoBallCount; ++index) {
        MoveBall(&balls[index]);
        const float phase = static_cast<float>(tick + index * 16) / 64.0f;
        // 128 + 127·sin keeps alpha within 1..255; successive balls are 16 ticks apart in phase.
        const int alpha = 128 + static_cast<int>(127.0f * std::sin(phase));
        SetBlendingMode(BLENDING_ALPHA, alpha);
        DrawGraphAt(static_cast<int>(balls[index].x), static_cast<int>(balls[index].y), images.ball, 1);
    }
}

// Stars glow additively on a circle; their black background is the transparent colour.
void DrawStars(const DemoImages& images, int tick) {
    SetBlendingMode(BLENDING_ADD, 255);
    for (int index = 0; index < kStarCount; ++index) {
        const float angle =
            kTwoPi * static_cast<float>(index) / kStarCount + static_cast<float>(tick) / 90.0f;
        // The circle's radii are 180 across and 140 down; the 12 moves the star's corner up and
        // left of the circle point.
        const int x = kScreenWidth / 2 + static_cast<int>(180.0f * std::cos(angle)) - 12;
        const int y = kScreenHeight / 2 + static_cast<int>(140.0f * std::sin(angle)) - 12;
        DrawGraphAt(x, y, images.star, 1);
    }
}

// A turning bar, drawn once normally and once subtracted from the sky, with a tinted copy enlarged.
void DrawBars(const DemoImages& images, int tick) {
    // The frame changes every 8 ticks and wraps, e.g. tick 20 gives frame index 2.
    const int frame = images.bars[(tick / kBarTicksPerFrame) % kDemoBarFrames];
    SetBlendingMode(BLENDING_ALPHA, 255);
    DrawGraphAt(40, 40, frame, 1);
    SetBlendingMode(BLENDING_SUBTRACT, 255);
    DrawGraphAt(90, 40, frame, 1);
    SetBlendingMode(BLENDING_ALPHA, 200);
    SetDrawBrightRgb(255, 160, 160);
    DrawGraphStretched(140, 20, 220, 100, frame, 1);
    // Resets the tint so later draws are not reddened.
    SetDrawBrightRgb(255, 255, 255);
}

void DrawPanel(int tick) {
    SetBlendingMode(BLENDING_ALPHA, 96);
    DrawRectangle(420, 380, 620, 460, MakeScreenColor(0, 0, 0), 1);
    SetBlendingMode(BLENDING_OPAQUE, 0);
    DrawRectangle(420, 380, 620, 460, MakeScreenColor(255, 255, 255), 0);
    // Width cycles 20..178 in even steps, repeating every 80 ticks.
    const int width = 20 + (tick * 2) % 160;
    DrawRectangle(430, 410, 430 + width, 430, MakeScreenColor(255, 200, 0), 1);
}

void DrawFrame(const DemoImages& images, DemoBall* balls, int tick) {
    EraseDrawScreen(nullptr);
    SetBlendingMode(BLENDING_OPAQUE, 0);
    DrawGraphStretched(0, 0, kScreenWidth, kScreenHeight, images.sky, 0);
    DrawBars(images, tick);
    DrawBalls(images, balls, tick);
    DrawStars(images, tick);
    DrawPanel(tick);
    // Leaves opaque mode so nothing drawn after the frame inherits the panel's blend.
    SetBlendingMode(BLENDING_OPAQUE, 0);
}

}  // namespace

bool DemoScene::Load() {
    if (LoadDemoImages(&images_) != 0) return false;
    for (int index = 0; index < kDemoBallCount; ++index) {
        balls_[index] =
            DemoBall{static_cast<float>(40 + index * 70), static_cast<float>(60 + index * 45),
                     1.5f + 0.25f * static_cast<float>(index), 1.0f + 0.3f * static_cast<float>(index % 3)};
    }
    return true;
}

void DemoScene::DrawNextFrame() {
    // Post-increment: the first frame draws with tick 0.
    DrawFrame(images_, balls_, tick_++);
}

int RunDemoScene() {
    DemoScene scene;
    if (!scene.Load()) return -1;
    SelectDrawScreen(DRAWSCREEN_BACK);
    while (HandleMessages() == 0 && TestKeyDown(kEscapeKey) == 0) {
        scene.DrawNextFrame();
        FlipScreen();
    }
    return 0;
}

}  // namespace tambrix
