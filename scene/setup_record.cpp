/*
 * Converts the display setup to and from a row of whole numbers: the two GUIDs, then windowed,
 * width, height and bits per pixel. Read and Write have to keep the same order, because the text
 * carries no field names. A malformed number reads as 0 without failing, so Read returns false
 * only when the input ran out.
 */
#include "scene/setup_record.h"

#include "scene/scene_text_reader.h"

namespace {
void ReadGuid(SceneTextReader& reader, Guid& guid) {
    guid.data1 = reader.UInt();
    guid.data2 = static_cast<uint16_t>(reader.UInt());
    guid.data3 = static_cast<uint16_t>(reader.UInt());
    // Only the low 8 bits are kept: 300 would become 44.
    for (uint8_t& byte : guid.data4) byte = static_cast<uint8_t>(reader.Int());
}

void WriteGuid(FILE* file, const Guid& guid) {
    std::fprintf(file, "\t%u %u %u", guid.data1, static_cast<unsigned>(guid.data2),
                 static_cast<unsigned>(guid.data3));
    for (uint8_t byte : guid.data4) std::fprintf(file, " %d", static_cast<int>(byte));
    std::fputc('\n', file);
}
}  // namespace

SetupRecord SetupRecord::ForMode(const Guid& device, int32_t windowed, int32_t width, int32_t height) {
    SetupRecord record;
    record.deviceGuid = device;
    record.windowed = windowed;
    record.width = width;
    record.height = height;
    record.bitsPerPixel = 16;
    return record;
}

bool SetupRecord::Read(SceneTextReader& reader) {
    ReadGuid(reader, displayDriverGuid);
    ReadGuid(reader, deviceGuid);
    windowed = reader.Int();
    width = reader.Int();
    height = reader.Int();
    bitsPerPixel = reader.Int();
    reader.SkipWhitespace();
    // Expect takes the brace only as the very next character, hence the skip before it.
    reader.Expect('}');
    reader.SkipWhitespace();
    return !reader.Failed();
}

void SetupRecord::Write(FILE* file) const {
    WriteGuid(file, displayDriverGuid);
    WriteGuid(file, deviceGuid);
    std::fprintf(file, "\t%d\n\t%d\n\t%d\n\t%d\n}\n", windowed, width, height, bitsPerPixel);
}
