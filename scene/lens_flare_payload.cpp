/*
 * Reads and writes the one number of a lens flare chunk; reading 257 keeps only the low byte, 1.
 */
#include "scene/lens_flare_payload.h"

#include "scene/scene_text_reader.h"

bool LensFlarePayload::Read(SceneTextReader& reader) {
    flareCount = static_cast<uint8_t>(reader.Int());
    reader.SkipWhitespace();
    reader.Expect('}');
    reader.SkipWhitespace();
    return !reader.Failed();
}

void LensFlarePayload::Write(FILE* file) const {
    std::fprintf(file, "\t%d\n}\n", static_cast<int>(flareCount));
}
