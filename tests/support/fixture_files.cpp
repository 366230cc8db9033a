/*
 * Builds small input files for tests: bitmaps byte by byte, and setup and scene files through the
 * program's own writers. A bitmap is assembled in memory as a string, so a test can damage it
 * through the options before it reaches the disk. Scene files start from an initialised SceneFile,
 * gain their chunks through Add, are written, and are then released. The writers create the parent
 * folders first, with paths taken from the working folder unless absolute. Failures are reported
 * through gtest assertions, which leave just the function they stand in, so a caller carries on
 * unless it checks.
 */
#include "tests/support/fixture_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "scene/scene_file.h"
#include "scene/setup_file.h"

namespace {
// Shifts put the low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Makes every folder of `path` ("a/b/c.vlf" makes a and a/b).
void MakeParents(const char* path) {
    std::string p = path;
    for (size_t i = 0; i < p.size(); ++i) {
        // The result is ignored because a folder that already exists also makes mkdir fail. A real
        // failure shows up when the file itself is opened.
        if (p[i] == '/') mkdir(p.substr(0, i).c_str(), 0755);
    }
}

// The returned reference holds only until the next Add on the same file, since the chunks may
// move.
SceneChunk& Add(SceneFile& file, const char* keyword) {
    SceneChunk* chunk = file.AddChunk();
    chunk->Init(keyword, static_cast<int32_t>(file.chunkCount));
    return *chunk;
}

void Assign(NameList& list, const std::vector<std::string>& names) {
    std::vector<const char*> pointers;
    // These pointers borrow the strings in `names`, and the array holding them ends with this
    // call.
    for (const std::string& n : names) pointers.push_back(n.c_str());
    ASSERT_TRUE(list.Assign(pointers.data(), static_cast<uint32_t>(pointers.size())));
}
}  // namespace

std::string BmpBytes(int width, int height, const std::vector<uint8_t>& pixels, const std::vector<uint32_t>& palette,
                     const BmpOptions& o) {
    const uint32_t colours = o.colours ? o.colours : 256;
    // Rows are padded to a multiple of four bytes, at one byte per pixel even when another
    // bitCount is claimed: width 5 gives 8.
    const uint32_t stride = (static_cast<uint32_t>(width) + 3) & ~3u;
    const uint32_t paletteStart = 14 + o.infoSize;
    // With default options this is 14 + 40 + 4 * 256 = 1078.
    const uint32_t pixelStart = paletteStart + 4 * colours + o.gap;
    std::string s;
    s += "BM";
    Put32(s, pixelStart + stride * height);
    Put16(s, 0);
    Put16(s, 0);
    Put32(s, pixelStart);
    Put32(s, o.infoSize);
    Put32(s, static_cast<uint32_t>(o.widthOverride ? o.widthOverride : width));
    // An override wins over topDown and is written with its own sign; the pixel rows below still
    // follow the real height.
    Put32(s, static_cast<uint32_t>(o.heightOverride ? o.heightOverride : (o.topDown ? -height : height)));
    Put16(s, 1);
    Put16(s, o.bitCount);
    Put32(s, o.compression);
    Put32(s, stride * height);
    Put32(s, 2835);
    Put32(s, 2835);
    // Writes the option as given, so the default leaves 0 here although 256 entries follow.
    Put32(s, o.colours);
    Put32(s, 0);
    // The fields above fill 54 bytes. A longer info header is filled up with zeros: size 108 adds
    // 68 of them.
    s.resize(paletteStart, '\0');
    for (uint32_t i = 0; i < colours; ++i) {
        const uint32_t c = i < palette.size() ? palette[i] : 0;
        s.push_back(static_cast<char>(c & 0xFF));          // blue
        s.push_back(static_cast<char>((c >> 8) & 0xFF));   // green
        s.push_back(static_cast<char>((c >> 16) & 0xFF));  // red
        s.push_back(0);
    }
    s.append(o.gap, '\x77');
    for (int i = 0; i < height; ++i) {
        // Bottom-up files store the last row first: with height 3 the rows go out as 2, 1, 0.
        const int row = o.topDown ? i : height - 1 - i;
        for (int x = 0; x < width; ++x) s.push_back(static_cast<char>(pixels[static_cast<size_t>(row * width + x)]));
        s.append(stride - static_cast<uint32_t>(width), '\0');
    }
    // The cut comes last, so the header still claims the full size. A value beyond the end would
    // lengthen the file with zeros.
    if (o.truncateTo) s.resize(o.truncateTo);
    return s;
}

void WriteBytes(const char* path, const std::string& bytes) {
    MakeParents(path);
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void WritePatternBmp(const char* path, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    // The remainder keeps indices within 0 to 254, leaving entry 255 unused: pixel (251, 2) gives
    // 255 % 255 = 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>((x + 2 * y) % 255);
    std::vector<uint32_t> palette(256);
    // 37 and 91 are odd, so no channel repeats a value over the 256 entries. Entry 1 is 0x255BFE.
    for (uint32_t i = 0; i < 256; ++i) palette[i] = ((i * 37) & 0xFF) << 16 | ((i * 91) & 0xFF) << 8 | ((255 - i) & 0xFF);
    palette[255] = 0x00FFFF;
    WriteBytes(path, BmpBytes(width, height, pixels, palette));
}

void WriteFlatBmp(const char* path, int width, int height, uint32_t colour) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height), 1);
    WriteBytes(path, BmpBytes(width, height, pixels, {0, colour}));
}

void WriteSetupFile(const Guid& deviceGuid, bool windowed, int width, int height) {
    MakeParents(kSetupFilePath);
    const SetupRecord record = SetupRecord::ForMode(deviceGuid, windowed ? 1 : 0, width, height);
    char why[128];
    ASSERT_TRUE(WriteSetupFile(record, kSetupFilePath, why, sizeof why)) << why;
}

void WriteModelFile(const char* path, const std::vector<FixtureVertex>& vertices, const std::vector<FixtureFace>& faces,
                    const std::vector<std::string>& names) {
    MakeParents(path);
    SceneFile file;
    file.Init();
    SceneChunk& chunk = Add(file, "model");
    ModelPayload& m = chunk.model;
    m.vertexCount = static_cast<uint32_t>(vertices.size());
    m.vertices = MakeOwnedArray<ChunkVertex>(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        m.vertices[i] = ChunkVertex{vertices[i].x, vertices[i].y, vertices[i].z, vertices[i].u, vertices[i].v};
    }
    m.faceCount = static_cast<uint32_t>(faces.size());
    m.faces = MakeOwnedArray<ChunkFace>(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) m.faces[i] = ChunkFace{{faces[i].a, faces[i].b, faces[i].c}, faces[i].texture};
    m.textureCount = static_cast<uint32_t>(names.size());
    Assign(m.textureNames, names);
    ASSERT_TRUE(file.Write(path));
    file.Release();
}

void WriteTextureFile(const char* path, const std::vector<std::string>& frames, float frameTime) {
    MakeParents(path);
    SceneFile file;
    file.Init();
    SceneChunk& chunk = Add(file, "texture");
    chunk.texture.frameCount = static_cast<uint16_t>(frames.size());
    Assign(chunk.texture.frameNames, frames);
    chunk.texture.frameTime = frameTime;
    ASSERT_TRUE(file.Write(path));
    file.Release();
}

void WriteLensFlareFile(const char* path, int announced, const std::vector<FixtureFlare>& flares) {
    MakeParents(path);
    SceneFile file;
    file.Init();
    SceneChunk& lens = Add(file, "lens_flare");
    // The announced count is independent of flares.size(), so a test can make the two disagree. It
    // must fit in a byte.
    lens.lensFlare.flareCount = static_cast<uint8_t>(announced);
    // Adding a chunk may move the others: keep the number, not the reference.
    const auto lensNumber = lens.number;
    for (const FixtureFlare& f : flares) {
        SceneChunk& chunk = Add(file, "flare");
        // The parent number ties each flare to its lens chunk.
        chunk.parentNumber = lensNumber;
        chunk.flare = FlarePayload{f.position, f.size, f.red, f.green, f.blue, f.alpha, {}};
        // A name too long for the field is cut and still ends in a null.
        std::snprintf(chunk.flare.textureName, sizeof chunk.flare.textureName, "%s", f.picture.c_str());
    }
    ASSERT_TRUE(file.Write(path));
    file.Release();
}
