// What the seed writers share: writing one seed of a target, reading a file whole, joining byte strings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace vorna::test {

// Into fuzz/corpus/<target>/<name>, relative to the working directory (the repository root).
void Seed(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path);
std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> parts);

void SoundSeeds();

}  // namespace vorna::test
