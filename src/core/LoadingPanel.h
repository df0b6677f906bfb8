#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

#include "engine/Texture2D.h"
#include "uikit/UILabel.h"
#include "uikit/UIProgressBar.h"
#include "uikit/UISprite.h"
#include "uikit/UITexture.h"

// The loading screen of the update, the component on the template "MAIN/UI_LoadPanel": a
// progress bar with a turning highlight, the current and the new resource version, a state
// line, an optional background or effect chosen by the app configuration with rotating
// backgrounds, and two hidden tap zones for testers (switch all logging on; forget the address
// override files). The update front end creates it, feeds it and destroys it.
//
// The widgets are found below the component's object by these paths (a missing one is skipped):
//   trsContent/slider             progress bar (UIProgressBar or UISlider)
//   trsContent/slider/highlight   the turning highlight, with its UISprite
//   trsContent/version            UILabel, the current version; its child "version" is the
//                                 log tap zone
//   trsContent/newVersion         UILabel, the new version; its child "version" is the clear
//                                 tap zone
//   trsContent/timeVersion        UILabel, the package's build time
//   trsContent/stateDes           UILabel, the state line
//   bg                            UITexture, the background
//   trsContent/ui_loading_A       the default loading effect
class LoadingPanel : public kiln::engine::Component {
public:
    static void Register();

    // Seconds since 1970 on the wall clock; the rotation of the backgrounds runs on it. The
    // shell's start-up sets the system clock; null means the system clock too.
    using Clock = std::function<double()>;
    static void SetClock(Clock clock);
    static double Now();

    static inline std::string BackEffectPath = "ui_loading_A";
    static constexpr const char* defaultBgTex = "LoadBg/bg01";

    // True hides the version labels and the state line, false shows them.
    void SetNormalLoader(bool normalLoader);
    bool IsNormalLoader() const { return _normalLoader; }
    void SetSliderValue(float v);
    void SetVersion(const std::string& ver, const std::string& newVer);
    // The current version as the panel shows it: its first part is the new version's when the
    // two differ there.
    static std::string ShownVersion(const std::string& ver, const std::string& newVer);
    void SetLoading(const std::string& text);
    void SetState(int state);
    void StartChange();
    // One frame of the background rotation (the component's per-frame step).
    void RotateBackground();

    // The two hidden tap zones' handlers (the zones' clicks call them).
    void OnClick_currVersionTip();
    void OnClick_newVersionTip();

    bool isStart = false;
    double timeSpan = 0;
    int imgTotal = 5;
    int curImgIdx = 0;
    double showTime = 5;
    bool isLog = false;
    bool isClear = false;
    int logCount = 0;
    int clearCount = 0;

    // The widgets found (null when the template lacks them).
    kiln::uikit::UIProgressBar* slider() const { return _slider.Get(); }
    kiln::engine::Transform* highlight() const { return _highlight.Get(); }
    kiln::uikit::UISprite* highlightSprite() const { return _highlightSprite.Get(); }
    kiln::uikit::UILabel* version() const { return _version.Get(); }
    kiln::uikit::UILabel* newVersion() const { return _newVersion.Get(); }
    kiln::uikit::UILabel* timeVersion() const { return _timeVersion.Get(); }
    kiln::uikit::UILabel* stateDes() const { return _stateDes.Get(); }
    kiln::uikit::UITexture* bg() const { return _bg.Get(); }
    kiln::engine::Transform* loadEffect() const { return _loadEffect.Get(); }
    // The background texture in use, empty for none.
    const std::string& TexturePath() const { return _texturePath; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FindWidgets();
    void SetUpZone(kiln::uikit::UILabel* label, float centreY, bool logZone);

    bool _normalLoader = false;
    kiln::engine::Handle<kiln::uikit::UIProgressBar> _slider;
    kiln::engine::Handle<kiln::uikit::UISprite> _highlightSprite;
    kiln::engine::Handle<kiln::uikit::UILabel> _version, _newVersion, _timeVersion, _stateDes;
    kiln::engine::Handle<kiln::uikit::UITexture> _bg;
    kiln::engine::Handle<kiln::engine::Transform> _highlight, _loadEffect;
    std::string _texturePath;
    std::vector<kiln::engine::Handle<kiln::engine::Texture2D>> launchTexture;
};
