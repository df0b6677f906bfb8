#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/AssetConst.h"

// The random bundle path map "rbmf_data" of editions that install their bundles under random
// folder and file names made of words of a word list: one JSON object, logical bundle path
// (up to its first '.', such as "lua/lua") -> random path without extension (at most two
// folder levels and a file name, each one or two capitalised words joined by '_'). The
// installed bundle lies at AssetConst::localStreamURI + random path + ".kiln3d".
//
// Run time: the configuration reads the installed map once at start-up
// (GetRandomBudelMapFile) and the bundle loader translates paths (GetRandomPathByPath).
// Build time: a generation run (InitBeforeRandom, one RandomPathAndFileName per bundle,
// InitAfterRandom) draws the random paths and writes the map into the download cache folder;
// the build then copies it into the installed folder. The running shell never calls the build
// half. Main thread only.
class RandomBundlePathAndNameX {
public:
    // Run time: the installed map.
    static inline std::unordered_map<std::string, std::string> _fileDeMappingDic;

    // Build time.
    static inline std::vector<std::string> randomStrList;
    static inline std::int32_t randomFolderFloorMaxNum = 2;
    static inline std::int32_t randomNameMaxNum = 3;
    static inline std::int32_t randomFileMaxNumInSameDirc = 10;
    static inline std::int32_t randomFloderMaxNumInSameDirc = 5;
    // The map being generated, in the order its members were added.
    static inline AssetConst::Dictionary changeFileDic;
    static inline bool isReadedMapFileAtCreatApk = false;
    static inline std::string curFolderPath;
    static inline std::int32_t curRandomFileNumInSameDirc = 1;
    static inline std::vector<std::string> randomFloderPathList;
    static inline std::int32_t curRandomFolderCell = 1;
    // How many drawings GetNewFileNameAndPath makes for one path before it gives up: the free
    // paths of a short word list run out.
    static constexpr int maxDrawsPerPath = 1000;

    // --- run time ---
    // Reads AssetConst::localStreamURI + "rbmf_data"; a missing or empty file leaves the map
    // empty. Throws std::runtime_error for text that is not a JSON object of texts.
    static void GetRandomBudelMapFile();
    // The map's value for a logical path without extension, or the path itself.
    static std::string GetRandomPathByPath(const std::string& path);
    // The members of a map text; throws std::runtime_error when it is no JSON object of texts.
    static std::unordered_map<std::string, std::string> ParseMap(const std::string& text);

    // --- build time ---
    static void InitBeforeRandom();
    // The random path of a bundle path: fresh with `isReCreateMapFile`, else the stored map's
    // (the key itself when it has none). Throws std::invalid_argument for a path without '.'.
    static std::string RandomPathAndFileName(const std::string& path, bool isReCreateMapFile);
    // Draws a random path that no member holds yet (the argument is not used). Throws
    // std::runtime_error once maxDrawsPerPath drawings found none free.
    static std::string GetNewFileNameAndPath(const std::string& filePath);
    // One or two words of the list joined by '_'; the list's first and last words are never
    // drawn. Throws std::runtime_error for a list of fewer than 3 words.
    static std::string RandomNameByArray();
    static std::string RandomFolderName();
    static void InitAfterRandom();
    static void CreatMapFileToStreamFiles();
    static void CreatMapFileToBundel(const std::string& build_time);
    static bool IsExistMapFileInCache();
    static bool IsExistMapFileInStreamingAssets();

    // Answers the bundle loader's and the configuration's questions (Core::UpdateQueries,
    // GameConfig). Called by the shell's start-up.
    static void Install();
    // Forgets the run-time map and every build-time field.
    static void Reset();

private:
    static inline std::unordered_set<std::string> s_usedPaths;
};
