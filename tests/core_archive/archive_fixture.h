// Trees and archive images made by the tests themselves.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/archive/archive.h"
#include "core/archive/archive_writer.h"

namespace vorna::test {

// The generator is seeded, so a given seed always yields the same bytes and every image built from
// them is the same from run to run. Each byte is the low eight bits of one generator output.
inline std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

// A random block that appears twice, further apart than 64 KB, with random bytes between.
inline std::vector<std::uint8_t> DistantRepeats(std::uint32_t seed) {
    // The result is 4096 + 100000 + 4096 = 108192 bytes, so the second copy starts 104096 bytes
    // after the first, beyond a 65536-byte reach. Using seed + 1 keeps the gap from repeating the
    // block.
    const std::vector<std::uint8_t> block = RandomBytes(4096, seed);
    std::vector<std::uint8_t> bytes = block;
    const std::vector<std::uint8_t> gap = RandomBytes(100000, seed + 1);
    bytes.insert(bytes.end(), gap.begin(), gap.end());
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

inline std::vector<std::uint8_t> TextBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Creation and last-write times both get one fixed value so tests can check dates. DirNode leaves
// a folder's times at their defaults.
inline ARCHIVESOURCE FileNode(const std::string& name, std::vector<std::uint8_t> data) {
    ARCHIVESOURCE node;
    node.name = name;
    node.data = std::move(data);
    node.lastWriteTime = 130000000000000000ull;
    node.creationTime = node.lastWriteTime;
    return node;
}

inline ARCHIVESOURCE DirNode(const std::string& name, std::vector<ARCHIVESOURCE> children) {
    ARCHIVESOURCE node;
    node.name = name;
    node.isDirectory = true;
    node.children = std::move(children);
    return node;
}

// Files of the sizes that matter (empty, one byte, 10 KB of noise, repeats far apart, a long run) in
// nested mixed-case folders.
inline ARCHIVESOURCE SampleTree() {
    // 70000 identical bytes make a run longer than 64 KB. The vector is moved into the tree, not
    // copied.
    std::vector<std::uint8_t> run(70000, 'z');
    return DirNode("", {
                           FileNode("Empty.bin", {}),
                           FileNode("one.txt", {'x'}),
                           DirNode("Data",
                                   {
                                       DirNode("Img", {FileNode("A.png", RandomBytes(10 * 1024, 7)),
                                                       FileNode("b.PNG", TextBytes("pixels pixels pixels")),
                                                       FileNode("note.txt", TextBytes("not an image"))}),
                                       FileNode("far.bin", DistantRepeats(11)),
                                       FileNode("run.bin", std::move(run)),
                                   }),
                       });
}

// Every file of a tree with its path from the root ('/'-separated).
inline void CollectFiles(const ARCHIVESOURCE& node, const std::string& prefix,
                         std::vector<std::pair<std::string, const ARCHIVESOURCE*>>& out) {
    for (const ARCHIVESOURCE& child : node.children) {
        // At the root the prefix is empty, so top-level files get no leading '/'.
        const std::string path = prefix.empty() ? child.name : prefix + "/" + child.name;
        if (child.isDirectory) {
            CollectFiles(child, path, out);
        } else {
            // The pointer refers into node's children, so it stays valid only while the tree lives
            // unchanged.
            out.emplace_back(path, &child);
        }
    }
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // A bare file name has an empty parent path, which is replaced by "." before
    // create_directories.
    std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
    // trunc lets a later test overwrite the same file name with a shorter image.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes a tree's files below folder on disk.
inline void WriteTree(const ARCHIVESOURCE& root, const std::filesystem::path& folder) {
    // The root's own name is not used; its children land directly in folder.
    std::filesystem::create_directories(folder);
    for (const ARCHIVESOURCE& child : root.children) {
        if (child.isDirectory) {
            WriteTree(child, folder / child.name);
        } else {
            WriteBytes(folder / child.name, child.data);
        }
    }
}

}  // namespace vorna::test
