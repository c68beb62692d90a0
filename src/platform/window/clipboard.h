// The clipboard's text in the layer's code page (the system holds UTF-8).
#pragma once

#include <string>

namespace plat {

// False when the clipboard holds no text or cannot be read.
bool ReadClipboardText(std::string* text);
bool WriteClipboardText(const char* text);

}  // namespace plat
