/*
 * Reads RIFF files through one buffer per handle, laid over a stdio stream. The read position is
 * the file offset of the buffer plus an index into it; the stream's own position is not relied on,
 * because a refill seeks before it reads. Plain reads and chunk headers are copied out of the
 * buffer and refill it when it runs dry, while seeks, skips and ascents just move the position and
 * leave disk access to the next read. Callers may also borrow the buffer's pointers, and the read
 * position they hand back is checked before it is used.
 */
#include "platform/riff/riff_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/files/data_path.h"

// Keeps next <= filled <= capacity, so `filled - next` cannot wrap. next == filled means the
// buffer is used up, not that the file has ended. bufferOffset may lie past fileSize after a seek.
struct RiffFile {
    FILE* file = nullptr;
    int64_t fileSize = 0;
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t capacity = 0;
    int64_t bufferOffset = 0;  // file offset of buffer[0]
    uint32_t next = 0;         // read position inside the buffer
    uint32_t filled = 0;       // bytes of the buffer read from the file
};

namespace {
// Offsets are handed out as int32_t, so INT32_MAX is the largest one that can be reported.
constexpr int64_t kLargestOffset = INT32_MAX;

int64_t Position(const RiffFile& file) { return file.bufferOffset + file.next; }

// Built byte by byte, so neither the host's byte order nor the alignment of `bytes` matters.
uint32_t LittleEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Drops the bytes before the read position and reads the buffer full from there; an empty buffer
// at the end of the file. False on a read error.
bool Refill(RiffFile& file) {
    // Must come before `next` is cleared: the sum of the two is the read position and has to stay
    // the same. With bufferOffset 6 and next 8 it becomes 14 and 0.
    file.bufferOffset += file.next;
    file.next = 0;
    // Emptied before anything can fail, so a failed refill leaves no stale bytes to be read as if
    // they belonged to the new offset.
    file.filled = 0;
    if (file.bufferOffset >= file.fileSize) return true;
    if (fseeko(file.file, file.bufferOffset, SEEK_SET) != 0) return false;
    const size_t got = std::fread(file.buffer.get(), 1, file.capacity, file.file);
    // A count of 0 is also what the end of the file gives, so ferror tells the two apart. The flag
    // is sticky and is cleared so that it does not turn a later empty read into an error.
    if (got == 0 && std::ferror(file.file)) {
        std::clearerr(file.file);
        return false;
    }
    file.filled = static_cast<uint32_t>(got);
    return true;
}

// Copies up to `count` bytes from the read position; the number copied, or -1 on a read error.
int64_t ReadBytes(RiffFile& file, uint8_t* destination, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        if (file.next == file.filled) {
            // The result is -1 even if earlier rounds copied bytes; the read position has then
            // already moved past those.
            if (!Refill(file)) return -1;
            if (file.filled == 0) break;
        }
        const int64_t available = file.filled - file.next;
        const int64_t n = count - done < available ? count - done : available;
        std::memcpy(destination + done, file.buffer.get() + file.next, static_cast<size_t>(n));
        file.next += static_cast<uint32_t>(n);
        done += n;
    }
    return done;
}

// Keeps the buffer when the position lies inside it.
void SeekTo(RiffFile& file, int64_t position) {
    // The position just past the last buffered byte counts as inside: next becomes filled and the
    // next read refills. With 8 bytes buffered from offset 8, positions 8 to 16 keep the buffer.
    if (position >= file.bufferOffset && position <= file.bufferOffset + file.filled) {
        file.next = static_cast<uint32_t>(position - file.bufferOffset);
    } else {
        file.bufferOffset = position;
        file.next = 0;
        file.filled = 0;
    }
}

void FillInfo(const RiffFile& file, RiffIoInfo& info) {
    info.flags = kRiffAllocBuffer;
    info.errorCode = kRiffOk;
    info.bufferSize = static_cast<int32_t>(file.capacity);
    info.buffer = file.buffer.get();
    info.next = file.buffer.get() + file.next;
    info.endRead = file.buffer.get() + file.filled;
    info.endWrite = file.buffer.get();
    // Skipping a chunk that declares nearly 4 GB can put the position beyond INT32_MAX, so both
    // offsets are capped rather than narrowed blindly.
    info.bufferOffset = static_cast<int32_t>(file.bufferOffset < kLargestOffset ? file.bufferOffset : kLargestOffset);
    const int64_t disk = file.bufferOffset + file.filled;
    info.diskOffset = static_cast<int32_t>(disk < kLargestOffset ? disk : kLargestOffset);
}

// Takes the caller's read position from `info`, which must describe this file's buffer.
bool TakeNext(RiffFile& file, const RiffIoInfo& info) {
    uint8_t* buffer = file.buffer.get();
    // The limit is `filled`, not `capacity`: bytes behind it were not read from the file. next may
    // equal the limit, which means that all bytes were used. On refusal the file's position is
    // untouched.
    if (info.buffer != buffer || info.next < buffer || info.next > buffer + file.filled) return false;
    file.next = static_cast<uint32_t>(info.next - buffer);
    return true;
}

RiffFile* FailOpen(RiffIoInfo* info, uint32_t result) {
    if (info) info->errorCode = result;
    return nullptr;
}
}  // namespace

RiffFile* RiffOpen(const char* gamePath, RiffIoInfo* info, uint32_t flags) {
    // kRiffWrite and kRiffReadWrite are bits outside the mask, so they are refused here, before
    // the file is touched.
    if (!gamePath || (flags & ~kRiffAllocBuffer) != 0) return FailOpen(info, kRiffInvalidParam);
    int32_t capacity = kRiffDefaultBufferSize;
    if (info && info->bufferSize > 0) {
        capacity = info->bufferSize < kRiffMaxBufferSize ? info->bufferSize : kRiffMaxBufferSize;
    }
    FILE* handle = OpenDataFile(gamePath, "rb");
    if (!handle) return FailOpen(info, kRiffCannotOpen);
    // Stays -1 if the seek to the end fails, so the size check below covers that case as well.
    off_t size = -1;
    if (fseeko(handle, 0, SEEK_END) == 0) size = ftello(handle);
    if (size < 0 || size > kLargestOffset || fseeko(handle, 0, SEEK_SET) != 0) {
        std::fclose(handle);
        return FailOpen(info, kRiffCannotOpen);
    }
    // Both allocations report failure as null instead of throwing. The unique_ptr frees a
    // half-built RiffFile, but the stream is a raw pointer and must be closed by hand on each
    // failure path.
    std::unique_ptr<RiffFile> file(new (std::nothrow) RiffFile);
    if (file) file->buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(capacity)]);
    if (!file || !file->buffer) {
        std::fclose(handle);
        return FailOpen(info, kRiffOutOfMemory);
    }
    file->file = handle;
    file->fileSize = size;
    file->capacity = static_cast<uint32_t>(capacity);
    if (info) info->errorCode = kRiffOk;
    return file.release();
}

// The flags are ignored. The stream is closed first because RiffFile has no destructor to do it,
// and the delete also frees the buffer, so pointers taken from RiffGetInfo are dead afterwards.
uint32_t RiffClose(RiffFile* file, uint32_t) {
    if (!file) return kRiffInvalidHandle;
    std::fclose(file->file);
    delete file;
    return kRiffOk;
}

int32_t RiffRead(RiffFile* file, void* destination, int32_t bytes) {
    if (!file || bytes < 0 || (!destination && bytes > 0)) return -1;
    return static_cast<int32_t>(ReadBytes(*file, static_cast<uint8_t*>(destination), bytes));
}

int32_t RiffSeek(RiffFile* file, int32_t offset, int origin) {
    if (!file) return -1;
    int64_t base;
    switch (origin) {
        case kRiffSeekSet: base = 0; break;
        case kRiffSeekCurrent: base = Position(*file); break;
        case kRiffSeekEnd: base = file->fileSize; break;
        default: return -1;
    }
    // Added in 64 bits, so a large base plus a large offset cannot overflow before the range
    // check. A refused seek leaves the position where it was.
    const int64_t target = base + offset;
    if (target < 0 || target > kLargestOffset) return -1;
    SeekTo(*file, target);
    return static_cast<int32_t>(target);
}

uint32_t RiffDescend(RiffFile* file, RiffChunk* chunk, const RiffChunk* parent, uint32_t flags) {
    if (!file) return kRiffInvalidHandle;
    const uint32_t search = flags & (kRiffFindChunk | kRiffFindRiff | kRiffFindList);
    // `flags != search` catches unknown bits, and `search & (search - 1)` is nonzero when more
    // than one bit is set: 0x50 & 0x4F gives 0x40.
    if (!chunk || flags != search || (search & (search - 1)) != 0) return kRiffInvalidParam;
    const uint32_t wantedId = search == kRiffFindRiff ? kRiffChunkId
                              : search == kRiffFindList ? kListChunkId
                                                        : chunk->id;
    const bool formMatters = search == kRiffFindRiff || search == kRiffFindList;
    const uint32_t wantedForm = chunk->formType;
    // 64 bits wide, because dataOffset plus a declared size near 4 GB would wrap in 32. A parent
    // that claims more than the file holds is caught by the short header read below.
    const int64_t end = parent ? static_cast<int64_t>(parent->dataOffset) + parent->size : file->fileSize;
    for (;;) {
        const int64_t start = Position(*file);
        // A whole 8-byte header must fit before the end. The second test keeps the dataOffset that
        // is reported within the signed 32-bit range.
        if (start + 8 > end || start + 8 > kLargestOffset) return kRiffChunkNotFound;
        uint8_t header[8];
        const int64_t got = ReadBytes(*file, header, 8);
        if (got < 0) return kRiffCannotRead;
        if (got < 8) return kRiffChunkNotFound;
        const uint32_t id = LittleEndian32(header);
        const uint32_t size = LittleEndian32(header + 4);
        uint32_t form = 0;
        if (id == kRiffChunkId || id == kListChunkId) {
            uint8_t formBytes[4];
            const int64_t formGot = ReadBytes(*file, formBytes, 4);
            if (formGot < 0) return kRiffCannotRead;
            if (formGot < 4) return kRiffChunkNotFound;
            form = LittleEndian32(formBytes);
        }
        // Without a find flag the first chunk read is taken as it is. *chunk is written only on a
        // match, so after a failed search it still holds the wanted id and form type.
        if (!search || (id == wantedId && (!formMatters || form == wantedForm))) {
            chunk->id = id;
            chunk->size = size;
            chunk->formType = form;
            chunk->dataOffset = static_cast<uint32_t>(start + 8);
            chunk->flags = 0;
            return kRiffOk;
        }
        // Counted from the chunk's start, since a form type may already have been read. A chunk at
        // 12 with 3 bytes of data leads to 12 + 8 + 3 + 1 = 24. Each round moves at least 8 bytes
        // forward, so the search ends.
        SeekTo(*file, start + 8 + size + (size & 1));
    }
}

uint32_t RiffAscend(RiffFile* file, RiffChunk* chunk, uint32_t flags) {
    if (!file) return kRiffInvalidHandle;
    if (!chunk || flags != 0) return kRiffInvalidParam;
    // Worked out from the chunk alone, so it does not matter how much of its data was read. The
    // pad byte is left out of the check and added in the seek, which may therefore end one past
    // the file's end.
    const int64_t end = static_cast<int64_t>(chunk->dataOffset) + chunk->size;
    if (end > file->fileSize) return kRiffCannotSeek;
    SeekTo(*file, end + (chunk->size & 1));
    return kRiffOk;
}

uint32_t RiffGetInfo(RiffFile* file, RiffIoInfo* info, uint32_t flags) {
    if (!file) return kRiffInvalidHandle;
    if (!info || flags != 0) return kRiffInvalidParam;
    FillInfo(*file, *info);
    return kRiffOk;
}

uint32_t RiffAdvance(RiffFile* file, RiffIoInfo* info, uint32_t flags) {
    if (!file) return kRiffInvalidHandle;
    // The caller's `next` has to be taken before the refill, which starts reading there; bytes not
    // yet used are read again rather than lost.
    if (flags != kRiffRead || (info && !TakeNext(*file, *info))) return kRiffInvalidParam;
    if (!Refill(*file)) return kRiffCannotRead;
    if (info) FillInfo(*file, *info);
    return kRiffOk;
}

// Of the fields in `info`, `buffer` is compared and `next` is taken; changes to the others have no
// effect.
uint32_t RiffSetInfo(RiffFile* file, const RiffIoInfo* info, uint32_t flags) {
    if (!file) return kRiffInvalidHandle;
    if (!info || flags != 0 || !TakeNext(*file, *info)) return kRiffInvalidParam;
    return kRiffOk;
}
