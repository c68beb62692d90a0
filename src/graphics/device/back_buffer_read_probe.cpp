/*
 * Times two ways of copying a square from the top-left of the back buffer into system memory and
 * stores which was quicker in g_deviceState.backBufferLockFaster. SquareSide picks the square.
 * TimeDirectLock locks the back buffer itself and copies its rows out. TimeStagedCopy stretches
 * the square into a render target, reads that into a system-memory surface and copies its rows
 * into a second one. Both copy through CopyRows with the screen format's pixel size and release
 * every surface they made before returning, and RunBackBufferReadProbe runs the pair and logs the
 * outcome.
 */
#include "graphics/device/back_buffer_read_probe.h"

#include <cstring>

#include "core/log/log.h"
#include "core/system/clock.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/screen/screen_state.h"
#include "platform/d3d/format_table.h"

namespace vorna {

namespace {

// Each pass overwrites both times, so only the results of the last pass decide.
constexpr int kPasses = 3;
constexpr int kLargestSquare = 256;
constexpr std::int64_t kFailed = -1;

// Halves from 256 until the square fits both device sides: 800 by 600 keeps 256, while 200 by 150
// gives 128 (256 is wider than 200, 128 fits both). The loop stops at 1 even for a zero-sized
// screen.
int SquareSide() {
    int side = kLargestSquare;
    while (side > 1 && (side > g_screenState.deviceWidth || side > g_screenState.deviceHeight)) side /= 2;
    return side;
}

// Steps each surface by its own Pitch, because a locked row can be longer than its pixels. Without
// a format entry 4 bytes per pixel are assumed, so a 256 square copies 1024 bytes a row.
void CopyRows(const plat::D3DLOCKED_RECT& from, const plat::D3DLOCKED_RECT& to, int side) {
    const plat::FormatInfo* format = plat::FindFormat(g_deviceState.screenFormat);
    const std::size_t rowBytes =
        static_cast<std::size_t>(side) * (format != nullptr ? format->bytesPerPixel : 4);
    for (int y = 0; y < side; ++y) {
        std::memcpy(
            static_cast<std::uint8_t*>(to.pBits) + static_cast<std::ptrdiff_t>(y) * to.Pitch,
            static_cast<const std::uint8_t*>(from.pBits) + static_cast<std::ptrdiff_t>(y) * from.Pitch,
            rowBytes);
    }
}

// A side by side surface in system memory with the screen format; null unless the device call
// filled the pointer.
plat::Direct3DSurface9* MakeMemorySurface(int side) {
    plat::Direct3DSurface9* surface = nullptr;
    DeviceCreateOffscreenSurface(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side),
                                 g_deviceState.screenFormat, plat::D3DPOOL_SYSTEMMEM, &surface, nullptr);
    return surface;
}

void ReleaseIfMade(plat::Direct3DSurface9* surface) {
    if (surface != nullptr) ReleaseComObject(surface);
}

// Microseconds from the back buffer's lock to its unlock, copying the square into memory; -1 on failure.
std::int64_t TimeDirectLock(int side) {
    plat::Direct3DSurface9* memory = MakeMemorySurface(side);
    if (memory == nullptr) return kFailed;
    const plat::Rect square{0, 0, side, side};
    std::int64_t elapsed = kFailed;
    plat::D3DLOCKED_RECT into{};
    if (SurfaceLockRect(memory, &into, &square, plat::D3DLOCK_READONLY) == plat::D3D_OK) {
        // The clock starts only after the memory surface is made and locked, so only the back
        // buffer's lock, copy and unlock are timed.
        const std::uint64_t start = GetMicrosecondClock();
        plat::D3DLOCKED_RECT from{};
        if (SurfaceLockRect(g_deviceState.backBuffer, &from, &square, plat::D3DLOCK_READONLY) ==
            plat::D3D_OK) {
            CopyRows(from, into, side);
            SurfaceUnlockRect(g_deviceState.backBuffer);
            // Set only when both locks succeed; otherwise elapsed stays -1 and the probe counts
            // this way as failed.
            elapsed = static_cast<std::int64_t>(GetMicrosecondClock() - start);
        }
        SurfaceUnlockRect(memory);
    }
    ReleaseIfMade(memory);
    return elapsed;
}

// Microseconds of the copy through a render target into memory and out of it; -1 on failure.
std::int64_t TimeStagedCopy(int side) {
    // The clock starts before the three surfaces are made, so their creation counts in the staged
    // time, unlike in the direct way.
    const std::uint64_t start = GetMicrosecondClock();
    plat::Direct3DSurface9* target = nullptr;
    DeviceCreateRenderTarget(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side),
                             g_deviceState.screenFormat, g_deviceState.multiSampleCount,
                             static_cast<std::uint32_t>(g_deviceState.multiSampleQuality), 0, &target,
                             nullptr);
    plat::Direct3DSurface9* memory = MakeMemorySurface(side);
    plat::Direct3DSurface9* copy = MakeMemorySurface(side);
    const plat::Rect square{0, 0, side, side};
    std::int64_t elapsed = kFailed;
    plat::D3DLOCKED_RECT from{};
    plat::D3DLOCKED_RECT into{};
    // The && chain stops at the first null surface or failed call, leaving elapsed at -1; the
    // releases below still run for whatever was made.
    if (target != nullptr && memory != nullptr && copy != nullptr &&
        DeviceStretchRect(g_deviceState.backBuffer, &square, target, nullptr, plat::D3DTEXF_NONE) ==
            plat::D3D_OK &&
        DeviceGetRenderTargetData(target, memory) == plat::D3D_OK &&
        SurfaceLockRect(memory, &from, nullptr, plat::D3DLOCK_READONLY) == plat::D3D_OK) {
        if (SurfaceLockRect(copy, &into, nullptr, 0) == plat::D3D_OK) {
            CopyRows(from, into, side);
            SurfaceUnlockRect(copy);
            elapsed = static_cast<std::int64_t>(GetMicrosecondClock() - start);
        }
        SurfaceUnlockRect(memory);
    }
    // Released in reverse order of creation; ReleaseIfMade skips any that were never made.
    ReleaseIfMade(copy);
    ReleaseIfMade(memory);
    ReleaseIfMade(target);
    return elapsed;
}

}  // namespace

int RunBackBufferReadProbe() {
    const int side = SquareSide();
    std::int64_t direct = kFailed;
    std::int64_t staged = kFailed;
    for (int pass = 0; pass < kPasses; ++pass) {
        direct = TimeDirectLock(side);
        staged = TimeStagedCopy(side);
    }
    // Cleared before the checks, so a probe where either way failed leaves direct locking off.
    g_deviceState.backBufferLockFaster = 0;
    if (direct == kFailed || staged == kFailed) {
        WriteLogText("バックバッファロックはロックできません\n");
        return 0;
    }
    WriteLogFormat(
        "バックバッファロック転送の時間:%dnsec  一時的な描画可能バッファを使用した転送の時間:%dnsec",
        static_cast<int>(direct), static_cast<int>(staged));
    // Strictly less: on a tie the staged copy is kept.
    if (direct < staged) {
        g_deviceState.backBufferLockFaster = 1;
        WriteLogText("バックバッファロックを使用します\n");
    } else {
        WriteLogText("バックバッファロックを使用しません\n");
    }
    return 0;
}

}  // namespace vorna
