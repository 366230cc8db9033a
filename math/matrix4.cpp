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

void Translate(Matrix4& matrix, float x, float y, float z) {
    Matrix4 t;
    Identity(t);
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    Multiply(matrix, t);
}

void ScaleUniform(Matrix4& matrix, float s) { Scale(matrix, s, s, s); }

void Scale(Matrix4& matrix, float sx, float sy, float sz) {
    Matrix4 t;
    Identity(t);
    t.m[0][0] = sx;
    t.m[1][1] = sy;
    t.m[2][2] = sz;
    Multiply(matrix, t);
}

void RotateX(Matrix4& matrix, float angle) {
    Matrix4 t;
    Identity(t);
    const float c = std::cos(angle), s = std::sin(angle);
    t.m[1][1] = c;
    t.m[1][2] = -s;
    t.m[2][1] = s;
    t.m[2][2] = c;
    Multiply(matrix, t);
}

void RotateY(Matrix4& matrix, float angle) {
    Matrix4 t;
    Identity(t);
    const float c = std::cos(angle), s = std::sin(angle);
    t.m[0][0] = c;
    t.m[0][2] = s;
    t.m[2][0] = -s;
    t.m[2][2] = c;
    Multiply(matrix, t);
}

void RotateZ(Matrix4& matrix, float angle) {
    Matrix4 t;
    Identity(t);
    const float c = std::cos(angle), s = std::sin(angle);
    t.m[0][0] = c;
    t.m[0][1] = -s;
    t.m[1][0] = s;
    t.m[1][1] = c;
    Multiply(matrix, t);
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
