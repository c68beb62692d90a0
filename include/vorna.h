// Vorna: the engine's public flat API. Every function returns 0 on success and -1 on failure; creators
// return a handle or -1. Texts are byte strings in the engine's character code (Shift-JIS by default).
#pragma once

#include <cstdint>

// ---- Handles ----
inline constexpr std::int32_t HANDLE_TYPE_MASK = 0x7C000000;
inline constexpr std::int32_t HANDLE_CHECK_MASK = 0x03FF0000;
inline constexpr std::int32_t HANDLE_INDEX_MASK = 0x0000FFFF;

inline constexpr int HTYPE_GRAPH = 1;
inline constexpr int HTYPE_SOFTIMAGE = 2;
inline constexpr int HTYPE_SOUND = 3;
inline constexpr int HTYPE_SOFTSOUND = 4;
inline constexpr int HTYPE_MUSIC = 5;
inline constexpr int HTYPE_MOVIE = 6;
inline constexpr int HTYPE_MASK = 7;
inline constexpr int HTYPE_FONT = 8;
inline constexpr int HTYPE_KEYINPUT = 9;
inline constexpr int HTYPE_LIGHT = 11;
inline constexpr int HTYPE_SHADER = 12;
inline constexpr int HTYPE_MODELBASE = 13;
inline constexpr int HTYPE_MODEL = 14;
inline constexpr int HTYPE_VERTEXBUFFER = 15;
inline constexpr int HTYPE_INDEXBUFFER = 16;
inline constexpr int HTYPE_FILE = 17;

// ---- Blend modes ----
inline constexpr int BLENDING_OPAQUE = 0;
inline constexpr int BLENDING_ALPHA = 1;
inline constexpr int BLENDING_ADD = 2;
inline constexpr int BLENDING_SUBTRACT = 3;
inline constexpr int BLENDING_MULTIPLY = 4;
inline constexpr int BLENDING_ADDSTEP = 5;
inline constexpr int BLENDING_KEEP_DEST = 8;
inline constexpr int BLENDING_INVERT_DEST = 9;
inline constexpr int BLENDING_ALPHA_NEGATIVE = 10;
inline constexpr int BLENDING_MULTIPLY_FADE = 11;
inline constexpr int BLENDING_ALPHA_BRIGHT4 = 12;
inline constexpr int BLENDING_ADDBRIGHT4 = 13;
inline constexpr int BLENDING_COPY = 14;
inline constexpr int BLENDING_PREMUL_ALPHA = 15;

// ---- Draw screens ----
inline constexpr int DRAWSCREEN_BACK = -2;
inline constexpr int DRAWSCREEN_FRONT = -4;

// ---- Character codes ----
inline constexpr int CHARCODE_DEFAULT = 0;
inline constexpr int CHARCODE_SJIS = 1;
inline constexpr int CHARCODE_KOREAN = 2;
inline constexpr int CHARCODE_TRADCHINESE = 3;
inline constexpr int CHARCODE_SIMPCHINESE = 4;

// ---- Runtime core: engine lifecycle and main window ----
// Starts the engine and opens its window: 0, or -1 when it cannot start; 0 at once when it runs already.
int InitializeEngine();
// Pumps the window's messages once per frame: -1 once the program is to end, else 0. While the window is
// inactive (and background running is off) it returns only when the window is active again.
int HandleMessages();
// Ends the engine in order; 0 (also when it does not run).
int TerminateEngine();
// The window's caption in the engine's character code; set before start-up it also names the window class.
int SetWindowTitle(const char* text);
// 1 windowed, 0 full screen; before start-up only the setting is kept.
int ChangeWindowMode(int flag);

// ---- Runtime core: log ----
int PutLogText(const char* text);

// ---- Runtime core: clocks ----
// Milliseconds of the multimedia timer, masked to 31 bits (never negative); -1 when it is unavailable.
int GetMillisecondClock();

// ---- Runtime core: read-file handles ----
// Open a file for reading: the new handle, 0 when the file cannot be opened, -1 when no handle is free.
int OpenFileForRead(const char* path, int asyncRead);
int OpenFileForReadEx(const char* path, int asyncRead, int inBackground);
int CloseFileForRead(int handle);
// One line without its CR LF, at most size - 1 bytes; its length, or -1 at the end of the file.
int ReadFileLine(char* buffer, int size, int handle);
// The next byte; 0xFF at the end of the file, 0 for an invalid handle.
int ReadFileByte(int handle);

// ---- Sound: sound handles ----
// Loads a WAV, Ogg Vorbis or MP3 file into a new sound handle with bufferCount (1..10; more count as 10)
// buffers, so that as many copies can sound at once; the handle or -1. unionHandle (-1 for none) names a
// stream sound whose buffer a new stream sound shares.
int LoadSoundFile(const char* path, int bufferCount, int unionHandle);
// Play type 0 plays and waits for the end, 3 loops, any other plays once in the background; fromTop 1
// starts at the beginning, 0 continues where the buffer stands. Waits while the window is inactive.
int PlaySoundHandle(int handle, int playType, int fromTop);
int StopSoundHandle(int handle);
// 1 playing, 0 not, -1 for a bad handle.
int IsSoundPlaying(int handle);
// Volume 0..255 (above counts as 255), as 1000 x log10(volume / 255) hundredths of a decibel.
int SetSoundVolume(int volume, int handle);

// ---- Graphics: camera and projection ----
// Near and far clip distances of the projection.
int ChangeProjectionNearFar(float nearZ, float farZ);
// Perspective projection with this vertical field of view in radians.
int ChangePerspectiveFov(float fieldOfView);
// Multiplies the draw screen's height / width ratio that the projection uses.
int ChangeProjectionAspect(float factor);
// The draw-screen pixel on which the camera's view centre lies.
int ChangeCameraScreenCenter(float x, float y);
// 1: 3D draws test and use the depth buffer.
int ChangeZBufferUse3D(int flag);

// ---- Graphics: lights ----
// A light shining along (x, y, z): its handle, or -1 (also for a zero direction).
int CreateDirectionalLight(float x, float y, float z);
int RemoveLightHandle(int handle);
// Removes every light but the engine's default light.
int RemoveAllLightHandles();
// 1: 3D draws are lit by the enabled lights; 0: unlit.
int ChangeLightingUse(int flag);

// ---- Runtime core: input devices ----
// Fills 256 bytes, one per DirectInput key code: 1 for a key that is down, 0 for one that is up. Waits
// while the window is inactive. Returns 0; -1 (every byte 0) when the engine does not run. The first
// call after the input layer was left unset sets it up and reports every key up.
int GetAllKeyStates(char* states);
// 1 when the key with that DirectInput key code is down, else 0 (waits and sets up as GetAllKeyStates).
int TestKeyDown(int keyCode);
// Stops the vibration of pad 1..16. Returns 0.
int HaltPadVibration(int pad);

// ---- Graphics: screen modes and graphs ----
// Before start-up only stores the mode. After it, a mode that differs from the one in force ends the whole
// graphics system (every graph, font and buffer handle dies) and starts it again; repeating the mode in
// force does nothing. 0 when the mode asked for is in force, -2 after falling back to 640 x 480, else -1.
// Colour bits must be 8, 16 or 32.
int ChangeScreenMode(int width, int height, int colorBits, int refreshRate);
// The logical screen size (320 x 240 under its emulation) and the colour bits. Returns 0.
int GetScreenMode(int* width, int* height, int* colorBits);
// 0 selects the software renderer for the next start-up, any other value Direct3D; -1 after start-up.
int SetUseHardwareDrawing(int flag);
// A graph's size (DRAWSCREEN_BACK and DRAWSCREEN_FRONT give the screen's); either pointer may be null.
int GetGraphSize(int graph, int* width, int* height);
// The size of the graph's first texture, or the graph's size in software.
int GetGraphTextureSize(int graph, int* width, int* height);
// A new graph showing a rectangle of another without copying; the rectangle is cut to the source.
int DeriveGraph(int x, int y, int width, int height, int sourceGraph);
int DeleteGraph(int graph);
