#pragma once
// The scene service that owns the CurrentCamera link.
struct CameraRegistry {
    static void Init();      // no current camera
    static void Release();   // no current camera
};
