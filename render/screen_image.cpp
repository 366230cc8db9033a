/*
 * Turns a picture into textured screen-space quads: one if it fits a single texture, a grid of
 * tiles if it is larger. Load builds the scaled quads around (0, 0) with their indices, Build
 * shifts them into a second vertex array, and Draw sends that array to the device. Scale and
 * colour must be set before Load, which works them into the vertices, while a moved image needs
 * just another Build. Both arrays, the faces and the indices exist together or not at all once
 * Load returns.
 */
#include "render/screen_image.h"

#include "math/colour_value.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "render/render_globals.h"
#include "render/texture.h"
#include "scene/scene_globals.h"

namespace {
constexpr uint32_t kMaxTilesPerSide = 64;   // 8192 pixels cut into 256s and a tail of halvings

ScreenVertex Corner(float x, float y, float u, float v) {
    ScreenVertex vertex{};
    vertex.x = x;
    vertex.y = y;
    // The fixed depth has no effect on visibility, since Draw turns depth testing off. The fields
    // not set here start at zero and are filled in at the end of Load.
    vertex.z = 0.5f;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}
}  // namespace

uint32_t CutIntoTiles(uint32_t length, float* sides, uint32_t capacity) {
    float tile = ScreenImage::kTileSize;
    float remaining = static_cast<float>(length);
    uint32_t count = 0;
    // Takes the largest tile that still fits and halves it when it does not. With tiles of 256, a
    // length of 640 gives 256, 256, 128, and 300 gives 256, 32, 8, 4. Halving down to 1 lets
    // whole-number lengths come out exactly, and length 0 gives no tiles.
    while (remaining > 0.0f && count < capacity && tile >= 1.0f) {
        if (tile <= remaining) {
            sides[count++] = tile;
            remaining -= tile;
        } else {
            tile /= 2.0f;
        }
    }
    return count;
}

void ScreenImage::Init(float newScale, uint32_t newDrawFlags) {
    Release();
    scale = newScale;
    drawFlags = newDrawFlags;
    // Folds the fourth component into the other three: red 0.8 with 0.5 becomes 0.4. The colour
    // must therefore be in place before this call.
    colour[0] *= colour[3];
    colour[1] *= colour[3];
    colour[2] *= colour[3];
}

void ScreenImage::Load(const char* path, const SourceRect* rect) {
    Release();
    const float keptScale = scale;
    const float keptScreenScale = ScreenScale;
    // The global scale is lent out for the length of this load, so no return may come between here
    // and the restoring lines at the end.
    if (drawFlags & Unscaled) {
        scale = 1.0f;
        ScreenScale = 1.0f;
    }
    // Picture pixels to screen pixels: an image scale of 1 on a screen 1024 wide gives 1.6, so 100
    // pixels cover 160.
    const float s = scale * ScreenScale;
    // This load also tells the picture's size, which decides between one quad and tiles. A missing
    // texture counts as 0 x 0 and takes the single-quad path.
    Texture* texture = GlobalTextureRegistry.Load(path, rect);
    const uint32_t pictureWidth = texture ? texture->pictureWidth : 0;
    const uint32_t pictureHeight = texture ? texture->pictureHeight : 0;

    if (pictureWidth <= Texture::kMaxWholeSide && pictureHeight <= Texture::kMaxWholeSide) {
        const float pieceWidth = rect ? rect->width : static_cast<float>(pictureWidth);
        const float pieceHeight = rect ? rect->height : static_cast<float>(pictureHeight);
        width = pieceWidth * s;
        height = pieceHeight * s;
        halfWidth = pieceWidth / 2.0f * s;
        halfHeight = pieceHeight / 2.0f * s;
        // The surface may be larger than the piece; a refused picture has no surface at all.
        const float u = texture && texture->surfaceWidth ? pieceWidth / static_cast<float>(texture->surfaceWidth) : 0.0f;
        const float v = texture && texture->surfaceHeight ? pieceHeight / static_cast<float>(texture->surfaceHeight) : 0.0f;
        vertexCount = 4;
        faceCount = 2;
        layoutVertices = MakeOwnedArray<ScreenVertex>(4);
        screenVertices = MakeOwnedArray<ScreenVertex>(4);
        faces = MakeOwnedArray<ModelFace>(2);
        if (layoutVertices && screenVertices && faces) {
            layoutVertices[0] = Corner(0.0f, 0.0f, 0.0f, 0.0f);
            layoutVertices[1] = Corner(width, 0.0f, u, 0.0f);
            layoutVertices[2] = Corner(width, height, u, v);
            layoutVertices[3] = Corner(0.0f, height, 0.0f, v);
            // Both triangles run clockwise on the screen, where y points down, so the default
            // culling of counter-clockwise faces keeps them. Draw reads the texture from the first
            // face of each pair, so the second can go without one.
            faces[0] = ModelFace{{0, 1, 2}, {}, {}, {}, 0.0f, texture, 0};
            faces[1] = ModelFace{{2, 3, 0}, {}, {}, {}, 0.0f, nullptr, 0};
        }
    } else {
        float columns[kMaxTilesPerSide], rows[kMaxTilesPerSide];
        const uint32_t columnCount = CutIntoTiles(pictureWidth, columns, kMaxTilesPerSide);
        const uint32_t rowCount = CutIntoTiles(pictureHeight, rows, kMaxTilesPerSide);
        const uint32_t tiles = columnCount * rowCount;
        vertexCount = 4 * tiles;
        faceCount = 2 * tiles;
        layoutVertices = MakeOwnedArray<ScreenVertex>(vertexCount);
        screenVertices = MakeOwnedArray<ScreenVertex>(vertexCount);
        faces = MakeOwnedArray<ModelFace>(faceCount);
        if (layoutVertices && screenVertices && faces) {
            uint32_t k = 0;
            float y = 0.0f;
            for (uint32_t j = 0; j < rowCount; ++j) {
                float x = 0.0f;
                for (uint32_t i = 0; i < columnCount; ++i, ++k) {
                    // The tile is cut in unscaled picture pixels, while the corners below are
                    // multiplied by s. Neighbours compute their shared edge from the same sums, so
                    // no gap opens between them.
                    const SourceRect tile{x, y, columns[i], rows[j]};
                    Texture* piece = GlobalTextureRegistry.Load(path, &tile);
                    const float x0 = x * s, y0 = y * s, x1 = (x + columns[i]) * s, y1 = (y + rows[j]) * s;
                    layoutVertices[4 * k + 0] = Corner(x0, y0, 0.0f, 0.0f);
                    layoutVertices[4 * k + 1] = Corner(x1, y0, 1.0f, 0.0f);
                    layoutVertices[4 * k + 2] = Corner(x1, y1, 1.0f, 1.0f);
                    layoutVertices[4 * k + 3] = Corner(x0, y1, 0.0f, 1.0f);
                    const uint32_t b = 4 * k;
                    faces[2 * k] = ModelFace{{b, b + 1, b + 2}, {}, {}, {}, 0.0f, piece, 0};
                    faces[2 * k + 1] = ModelFace{{b + 2, b + 3, b}, {}, {}, {}, 0.0f, piece, 0};
                    x += columns[i];
                }
                y += rows[j];
            }
        }
    }

    indexCount = 3 * faceCount;
    indices = MakeOwnedArray<uint16_t>(indexCount);
    if (!layoutVertices || !screenVertices || !faces || !indices) {
        // One failed allocation drops the others too, leaving an empty image that Build and Draw
        // pass over.
        Release();
    } else {
        Vector3 rgb;
        rgb.Set(colour[0], colour[1], colour[2], 0.0f);
        const uint32_t diffuse = FloatColourToRgb(rgb);
        for (uint32_t i = 0; i < vertexCount; ++i) {
            // The same rhw at each corner means the texture is spread without perspective.
            layoutVertices[i].rhw = 0.5f;
            layoutVertices[i].diffuse = diffuse;
            layoutVertices[i].specular = 0;
            // The copy gives Draw complete vertices even before the first Build, with the image at
            // the top left corner.
            screenVertices[i] = layoutVertices[i];
        }
        for (uint32_t f = 0; f < faceCount; ++f) {
            // Sixteen bits are enough: 64 x 64 tiles of 4 vertices make 16384.
            for (int c = 0; c < 3; ++c) indices[3 * f + c] = static_cast<uint16_t>(faces[f].vertexIndices[c]);
        }
    }
    if (drawFlags & Unscaled) {
        scale = keptScale;
        ScreenScale = keptScreenScale;
    }
}

void ScreenImage::Build() {
    SetIdentity(matrix);
    Translate(matrix, left, top, depth);
    if (!layoutVertices || !screenVertices) return;
    // Starts from the layout vertices each time, so repeated calls do not add up their shifts.
    TransformVertices(matrix, static_cast<int>(vertexCount), layoutVertices.get(), screenVertices.get());
}

void ScreenImage::Draw() {
    RenderDevice* d = GlobalRenderer.device;
    if (!d || !screenVertices || !faces || !indices) return;
    const bool smooth = (drawFlags & Smooth) != 0;
    const bool additive = (drawFlags & Additive) != 0;
    // With depth neither tested nor written, the image covers what was drawn before it, and
    // overlapping images stack in the order of their Draw calls.
    d->SetRenderState(RenderState::ZEnable, ZBufferOff);
    d->SetRenderState(RenderState::ZWriteEnable, 0);
    if (smooth) {
        // Linear filtering, already the default, would blend in texels from the opposite edge if
        // the address wrapped, so smooth images clamp it.
        d->SetTextureStageState(0, TextureStageState::Address, AddressClamp);
    } else {
        d->SetTextureStageState(0, TextureStageState::MinFilter, FilterPoint);
        d->SetTextureStageState(0, TextureStageState::MagFilter, FilterPoint);
    }
    if (additive) d->SetRenderState(RenderState::AlphaBlendEnable, 1);
    // Texels that match the texture's colour key are left out, which gives the picture its holes.
    d->SetRenderState(RenderState::ColourKeyEnable, 1);
    // One step for each quad: two faces and six indices, so quad 2 uses face 4 and starts at index
    // 12.
    for (uint32_t k = 0; 2 * k < faceCount; ++k) {
        const Texture* texture = faces[2 * k].texture;
        d->SetTexture(0, texture ? texture->surface : nullptr);
        d->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, screenVertices.get(), vertexCount,
                                indices.get() + 6 * k, 6, 0);
    }
    // From here on the states go back to what other drawing expects. The values are fixed, not
    // saved, so a change in SetDefaultStates has to be repeated here.
    d->SetRenderState(RenderState::ColourKeyEnable, 0);
    if (additive) d->SetRenderState(RenderState::AlphaBlendEnable, 0);
    if (smooth) {
        d->SetTextureStageState(0, TextureStageState::Address, AddressWrap);
    } else {
        d->SetTextureStageState(0, TextureStageState::MinFilter, FilterLinear);
        d->SetTextureStageState(0, TextureStageState::MagFilter, FilterLinear);
    }
    d->SetRenderState(RenderState::ZEnable, ZBufferOn);
    d->SetRenderState(RenderState::ZWriteEnable, 1);
}

void ScreenImage::Release() {
    // Scale, flags, colour and position are kept, and Load depends on that because it calls this
    // first. Textures are not released here.
    vertexCount = 0;
    layoutVertices.reset();
    screenVertices.reset();
    faceCount = 0;
    faces.reset();
    indexCount = 0;
    indices.reset();
}
