// The handle types: capacity of each type's table and the name its messages use. The key-input and light
// types keep fixed tables of their own (same handle layout and check rule) and have no message name.
#pragma once

#include "core/handle/handle_table.h"

namespace vorna {

struct HANDLETYPEINFO {
    int code;
    int capacity;
    const char* typeName;  // null for the types without a handle table
};

// The entry of a type code, or null for a code without a type.
const HANDLETYPEINFO* FindHandleTypeInfo(int code);
constexpr int HandleTypeBits(int code) {
    return code << kHandleTypeShift;
}
// SetUpHandleTable with the type's bits, capacity and name; -1 for a type without a handle table.
int SetUpHandleTableOfType(HANDLETABLE* table, int code, int entrySize, HANDLEENTRYCALLBACK initEntry,
                           HANDLEENTRYCALLBACK deleteEntry);

}  // namespace vorna
