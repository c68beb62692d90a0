// Which installed font file stands for a face name: the faces the engine and the game name are aliased
// to installed Japanese families, any other name goes to fontconfig's best match for the family, the
// character set's language, the weight and the slant.
#pragma once

#include <string>

namespace plat {

struct FaceMatch {
    std::string file;
    int index = 0;
    std::string family;        // the family used (UTF-8)
    bool substituted = false;  // a face was named and another family stands in for it
    bool needsEmbolden = false;
    bool needsOblique = false;
};

// face is in the system's code page; empty: the default face of the language. False when fontconfig
// finds no file at all.
bool FindInstalledFace(const std::string& face, int charSet, int weight, bool italic, FaceMatch* match);
// The installed family an alias stands for, or null for a name that is not an alias.
const char* FindFaceAlias(const std::string& face);

}  // namespace plat
