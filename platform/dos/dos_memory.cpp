// platform/pc.h memory on the DOS build: a first-fit heap of near blocks between the end of
// the program's data and its stack, in the program's one segment.
#include "platform/pc.h"

extern "C" char __heap_start[], __heap_end[];

namespace {
struct Block {
    size_t size;  // bytes after the header
    bool used;
    Block* next;
};

Block* first;

void setUp() {
    first = (Block*)__heap_start;
    first->size = (size_t)(__heap_end - __heap_start) - sizeof(Block);
    first->used = false;
    first->next = nullptr;
}
}  // namespace

void* dosAlloc(size_t bytes) {
    if (!first) setUp();
    bytes = (bytes + 3) & ~(size_t)3;
    for (Block* b = first; b; b = b->next) {
        if (b->used || b->size < bytes) continue;
        if (b->size >= bytes + sizeof(Block) + 16) {  // split off what is left
            Block* rest = (Block*)((char*)(b + 1) + bytes);
            rest->size = b->size - bytes - sizeof(Block);
            rest->used = false;
            rest->next = b->next;
            b->size = bytes;
            b->next = rest;
        }
        b->used = true;
        return b + 1;
    }
    return nullptr;
}

void dosFree(void* block) {
    if (!block) return;
    ((Block*)block - 1)->used = false;
    for (Block* b = first; b; b = b->next)  // free neighbours become one block again
        while (!b->used && b->next && !b->next->used) {
            b->size += sizeof(Block) + b->next->size;
            b->next = b->next->next;
        }
}
