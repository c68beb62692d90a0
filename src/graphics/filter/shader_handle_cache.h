// The filters' shader handles, one per archive file name and one per channel-mix pack entry, made on
// first use and made again when the handle died (shader handles go with the graphics system).
#pragma once

namespace vorna {

// The handle of the archive's pixel shader, or -1 with a log line naming the file.
int GetArchiveShader(const char* fileName);
// The handle of the channel-mix pack's entry 0..255, or -1 with a log line.
int GetMixPackShader(int index);

}  // namespace vorna
