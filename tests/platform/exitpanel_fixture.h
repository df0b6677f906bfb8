#pragma once

// The quit-confirmation panel's template as a package carries it: "UI_ExitPanel" in the bundle
// "main/ui_exitpanel", with its ExitPanel component, two buttons with event listeners and the
// label at "trsContent/txt_label". Written into the asset cache; taken away with the loader's
// and the facade's caches when the fixture goes.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "support/BundleBuilder.h"
#include "uikit/UIEventListener.h"
#include "uikit/UILabel.h"

namespace androidtest {

class ExitPanelTemplate {
public:
    static constexpr const char* TEMPLATE_TEXT = "Leave the game?";

    ExitPanelTemplate() {
        m_useUpdate = Core::AssetMgr::useUpdate;
        Core::AssetMgr::useUpdate = true;
        // A bundle the loader found missing before is looked for again.
        Core::AssetMgr::instance()->ClearNotExistFiles();
        using nlohmann::json;
        const auto component = [](const char* type, json fields = json::object()) {
            json c = json::object();
            c["type"] = type;
            c["fields"] = std::move(fields);
            return c;
        };
        const auto object = [](const char* name, json components, json children = json::array()) {
            json o = json::object();
            o["name"] = name;
            o["components"] = std::move(components);
            o["children"] = std::move(children);
            return o;
        };
        json panelFields = json::object();
        panelFields["btnOk"] = "btnOk";
        panelFields["btnCancle"] = "btnCancle";
        json labelFields = json::object();
        labelFields["text"] = TEMPLATE_TEXT;
        json label = object("txt_label", json::array({component("UILabel", labelFields)}));
        json content = object("trsContent", json::array(), json::array({label}));
        const json panel =
            object("UI_ExitPanel", json::array({component("ExitPanel", panelFields)}),
                   json::array({object("btnOk", json::array({component("UIEventListener")})),
                                object("btnCancle", json::array({component("UIEventListener")})),
                                content}));
        kiln::test::BundleBuilder b("main/ui_exitpanel");
        b.Template("ui_exitpanel", panel);
        m_file = std::filesystem::path(AssetConst::localCacheURI) / "main/ui_exitpanel.kiln3d";
        std::filesystem::create_directories(m_file.parent_path());
        b.WriteTo(m_file);
    }
    ~ExitPanelTemplate() {
        Core::Utilities::Resourcer::ClearCacheAll();
        Core::Utilities::Resourcer::Clear();
        Core::AssetMgr::instance()->Clear();
        std::error_code ec;
        std::filesystem::remove(m_file, ec);
        Core::AssetMgr::useUpdate = m_useUpdate;
    }
    // Removes the bundle, so the next instantiation fails.
    void Remove() const {
        std::error_code ec;
        std::filesystem::remove(m_file, ec);
    }

    static kiln::engine::SceneObject* Child(kiln::engine::SceneObject* panel, const char* path) {
        auto* t = panel ? panel->GetTransform()->Find(path) : nullptr;
        return t ? t->GetSceneObject() : nullptr;
    }
    static void Click(kiln::engine::SceneObject* panel, const char* button) {
        Child(panel, button)->GetComponent<kiln::uikit::UIEventListener>()->OnClick();
    }
    static std::string Label(kiln::engine::SceneObject* panel) {
        return Child(panel, "trsContent/txt_label")
            ->GetComponent<kiln::uikit::UILabel>()
            ->GetText();
    }

private:
    std::filesystem::path m_file;
    bool m_useUpdate = false;
};

}  // namespace androidtest
