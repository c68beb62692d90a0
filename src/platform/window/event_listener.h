// Other layers (input, audio devices) see every SDL event the window layer takes from SDL, before it turns
// the event into messages. Listeners run on the main thread inside the message peek.
#pragma once

union SDL_Event;

namespace plat {

using SdlEventListener = void (*)(const SDL_Event& event, void* user);

void AddSdlEventListener(SdlEventListener listener, void* user);
void RemoveSdlEventListener(SdlEventListener listener, void* user);

}  // namespace plat
