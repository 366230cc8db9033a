#pragma once
// The I/O buffer state of an open RIFF file, for callers that read the buffer directly: take it
// with RiffGetInfo, read bytes from `next` up to `endRead`, refill with RiffAdvance when they are
// used up, and hand the state back with RiffSetInfo before any other call on the file.
//
// Given to RiffOpen, only `bufferSize` is read (0 for the default) and `errorCode` is written.

#include <cstdint>

struct RiffIoInfo {
    uint32_t flags = 0;
    uint32_t errorCode = 0;        // RiffOpen's failure result (kRiffOk on success)
    int32_t bufferSize = 0;        // bytes in the I/O buffer
    uint8_t* buffer = nullptr;     // the I/O buffer
    uint8_t* next = nullptr;       // the next byte to read
    uint8_t* endRead = nullptr;    // one past the last byte that may be read; == next at the end
    uint8_t* endWrite = nullptr;   // reading only: always `buffer`
    int32_t bufferOffset = 0;      // file offset of buffer[0]
    int32_t diskOffset = 0;        // file offset just past the bytes read into the buffer
};
