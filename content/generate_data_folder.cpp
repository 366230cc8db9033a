// The whole Data folder, piece by piece, in the working folder.
#include <sys/stat.h>

#include <cstdio>

#include "content/generators.h"

bool GenerateDataFolder() {
    mkdir("Data", 0755);
    struct Step {
        const char* name;
        bool (*run)();
    };
    static const Step kSteps[] = {
        {"models", GenerateModels},       {"pictures", GeneratePictures}, {"fonts", GenerateFonts},
        {"lens flares", GenerateLensFlares}, {"sounds", GenerateSounds},  {"waves", GenerateWaves},
        {"high scores", GenerateHighScores},
    };
    // Every piece runs even after a failure, so one broken piece does not hide the others' faults.
    bool ok = true;
    for (const Step& step : kSteps) {
        if (!step.run()) {
            std::fprintf(stderr, "content: could not generate the %s\n", step.name);
            ok = false;
        }
    }
    return ok;
}
