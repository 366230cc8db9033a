/*
 * Reads and writes the body of a texture chunk in the same order: frame count, that many names,
 * frame time, closing brace.
 */
#include "scene/texture_payload.h"

#include "scene/scene_text_reader.h"
#include "scene/scene_text_writer.h"

void TexturePayload::Init() {
    frameNames.Release();
    frameCount = 0;
    frameTime = 0.0f;
}

void TexturePayload::Release() {
    frameNames.Release();
    frameCount = 0;
}

bool TexturePayload::Read(SceneTextReader& reader) {
    // The cast wraps larger counts, so 65537 would be read as 1 frame.
    frameCount = static_cast<uint16_t>(reader.Int());
    if (!frameNames.Read(reader, frameCount)) {
        // With a count of 0, Write asks for no names after a failed read.
        frameCount = 0;
        return false;
    }
    reader.SkipWhitespace();
    frameTime = reader.Float();
    reader.SkipWhitespace();
    reader.Expect('}');
    reader.SkipWhitespace();
    return !reader.Failed();
}

void TexturePayload::Write(FILE* file) const {
    std::fprintf(file, "\t%d\n", static_cast<int>(frameCount));
    for (uint32_t i = 0; i < frameCount; ++i) std::fprintf(file, "\t%s\n", frameNames.Name(i));
    std::fputs("\n\t", file);
    WriteFixed(file, frameTime, 6, 0);
    std::fputs("\n}\n", file);
}
