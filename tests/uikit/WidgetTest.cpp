/*
 * Checks layout, drawing, text and input behaviour of the widgets, each test on a fresh scene from
 * the fixture. Most tests build one or two widgets under the panel, change a property or inject
 * input, step a frame and compare the result with numbers worked out by hand. Some results are
 * expected at once and others only after a frame, and the place of the Frame calls marks which.
 * Positions are in UI units around the screen centre.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/Asset.h"
#include "engine/Texture2D.h"
#include "uikit/UIAtlas.h"
#include "uikit/UIButton.h"
#include "uikit/UIDrawCall.h"
#include "uikit/UIFont.h"
#include "uikit/UIInput.h"
#include "uikit/UILabel.h"
#include "uikit/UISlider.h"
#include "uikit/UISprite.h"
#include "uikit/UITextList.h"
#include "uikit/UITextPrinter.h"
#include "uikit/UITexture.h"
#include "uikit/UIToggle.h"
#include "uikit/UITools.h"

namespace uitest {
namespace {

class WidgetTest : public UIFixture {};

TEST_F(WidgetTest, AnchorsFollowAScreenSizeChange) {
    Box* bar = Widget(panelObject, "bar", 0, 0, 10, 10, 0, false);
    // The offsets are left, bottom, right and top, measured from the panel's own edges. The width
    // becomes 1280 - 10 - 10 = 1260 and the height 720 - 20 - 600 = 100. The bottom edge is at
    // -360 + 20 = -340, so the centre lies at y = -290.
    bar->SetAnchor(panelObject->GetTransform(), 10, 20, -10, -600);  // top strip, 10 from sides
    Frame();
    EXPECT_EQ(bar->GetWidth(), 1280 - 20);
    EXPECT_EQ(bar->GetHeight(), 720 - 600 - 20);
    EXPECT_NEAR(bar->GetTransform()->GetLocalPosition().x, 0, 1e-3);
    EXPECT_NEAR(bar->GetTransform()->GetLocalPosition().y, -360 + 20 + 50, 1e-3);

    // At 1080 pixels for 720 units one unit is 1.5 pixels, so the screen is 2400 / 1.5 = 1600
    // units wide. The bar grows to 1580 and keeps its height of 100.
    Screen::SetSize(2400, 1080);  // wider: the root keeps 720 units of height
    Frame();
    EXPECT_EQ(root->GetActiveHeight(), 720);
    EXPECT_EQ(bar->GetWidth(), 1600 - 20);
    EXPECT_EQ(bar->GetHeight(), 100);
    const auto corners = bar->WorldCorners();
    // The left margin of 10 units is 15 pixels on this screen.
    EXPECT_NEAR(camera->WorldToScreenPoint(corners[0]).x, 10 * 1080 / 720.0f, 0.05);
}

TEST_F(WidgetTest, RootScalesByItsStyle) {
    struct Case {
        UIRoot::Scaling style;
        bool fitWidth, fitHeight;
        int screenW, screenH, expected;
    };
    // Fitting the height gives 720. Fitting the width gives 1280 * screenH / screenW, which is
    // 1024 for 1280 x 1024. With both set the larger one wins, so that neither side is cut: 1280
    // against 720 on the square screen, and 720 against 576 on 2400 x 1080. Flexible takes the
    // screen's own height.
    const Case cases[] = {
        {UIRoot::Scaling::Constrained, false, true, 2400, 1080, 720},
        {UIRoot::Scaling::Constrained, true, false, 1280, 1024, 1024},
        {UIRoot::Scaling::Constrained, true, true, 1024, 1024, 1280},
        {UIRoot::Scaling::Constrained, true, true, 2400, 1080, 720},
        {UIRoot::Scaling::Flexible, false, true, 1280, 800, 800},
    };
    for (const Case& c : cases) {
        root->scalingStyle = c.style;
        root->fitWidth = c.fitWidth;
        root->fitHeight = c.fitHeight;
        Screen::SetSize(c.screenW, c.screenH);
        EXPECT_EQ(root->GetActiveHeight(), c.expected) << c.screenW << "x" << c.screenH;
        root->UpdateScale();
        // The camera shows 2 world units of height, so the scale divides 2 by the active height.
        EXPECT_NEAR(rootObject->GetTransform()->GetLocalScale().y, 2.0f / c.expected, 1e-7);
    }
}

TEST_F(WidgetTest, PanelGivesDrawCallsWithRenderQueuesOnceItDraws) {
    UIAtlas* atlas = SceneObject::Create("Atlas")->AddComponent<UIAtlas>();
    auto* a = Widget<UISprite>(panelObject, "a", 0, 0, 10, 10, 1, false);
    auto* b = Widget<UISprite>(panelObject, "b", 0, 0, 10, 10, 2, false);
    auto* label = Widget<UILabel>(panelObject, "label", 0, 0, 10, 10, 3, false);
    a->SetAtlas(atlas);
    b->SetAtlas(atlas);
    SceneObject* topObject = Child(rootObject, "Top");
    UIPanel* top = topObject->AddComponent<UIPanel>();
    top->SetDepth(10);
    auto* over = Widget<UISprite>(topObject, "over", 0, 0, 10, 10, 0, false);
    // Draw calls are built by the frame, so a new widget has none yet.
    EXPECT_EQ(a->GetDrawCall(), nullptr);
    Frame();
    ASSERT_NE(a->GetDrawCall(), nullptr);
    EXPECT_EQ(a->GetDrawCall(), b->GetDrawCall());  // same atlas, consecutive depths
    // Queues count up from 3000 with one per draw call. The two sprites share the first, the label
    // takes the second, and the panel of depth 10 continues at 3002 and does not start over.
    EXPECT_EQ(a->GetDrawCall()->renderQueue, 3000);
    EXPECT_EQ(label->GetDrawCall()->renderQueue, 3001);
    EXPECT_EQ(over->GetDrawCall()->renderQueue, 3002);
    EXPECT_EQ(top->startingRenderQueue, 3002);

    // Moved under the other panel, the widget finds that panel and its queue.
    label->GetTransform()->SetParent(topObject->GetTransform(), false);
    // The panel is found right after the move, but the draw call follows only with the next frame.
    EXPECT_EQ(label->GetPanel(), top);
    Frame();
    EXPECT_EQ(label->GetDrawCall()->panel, top);
}

TEST_F(WidgetTest, LabelPrintsWithTheFontMetricsAndColourMarkup) {
    // The label's font size equals the font's size of 20, so the metrics apply unscaled: 10 per
    // character, 8 for the star, 24 per line.
    auto font = UIFont::FromJson(R"({"size": 20, "lineHeight": 24, "defaultAdvance": 10,
                                      "advances": {"*": 8}})");
    auto* label = Widget<UILabel>(panelObject, "label", 0, 0, 100, 100, 0, false);
    label->SetFont(font);
    label->SetFontSize(20);
    label->SetText("[ff0000ff]ab[-] cd");
    // Markup takes no room: "ab cd" is five characters of 10 each, on one line.
    EXPECT_EQ(label->GetPrintedSize(), Vector2(50, 24));
    auto s = UITextPrinter::Prepare(*label);
    auto glyphs = UITextPrinter::Print(label->GetText(), s);
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_EQ(glyphs[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(glyphs[3].color, Color::White());
    // The index counts the markup too: 10 for the colour tag, 2 for "ab", 3 for the closing tag
    // and 1 for the space.
    EXPECT_EQ(glyphs[3].index, 16);  // "c" in the marked-up text
    EXPECT_EQ(UITextPrinter::StripSymbols(label->GetText()), "ab cd");

    std::vector<Vector3> verts;
    std::vector<int> indices;
    // Each character gives two corners, bottom left and top right. The star starts at 10, after
    // the "a", and ends at 18.
    UITextPrinter::PrintExactCharacterPositions("a*", s, verts, indices);
    ASSERT_EQ(verts.size(), 4u);
    EXPECT_EQ(verts[2], Vector3(10, -24, 0));
    EXPECT_EQ(verts[3], Vector3(18, 0, 0));
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));

    // Wrapping at the label's width: the word that does not fit goes to the next line.
    label->SetText("aaaa bbbb cccc");
    // "aaaa bbbb" needs 90 of the 100 units, and the third word would bring it to 140. The line
    // break takes the place of the space.
    EXPECT_EQ(label->GetProcessedText(), "aaaa bbbb\ncccc");
    label->overflowMethod = UILabel::Overflow::ResizeFreely;
    label->ProcessText();
    // With free resizing the text is not wrapped, so the label grows to 14 characters of 10 each
    // and shrinks to one line in height.
    EXPECT_EQ(label->GetWidth(), 140);
    EXPECT_EQ(label->GetHeight(), 24);
    // Wide characters take the full size.
    EXPECT_EQ(UITextPrinter::CalculatePrintedSize("中文", s).x, 40);
}

// Texts come from the server and fonts from bundles: broken bytes and markup print as text.
TEST_F(WidgetTest, PrinterToleratesMalformedTextAndMetrics) {
    // Each bad byte gives one replacement character: 0xFF can never start a sequence, and 0xC3 is
    // the start of one that breaks off.
    EXPECT_EQ(UITextPrinter::Decode("a\xff\xc3"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(UITextPrinter::Encode(UITextPrinter::Decode("h\xc3\xa9\xe4\xb8\xad")),
              "h\xc3\xa9\xe4\xb8\xad");
    // An unknown tag and one without its closing bracket are kept as text.
    EXPECT_EQ(UITextPrinter::StripSymbols("[zz]a[ff00"), "[zz]a[ff00");
    // The last closing tag has no colour left to end, yet it is removed like the others.
    EXPECT_EQ(UITextPrinter::StripSymbols("[b]x[/b][00ff00]y[-][-]"), "xy");
    // Empty, cut off, not an object, values of the wrong sign or type, and an advance keyed by two
    // characters. Each falls back to size 20 and advance 10.
    for (const char* metrics : {"", "{", "[1,2]", R"({"size": -5, "lineHeight": "x"})",
                                R"({"advances": {"ab": 3, "c": "wide"}})"}) {
        auto font = UIFont::FromJson(metrics);
        EXPECT_EQ(font->size, 20) << metrics;
        EXPECT_EQ(font->Advance('c'), 10) << metrics;
    }
    UITextPrinter::Settings s;
    s.width = 1;  // narrower than any character: one per line, nothing lost
    // Zero sets no limit here, as three lines come out.
    s.maxLines = 0;
    std::string wrapped;
    EXPECT_TRUE(UITextPrinter::WrapText("abc", s, wrapped));
    EXPECT_EQ(wrapped, "a\nb\nc");
}

TEST_F(WidgetTest, TextListKeepsItsLineLimit) {
    auto* label = Widget<UILabel>(panelObject, "log", 0, 0, 400, 60, 0, false);
    auto* list = label->GetSceneObject()->AddComponent<UITextList>();
    // The limit counts paragraphs, not lines, so the fourth Add drops "one".
    list->paragraphHistory = 3;
    for (const char* line : {"one", "two", "three", "four"}) list->Add(line);
    ASSERT_EQ(list->Paragraphs().size(), 3u);
    EXPECT_EQ(list->Paragraphs().front(), "two");
    EXPECT_EQ(label->GetText(), "two\nthree\nfour");  // 60 units hold three 20-unit lines
    list->Add("five\nsix");
    // The new paragraph has two lines. The list now holds four lines in three paragraphs, and the
    // label shows the last three lines.
    EXPECT_EQ(label->GetText(), "four\nfive\nsix");
    list->Clear();
    EXPECT_TRUE(list->Paragraphs().empty());
    EXPECT_EQ(label->GetText(), "");
}

TEST_F(WidgetTest, SliderFollowsThePointerAndReportsChanges) {
    auto* bg = Widget<UISprite>(panelObject, "slider", 0, 0, 200, 20, 0);
    auto* fg = Widget<UISprite>(bg->GetSceneObject(), "fg", 0, 0, 200, 20, 1, false);
    fg->SetPivot(Pivot::Left);
    auto* slider = bg->GetSceneObject()->AddComponent<UISlider>();
    slider->SetForeground(fg);
    int changes = 0;
    slider->onChange.Add([&] { ++changes; });
    Press(-50, 0);
    // The slider spans -100 to 100, so -50 is 50 / 200 = 0.25 of the way, and the foreground gets
    // a quarter of 200.
    EXPECT_NEAR(slider->GetValue(), 0.25f, 1e-4);
    EXPECT_EQ(fg->GetWidth(), 50);
    MoveTo(50, 0);
    EXPECT_NEAR(slider->GetValue(), 0.75f, 1e-4);
    Release(50, 0);
    EXPECT_NEAR(slider->GetValue(), 0.75f, 1e-4);
    // One change for the press and one for the move. Releasing at the same place reports nothing.
    EXPECT_EQ(changes, 2);
    // Three steps allow 0, 0.5 and 1, and 0.8 is nearest to 1.
    slider->numberOfSteps = 3;
    slider->SetValue(0.8f);
    EXPECT_EQ(slider->GetValue(), 1.0f);
}

TEST_F(WidgetTest, ButtonRunsItsClickListAndTintsWithItsDefaultColour) {
    auto* sprite = Widget<UISprite>(panelObject, "btn", 0, 0, 100, 40);
    // Set before the button is added, because the button takes its default colour from the sprite.
    sprite->SetColor({0.2f, 0.4f, 0.6f, 1});
    auto* button = sprite->GetSceneObject()->AddComponent<UIButton>();
    EXPECT_EQ(button->GetDefaultColor(), Color(0.2f, 0.4f, 0.6f, 1));
    std::vector<std::string> j;
    button->onClick.Add([&](SceneObject* o) { j.push_back(o->GetName()); });
    Press(0, 0);
    // The comparison is exact, so the tint must be complete within the single frame of the press.
    EXPECT_EQ(sprite->GetColor(), button->pressed);
    Release(0, 0);
    EXPECT_EQ(j, (std::vector<std::string>{"btn"}));
    button->SetIsEnabled(false);
    player.Step(1);
    // A disabled button must neither run its click list nor lose the disabled tint to the press.
    Click(0, 0);
    EXPECT_EQ(j.size(), 1u);
    EXPECT_EQ(sprite->GetColor(), button->disabledColor);
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOptionOn) {
    auto* a = Widget<UISprite>(panelObject, "a", -100, 0, 50, 50)
                  ->GetSceneObject()
                  ->AddComponent<UIToggle>();
    auto* b = Widget<UISprite>(panelObject, "b", 100, 0, 50, 50)
                  ->GetSceneObject()
                  ->AddComponent<UIToggle>();
    // Toggles with the same group number exclude each other, so clicking b also has to switch a
    // off.
    a->group = b->group = 1;
    a->SetValue(true);
    Click(100, 0);
    EXPECT_FALSE(a->GetValue());
    EXPECT_TRUE(b->GetValue());
    player.Step(1);
    Click(100, 0);  // the option that is on stays on
    EXPECT_TRUE(b->GetValue());
    EXPECT_EQ(UIToggle::GetActiveToggle(1), b);
}

TEST_F(WidgetTest, InputTakesTypedTextWhileSelected) {
    auto* field = Widget<UISprite>(panelObject, "field", 0, 0, 200, 40);
    auto* label = Widget<UILabel>(field->GetSceneObject(), "text", 0, 0, 200, 40, 1, false);
    auto* input = field->GetSceneObject()->AddComponent<UIInput>();
    input->SetLabel(label);
    input->defaultText = "name";
    input->characterLimit = 5;
    std::string submitted;
    input->onSubmit.Add([&] { submitted = input->GetValue(); });
    // Typed before the field is selected, so it must not reach the value and the default text
    // stays.
    Input::InjectText("ignored");
    Frame();
    EXPECT_EQ(label->GetText(), "name");
    Click(0, 0);
    // Six characters, of which the limit keeps five. The "é" counts as one although it takes two
    // bytes in UTF-8.
    Input::InjectText("héllo!");
    Frame();
    EXPECT_EQ(input->GetValue(), "héllo");
    Input::InjectKey(KeyCode::Backspace, true);
    Frame();
    // Backspace goes up and Return goes down before the same step, so that frame only submits,
    // with the "o" already removed.
    Input::InjectKey(KeyCode::Backspace, false);
    Input::InjectKey(KeyCode::Return, true);
    Frame();
    EXPECT_EQ(submitted, "héll");
    EXPECT_EQ(label->GetText(), "héll");
}

TEST_F(WidgetTest, AddChildCopiesUnderTheParentAndFindsThePanel) {
    SceneObject* other = Child(rootObject, "Other");
    UIPanel* otherPanel = other->AddComponent<UIPanel>();
    auto* label = Widget<UILabel>(panelObject, "label", 5, 6, 80, 30, 4, false);
    label->SetText("copy me");
    // The copy keeps text, depth and local position, but its panel must be looked up from the new
    // parent and not carried over from the source.
    SceneObject* copy = UITools::AddChild(other, label->GetSceneObject());
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<UILabel>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetText(), "copy me");
    EXPECT_EQ(copied->GetDepth(), 4);
    EXPECT_EQ(copied->GetPanel(), otherPanel);
    EXPECT_EQ(copy->GetTransform()->GetLocalPosition(), Vector3(5, 6, 0));
    EXPECT_EQ(UITools::FindInParents<UIPanel>(copy), otherPanel);
}

TEST_F(WidgetTest, TextureWidgetTakesATextureOrASizedSlotAndItsUVRect) {
    auto* tex = Widget<UITexture>(panelObject, "bg", 0, 0, 10, 10, 0, false);
    TextureRecord record;
    record.name = "bg01";
    record.width = 200;
    record.height = 100;
    // Adopt takes over the unique_ptr and gives back a plain pointer, so the test has to destroy
    // the texture itself at the end.
    Texture2D* texture = Asset::Adopt(std::make_unique<Texture2D>(record));
    tex->SetMainTexture(texture);
    tex->MakePixelPerfect();
    EXPECT_EQ(tex->GetWidth(), 200);
    EXPECT_EQ(tex->GetHeight(), 100);
    tex->SetUVRect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(tex->GetUVRect(), Rect(0.5f, 0, 0.5f, 1));
    SceneObject* target = SceneObject::Create("render target");
    // The size is passed along because the object cannot supply one. Once the object is destroyed,
    // both the texture and the stored size must read as empty.
    tex->SetMainTexture(target, 320, 180);  // a texture kind without a size of its own
    EXPECT_EQ(tex->GetMainTexture(), target);
    EXPECT_EQ(tex->GetTextureWidth(), 320);
    Object::DestroyImmediate(target);
    EXPECT_EQ(tex->GetMainTexture(), nullptr);
    EXPECT_EQ(tex->GetTextureWidth(), 0);
    Object::DestroyImmediate(texture);
}

TEST_F(WidgetTest, SafeAreaComesFromTheInstalledProvider) {
    EXPECT_EQ(UITools::SafeArea(), Rect(0, 0, 1280, 720));
    UITools::SetSafeAreaProvider([] { return Rect(40, 0, 1200, 720); });
    EXPECT_EQ(UITools::SafeArea(), Rect(40, 0, 1200, 720));
    // The provider is static and the fixture's TearDown does not reset it, so later tests would
    // see the inset. The checks above use EXPECT, so this line is reached even if they fail.
    UITools::SetSafeAreaProvider(nullptr);
    EXPECT_EQ(UITools::SafeArea(), Rect(0, 0, 1280, 720));
}

}  // namespace
}  // namespace uitest
