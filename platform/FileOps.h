#pragma once

// What the parts of the file layer share: the one counted write, which the
// test seam can fail like a full disk, and the count of locks taken.

#include <sys/types.h>

#include <cstddef>

namespace daybrook::fileops {

// Where the bytes of one append landed. With O_APPEND every write goes to
// the file's end as it is at that moment, so another writer's line can come
// between two writes of one append.
struct WrittenSpan {
    off_t start = -1;  // where the first byte written stands; -1: none written
    off_t end = -1;    // just after the last byte written
    bool contiguous = true;
};

// Every write of the file layer: one call is one counted write.
bool writeAll(int fd, const char* data, std::size_t size, WrittenSpan* span = nullptr);

// Counts a lock about to be taken; true when the test seam fails it.
bool lockFails();

}  // namespace daybrook::fileops
