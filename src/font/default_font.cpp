// The font system's start and end, the default font that the plain text calls draw with, and the fonts
// made again after a device reset or ended with the graphics.
#include <algorithm>
#include <cstring>

#include "core/handle/handle_types.h"
#include "core/lifecycle/inactive_wait.h"
#include "core/log/log.h"
#include "core/string/char_code.h"
#include "font/font_system.h"
#include "graphics/screen/screen_state.h"

namespace vorna {
namespace {

constexpr int kDefaultEdgeSize = 1;

// Installed as the face-substitution listener while the font system runs, so each substitution the
// platform reports goes to the log.
void LogFaceSubstitution(const char* requested, const char* familyUsed) {
    WriteLogFormat("フォント %s の代わりに %s を使います", requested, familyUsed);
}

// Clears the whole buffer and copies at most kFontFaceBytes - 1 characters, so the face stays
// terminated; a null face leaves it empty.
void CopyFace(char* dest, const char* face) {
    std::memset(dest, 0, kFontFaceBytes);
    if (face != nullptr) std::strncpy(dest, face, kFontFaceBytes - 1);
}

// The settings BuildFont would store for the defaults, so that they compare with a built font.
DEFAULTFONTSETTINGS SettledDefaults() {
    DEFAULTFONTSETTINGS settled = g_fontSystem.defaults;
    // A kind without edges is compared with edge size 1, whatever edge size the settings hold.
    if (IsEdgedKind(settled.kind) == false) settled.edgeSize = kDefaultEdgeSize;
    return settled;
}

// Spacing is left out: it is applied after building with SetFontSpacing, so it never causes a
// rebuild.
bool SameDefaults(const DEFAULTFONTSETTINGS& a, const DEFAULTFONTSETTINGS& b) {
    return std::strcmp(a.face, b.face) == 0 && a.size == b.size && a.thickness == b.thickness &&
           a.kind == b.kind && a.charCodeType == b.charCodeType && a.edgeSize == b.edgeSize &&
           a.italic == b.italic;
}

// False when the default handle yields no record, so a sync then builds one.
bool DefaultFontMatches() {
    const FONTRECORD* font = GetFontRecord(g_fontSystem.defaultFont);
    if (font == nullptr) return false;
    const DEFAULTFONTSETTINGS& d = g_fontSystem.defaults;
    return std::strcmp(font->face, d.face) == 0 && font->kind == d.kind && font->size == d.size &&
           font->thickness == d.thickness && font->charCodeType == d.charCodeType &&
           font->edgeSize == SettledDefaults().edgeSize && font->italic == d.italic;
}

FONTDESIGN DesignOfDefaults() {
    const DEFAULTFONTSETTINGS& d = g_fontSystem.defaults;
    return FONTDESIGN{
        d.face, d.size, d.thickness, d.kind, d.charCodeType, IsEdgedKind(d.kind) ? d.edgeSize : -1, d.italic};
}

void SetStartDefaults() {
    DEFAULTFONTSETTINGS& d = g_fontSystem.defaults;
    d.size = kDefaultFontSize;
    d.thickness = kDefaultFontThickness;
    d.kind = FONTKIND_PLAIN;
    d.charCodeType = GetCharCodeType();
    d.edgeSize = kDefaultEdgeSize;
    d.italic = 0;
    d.spacing = 0;
}

// Copies a font's settings so they outlive its record. The face is held in the struct because the
// record is freed before the font is built again.
struct KEPTFONT {
    char face[kFontFaceBytes];
    FONTDESIGN design;
    int spacing;
    int handle;
};

KEPTFONT KeepFont(const FONTRECORD& font) {
    KEPTFONT kept{};
    std::memcpy(kept.face, font.face, kFontFaceBytes);
    // Face stays null here because the struct is returned by value; callers point design.face at
    // their own kept.face.
    kept.design = FONTDESIGN{nullptr,           font.size,     font.thickness, font.kind,
                             font.charCodeType, font.edgeSize, font.italic};
    kept.spacing = font.spacing;
    kept.handle = font.head.handle;
    return kept;
}

}  // namespace

int StartUpFontSystem() {
    // A second start without shutdown returns -1. On success, ResetAllFonts(0) builds the default
    // font straight away, provided the screen state is initialised.
    if (g_fontSystem.started != 0) return -1;
    if (SetUpHandleTableOfType(&g_fontSystem.table, HTYPE_FONT, sizeof(FONTRECORD), InitFontEntry,
                               FreeFontEntry) != 0) {
        return -1;
    }
    g_fontSystem.started = 1;
    g_fontSystem.defaultFont = -1;
    g_fontSystem.defaultFailed = 0;
    SetStartDefaults();
    plat::SetFaceSubstitutionListener(LogFaceSubstitution);
    ResetAllFonts(0);
    return 0;
}

int ShutDownFontSystem() {
    if (g_fontSystem.started == 0) return -1;
    ResetAllFonts(1);
    g_fontSystem.defaultFont = -1;
    ShutDownHandleTable(&g_fontSystem.table);
    plat::SetFaceSubstitutionListener(nullptr);
    g_fontSystem.started = 0;
    return 0;
}

int GetCurrentDefaultFont() {
    return g_fontSystem.defaultFont;
}

int QueryDefaultFontSettings(char* face, int* size, int* thickness) {
    return QueryFontSettings(face, size, thickness, g_fontSystem.defaultFont);
}

// -1 for size or thickness selects the engine default. Unlike the size and face setters, this one
// fails with -1 before the screen state is initialised.
int SetDefaultFontSettings(const char* face, int size, int thickness) {
    if (g_screenState.initialised == 0) return -1;
    DEFAULTFONTSETTINGS& d = g_fontSystem.defaults;
    CopyFace(d.face, face);
    d.size = size == -1 ? kDefaultFontSize : size;
    d.thickness = thickness == -1 ? kDefaultFontThickness : thickness;
    return SyncDefaultFont();
}

int SetDefaultFontSize(int size) {
    g_fontSystem.defaults.size = size == -1 ? kDefaultFontSize : size;
    return SyncDefaultFont();
}

int SetDefaultFontFace(const char* face, int charCodeType) {
    DEFAULTFONTSETTINGS& d = g_fontSystem.defaults;
    CopyFace(d.face, face);
    d.charCodeType = charCodeType == -1 ? GetCharCodeType() : charCodeType;
    return SyncDefaultFont();
}

// Rebuilds only when the settled defaults differ from the current default font. The old default is
// removed before building, so if the build fails the default stays -1. Until some compared field
// changes, the same settings are not tried again.
int SyncDefaultFont() {
    if (g_fontSystem.started == 0 || DefaultFontMatches()) return 0;
    // Settings that could not be built are not tried again until they change.
    const DEFAULTFONTSETTINGS wanted = SettledDefaults();
    if (g_fontSystem.defaultFailed != 0 && SameDefaults(wanted, g_fontSystem.failedDefaults)) return 0;
    RemoveFontHandle(g_fontSystem.defaultFont);
    g_fontSystem.defaultFont = -1;
    FONTCACHESETTINGS settings{};
    GetFontCacheSettings(&settings);
    WaitUntilWindowActive();
    int handle = AllocateHandle(&g_fontSystem.table, -1);
    if (handle >= 0 && BuildFont(&settings, handle, DesignOfDefaults(), 0) != 0) {
        RemoveFontHandle(handle);
        handle = -1;
    }
    g_fontSystem.defaultFailed = handle < 0 ? 1 : 0;
    // Written on success too; only defaultFailed decides whether these settings block a retry.
    g_fontSystem.failedDefaults = wanted;
    g_fontSystem.defaultFont = handle;
    SetFontSpacing(g_fontSystem.defaults.spacing, handle);
    return 0;
}

// Returns -1 before the screen state is initialised. The default font's settings are copied before
// every handle is freed. With ending 0, a new default is made from that copy, or from the stored
// defaults with a null face when there was none. Other fonts are not made again here.
int ResetAllFonts(int ending) {
    if (g_screenState.initialised == 0) return -1;
    WriteLogText("フォントの初期化を行います\n");
    IndentLog();
    KEPTFONT kept{};
    const FONTRECORD* font = GetFontRecord(g_fontSystem.defaultFont);
    const bool hadDefault = font != nullptr;
    if (hadDefault) kept = KeepFont(*font);
    FreeAllHandles(&g_fontSystem.table, nullptr);
    g_fontSystem.defaultFont = -1;
    if (ending == 0) {
        FONTDESIGN design = hadDefault ? kept.design : DesignOfDefaults();
        design.face = hadDefault ? kept.face : nullptr;
        FONTCACHESETTINGS settings{};
        g_fontSystem.defaultFont = CreateFontToHandle(GetFontCacheSettings(&settings), design, -1, 0);
    }
    UnindentLog();
    WriteLogText("フォントの初期化は正常に終了しました\n");
    return 0;
}

int RecreateAllFonts() {
    HANDLETABLE& table = g_fontSystem.table;
    if (table.setUp == 0) return -1;
    // Freeing and making a handle again may move the table's bounds: the walk keeps the first ones.
    const int lowest = table.lowestIndex;
    const int highest = table.highestIndex;
    for (int index = std::max(lowest, 0); index <= highest; ++index) {
        HANDLEHEAD* entry = table.slots[index];
        // A font still loading has no settings to keep yet: its own job builds it.
        if (entry == nullptr || PendingLoadCount(entry) != 0) continue;
        KEPTFONT kept = KeepFont(*reinterpret_cast<FONTRECORD*>(entry));
        kept.design.face = kept.face;
        // Each font is freed and then asked for again under its old handle number, so handles the
        // game holds still name the same font; the design reads the face from kept, since the
        // record is gone.
        FreeHandle(&table, kept.handle);
        FONTCACHESETTINGS settings{};
        GetFontCacheSettings(&settings);
        WaitUntilWindowActive();
        const int handle = AllocateHandle(&table, kept.handle);
        // If the build fails, that handle number is freed and stays empty; spacing is set on the
        // old number either way.
        if (handle >= 0 && BuildFont(&settings, handle, kept.design, 0) != 0) FreeHandle(&table, handle);
        SetFontSpacing(kept.spacing, kept.handle);
    }
    return 0;
}

}  // namespace vorna
