/*
 * Reduces a colour image to a 256-entry palette and writes it as an 8-bit .bmp. Opaque pixels that
 * are not black are counted into a histogram of 5-bit channels, the used bins are split into
 * boxes, each box yields one palette colour, and each bin is then matched to its nearest colour.
 * Transparent and black pixels stay out of that count and go to their reserved entries. Write
 * builds the whole file in memory before opening it, so a picture with bad sizes leaves the disk
 * untouched.
 */
#include "content/art/indexed_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/files/data_path.h"

namespace {

// One histogram cell: the pixels whose channels share their top five bits. The sums hold full
// 8-bit values, so averages are finer than the 5-bit key.
struct Bin {
    uint16_t key;
    uint32_t count;
    uint64_t sum[3];
};

// A run of bins treated as one colour group. Boxes do not overlap, so sorting the bins inside one
// leaves the others valid. extent is in 5-bit steps, 0 to 31.
struct Box {
    size_t begin, end;  // range of bins
    uint32_t count;
    int extent[3];
    int Widest() const {
        // Green weighs most in how bright a colour looks, blue least.
        const int weighted[3] = {extent[0] * 3, extent[1] * 4, extent[2] * 2};
        // Extents of 10, 8 and 12 weigh 30, 32 and 24, so green is cut although blue spans more.
        // Ties go to green, then red.
        if (weighted[1] >= weighted[0] && weighted[1] >= weighted[2]) return 1;
        return weighted[0] >= weighted[2] ? 0 : 2;
    }
};

int Channel(uint16_t key, int c) { return (key >> (10 - 5 * c)) & 31; }

void Measure(Box& box, const std::vector<Bin>& bins) {
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    box.count = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        box.count += bins[i].count;
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], Channel(bins[i].key, c));
            hi[c] = std::max(hi[c], Channel(bins[i].key, c));
        }
    }
    for (int c = 0; c < 3; ++c) box.extent[c] = hi[c] - lo[c];
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 255);
    out.push_back((v >> 8) & 255);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

IndexedPicture IndexedPicture::FromImage(const RgbImage& image) {
    IndexedPicture picture;
    picture.width = image.width;
    picture.height = image.height;
    const size_t total = static_cast<size_t>(image.width) * image.height;
    picture.indices.assign(total, 0);

    std::vector<uint16_t> keys(total, 0);
    std::vector<uint8_t> isBlack(total, 0);
    std::vector<Bin> histogram(32768);
    for (uint32_t k = 0; k < 32768; ++k) histogram[k].key = static_cast<uint16_t>(k);
    bool anyTransparent = false;
    for (size_t i = 0; i < total; ++i) {
        if (image.transparent[i]) {
            anyTransparent = true;
            continue;
        }
        const uint8_t c[3] = {ToByte(image.pixels[i].r), ToByte(image.pixels[i].g), ToByte(image.pixels[i].b)};
        // The test is on rounded bytes, so very dark pixels that round to zero count as black too.
        // Key 0 can still hold a near-black such as (1, 2, 3), which is why black has its own
        // flag.
        if (c[0] == 0 && c[1] == 0 && c[2] == 0) {
            isBlack[i] = 1;
            continue;
        }
        // (200, 100, 50) becomes 25, 12 and 6, packed as 25600 + 384 + 6 = 25990.
        const uint16_t key = static_cast<uint16_t>(((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3));
        keys[i] = key;
        Bin& bin = histogram[key];
        ++bin.count;
        for (int ch = 0; ch < 3; ++ch) bin.sum[ch] += c[ch];
    }
    std::vector<Bin> bins;
    for (const Bin& bin : histogram) {
        if (bin.count) bins.push_back(bin);
    }

    std::vector<Box> boxes;
    if (!bins.empty()) {
        Box first{0, bins.size(), 0, {0, 0, 0}};
        Measure(first, bins);
        boxes.push_back(first);
    }
    // Boxes take entries 0 to 253, so the count stops at kBlackIndex. An image with fewer used
    // bins ends sooner, once no box has two bins to part.
    while (boxes.size() < kBlackIndex) {
        // Split the box whose pixels spread the most: many pixels over a wide range of colours.
        size_t pick = boxes.size();
        double best = 0.0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            if (b.end - b.begin < 2) continue;
            const int e = std::max({b.extent[0], b.extent[1], b.extent[2]});
            // An extent of 4 over 10000 pixels scores 400 and beats an extent of 10 over 400
            // pixels at 200. A tie keeps the earlier box.
            const double score = static_cast<double>(e) * std::sqrt(static_cast<double>(b.count));
            if (score > best) best = score, pick = i;
        }
        if (pick == boxes.size()) break;
        Box box = boxes[pick];
        const int c = box.Widest();
        std::sort(bins.begin() + box.begin, bins.begin() + box.end, [c](const Bin& a, const Bin& b) {
            const int ca = Channel(a.key, c), cb = Channel(b.key, c);
            // Equal channels fall back to the key, since std::sort leaves the order of equal
            // elements open and the output has to repeat exactly.
            return ca != cb ? ca < cb : a.key < b.key;
        });
        uint32_t running = 0;
        size_t split = box.begin + 1;
        // Cuts after the bin where half the pixels are reached: counts 5, 1, 1, 1 part after the
        // first. Stopping short of the last bin leaves something for the high box.
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            running += bins[i].count;
            split = i + 1;
            if (running * 2 >= box.count) break;
        }
        Box low{box.begin, split, 0, {0, 0, 0}}, high{split, box.end, 0, {0, 0, 0}};
        Measure(low, bins);
        Measure(high, bins);
        boxes[pick] = low;
        boxes.push_back(high);
    }

    std::vector<uint8_t> binPalette(32768, 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
        uint64_t sum[3] = {0, 0, 0};
        for (size_t b = boxes[i].begin; b < boxes[i].end; ++b) {
            for (int ch = 0; ch < 3; ++ch) sum[ch] += bins[b].sum[ch];
        }
        for (int ch = 0; ch < 3; ++ch) {
            picture.palette[i][ch] = static_cast<uint8_t>((sum[ch] + boxes[i].count / 2) / boxes[i].count);
        }
        // The key colour is reserved: a painted colour that lands on it is moved one step.
        if (picture.palette[i][0] == 0 && picture.palette[i][1] == 255 && picture.palette[i][2] == 255) {
            picture.palette[i][2] = 254;
        }
    }
    // Each histogram bin takes the nearest palette colour to its own mean.
    for (const Bin& bin : bins) {
        int best = 0;
        long bestDistance = -1;
        // A bin may sit closer to another box's average than to its own, so box membership is not
        // used here. Differences of 2, 1 and 3 cost 12 + 4 + 18 = 34, and equal distances keep the
        // lower entry.
        for (size_t i = 0; i < boxes.size(); ++i) {
            long d = 0;
            const long w[3] = {3, 4, 2};
            for (int ch = 0; ch < 3; ++ch) {
                const long mean = static_cast<long>((bin.sum[ch] + bin.count / 2) / bin.count);
                const long diff = mean - picture.palette[i][ch];
                d += w[ch] * diff * diff;
            }
            if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = static_cast<int>(i);
        }
        binPalette[bin.key] = static_cast<uint8_t>(best);
    }
    if (anyTransparent) {
        picture.palette[kKeyIndex][0] = 0;
        picture.palette[kKeyIndex][1] = 255;
        picture.palette[kKeyIndex][2] = 255;
    }
    for (size_t i = 0; i < total; ++i) {
        // Transparency is tested first, so a hidden pixel gets the key whatever colour it carries.
        // Entry 254 is black without being written, because the palette starts zeroed.
        picture.indices[i] = image.transparent[i] ? kKeyIndex : isBlack[i] ? kBlackIndex : binPalette[keys[i]];
    }
    return picture;
}

bool IndexedPicture::Write(const char* dataPath) const {
    if (width <= 0 || height <= 0 || indices.size() != static_cast<size_t>(width) * height) return false;
    // Rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8.
    const uint32_t stride = (static_cast<uint32_t>(width) + 3u) & ~3u;
    const uint32_t pixelOffset = 14 + 40 + 256 * 4;
    const uint32_t imageSize = stride * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.reserve(pixelOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, pixelOffset + imageSize);
    Put32(out, 0);
    Put32(out, pixelOffset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));  // positive: bottom row first
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);  // uncompressed
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    for (int i = 0; i < 256; ++i) {
        out.push_back(palette[i][2]);
        out.push_back(palette[i][1]);
        out.push_back(palette[i][0]);
        out.push_back(0);
    }
    for (int row = height - 1; row >= 0; --row) {
        const uint8_t* line = indices.data() + static_cast<size_t>(row) * width;
        out.insert(out.end(), line, line + width);
        out.insert(out.end(), stride - static_cast<uint32_t>(width), 0);
    }
    FILE* file = OpenDataFile(dataPath, "wb");
    if (!file) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Closing comes first in the test so that the file is closed after a short write too; fclose
    // also reports buffered bytes that could not be written.
    return std::fclose(file) == 0 && ok;
}

bool WritePicture(const char* dataPath, const RgbImage& image) {
    if (IndexedPicture::FromImage(image).Write(dataPath)) return true;
    std::fprintf(stderr, "content: cannot write %s\n", dataPath);
    return false;
}
