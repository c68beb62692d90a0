#include "platform/os/temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace plat {

std::string TempFolder() {
    const char* folder = std::getenv("TMPDIR");
    std::string result = (folder != nullptr && folder[0] != '\0') ? folder : "/tmp";
    if (result.back() != '/') result += '/';
    return result;
}

int CreateTempFile(std::string& fullPath) {
    std::string folder = TempFolder();
    if (folder.front() != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) return -1;
        folder = std::string(cwd) + "/" + folder;
    }
    const std::string pattern = folder + "tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int file = mkostemp(name.data(), O_CLOEXEC);
    if (file < 0) return -1;
    fullPath = name.data();
    return file;
}

}  // namespace plat
