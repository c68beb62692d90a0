// What a file search reports about each entry it finds, on disk or inside an archive.
#pragma once

#include <cstdint>

#include "core/file/file_system.h"
#include "core/system/local_date_time.h"

namespace vorna {

struct FINDRESULT {
    char name[kMaxPath];  // zero-terminated; a longer name is cut to fit
    std::int32_t isDirectory;
    std::uint32_t sizeLow;
    std::uint32_t sizeHigh;
    LOCALDATETIME creationDate;
    LOCALDATETIME lastWriteDate;
};

}  // namespace vorna
