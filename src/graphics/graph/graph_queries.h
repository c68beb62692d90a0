// Small graph and screen queries, and the drawing-path setting made before start-up.
#pragma once

namespace vorna {

int QueryGraphSize(int graph, int* width, int* height);
int QueryGraphTextureSize(int graph, int* width, int* height);
int QueryScreenMode(int* width, int* height, int* colorBits);
int IsHardwareDrawingRequested();
int SetHardwareDrawingFlag(int flag);

}  // namespace vorna
