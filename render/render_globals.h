#pragma once
// The rendering core's globals. The renderer's operations (CreateRender, ReleaseRender, MoveScreen)
// write GlobalRenderer and the screen values; ScreenImage::Load alone lends ScreenScale out for an
// unscaled image and puts it back. Camera::MakeCurrent and the camera registry write CurrentCamera;
// Light::Create writes NextLightIndex; the scene services create and release GlobalPointProjector;
// every conversion into a texture surface overwrites GlobalColourLayout.

#include <cstdint>

#include "render/point_projector.h"
#include "render/renderer.h"
#include "render/surface_colour_layout.h"

struct Camera;

extern Renderer GlobalRenderer;

// Where the picture lies in pre-transformed (screen) coordinates and how 2D layouts written for the
// 640 x 480 reference screen are scaled to it. ScreenScale is 1.0 until CreateRender has run.
extern float ScreenLeft, ScreenTop;
extern float ScreenWidth, ScreenHeight;
extern float ScreenCentreX, ScreenCentreY;
extern float ScreenScale;

extern Camera* CurrentCamera;       // whose view matrix is the device's view transform; none at start
extern int32_t NextLightIndex;      // device light indices handed out, in creation order
extern PointProjector GlobalPointProjector;
extern SurfaceColourLayout GlobalColourLayout;
