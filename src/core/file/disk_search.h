// Searches of a disk folder by a wildcard pattern, as the file-system tables' find operations.
#pragma once

#include "core/file/file_system.h"

namespace vorna {

struct FINDRESULT;

// The pattern's last component is matched against the entries of the folder before it. Returns the
// search value, or kNoSearch when nothing matches; the result (when given) is filled with the first match.
SEARCHVALUE BeginDiskSearch(const char* pattern, FINDRESULT* result);
// 0 with the next match, or -1 when no further entry matches or the value is not a disk search.
int ContinueDiskSearch(SEARCHVALUE search, FINDRESULT* result);
// 0, or -1 for a value that is not an open disk search.
int EndDiskSearch(SEARCHVALUE search);

}  // namespace vorna
