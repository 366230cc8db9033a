/*
 * Clears the shared CurrentCamera pointer at start and end, without touching the camera itself.
 */
#include "render/camera_registry.h"

#include "render/render_globals.h"

void CameraRegistry::Init() {
    CurrentCamera = nullptr;
}

void CameraRegistry::Release() {
    CurrentCamera = nullptr;
}
