// Draws the difficulty curve of the autopilot's campaign from difficulty.txt: one column per wave,
// its height the frames the wave took (grid lines every 1,000 frames), with one red mark above it
// per ship lost in the wave, and a darker band behind every tenth wave. The grid lines carry their
// frame counts on the left and every tenth wave its number below, in a small block-digit font.
// Usage: difficulty_chart <difficulty.txt> <out.png>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/png_file.h"

namespace {
constexpr int kWaves = 49;
constexpr int kColumn = 12;
constexpr int kMargin = 16;
constexpr int kLeft = 48;                      // room for the frame counts
constexpr int kWidth = kLeft + kMargin + kWaves * kColumn;
constexpr int kHeight = 256;
constexpr int kPlotTop = 24;
constexpr int kPlotBottom = kHeight - 2 * kMargin;
constexpr uint32_t kLabel = 0x9fb4c8;

// Digits 0 to 9, three pixels wide and five high, one row of bits a line (the top bit left).
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int kDot = 2;                        // screen pixels per font pixel
constexpr int kDigitAdvance = 4 * kDot;

struct Canvas {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(size_t(kWidth) * kHeight * 3, 0);
    void Fill(int x0, int y0, int x1, int y1, uint32_t colour) {
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
                uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
                p[0] = uint8_t(colour >> 16);
                p[1] = uint8_t(colour >> 8);
                p[2] = uint8_t(colour);
            }
        }
    }
    // `number` in block digits with its top-left corner at (x, y).
    void Number(int x, int y, int number, uint32_t colour) {
        const std::string text = std::to_string(number);
        for (char c : text) {
            for (int row = 0; row < 5; ++row) {
                for (int bit = 0; bit < 3; ++bit) {
                    if (kDigits[c - '0'][row] & (4 >> bit)) {
                        Fill(x + bit * kDot, y + row * kDot, x + (bit + 1) * kDot, y + (row + 1) * kDot, colour);
                    }
                }
            }
            x += kDigitAdvance;
        }
    }
};

int NumberWidth(int number) { return static_cast<int>(std::to_string(number).size()) * kDigitAdvance - kDot; }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: difficulty_chart <difficulty.txt> <out.png>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    int frames[kWaves + 1] = {}, lost[kWaves + 1] = {};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int wave = 0, f = 0, l = 0;
        if (words >> wave >> f >> l && wave >= 1 && wave <= kWaves) {
            frames[wave] = f;
            lost[wave] = l;
        }
    }
    int most = 1000;
    for (int w = 1; w <= kWaves; ++w) most = std::max(most, frames[w]);
    const int top = (most + 999) / 1000 * 1000;
    const double scale = double(kPlotBottom - kPlotTop) / top;

    Canvas canvas;
    canvas.Fill(0, 0, kWidth, kHeight, 0x101820);
    for (int w = 10; w <= kWaves; w += 10) {
        const int x = kLeft + (w - 1) * kColumn;
        canvas.Fill(x, kPlotTop, x + kColumn, kPlotBottom, 0x1c2a38);
    }
    for (int w : {1, 10, 20, 30, 40, 49}) {
        const int x = kLeft + (w - 1) * kColumn + (kColumn - NumberWidth(w)) / 2;
        canvas.Number(x, kPlotBottom + 6, w, kLabel);
    }
    for (int f = 0; f <= top; f += 1000) {
        const int y = kPlotBottom - int(f * scale);
        canvas.Fill(kLeft, y, kWidth - kMargin, y + 1, 0x34485c);
        canvas.Number(kLeft - 6 - NumberWidth(f), y - 5 * kDot / 2, f, kLabel);
    }
    for (int w = 1; w <= kWaves; ++w) {
        const int x = kLeft + (w - 1) * kColumn;
        const int height = int(frames[w] * scale);
        canvas.Fill(x + 2, kPlotBottom - height, x + kColumn - 2, kPlotBottom, 0x4fa3e0);
        for (int k = 0; k < lost[w]; ++k) {
            const int y = kPlotBottom - height - 6 - k * 6;
            canvas.Fill(x + 3, y, x + kColumn - 3, y + 4, 0xe04848);
        }
    }
    if (!WritePngFile(argv[2], canvas.rgb.data(), kWidth, kHeight)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
