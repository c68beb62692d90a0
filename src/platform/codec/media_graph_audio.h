// Internal to the media-graph path: a file's first audio stream decoded whole into 16-bit PCM at its own
// rate, down-mixed to at most two channels.
#pragma once

#include "platform/codec/media_graph.h"

namespace plat {

// False when the file has no decodable audio.
bool DecodeMediaFileAudio(const char* path, MediaAudio* audio);

}  // namespace plat
