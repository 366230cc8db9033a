/*
 * Converts one flare record between its struct and scene text, with Read and Write keeping the
 * same field order: position, size, four colour parts split by commas, texture name and closing
 * brace.
 */
#include "scene/flare_payload.h"

#include "scene/scene_text_reader.h"
#include "scene/scene_text_writer.h"

// Results of the number and comma reads are not tested singly; the final Failed call decides.
bool FlarePayload::Read(SceneTextReader& reader) {
    position = reader.Float();
    size = reader.Float();
    red = reader.Float();
    reader.Expect(',');
    green = reader.Float();
    reader.Expect(',');
    blue = reader.Float();
    reader.Expect(',');
    alpha = reader.Float();
    if (!reader.Word(textureName, sizeof textureName)) return false;
    reader.SkipWhitespace();
    reader.Expect('}');
    reader.SkipWhitespace();
    return !reader.Failed();
}

void FlarePayload::Write(FILE* file) const {
    std::fputc('\t', file);
    WriteFixed(file, position, 3, 6);
    std::fputs("\n\t", file);
    WriteFixed(file, size, 3, 6);
    std::fputs("\n\t", file);
    const float colour[4] = {red, green, blue, alpha};
    for (int k = 0; k < 4; ++k) {
        if (k) std::fputs(", ", file);
        WriteFixed(file, colour[k], 3, 6);
    }
    std::fprintf(file, "\n\t%s\n}\n", textureName);
}
