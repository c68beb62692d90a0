/*
 * Checks how job parameters are packed. Each Put call writes one value at the offset and moves the
 * offset on; with a null job it only moves the offset, and that is how the buffer size for
 * AllocateAsyncJob is learned. Get calls read the values back in the same order from the same
 * starting offset. The tests check a round trip, the size each form takes, and the limit set by
 * the length word.
 */
#include "core/async/job_params.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/memory/tracked_memory.h"
#include "support/log_capture.h"

namespace vorna {
namespace {

struct LoadRecord {
    std::int32_t width;
    std::int32_t height;
    double scale;
};

// Packs the same parameters twice, as the loaders do: once without a job to learn the size, then for real.
int PackAll(ASYNCJOB* job, const LoadRecord& record, const char* path, void* pointer) {
    int offset = 0;
    // The order of the Put calls here is the order the reads below must follow.
    PutJobParamBlock(job, &offset, &record, sizeof(record));
    PutJobParamInt(job, &offset, -123456);
    PutJobParamString(job, &offset, path);
    PutJobParamString(job, &offset, nullptr);
    PutJobParamPointer(job, &offset, pointer);
    PutJobParamString(job, &offset, "");
    return offset;
}

TEST(JobParams, PackedParametersReadBackInOrder) {
    const LoadRecord record{640, 480, 1.5};
    void* const farPointer = reinterpret_cast<void*>(std::uintptr_t{0x00007F12345678ABu});
    // The first pass, with no job, only measures the size. The second pass fills the job and must
    // stop at exactly that offset.
    const int size = PackAll(nullptr, record, "resource/image/block1.bmp", farPointer);
    ASYNCJOB* job = AllocateAsyncJob(size);
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(PackAll(job, record, "resource/image/block1.bmp", farPointer), size);

    int offset = 0;
    LoadRecord readBack{};
    std::memcpy(&readBack, GetJobParamBlock(job, &offset), sizeof(readBack));
    EXPECT_EQ(readBack.width, 640);
    EXPECT_EQ(readBack.height, 480);
    EXPECT_EQ(readBack.scale, 1.5);
    EXPECT_EQ(GetJobParamInt(job, &offset), -123456);
    EXPECT_STREQ(GetJobParamString(job, &offset), "resource/image/block1.bmp");
    // A null string reads back as null.
    EXPECT_EQ(GetJobParamString(job, &offset), nullptr);
    EXPECT_EQ(GetJobParamPointer(job, &offset), farPointer);
    EXPECT_STREQ(GetJobParamString(job, &offset), "");
    // The reads use up exactly what was packed, no more and no less.
    EXPECT_EQ(offset, size);
    FreeTrackedMemory(job);
}

TEST(JobParams, EachFormAdvancesTheOffsetByItsPackedSize) {
    // Sizes: a string is a 2-byte length word, then its characters, then a terminator, so "abcde"
    // takes 2+5+1=8 and a null string takes only 2. A block is the length word plus its bytes, so
    // 10 bytes take 12. An integer takes 4 and a pointer takes 8.
    const struct {
        const char* name;
        int (*pack)(int* offset);
        int advance;
    } cases[] = {
        {"null string: the length word alone", [](int* o) { return PutJobParamString(nullptr, o, nullptr); },
         2},
        {"5-byte string: length, characters, terminator",
         [](int* o) { return PutJobParamString(nullptr, o, "abcde"); }, 8},
        {"integer", [](int* o) { return PutJobParamInt(nullptr, o, 7); }, 4},
        {"pointer", [](int* o) { return PutJobParamPointer(nullptr, o, o); }, 8},
        {"10-byte block", [](int* o) { return PutJobParamBlock(nullptr, o, "0123456789", 10); }, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at 100 shows that each call adds to the offset rather than setting it.
        int offset = 100;
        EXPECT_EQ(c.pack(&offset), 0);
        EXPECT_EQ(offset, 100 + c.advance);
    }
}

TEST(JobParams, BlocksTooLongForTheLengthWordAreRefused) {
    test::OpenTestLog();
    // A 65534-byte block does not fit the length word. A string of those characters, which also
    // needs a terminator, is refused too. So is a null block with a nonzero length.
    std::string big(65534, 'x');
    int offset = 0;
    EXPECT_EQ(PutJobParamBlock(nullptr, &offset, big.data(), static_cast<int>(big.size())), -1);
    EXPECT_EQ(PutJobParamString(nullptr, &offset, big.c_str()), -1);
    EXPECT_EQ(PutJobParamBlock(nullptr, &offset, nullptr, 4), -1);
    // The refused calls leave the offset unchanged, and each one logs the message, giving 3 in
    // all.
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(PutJobParamBlock(nullptr, &offset, big.data(), 65533), 0);
    // 65533 bytes is the largest block accepted: 2 + 65533 = 65535.
    EXPECT_EQ(offset, 65535);
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(), "非同期読み込みデータに格納できないデータです"), 3);
}

}  // namespace
}  // namespace vorna
