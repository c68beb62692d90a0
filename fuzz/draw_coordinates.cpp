// The drawing API's coordinates: a script of draws, clips, erases, derived graphs and screen copies with
// any coordinates, run on the software renderer at 16 bits (whose row kernels take the widest paths). Each
// record is an operation byte and its little-endian numbers; graphs are picked by a byte from a graph with
// alpha, a render-target graph, the graphs the script derived and the back screen.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "graphics/graph/graph_record.h"
#include "graphics/transfer/pixel_transfer.h"
#include "softrender/pixel/pixel_image.h"

namespace {

using vorna::fuzz::InputReader;

constexpr int kMaxOperations = 64;
constexpr int kMaxDerived = 8;
constexpr int kPlainWidth = 40;
constexpr int kPlainHeight = 30;
constexpr int kTargetSize = 64;

struct Graphs {
    int plain = -1;
    int target = -1;
    std::vector<int> derived;

    int Pick(std::uint8_t choice) const {
        const int count = 3 + static_cast<int>(derived.size());
        const int at = choice % count;
        if (at == 0) return plain;
        if (at == 1) return target;
        if (at == 2) return DRAWSCREEN_BACK;
        return derived[static_cast<std::size_t>(at - 3)];
    }
};

// A graph whose pixels and alpha vary across it, so that blends and mirrors have something to show.
int MakePlainGraph() {
    vorna::GRAPHCREATESETTINGS settings{};
    vorna::CaptureGraphCreateSettings(&settings);
    settings.emptyGraphAlpha = 1;
    const int graph = vorna::CreateEmptyGraph(&settings, kPlainWidth, kPlainHeight, 0, 0, 0);
    vorna::PIXELIMAGE image{};
    if (graph == -1 || vorna::CreatePixelImageARGB8(kPlainWidth, kPlainHeight, &image) != 0) std::abort();
    for (int y = 0; y < kPlainHeight; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(image.pixels) + y * image.pitch);
        for (int x = 0; x < kPlainWidth; ++x)
            row[x] = static_cast<std::uint32_t>(x * 6 << 24 | x * 6 << 16 | y * 8 << 8 | 0x40);
    }
    if (vorna::UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0) != 0) std::abort();
    vorna::FreePixelImage(&image);
    return graph;
}

int MakeTargetGraph() {
    vorna::GRAPHCREATESETTINGS settings{};
    vorna::CaptureGraphCreateSettings(&settings);
    settings.renderTarget = 1;
    const int graph = vorna::CreateEmptyGraph(&settings, kTargetSize, kTargetSize, 0, 0, 0);
    if (graph == -1) std::abort();
    return graph;
}

Graphs g_graphs;

// Quarter pixels, so that float coordinates fall between pixels as well as on them.
float Quarter(int value) {
    return static_cast<float>(value) / 4.0f;
}

void DrawGraphs(std::uint8_t operation, InputReader& in, const Graphs& graphs) {
    // Every number is read before the call: the order in which arguments are evaluated is unspecified, and
    // an input must mean the same to every compiler.
    const int x1 = in.Short(), y1 = in.Short(), x2 = in.Short(), y2 = in.Short();
    const int x3 = in.Short(), y3 = in.Short(), x4 = in.Short(), y4 = in.Short();
    const int graph = graphs.Pick(in.Byte());
    const int transparent = in.Byte() & 1;
    const int mirror = in.Byte() & 1;
    switch (operation) {
        case 0:
            DrawGraphAt(x1, y1, graph, transparent);
            break;
        case 1:
            DrawGraphStretched(x1, y1, x2, y2, graph, transparent);
            break;
        case 2:
            DrawGraphStretchedF(Quarter(x1), Quarter(y1), Quarter(x2), Quarter(y2), graph, transparent);
            break;
        case 3:
            DrawGraphMirrored(x1, y1, graph, transparent);
            break;
        case 4:
            DrawGraphPart(x1, y1, x2, y2, x3, y3, graph, transparent, mirror);
            break;
        case 5:
            DrawGraphPartStretchedF(Quarter(x1), Quarter(y1), Quarter(x2), Quarter(y2), x3, y3, x4, y4, graph,
                                    transparent);
            break;
        default:
            DrawGraphQuadF(Quarter(x1), Quarter(y1), Quarter(x2), Quarter(y2), Quarter(x3), Quarter(y3),
                           Quarter(x4), Quarter(y4), graph, transparent);
            break;
    }
}

void RunOperation(InputReader& in, Graphs& graphs) {
    const std::uint8_t operation = in.Byte() % 16;
    if (operation <= 6) return DrawGraphs(operation, in, graphs);
    const int x1 = in.Short(), y1 = in.Short(), x2 = in.Short(), y2 = in.Short();
    const int x3 = in.Short(), y3 = in.Short();
    const auto value = static_cast<unsigned int>(in.Int());
    const int flag = in.Byte() & 1;
    const int first = graphs.Pick(in.Byte());
    const int second = graphs.Pick(in.Byte());
    switch (operation) {
        case 7:
            DrawRectangle(x1, y1, x2, y2, value, flag);
            break;
        case 8: {
            const int rect[] = {x1, y1, x2, y2};
            EraseDrawScreen(rect);
            break;
        }
        case 9:
            SetClipArea(x1, y1, x2, y2);
            break;
        case 10:
            SetBlendingMode(x1 % 16, y1);
            SetDrawBrightRgb(x2, y2, x3);
            break;
        case 11: {
            const int derived = DeriveGraph(x1, y1, x2, y2, first);
            if (derived != -1 && graphs.derived.size() < kMaxDerived) {
                graphs.derived.push_back(derived);
            } else if (derived != -1) {
                DeleteGraph(derived);
            }
            break;
        }
        case 12:
            CopyScreenRectToGraph(first, x1, y1, x2, y2, x3, y3, second);
            break;
        case 13:
            CaptureScreenToGraph(x1, y1, x2, y2, first);
            break;
        case 14:
            RunGraphFilter(0, first, -1, second, 255, GRAPHFILTER_INVERT, x1, y1, x2, y2, 0, 0, x3, y3);
            break;
        default:
            SelectDrawScreen(flag != 0 ? graphs.target : DRAWSCREEN_BACK);
            break;
    }
}

// What one script changed is put back, so that every input starts from the same state.
void Restore(Graphs& graphs) {
    SelectDrawScreen(DRAWSCREEN_BACK);
    SetBlendingMode(BLENDING_OPAQUE, 255);
    SetDrawBrightRgb(255, 255, 255);
    SetClipArea(0, 0, 640, 480);
    for (const int graph : graphs.derived) DeleteGraph(graph);
    graphs.derived.clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorna::fuzz::StartEngine(vorna::fuzz::Drawing::Software, 16);
    g_graphs.plain = MakePlainGraph();
    g_graphs.target = MakeTargetGraph();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    for (int i = 0; i < kMaxOperations && !in.Empty(); ++i) RunOperation(in, g_graphs);
    Restore(g_graphs);
    return 0;
}
