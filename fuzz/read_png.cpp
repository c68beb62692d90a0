// Fuzzes the PNG reader and what is done with the images it accepts.
#include "read_pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vorna::fuzz::RunReader(vorna::ReadPngImage, data, size);
}
