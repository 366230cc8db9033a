#pragma once
// The eye: a scene object whose position is the eye point, whose rotation the viewing angles and
// whose matrix the view matrix. The current camera's matrix is the device's view transform.

#include "render/scene_object.h"

struct Camera : SceneObject {
    // A scene object of kind camera.
    void Init();
    // CurrentCamera = this camera; the view transform follows at the next Update.
    void MakeCurrent();
    // Rebuilds the view matrix and, for the current camera, hands it to the device.
    void Update();
};
