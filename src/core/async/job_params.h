// Job parameters packed as bytes behind the job, at a running offset the caller keeps. Every Put also
// works with a null job, where it only advances the offset: callers pack once without a job to learn the
// size, then for real. Blocks and strings carry a 16-bit length (their bytes + 2); integers take 4 bytes
// and pointers 8.
#pragma once

#include <cstdint>

#include "core/async/job_queue.h"

namespace vorna {

// 0, or -1 (logged, offset unchanged) for a block or string too long for its 16-bit length.
int PutJobParamBlock(ASYNCJOB* job, int* offset, const void* data, int size);
int PutJobParamInt(ASYNCJOB* job, int* offset, std::int32_t value);
int PutJobParamPointer(ASYNCJOB* job, int* offset, const void* pointer);
// A null string is kept as null.
int PutJobParamString(ASYNCJOB* job, int* offset, const char* text);

// Pointers into the job's bytes, which are not aligned: blocks are read with memcpy.
const void* GetJobParamBlock(ASYNCJOB* job, int* offset);
std::int32_t GetJobParamInt(ASYNCJOB* job, int* offset);
void* GetJobParamPointer(ASYNCJOB* job, int* offset);
const char* GetJobParamString(ASYNCJOB* job, int* offset);

}  // namespace vorna
