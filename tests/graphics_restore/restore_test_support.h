// Device-loss tests: graphs of every kind of source, read back before and after the device is made anew,
// and the file opens the restore makes, counted through a file-system table that wraps the one in force.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "graphics/restore/device_restore.h"
#include "graphics/restore/graph_restore_sources.h"
#include "graphics_load/load_test_support.h"

namespace vorna::test {

// Opens per file name (the part after the last '/') since the last reset.
inline std::map<std::string, int>& FileOpens() {
    static std::map<std::string, int> opens;
    return opens;
}

inline FILESYSTEMOPS& WrappedFileSystemOps() {
    static FILESYSTEMOPS wrapped{};
    return wrapped;
}

inline STREAMVALUE CountingOpen(const char* path, int readAhead, int reserved, int async) {
    const std::string name(path);
    const std::size_t slash = name.find_last_of('/');
    ++FileOpens()[slash == std::string::npos ? name : name.substr(slash + 1)];
    return WrappedFileSystemOps().open(path, readAhead, reserved, async);
}

inline void CountFileOpens() {
    SetFileSystemOps(nullptr);
    WrappedFileSystemOps() = *GetFileSystemOps();
    FILESYSTEMOPS counting = WrappedFileSystemOps();
    counting.open = CountingOpen;
    SetFileSystemOps(&counting);
    FileOpens().clear();
}

// Graphs of every source the restore knows: cells divided from one file (forty of them), cells of the same
// file loaded mirrored, a file with its alpha file, a file image in memory and kept pixel images.
struct RESTORESCENE {
    std::vector<int> graphs;
    Bytes memoryPng;
    PIXELIMAGE image{};

    void Load() {
        WriteFile("sheet.png", MakeNamedPng(64, 40));
        WriteFile("single.bmp", MakeNamedBmp(20, 12));
        WriteFile("single_a.bmp", MakeAlphaBmp(20, 12));
        int cells[40] = {};
        ASSERT_EQ(LoadGraphFileDivided("sheet.png", 40, 8, 5, 8, 8, cells, 0), 0);
        graphs.assign(cells, cells + 40);
        int mirrored[4] = {};
        ASSERT_EQ(RequestDividedGraphLoad("sheet.png", 4, 4, 1, 16, 8, mirrored, 1, 1), 0);
        graphs.insert(graphs.end(), mirrored, mirrored + 4);
        graphs.push_back(LoadGraphFile("single.bmp", 0));
        GRAPHLOADPARAMS settings{};
        FillGraphLoadParams(&settings);
        memoryPng = MakeNamedPng(24, 16);
        graphs.push_back(LoadGraphFromFileData(&settings, 0, -1, memoryPng.data(),
                                               static_cast<int>(memoryPng.size()), nullptr, 0, 1, 0, 0));
        image = MakeNamedImage(12, 12);
        graphs.push_back(LoadGraphFromPixelImages(&settings, 0, -1, &image, nullptr, 1, 1, 0, 0));
        FreePixelImage(&image);
        for (const int graph : graphs) ASSERT_GE(graph, 0);
    }

    std::vector<std::vector<std::uint32_t>> Read() const {
        std::vector<std::vector<std::uint32_t>> pixels;
        for (const int graph : graphs) pixels.push_back(ReadGraph(graph));
        return pixels;
    }
};

// Pixels of new, empty textures.
inline bool AllBlack(const std::vector<std::uint32_t>& pixels) {
    for (const std::uint32_t pixel : pixels) {
        if ((pixel & kRgb) != 0) return false;
    }
    return !pixels.empty();
}

}  // namespace vorna::test
