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

// ---- Fonts and text ----
// Font kinds: bit 0 draws an edge of the edge size in a second colour, bit 1 anti-aliases.
inline constexpr int FONTKIND_PLAIN = 0;
inline constexpr int FONTKIND_EDGED = 1;
inline constexpr int FONTKIND_SMOOTH = 2;
inline constexpr int FONTKIND_SMOOTH_EDGED = 3;

// A font of the face (null or empty: the default face) in the engine's character code; -1 for size,
// thickness (weight / 100), kind, character code or edge size picks 16, 6, FONTKIND_PLAIN, the engine's
// and 1; an edge size above 1 makes the font edged. wantedHandle -1 takes any. The handle, or -1. With
// background loading on, a worker builds the font: until then every call refuses the handle as invalid.
int CreateFontToHandle(const char* face, int size, int thickness, int fontKind, int charCodeType,
                       int edgeSize, int italic, int wantedHandle);
int DeleteFontToHandle(int font);
// Pixels added to every character's advance. 0 / -1.
int SetFontSpacing(int spacing, int font);
// The width of byteCount bytes of the text (-1: all of it) in pixels; its height when vertical is 1.
int MeasureTextWidth(const char* text, int byteCount, int font, int vertical);
// Draws text with the font, its top-left at (x, y) (vertical 1: top to bottom, turned a quarter
// clockwise). 0, or -1 for an invalid font.
int DrawTextWithFont(int x, int y, const char* text, unsigned int color, int font, unsigned int edgeColor,
                     int vertical);
// The default font's size (-1: 16); the font is built again only when a setting changed. Returns 0.
int SetDefaultFontSize(int size);
// The default font's face (null: the system's default face) and character code (-1: the engine's).
int SetDefaultFontFace(const char* face, int charCodeType);
// Draws text with the default font, its top-left at (x, y); edgeColor is used by edged fonts. 0 / -1.
int DrawTextAt(int x, int y, const char* text, unsigned int color, unsigned int edgeColor);
// Formats like printf (below 2048 bytes) and draws the text as DrawTextAt with no edge. 0 / -1.
int DrawFormattedTextAt(int x, int y, unsigned int color, const char* format, ...);
// Formats like printf (below 1024 bytes) and appends the text to the on-screen log that every later flip
// draws over the frame; a line feed starts a new line. Returns 0.
int PrintScreenLog(const char* format, ...);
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

// ---- Movie: movie graphs ----
// LoadGraphFile opens a file that is no image (an Ogg Theora file, or any video the media libraries
// decode) as a movie graph, paused on its first frame; every draw of it shows the frame its clock asks
// for. Play type as for sounds (3 loops); -1 for a graph that shows no movie.
int PlayMovieGraph(int graph, int playType);
int PauseMovieGraph(int graph);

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

// ---- Graphics: draw screens and flip ----
// DRAWSCREEN_BACK, DRAWSCREEN_FRONT or a render-target graph becomes where drawing goes; the draw area
// is kept when the size stays, and a camera mapping z = 0 one to one onto the pixels is set. 0 / -1.
int SelectDrawScreen(int screen);
// Extra render target index (0 is the draw screen); graph -1 detaches it. 0 / -1.
int SelectRenderTargetGraph(int index, int graph);
// Shows the back screen, waiting for the vertical blank unless SetVSyncWait(0). 0, or -1 before start-up
// or while quitting.
int FlipScreen();
// rect: left, top, right, bottom in window client coordinates (null: the whole frame).
int FlipScreenRect(const int* rect);
int RepaintScreen();
// The rectangle (x1, y1)-(x2, y2) of source (a screen value or a render-target graph) into graph at
// (destX, destY); the rectangle must lie in the draw screen and fit the graph. 0 / -1.
int CopyScreenRectToGraph(int source, int x1, int y1, int x2, int y2, int destX, int destY, int graph);
// The rectangle of the draw screen into a graph of exactly its size. 0 / -1.
int CaptureScreenToGraph(int x1, int y1, int x2, int y2, int graph);
// 1 (the default) waits for the vertical blank at every flip. Read when the device is made. Returns 0.
int SetVSyncWait(int flag);
int IsVSyncWaitOn();
// Draws into a 320 x 240 screen shown enlarged on 640 x 480; takes effect at the next start of the
// graphics system. Returns 0.
int SetSmallScreenEmulation(int flag);

// ---- Graphics: graph loading ----
// A new graph from a PNG, BMP, JPEG, TGA, DDS or BGRA file; a file named with "_a" before the extension
// beside it gives the alpha (its red channel). With background loading on, the handle comes at once and
// is drawn only once its job has run. The new handle, or -1.
int LoadGraphFile(const char* path, int flag);
// Cuts an image into count graphs of cellWidth x cellHeight, row by row over a grid of columns x rows,
// writing their handles into handles. 0, or -1 with no handle left behind.
int LoadGraphFileDivided(const char* path, int count, int columns, int rows, int cellWidth, int cellHeight,
                         int* handles, int flag);
// The function that refills graphs after the device was made anew (null: the engine's own, which loads
// each graph's source again). Returns 0.
int RegisterGraphRestoreHandler(int (*handler)());

// ---- Graphics: drawing ----
// Draw calls return 0 when done or when nothing was to be drawn (an empty draw area, or a place far off the
// screen), -1 on failure (an invalid or still-loading graph, a blend graph smaller than the graph, or a
// float corner that is NaN or infinite). transparent 1 draws with the graph's transparency (its alpha, or
// its transparent colour).
int DrawGraphAt(int x, int y, int graph, int transparent);
// The graph scaled into the rectangle; x1 > x2 or y1 > y2 mirrors it.
int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent);
int DrawGraphStretchedF(float x1, float y1, float x2, float y2, int graph, int transparent);
// The graph mirrored left to right with its top-left corner at (x, y).
int DrawGraphMirrored(int x, int y, int graph, int transparent);
// The width x height block of the graph at (sx, sy), drawn at (dx, dy); mirror 1 mirrors it.
int DrawGraphPart(int dx, int dy, int sx, int sy, int width, int height, int graph, int transparent,
                  int mirror);
int DrawGraphPartStretchedF(float x1, float y1, float x2, float y2, int sx, int sy, int width, int height,
                            int graph, int transparent);
// The graph's top-left, top-right, bottom-right and bottom-left corners land on the four points.
int DrawGraphQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int graph,
                   int transparent);
// color is a MakeScreenColor value; fill 1 fills the box, 0 draws its one-pixel outline. Right and bottom
// are exclusive.
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int color, int fill);
// rect: left, top, right, bottom; null (or a negative left or top) clears the whole draw screen to the
// background colour. Returns 0.
int EraseDrawScreen(const int* rect);
// Fills the whole graph with one colour (a device graph only when it is a render target). 0 / -1.
int ClearGraphToColor(int graph, int red, int green, int blue, int alpha, int background);
// The rectangle every draw is clipped to; corners in any order, cut to the draw screen.
int SetClipArea(int x1, int y1, int x2, int y2);
// mode BLENDING_OPAQUE .. BLENDING_PREMUL_ALPHA (else -1), param 0..255 (clamped).
int SetBlendingMode(int mode, int param);
// Each channel 0..255 (clamped) multiplies what is drawn; 255, 255, 255 is off.
int SetDrawBrightRgb(int red, int green, int blue);
// 0 nearest, 1 bilinear, 2 anisotropic.
int SetSamplingMode(int mode);
int GetSamplingMode();
// A graph whose red channel drives a wipe between nothing and the draws (graph -1: none); position and
// range 0..255 place the border.
int SetWipeBlendGraph(int graph, int position, int range);
// DRAWSCREEN_BACK, DRAWSCREEN_FRONT or the graph drawn on.
int GetCurrentDrawScreen();
// 1 for a graph handle that can be drawn now, else 0.
int IsGraphHandleValid(int graph);
// The screen pixel value of an 8-bit colour, and back.
unsigned int MakeScreenColor(int red, int green, int blue);
int SplitScreenColor(unsigned int color, int* red, int* green, int* blue);
// Fog of 3D drawing: mode 0 none, 1 exponential, 2 exponential squared, 3 linear; its colour and range.
int ChangeFogMode(int mode);
int ChangeFogColor(int red, int green, int blue);
int ChangeFogRange(float start, float end);

// ---- Graphics: graph filters and blends ----
inline constexpr int GRAPHFILTER_MONO = 0;         // Cb, Cr (-255..255)
inline constexpr int GRAPHFILTER_GAUSS = 1;        // width (8, 16, 32), strength x 100
inline constexpr int GRAPHFILTER_DOWN_SCALE = 2;   // scale (2, 4, 8)
inline constexpr int GRAPHFILTER_BRIGHT_CLIP = 3;  // comparison (2 below, 5 above), threshold, fill flag,
                                                   // then with the flag: fill screen colour, fill alpha
inline constexpr int GRAPHFILTER_HSB = 4;        // mode (0, 1 hue lock), hue degrees, saturation, brightness
inline constexpr int GRAPHFILTER_INVERT = 5;     // none
inline constexpr int GRAPHFILTER_LEVEL = 6;      // input min, input max, gamma x 100, output min, output max
inline constexpr int GRAPHFILTER_TWO_COLOR = 7;  // threshold, colour, alpha, colour, alpha
inline constexpr int GRAPHFILTER_GRADIENT_MAP = 8;  // map graph, reverse flag
inline constexpr int GRAPHFILTER_PREMUL_ALPHA = 9;  // none
inline constexpr int GRAPHBLEND_NORMAL = 0;
inline constexpr int GRAPHBLEND_RGBA_MIX = 1;  // red, green, blue, alpha selectors: 0..3 the source's
                                               // R, G, B, A; 4..7 the blend graph's
inline constexpr int GRAPHBLEND_MULTIPLE = 2;
inline constexpr int GRAPHBLEND_DIFFERENCE = 3;
inline constexpr int GRAPHBLEND_ADD = 4;
inline constexpr int GRAPHBLEND_SCREEN = 5;
inline constexpr int GRAPHBLEND_OVERLAY = 6;
inline constexpr int GRAPHBLEND_DODGE = 7;
inline constexpr int GRAPHBLEND_BURN = 8;
inline constexpr int GRAPHBLEND_DARKEN = 9;
inline constexpr int GRAPHBLEND_LIGHTEN = 10;
inline constexpr int GRAPHBLEND_SOFT_LIGHT = 11;
inline constexpr int GRAPHBLEND_HARD_LIGHT = 12;
inline constexpr int GRAPHBLEND_EXCLUSION = 13;
inline constexpr int GRAPHBLEND_NORMAL_ALPHA_CH = 14;
inline constexpr int GRAPHBLEND_ADD_ALPHA_CH = 15;
inline constexpr int GRAPHBLEND_MULTIPLE_A_ONLY = 16;
// The rectangle (x1, y1)-(x2, y2) of source, filtered (blend flag 0) or blended with blendGraph at
// (blendX, blendY) under ratio 0..255 (blend flag 1), lands at (destX, destY) of dest; the type's
// parameters follow. 0 when done or clipped away, -1 when refused.
int RunGraphFilter(int isBlend, int source, int blendGraph, int dest, int ratio, int type, int x1, int y1,
                   int x2, int y2, int blendX, int blendY, int destX, int destY, ...);
// The whole graph filtered in place.
int FilterWholeGraph(int graph, int type, ...);
