#pragma once

#include <string>

// Resource sub-path prefixes; each operation returns its prefix followed by the name.
class AssetPathConfig {
public:
    static constexpr const char* _configPath = "Configs/";
    static constexpr const char* _uiPrefabPath = "UIPrefab/";
    static constexpr const char* _mapPath = "Maps/";
    static constexpr const char* _heroPath = "Roles/Heros/";
    static constexpr const char* _monsterPath = "Roles/Monsters/";
    static constexpr const char* _skillPath = "Effect/SkillEffect/";
    static constexpr const char* _mapTerrainPath = "Terrains/";
    static constexpr const char* skillSoundEffectPath = "Sound/SkillSound/";
    static constexpr const char* uiSoundEffectPath = "Sound/UISound/";
    static constexpr const char* bgMusicPath = "Sound/BgMusic/";
    static constexpr const char* UIEFFECT = "Effect/UIEffect";

    static std::string GetConfigPath(const std::string& name) { return _configPath + name; }
    static std::string GetUIPrefabPath(const std::string& name) { return _uiPrefabPath + name; }
    static std::string GetMapPrefabPath(const std::string& name) { return _mapPath + name; }
    static std::string GetHeroPrefabPath(const std::string& name) { return _heroPath + name; }
    static std::string GetMonsterPrefabPath(const std::string& name) { return _monsterPath + name; }
    static std::string GetSkillPrefabPath(const std::string& name) { return _skillPath + name; }
    static std::string GetMapTerrainPath(const std::string& name) { return _mapTerrainPath + name; }
};
