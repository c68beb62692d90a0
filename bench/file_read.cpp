// Sequential reading of a 64 MB file: through the file-system table (a disk file, and a compressed file
// inside an archive), line by line through a read-file handle, against a plain read() of the same file
// in the same run; and the LZ decoder on its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/archive/archive_writer.h"
#include "core/archive/lz.h"
#include "core/file/file_system.h"
#include "core/file/read_file.h"

namespace {

constexpr std::size_t kFileBytes = 64u << 20;
constexpr std::size_t kChunkBytes = 64u << 10;

// Text-like bytes: lines of words from a small vocabulary, so that LZ finds the repeats data usually has.
std::vector<std::uint8_t> MakeContent() {
    static const char* const kWords[] = {"tile", "enemy", "jewel", "stage", "score", "timer", "jump", "walk",
                                         "0",    "1",     "20",    "480",   "640",   "block", "map",  "x"};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kFileBytes);
    std::uint32_t state = 12345;
    while (bytes.size() < kFileBytes) {
        for (int word = 0; word < 12; ++word) {
            state = state * 1103515245u + 12345u;
            const char* text = kWords[(state >> 16) % 16];
            bytes.insert(bytes.end(), text, text + std::char_traits<char>::length(text));
            bytes.push_back(',');
        }
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    bytes.resize(kFileBytes);
    return bytes;
}

// The files live in a temporary folder of their own, made once and removed at exit.
struct Fixture {
    std::string folder;
    std::string plainPath;
    std::vector<std::uint8_t> block;  // the content as one LZ block

    Fixture() {
        char pattern[] = "/tmp/vorna-bench-XXXXXX";
        folder = mkdtemp(pattern);
        chdir(folder.c_str());
        const std::vector<std::uint8_t> content = MakeContent();
        plainPath = folder + "/data.txt";
        FILE* file = std::fopen(plainPath.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);

        vorna::ARCHIVESOURCE root;
        root.isDirectory = true;
        vorna::ARCHIVESOURCE packed;
        packed.name = "data.txt";
        packed.data = content;
        root.children.push_back(packed);
        const std::vector<std::uint8_t> image = vorna::BuildArchiveImage(root, {});
        file = std::fopen((folder + "/pack.vna").c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), file);
        std::fclose(file);

        block.resize(vorna::MaxLzBlockBytes(content.size()));
        block.resize(vorna::EncodeLzBlock(content.data(), content.size(), block.data()));
    }
    ~Fixture() {
        unlink(plainPath.c_str());
        unlink((folder + "/pack.vna").c_str());
        rmdir(folder.c_str());
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_PlainRead(benchmark::State& state) {
    const Fixture& fixture = TheFixture();
    std::vector<char> buffer(kChunkBytes);
    for (auto _ : state) {
        const int file = open(fixture.plainPath.c_str(), O_RDONLY);
        while (read(file, buffer.data(), buffer.size()) > 0) {
        }
        close(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// Reads one file through the table in 64 KB pieces.
void ReadThroughTable(benchmark::State& state, const char* path) {
    TheFixture();
    std::vector<char> buffer(kChunkBytes);
    for (auto _ : state) {
        const vorna::STREAMVALUE stream = vorna::OpenStream(path, 0, 1, 0);
        while (vorna::ReadStream(buffer.data(), 1, buffer.size(), stream) > 0) {
        }
        vorna::CloseStream(stream);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_StreamRead(benchmark::State& state) {
    ReadThroughTable(state, "data.txt");
}
BENCHMARK(BM_StreamRead)->Unit(benchmark::kMillisecond);

// Opening decodes the whole file; the reads then copy from the decoded buffer.
void BM_ArchivedCompressedRead(benchmark::State& state) {
    ReadThroughTable(state, "pack/data.txt");
}
BENCHMARK(BM_ArchivedCompressedRead)->Unit(benchmark::kMillisecond);

void BM_ReadFileLine(benchmark::State& state) {
    TheFixture();
    char line[256];
    for (auto _ : state) {
        const int handle = vorna::OpenFileForRead("data.txt", 0);
        while (vorna::ReadFileLine(line, sizeof line, handle) >= 0) {
        }
        vorna::CloseFileForRead(handle);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_ReadFileLine)->Unit(benchmark::kMillisecond);

void BM_LzDecode(benchmark::State& state) {
    const Fixture& fixture = TheFixture();
    std::vector<std::uint8_t> out(kFileBytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            vorna::DecodeLzBlock(fixture.block.data(), fixture.block.size(), out.data(), out.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
    state.counters["ratio"] = static_cast<double>(fixture.block.size()) / kFileBytes;
}
BENCHMARK(BM_LzDecode)->Unit(benchmark::kMillisecond);

}  // namespace
