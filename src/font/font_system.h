// The font system: started and ended with the graphics system, the font handles and their operations,
// the default font that the plain text calls draw with, and the rebuild of every font after a device
// reset. Every operation runs on the main thread, but for the build of a font created in the background.
#pragma once

#include "font/font_record.h"

namespace vorna {

// -1 when started already; builds the default font. 0.
int StartUpFontSystem();
// -1 when not started; every font goes. 0.
int ShutDownFontSystem();

// The new handle, or -1 (logged). wantedHandle -1 takes any free one. With async the font is built by a
// background-loading worker: the handle is returned at once and refused by every font operation until
// the job has run (and is freed by the job when the build fails).
int CreateFontToHandle(const FONTCACHESETTINGS* settings, const FONTDESIGN& design, int wantedHandle,
                       int async);
// The creation core: builds the font of the handle's entry from the settings. 0, or -1 (logged).
// acceptLoading is set by the creation job on a worker: the handle still counts as loading, and the cache
// graphs' device work is done by the main thread.
int BuildFont(const FONTCACHESETTINGS* settings, int handle, const FONTDESIGN& design, int acceptLoading);
int RemoveFontHandle(int handle);
int FreeFontEntry(HANDLEHEAD* entry);
int InitFontEntry(HANDLEHEAD* entry);
// The int is set to 0 now and to 1 when the font goes. -1 for an invalid handle.
int WatchFontDeletion(int handle, int* watch);
int SetFontSpacing(int spacing, int handle);
// faceBuffer holds kFontFaceBytes; any out-parameter may be null.
int QueryFontSettings(char* faceBuffer, int* size, int* thickness, int handle);
int IsFontHandleValid(int handle);
int GetFontHandleSize(int handle);
FONTCACHESETTINGS* GetFontCacheSettings(FONTCACHESETTINGS* settings);

// The default font.
int GetCurrentDefaultFont();
// The default font's face (kFontFaceBytes), size and thickness; -1 when there is no default font.
int QueryDefaultFontSettings(char* face, int* size, int* thickness);
int SetDefaultFontSettings(const char* face, int size, int thickness);
int SetDefaultFontSize(int size);
int SetDefaultFontFace(const char* face, int charCodeType);
// Builds the default font again when a setting changed since it was built. 0.
int SyncDefaultFont();
// Every font goes; unless ending, the default font is built again. -1 without graphics, else 0.
int ResetAllFonts(int ending);
// Every font is built again under its handle value (after a device reset). -1 when not started.
int RecreateAllFonts();

}  // namespace vorna
