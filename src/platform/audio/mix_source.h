// Sound made straight into a device's mix instead of through a buffer: a source attached to a device is
// asked for every stretch of output the device mixes, at 44100 Hz stereo, after the buffers.
#pragma once

namespace plat {

class MixSource {
  public:
    virtual ~MixSource() = default;
    // Adds frames of interleaved stereo to accumulator, in 16-bit sample units (clamped after every source
    // has added its part). Runs on the mixing thread with the device's mixer locked: it must not call
    // back into the device.
    virtual void MixInto(float* accumulator, int frames) = 0;
};

}  // namespace plat
