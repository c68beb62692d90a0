// What the game loads once at start-up and keeps for the program's life: every image and sound, under
// resource/ relative to the working directory, and the font face its texts are drawn with. A file that
// fails to load leaves a handle of -1, whose draws and plays do nothing; the game goes on.
#pragma once

namespace tambrix {

inline constexpr const char* kGameFontFace = "HGP創英角ﾎﾟｯﾌﾟ体";
// Charset -1: the character set of the engine's current character code.
inline constexpr int kDefaultCharset = -1;
inline constexpr int kSoundBuffers = 3;

void LoadGameImages();
void LoadGameSounds();

}  // namespace tambrix
