// The title and the window class name: SetWindowTitle before start-up also names the class, and
// start-up fills what is still empty.
#pragma once

#include <cstddef>

namespace vorna {

inline constexpr const char* kDefaultClassName = "V123987N";
inline constexpr const char* kDefaultTitle = "Vorna";

// Copies the text into the title (cut to 255 bytes) and sets it on the window when there is one; a title
// set before start-up also names the class when no class name was set. Returns 0.
int SetWindowTitle(const char* text);
// At window creation: an empty class name becomes the title, or "V123987N" when that is empty too.
void ChooseClassName(char* className, std::size_t classBytes, const char* title);
// At window creation: an empty title becomes "Vorna".
void ChooseTitle(char* title, std::size_t titleBytes);

}  // namespace vorna
