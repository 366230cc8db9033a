// The five alien kinds. Each faces +z in its own space (the game turns it round to face the
// player) and stands 7 to 9 units across (columns are 10 apart), in its own colour and shape so the kinds are told
// apart at a glance: a tall magenta squid, a broad amber face, a green long-legged spider, a red
// scorpion with claws and a raised tail, a blue octopus with a ring of arms.
#include <cmath>

#include "content/art/mesh_builder.h"
#include "content/art/model_set.h"
#include "content/art/model_textures.h"

namespace {

// A tapered limb from `from` to `to`: a pointed three-sided spike, thick at `from`.
void AddLimb(MeshBuilder& mesh, ArtVec from, ArtVec to, float thickness, int texture) {
    const ArtVec axis = to - from;
    const float length = axis.Length();
    const ArtVec y = axis.Normalized();
    const ArtVec helper = std::fabs(y.y) < 0.9f ? ArtVec{0.0f, 1.0f, 0.0f} : ArtVec{1.0f, 0.0f, 0.0f};
    const ArtVec x = Cross(helper, y).Normalized();
    const ArtVec z = Cross(x, y);
    PartFrame frame;
    frame.axisX = x;
    frame.axisY = y;
    frame.axisZ = z;
    frame.offset = from;
    const LathePoint profile[] = {
        {0.0f, 0.0f, 0.0f}, {thickness, length * 0.15f, 0.3f}, {0.0f, length, 1.0f},
    };
    mesh.AddLathe(profile, 3, 3, texture, frame);
}

bool WriteSquid() {
    if (!WriteModelTexture("squidskin.bmp", PaintSkin(128, 128, HexRgb(0x501040), HexRgb(0xE050B0),
                                                      HexRgb(0xFFC0F0), 0.7f, 601u)) ||
        !WriteModelTexture("squideye.bmp", PaintEyeball(64, HexRgb(0xF0D020)))) {
        return false;
    }
    MeshBuilder mesh;
    const int skin = mesh.Texture("squidskin.bmp"), eye = mesh.Texture("squideye.bmp");
    // A tall mantle like a bishop's mitre, narrowing to a rounded point.
    static const LathePoint kMantle[] = {
        {0.0f, -1.0f, 1.0f}, {1.6f, -0.8f, 0.9f}, {2.1f, 0.4f, 0.7f}, {1.8f, 2.0f, 0.45f}, {1.0f, 3.4f, 0.2f},
        {0.0f, 4.2f, 0.0f},
    };
    mesh.AddLathe(kMantle, 6, 10, skin, PartFrame::At({0.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 2.0f, 1.0f});
    // Two big eyes low on the front.
    for (float side : {-0.85f, 0.85f}) {
        mesh.AddSphere(3, 6, eye, PartFrame::At({side, 0.3f, 1.7f}, {0.6f, 0.6f, 0.6f}));
    }
    // Four tentacles hanging down and out to the sides, curling at the tips.
    static const float kTentacleAngles[] = {0.15f, 0.85f, 1.15f, 1.85f};
    for (float turn : kTentacleAngles) {
        const float angle = kArtPi * turn;
        const ArtVec root{1.1f * std::cos(angle), -0.8f, 1.1f * std::sin(angle)};
        const ArtVec knee{2.3f * std::cos(angle), -2.4f, 2.3f * std::sin(angle)};
        const ArtVec tip{3.4f * std::cos(angle), -2.8f, 3.4f * std::sin(angle)};
        AddLimb(mesh, root, knee, 0.5f, skin);
        AddLimb(mesh, knee - (knee - root).Normalized() * 0.3f, tip, 0.32f, skin);
    }
    // Only half of the squid's reach counts as a hit, so it is made big enough for that half to be
    // hit by a shot passing its row.
    mesh.ScaleAll(1.4f);
    return mesh.Write("Data/models\\squid.vlf");
}

bool WriteFace() {
    // The face's skin carries a grim mouth on its front (u 0.25 of the sphere map).
    RgbImage skin = PaintSkin(128, 128, HexRgb(0x804000), HexRgb(0xFFB020), HexRgb(0xFFE080), 0.4f, 611u);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float dx = (x - 32.0f) / 20.0f, dy = (y - 84.0f) / 7.0f;
            const float d = dx * dx + dy * dy;
            if (d < 1.0f) {
                // Teeth: light stripes across a dark mouth.
                const bool tooth = (x / 5) % 2 == 0 && std::fabs(y - 84.0f) > 2.0f;
                skin.At(x, y) = tooth ? HexRgb(0xF0E8D0) : HexRgb(0x200404);
            }
            // Heavy brows above the eyes.
            const float brow = std::fabs(y - 46.0f + std::fabs(x - 32.0f) * 0.25f);
            if (brow < 3.0f && std::fabs(x - 32.0f) < 22.0f) skin.At(x, y) = HexRgb(0x502000);
        }
    }
    if (!WriteModelTexture("faceskin.bmp", skin) || !WriteModelTexture("faceeye.bmp", PaintEyeball(64, HexRgb(0xE02010)))) {
        return false;
    }
    MeshBuilder mesh;
    const int skinTex = mesh.Texture("faceskin.bmp"), eye = mesh.Texture("faceeye.bmp");
    // A broad, flattened head, wider than tall.
    mesh.AddSphere(6, 12, skinTex, PartFrame::At({0.0f, 0.0f, 0.0f}, {3.6f, 3.0f, 2.2f}));
    // Two bulging eyes set into the front.
    for (float side : {-1.3f, 1.3f}) {
        mesh.AddSphere(3, 6, eye, PartFrame::At({side, 0.6f, 1.75f}, {0.85f, 0.85f, 0.85f}));
    }
    // Two curved horns rising from the crown. Only half of the face's reach counts as a hit, and
    // the horns give it that reach without widening the head into the next column.
    for (float side : {-1.0f, 1.0f}) {
        const ArtVec root{side * 1.3f, 2.3f, 0.0f}, bend{side * 2.2f, 3.6f, -0.1f}, tip{side * 2.5f, 4.6f, -0.2f};
        AddLimb(mesh, root, bend, 0.5f, skinTex);
        AddLimb(mesh, bend - (bend - root).Normalized() * 0.3f, tip, 0.3f, skinTex);
    }
    mesh.ScaleAll(1.2f);
    return mesh.Write("Data/models\\face.vlf");
}

bool WriteLegs() {
    if (!WriteModelTexture("legsskin.bmp", PaintSkin(128, 128, HexRgb(0x0C3010), HexRgb(0x60E040),
                                                     HexRgb(0xE0FF60), 0.6f, 621u)) ||
        !WriteModelTexture("legseye.bmp", PaintEyeball(64, HexRgb(0xFF3030)))) {
        return false;
    }
    MeshBuilder mesh;
    const int skin = mesh.Texture("legsskin.bmp"), eye = mesh.Texture("legseye.bmp");
    // A round body slung between eight long, jointed legs.
    mesh.AddSphere(4, 8, skin, PartFrame::At({0.0f, 0.6f, -0.4f}, {1.8f, 1.3f, 2.2f}), {0.0f, 0.0f, 2.0f, 1.0f});
    mesh.AddSphere(4, 6, eye, PartFrame::At({0.0f, 0.7f, 1.9f}, {0.9f, 0.8f, 0.8f}));
    for (int k = 0; k < 8; ++k) {
        const float side = k < 4 ? 1.0f : -1.0f;
        const float spread = (k % 4 - 1.5f) * 0.45f;  // fanned from front to back
        const ArtVec out{side * std::cos(spread), 0.0f, std::sin(spread)};
        const ArtVec hip = ArtVec{0.0f, 0.6f, -0.4f} + out * 1.2f;
        const ArtVec knee = ArtVec{0.0f, 2.0f, -0.4f} + out * 2.6f;
        const ArtVec foot = ArtVec{0.0f, -1.6f, -0.4f} + out * 3.6f;
        AddLimb(mesh, hip, knee, 0.28f, skin);
        AddLimb(mesh, knee, foot, 0.22f, skin);
    }
    return mesh.Write("Data/models\\legs.vlf");
}

bool WriteScorpion() {
    if (!WriteModelTexture("scorpionskin.bmp", PaintSkin(128, 128, HexRgb(0x400808), HexRgb(0xE03018),
                                                         HexRgb(0x200000), 0.5f, 631u))) {
        return false;
    }
    MeshBuilder mesh;
    const int skin = mesh.Texture("scorpionskin.bmp");
    // A long armoured body, flat and faceted like a shell.
    mesh.SetFlat(true);
    mesh.AddSphere(4, 8, skin, PartFrame::At({0.0f, 0.0f, 0.0f}, {1.7f, 0.9f, 2.6f}));
    // The tail: three segments rising from the back and curling forward over the body.
    const ArtVec tail[] = {{0.0f, 0.4f, -2.5f}, {0.0f, 1.9f, -3.3f}, {0.0f, 3.4f, -2.6f}, {0.0f, 3.9f, -1.2f}};
    for (int k = 0; k < 3; ++k) {
        const ArtVec centre = Lerp(tail[k], tail[k + 1], 0.5f);
        mesh.AddSphere(3, 5, skin, PartFrame::At(centre, {0.75f - 0.1f * k, 0.75f - 0.1f * k, 0.75f - 0.1f * k}));
    }
    AddLimb(mesh, tail[3] + ArtVec{0.0f, 0.2f, -0.3f}, {0.0f, 2.6f, -0.3f}, 0.35f, skin);  // the sting
    // Two claws reaching forward: an arm and a pincer of two blades.
    for (float side : {-1.0f, 1.0f}) {
        const ArtVec shoulder{side * 1.2f, 0.0f, 1.6f};
        const ArtVec wrist{side * 2.9f, 0.2f, 3.0f};
        AddLimb(mesh, shoulder, wrist, 0.45f, skin);
        AddLimb(mesh, wrist, wrist + ArtVec{side * 0.2f, 0.3f, 1.6f}, 0.45f, skin);
        AddLimb(mesh, wrist, wrist + ArtVec{-side * 0.6f, -0.1f, 1.4f}, 0.4f, skin);
    }
    // Four short legs on the sides.
    for (int k = 0; k < 4; ++k) {
        const float side = k < 2 ? 1.0f : -1.0f;
        const float z = (k % 2) ? -0.9f : 0.4f;
        AddLimb(mesh, {side * 1.2f, -0.1f, z}, {side * 3.1f, -1.1f, z - 0.3f}, 0.25f, skin);
    }
    return mesh.Write("Data/models\\scorpion.vlf");
}

bool WriteOcto() {
    RgbImage skin = PaintSkin(128, 128, HexRgb(0x082060), HexRgb(0x3090F0), HexRgb(0xA0E0FF), 0.5f, 641u);
    // Two wide eyes painted on the front of the head (u 0.25 of the sphere map).
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            for (float ex : {24.0f, 40.0f}) {
                const float dx = (x - ex) / 5.0f, dy = (y - 66.0f) / 9.0f;
                const float d = dx * dx + dy * dy;
                if (d < 1.0f) skin.At(x, y) = d < 0.35f ? HexRgb(0x000000) : HexRgb(0xFFF8C0);
            }
        }
    }
    if (!WriteModelTexture("octoskin.bmp", skin)) return false;
    MeshBuilder mesh;
    const int tex = mesh.Texture("octoskin.bmp");
    // A tall round head on a ring of eight arms that splay out flat and curl down at the tips.
    mesh.AddSphere(5, 10, tex, PartFrame::At({0.0f, 1.4f, 0.0f}, {2.0f, 3.4f, 2.0f}));
    for (int k = 0; k < 8; ++k) {
        const float angle = 2.0f * kArtPi * (k + 0.5f) / 8.0f;
        const ArtVec out{std::cos(angle), 0.0f, std::sin(angle)};
        const ArtVec root = ArtVec{0.0f, -0.6f, 0.0f} + out * 1.2f;
        const ArtVec bend = ArtVec{0.0f, -0.9f, 0.0f} + out * 2.8f;
        const ArtVec tip = ArtVec{0.0f, -2.0f, 0.0f} + out * 3.5f;
        AddLimb(mesh, root, bend, 0.55f, tex);
        AddLimb(mesh, bend - out * 0.3f, tip, 0.35f, tex);
    }
    // Only half of the octopus's reach counts as a hit; its tall head and this size give it enough.
    mesh.ScaleAll(1.3f);
    return mesh.Write("Data/models\\octo.vlf");
}

}  // namespace

bool WriteAlienModels() {
    bool ok = WriteSquid();
    ok = WriteFace() && ok;
    ok = WriteLegs() && ok;
    ok = WriteScorpion() && ok;
    ok = WriteOcto() && ok;
    return ok;
}
