#pragma once
// The placement record of everything in the world: model instances, billboards and the camera.

#include <cstdint>

#include "math/matrix4.h"
#include "math/vector3.h"

enum SceneObjectKind : uint8_t { KindBillboard = 1, KindCamera = 2, KindModelInstance = 4 };

struct SceneObject {
    Matrix4 matrix;           // world matrix, or the camera's view matrix
    uint8_t kind = 0;
    Vector3 position;         // x, y, z in world units (w unused)
    Vector3 rotation;         // radians about x, y, z (w unused)
    float uniformScale = 1.0f;  // any other value scales all three axes
    Vector3 axisScale{1.0f, 1.0f, 1.0f, 0.0f};  // used only while uniformScale is 1
    float speed = 0.0f;       // length of the last velocity
    Vector3 direction{0.0f, 0.0f, 1.0f, 0.0f};  // the last velocity as a unit vector

    // Identity matrix, the kind, position and rotation 0, scales 1, speed 0, direction (0, 0, 1).
    void Init(uint8_t newKind);
    void SetPosition(float x, float y, float z);
    void SetRotation(float x, float y, float z);
    // speed = |(x, y, z)|; direction = (x, y, z) / speed, or (0, 0, 0) for a zero velocity.
    void SetVelocity(float x, float y, float z);
    // Model instance: scale, rotate about y, x, z, translate. Camera: the view matrix (translate by
    // -position, rotate by -x, -y, -z). Billboards build theirs when they update.
    void UpdateMatrix();
};
