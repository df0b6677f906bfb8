#include "assets/RandomBundlePathAndNameX.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "assets/UpdateQueries.h"
#include "core/FileTool.h"
#include "core/Logger.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

namespace eng = kiln::engine;

std::string MapFileIn(const std::string& folder) {
    return folder + AssetConst::RandomBundelMapFileName;
}

std::string ToJson(const AssetConst::Dictionary& dic) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : dic) j[key] = value;
    return j.dump();
}

}  // namespace

// --- run time ----------------------------------------------------------------------------

std::unordered_map<std::string, std::string> RandomBundlePathAndNameX::ParseMap(
    const std::string& text) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("RandomBundlePathAndNameX: the map is no JSON: ") +
                                 e.what());
    }
    if (!j.is_object())
        throw std::runtime_error("RandomBundlePathAndNameX: the map is no JSON object");
    std::unordered_map<std::string, std::string> map;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string())
            throw std::runtime_error("RandomBundlePathAndNameX: the map's member " + it.key() +
                                     " is no text");
        map[it.key()] = it.value().get<std::string>();
    }
    return map;
}

void RandomBundlePathAndNameX::GetRandomBudelMapFile() {
    // The installed folder is read as it stands on the platform the shell runs as.
    const std::string text =
        Core::FileTool::GetFileContent(MapFileIn(AssetConst::localStreamURI), "");
    if (text.empty()) {
        _fileDeMappingDic.clear();
        return;
    }
    _fileDeMappingDic = ParseMap(text);
}

std::string RandomBundlePathAndNameX::GetRandomPathByPath(const std::string& path) {
    const auto it = _fileDeMappingDic.find(path);
    return it == _fileDeMappingDic.end() ? path : it->second;
}

// --- build time --------------------------------------------------------------------------

void RandomBundlePathAndNameX::InitBeforeRandom() {
    randomStrList.clear();
    changeFileDic.clear();
    s_usedPaths.clear();
    randomFloderPathList.clear();
    curFolderPath.clear();
    curRandomFileNumInSameDirc = 1;
    curRandomFolderCell = 1;
    const std::string file = AssetConst::RandomBundelPathAndNameStrFile;
    const auto text = Core::FileTool::ReadAllText(file);
    if (!text) {
        eng::Log::Info(" InitBeforeRandom : " + file + " is not exist!");
        return;
    }
    std::string joined = *text;
    for (char& c : joined)
        if (c == '\r' || c == '\t' || c == '\n') c = '|';
    eng::Log::Info(joined);
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('|', start);
        if (end == std::string::npos) end = joined.size();
        std::string word;
        for (std::size_t i = start; i < end; ++i)
            if (joined[i] != ' ') word.push_back(joined[i]);
        start = end + 1;
        if (word.size() <= 1) continue;
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        for (std::size_t i = 1; i < word.size(); ++i)
            word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
        if (std::find(randomStrList.begin(), randomStrList.end(), word) == randomStrList.end())
            randomStrList.push_back(word);
    }
    if (randomStrList.empty())
        eng::Log::Error(" RandomBundlePathAndNameX.InitBeforeRandom 随机的单词列表为空 ！！");
    isReadedMapFileAtCreatApk = false;
}

std::string RandomBundlePathAndNameX::RandomNameByArray() {
    const int count = static_cast<int>(randomStrList.size());
    if (count < 3)
        throw std::runtime_error("RandomBundlePathAndNameX: the word list holds " +
                                 std::to_string(count) +
                                 " words; at least 3 are needed, as its first and last word "
                                 "are never drawn");
    std::string name;
    const int words = eng::Random::Range(1, randomNameMaxNum);
    for (int i = 0; i < words; ++i) {
        if (i > 0) name += "_";
        name += randomStrList[static_cast<std::size_t>(eng::Random::Range(1, count - 1))];
    }
    return name;
}

std::string RandomBundlePathAndNameX::RandomFolderName() {
    --curRandomFolderCell;
    if (curRandomFolderCell < 0) {
        curRandomFolderCell = 0;
        randomFloderPathList.clear();
        const int levels = eng::Random::Range(0, randomFolderFloorMaxNum);
        std::string folder;
        for (int level = 0; level < levels; ++level) {
            folder = folder.empty() ? RandomNameByArray() : folder + "/" + RandomNameByArray();
            randomFloderPathList.push_back(folder);
            const int siblings = eng::Random::Range(0, randomFloderMaxNumInSameDirc);
            for (int i = 0; i < siblings; ++i)
                randomFloderPathList.push_back(folder + "/" + RandomNameByArray());
        }
        curRandomFolderCell = static_cast<std::int32_t>(randomFloderPathList.size()) - 1;
    }
    if (randomFloderPathList.empty() || curRandomFolderCell < 0) return std::string();
    return randomFloderPathList[static_cast<std::size_t>(curRandomFolderCell)];
}

std::string RandomBundlePathAndNameX::GetNewFileNameAndPath(const std::string&) {
    --curRandomFileNumInSameDirc;
    if (curRandomFileNumInSameDirc <= 0) {
        curRandomFileNumInSameDirc = eng::Random::Range(1, randomFileMaxNumInSameDirc);
        curFolderPath.clear();
    }
    std::string folder, path;
    for (int draw = 0;; ++draw) {
        if (draw == maxDrawsPerPath)
            throw std::runtime_error("RandomBundlePathAndNameX: no free random path after " +
                                     std::to_string(maxDrawsPerPath) + " drawings; the word " +
                                     "list (" + std::to_string(randomStrList.size()) +
                                     " words) is too short for " +
                                     std::to_string(changeFileDic.size() + 1) + " bundles");
        const std::string name = RandomNameByArray();
        folder = curFolderPath.empty() ? RandomFolderName() : curFolderPath;
        path = folder.empty() ? name : folder + "/" + name;
        if (!s_usedPaths.count(path)) break;
    }
    if (curFolderPath.empty()) curFolderPath = folder;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string RandomBundlePathAndNameX::RandomPathAndFileName(const std::string& path,
                                                            bool isReCreateMapFile) {
    const auto dot = path.find('.');
    if (dot == std::string::npos)
        throw std::invalid_argument("RandomBundlePathAndNameX: the path " + path +
                                    " has no extension");
    const std::string key = path.substr(0, dot);
    if (!isReadedMapFileAtCreatApk) {
        const std::string stored = MapFileIn(AssetConst::localCacheURI);
        if (!isReCreateMapFile && Core::FileTool::IsExistFile(stored)) {
            const auto text = Core::FileTool::ReadAllText(stored);
            if (!text) throw std::runtime_error("RandomBundlePathAndNameX: can't read " + stored);
            nlohmann::ordered_json j = nlohmann::ordered_json::parse(*text);
            if (!j.is_object())
                throw std::runtime_error("RandomBundlePathAndNameX: " + stored +
                                         " is no JSON object");
            changeFileDic.clear();
            s_usedPaths.clear();
            for (auto it = j.begin(); it != j.end(); ++it) {
                changeFileDic.emplace_back(it.key(), it.value().get<std::string>());
                s_usedPaths.insert(changeFileDic.back().second);
            }
        }
        isReadedMapFileAtCreatApk = true;
    }
    for (const auto& [member, value] : changeFileDic)
        if (member == key) return value;
    if (!isReCreateMapFile) return key;
    std::string random = GetNewFileNameAndPath(key);
    changeFileDic.emplace_back(key, random);
    s_usedPaths.insert(random);
    return random;
}

void RandomBundlePathAndNameX::InitAfterRandom() {
    if (isReadedMapFileAtCreatApk) {
        const std::string file = MapFileIn(AssetConst::localCacheURI);
        if (!Core::FileTool::WriteAllText(file, ToJson(changeFileDic)))
            throw std::runtime_error("RandomBundlePathAndNameX: can't write " + file);
    }
    isReadedMapFileAtCreatApk = false;
    randomStrList.clear();
    changeFileDic.clear();
    s_usedPaths.clear();
}

void RandomBundlePathAndNameX::CreatMapFileToStreamFiles() {
    Core::FileTool::Copy(MapFileIn(AssetConst::localCacheURI),
                         MapFileIn(AssetConst::localStreamURI), true);
}

void RandomBundlePathAndNameX::CreatMapFileToBundel(const std::string& build_time) {
    Core::FileTool::Copy(
        MapFileIn(AssetConst::localCacheURI),
        AssetConst::bundleDir + AssetConst::RandomBundelMapFileName + "_" + build_time, true);
}

bool RandomBundlePathAndNameX::IsExistMapFileInCache() {
    return Core::FileTool::IsExistFile(MapFileIn(AssetConst::localCacheURI));
}

bool RandomBundlePathAndNameX::IsExistMapFileInStreamingAssets() {
    return Core::FileTool::IsExistFile(MapFileIn(AssetConst::localStreamURI));
}

void RandomBundlePathAndNameX::Install() {
    Core::UpdateQueries::GetRandomPathByPath = [](const std::string& path) {
        return GetRandomPathByPath(path);
    };
}

void RandomBundlePathAndNameX::Reset() {
    _fileDeMappingDic.clear();
    randomStrList.clear();
    changeFileDic.clear();
    s_usedPaths.clear();
    isReadedMapFileAtCreatApk = false;
    curFolderPath.clear();
    curRandomFileNumInSameDirc = 1;
    randomFloderPathList.clear();
    curRandomFolderCell = 1;
}
