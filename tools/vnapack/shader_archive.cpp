/*
 * Builds the engine's embedded shader archive as C++ source. Each folder is scanned in sorted
 * order into an ArchiveFiles, and plain shader files, the template's channel-mix shaders and the
 * model variants are all turned into device code through ShaderCode. After every folder is read,
 * the model variants are packed. Generated shaders then fill only the names no file took, and
 * everything becomes one uncompressed archive image. That image is LZ-compressed behind a small
 * header and printed as a byte array, and the output file is rewritten only when its text changes.
 */
#include "shader_archive.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "core/archive/archive_writer.h"
#include "core/archive/lz.h"
#include "graphics/shader/shader_packs.h"
#include "platform/d3d/shader_code.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kTemplateName = "RGBAMix.template";
constexpr const char* kModelFolder = "model";
constexpr const char* kMixPlaceholders[4] = {"MIX_RED", "MIX_GREEN", "MIX_BLUE", "MIX_ALPHA"};
constexpr const char* kChannelLetters = "RGBA";
constexpr int kBytesPerLine = 16;

// Collects what the folders give. ok starts true and any failure clears it for good, so one bad
// file still lets the scan finish and report the others.
struct ArchiveFiles {
    // By name: a file of a later folder replaces one of an earlier folder, and a file of any folder
    // replaces a shader the template generates under the same name.
    std::map<std::string, Bytes> files;
    // Shaders made from the template are kept apart from files, so that the merge at the end
    // leaves a same-named file in place.
    std::map<std::string, Bytes> generated;
    // Holds one slot per model pack entry, vertex variants first and then pixel variants. A slot
    // no folder fills stays empty and is packed with size 0.
    std::vector<Bytes> modelCode = std::vector<Bytes>(vorna::kModelShaderPackSizes);
    bool ok = true;
};

// Reads the whole file as bytes, and returns false only when it cannot be opened.
bool ReadText(const fs::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    *text = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The device's code for a GLSL body; empty (and reported) when the body cannot be wrapped.
Bytes ShaderCode(bool vertex, const std::string& text, const std::string& name) {
    const std::vector<std::uint32_t> code = plat::BuildGlslShaderCode(vertex, text);
    if (code.empty()) std::fprintf(stderr, "vnapack: %s cannot be made into shader code\n", name.c_str());
    // Copies the 32-bit words into bytes in host order. An empty result makes AddFile mark the
    // archive failed.
    Bytes bytes(code.size() * sizeof(std::uint32_t));
    std::memcpy(bytes.data(), code.data(), bytes.size());
    return bytes;
}

// Empty data is the sign of a failed build or read, so it clears ok and leaves any earlier entry
// under the name untouched. Otherwise a later call for the same name replaces the earlier entry.
void AddFile(std::map<std::string, Bytes>& files, bool& ok, const std::string& name, Bytes data) {
    if (data.empty()) {
        ok = false;
        return;
    }
    files[name] = std::move(data);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search resumes past the inserted text, so a replacement that contains the placeholder is
    // not replaced again and the loop cannot run forever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The template with each output channel taken from "s" (source) or "b" (blend graph).
std::string MixShader(const std::string& base, const std::string (&channels)[4]) {
    std::string text = base;
    for (int i = 0; i < 4; ++i) text = Replace(text, kMixPlaceholders[i], channels[i]);
    return text;
}

// Selector 0 to 3 picks r, g, b or a, so Channel("b", 3) is "b.a".
std::string Channel(const char* graph, int selector) {
    return std::string(graph) + "." + "rgba"[selector];
}

// A pack: u16 sizes, then the code back to back, the whole LZ-compressed.
Bytes Pack(const std::vector<Bytes>& codes) {
    // The u16 size table comes first, one slot per code, and each code is appended behind it. For
    // example, codes of 8 and 12 bytes give 4 bytes of sizes and then 20 bytes of code.
    Bytes pack(codes.size() * sizeof(std::uint16_t));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const auto size = static_cast<std::uint16_t>(codes[i].size());
        std::memcpy(&pack[i * sizeof(std::uint16_t)], &size, sizeof(size));
        pack.insert(pack.end(), codes[i].begin(), codes[i].end());
    }
    // The buffer is sized for the worst case, then cut to the length the encoder reports.
    Bytes packed(vorna::MaxLzBlockBytes(pack.size()));
    packed.resize(vorna::EncodeLzBlock(pack.data(), pack.size(), packed.data()));
    return packed;
}

void AddChannelMix(ArchiveFiles& archive, const fs::path& templatePath) {
    std::string base;
    if (!ReadText(templatePath, &base)) {
        archive.ok = false;
        return;
    }
    std::vector<Bytes> patterns(vorna::kRgbaMixPatterns);
    for (int pattern = 0; pattern < vorna::kRgbaMixPatterns; ++pattern) {
        // Each output channel takes two bits of the pattern, with red in the highest pair. Pattern
        // 27 (binary 00011011) gives s.r, s.g, s.b, s.a, which is the source unchanged.
        const std::string channels[4] = {Channel("s", pattern >> 6 & 3), Channel("s", pattern >> 4 & 3),
                                         Channel("s", pattern >> 2 & 3), Channel("s", pattern & 3)};
        patterns[static_cast<std::size_t>(pattern)] =
            ShaderCode(false, MixShader(base, channels), kTemplateName);
    }
    // All patterns go into one pack under the pack's name, indexed by pattern number.
    AddFile(archive.files, archive.ok, vorna::kRgbaMixShaderPackName, Pack(patterns));
    // The named ones: one source channel for red, green and blue, or the source's colour in order, each
    // with any channel of the blend graph as alpha.
    for (int alpha = 0; alpha < 4; ++alpha) {
        for (int colour = 0; colour <= 3; ++colour) {
            // Colours 0 to 2 repeat one source channel three times, while colour 3 takes r, g and
            // b in order. For example, colour 1 with alpha 2 gives RGBAMix_SGSGSGBB.pso.
            const bool inOrder = colour == 3;
            std::string channels[4];
            std::string name = "RGBAMix_";
            for (int i = 0; i < 3; ++i) {
                const int selector = inOrder ? i : colour;
                channels[i] = Channel("s", selector);
                name += std::string("S") + kChannelLetters[selector];
            }
            channels[3] = Channel("b", alpha);
            name += std::string("B") + kChannelLetters[alpha] + ".pso";
            AddFile(archive.generated, archive.ok, name, ShaderCode(false, MixShader(base, channels), name));
        }
    }
}

// "vertex_N.vso" and "pixel_N.pso" of the model folder, at their place in the pack's table.
void AddModelVariant(ArchiveFiles& archive, const fs::path& path) {
    const std::string stem = path.stem().string();
    // rfind at position 0 tests for the prefix, and both the prefix and the extension must match.
    const bool vertex = stem.rfind("vertex_", 0) == 0 && path.extension() == ".vso";
    const bool pixel = stem.rfind("pixel_", 0) == 0 && path.extension() == ".pso";
    // Takes the number after the first underscore. A name that is neither kind gets -1 and is
    // rejected below.
    const int variant = (vertex || pixel) ? std::atoi(stem.substr(stem.find('_') + 1).c_str()) : -1;
    const int limit = vertex ? vorna::kModelVertexShaderVariants : vorna::kModelPixelShaderVariants;
    std::string text;
    if (variant < 0 || variant >= limit || !ReadText(path, &text)) {
        std::fprintf(stderr, "vnapack: %s is no model shader variant\n", path.string().c_str());
        archive.ok = false;
        return;
    }
    // Pixel variants follow all vertex variants, so pixel_2 goes to index
    // kModelVertexShaderVariants + 2.
    const int index = vertex ? variant : vorna::kModelVertexShaderVariants + variant;
    archive.modelCode[static_cast<std::size_t>(index)] = ShaderCode(vertex, text, path.string());
}

void AddFolder(ArchiveFiles& archive, const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    // Sorting makes the order, and so which same-named file wins, independent of how the directory
    // lists its entries.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& path : entries) {
        const std::string name = path.filename().string();
        if (fs::is_directory(path)) {
            // Only the model sub-folder is read, and only one level deep; other folders are
            // skipped.
            if (name != kModelFolder) continue;
            std::vector<fs::path> variants;
            for (const fs::directory_entry& entry : fs::directory_iterator(path))
                variants.push_back(entry.path());
            std::sort(variants.begin(), variants.end());
            for (const fs::path& variant : variants) AddModelVariant(archive, variant);
        } else if (name == kTemplateName) {
            AddChannelMix(archive, path);
        } else if (path.extension() == ".pso" || path.extension() == ".vso") {
            std::string text;
            if (!ReadText(path, &text)) archive.ok = false;
            AddFile(archive.files, archive.ok, name, ShaderCode(path.extension() == ".vso", text, name));
        }
    }
}

// The embedded block: unpacked size, packed size, a reserved word, then the LZ block of the image.
Bytes EmbeddedBlock(const Bytes& image) {
    Bytes packed(vorna::MaxLzBlockBytes(image.size()));
    packed.resize(vorna::EncodeLzBlock(image.data(), image.size(), packed.data()));
    // Three host-order u32 words, 12 bytes in all, come before the compressed data.
    const std::uint32_t header[3] = {static_cast<std::uint32_t>(image.size()),
                                     static_cast<std::uint32_t>(packed.size()), 0};
    Bytes block(sizeof(header));
    std::memcpy(block.data(), header, sizeof(header));
    block.insert(block.end(), packed.begin(), packed.end());
    return block;
}

std::string SourceText(const Bytes& block) {
    std::ostringstream out;
    out << "// Written by vnapack shaders: the embedded shader archive, from the GLSL folders the build "
           "names.\n"
           "#include <cstddef>\n#include <cstdint>\n\nnamespace vorna {\n\n"
           "extern const std::uint8_t kEmbeddedShaderArchive[];\n"
           "extern const std::size_t kEmbeddedShaderArchiveBytes;\n\n"
           "alignas(4) const std::uint8_t kEmbeddedShaderArchive[] = {";
    for (std::size_t i = 0; i < block.size(); ++i) {
        // Each byte is written as a decimal, with kBytesPerLine bytes to a line.
        out << (i % kBytesPerLine == 0 ? "\n   " : "") << " " << static_cast<int>(block[i]) << ",";
    }
    out << "\n};\nconst std::size_t kEmbeddedShaderArchiveBytes = sizeof(kEmbeddedShaderArchive);\n\n"
           "}  // namespace vorna\n";
    return out.str();
}

}  // namespace

int BuildShaderArchiveSource(const std::string& output, const std::vector<std::string>& folders) {
    ArchiveFiles archive;
    for (const std::string& folder : folders) {
        std::error_code error;
        // Names that are not directories, or cannot be checked, are skipped without an error.
        if (!fs::is_directory(folder, error)) continue;
        AddFolder(archive, folder);
    }
    // The model pack is built only after every folder, so a later folder's variant has already
    // replaced an earlier one.
    AddFile(archive.files, archive.ok, vorna::kModelShaderPackName, Pack(archive.modelCode));
    if (!archive.ok) return 1;
    // std::map::merge moves only the keys that files lacks, so a read file keeps its name over a
    // generated shader.
    archive.files.merge(archive.generated);
    vorna::ARCHIVESOURCE root;
    root.isDirectory = true;
    for (auto& [name, data] : archive.files) {
        vorna::ARCHIVESOURCE file;
        file.name = name;
        file.data = std::move(data);
        root.children.push_back(std::move(file));
    }
    vorna::ARCHIVEWRITEOPTIONS options;
    // The whole image is compressed in the embedded block; inside, files stay plain so that the engine
    // hands the device code straight from the image.
    options.compress = false;
    const Bytes image = vorna::BuildArchiveImage(root, options);
    if (image.empty()) {
        std::fputs("vnapack: the shader archive cannot be written\n", stderr);
        return 1;
    }
    const std::string text = SourceText(EmbeddedBlock(image));
    // An unchanged source keeps its time, so nothing is compiled again.
    std::string old;
    // Skips the write when the text is the same, so the file keeps its time.
    if (ReadText(output, &old) && old == text) return 0;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    // Failing to open or write leaves the stream in a failed state and gives 1.
    return out ? 0 : 1;
}
