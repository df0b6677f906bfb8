/*
 * Builds small UI trees in code, drives them with pointer events and frames, and compares where
 * the objects end up. Layout tests fill a grid or table and call Reposition; scrolling tests build
 * a clipped list through MakeList, drag or move it, then step frames until its spring has come to
 * rest. Drag and click tests act through the fixture's pointer helpers instead of calling the
 * components' handlers. Coordinates start at the view's centre with y upward, so lower rows have
 * smaller y.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/ComponentRegistry.h"
#include "uikit/SpringPanel.h"
#include "uikit/TweenPosition.h"
#include "uikit/UICenterOnChild.h"
#include "uikit/UIDragDropItem.h"
#include "uikit/UIDragScrollView.h"
#include "uikit/UIEventListener.h"
#include "uikit/UIFields.h"
#include "uikit/UIGrid.h"
#include "uikit/UIPlayTween.h"
#include "uikit/UIScrollView.h"
#include "uikit/UITable.h"

namespace uitest {
namespace {

class ContainerTest : public UIFixture {
protected:
    // A soft-clipped panel 300 x 200 with a scroll view and a grid of `count` items of
    // `w` x `h`, one per line along the movement, starting at the view's top-left.
    void MakeList(UIScrollView::Movement movement, int count, int w, int h) {
        listObject = Child(rootObject, "List");
        list = listObject->AddComponent<UIPanel>();
        list->SetDepth(1);
        list->clipping = UIPanel::Clipping::SoftClip;
        list->clipSoftness = {0, 0};
        list->SetBaseClipRegion({0, 0, 300, 200});
        scroll = listObject->AddComponent<UIScrollView>();
        scroll->movement = movement;
        gridObject = Child(listObject, "Grid");
        grid = gridObject->AddComponent<UIGrid>();
        const bool vertical = movement == UIScrollView::Movement::Vertical;
        grid->cellWidth = static_cast<float>(w);
        grid->cellHeight = static_cast<float>(h);
        // One column for a vertical list; 0 sets no limit, which keeps a horizontal list in a
        // single row.
        grid->maxPerLine = vertical ? 1 : 0;
        // Cells are placed by their centres, so the first is moved in by half an item to touch the
        // view's edge: h = 100 gives y = 50, w = 100 gives x = -100.
        gridObject->GetTransform()->SetLocalPosition(vertical ? Vector3{0, 100 - h / 2.0f, 0}
                                                              : Vector3{-150 + w / 2.0f, 0, 0});
        for (int i = 0; i < count; ++i) {
            Box* item = Widget(gridObject, "Item" + std::to_string(i), 0, 0, w, h, 2);
            item->GetSceneObject()->AddComponent<UIDragScrollView>();
        }
        // Comes after the loop, since Reposition places the children that exist when it is called.
        grid->Reposition();
    }
    SceneObject* listObject = nullptr;
    UIPanel* list = nullptr;
    UIScrollView* scroll = nullptr;
    SceneObject* gridObject = nullptr;
    UIGrid* grid = nullptr;
};

struct GridCase {
    const char* name;
    UIGrid::Arrangement arrangement;
    int maxPerLine;
    Pivot pivot;
    Vector3 first;   // position of the first child
    Vector3 fourth;  // position of the fourth child
    Vector3 last;    // position of the fifth child
};
// Tests show the case by its name.
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class GridTest : public UIFixture, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, RepositionPlacesTheActiveChildrenInCells) {
    const GridCase& c = GetParam();
    SceneObject* g = Child(panelObject, "Grid");
    UIGrid* grid = g->AddComponent<UIGrid>();
    grid->arrangement = c.arrangement;
    grid->maxPerLine = c.maxPerLine;
    grid->pivot = c.pivot;
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    // `hidden` lies between b and c so that counting it would show: d would move from the fourth
    // cell to the fifth, in RowsOfTwo from (100, -50) to (0, -100).
    for (const char* name : {"a", "b", "hidden", "c", "d", "e"}) Child(g, name);
    g->GetTransform()->Find("hidden")->GetSceneObject()->SetActive(false);
    grid->Reposition();
    EXPECT_EQ(g->GetTransform()->Find("a")->GetLocalPosition(), c.first);
    EXPECT_EQ(g->GetTransform()->Find("d")->GetLocalPosition(), c.fourth);
    EXPECT_EQ(g->GetTransform()->Find("e")->GetLocalPosition(), c.last);
}

// Horizontal fills a row first, so the fifth child starts a third row at y = -100; Vertical fills
// a column first, so it starts a third column at x = 200. Pivot::Top centres the block: its
// columns at 0 and 100 shift left by 50, while y stays.
INSTANTIATE_TEST_SUITE_P(Arrangements, GridTest,
                         ::testing::Values(GridCase{"RowsOfTwo",
                                                    UIGrid::Arrangement::Horizontal,
                                                    2,
                                                    Pivot::TopLeft,
                                                    {0, 0, 0},
                                                    {100, -50, 0},
                                                    {0, -100, 0}},
                                           GridCase{"ColumnsOfTwo",
                                                    UIGrid::Arrangement::Vertical,
                                                    2,
                                                    Pivot::TopLeft,
                                                    {0, 0, 0},
                                                    {100, -50, 0},
                                                    {200, 0, 0}},
                                           GridCase{"CentredRowsOfTwo",
                                                    UIGrid::Arrangement::Horizontal,
                                                    2,
                                                    Pivot::Top,
                                                    {-50, 0, 0},
                                                    {50, -50, 0},
                                                    {-50, -100, 0}}),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ContainerTest, TableSizesCellsByTheirWidgets) {
    SceneObject* t = Child(panelObject, "Table");
    UITable* table = t->AddComponent<UITable>();
    table->columns = 2;
    table->padding = {5, 5};
    Widget(t, "a", 0, 0, 100, 20, 0, false)->SetPivot(Pivot::TopLeft);
    Widget(t, "b", 0, 0, 50, 40, 0, false)->SetPivot(Pivot::TopLeft);
    Widget(t, "c", 0, 0, 80, 30, 0, false)->SetPivot(Pivot::TopLeft);
    table->Reposition();
    // The first column is as wide as a (100) and the first row as high as b (40). With 5 of
    // padding on each side of a cell, b starts at 5 + 100 + 5 + 5 = 115 and c at -(5 + 40 + 5 + 5)
    // = -55.
    EXPECT_EQ(t->GetTransform()->Find("a")->GetLocalPosition(), Vector3(5, -5, 0));
    EXPECT_EQ(t->GetTransform()->Find("b")->GetLocalPosition(), Vector3(115, -5, 0));
    EXPECT_EQ(t->GetTransform()->Find("c")->GetLocalPosition(), Vector3(5, -55, 0));
}

// Dragging a list past its end moves it at half speed beyond the end; at the release the
// content springs back so its last item sits at the bottom of the view.
TEST_F(ContainerTest, ScrollViewDraggedPastItsEndSpringsBack) {
    MakeList(UIScrollView::Movement::Vertical, 5, 300, 100);  // 500 tall in a 200 view
    int finished = 0;
    scroll->onDragFinished = [&] { ++finished; };
    Press(0, 60);
    for (int i = 1; i <= 10; ++i) MoveTo(0, 60 + 50.0f * i);  // 500 pixels up
    // The clip offset runs against the content: moving the list up makes its y negative. The
    // regular scroll ends at 500 - 200 = 300, so -300 marks the end, and -500 would be a drag that
    // met no resistance.
    const float beyond = list->GetClipOffset().y;
    EXPECT_LT(beyond, -300.0f);  // past the end ...
    EXPECT_GT(beyond, -500.0f);  // ... but slower there
    Release(0, 560);
    EXPECT_EQ(finished, 1);
    // Gives the spring time to settle and switch itself off. Clip offset and list position then
    // mirror each other, -300 and 300, which keeps the clipped region in place on the screen.
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_NEAR(list->GetClipOffset().y, -300, 0.02);
    EXPECT_NEAR(listObject->GetTransform()->GetLocalPosition().y, 300, 0.02);
    EXPECT_FALSE(listObject->GetComponent<SpringPanel>()->IsEnabled());

    scroll->ResetPosition();  // back to the top-left corner
    EXPECT_NEAR(list->GetClipOffset().y, 0, 1e-3);
}

TEST_F(ContainerTest, CenterOnChildSpringsTheNearestChildToTheCentreAndReports) {
    MakeList(UIScrollView::Movement::Horizontal, 6, 100, 100);
    UICenterOnChild* center = gridObject->AddComponent<UICenterOnChild>();
    int finished = 0;
    center->onFinished = [&] { ++finished; };
    Frame();  // starts: Item1 (x = -150+50+100 = 0) is already at the centre
    ASSERT_NE(center->GetCenteredObject(), nullptr);
    EXPECT_EQ(center->GetCenteredObject()->GetName(), "Item1");
    // Lets the first centring come to rest before the list is moved by hand, so that its spring
    // cannot disturb the move.
    for (int i = 0; i < 60; ++i) Frame();
    // Item3 sits at -100 + 3 * 100 = 200 and so comes to 40; Item2 comes to -60, which is further
    // away.
    scroll->MoveRelative({-160, 0, 0});  // Item3 is now 40 right of the centre
    center->Recenter();
    EXPECT_EQ(center->GetCenteredObject()->GetName(), "Item3");
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_NEAR(list->GetClipOffset().x, 200, 0.02);
    EXPECT_GE(finished, 1);
}

// Writes the drag events it receives to a journal owned by the test. Start and release are then
// handed to the base class, which keeps the normal drag behaviour; while `journal` is null nothing
// is noted.
class DragItem : public UIDragDropItem {
public:
    std::vector<std::string>* journal = nullptr;

protected:
    void OnDragDropStart() override {
        if (journal) journal->push_back("start:" + GetSceneObject()->GetName());
        UIDragDropItem::OnDragDropStart();
    }
    void OnDragDropRelease(SceneObject* surface) override {
        if (journal)
            journal->push_back("release:" + (surface ? surface->GetName() : std::string("none")));
        UIDragDropItem::OnDragDropRelease(surface);
    }
    void OnClone(SceneObject* original) override {
        if (journal) journal->push_back("clone of " + original->GetName());
    }
};

TEST_F(ContainerTest, CloneOnDragLeavesTheSourceAndDropsTheCopy) {
    Box* source = Widget(panelObject, "item", -200, 0, 80, 80, 3);
    Box* slot = Widget(panelObject, "slot", 200, 0, 100, 100, 1);
    (void)slot;
    std::vector<std::string> j;
    ComponentRegistry::Register<DragItem>("DragItem")
        .Field("cloneOnDrag", Inherited<DragItem>(&UIDragDropItem::cloneOnDrag));
    auto* item = source->GetSceneObject()->AddComponent<DragItem>();
    item->cloneOnDrag = true;
    item->journal = &j;
    Press(-200, 0);
    // A move of 20 pixels is past the drag threshold, so it starts the drag and makes the copy.
    MoveTo(-180, 0);
    // The copy is under the parent, named after the source, and follows the pointer.
    SceneObject* copy = panelObject->GetTransform()->Find("item (Clone)")
                            ? panelObject->GetTransform()->Find("item (Clone)")->GetSceneObject()
                            : nullptr;
    ASSERT_NE(copy, nullptr);
    auto* copyItem = copy->GetComponent<DragItem>();
    // Set after the copy was made and its drag began, so the expected journal holds the release
    // alone.
    copyItem->journal = &j;
    MoveTo(200, 0);
    EXPECT_NEAR(copy->GetTransform()->GetLocalPosition().x, 200, 1e-3);  // under the pointer
    EXPECT_EQ(source->GetTransform()->GetLocalPosition(), Vector3(-200, 0, 0));
    // The press has passed to the copy, so the source is no longer held and stays where it was.
    EXPECT_FALSE(item->IsPressed());
    Release(200, 0);
    // The copy is under the pointer too, yet the release names the slot beneath it.
    EXPECT_EQ(j, (std::vector<std::string>{"release:slot"}));
    Frame();
    EXPECT_EQ(panelObject->GetTransform()->Find("item (Clone)"), nullptr);
}

TEST_F(ContainerTest, PlayTweenTriggerPlaysThePositionTweenOnClick) {
    Box* button = Widget(panelObject, "button", 0, 0, 100, 100);
    SceneObject* target = Child(panelObject, "target");
    auto* tp = target->AddComponent<TweenPosition>();
    tp->from = {0, 0, 0};
    tp->to = {100, 0, 0};
    tp->duration = 0.1f;
    // Off at first, so that the target stays still until the click makes UIPlayTween start the
    // tween.
    tp->SetEnabled(false);
    auto* play = button->GetSceneObject()->AddComponent<UIPlayTween>();
    play->SetTweenTarget(target);
    int finished = 0;
    play->onFinished.Add([&] { ++finished; });
    Click(0, 0);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(target->GetTransform()->GetLocalPosition(), Vector3(100, 0, 0));
    EXPECT_EQ(finished, 1);
    // SetValue writes the position at once, with no frame needed.
    tp->SetValue(tp->from);
    EXPECT_EQ(target->GetTransform()->GetLocalPosition(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace uitest
