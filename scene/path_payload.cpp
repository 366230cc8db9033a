/*
 * Reads, writes and frees a list of x, y, z points in one shared layout: a count, comma-separated
 * triples and a closing brace.
 */
#include "scene/path_payload.h"

#include "scene/scene_text_reader.h"
#include "scene/scene_text_writer.h"

void PathPayload::Release() {
    points.reset();
    pointCount = 0;
}

bool PathPayload::Read(SceneTextReader& reader) {
    const uint32_t total = reader.UInt();
    // Checked before anything is allocated: with 100 bytes left, at most 100 / 5 = 20 points are
    // accepted.
    if (!reader.CanHold(total, 5)) return false;  // "0,0,0"
    points = MakeOwnedArray<PathPoint>(total);
    if (total && !points) return reader.Fail(), false;
    pointCount = total;
    for (uint32_t i = 0; i < pointCount && !reader.Failed(); ++i) {
        points[i].x = reader.Float();
        // The comma has to follow the number directly; the space that Write puts after it is
        // skipped by the next Float.
        reader.Expect(',');
        points[i].y = reader.Float();
        reader.Expect(',');
        points[i].z = reader.Float();
    }
    reader.SkipWhitespace();
    reader.Expect('}');
    reader.SkipWhitespace();
    return !reader.Failed();
}

void PathPayload::Write(FILE* file) const {
    std::fprintf(file, "\t%d\n\n", static_cast<int>(pointCount));
    for (uint32_t i = 0; i < pointCount; ++i) {
        std::fputc('\t', file);
        WriteFixed(file, points[i].x, 6, 0);
        std::fputs(", ", file);
        WriteFixed(file, points[i].y, 6, 0);
        std::fputs(", ", file);
        WriteFixed(file, points[i].z, 6, 0);
        std::fputc('\n', file);
    }
    std::fputs("}\n", file);
}
