// Reading the converter's source through its copy of the stream operations.
#include "core/file/stream.h"
#include "sound/converter_methods.h"

namespace vorna {

// A negative count fails and a zero count succeeds, both without touching the stream. Otherwise
// the read asks for that many one-byte items, so the returned item count equals the bytes that
// arrived.
bool ReadSourceExactly(SOUNDCONVERTER* converter, void* destination, std::int32_t bytes) {
    if (bytes <= 0) return bytes == 0;
    const STREAMSOURCE& source = converter->source;
    return source.ops.read(destination, 1, static_cast<std::size_t>(bytes), source.stream) ==
           static_cast<std::size_t>(bytes);
}

int SeekSource(SOUNDCONVERTER* converter, std::int64_t offset) {
    // The stream operations take 32-bit offsets, so anything outside 0..INT32_MAX is refused with
    // -1 before the cast.
    if (offset < 0 || offset > INT32_MAX) return -1;
    const STREAMSOURCE& source = converter->source;
    return source.ops.seek(source.stream, static_cast<std::int32_t>(offset), kSeekStart);
}

std::int32_t TellSource(SOUNDCONVERTER* converter) {
    const STREAMSOURCE& source = converter->source;
    return source.ops.tell(source.stream);
}

std::int64_t MeasureSource(SOUNDCONVERTER* converter) {
    const STREAMSOURCE& source = converter->source;
    const std::int32_t position = source.ops.tell(source.stream);
    // Gives -1 when the current position cannot be told or the end cannot be reached.
    if (position < 0 || source.ops.seek(source.stream, 0, kSeekEnd) != 0) return -1;
    const std::int32_t size = source.ops.tell(source.stream);
    // The saved position is put back so the caller reads on from where it was.
    source.ops.seek(source.stream, position, kSeekStart);
    return size;
}

}  // namespace vorna
