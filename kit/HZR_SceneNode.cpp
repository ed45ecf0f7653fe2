/*
 * Walks a tree of nodes in two directions. Draw and ResetRotation go down through the children,
 * while the world conversions climb the parent pointers and apply one placement per node. AddChild
 * does not set the parent, so the two directions agree only if the child was constructed with the
 * node it is added to.
 */
#include "HZR_SceneNode.h"

#include "BoundingCircle.h"
#include "HZR_DrawHelper.h"
#include "HZR_Primitive.h"

HZR_SceneNode::HZR_SceneNode(const std::wstring& name, HZR_SceneNode* parent) : parent(parent), name(name) {}

HZR_SceneNode::~HZR_SceneNode()
{
    // The primitive goes first; the children follow as the members are destroyed.
    SetPrimitive(nullptr);
}

const wchar_t* HZR_SceneNode::GetName() const
{
    return name.c_str();
}

void HZR_SceneNode::SetPrimitive(HZR_Primitive* newPrimitive)
{
    if (primitive != nullptr)
    {
        delete primitive;
        primitive = nullptr;
    }
    primitive = newPrimitive;
}

void HZR_SceneNode::AddChild(HZR_SceneNode* child)
{
    children.Add(child);
}

void HZR_SceneNode::Draw(int level, HZR_DrawHelper* helper)
{
    if (helper == nullptr)
        return;
    // Push and pop confine this transform to the node's primitive and subtree, so a sibling drawn
    // next starts from the parent's matrix again.
    helper->PushMatrix();
    transform.Apply(helper);
    if (primitive != nullptr)
        primitive->Draw(level, helper);
    const int count = children.Count();
    for (int i = 0; i < count; ++i)
    {
        if (HZR_SceneNode* child = children.Get(i))
            child->Draw(level, helper);
    }
    helper->PopMatrix();
}

void HZR_SceneNode::PointToWorld(Vec3& point) const
{
    // Begins with this node's own transform, so the point is expected in the space its primitive
    // is drawn in.
    for (const HZR_SceneNode* node = this; node != nullptr; node = node->parent)
        node->transform.PlacedIn(Matrix4::Identity()).TransformCoord(point.x, point.y, point.z);
}

void HZR_SceneNode::CircleToWorld(BoundingCircle& circle) const
{
    for (const HZR_SceneNode* node = this; node != nullptr; node = node->parent)
    {
        Vec3 center = circle.GetCenter();
        // A rim point is mapped along with the centre, and their distance becomes the new radius:
        // radius 2 under a uniform scale of 3 gives 6.
        Vec3 rim(center.x + circle.GetRadius(), center.y, 0.0f);
        const Matrix4 placement = node->transform.PlacedIn(Matrix4::Identity());
        placement.TransformCoord(center.x, center.y, center.z);
        placement.TransformCoord(rim.x, rim.y, rim.z);
        circle.SetRadius((center - rim).Length());
        circle.SetCenter(center.x, center.y, center.z);
    }
}

void HZR_SceneNode::ResetRotation()
{
    transform.SetRotation(0.0f);
    for (int i = 0; i < children.Count(); ++i)
    {
        if (HZR_SceneNode* child = children.Get(i))
            child->ResetRotation();
    }
}
