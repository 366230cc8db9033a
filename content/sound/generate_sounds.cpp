// The sound effects of the Data folder.
#include <cstdio>

#include "content/generators.h"
#include "content/sound/synth_buffer.h"
#include "content/sound/sound_recipes.h"
#include "content/sound/spoken_line.h"

bool GenerateSounds() {
    // The spoken lines need espeak-ng; without it they get their synthesized stand-ins.
    const char* speech = "espeak-ng";
    SynthBuffer probe;
    if (!SpokenLine::Render(speech, "test", probe)) {
        std::fprintf(stderr, "content: espeak-ng not available; the spoken lines are left out\n");
        speech = nullptr;
    }
    return SoundRecipes::WriteAll(speech);
}
