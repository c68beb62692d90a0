// The engine's own way to make vertex and index buffer handles; the program has none. The system-memory
// copy lives at the end of the entry, so it goes with the handle and the delete callback need not free it.
#pragma once

namespace vorna {

// A handle whose copy holds elementCount zeroed elements of elementSize bytes, with a device buffer when the
// device in force can hold one (a failure to make it is logged and leaves the handle without). -1 for an
// empty or oversized shape or a full table.
int CreateVertexBufferHandle(int elementSize, int elementCount);
int CreateIndexBufferHandle(int elementSize, int elementCount);

}  // namespace vorna
