// Picture preview for whoever works on the content: run in a generated game folder, it writes a
// PNG copy of each picture named, read through the game's .bmp reader, with the transparent cyan
// shown as magenta. Not part of the game or the tests; the models are on the model sheet
// (content/check/model_sheet).
//
//   art_preview OUTPUT_FOLDER PICTURE_DATA_PATH ...
#include <cstdio>
#include <string>

#include "content/art/tests/picture_probe.h"
#include "tests/support/golden_image.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER PICTURE ...\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        BmpImage bmp;
        bmp.Init();
        if (!bmp.Load(argv[i])) {
            std::fprintf(stderr, "%s: missing or not an 8-bit picture\n", argv[i]);
            ++failures;
            continue;
        }
        GoldenPicture png;
        png.width = bmp.width;
        png.height = bmp.height;
        for (int y = 0; y < bmp.height; ++y) {
            for (int x = 0; x < bmp.width; ++x) png.pixels.push_back(IsKeyCyan(bmp, x, y) ? 0xFF00FF : RgbAt(bmp, x, y));
        }
        bmp.Release();
        std::string name = argv[i];
        name = name.substr(name.find_last_of("/\\") + 1);
        if (!WritePng(out + "/" + name + ".png", png)) {
            std::fprintf(stderr, "%s: cannot write its PNG\n", argv[i]);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
