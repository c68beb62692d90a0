// The engine's wildcard match, shared by disk and archive searches: '*' matches a run of characters,
// '?' one character; letters a to z compare equal to A to Z.
#pragma once

namespace vorna {

// 0 when name matches pattern, -1 otherwise. Double-byte characters (by the given character-code type)
// are compared whole. A '*' backtracks, so "*.PNG" matches "A.B.PNG". A pattern ending in '*' needs at
// least one character of the name for it ("A*" matches "AB" but not "A"); an empty name matches a
// pattern of stars only.
int MatchWildcardPattern(const char* name, const char* pattern, int charCodeType);

}  // namespace vorna
