/*
 * Keeps an object's placement and turns it into a matrix on request. The setters change just the
 * stored values, so UpdateMatrix has to run before the matrix reflects them.
 */
#include "render/scene_object.h"

void SceneObject::Init(uint8_t newKind) {
    *this = SceneObject{};
    SetIdentity(matrix);
    kind = newKind;
}

void SceneObject::SetPosition(float x, float y, float z) {
    position.x = x;
    position.y = y;
    position.z = z;
}

void SceneObject::SetRotation(float x, float y, float z) {
    rotation.x = x;
    rotation.y = y;
    rotation.z = z;
}

void SceneObject::SetVelocity(float x, float y, float z) {
    direction.Set(x, y, z, 0.0f);
    direction.ComputeLength();
    // The length is left in w and read before normalising: (3, 0, 4) gives speed 5 and direction
    // (0.6, 0, 0.8).
    speed = direction.w;
    direction.Normalize();
}

void SceneObject::UpdateMatrix() {
    if (kind == KindModelInstance) {
        SetIdentity(matrix);
        // Scaling comes first so that it follows the model's own axes. A uniform scale of 2 hides
        // an axis scale of (1, 3, 1) entirely.
        if (uniformScale != 1.0f) {
            ScaleUniform(matrix, uniformScale);
        } else if (axisScale.x != 1.0f || axisScale.y != 1.0f || axisScale.z != 1.0f) {
            Scale(matrix, axisScale.x, axisScale.y, axisScale.z);
        }
        RotateY(matrix, rotation.y);
        RotateX(matrix, rotation.x);
        RotateZ(matrix, rotation.z);
        Translate(matrix, position.x, position.y, position.z);
    } else if (kind == KindCamera) {
        SetIdentity(matrix);
        // A view matrix moves the world opposite to the camera, hence the negated values and the
        // translation before the rotations.
        Translate(matrix, -position.x, -position.y, -position.z);
        RotateX(matrix, -rotation.x);
        RotateY(matrix, -rotation.y);
        RotateZ(matrix, -rotation.z);
    }
}
