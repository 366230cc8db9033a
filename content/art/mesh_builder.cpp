/*
 * Collects vertices, faces and texture names for one model and writes them as a scene file. The
 * shape methods place local points through a PartFrame, append vertices, and pass index triples
 * with an outward direction to AddTriangle, where winding, empty triangles and flat shading are
 * settled in one place. Indices stay valid as parts are added, because the lists only grow.
 * Texture numbers come from Texture and are stored in the faces as given; ScaleAll and Write
 * belong after the parts are in place.
 */
#include "content/art/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "diag/owned.h"
#include "scene/scene_file.h"

namespace {

ArtVec TurnX(const ArtVec& v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}
ArtVec TurnY(const ArtVec& v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
ArtVec TurnZ(const ArtVec& v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// The turns are applied in the order x, y, z about fixed axes; another order gives another result.
// A positive quarter turn takes y to z, z to x and x to y respectively.
ArtVec Turn(const ArtVec& v, float ax, float ay, float az) { return TurnZ(TurnY(TurnX(v, ax), ay), az); }

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// How far a flat triangle's vertices move towards its centre: far above the six decimals the
// file keeps, far below anything the eye can see.
constexpr float kFlatInset = 0.002f;

}  // namespace

PartFrame PartFrame::At(ArtVec offset, ArtVec scale) {
    PartFrame frame;
    frame.offset = offset;
    frame.scale = scale;
    return frame;
}

// Turns the basis and leaves scale and offset alone, so the part spins in place instead of
// swinging about the parent's origin.
PartFrame PartFrame::Turned(float ax, float ay, float az) const {
    PartFrame frame = *this;
    frame.axisX = Turn(axisX, ax, ay, az);
    frame.axisY = Turn(axisY, ax, ay, az);
    frame.axisZ = Turn(axisZ, ax, ay, az);
    return frame;
}

ArtVec PartFrame::Point(const ArtVec& p) const {
    const ArtVec s = p.Times(scale);
    return axisX * s.x + axisY * s.y + axisZ * s.z + offset;
}

ArtVec PartFrame::Normal(const ArtVec& n) const {
    // Dividing by the scale keeps normals square to stretched surfaces: with scale (2, 1, 1), the
    // normal (1, 1, 0) leans to (0.5, 1, 0) before it is set to unit length. No scale component
    // may be zero.
    const ArtVec s{n.x / scale.x, n.y / scale.y, n.z / scale.z};
    return (axisX * s.x + axisY * s.y + axisZ * s.z).Normalized();
}

MeshBuilder::MeshBuilder() { textures_.push_back("none"); }

int MeshBuilder::Texture(const char* name) {
    for (size_t i = 1; i < textures_.size(); ++i) {
        if (textures_[i] == name) return static_cast<int>(i);
    }
    textures_.push_back(name);
    return static_cast<int>(textures_.size() - 1);
}

int MeshBuilder::AddVertex(const ArtVec& p, float u, float v) {
    vertices_.push_back({p.x, p.y, p.z, u, v});
    return static_cast<int>(vertices_.size() - 1);
}

ArtVec MeshBuilder::Position(int index) const {
    const Vertex& v = vertices_[static_cast<size_t>(index)];
    return {v.x, v.y, v.z};
}

void MeshBuilder::AddTriangle(int a, int b, int c, int texture, const ArtVec& outward) {
    const ArtVec pa = Position(a), pb = Position(b), pc = Position(c);
    const ArtVec normal = Cross(pb - pa, pc - pa);
    // The cross product's length is twice the area, so triangles below about 5e-7 square units go.
    // AddLathe leans on this where a profile point has radius 0 and half of each quad collapses.
    if (normal.Length() < 1e-6f) return;
    if (Dot(normal, outward) < 0.0f) std::swap(b, c);
    if (flat_) {
        const ArtVec centre = (pa + pb + pc) * (1.0f / 3.0f);
        int copies[3];
        const int corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            // A copy, since AddVertex may reallocate the vector while the value is still needed.
            const Vertex v = vertices_[static_cast<size_t>(corners[k])];
            const ArtVec p{v.x, v.y, v.z};
            const ArtVec towardCentre = centre - p;
            const float distance = towardCentre.Length();
            // A corner 1 unit from the centre moves 0.002, one 0.01 away moves 0.001; the limit of
            // a tenth keeps small triangles from collapsing. The source vertices stay in the list,
            // and Write leaves them out if no face uses them.
            const float step = std::min(kFlatInset, distance * 0.1f);
            copies[k] = AddVertex(p + towardCentre.Normalized() * step, v.u, v.v);
        }
        a = copies[0], b = copies[1], c = copies[2];
    }
    faces_.push_back({a, b, c, texture});
}

// Corners must go round the edge in order, because the cut runs from a to c. Each half is checked
// against outward by itself, so one may be dropped and the other kept.
void MeshBuilder::AddQuad(int a, int b, int c, int d, int texture, const ArtVec& outward) {
    AddTriangle(a, b, c, texture, outward);
    AddTriangle(a, c, d, texture, outward);
}

void MeshBuilder::AddLathe(const LathePoint* profile, int count, int segments, int texture,
                           const PartFrame& frame, UvRect rect) {
    std::vector<int> ring(static_cast<size_t>(count) * (segments + 1));
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j <= segments; ++j) {
            // The extra column repeats column 0 with u at the rect's far side. The modulo gives
            // both exactly the same angle, so their positions match and the game smooths across
            // the seam.
            const float angle = 2.0f * kArtPi * static_cast<float>(j % segments) / segments;
            const ArtVec local{profile[i].radius * std::cos(angle), profile[i].height,
                               profile[i].radius * std::sin(angle)};
            const float u = Mix(rect.u0, rect.u1, static_cast<float>(j) / segments);
            ring[static_cast<size_t>(i) * (segments + 1) + j] =
                AddVertex(frame.Point(local), u, Mix(rect.v0, rect.v1, profile[i].v));
        }
    }
    for (int i = 0; i + 1 < count; ++i) {
        // The profile's outward side: its direction of travel turned a quarter away from the axis.
        const float dr = profile[i + 1].radius - profile[i].radius;
        const float dh = profile[i + 1].height - profile[i].height;
        for (int j = 0; j < segments; ++j) {
            const float angle = 2.0f * kArtPi * (j + 0.5f) / segments;
            // A step straight up (dr 0, dh 3) points away from the axis, and a step outward along
            // the base (dr 2, dh 0) points down. A profile listed the other way round would turn
            // the faces inward.
            const ArtVec outward = frame.Normal({dh * std::cos(angle), -dr, dh * std::sin(angle)});
            const size_t row = static_cast<size_t>(i) * (segments + 1), next = row + segments + 1;
            AddQuad(ring[row + j], ring[row + j + 1], ring[next + j + 1], ring[next + j], texture, outward);
        }
    }
}

void MeshBuilder::AddSphere(int stacks, int slices, int texture, const PartFrame& frame, UvRect rect,
                            float (*radius)(const ArtVec&), int bands) {
    // slices should be a multiple of bands: 24 over 3 gives 8 per band, while a remainder would
    // leave part of the circle without faces.
    const int perBand = slices / bands;
    for (int band = 0; band < bands; ++band) {
        std::vector<int> grid(static_cast<size_t>(stacks + 1) * (perBand + 1));
        for (int i = 0; i <= stacks; ++i) {
            const float polar = kArtPi * static_cast<float>(i) / stacks;
            for (int k = 0; k <= perBand; ++k) {
                // Neighbouring bands each store their shared edge, with the same j and so the same
                // position but their own u. The last column wraps to slice 0.
                const int j = (band * perBand + k) % slices;
                const float azimuth = 2.0f * kArtPi * static_cast<float>(j) / slices;
                ArtVec dir{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
                // sin(pi) is not exactly zero in float, so the poles are set outright to bring a
                // whole ring to one point.
                if (i == 0) dir = {0.0f, 1.0f, 0.0f};
                if (i == stacks) dir = {0.0f, -1.0f, 0.0f};
                const float r = radius ? radius(dir) : 1.0f;
                const float u = Mix(rect.u0, rect.u1, static_cast<float>(k) / perBand);
                const float v = Mix(rect.v0, rect.v1, static_cast<float>(i) / stacks);
                grid[static_cast<size_t>(i) * (perBand + 1) + k] = AddVertex(frame.Point(dir * r), u, v);
            }
        }
        for (int i = 0; i < stacks; ++i) {
            for (int k = 0; k < perBand; ++k) {
                const size_t row = static_cast<size_t>(i) * (perBand + 1), next = row + perBand + 1;
                const int a = grid[row + k], b = grid[row + k + 1], c = grid[next + k + 1], d = grid[next + k];
                const ArtVec centre = (Position(a) + Position(b) + Position(c) + Position(d)) * 0.25f;
                const ArtVec outward = centre - frame.offset;
                // In the top row a and b meet in the pole, and in the bottom row c and d do, so
                // one triangle is enough there. This needs at least 2 stacks.
                if (i == 0) {
                    AddTriangle(a, c, d, texture + band, outward);
                } else if (i == stacks - 1) {
                    AddTriangle(a, b, c, texture + band, outward);
                } else {
                    AddQuad(a, b, c, d, texture + band, outward);
                }
            }
        }
    }
}

void MeshBuilder::AddBox(const ArtVec& half, int texture, const PartFrame& frame, UvRect rect) {
    const bool wasFlat = flat_;
    flat_ = true;
    static const ArtVec kSides[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const ArtVec& n : kSides) {
        // Two axes across the side.
        const ArtVec across = std::fabs(n.y) > 0.5f ? ArtVec{1, 0, 0} : ArtVec{0, 1, 0};
        const ArtVec other = Cross(n, across);
        int corner[4];
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            // For the +x side with half (2, 1, 3), corner 0 is (1, -1, -1) scaled to (2, -1, -3).
            // The sides need not agree on their turning, as the outward direction given to AddQuad
            // settles the winding.
            const ArtVec local = (n + across * su[k] + other * sv[k]).Times(half);
            corner[k] = AddVertex(frame.Point(local), su[k] < 0 ? rect.u0 : rect.u1, sv[k] < 0 ? rect.v1 : rect.v0);
        }
        AddQuad(corner[0], corner[1], corner[2], corner[3], texture, frame.Normal(n));
    }
    flat_ = wasFlat;
}

void MeshBuilder::AddExtrusion(const float (*outline)[2], int count, float depth, int texture,
                               const PartFrame& frame, UvRect rect) {
    float minX = outline[0][0], maxX = minX, minY = outline[0][1], maxY = minY, cx = 0, cy = 0;
    for (int i = 0; i < count; ++i) {
        minX = std::min(minX, outline[i][0]), maxX = std::max(maxX, outline[i][0]);
        minY = std::min(minY, outline[i][1]), maxY = std::max(maxY, outline[i][1]);
        // The mean of the corners lies inside a convex outline; the side walls below use it to
        // tell out from in.
        cx += outline[i][0] / count, cy += outline[i][1] / count;
    }
    auto uvOf = [&](float x, float y, float& u, float& v) {
        // The small minimum avoids dividing by zero when the outline has no width or height. v
        // runs down from the highest y, so the top of the outline gets v0.
        u = Mix(rect.u0, rect.u1, (x - minX) / std::max(maxX - minX, 1e-6f));
        v = Mix(rect.v0, rect.v1, (maxY - y) / std::max(maxY - minY, 1e-6f));
    };
    const bool wasFlat = flat_;
    flat_ = true;
    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? depth * 0.5f : -depth * 0.5f;
        std::vector<int> ids(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            float u, v;
            uvOf(outline[i][0], outline[i][1], u, v);
            ids[static_cast<size_t>(i)] = AddVertex(frame.Point({outline[i][0], outline[i][1], z}), u, v);
        }
        const ArtVec n = frame.Normal({0.0f, 0.0f, side == 0 ? 1.0f : -1.0f});
        // A fan from corner 0, so 5 corners give 3 triangles. It stays inside the outline because
        // the outline is convex.
        for (int i = 1; i + 1 < count; ++i) AddTriangle(ids[0], ids[static_cast<size_t>(i)], ids[static_cast<size_t>(i) + 1], texture, n);
    }
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        float ua, va, ub, vb;
        uvOf(outline[i][0], outline[i][1], ua, va);
        uvOf(outline[j][0], outline[j][1], ub, vb);
        // Front and back corners share their u and v, so a wall carries the texture's colours
        // along its edge straight through the depth.
        const int a = AddVertex(frame.Point({outline[i][0], outline[i][1], depth * 0.5f}), ua, va);
        const int b = AddVertex(frame.Point({outline[j][0], outline[j][1], depth * 0.5f}), ub, vb);
        const int c = AddVertex(frame.Point({outline[j][0], outline[j][1], -depth * 0.5f}), ub, vb);
        const int d = AddVertex(frame.Point({outline[i][0], outline[i][1], -depth * 0.5f}), ua, va);
        const float mx = (outline[i][0] + outline[j][0]) * 0.5f - cx, my = (outline[i][1] + outline[j][1]) * 0.5f - cy;
        AddQuad(a, b, c, d, texture, frame.Normal({mx, my, 0.0f}));
    }
    flat_ = wasFlat;
}

bool MeshBuilder::Write(const char* dataPath) const {
    // Vertices are renumbered in the order of first use, and -1 marks one not met yet: a first
    // face of 5, 2, 7 becomes 0, 1, 2.
    std::vector<int> remap(vertices_.size(), -1);
    std::vector<Vertex> used;
    for (const Face& f : faces_) {
        for (int index : {f.a, f.b, f.c}) {
            if (remap[static_cast<size_t>(index)] < 0) {
                remap[static_cast<size_t>(index)] = static_cast<int>(used.size());
                used.push_back(vertices_[static_cast<size_t>(index)]);
            }
        }
    }
    SceneFile file;
    file.Init();
    SceneChunk* chunk = file.AddChunk();
    bool ok = chunk != nullptr;
    if (ok) {
        chunk->Init("model", static_cast<int32_t>(file.chunkCount));
        ModelPayload& model = chunk->model;
        model.vertices = MakeOwnedArray<ChunkVertex>(used.size());
        model.faces = MakeOwnedArray<ChunkFace>(faces_.size());
        std::vector<const char*> names;
        for (const std::string& name : textures_) names.push_back(name.c_str());
        ok = model.vertices && model.faces &&
             model.textureNames.Assign(names.data(), static_cast<uint32_t>(names.size()));
        if (ok) {
            model.vertexCount = static_cast<uint32_t>(used.size());
            model.faceCount = static_cast<uint32_t>(faces_.size());
            model.textureCount = static_cast<uint32_t>(names.size());
            for (size_t i = 0; i < used.size(); ++i) {
                model.vertices[i] = {used[i].x, used[i].y, used[i].z, used[i].u, used[i].v};
            }
            for (size_t i = 0; i < faces_.size(); ++i) {
                const Face& f = faces_[i];
                model.faces[i] = {{remap[static_cast<size_t>(f.a)], remap[static_cast<size_t>(f.b)],
                                   remap[static_cast<size_t>(f.c)]},
                                  f.texture};
            }
            ok = file.Write(dataPath);
        }
    }
    // Reached on failure as well, so that Release follows Init on each path.
    file.Release();
    if (!ok) std::fprintf(stderr, "content: cannot write the model %s\n", dataPath);
    return ok;
}

// Parts added after the call keep their own size, and a second call multiplies again. The insets
// of flat triangles scale with the rest. A positive factor leaves the winding as it was.
void MeshBuilder::ScaleAll(float factor) {
    for (Vertex& vertex : vertices_) {
        vertex.x *= factor;
        vertex.y *= factor;
        vertex.z *= factor;
    }
}
