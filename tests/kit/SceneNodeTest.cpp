/*
 * Builds small node trees and checks how they draw, map points and circles to the world, reset,
 * and free what they own. Drawing goes to a recording helper, whose log gives the order of calls
 * and whose matrix stack shows whether pushes and pops balance. Roots live on the stack while
 * children and primitives are created with new and handed over through AddChild and SetPrimitive,
 * after which the tree deletes them. A child is told its parent in the constructor and is listed
 * separately with AddChild, and drawing and world mapping depend on different halves of that link.
 */
#include "HZR_PrimitiveCircle.h"
#include "HZR_SceneNode.h"
#include "RecordingDrawHelper.h"

#include <gtest/gtest.h>

namespace
{

// Counts destructions so ownership can be checked.
struct CountingNode : HZR_SceneNode
{
    // Keeps a reference to the caller's counter, which must outlive the node because the
    // destructor writes to it.
    CountingNode(int& counter, HZR_SceneNode* parent) : HZR_SceneNode(L"n", parent), counter(counter) {}
    ~CountingNode() override { ++counter; }
    int& counter;
};

// The same count for primitives; the tree deletes them through a base pointer, which reaches this
// destructor because the base one is virtual.
struct CountingCircle : HZR_PrimitiveCircle
{
    explicit CountingCircle(int& counter) : counter(counter) {}
    ~CountingCircle() override { ++counter; }
    int& counter;
};

// Returns an unowned circle of radius 1, meant to go straight to SetPrimitive; the x value is what
// identifies it in the log.
HZR_PrimitiveCircle* MakeCircle(float x)
{
    auto* c = new HZR_PrimitiveCircle;
    c->SetCenter(x, 0, 0);
    c->SetRadius(1);
    return c;
}

// Keeps matrix and circle entries and drops the rest, such as attribute changes. An entry is cut
// after its first closing bracket, so text behind the arguments does not matter; "PushMatrix" has
// no bracket and is kept whole.
std::vector<std::string> Structural(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const auto& e : log)
        if (e.rfind("Push", 0) == 0 || e.rfind("Pop", 0) == 0 || e.rfind("Apply", 0) == 0 ||
            e.rfind("DrawCircle", 0) == 0)
            out.push_back(e.find(')') == std::string::npos ? e : e.substr(0, e.find(')') + 1));
    return out;
}

} // namespace

TEST(HZR_SceneNode, DrawsPrimitiveThenChildrenInsideItsTransform)
{
    HZR_SceneNode parent(L"P", nullptr);
    parent.SetPrimitive(MakeCircle(1));
    auto* a = new HZR_SceneNode(L"A", &parent);
    a->SetPrimitive(MakeCircle(2));
    auto* b = new HZR_SceneNode(L"B", &parent);
    b->SetPrimitive(MakeCircle(3));
    parent.AddChild(a);
    parent.AddChild(b);

    RecordingDrawHelper helper;
    parent.Draw(2, &helper);
    // The circles are told apart by x: 1 is the parent's, 2 is A's and 3 is B's. The parent's
    // PopMatrix comes last, so both children are drawn under its transform, and A is popped before
    // B is pushed, so siblings do not affect each other.
    const std::vector<std::string> expected = {
        "PushMatrix",
        "ApplyTransform(0,0,0,1,1,1,0,0,0,0)",
        "DrawCircle(1,0,0,1)",
        "PushMatrix",
        "ApplyTransform(0,0,0,1,1,1,0,0,0,0)",
        "DrawCircle(2,0,0,1)",
        "PopMatrix",
        "PushMatrix",
        "ApplyTransform(0,0,0,1,1,1,0,0,0,0)",
        "DrawCircle(3,0,0,1)",
        "PopMatrix",
        "PopMatrix",
    };
    EXPECT_EQ(Structural(helper.log), expected);
    // Three pushes and three pops leave just the base matrix.
    EXPECT_EQ(helper.stack.size(), 1u);
}

TEST(HZR_SceneNode, PointToWorldMapsByTheNodeThenItsAncestorsWithoutADrawHelper)
{
    HZR_SceneNode parent(L"P", nullptr);
    HZR_Transform pt;
    pt.SetRotation(90);
    pt.SetTranslation(10, 0, 0);
    parent.SetTransform(pt);
    auto* child = new HZR_SceneNode(L"C", &parent);
    HZR_Transform ct;
    ct.SetTranslation(1, 0, 0);
    child->SetTransform(ct);
    parent.AddChild(child);

    // The child moves (0,0,0) to (1,0,0), the parent turns that by 90 degrees to (0,1,0) and then
    // shifts it to (10,1,0). Applying the parent first would give (11,0,0).
    Vec3 p(0, 0, 0);
    child->PointToWorld(p);
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);

    // Listed as a child but built without a parent: the conversion ignores the parent.
    auto* orphan = new HZR_SceneNode(L"O", nullptr);
    orphan->SetTransform(ct);
    parent.AddChild(orphan);
    Vec3 q(0, 0, 0);
    orphan->PointToWorld(q);
    // Just the node's own shift by 1 applies; going through the parent as well would give
    // (10,1,0).
    EXPECT_EQ(q, Vec3(1, 0, 0));
}

TEST(HZR_SceneNode, CircleToWorldFollowsTheXScaleOnly)
{
    struct Case
    {
        float sx, sy;
        Vec3 center;
        float radius;
    };
    // The circle starts at x 1 with radius 1 and the node shifts by 5. Scale 2 gives 1*2+5 = 7 and
    // radius 2; a y scale of 3 leaves the radius at 1; x scale -1 gives -1+5 = 4, and the radius
    // stays positive.
    const Case cases[] = {{2, 2, Vec3(7, 0, 0), 2}, {1, 3, Vec3(6, 0, 0), 1}, {-1, 1, Vec3(4, 0, 0), 1}};
    for (const auto& c : cases)
    {
        HZR_SceneNode node(L"N", nullptr);
        HZR_Transform t;
        t.SetScale(c.sx, c.sy, 1);
        t.SetTranslation(5, 0, 0);
        node.SetTransform(t);
        BoundingCircle circle;
        circle.SetCenter(1, 0, 0);
        circle.SetRadius(1);
        node.CircleToWorld(circle);
        EXPECT_EQ(circle.GetCenter(), c.center) << "scale " << c.sx << "," << c.sy;
        EXPECT_EQ(circle.GetRadius(), c.radius) << "scale " << c.sx << "," << c.sy;
    }
}

TEST(HZR_SceneNode, ResetRotationReachesTheWholeSubtreeOnly)
{
    HZR_SceneNode root(L"R", nullptr);
    auto* child = new HZR_SceneNode(L"C", &root);
    auto* grandchild = new HZR_SceneNode(L"G", child);
    root.AddChild(child);
    child->AddChild(grandchild);
    for (HZR_SceneNode* n : {static_cast<HZR_SceneNode*>(&root), child, grandchild})
    {
        // Translation, scale and pivot get values that differ from their defaults, so a reset that
        // touched more than the rotation would show.
        HZR_Transform t;
        t.SetRotation(30);
        t.SetTranslation(1, 2, 3);
        t.SetScale(-1, 2, 1);
        t.SetPivot(4, 5, 6);
        n->SetTransform(t);
    }
    // Called on the root alone, the reset has to pass through the child to reach the grandchild.
    root.ResetRotation();
    for (HZR_SceneNode* n : {static_cast<HZR_SceneNode*>(&root), child, grandchild})
    {
        const HZR_Transform t = n->GetTransform();
        EXPECT_EQ(t.GetRotation(), 0.0f);
        EXPECT_EQ(t.GetTranslation(), Vec3(1, 2, 3));
        EXPECT_EQ(t.GetScale(), Vec3(-1, 2, 1));
        EXPECT_EQ(t.GetPivot(), Vec3(4, 5, 6));
    }
}

TEST(HZR_SceneNode, TransformChangesOnlyWhenWrittenBack)
{
    HZR_SceneNode node(L"N", nullptr);
    HZR_Transform copy = node.GetTransform();
    copy.SetTranslation(5, 5, 5);
    // GetTransform's result was edited but not handed back, so the node must still have its
    // initial translation.
    EXPECT_EQ(node.GetTransform().GetTranslation(), Vec3(0, 0, 0));
    node.SetTransform(copy);
    EXPECT_EQ(node.GetTransform().GetTranslation(), Vec3(5, 5, 5));
}

TEST(HZR_SceneNode, DestroysEverySubtreeNodeAndPrimitiveOnce)
{
    // The counters stand outside the block below, so they still exist when the root's destructor
    // runs through the tree.
    int nodes = 0;
    int primitives = 0;
    {
        HZR_SceneNode root(L"R", nullptr);
        root.SetPrimitive(new CountingCircle(primitives));
        auto* a = new CountingNode(nodes, &root);
        a->SetPrimitive(new CountingCircle(primitives));
        auto* a1 = new CountingNode(nodes, a);
        a1->SetPrimitive(new CountingCircle(primitives));
        a->AddChild(a1);
        root.AddChild(a);
        root.AddChild(new CountingNode(nodes, &root));

        // Passing null removes the root's circle at once, so the count is 1 before the tree is
        // gone.
        root.SetPrimitive(nullptr);
        EXPECT_EQ(primitives, 1) << "replacing the primitive deletes the old one";
        EXPECT_EQ(root.GetPrimitive(), nullptr);
    }
    // Three counting nodes existed: a, a1 and the unnamed one; the root is a plain node and is not
    // counted. The circles of a and a1 bring the other count from 1 to 3, and a second deletion
    // would push either count past 3.
    EXPECT_EQ(nodes, 3);
    EXPECT_EQ(primitives, 3);
}

TEST(HZR_SceneNode, EmptyNodeLeavesTheMatrixAsFound)
{
    HZR_SceneNode node(L"N", nullptr);
    RecordingDrawHelper helper;
    // With no primitive and no children, drawing must still pop whatever it pushes.
    node.Draw(2, &helper);
    EXPECT_EQ(helper.stack.size(), 1u);
    EXPECT_EQ(std::wstring(node.GetName()), L"N");
}
