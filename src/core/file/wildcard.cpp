#include "core/file/wildcard.h"

#include "core/file/path_chars.h"

namespace vorna {

namespace {

const char* SkipStars(const char* pattern) {
    while (*pattern == '*') ++pattern;
    return pattern;
}

// Compares one pattern character (not '*') with one name character; on a match both step past them.
bool MatchOneChar(const char*& name, const char*& pattern, int type) {
    const char* nameNext = NextPathChar(name, type);
    if (*pattern == '?') {
        name = nameNext;
        ++pattern;
        return true;
    }
    const char* patternNext = NextPathChar(pattern, type);
    if (patternNext - pattern != nameNext - name) return false;
    if (patternNext - pattern == 2) {
        if (pattern[0] != name[0] || pattern[1] != name[1]) return false;
    } else if (UpperCaseAscii(*pattern) != UpperCaseAscii(*name)) {
        return false;
    }
    name = nameNext;
    pattern = patternNext;
    return true;
}

}  // namespace

int MatchWildcardPattern(const char* name, const char* pattern, int charCodeType) {
    if (*name == '\0') return *SkipStars(pattern) == '\0' ? 0 : -1;

    const char* starPattern = nullptr;  // what follows the last '*' met
    const char* starName = nullptr;     // where that '*' stopped absorbing the name
    while (*name != '\0') {
        if (*pattern == '*') {
            pattern = SkipStars(pattern);
            if (*pattern == '\0') return 0;
            starPattern = pattern;
            starName = name;
            continue;
        }
        if (*pattern != '\0' && MatchOneChar(name, pattern, charCodeType)) continue;
        if (starPattern == nullptr) return -1;
        // Let the last '*' absorb one more character and try again from there.
        starName = NextPathChar(starName, charCodeType);
        name = starName;
        pattern = starPattern;
    }
    return *pattern == '\0' ? 0 : -1;
}

}  // namespace vorna
