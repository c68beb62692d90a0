// Writing elements into a vertex or index buffer: the device buffer (when there is one) and the
// system-memory copy take the same bytes, so that a device made anew gets back what was written.
#pragma once

namespace vorna {

// 0, or -1 for a bad or still-loading handle, a range outside the buffer, or a device buffer that cannot
// be locked (logged; the system-memory copy stays as it was).
int WriteVertexBufferData(int firstElement, const void* data, int elementCount, int vertexBuffer);
int WriteIndexBufferData(int firstElement, const void* data, int elementCount, int indexBuffer);

}  // namespace vorna
