/*
 * Fills the code-to-glyph table; code 65, for example, gets cell 33.
 */
#include "frontend/character_map.h"

void CharacterMap::Build() {
    for (int code = 0; code < 256; ++code) {
        glyphOf[code] = (code >= 34 && code <= 126) ? static_cast<uint8_t>(code - 32) : 0;
    }
    built = true;
}
