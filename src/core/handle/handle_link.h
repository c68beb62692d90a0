// The doubly linked lists of handles: a table's live list, and lists other subsystems keep of some of
// their handles. A list is a head and a tail sentinel with the nodes between them.
#pragma once

#include <cstdint>

namespace vorna {

struct HANDLELINK {
    std::int32_t handle;  // -1 in a sentinel
    void* entry;          // null in a sentinel
    HANDLELINK* previous;
    HANDLELINK* next;
};

// Each returns 0.
int InitLinkList(HANDLELINK* head, HANDLELINK* tail);
int InsertLinkAfter(HANDLELINK* node, HANDLELINK* newNode, int handle, void* entry);
// Joins the node's neighbours; the node itself keeps its pointers.
int RemoveLink(HANDLELINK* node);

}  // namespace vorna
