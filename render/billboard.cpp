/*
 * Places and draws a model that faces the camera. Load takes a share in the model and picks its
 * first face's texture, Update builds the matrix and steps the frame, and Draw uses both results,
 * so a change of camera or position shows after the next Update. The frame pointer is borrowed:
 * Release gives back the model and just clears the frame.
 */
#include "render/billboard.h"

#include "math/material_list.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "render/camera.h"
#include "render/model_instance.h"
#include "render/render_globals.h"
#include "render/texture.h"
#include "scene/model.h"

void Billboard::Init(uint32_t newFlags) {
    model = nullptr;
    frame = nullptr;
    object.Init(KindBillboard);
    flags = newFlags;
    active = 0;
    elapsed = 0.0f;
}

namespace {
// Gives null for a missing model or one without faces; Draw then binds no texture.
Texture* FirstFaceTexture(const Model* model) {
    if (!model || model->faceCount == 0 || !model->faces) return nullptr;
    return model->faces[0].texture;
}
}  // namespace

void Billboard::Load(const char* path) {
    LeaveModel(model);
    model = UseModel(path);
    if (!model) return;
    model->materialIndex = 1;
    frame = FirstFaceTexture(model);
    if (frame && frame->frameCount != 0) flags |= BillboardAnimated;
}

void Billboard::Update() {
    SetIdentity(object.matrix);
    if (CurrentCamera) {
        RotateX(object.matrix, CurrentCamera->rotation.x);
        RotateY(object.matrix, CurrentCamera->rotation.y);
        RotateZ(object.matrix, CurrentCamera->rotation.z);
    }
    Translate(object.matrix, object.position.x, object.position.y, object.position.z);
    if (!(flags & BillboardAnimated) || !frame) return;
    // The same frame back means keep showing it, another means switch, null means the run is over.
    // After a switch the count is reset to 0 and raised to 1 below, so the new frame's first
    // StepFrame call gets 1.
    Texture* next = frame->StepFrame(elapsed);
    if (next && next != frame) {
        frame = next;
        elapsed = 0.0f;
    }
    if (!next) {
        frame = FirstFaceTexture(model);
        active = 0;
    }
    elapsed += 1.0f;
}

void Billboard::Draw() {
    RenderDevice* d = GlobalRenderer.device;
    if (!d || !model || !model->sourceBuffer || !model->indices) return;
    d->SetTransform(TransformState::World, &object.matrix);
    if (model->materialIndex < GlobalMaterials.count) d->SetMaterial(&GlobalMaterials.materials[model->materialIndex]);
    d->SetTexture(0, frame ? frame->surface : nullptr);
    // Without depth writes a blended billboard does not hide what is drawn behind it later.
    if (flags & BillboardBlended) {
        d->SetRenderState(RenderState::AlphaBlendEnable, 1);
        d->SetRenderState(RenderState::ZWriteEnable, 0);
    }
    d->DrawIndexedPrimitiveVB(PrimitiveType::TriangleList, model->sourceBuffer, 0, model->vertexCount,
                              model->indices.get(), model->indexCount, 0);
    if (flags & BillboardBlended) {
        d->SetRenderState(RenderState::ZWriteEnable, 1);
        d->SetRenderState(RenderState::AlphaBlendEnable, 0);
    }
}

void Billboard::Release() {
    LeaveModel(model);
    frame = nullptr;
}
