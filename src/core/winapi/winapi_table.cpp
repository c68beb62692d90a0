/*
 * Fills the global g_winApi table from optional system libraries. Each OptionalLibrary entry holds
 * a file name, a pointer to its module member and a span of FunctionSlots, each pairing an export
 * name with a lambda that casts the found address to that member's own type. BindOptionalApis
 * walks kLibraries in order and UnbindOptionalApis walks kUnbindOrder; both key on the module
 * member, so a repeated bind or unbind skips libraries already in that state.
 */
#include "core/winapi/winapi_table.h"

#include <span>

namespace vorna {

// Value-initialised, so every module and entry-point slot is null until BindOptionalApis runs.
WINAPITABLE g_winApi{};

namespace {

struct FunctionSlot {
    const char* name;
    // Writes one table member; the cast lives here because each member has its own
    // function-pointer type, known only where the macro names the member.
    void (*assign)(WINAPITABLE& table, plat::ModuleFunction function);
};

// Stringises the member name as the export to look up, so each member must be spelled exactly as
// the library exports it.
#define VORNA_FUNCTION_SLOT(member)                                                                      \
    FunctionSlot {                                                                                       \
#member, [](WINAPITABLE & table,                                                                 \
                    plat::ModuleFunction                                                                 \
                        function) { table.member = reinterpret_cast<decltype(table.member)>(function); } \
    }

constexpr FunctionSlot kWinsockSlots[] = {
    VORNA_FUNCTION_SLOT(WSAGetLastError),
    VORNA_FUNCTION_SLOT(WSAStartup),
    VORNA_FUNCTION_SLOT(WSACleanup),
    VORNA_FUNCTION_SLOT(WSAAsyncSelect),
    VORNA_FUNCTION_SLOT(getaddrinfo),
    VORNA_FUNCTION_SLOT(gethostbyaddr),
    VORNA_FUNCTION_SLOT(gethostbyname),
    VORNA_FUNCTION_SLOT(gethostname),
    VORNA_FUNCTION_SLOT(ntohs),
    VORNA_FUNCTION_SLOT(htons),
    VORNA_FUNCTION_SLOT(connect),
    VORNA_FUNCTION_SLOT(socket),
    VORNA_FUNCTION_SLOT(send),
    VORNA_FUNCTION_SLOT(sendto),
    VORNA_FUNCTION_SLOT(recvfrom),
    VORNA_FUNCTION_SLOT(accept),
    VORNA_FUNCTION_SLOT(closesocket),
    VORNA_FUNCTION_SLOT(shutdown),
    VORNA_FUNCTION_SLOT(listen),
    VORNA_FUNCTION_SLOT(bind),
    VORNA_FUNCTION_SLOT(inet_addr),
    VORNA_FUNCTION_SLOT(recv),
};

constexpr FunctionSlot kImeSlots[] = {
    VORNA_FUNCTION_SLOT(ImmGetContext),
    VORNA_FUNCTION_SLOT(ImmReleaseContext),
    VORNA_FUNCTION_SLOT(ImmGetOpenStatus),
    VORNA_FUNCTION_SLOT(ImmGetConversionStatus),
    VORNA_FUNCTION_SLOT(ImmNotifyIME),
    VORNA_FUNCTION_SLOT(ImmSetOpenStatus),
    VORNA_FUNCTION_SLOT(ImmGetCandidateListA),
    VORNA_FUNCTION_SLOT(ImmGetCompositionStringA),
    VORNA_FUNCTION_SLOT(ImmSetCompositionStringA),
};

constexpr FunctionSlot kMultimediaSlots[] = {
    VORNA_FUNCTION_SLOT(timeSetEvent),    VORNA_FUNCTION_SLOT(timeKillEvent),
    VORNA_FUNCTION_SLOT(timeBeginPeriod), VORNA_FUNCTION_SLOT(timeEndPeriod),
    VORNA_FUNCTION_SLOT(timeGetTime),     VORNA_FUNCTION_SLOT(timeGetDevCaps),
    VORNA_FUNCTION_SLOT(joyGetPosEx),     VORNA_FUNCTION_SLOT(joyGetDevCapsA),
    VORNA_FUNCTION_SLOT(mciSendCommandA),
};

constexpr FunctionSlot kComSlots[] = {
    VORNA_FUNCTION_SLOT(CoCreateInstance),      VORNA_FUNCTION_SLOT(CoTaskMemAlloc),
    VORNA_FUNCTION_SLOT(CoTaskMemFree),         VORNA_FUNCTION_SLOT(CoInitializeEx),
    VORNA_FUNCTION_SLOT(CoFreeUnusedLibraries), VORNA_FUNCTION_SLOT(CoUninitialize),
};

constexpr FunctionSlot kCommonControlsSlots[] = {VORNA_FUNCTION_SLOT(InitCommonControls)};
constexpr FunctionSlot kCompositionSlots[] = {VORNA_FUNCTION_SLOT(DwmEnableComposition)};
constexpr FunctionSlot kUserSlots[] = {VORNA_FUNCTION_SLOT(WINNLSEnableIME)};

#undef VORNA_FUNCTION_SLOT

struct OptionalLibrary {
    const char* name;
    // A pointer to member, so one BindLibrary and one UnbindLibrary body serve every library.
    plat::ModuleHandle WINAPITABLE::*module;
    std::span<const FunctionSlot> functions;
};

// In table order, which is also the order of binding.
constexpr OptionalLibrary kLibraries[] = {
    {"ws2_32.dll", &WINAPITABLE::winsockModule, kWinsockSlots},
    {"Imm32.dll", &WINAPITABLE::imeModule, kImeSlots},
    {"winmm.dll", &WINAPITABLE::multimediaModule, kMultimediaSlots},
    {"ole32.dll", &WINAPITABLE::comModule, kComSlots},
    {"comctl32.dll", &WINAPITABLE::commonControlsModule, kCommonControlsSlots},
    {"dwmapi.dll", &WINAPITABLE::compositionModule, kCompositionSlots},
    {"User32.dll", &WINAPITABLE::userModule, kUserSlots},
};

// Indices into kLibraries in the order of release.
constexpr int kUnbindOrder[] = {5, 6, 0, 1, 2, 3, 4};

void BindLibrary(const OptionalLibrary& library) {
    // A module already loaded means its slots are already filled; returning keeps a second call
    // from loading it again.
    if (g_winApi.*library.module != nullptr) return;
    const plat::ModuleHandle module = plat::LoadModule(library.name);
    g_winApi.*library.module = module;
    for (const FunctionSlot& slot : library.functions) {
        // A library that fails to load has all of its entry points set to null, so callers' null
        // tests disable only that feature.
        slot.assign(g_winApi, module == nullptr ? nullptr : plat::FindModuleFunction(module, slot.name));
    }
}

void UnbindLibrary(const OptionalLibrary& library) {
    // Libraries never loaded are skipped, so FreeModule only ever gets a handle that LoadModule
    // returned.
    if (g_winApi.*library.module == nullptr) return;
    plat::FreeModule(g_winApi.*library.module);
    g_winApi.*library.module = nullptr;
    // Entry points are cleared together with the module, so no slot keeps an address into a
    // library that was released.
    for (const FunctionSlot& slot : library.functions) slot.assign(g_winApi, nullptr);
}

}  // namespace

int BindOptionalApis() {
    for (const OptionalLibrary& library : kLibraries) BindLibrary(library);
    return 0;
}

int UnbindOptionalApis() {
    // Release order follows kUnbindOrder: dwmapi (5) and User32 (6) first, then ws2_32 through
    // comctl32 (0 to 4) in table order.
    for (int index : kUnbindOrder) UnbindLibrary(kLibraries[index]);
    return 0;
}

}  // namespace vorna
