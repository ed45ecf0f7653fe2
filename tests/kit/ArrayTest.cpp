/*
 * Checks the two pointer arrays: HZR_Array, which only stores pointers, and HZR_PointerArray,
 * which also deletes what they point to unless owns is false. Deletions are observed through
 * Tracked, whose destructor writes its name to a shared log. The last test covers indexes outside
 * the array.
 */
#include "HZR_PointerArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Logs its destruction so tests can see what was deleted and in which order.
struct Tracked
{
    Tracked(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~Tracked() { log.push_back(name); }
    // Held by reference, so the vector must outlive every Tracked that logs to it.
    std::vector<std::string>& log;
    std::string name;
};

} // namespace

TEST(HZR_Array, RemoveAtShiftsLaterElementsDown)
{
    int a = 1, b = 2, c = 3;
    HZR_Array<int*> array;
    EXPECT_EQ(array.Count(), 0);
    array.Add(&a);
    array.Add(&b);
    array.Add(&c);
    array.RemoveAt(1);
    ASSERT_EQ(array.Count(), 2);
    EXPECT_EQ(array.Get(0), &a);
    EXPECT_EQ(array.Get(1), &c);
    // Removes the last element, where nothing is left to shift.
    array.RemoveAt(1);
    ASSERT_EQ(array.Count(), 1);
    EXPECT_EQ(array.Get(0), &a);
}

TEST(HZR_Array, AssignCopiesPointersNotObjects)
{
    int a = 1;
    HZR_Array<int*> first;
    first.Add(&a);
    HZR_Array<int*> second;
    second.Add(nullptr);
    second.Add(nullptr);
    // Replaces the old content: two null entries become one pointer to the same a.
    second.Assign(first);
    ASSERT_EQ(second.Count(), 1);
    EXPECT_EQ(second.Get(0), &a);
}

TEST(HZR_PointerArray, DeletesRemovedAndRemainingElementsInIndexOrder)
{
    std::vector<std::string> log;
    {
        HZR_PointerArray<Tracked*> array;
        array.Add(new Tracked(log, "a"));
        array.Add(nullptr);
        array.Add(new Tracked(log, "b"));
        array.Add(new Tracked(log, "c"));
        array.Add(new Tracked(log, "d"));
        // The array is a, null, b, c, d, so index 3 is c, which is deleted at once and not when
        // the array goes.
        array.RemoveAt(3);
        EXPECT_EQ(log, std::vector<std::string>{"c"});
        array.RemoveAt(1); // the null entry
        EXPECT_EQ(array.Count(), 3);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b", "d"}));
}

TEST(HZR_PointerArray, NonOwningArrayDeletesNothing)
{
    std::vector<std::string> log;
    Tracked kept(log, "kept");
    {
        HZR_PointerArray<Tracked*> array;
        // kept lives on the stack, so deleting it through the array would be undefined behaviour.
        // RemoveAt and the second Add cover both removal and the array's own destruction.
        array.owns = false;
        array.Add(&kept);
        array.RemoveAt(0);
        array.Add(&kept);
    }
    {
        HZR_Array<Tracked*> plain;
        plain.Add(&kept);
    }
    EXPECT_TRUE(log.empty());
}

TEST(HZR_ArrayDeathTest, IndexOutsideTheArrayStopsTheProcess)
{
    HZR_PointerArray<int*> array;
    array.Add(nullptr);
    // A death test runs its statement in a child process, so the array here still holds one entry
    // for the next check. The index equal to the count is the first one past the end.
    EXPECT_DEATH(array.Get(1), "index 1 out of range \\(count 1\\)");
    EXPECT_DEATH(array.RemoveAt(-1), "index -1 out of range \\(count 1\\)");
}
