// Writes the seed corpus of every fuzz target, fuzz/corpus/<target>/, from the same fixture builders the
// tests use (and the game's own data), so that each target starts from inputs its parser accepts. Run it
// from the repository root after changing a fixture builder or a target's input layout:
//   cmake --build --preset release --target fuzz_make_seeds && build/release/fuzz/fuzz_make_seeds
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/archive/archive_key.h"
#include "core/archive/lz.h"
#include "core_archive/archive_fixture.h"
#include "graphics_image/image_fixtures.h"
#include "movie/movie_test_support.h"
#include "seed_files.h"
#include "support/theora_writer.h"

namespace vorna::test {

namespace fs = std::filesystem;

const fs::path kCorpus = "fuzz/corpus";

void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(kCorpus / target);
    std::ofstream(kCorpus / target / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadWhole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

namespace {

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A gradient of width x height pixels with components bytes each.
Bytes Gradient(int width, int height, int components) {
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c)
                pixels.push_back(static_cast<std::uint8_t>(x * 16 + y * 8 + c * 64));
        }
    }
    return pixels;
}

void ImageSeeds() {
    Seed("read_bmp", "rgb24.bmp", MakeBmp(4, 3, 24, 0, {}, Gradient(4, 3, 3)));
    Seed("read_bmp", "palette8.bmp",
         MakeBmp(4, 2, 8, 0, ColorTable({0x112233, 0xFF0000, 0x00FF00}), Bytes{0, 1, 2, 1, 2, 1, 0, 0}));
    // RLE8: a run of 3, a literal pair, the end of a line and of the bitmap.
    Seed(
        "read_bmp", "rle8.bmp",
        MakeBmp(4, 2, 8, 1, ColorTable({0x000000, 0xFFFFFF, 0x808080}), Bytes{3, 1, 0, 0, 4, 2, 0, 0, 0, 1}));
    Seed("read_tga", "truecolor.tga",
         Joined({MakeTgaHeader(2, 4, 3, 24, 0), Gradient(4, 3, 3), TgaFooter()}));
    Seed("read_tga", "rle32.tga",
         Joined({MakeTgaHeader(10, 4, 2, 32, 0x28), Bytes{0x83, 1, 2, 3, 255, 0x03}, Gradient(4, 1, 4)}));
    Seed("read_tga", "colormap.tga",
         Joined({MakeTgaHeader(1, 2, 2, 8, 0, 1, 0, 2, 24), Bytes{0, 0, 255, 255, 0, 0}, Bytes{0, 1, 1, 0}}));
    DdsLayout argb;
    argb.pixelFlags = 0x41;
    argb.rgbBits = 32;
    argb.masks[0] = 0x00FF0000;
    argb.masks[1] = 0x0000FF00;
    argb.masks[2] = 0x000000FF;
    argb.masks[3] = 0xFF000000;
    Seed("read_dds", "argb.dds", MakeDds(argb, Gradient(4, 4, 4)));
    DdsLayout dxt1;
    dxt1.pixelFlags = 0x4;
    dxt1.fourCc = FourCc("DXT1");
    Seed("read_dds", "dxt1.dds", MakeDds(dxt1, Bytes{0x00, 0xF8, 0x1F, 0x00, 0x1B, 0x1B, 0xE4, 0xE4}));
    DdsLayout dxt5 = dxt1;
    dxt5.fourCc = FourCc("DXT5");
    Seed("read_dds", "dxt5.dds",
         MakeDds(dxt5, Joined({Bytes{255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24},
                               Bytes{0x00, 0xF8, 0x1F, 0x00, 0x1B, 0x1B, 0xE4, 0xE4}})));
    Seed("read_bgra", "depth8.bgra", MakeBgra(8, 3, 2, Gradient(3, 2, 4)));
    Seed("read_bgra", "depth16.bgra", MakeBgra(16, 2, 2, Gradient(2, 2, 8)));
    PngLayout rgb;
    rgb.width = 4;
    rgb.height = 3;
    std::vector<Bytes> rgbRows;
    for (int y = 0; y < 3; ++y) rgbRows.push_back(Gradient(4, 1, 3));
    const Bytes rgbPng = MakePng(rgb, rgbRows);
    Seed("read_png", "rgb.png", rgbPng);
    PngLayout interlaced = rgb;
    interlaced.interlaced = true;
    Seed("read_png", "interlaced.png", MakePng(interlaced, rgbRows));
    PngLayout palette;
    palette.width = 4;
    palette.height = 2;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.transparency = {128, 255, 0};
    Seed("read_png", "palette_trns.png", MakePng(palette, {Bytes{0, 1, 2, 1}, Bytes{2, 1, 0, 0}}));
    // A header, then a chunk claiming 720 MiB with nothing behind it.
    const Bytes rgbHeader(rgbPng.begin(), rgbPng.begin() + kPngHeaderEnd);
    for (const char* type : {"sPLT", "tEXt", "zTXt", "iTXt", "eXIf", "iCCP"}) {
        Seed("read_png", std::string(type) + "_past_the_file.png",
             Joined({rgbHeader, PngChunkStart(type, 754974729)}));
    }
    JpegLayout jpeg;
    jpeg.width = 8;
    jpeg.height = 8;
    Seed("read_jpeg", "rgb.jpg", MakeJpeg(jpeg, Gradient(8, 8, 3)));
    jpeg.components = 1;
    jpeg.progressive = true;
    Seed("read_jpeg", "grey_progressive.jpg", MakeJpeg(jpeg, Gradient(8, 8, 1)));
    jpeg.components = 4;
    jpeg.progressive = false;
    Seed("read_jpeg", "cmyk.jpg", MakeJpeg(jpeg, Gradient(8, 8, 4)));
}

void ArchiveSeeds() {
    const std::string texts[] = {"", "abcabcabcabcabcabcabc",
                                 "a long run: zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"};
    int index = 0;
    for (const std::string& text : texts) {
        Bytes block(MaxLzBlockBytes(text.size()));
        block.resize(
            EncodeLzBlock(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), block.data()));
        Seed("lz_decode", "block" + std::to_string(index++), block);
    }
    // The target scrambles its input with the default key, so its seeds are images scrambled back.
    std::uint8_t key[kArchiveKeyBytes];
    DeriveArchiveKey(nullptr, key);
    const ARCHIVESOURCE small = DirNode(
        "", {FileNode("one.txt", {'x'}), DirNode("Data", {FileNode("a.bin", TextBytes("abababababababab")),
                                                          FileNode("B.TXT", TextBytes("text"))})});
    struct Variant {
        const char* name;
        int version;
        bool compress;
    };
    for (const Variant& variant :
         {Variant{"v4_compressed", 4, true}, Variant{"v4_stored", 4, false}, Variant{"v1", 1, false}}) {
        ARCHIVEWRITEOPTIONS options;
        options.version = variant.version;
        options.compress = variant.compress;
        Bytes image = BuildArchiveImage(small, options);
        ScrambleArchiveBytes(image.size(), image.data(), 0, key);
        Seed("vna_archive", variant.name, image);
    }
}

void MovieSeeds() {
    TheoraMovieRecipe small;
    small.width = 16;
    small.height = 16;
    small.frames = 3;
    Seed("theora_movie", "flat.ogv", EncodeTheoraMovie(small).bytes);
    Seed("media_graph", "theora.ogv", EncodeTheoraMovie(small).bytes);
    TheoraMovieRecipe offset = small;
    offset.width = 22;
    offset.height = 18;
    offset.pictureX = 2;
    offset.pictureY = 4;
    offset.frames = 5;
    offset.content = TheoraMovieRecipe::Content::SplitHalves;
    Seed("theora_movie", "picture_offset.ogv", EncodeTheoraMovie(offset).bytes);
    TheoraMovieRecipe withSound = small;
    withSound.withVorbis = true;
    Seed("theora_movie", "with_vorbis.ogv", EncodeTheoraMovie(withSound).bytes);
    Seed("media_graph", "raw.y4m", MakeY4mMovie(16, 8, 3, 10));
    Seed("media_graph", "theora_vorbis.ogv", EncodeTheoraMovie(withSound).bytes);
}

// A framed message: its little-endian length, then its bytes.
Bytes Frame(const std::string& payload) {
    Bytes frame;
    Put32(frame, static_cast<std::uint32_t>(payload.size()));
    return Joined({frame, Text(payload)});
}

void NetworkSeeds() {
    // The first byte: the piece size less one (bits 0-6) and whether the reader drains (bit 7).
    Seed("net_receive", "whole_messages", Joined({Bytes{0x7F}, Frame("hello"), Frame(""), Frame("world")}));
    Seed("net_receive", "split_bytewise_drained", Joined({Bytes{0x80}, Frame("abc"), Frame("defg")}));
    Seed("net_receive", "split_in_header", Joined({Bytes{0x02}, Frame("0123456789"), Frame("x")}));
    Seed("net_receive", "refused_length", Joined({Bytes{0x7F}, Frame("ok"), Bytes{0xFF, 0xFF, 0xFF, 0xFF}}));
}

// The stage's map, its enemies and a few seconds of keys: walk right, jump now and then, walk back.
void GameSeeds() {
    const fs::path data = fs::path(VORNA_TESTS_DIR) / "../resource";
    Bytes keys;
    for (int frame = 0; frame < 240; ++frame) keys.push_back(frame % 40 < 4 ? 0x05 : 0x01);
    for (int frame = 0; frame < 60; ++frame) keys.push_back(0x02);
    for (int stage = 1; stage <= 3; ++stage) {
        const std::string number = std::to_string(stage);
        Seed("game_stage", "stage" + number,
             Joined({ReadWhole(data / ("mapdata/map" + number + ".txt")), Bytes{0},
                     ReadWhole(data / ("enemydata/enemy" + number + ".txt")), Bytes{0},
                     Bytes{static_cast<std::uint8_t>(stage - 1)}, keys}));
    }
    // A small stage of every cell code with an enemy of each pattern on its floor.
    const std::string map =
        "12 5\r\n200 0 239 "
        "99\r\n000000000000\r\n000000000009\r\n000030000004\r\n111111200111\r\n111111111111\r\n";
    const std::string enemies = "4\r\n0 1 150 40 0\r\n1 5 300 40 0\r\n2 0 100 10 1\r\n3 10 180 40 2\r\n";
    Seed("game_stage", "small_stage", Joined({Text(map), Bytes{0}, Text(enemies), Bytes{0}, Bytes{0}, keys}));
}

// Size, kind bits (bit 0 edge, 1 smooth, 2 italic, 3 vertical), thickness, edge size, x, y, the face, a
// NUL, the text, a NUL, the log text. Texts are the engine's Shift-JIS.
Bytes TextInput(std::uint8_t size, std::uint8_t flags, std::uint8_t edge, const std::string& face,
                const std::string& text, const std::string& log) {
    return Joined(
        {Bytes{size, flags, 5, edge, 20, 0, 30, 0}, Text(face), Bytes{0}, Text(text), Bytes{0}, Text(log)});
}

void TextSeeds() {
    // "ＭＳ ゴシック" and "日本語のテキスト" in Shift-JIS.
    const std::string gothic = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
    const std::string japanese = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67";
    Seed("text_draw", "default_face", TextInput(17, 0, 0, "", "Hello, world", "log line\n"));
    Seed("text_draw", "gothic_smooth_edged",
         TextInput(25, 3, 3, gothic, japanese + "ABC", japanese + "\n\tTAB\n"));
    Seed("text_draw", "vertical_italic", TextInput(33, 0x0C, 0, "IPAGothic", japanese, "a\nb\nc"));
    Seed("text_draw", "unknown_face_long_log",
         TextInput(12, 1, 2, "No Such Face", "x\x81", std::string(600, 'W') + "\n"));
}

void ShaderSeeds() {
    const fs::path glsl = fs::path(VORNA_TESTS_DIR) / "../src/graphics/shader/glsl";
    Seed("shader_text", "pixel_tint",
         Joined({Bytes{0}, Text("void main() { o_color = v_diffuse * ps_c[0]; }\n")}));
    Seed("shader_text", "vertex_pass",
         Joined({Bytes{1}, Text("void main() { gl_Position = a_position; v_diffuse = a_diffuse; }\n")}));
    Seed("shader_text", "pixel_sampler",
         Joined({Bytes{0}, Text("void main() { o_color = texture(s0, v_texCoord0.xy) * v_diffuse; }\n")}));
    Seed("shader_text", "mix_base", Joined({Bytes{0}, ReadWhole(glsl / "RGBAMix_Base.pso")}));
}

// One record: the operation, eight numbers (two bytes each; the last two make one four-byte colour for
// the operations from 7 on) and three choice bytes.
Bytes DrawRecord(std::uint8_t operation, std::initializer_list<int> numbers,
                 std::initializer_list<std::uint8_t> choices) {
    Bytes out{operation};
    for (const int number : numbers) Put16(out, static_cast<std::uint32_t>(number) & 0xFFFF);
    out.insert(out.end(), choices);
    return out;
}

void DrawSeeds() {
    // Draws of the plain graph (choice 0) inside, across and far outside the screen.
    Seed("draw_coordinates", "draws",
         Joined({DrawRecord(0, {10, 10, 0, 0, 0, 0, 0, 0}, {0, 1, 0}),
                 DrawRecord(1, {-20, -20, 700, 500, 0, 0, 0, 0}, {0, 0, 0}),
                 DrawRecord(2, {400, 40, 40, 400, 0, 0, 0, 0}, {0, 1, 0}),
                 DrawRecord(3, {630, 470, 0, 0, 0, 0, 0, 0}, {0, 1, 0}),
                 DrawRecord(4, {5, 5, 10, 10, 20, 15, 0, 0}, {0, 1, 1}),
                 DrawRecord(5, {0, 0, 400, 300, 2, 2, 30, 20}, {0, 0, 0}),
                 DrawRecord(6, {0, 0, 400, 0, 400, 400, 0, 400}, {0, 1, 0})}));
    // Rectangles, erases and clips with corners swapped and out of the screen.
    Seed("draw_coordinates", "boxes_and_clips",
         Joined({DrawRecord(9, {600, 400, 20, 20, 0, 0, 0, 0}, {0, 0, 0}),
                 DrawRecord(7, {-5, -5, 50, 50, 0, 0, 0xFF, 0xFF}, {1, 0, 0}),
                 DrawRecord(7, {100, 100, 90, 90, 0, 0, 0, 0}, {0, 0, 0}),
                 DrawRecord(8, {10, 10, 30, 30, 0, 0, 0, 0}, {0, 0, 0}),
                 DrawRecord(10, {2, 128, 255, 0, 255, 0, 0, 0}, {0, 0, 0}),
                 DrawRecord(0, {300, 200, 0, 0, 0, 0, 0, 0}, {0, 1, 0})}));
    // Derived graphs, screen copies, a filter and drawing into the render-target graph.
    Seed("draw_coordinates", "graphs_and_copies",
         Joined({DrawRecord(11, {5, 5, 20, 10, 0, 0, 0, 0}, {0, 0, 0}),
                 DrawRecord(0, {50, 50, 0, 0, 0, 0, 0, 0}, {3, 0, 0}),
                 DrawRecord(12, {0, 0, 64, 64, 0, 0, 0, 0}, {0, 2, 1}),
                 DrawRecord(13, {10, 10, 74, 74, 0, 0, 0, 0}, {0, 1, 0}),
                 DrawRecord(14, {0, 0, 40, 30, 0, 0, 0, 0}, {0, 0, 0}),
                 DrawRecord(15, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0}),
                 DrawRecord(1, {-10, -10, 80, 80, 0, 0, 0, 0}, {0, 0, 0})}));
}

}  // namespace
}  // namespace vorna::test

int main() {
    using namespace vorna::test;
    ImageSeeds();
    ArchiveSeeds();
    SoundSeeds();
    MovieSeeds();
    NetworkSeeds();
    GameSeeds();
    TextSeeds();
    ShaderSeeds();
    DrawSeeds();
    return 0;
}
