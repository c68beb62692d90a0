// Internal to the media-graph path: a file's first audio stream decoded whole into 16-bit PCM at its own
// rate, down-mixed to at most two channels, within the graph's limits.
#pragma once

#include "platform/codec/media_graph.h"

namespace plat {

// None when the file has no decodable audio; TooLong (with nothing kept) when it decodes to more than
// the limit's bytes.
MediaAudioResult DecodeMediaFileAudio(const char* path, const MediaLimits& limits, MediaAudio* audio);

}  // namespace plat
