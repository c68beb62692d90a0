// Visiting every entry of an archive's tree, for the packing tool's listing and extraction and for
// checks of whole archives. Each directory is visited once, so links that loop back do not trap it.
#pragma once

#include "core/archive/archive.h"

namespace vorna {

// Called with the entry's path from the root ('/'-separated, stored case); return false to stop.
using ARCHIVEVISITOR = bool (*)(const char* path, const ARCHIVEFILE& entry, void* context);

// Depth first, directories before their contents. 0 when every entry was visited; -1 when the visitor
// stopped, a table entry could not be read or the tree is more than 256 directories deep.
int WalkArchiveTree(const ARCHIVE* archive, ARCHIVEVISITOR visit, void* context);

}  // namespace vorna
