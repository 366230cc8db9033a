#pragma once
// A 4x4 float matrix stored row by row (m[r][c] at index 4r + c), points as row vectors: p' = p.M,
// translation in row 3. Every builder replaces M by M.T, so the transform added last applies last:
// identity, scale, rotate, translate scales first and translates last.

struct Matrix4 {
    float m[4][4] = {};
};

void SetIdentity(Matrix4& matrix);
void Multiply(Matrix4& matrix, const Matrix4& right);
void Translate(Matrix4& matrix, float x, float y, float z);
void ScaleUniform(Matrix4& matrix, float s);
void Scale(Matrix4& matrix, float sx, float sy, float sz);
// Positive angles (radians) turn +y towards -z (X), +x towards +z (Y), +x towards -y (Z).
void RotateX(Matrix4& matrix, float angle);
void RotateY(Matrix4& matrix, float angle);
void RotateZ(Matrix4& matrix, float angle);

// SetIdentity, ScaleUniform(scale), RotateY(turn[1]), RotateX(turn[0]), RotateZ(turn[2]),
// Translate(first), Translate(second): bit for bit, and for finite arguments in a few products
// (every shard of an explosion is built so each frame).
void SetScaledTurnedMoved(Matrix4& matrix, float scale, const float (&turn)[3], const float (&first)[3],
                          const float (&second)[3]);

// For vertex arrays whose vertices are 32 bytes apart and start with x, y, z: the linear part is
// applied by rows (dst.x = src . row 0), the translation from row 3. The other 20 bytes of each
// destination vertex are left as they are. Its one user passes a pure translation.
void TransformVertices(const Matrix4& matrix, int count, const void* src, void* dst);
