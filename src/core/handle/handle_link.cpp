/*
 * Keeps doubly linked lists between a head and a tail sentinel, so insertion and removal always
 * find real neighbour nodes and never test for null; an empty list is the two sentinels linked to
 * each other.
 */
#include "core/handle/handle_link.h"

namespace vorna {

int InitLinkList(HANDLELINK* head, HANDLELINK* tail) {
    *head = HANDLELINK{-1, nullptr, nullptr, tail};
    *tail = HANDLELINK{-1, nullptr, head, nullptr};
    return 0;
}

int InsertLinkAfter(HANDLELINK* node, HANDLELINK* newNode, int handle, void* entry) {
    newNode->handle = handle;
    newNode->entry = entry;
    newNode->previous = node;
    newNode->next = node->next;
    node->next->previous = newNode;
    node->next = newNode;
    return 0;
}

int RemoveLink(HANDLELINK* node) {
    node->previous->next = node->next;
    node->next->previous = node->previous;
    return 0;
}

}  // namespace vorna
