/*
 * Writes and reads job parameters as raw bytes placed right after the ASYNCJOB header, advancing
 * the caller's offset past each value, so reads must follow the same order and types as the
 * writes. Blocks and strings start with a 16-bit length that counts its own two bytes, so a reader
 * skips a value by adding that length.
 */
#include "core/async/job_params.h"

#include <cstring>

#include "core/log/log.h"

namespace vorna {
namespace {

constexpr int kLengthBytes = 2;
constexpr int kLargestLength = 0xFFFF;
constexpr int kIntBytes = 4;
constexpr int kPointerBytes = 8;
static_assert(sizeof(void*) <= kPointerBytes);

std::uint8_t* ParamsAt(ASYNCJOB* job, int offset) {
    return reinterpret_cast<std::uint8_t*>(job + 1) + offset;
}

// With a null job nothing is written but the offset still advances, which is what the sizing pass
// relies on.
void PutBytes(ASYNCJOB* job, int* offset, const void* data, int size) {
    if (job != nullptr && size > 0) std::memcpy(ParamsAt(job, *offset), data, static_cast<std::size_t>(size));
    *offset += size;
}

// Only the low 16 bits are kept, so the Block and String writers refuse stored lengths above
// 0xFFFF.
void PutLength(ASYNCJOB* job, int* offset, int length) {
    const auto stored = static_cast<std::uint16_t>(length);
    PutBytes(job, offset, &stored, kLengthBytes);
}

int GetLength(ASYNCJOB* job, int offset) {
    std::uint16_t stored = 0;
    std::memcpy(&stored, ParamsAt(job, offset), kLengthBytes);
    return stored;
}

int RefuseParam(int size) {
    return WriteLogFormat("非同期読み込みデータに格納できないデータです( %d Byte )", size);
}

}  // namespace

int PutJobParamBlock(ASYNCJOB* job, int* offset, const void* data, int size) {
    // Checked before anything is written, so a refused value leaves the offset unchanged; a
    // 65533-byte block, stored length 65535, is the largest accepted.
    if (size < 0 || size + kLengthBytes > kLargestLength || (data == nullptr && size > 0)) {
        return RefuseParam(size);
    }
    PutLength(job, offset, size + kLengthBytes);
    PutBytes(job, offset, data, size);
    return 0;
}

int PutJobParamInt(ASYNCJOB* job, int* offset, std::int32_t value) {
    PutBytes(job, offset, &value, kIntBytes);
    return 0;
}

int PutJobParamPointer(ASYNCJOB* job, int* offset, const void* pointer) {
    // Widened to 64 bits so a pointer takes 8 bytes whatever the platform's pointer size.
    const std::uint64_t value = reinterpret_cast<std::uintptr_t>(pointer);
    PutBytes(job, offset, &value, kPointerBytes);
    return 0;
}

int PutJobParamString(ASYNCJOB* job, int* offset, const char* text) {
    if (text == nullptr) {
        // A null string is only its length prefix of 2, while an empty string stores its
        // terminator and has length 3, so the two stay apart when read back.
        PutLength(job, offset, kLengthBytes);
        return 0;
    }
    const std::size_t bytes = std::strlen(text) + 1;
    if (bytes + kLengthBytes > kLargestLength) return RefuseParam(static_cast<int>(bytes));
    PutLength(job, offset, static_cast<int>(bytes) + kLengthBytes);
    PutBytes(job, offset, text, static_cast<int>(bytes));
    return 0;
}

const void* GetJobParamBlock(ASYNCJOB* job, int* offset) {
    const int length = GetLength(job, *offset);
    const void* data = ParamsAt(job, *offset + kLengthBytes);
    *offset += length;
    return data;
}

std::int32_t GetJobParamInt(ASYNCJOB* job, int* offset) {
    std::int32_t value = 0;
    std::memcpy(&value, ParamsAt(job, *offset), kIntBytes);
    *offset += kIntBytes;
    return value;
}

void* GetJobParamPointer(ASYNCJOB* job, int* offset) {
    std::uint64_t value = 0;
    std::memcpy(&value, ParamsAt(job, *offset), kPointerBytes);
    *offset += kPointerBytes;
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
}

const char* GetJobParamString(ASYNCJOB* job, int* offset) {
    const int length = GetLength(job, *offset);
    const char* text = length == kLengthBytes
                           ? nullptr
                           : reinterpret_cast<const char*>(ParamsAt(job, *offset + kLengthBytes));
    *offset += length;
    return text;
}

}  // namespace vorna
