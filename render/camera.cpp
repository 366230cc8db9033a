/*
 * Links one camera to the device; MakeCurrent just stores a pointer, so the camera must outlive
 * its time as CurrentCamera.
 */
#include "render/camera.h"

#include "platform/graphics/display_device.h"
#include "render/render_globals.h"

Camera* CurrentCamera = nullptr;

void Camera::Init() {
    SceneObject::Init(KindCamera);
}

void Camera::MakeCurrent() {
    CurrentCamera = this;
}

void Camera::Update() {
    UpdateMatrix();
    if (CurrentCamera == this && GlobalRenderer.device) {
        GlobalRenderer.device->SetTransform(TransformState::View, &matrix);
    }
}
