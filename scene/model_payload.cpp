/*
 * Reads and writes a mesh as text: vertices, faces, then texture names, each section led by its
 * count. Read checks that the remaining text could hold that many records, allocates them, and
 * only then stores the count, so on a payload that starts empty no count runs ahead of its array.
 * Write keeps the same order of sections and fields, which Read depends on.
 */
#include "scene/model_payload.h"

#include "scene/scene_text_reader.h"
#include "scene/scene_text_writer.h"

void ModelPayload::Init() { Release(); }

void ModelPayload::Release() {
    vertexCount = faceCount = textureCount = 0;
    vertices.reset();
    faces.reset();
    textureNames.Release();
}

bool ModelPayload::Read(SceneTextReader& reader) {
    // Minimum text of one record: "0,0,0,0,0" and "0,0,0,0".
    const uint32_t vertexTotal = reader.UInt();
    // A count that the remaining text cannot hold ends the read before it reaches the allocator:
    // 1000 vertices need at least 9000 characters of numbers and commas.
    if (!reader.CanHold(vertexTotal, 9)) return false;
    vertices = MakeOwnedArray<ChunkVertex>(vertexTotal);
    // Null is a failure only when records were asked for. The comma expression marks the reader as
    // failed and then returns false.
    if (vertexTotal && !vertices) return reader.Fail(), false;
    vertexCount = vertexTotal;
    for (uint32_t i = 0; i < vertexCount && !reader.Failed(); ++i) {
        ChunkVertex& v = vertices[i];
        v.x = reader.Float();
        reader.Expect(',');
        v.y = reader.Float();
        reader.Expect(',');
        v.z = reader.Float();
        reader.Expect(',');
        v.u = reader.Float();
        reader.Expect(',');
        v.v = reader.Float();
    }
    const uint32_t faceTotal = reader.UInt();
    if (!reader.CanHold(faceTotal, 7)) return false;
    faces = MakeOwnedArray<ChunkFace>(faceTotal);
    if (faceTotal && !faces) return reader.Fail(), false;
    faceCount = faceTotal;
    for (uint32_t i = 0; i < faceCount && !reader.Failed(); ++i) {
        ChunkFace& f = faces[i];
        f.vertex[0] = reader.Int();
        reader.Expect(',');
        f.vertex[1] = reader.Int();
        reader.Expect(',');
        f.vertex[2] = reader.Int();
        reader.Expect(',');
        f.texture = reader.Int();
    }
    const uint32_t textureTotal = reader.UInt();
    if (!textureNames.Read(reader, textureTotal)) return false;
    // Stored only once the names are in the list, so a failed name read does not leave a count
    // without names.
    textureCount = textureTotal;
    reader.SkipWhitespace();
    reader.Expect('}');
    reader.SkipWhitespace();
    return !reader.Failed();
}

void ModelPayload::Write(FILE* file) const {
    std::fprintf(file, "\t%d\n\n", static_cast<int>(vertexCount));
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const ChunkVertex& v = vertices[i];
        const float values[5] = {v.x, v.y, v.z, v.u, v.v};
        std::fputc('\t', file);
        for (int k = 0; k < 5; ++k) {
            if (k) std::fputs(", ", file);
            WriteFixed(file, values[k], 6, 0);
        }
        std::fputc('\n', file);
    }
    std::fputc('\n', file);
    std::fprintf(file, "\t%d\n\n", static_cast<int>(faceCount));
    for (uint32_t i = 0; i < faceCount; ++i) {
        const ChunkFace& f = faces[i];
        std::fprintf(file, "\t%d, %d, %d, %d\n", f.vertex[0], f.vertex[1], f.vertex[2], f.texture);
    }
    std::fputc('\n', file);
    std::fprintf(file, "\t%d\n\n", static_cast<int>(textureCount));
    for (uint32_t i = 0; i < textureCount; ++i) std::fprintf(file, "\t%s\n", textureNames.Name(i));
    std::fputs("}\n", file);
}
