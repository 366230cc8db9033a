/*
 * Checks the math helpers against two kinds of expectation: small cases worked out by hand, and
 * reference results computed here step by step. The matrix tests lean on each other: one pins
 * Multiply to a double-precision sum, the next pins the builders to Multiply, and the third pins
 * the one-call shard builder to the builders. Those three compare raw bytes, because a result that
 * is merely close would still change what is drawn or replayed. The remaining tests cover
 * vertices, vectors, colours, materials, bounding spheres and the random sequence, mostly at their
 * edge cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "math/bounding_sphere.h"
#include "math/colour_value.h"
#include "math/game_random.h"
#include "math/material_list.h"
#include "math/matrix4.h"
#include "math/vector3.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Eight floats make the 32-byte stride that TransformVertices steps by; rest stands for the 20
// bytes it must not touch.
struct Vertex32 {
    float x, y, z;
    float rest[5];
};

// The source's rest is all zeros and the destination's is 1 to 5, so copying the whole vertex
// instead of just x, y, z would show in the result.
Vertex32 Transform(const Matrix4& m, float x, float y, float z) {
    Vertex32 in{x, y, z, {}};
    Vertex32 out{0, 0, 0, {1, 2, 3, 4, 5}};
    TransformVertices(m, 1, &in, &out);
    return out;
}

// Row-vector product p.M, the convention every builder must follow.
void RowTimes(const Matrix4& m, const float p[3], float out[3]) {
    // p counts as (x, y, z, 1), which is why row 3 is added unscaled. out must not be the same
    // array as p, since p is still read after out[0] is written.
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
}

Matrix4 IdentityMatrix() {
    Matrix4 t;
    SetIdentity(t);
    return t;
}
}  // namespace

TEST(Matrix4, BuildersComposeInOrderAddedWithRowVectors) {
    struct Case {
        const char* name;
        void (*build)(Matrix4&);
        float in[3];
        float out[3];
    };
    // The first case fixes the order: the origin moves to (1, 2, 3), then the quarter turn sends x
    // to -y and y to +x, giving (2, -1, 3). Applied the other way round, the turn would leave the
    // origin alone and the result would be (1, 2, 3).
    static const Case kCases[] = {
        {"translate then rotate z", [](Matrix4& m) { Translate(m, 1, 2, 3); RotateZ(m, kPi / 2); }, {0, 0, 0}, {2, -1, 3}},
        {"rotate z turns +x towards -y", [](Matrix4& m) { RotateZ(m, kPi / 2); }, {1, 0, 0}, {0, -1, 0}},
        {"rotate x turns +y towards -z", [](Matrix4& m) { RotateX(m, kPi / 2); }, {0, 1, 0}, {0, 0, -1}},
        {"rotate y turns +x towards +z", [](Matrix4& m) { RotateY(m, kPi / 2); }, {1, 0, 0}, {0, 0, 1}},
        {"scale then translate", [](Matrix4& m) { Scale(m, 2, 3, 4); Translate(m, 1, 1, 1); }, {1, 1, 1}, {3, 4, 5}},
        {"translate then scale", [](Matrix4& m) { Translate(m, 1, 1, 1); ScaleUniform(m, 2); }, {1, 1, 1}, {4, 4, 4}},
    };
    for (const Case& c : kCases) {
        Matrix4 m;
        SetIdentity(m);
        c.build(m);
        float got[3];
        RowTimes(m, c.in, got);
        // A tolerance is needed here because kPi / 2 is a rounded float, so its cosine comes out
        // as a tiny non-zero value rather than 0.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.out[k], 1e-5f) << c.name << " axis " << k;
    }
}

// Each element is the dot product summed in double precision from 0.0 and rounded once, bit for bit
// (replays depend on it): whole numbers, fractions whose float sums would round differently, and a
// product of negative zeros, which the sum from 0.0 makes positive.
TEST(Matrix4, MultiplyIsMatrixTimesRight) {
    struct Case {
        const char* name;
        float (*a)(int), (*b)(int);
    };
    // The second operand of the first case repeats -2, 0, 2, -1, 1, so its sums mix signs and
    // zeros while staying exact.
    const Case cases[] = {
        {"whole numbers", [](int i) { return float(i + 1); }, [](int i) { return float((i * 7) % 5 - 2); }},
        {"fractions", [](int i) { return 0.1f * float(i) - 0.77f; }, [](int i) { return 1.0f / float(i + 3); }},
        {"negative zeros", [](int) { return -0.0f; }, [](int) { return 0.0f; }},
    };
    for (const Case& c : cases) {
        Matrix4 a, b;
        for (int i = 0; i < 16; ++i) {
            a.m[i / 4][i % 4] = c.a(i);
            b.m[i / 4][i % 4] = c.b(i);
        }
        // Multiply overwrites its first argument, so it works on a copy; a is still needed for the
        // reference sum below.
        Matrix4 product = a;
        Multiply(product, b);
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 4; ++col) {
                // A product of two floats is exact in double, so rounding can come only from the
                // additions and the final cast. The additions run from k = 0 upwards, and another
                // order could round differently.
                double sum = 0.0;
                for (int k = 0; k < 4; ++k) sum += double(a.m[r][k]) * b.m[k][col];
                const float expected = static_cast<float>(sum);
                // Bytes are compared because == treats 0.0f and -0.0f as equal and would let a
                // wrong sign of zero through.
                EXPECT_EQ(std::memcmp(&product.m[r][col], &expected, sizeof expected), 0) << c.name << " " << r << col;
            }
        }
    }
}

// Each builder multiplies by its whole matrix, bit for bit (shards and models must draw as they
// always have): over starting matrices of fractions, of negative zeros and a built rotation, and
// parameters of zero, negative zero, fractions and angles past a turn.
TEST(Matrix4, BuildersAreMultiplyByTheirWholeMatrix) {
    // build is the call under test; whole returns, for the same parameter, the full matrix that
    // the call must act as a multiplication by.
    struct Builder {
        const char* name;
        void (*build)(Matrix4&, float);
        Matrix4 (*whole)(float);
    };
    const Builder builders[] = {
        {"translate", [](Matrix4& m, float p) { Translate(m, p, -2.5f * p, 0.3f); },
         [](float p) { Matrix4 t = IdentityMatrix(); t.m[3][0] = p; t.m[3][1] = -2.5f * p; t.m[3][2] = 0.3f;
                       return t; }},
        {"scale", [](Matrix4& m, float p) { Scale(m, p, 1.7f, -p); },
         [](float p) { Matrix4 t = IdentityMatrix(); t.m[0][0] = p; t.m[1][1] = 1.7f; t.m[2][2] = -p; return t; }},
        {"rotate x", [](Matrix4& m, float p) { RotateX(m, p); },
         [](float p) { Matrix4 t = IdentityMatrix(); const float c = std::cos(p), s = std::sin(p);
                       // Row 1 is where the y axis lands: at a quarter turn it is (0, -1) in y and
                       // z, so +y goes to -z. p is a float, so the float overloads of cos and sin
                       // are chosen; double ones could round to other bits.
                       t.m[1][1] = c; t.m[1][2] = -s; t.m[2][1] = s; t.m[2][2] = c; return t; }},
        {"rotate y", [](Matrix4& m, float p) { RotateY(m, p); },
         [](float p) { Matrix4 t = IdentityMatrix(); const float c = std::cos(p), s = std::sin(p);
                       t.m[0][0] = c; t.m[0][2] = s; t.m[2][0] = -s; t.m[2][2] = c; return t; }},
        {"rotate z", [](Matrix4& m, float p) { RotateZ(m, p); },
         [](float p) { Matrix4 t = IdentityMatrix(); const float c = std::cos(p), s = std::sin(p);
                       t.m[0][0] = c; t.m[0][1] = -s; t.m[1][0] = s; t.m[1][1] = c; return t; }},
    };
    Matrix4 starts[3];
    // Both filled matrices have a last column other than 0, 0, 0, 1 (the first starts it with
    // about -0.47, the second with -4), so a builder that skipped that column's share of the
    // product would be caught.
    for (int i = 0; i < 16; ++i) {
        starts[0].m[i / 4][i % 4] = 0.1f * float(i) - 0.77f;
        starts[1].m[i / 4][i % 4] = i % 3 ? -0.0f : float(i) - 7.0f;
    }
    SetIdentity(starts[2]);
    ScaleUniform(starts[2], 0.4f);
    RotateY(starts[2], 2.1f);
    RotateX(starts[2], -0.6f);
    for (const Builder& b : builders) {
        for (const float p : {0.0f, -0.0f, 0.37f, -1.25f, 7.9f}) {
            for (int start = 0; start < 3; ++start) {
                Matrix4 built = starts[start], multiplied = starts[start];
                b.build(built, p);
                Multiply(multiplied, b.whole(p));
                EXPECT_EQ(std::memcmp(built.m, multiplied.m, sizeof built.m), 0)
                    << b.name << " " << p << " start " << start;
            }
        }
    }
}

// The shards' one-call builder gives the bits of the builders it stands for: scales of zero, negative
// zero, negative and tiny; angles of zero, negative zero, past a turn and huge; moves of zero and
// far enough to overflow together; and arguments that are not finite.
TEST(Matrix4, ScaledTurnedMovedIsItsBuildersInTurn) {
    constexpr float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float scale;
        float turn[3], first[3], second[3];
    };
    // With an infinite or NaN move, the full product also computes 0 times that value in rows 0 to
    // 2, which is NaN. In "second move infinite", column 1 of those rows becomes NaN and row 3
    // becomes -infinity, so adding the moves to row 3 alone would not match. In "moves that
    // overflow", 3e38 + 3e38 exceeds the float maximum of about 3.4e38 and gives infinity.
    const Case cases[] = {
        {"plain", 0.8f, {0.3f, -1.2f, 2.5f}, {1.0f, -2.0f, 30.0f}, {0.25f, 4.0f, -7.5f}},
        {"no turn", 1.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"negative zeros", -0.0f, {-0.0f, -0.0f, -0.0f}, {-0.0f, 0.0f, -0.0f}, {-0.0f, -0.0f, 0.0f}},
        {"zero scale, turned", 0.0f, {1.0f, 2.0f, 3.0f}, {5.0f, 6.0f, 7.0f}, {-5.0f, -6.0f, -7.0f}},
        {"negative and tiny scale", -3e-20f, {7.9f, -13.0f, 100.0f}, {1e-30f, -1e-30f, 2.0f}, {3.0f, 1e30f, -0.1f}},
        {"huge angles", 2.5f, {1e20f, -3e15f, 65536.5f}, {1.5f, 2.5f, 3.5f}, {0.5f, 0.5f, 0.5f}},
        {"moves that overflow", 1.5f, {0.7f, 0.1f, -0.4f}, {3e38f, -3e38f, 1.0f}, {3e38f, -3e38f, -1.0f}},
        {"infinite scale", kInf, {0.7f, 0.1f, -0.4f}, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}},
        {"infinite angle", 1.0f, {0.7f, kInf, -0.4f}, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}},
        {"move not a number", 1.0f, {0.7f, 0.1f, -0.4f}, {1.0f, kNaN, 3.0f}, {0.0f, 0.0f, 0.0f}},
        {"second move infinite", 1.0f, {0.7f, 0.1f, -0.4f}, {1.0f, 2.0f, 3.0f}, {0.0f, -kInf, 0.0f}},
    };
    // Whether the one call gives the builders' bits, over a matrix that held something before.
    const auto same = [](float scale, const float (&turn)[3], const float (&first)[3], const float (&second)[3]) {
        Matrix4 built, expected;
        // For finite arguments this element must end as 0, so a builder that relied on the matrix
        // being cleared beforehand would leave the 9 behind.
        built.m[1][3] = 9.0f;
        SetIdentity(expected);
        ScaleUniform(expected, scale);
        // turn is indexed by axis (x, y, z) but applied in the order y, x, z. Rotations do not
        // commute, so swapping these calls changes the expected matrix.
        RotateY(expected, turn[1]);
        RotateX(expected, turn[0]);
        RotateZ(expected, turn[2]);
        Translate(expected, first[0], first[1], first[2]);
        Translate(expected, second[0], second[1], second[2]);
        SetScaledTurnedMoved(built, scale, turn, first, second);
        // Comparing bytes also lets NaN results match, which == never would.
        return std::memcmp(built.m, expected.m, sizeof built.m) == 0;
    };
    for (const Case& c : cases) EXPECT_TRUE(same(c.scale, c.turn, c.first, c.second)) << c.name;
    // Random finite arguments.
    std::mt19937 random(104);
    // Angles up to 8 radians go past a full turn of about 6.28 in both directions. The fixed seed
    // repeats the same trials on each run, so a reported trial number can be reproduced.
    std::uniform_real_distribution<float> any(-8.0f, 8.0f);
    for (int trial = 0; trial < 2000; ++trial) {
        const float scale = any(random);
        const float turn[3] = {any(random), any(random), any(random)};
        const float first[3] = {100 * any(random), 100 * any(random), 100 * any(random)};
        const float second[3] = {any(random), any(random), any(random)};
        ASSERT_TRUE(same(scale, turn, first, second)) << "trial " << trial;
    }
}

TEST(Matrix4, TransformVerticesAppliesRowsAndKeepsTheRestOfEachVertex) {
    Matrix4 m;
    SetIdentity(m);
    Translate(m, 10, 20, 30);
    const Vertex32 moved = Transform(m, 1, 2, 3);
    EXPECT_FLOAT_EQ(moved.x, 11);
    EXPECT_FLOAT_EQ(moved.y, 22);
    EXPECT_FLOAT_EQ(moved.z, 33);
    const float untouched[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(moved.rest, untouched, sizeof moved.rest), 0);

    // The linear part is applied by rows: dst.x = src . row 0, the transpose of p.M.
    Matrix4 linear;
    SetIdentity(linear);
    linear.m[0][1] = 5;  // row 0 reads y into x
    // By rows, x = 1 * 1 + 5 * 2 = 11 and y stays 2. The row-vector product would instead leave x
    // at 1 and make y = 5 * 1 + 2 = 7.
    const Vertex32 sheared = Transform(linear, 1, 2, 0);
    EXPECT_FLOAT_EQ(sheared.x, 1 + 5 * 2);
    EXPECT_FLOAT_EQ(sheared.y, 2);
}

TEST(Vector3, LengthNormalizeAndCross) {
    Vector3 fresh;
    fresh.Set(3, 4, 0, 0);
    fresh.Normalize();  // w is 0: unchanged, no division by zero
    EXPECT_FLOAT_EQ(fresh.x, 3);
    EXPECT_FLOAT_EQ(fresh.w, 0);

    fresh.ComputeLength();
    EXPECT_FLOAT_EQ(fresh.w, 5);
    fresh.Normalize();
    EXPECT_FLOAT_EQ(fresh.x, 0.6f);
    EXPECT_FLOAT_EQ(fresh.y, 0.8f);
    EXPECT_FLOAT_EQ(fresh.w, 1);

    Vector3 x, y, out;
    x.Set(1, 0, 0, 0);
    y.Set(0, 1, 0, 0);
    out.w = 7;
    Cross(x, y, out);
    EXPECT_FLOAT_EQ(out.z, 1);
    EXPECT_FLOAT_EQ(out.w, 7);  // not written
    // If x.x were stored before z is computed, z would be 0 * 1 - 0 * 0 = 0 instead of 1.
    Cross(x, y, x);              // output may alias an input
    EXPECT_FLOAT_EQ(x.z, 1);
    EXPECT_FLOAT_EQ(x.x, 0);
}

TEST(Colour, FloatColourToRgbTruncatesEachChannel) {
    struct Case { float r, g, b; uint32_t packed; };
    // Each channel is multiplied by 255 and cut to an integer: 0.999 gives 254.745, so 0xFE, and
    // 0.004 gives 1.02, so 0x01. Out of range, 2.0 gives 510 = 0x1FE, whose low byte is 0xFE, and
    // -1.0 gives -255, whose low byte is 0x01.
    static const Case kCases[] = {
        {1.0f, 0.5f, 0.0f, 0x00FF7F00},  // 127.5 truncates to 127
        {0.0f, 0.0f, 1.0f, 0x000000FF},
        {0.999f, 0.004f, 0.5f, 0x00FE017F},
        {2.0f, -1.0f, 0.0f, 0x00FE0100},            // in int's range: wraps through the low byte
        {4.4e22f, -1e30f, __builtin_nanf(""), 0},   // beyond int's range, NaN: 0, never undefined
    };
    for (const Case& c : kCases) {
        Vector3 colour;
        colour.Set(c.r, c.g, c.b, 1);
        EXPECT_EQ(FloatColourToRgb(colour), c.packed);
    }
}

TEST(MaterialList, HoldsTheThreeGameMaterials) {
    MaterialList list;
    list.Init();
    list.AddGameMaterials();
    // A wrong count stops the test here, since the checks below index the first three entries.
    ASSERT_EQ(list.count, 3u);
    EXPECT_FLOAT_EQ(list.materials[0].diffuse.r, 1);
    EXPECT_FLOAT_EQ(list.materials[0].emissive.r, 0);
    EXPECT_FLOAT_EQ(list.materials[0].diffuse.a, 0);
    EXPECT_FLOAT_EQ(list.materials[1].emissive.b, 1);
    EXPECT_FLOAT_EQ(list.materials[1].ambient.g, 1);
    EXPECT_FLOAT_EQ(list.materials[2].diffuse.r, 0);
    EXPECT_FLOAT_EQ(list.materials[2].ambient.r, 0);
    EXPECT_FLOAT_EQ(list.materials[2].emissive.g, 1);
    // Appending without the clear would make the count 6.
    list.AddGameMaterials();  // set-up clears before adding
    EXPECT_EQ(list.count, 3u);
    list.Clear();
    EXPECT_EQ(list.count, 0u);
}

TEST(BoundingSphere, FitAndPointTests) {
    // The distances from the origin are about 1.73, 2 and 0.5. The farthest vertex sits in the
    // middle, so keeping only the first or the last one would give a wrong radius.
    const Vertex32 cube[] = {{1, 1, 1, {}}, {-2, 0, 0, {}}, {0, 0, 0.5f, {}}};
    BoundingSphere sphere;
    sphere.Fit(0, 0, 0, cube, 3, 0.5f);
    EXPECT_FLOAT_EQ(sphere.w, 1.0f);  // farthest vertex 2 away, scaled by 0.5

    const Vertex32 atCentre[] = {{4, 5, 6, {}}, {4, 5, 6, {}}};
    BoundingSphere point;
    point.Fit(4, 5, 6, atCentre, 2, 9.0f);
    EXPECT_FLOAT_EQ(point.w, 0.0f);

    // depth is the radius minus the distance to the centre for a point inside, such as 2 - 1 = 1,
    // and 0 otherwise.
    struct Case { const char* name; float x, y, z, radius; int inside; float depth; };
    static const Case kCases[] = {
        {"centre", 0, 0, 0, 2, 1, 2},
        {"inside", 1, 0, 0, 2, 1, 1},
        {"exactly on the surface is outside", 0, 2, 0, 2, 0, 0},
        {"outside", 3, 0, 0, 2, 0, 0},
        {"radius 0 holds nothing, not even its centre", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        BoundingSphere s;
        s.Set(0, 0, 0, c.radius);
        // Starting at -1 shows that depth is written as 0 even when the point is outside.
        float depth = -1;
        EXPECT_EQ(PointInSphere(c.x, c.y, c.z, s, depth), c.inside) << c.name;
        EXPECT_FLOAT_EQ(depth, c.depth) << c.name;
    }
}

TEST(GameRandom, FollowsTheLinearCongruentialSequence) {
    // From seed 1 the first state is 214013 + 2531011 = 2745024, and shifting right by 16 gives
    // 41.
    GameRandom::Seed(1);
    // state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF.
    EXPECT_EQ(GameRandom::Next(), 41);
    EXPECT_EQ(GameRandom::Next(), 18467);
    EXPECT_EQ(GameRandom::Next(), 6334);
    GameRandom::Seed(0xFFFFFFFFu);
    // Unsigned arithmetic wraps at 2^32, so the largest seed acts as -1: the state is 2531011 -
    // 214013 = 2316998 and the result is 35.
    uint32_t state = 0xFFFFFFFFu * 214013u + 2531011u;
    EXPECT_EQ(GameRandom::Next(), int((state >> 16) & 0x7FFF));
}
