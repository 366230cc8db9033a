#pragma once
// Builds one model (a "model" chunk) from parts: lathes, spheres, boxes, extrusions and single
// triangles, each placed by a PartFrame. Every triangle is stored with the winding the game's
// model building expects: its normal (b - a) x (c - a) points out of the part, so outside faces
// are drawn under counter-clockwise culling and lit from the right side.
//
// The game smooths vertex normals over every face that touches the same position exactly. Parts
// built `flat` give each triangle its own vertices, moved a hair towards the triangle's centre, so
// no position is shared and the facets keep hard edges.

#include <string>
#include <vector>

#include "content/art/art_vec.h"

// Scale along the part's own axes, then turn onto the basis axisX/Y/Z, then move by offset.
struct PartFrame {
    ArtVec scale{1.0f, 1.0f, 1.0f};
    ArtVec axisX{1.0f, 0.0f, 0.0f}, axisY{0.0f, 1.0f, 0.0f}, axisZ{0.0f, 0.0f, 1.0f};
    ArtVec offset;

    static PartFrame At(ArtVec offset, ArtVec scale = {1.0f, 1.0f, 1.0f});
    // The same frame turned about its parent's x, then y, then z axis (radians).
    PartFrame Turned(float ax, float ay, float az) const;
    ArtVec Point(const ArtVec& p) const;
    // A surface direction carried through the frame (inverse scale, so normals stay normal).
    ArtVec Normal(const ArtVec& n) const;
};

struct UvRect {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// One point of a lathe profile: distance from the axis, height along it, texture v.
struct LathePoint {
    float radius, height, v;
};

class MeshBuilder {
public:
    struct Vertex {
        float x, y, z, u, v;
    };
    struct Face {
        int a, b, c, texture;
    };

    MeshBuilder();

    // Index of a texture name (a picture under "Data\textures\"), added when new; 0 is untextured.
    int Texture(const char* name);
    void SetFlat(bool flat) { flat_ = flat; }
    int AddVertex(const ArtVec& p, float u, float v);
    // Stores the triangle turned so that its normal points along `outward`; a triangle with no
    // area is dropped.
    void AddTriangle(int a, int b, int c, int texture, const ArtVec& outward);
    void AddQuad(int a, int b, int c, int d, int texture, const ArtVec& outward);

    // Surface of revolution about the part's y axis. The profile runs from the bottom up the
    // outside and back in at the top (radius, height in the part's units); `segments` around;
    // u runs from rect.u0 to rect.u1 around, v is each point's own v mapped into the rect.
    void AddLathe(const LathePoint* profile, int count, int segments, int texture, const PartFrame& frame,
                  UvRect rect = {});
    // Sphere of unit radius about the part's origin, poles on its y axis, `stacks` rings and
    // `slices` around. `radius(direction)` may reshape it (nullptr: 1). Around the sphere the
    // slices are shared out over `bands` consecutive textures starting at `texture`, each band
    // using its own texture from u0 to u1.
    void AddSphere(int stacks, int slices, int texture, const PartFrame& frame, UvRect rect = {},
                   float (*radius)(const ArtVec&) = nullptr, int bands = 1);
    // Box of half sizes `half`; every side shows the whole rect. Always flat.
    void AddBox(const ArtVec& half, int texture, const PartFrame& frame, UvRect rect = {});
    // A convex outline (x, y pairs, either turning) extruded from z = -depth/2 to +depth/2; the
    // texture is projected straight along z onto the rect over the outline's bounds.
    void AddExtrusion(const float (*outline)[2], int count, float depth, int texture, const PartFrame& frame,
                      UvRect rect = {});

    // Scales every vertex so far about the model's origin (its whole size, after its parts are
    // placed in comfortable units).
    void ScaleAll(float factor);

    int FaceCount() const { return static_cast<int>(faces_.size()); }
    int TextureCount() const { return static_cast<int>(textures_.size()); }
    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<Face>& Faces() const { return faces_; }
    // Writes the model as the only chunk of a scene file, dropping vertices no face uses. False
    // (said on stderr) when it cannot be written.
    bool Write(const char* dataPath) const;

private:
    ArtVec Position(int index) const;

    std::vector<Vertex> vertices_;
    std::vector<Face> faces_;
    std::vector<std::string> textures_;
    bool flat_ = false;
};
