#include "core/LoadingPanel.h"

#include <chrono>

#include "assets/AssetConst.h"
#include "assets/Resourcer.h"
#include "core/AppConfigInfo.h"
#include "core/AssetsBehaviour.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/StringUtil.h"
#include "engine/BoxCollider.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "presentation/ui/UIUtil.h"
#include "uikit/UIEventListener.h"
#include "update/VersionMgr.h"

namespace eng = kiln::engine;
namespace ui = kiln::uikit;
using Core::Utilities::UIUtil;

namespace {
LoadingPanel::Clock& TheClock() {
    static LoadingPanel::Clock clock;
    return clock;
}

template <class T>
eng::Handle<T> Widget(eng::SceneObject* root, const char* path) {
    eng::Transform* t = root->GetTransform()->Find(path);
    if (!t) return {};
    T* c = t->GetSceneObject()->GetComponent<T>();
    return c ? eng::Handle<T>(c) : eng::Handle<T>();
}

void ShowObject(eng::Component* c, bool show) {
    if (c) c->GetSceneObject()->SetActive(show);
}
}  // namespace

void LoadingPanel::Register() {
    eng::ComponentRegistry::Register<LoadingPanel>("LoadingPanel");
}

void LoadingPanel::SetClock(Clock clock) {
    TheClock() = std::move(clock);
}

double LoadingPanel::Now() {
    if (TheClock()) return TheClock()();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void LoadingPanel::FindWidgets() {
    eng::SceneObject* root = GetSceneObject();
    _slider = Widget<ui::UIProgressBar>(root, "trsContent/slider");
    if (eng::Transform* h = root->GetTransform()->Find("trsContent/slider/highlight")) {
        _highlight = eng::Handle<eng::Transform>(h);
        if (auto* sprite = h->GetSceneObject()->GetComponent<ui::UISprite>())
            _highlightSprite = eng::Handle<ui::UISprite>(sprite);
    }
    _version = Widget<ui::UILabel>(root, "trsContent/version");
    _newVersion = Widget<ui::UILabel>(root, "trsContent/newVersion");
    _timeVersion = Widget<ui::UILabel>(root, "trsContent/timeVersion");
    _stateDes = Widget<ui::UILabel>(root, "trsContent/stateDes");
    _bg = Widget<ui::UITexture>(root, "bg");
}

void LoadingPanel::Awake() {
    FindWidgets();
    eng::Transform* effect = GetSceneObject()->GetTransform()->Find("trsContent/ui_loading_A");
    _loadEffect = effect ? eng::Handle<eng::Transform>(effect) : eng::Handle<eng::Transform>();
    _texturePath.clear();

    const std::optional<LoadBgInfo> entry = AppConfigInfo::Instance()->GetGameBgInfo();
    if (!entry) return;  // the template's own look
    if (entry->Type() == 1) {
        if (ui::UITexture* widget = bg()) {
            std::string path = entry->Path();
            eng::Texture2D* texture = UIUtil::GetTexture(path);
            if (!texture) {
                path = defaultBgTex;
                texture = UIUtil::GetTexture(path);
            }
            _texturePath = path;
            widget->SetMainTexture(texture);
            ShowObject(widget, true);
            if (_loadEffect) _loadEffect->GetSceneObject()->SetActive(false);
        }
    } else {
        ShowObject(bg(), false);
        if (entry->Type() == 2) {
            eng::SceneObject* made = Core::Utilities::Resourcer::Get(
                "Effect/UIEffect", entry->Path(), GetSceneObject()->GetTransform());
            if (_loadEffect) _loadEffect->GetSceneObject()->SetActive(made == nullptr);
        }
        if (!_loadEffect)
            Core::Utilities::Resourcer::Get("Effect/UIEffect", BackEffectPath,
                                            GetSceneObject()->GetTransform());
    }
    if (ui::UILabel* label = timeVersion())
        label->SetText(Core::VersionMgr::instance()->GetVersionTime());
    StartChange();
}

void LoadingPanel::StartChange() {
    if (imgTotal <= 0) return;
    launchTexture.assign(static_cast<size_t>(imgTotal), {});
    for (int i = 1; i < imgTotal; ++i)
        if (eng::Texture2D* t = UIUtil::GetTexture("LoadBg/loadingbg" + std::to_string(i)))
            launchTexture[static_cast<size_t>(i)] = eng::Handle<eng::Texture2D>(t);
    timeSpan = Now();
    curImgIdx = 0;
    isStart = true;
}

void LoadingPanel::Update() {
    RotateBackground();
}

void LoadingPanel::RotateBackground() {
    if (!isStart) return;
    const double now = Now();
    if (now - timeSpan < showTime) return;
    timeSpan = now;
    if (curImgIdx > 0 && curImgIdx < static_cast<int>(launchTexture.size()))
        if (ui::UITexture* widget = bg())
            widget->SetMainTexture(launchTexture[static_cast<size_t>(curImgIdx)].Get());
    curImgIdx = curImgIdx + 1 > imgTotal - 1 ? 0 : curImgIdx + 1;
}

void LoadingPanel::Start() {
    eng::Log::Info("LoadingPanel:Start()");
    if (!AssetsBehaviour::TesterTapsOpen()) return;  // no tester zones for players
    SetUpZone(version(), 40, true);
    SetUpZone(newVersion(), -20, false);
}

void LoadingPanel::SetUpZone(ui::UILabel* label, float centreY, bool logZone) {
    if (!label) return;
    eng::Transform* child = label->GetSceneObject()->GetTransform()->Find("version");
    if (!child) return;
    eng::SceneObject* zone = child->GetSceneObject();
    auto* box = zone->GetComponent<eng::BoxCollider>();
    if (!box) box = zone->AddComponent<eng::BoxCollider>();
    box->SetCenter({0, centreY, 0});
    box->SetSize({400, 40, 20});
    eng::Handle<LoadingPanel> self(this);
    ui::UIEventListener::Get(zone)->onClick.Add([self, logZone](eng::SceneObject*) {
        if (LoadingPanel* panel = self.Get()) {
            if (logZone)
                panel->OnClick_currVersionTip();
            else
                panel->OnClick_newVersionTip();
        }
    });
}

void LoadingPanel::OnClick_currVersionTip() {
    ++logCount;
    eng::Log::Info("LoadingPanel.OnClick_currVersionTip() logCount = " + std::to_string(logCount));
    if (logCount < 3) return;
    if (GameConfig* config = GameConfig::instance()) config->SetAllLogStatus(true);
    eng::Log::Info("LoadingPanel.OnClick_currVersionTip() isLog = true");
    isLog = true;
}

void LoadingPanel::OnClick_newVersionTip() {
    ++clearCount;
    eng::Log::Info("LoadingPanel.OnClick_newVersionTip() clearCount = " +
                   std::to_string(clearCount));
    if (clearCount < 3) return;
    isClear = true;
    for (const char* file : {"hostURL.txt", "sourcesUpdateURL.txt", "versionFileURL.txt"}) {
        const std::string path = AssetConst::localCacheURI + file;
        if (Core::FileTool::IsExistFile(path)) Core::FileTool::DeleteFile(path);
    }
}

void LoadingPanel::SetNormalLoader(bool normalLoader) {
    _normalLoader = normalLoader;
    ShowObject(version(), !normalLoader);
    ShowObject(newVersion(), !normalLoader);
    ShowObject(stateDes(), !normalLoader);
}

void LoadingPanel::SetSliderValue(float v) {
    if (ui::UIProgressBar* bar = slider()) bar->SetValue(v);
    if (eng::Transform* h = highlight()) h->SetLocalEulerAngles({0, 0, -360.0f * v});
    if (ui::UISprite* sprite = highlightSprite()) sprite->SetAlpha(v > 0.1f ? 1.0f : v * 10.0f);
}

std::string LoadingPanel::ShownVersion(const std::string& ver, const std::string& newVer) {
    std::vector<std::string> a = StringUtil::Split(ver, '.');
    const std::vector<std::string> b = StringUtil::Split(newVer, '.');
    if (a.size() == 3 && b.size() == 3 && a[0] != b[0]) {
        a[0] = b[0];
        return a[0] + "." + a[1] + "." + a[2];
    }
    return ver;
}

void LoadingPanel::SetVersion(const std::string& ver, const std::string& newVer) {
    const std::string shown = ShownVersion(ver, newVer);
    if (ui::UILabel* label = version()) label->SetText(shown);
    if (ui::UILabel* label = newVersion()) label->SetText(newVer);
}

void LoadingPanel::SetLoading(const std::string& text) {
    if (ui::UILabel* label = stateDes()) label->SetText(text);
}

void LoadingPanel::SetState(int state) {
    const bool decode = state == static_cast<int>(Core::VersionMgr::UpdateState::deCodeApp);
    ShowObject(version(), !decode);
    ShowObject(newVersion(), !decode);
    const bool check = Core::VersionMgr::instance()->deliverStatus() ==
                       EDeliverServerStatus::EDeliverServerStatus_Check;
    ShowObject(slider(), !check);
}

void LoadingPanel::OnDestroy() {
    if (!_texturePath.empty()) UIUtil::RecycleTexture(_texturePath);
    _texturePath.clear();
    _slider = {};
    _highlightSprite = {};
    _version = _newVersion = _timeVersion = _stateDes = {};
    _bg = {};
    _highlight = _loadEffect = {};
    launchTexture.clear();
}
