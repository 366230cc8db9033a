#include "math/matrix4.h"

#include <cmath>
#include <cstring>

namespace {
void Identity(Matrix4& t) {
    std::memset(t.m, 0, sizeof t.m);
    t.m[0][0] = t.m[1][1] = t.m[2][2] = t.m[3][3] = 1.0f;
}
}  // namespace

void SetIdentity(Matrix4& matrix) { Identity(matrix); }

void Multiply(Matrix4& matrix, const Matrix4& right) {
    float result[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += double(matrix.m[r][k]) * right.m[k][c];
            result[r][c] = static_cast<float>(sum);
        }
    }
    std::memcpy(matrix.m, result, sizeof result);
}

// The builders multiply by their sparse right-hand matrix column by column, adding the products of
// its non-zero entries in Multiply's order, from the same +0.0 and in double: for finite matrices,
// bit for bit Multiply by the whole matrix. (A product with a zero entry is a zero, and a sum that
// starts at +0.0 is never -0.0, so adding such a zero changes nothing; a product with 1 is exact.)
// The play frame builds every shard's matrix this way, so the saving is paid back every frame.
namespace {
// float(0.0 + a) and float(0.0 + a + b): a column with one or two non-zero entries in the right.
inline float Sum(double a) { return static_cast<float>(0.0 + a); }
inline float Sum(double a, double b) { return static_cast<float>((0.0 + a) + b); }

// Replaces columns i and j of every row by (ci * cii + cj * cji, ci * cij + cj * cjj) for the right
// matrix's 2x2 block at rows and columns i, j (i < j); the other columns keep their entries.
void RotateColumns(Matrix4& matrix, int i, int j, double rii, double rij, double rji, double rjj) {
    for (auto& row : matrix.m) {
        const double a = row[i], b = row[j];
        const float newI = Sum(a * rii, b * rji), newJ = Sum(a * rij, b * rjj);
        for (int c = 0; c < 4; ++c) {
            if (c != i && c != j) row[c] = Sum(row[c]);
        }
        row[i] = newI;
        row[j] = newJ;
    }
}
}  // namespace

void Translate(Matrix4& matrix, float x, float y, float z) {
    const double t[3] = {x, y, z};
    for (auto& row : matrix.m) {
        const double w = row[3];
        for (int c = 0; c < 3; ++c) row[c] = Sum(row[c], w * t[c]);
        row[3] = Sum(w);
    }
}

void ScaleUniform(Matrix4& matrix, float s) { Scale(matrix, s, s, s); }

void Scale(Matrix4& matrix, float sx, float sy, float sz) {
    const double d[3] = {sx, sy, sz};
    for (auto& row : matrix.m) {
        for (int c = 0; c < 3; ++c) row[c] = Sum(row[c] * d[c]);
        row[3] = Sum(row[3]);
    }
}

void RotateX(Matrix4& matrix, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    RotateColumns(matrix, 1, 2, c, -s, s, c);
}

void RotateY(Matrix4& matrix, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    RotateColumns(matrix, 0, 2, c, s, -s, c);
}

void RotateZ(Matrix4& matrix, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    RotateColumns(matrix, 0, 1, c, -s, s, c);
}

void SetScaledTurnedMoved(Matrix4& matrix, float scale, const float (&turn)[3], const float (&first)[3],
                          const float (&second)[3]) {
    bool finite = std::isfinite(scale);
    for (int i = 0; i < 3; ++i) finite = finite && std::isfinite(turn[i]) && std::isfinite(first[i]) && std::isfinite(second[i]);
    if (!finite) {
        SetIdentity(matrix);
        ScaleUniform(matrix, scale);
        RotateY(matrix, turn[1]);
        RotateX(matrix, turn[0]);
        RotateZ(matrix, turn[2]);
        Translate(matrix, first[0], first[1], first[2]);
        Translate(matrix, second[0], second[1], second[2]);
        return;
    }
    // The builders' sums with the products of zero entries left out: with finite factors each such
    // product is a zero, and adding a zero to a sum that started at +0.0 changes nothing (see
    // RotateColumns). What is left are the same products and sums in the same order, rounded where
    // the builders round.
    const double cy = std::cos(turn[1]), sy = std::sin(turn[1]);
    const double cx = std::cos(turn[0]), sx = std::sin(turn[0]);
    const double cz = std::cos(turn[2]), sz = std::sin(turn[2]);
    const double d = Sum(scale);                                          // the scaled diagonal
    const double a = Sum(d * cy), b = Sum(d * sy), c = Sum(d * -sy);      // turned about y
    const double e = Sum(b * sx), f = Sum(d * cx), g = Sum(a * sx);       // then about x
    float (&m)[4][4] = matrix.m;
    m[0][0] = Sum(a * cz, e * sz);
    m[0][1] = Sum(a * -sz, e * cz);
    m[0][2] = Sum(b * cx);
    m[1][0] = Sum(f * sz);
    m[1][1] = Sum(f * cz);
    m[1][2] = Sum(d * -sx);
    m[2][0] = Sum(c * cz, g * sz);
    m[2][1] = Sum(c * -sz, g * cz);
    m[2][2] = Sum(a * cx);
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    for (int i = 0; i < 3; ++i) m[3][i] = Sum(Sum(first[i]), second[i]);
    m[3][3] = 1.0f;
}

void TransformVertices(const Matrix4& matrix, int count, const void* src, void* dst) {
    const auto* in = static_cast<const unsigned char*>(src);
    auto* out = static_cast<unsigned char*>(dst);
    const auto& m = matrix.m;
    for (int i = 0; i < count; ++i, in += 32, out += 32) {
        float p[3];
        std::memcpy(p, in, sizeof p);
        const float q[3] = {
            p[0] * m[0][0] + p[1] * m[0][1] + p[2] * m[0][2] + m[3][0],
            p[0] * m[1][0] + p[1] * m[1][1] + p[2] * m[1][2] + m[3][1],
            p[0] * m[2][0] + p[1] * m[2][1] + p[2] * m[2][2] + m[3][2],
        };
        std::memcpy(out, q, sizeof q);
    }
}
