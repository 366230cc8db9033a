/*
 * Ties a placed object to a shared, counted model. Loading takes one use of the model and measures
 * its vertices, updating rebuilds the world matrix, and drawing has the device transform and light
 * the vertices into a second buffer that the texture groups are then drawn from. A changed
 * placement does not show until the next Update, because Draw reads the stored matrix.
 */
#include "render/model_instance.h"

#include "math/material_list.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "render/render_globals.h"
#include "render/texture.h"
#include "scene/model.h"
#include "scene/scene_globals.h"

Model* UseModel(const char* path) {
    Model* model = GlobalModelRegistry.Find(path);
    if (!model) model = GlobalModelRegistry.Create(path);
    if (model) ++model->referenceCount;
    return model;
}

void LeaveModel(Model*& model) {
    if (model) model->Release();
    model = nullptr;
}

void ModelInstance::Init() {
    model = nullptr;
    object.Init(KindModelInstance);
    bounds = BoundingSphere{};
    flags = 0;
}

bool ModelInstance::Load(const char* path) {
    // The old use is given up before the new one is taken, so a reload does not hold two.
    LeaveModel(model);
    model = UseModel(path);
    const void* vertices = nullptr;
    int count = 0;
    VertexBuffer* buffer = model ? model->sourceBuffer : nullptr;
    void* data = nullptr;
    if (buffer && buffer->Lock(kLockWait, &data, nullptr) == kGraphicsOk) {
        vertices = data;
        count = static_cast<int>(model->vertexCount);
    }
    // Without a model, or when the lock is refused, the fit gets null and 0 vertices.
    bounds.Fit(object.position.x, object.position.y, object.position.z, vertices, count, 1.0f);
    if (vertices) buffer->Unlock();
    return true;
}

void ModelInstance::Update() {
    object.UpdateMatrix();
}

void ModelInstance::Draw() {
    RenderDevice* d = GlobalRenderer.device;
    if (!d || !model || !model->sourceBuffer || !model->screenBuffer || !model->indices) return;
    d->SetTransform(TransformState::World, &object.matrix);
    if (model->materialIndex < GlobalMaterials.count) d->SetMaterial(&GlobalMaterials.materials[model->materialIndex]);
    // Must follow the transform and material calls, whose values it reads from the device. One
    // pass serves all groups.
    model->screenBuffer->ProcessVertices(kVertexOpTransform | kVertexOpClip | kVertexOpExtents | kVertexOpLighting, 0,
                                         model->vertexCount, model->sourceBuffer, 0, d, 0);
    if (flags & 1) d->SetRenderState(RenderState::AlphaBlendEnable, 1);
    uint32_t offset = 0;
    for (uint32_t g = 0; g < model->groupCount; ++g) {
        const FaceGroup& group = model->groups[g];
        d->SetTexture(0, group.texture ? group.texture->surface : nullptr);
        d->DrawIndexedPrimitiveVB(PrimitiveType::TriangleList, model->screenBuffer, 0, model->vertexCount,
                                  model->indices.get() + offset, group.faceCount * 3, 0);
        // Groups lie back to back in the index list: with 10 and 4 faces, the second starts at
        // index 30 and takes 12.
        offset += group.faceCount * 3;
    }
    if (flags & 1) d->SetRenderState(RenderState::AlphaBlendEnable, 0);
}

void ModelInstance::Release() {
    LeaveModel(model);
}
