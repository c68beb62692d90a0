// The public flat functions of the sound handles.
#include <vorna.h>

#include "sound/sound_handle.h"

// Each flat function passes its arguments unchanged to the vorna function of the same name and
// returns its result.
int LoadSoundFile(const char* path, int bufferCount, int unionHandle) {
    return vorna::LoadSoundFile(path, bufferCount, unionHandle);
}
int PlaySoundHandle(int handle, int playType, int fromTop) {
    return vorna::PlaySoundHandle(handle, playType, fromTop);
}
int StopSoundHandle(int handle) {
    return vorna::StopSoundHandle(handle);
}
int IsSoundPlaying(int handle) {
    return vorna::IsSoundPlaying(handle);
}
// The volume comes before the handle, in the same order as the inner function.
int SetSoundVolume(int volume, int handle) {
    return vorna::SetSoundVolume(volume, handle);
}
