#pragma once

#include "HZR_PointerArray.h"
#include "HZR_Transform.h"
#include "Vec3.h"

#include <string>

class BoundingCircle;
class HZR_DrawHelper;
class HZR_Primitive;

// A named node that places an optional primitive and its children with one
// transform. It owns its primitive and its children; the parent is a plain
// back-pointer used for conversions to world space.
class HZR_SceneNode
{
public:
    HZR_SceneNode(const std::wstring& name, HZR_SceneNode* parent);
    virtual ~HZR_SceneNode();

    HZR_SceneNode(const HZR_SceneNode&) = delete;
    HZR_SceneNode& operator=(const HZR_SceneNode&) = delete;

    virtual const wchar_t* GetName() const;

    // Deletes the current primitive, then owns the new one (which may be null).
    void SetPrimitive(HZR_Primitive* newPrimitive);
    HZR_Primitive* GetPrimitive() const { return primitive; }
    // The node owns the child from now on; the child's parent is not touched.
    void AddChild(HZR_SceneNode* child);
    int GetChildCount() const { return children.Count(); }
    HZR_SceneNode* GetChild(int index) const { return children.Get(index); }
    HZR_SceneNode* GetParent() const { return parent; }

    Vec3 GetVelocity() const { return velocity; }
    void SetVelocity(float x, float y, float z) { velocity = Vec3(x, y, z); }
    HZR_Transform GetTransform() const { return transform; }
    void SetTransform(const HZR_Transform& newTransform) { transform = newTransform; }

    // Primitive first, then the children in order, all inside this node's transform.
    void Draw(int level, HZR_DrawHelper* helper);
    // Plain arithmetic, no drawing state: each node's placement maps the
    // point in turn, with the matrices drawing uses.
    void PointToWorld(Vec3& point) const;
    // The radius follows the x-axis scale of every node on the way up.
    void CircleToWorld(BoundingCircle& circle) const;
    // Rotation 0 on this node and every node below it.
    void ResetRotation();

private:
    HZR_Primitive* primitive = nullptr;
    HZR_PointerArray<HZR_SceneNode*> children;
    HZR_SceneNode* parent;
    Vec3 velocity;
    HZR_Transform transform;
    std::wstring name;
};
