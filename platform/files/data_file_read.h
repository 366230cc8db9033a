#pragma once
// Reading the start of a data file, telling a file that is not there from one that is there but
// cannot be read: a player's file of the second kind must not be taken for a missing one and
// written over.

#include <cstddef>
#include <cstdint>

enum class DataFileRead : uint8_t {
    Read,         // opened and read: `got` bytes (fewer than asked when the file is shorter)
    Missing,      // no file at the path: nothing read
    Unreadable,   // there, or refused, but it could not be opened or read (`error` says why)
};

// Reads up to `size` bytes from the start of the data file at `gamePath` (where FindDataFile finds
// it) into `buffer`; `got` is set to the bytes read and `error` to the errno value of an Unreadable
// result (0 otherwise).
DataFileRead ReadDataFileStart(const char* gamePath, void* buffer, size_t size, size_t* got, int* error);
