#pragma once
// Buffered reading of RIFF files: open, descend into a chunk (at the current position or by
// search), ascend out of it, read, seek, direct access to the I/O buffer, close. Files are opened
// through the data paths (platform/files/data_path.h), so game paths work as written.
//
// Damaged files give failure results, never reads outside the buffer: a search stops at the end
// of the parent chunk and of the file, and ascending out of a chunk that the file does not hold in
// full fails. A chunk's data may still run past the end of the file after a successful descend;
// reading it then comes up short.
//
// The handle's memory is the platform's, not the game's: it is not counted by the game's
// allocation tracker. Files of 2 GB and more are refused (offsets are 32-bit).

#include <cstdint>

#include "platform/riff/riff_chunk.h"
#include "platform/riff/riff_io_info.h"

struct RiffFile;

// Results; 0 is success.
constexpr uint32_t kRiffOk = 0;
constexpr uint32_t kRiffInvalidHandle = 1;
constexpr uint32_t kRiffInvalidParam = 2;
constexpr uint32_t kRiffCannotOpen = 3;
constexpr uint32_t kRiffOutOfMemory = 4;
constexpr uint32_t kRiffCannotRead = 5;
constexpr uint32_t kRiffCannotSeek = 6;
constexpr uint32_t kRiffChunkNotFound = 7;

// RiffOpen flags. Only reading is supported; reading is always buffered, so kRiffAllocBuffer is
// taken for the callers that ask for it and changes nothing.
constexpr uint32_t kRiffRead = 0x0;
constexpr uint32_t kRiffWrite = 0x1;
constexpr uint32_t kRiffReadWrite = 0x2;
constexpr uint32_t kRiffAllocBuffer = 0x10000;
// RiffDescend flags: at most one of them; none reads the chunk at the current position.
constexpr uint32_t kRiffFindChunk = 0x10;  // the next chunk whose id is chunk->id
constexpr uint32_t kRiffFindRiff = 0x20;   // the next "RIFF" chunk whose form type is chunk->formType
constexpr uint32_t kRiffFindList = 0x40;   // the next "LIST" chunk whose form type is chunk->formType
// RiffSeek origins.
constexpr int kRiffSeekSet = 0;
constexpr int kRiffSeekCurrent = 1;
constexpr int kRiffSeekEnd = 2;

constexpr int32_t kRiffDefaultBufferSize = 8192;
constexpr int32_t kRiffMaxBufferSize = 1 << 20;

// Opens a file for reading, positioned at its start. nullptr on failure, with the reason in
// info->errorCode when info is given (which may also set the buffer size, up to kRiffMaxBufferSize).
RiffFile* RiffOpen(const char* gamePath, RiffIoInfo* info, uint32_t flags);

// Closes the file and frees the handle. kRiffInvalidHandle for nullptr.
uint32_t RiffClose(RiffFile* file, uint32_t flags);

// Reads up to `bytes` bytes from the current position; the count read (short or 0 at the end of
// the file), or -1 on an error or a bad argument.
int32_t RiffRead(RiffFile* file, void* destination, int32_t bytes);

// Moves the read position; the new offset, or -1 for a position before the start or beyond
// 2 GB, or an unknown origin. Positions past the end of the file are allowed (reads give 0).
int32_t RiffSeek(RiffFile* file, int32_t offset, int origin);

// Reads a chunk header at the current position (searching onward with a find flag) into *chunk
// and leaves the position at its data (past the form type for "RIFF" and "LIST"). A search skips
// whole chunks, pad bytes included, and ends at the end of `parent` (if given) or of the file:
// kRiffChunkNotFound. Without a find flag an incomplete header is kRiffChunkNotFound too.
uint32_t RiffDescend(RiffFile* file, RiffChunk* chunk, const RiffChunk* parent, uint32_t flags);

// Moves the position to the end of `chunk`, past its pad byte (a last chunk of odd size may lack
// it). kRiffCannotSeek when the chunk's declared data runs past the end of the file.
uint32_t RiffAscend(RiffFile* file, RiffChunk* chunk, uint32_t flags);

// The I/O buffer state, for direct reading (see RiffIoInfo). `flags` must be 0.
uint32_t RiffGetInfo(RiffFile* file, RiffIoInfo* info, uint32_t flags);

// Takes info->next as the read position, then refills the buffer from there; at the end of the
// file the buffer comes back empty (next == endRead) and the result is still kRiffOk. `flags` must
// be kRiffRead; kRiffInvalidParam when info does not describe this file's buffer, kRiffCannotRead on
// a read error. info may be nullptr: the file's own position is used.
uint32_t RiffAdvance(RiffFile* file, RiffIoInfo* info, uint32_t flags);

// Hands back the buffer state: info->next becomes the read position. kRiffInvalidParam when info
// does not describe this file's buffer.
uint32_t RiffSetInfo(RiffFile* file, const RiffIoInfo* info, uint32_t flags);
