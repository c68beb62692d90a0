// The optional system libraries: loaded by name at start-up, their entry points looked up by name into
// one table. Users test a slot for null before calling it, so a missing library disables only the
// feature that needs it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/module.h"
#include "platform/os/multimedia_timer.h"
#include "platform/window/messages.h"

struct sockaddr;
struct addrinfo;
struct hostent;

namespace plat {
// Records owned by the subsystems that implement the matching entry points.
struct WsaData;
struct JoyInfoEx;
struct JoyCaps;
struct CandidateList;
struct Guid;
}  // namespace plat

namespace vorna {

// An input method's context for one window, as the key-input layer hands it out.
using InputContextHandle = void*;
// Sockets are pointer-sized; all bits set marks an invalid socket.
using SocketHandle = std::uintptr_t;
using MultimediaTimerCallback = void (*)(std::uint32_t timerId, std::uint32_t message, std::uintptr_t user,
                                         std::uintptr_t reserved1, std::uintptr_t reserved2);

struct WINAPITABLE {
    // ws2_32.dll
    plat::ModuleHandle winsockModule;
    int (*WSAGetLastError)();
    int (*WSAStartup)(std::uint16_t version, plat::WsaData* data);
    int (*WSACleanup)();
    int (*WSAAsyncSelect)(SocketHandle socket, plat::WindowHandle window, std::uint32_t message,
                          std::int32_t events);
    int (*getaddrinfo)(const char* node, const char* service, const addrinfo* hints, addrinfo** result);
    hostent* (*gethostbyaddr)(const char* address, int length, int type);
    hostent* (*gethostbyname)(const char* name);
    int (*gethostname)(char* name, int length);
    std::uint16_t (*ntohs)(std::uint16_t value);
    std::uint16_t (*htons)(std::uint16_t value);
    int (*connect)(SocketHandle socket, const sockaddr* address, int length);
    SocketHandle (*socket)(int family, int type, int protocol);
    int (*send)(SocketHandle socket, const char* data, int length, int flags);
    int (*sendto)(SocketHandle socket, const char* data, int length, int flags, const sockaddr* to,
                  int toLength);
    int (*recvfrom)(SocketHandle socket, char* data, int length, int flags, sockaddr* from, int* fromLength);
    SocketHandle (*accept)(SocketHandle socket, sockaddr* address, int* length);
    int (*closesocket)(SocketHandle socket);
    int (*shutdown)(SocketHandle socket, int how);
    int (*listen)(SocketHandle socket, int backlog);
    int (*bind)(SocketHandle socket, const sockaddr* address, int length);
    std::uint32_t (*inet_addr)(const char* text);
    int (*recv)(SocketHandle socket, char* data, int length, int flags);

    // Imm32.dll
    plat::ModuleHandle imeModule;
    InputContextHandle (*ImmGetContext)(plat::WindowHandle window);
    int (*ImmReleaseContext)(plat::WindowHandle window, InputContextHandle context);
    int (*ImmGetOpenStatus)(InputContextHandle context);
    int (*ImmGetConversionStatus)(InputContextHandle context, std::uint32_t* conversion,
                                  std::uint32_t* sentence);
    int (*ImmNotifyIME)(InputContextHandle context, std::uint32_t action, std::uint32_t index,
                        std::uint32_t value);
    int (*ImmSetOpenStatus)(InputContextHandle context, int open);
    std::uint32_t (*ImmGetCandidateListA)(InputContextHandle context, std::uint32_t index,
                                          plat::CandidateList* list, std::uint32_t bufferBytes);
    std::int32_t (*ImmGetCompositionStringA)(InputContextHandle context, std::uint32_t index, void* buffer,
                                             std::uint32_t bufferBytes);
    int (*ImmSetCompositionStringA)(InputContextHandle context, std::uint32_t index, const void* composition,
                                    std::uint32_t compositionBytes, const void* reading,
                                    std::uint32_t readingBytes);

    // winmm.dll
    plat::ModuleHandle multimediaModule;
    std::uint32_t (*timeSetEvent)(std::uint32_t delayMs, std::uint32_t resolutionMs,
                                  MultimediaTimerCallback callback, std::uintptr_t user, std::uint32_t flags);
    std::uint32_t (*timeKillEvent)(std::uint32_t timerId);
    std::uint32_t (*timeBeginPeriod)(std::uint32_t periodMs);
    std::uint32_t (*timeEndPeriod)(std::uint32_t periodMs);
    std::uint32_t (*timeGetTime)();
    std::uint32_t (*timeGetDevCaps)(plat::TimeCaps* caps, std::uint32_t size);
    std::uint32_t (*joyGetPosEx)(std::uint32_t joystickId, plat::JoyInfoEx* info);
    std::uint32_t (*joyGetDevCapsA)(std::uintptr_t joystickId, plat::JoyCaps* caps, std::uint32_t size);
    std::uint32_t (*mciSendCommandA)(std::uint32_t deviceId, std::uint32_t message, std::uintptr_t flags,
                                     std::uintptr_t parameters);

    // ole32.dll
    plat::ModuleHandle comModule;
    std::int32_t (*CoCreateInstance)(const plat::Guid& classId, void* outer, std::uint32_t context,
                                     const plat::Guid& interfaceId, void** object);
    void* (*CoTaskMemAlloc)(std::size_t size);
    void (*CoTaskMemFree)(void* block);
    std::int32_t (*CoInitializeEx)(void* reserved, std::uint32_t concurrency);
    void (*CoFreeUnusedLibraries)();
    void (*CoUninitialize)();

    // comctl32.dll
    plat::ModuleHandle commonControlsModule;
    void (*InitCommonControls)();

    // dwmapi.dll
    plat::ModuleHandle compositionModule;
    std::int32_t (*DwmEnableComposition)(std::uint32_t action);

    // User32.dll
    plat::ModuleHandle userModule;
    int (*WINNLSEnableIME)(plat::WindowHandle window, int enable);
};

extern WINAPITABLE g_winApi;

// Loads each library whose module slot is still empty and looks up its entry points; a second call
// changes nothing. Returns 0.
int BindOptionalApis();
// Releases every loaded library and empties its module and entry-point slots. Returns 0.
int UnbindOptionalApis();

}  // namespace vorna
