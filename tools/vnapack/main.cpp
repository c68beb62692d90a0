// vnapack: writes VNA archives from folders, and lists, prints or extracts their files through the
// engine's own reader.
//
//   vnapack pack FOLDER ARCHIVE [--version 1|3|4] [--store] [--second-key] [--key TEXT] [--code-page N]
//   vnapack list ARCHIVE [--key TEXT]
//   vnapack cat ARCHIVE PATH [--key TEXT]
//   vnapack extract ARCHIVE FOLDER [--key TEXT]
//   vnapack shaders OUTPUT.cpp FOLDER... (the engine's embedded shader archive, shader_archive.h)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/archive/archive.h"
#include "core/archive/archive_walk.h"
#include "core/archive/archive_writer.h"
#include "core/file/archived_file.h"
#include "shader_archive.h"

namespace {

using vorna::ARCHIVE;
using vorna::ARCHIVEFILE;

// Every command's argument error ends here with exit code 2, apart from failures to pack or read,
// which return 1.
int Usage() {
    std::fputs(
        "usage: vnapack pack FOLDER ARCHIVE [--version 1|3|4] [--store] [--second-key] [--key TEXT] "
        "[--code-page N]\n"
        "       vnapack list ARCHIVE [--key TEXT]\n"
        "       vnapack cat ARCHIVE PATH [--key TEXT]\n"
        "       vnapack extract ARCHIVE FOLDER [--key TEXT]\n"
        "       vnapack shaders OUTPUT.cpp FOLDER...\n",
        stderr);
    return 2;
}

// ok turns false on an unknown option or a bad --version, and each command then answers with the
// usage text.
struct Options {
    std::vector<std::string> positional;
    vorna::ARCHIVEWRITEOPTIONS write;
    std::string key;
    bool ok = true;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last is not matched here; it falls through to the
        // "--" branch and clears ok.
        const bool hasValue = i + 1 < argc;
        if (arg == "--version" && hasValue) {
            options.write.version = std::atoi(argv[++i]);
            // A single bad --version keeps ok false even if a later --version is valid.
            options.ok = options.ok && (options.write.version == 1 || options.write.version == 3 ||
                                        options.write.version == 4);
        } else if (arg == "--code-page" && hasValue) {
            options.write.codePage = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--key" && hasValue) {
            options.key = argv[++i];
        } else if (arg == "--store") {
            options.write.compress = false;
        } else if (arg == "--second-key") {
            options.write.secondKey = true;
        } else if (arg.rfind("--", 0) == 0) {
            options.ok = false;
        } else {
            options.positional.push_back(arg);
        }
    }
    // Only a non-empty --key sets keyString; otherwise the write options keep their own default.
    if (!options.key.empty()) options.write.keyString = options.key.c_str();
    return options;
}

// Reading passes null rather than an empty string when no --key was given.
const char* KeyOf(const Options& options) {
    return options.key.empty() ? nullptr : options.key.c_str();
}

// Reads one file through the engine's archived-file reader; false when it cannot be opened or read.
bool ReadArchived(ARCHIVE* archive, const std::string& path, std::vector<std::uint8_t>& out) {
    vorna::ARCHIVESTREAM stream;
    if (vorna::OpenArchivedFile(&stream, archive, path.c_str(), 0) != 0) return false;
    // The buffer takes dataSize, the size PrintEntry lists before the compressed size, so the
    // reader's whole output must fill it.
    out.assign(stream.entry.dataSize, 0);
    const std::size_t got = vorna::ReadArchivedFile(&stream, out.data(), out.size());
    vorna::CloseArchivedFile(&stream);
    // A short read counts as a failure.
    return got == out.size();
}

// Callback for WalkArchiveTree with the ARCHIVE as context: directories get a trailing slash,
// files a tab-separated size and compressed size, or "-" when stored; it returns true for every
// entry.
bool PrintEntry(const char* path, const ARCHIVEFILE& entry, void* context) {
    auto* archive = static_cast<ARCHIVE*>(context);
    if (vorna::IsArchiveDirectory(&entry)) {
        std::printf("%s/\n", path);
    } else if (vorna::IsArchiveFileCompressed(archive, &entry)) {
        std::printf("%s\t%u\t%u\n", path, entry.dataSize, entry.compressedSize);
    } else {
        std::printf("%s\t%u\t-\n", path, entry.dataSize);
    }
    return true;
}

// ok gathers every failure of the walk, since ExtractEntry keeps going after one.
struct ExtractContext {
    ARCHIVE* archive;
    std::filesystem::path folder;
    bool ok = true;
};

// Each failure clears ok but returns true, so the walk still extracts the remaining entries.
bool ExtractEntry(const char* path, const ARCHIVEFILE& entry, void* context) {
    auto* extract = static_cast<ExtractContext*>(context);
    const std::filesystem::path target = extract->folder / path;
    // The archive's names stay inside the folder they are extracted to.
    const std::string relative = std::filesystem::path(path).lexically_normal().string();
    // A name such as "a/../../x" normalizes to "../x" and is skipped, as are absolute names.
    if (relative.empty() || relative.rfind("..", 0) == 0 || std::filesystem::path(path).is_absolute()) {
        std::fprintf(stderr, "vnapack: skipping unsafe name %s\n", path);
        extract->ok = false;
        return true;
    }
    // Filesystem errors land in error instead of throwing; a missing folder surfaces when its file
    // cannot be written.
    std::error_code error;
    if (vorna::IsArchiveDirectory(&entry)) {
        std::filesystem::create_directories(target, error);
        return true;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadArchived(extract->archive, path, bytes)) {
        std::fprintf(stderr, "vnapack: cannot read %s\n", path);
        extract->ok = false;
        return true;
    }
    // The parent folders are made here, so a file can be written even when no directory entry came
    // before it.
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write marks the whole extraction as failed.
    if (!out) extract->ok = false;
    return true;
}

int Pack(const Options& options) {
    // Pack needs exactly the folder and the archive as positional arguments.
    if (options.positional.size() != 2 || !options.ok) return Usage();
    if (!vorna::WriteArchiveFromFolder(options.positional[0], options.positional[1], options.write)) {
        std::fprintf(stderr, "vnapack: cannot pack %s into %s\n", options.positional[0].c_str(),
                     options.positional[1].c_str());
        return 1;
    }
    return 0;
}

int Read(const std::string& command, const Options& options) {
    // list takes only the archive; cat takes the archive and a path inside it, extract the archive
    // and a target folder.
    const std::size_t wanted = command == "list" ? 1 : 2;
    if (options.positional.size() != wanted || !options.ok) return Usage();
    ARCHIVE archive;
    vorna::ClearArchive(&archive);
    // A nonzero result means the archive could not be opened with the given key.
    if (vorna::OpenArchiveOnDemand(&archive, options.positional[0].c_str(), KeyOf(options)) != 0) {
        std::fprintf(stderr, "vnapack: %s is not a readable archive\n", options.positional[0].c_str());
        return 1;
    }
    int result = 0;
    if (command == "list") {
        // WalkArchiveTree returning 0 means the whole listing went through.
        result = vorna::WalkArchiveTree(&archive, PrintEntry, &archive) == 0 ? 0 : 1;
    } else if (command == "cat") {
        std::vector<std::uint8_t> bytes;
        if (ReadArchived(&archive, options.positional[1], bytes)) {
            std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        } else {
            std::fprintf(stderr, "vnapack: no file %s\n", options.positional[1].c_str());
            result = 1;
        }
    } else {
        ExtractContext extract{&archive, options.positional[1]};
        const bool walked = vorna::WalkArchiveTree(&archive, ExtractEntry, &extract) == 0;
        result = walked && extract.ok ? 0 : 1;
    }
    // Once the archive is open, every command's path comes through here to release it.
    vorna::ReleaseArchive(&archive);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    // shaders is handled before option parsing: its arguments are an output file and any number of
    // folders, not options.
    if (command == "shaders") {
        if (argc < 4) return Usage();
        // The exit code is BuildShaderArchiveSource's own result.
        return BuildShaderArchiveSource(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    const Options options = ParseOptions(argc, argv);
    if (command == "pack") return Pack(options);
    if (command == "list" || command == "cat" || command == "extract") return Read(command, options);
    return Usage();
}
