// The device buffers of models: released before a device goes and made again after a rebuild.
#pragma once

namespace vorna {

struct MODELBASEENTRY;
struct MODELENTRY;

// 0. Every base's buffers, then every instance's.
int ReleaseAllModelBuffers();
// 0, or -1 when the tables are not set up. Every base's buffers, each followed by its instances'.
int SetUpAllModelBuffers(int fromWorker);

// -1 for a bad handle.
int SetUpModelBaseBuffers(int base, int fromWorker);
int SetUpModelInstanceBuffers(int model, int fromWorker);
int ReleaseModelBaseBuffers(int base);
int ReleaseModelInstanceBuffers(int model);

void ReleaseBaseBuffers(MODELBASEENTRY* base);
void ReleaseInstanceBuffers(MODELENTRY* model);

}  // namespace vorna
