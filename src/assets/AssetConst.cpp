/*
 * Holds the process-wide asset settings and answers what kind of asset a path is, where it lives
 * and how small lists are written as text. A namespace-scope initialiser runs Reset() at program
 * start, and Reset() ends in Init(), which derives the folder fields from the application paths; a
 * later Init() refreshes only the paths and PHY_LAYER. One table of kinds and folder prefixes
 * feeds both lookup directions. The update texts are read through Split() and Field(), which turn
 * a missing field into an exception. The random name makers draw from a word list that is read on
 * first use and kept until Reset().
 */
#include "assets/AssetConst.h"

#include <cctype>
#include <fstream>
#include <random>
#include <stdexcept>
#include <unordered_set>

#include "core/Logger.h"

// These definitions must stay above kInitialised: objects in one source file are initialised in
// order, and Reset() assigns to the strings and vectors.
std::string AssetConst::localCacheURI;
std::string AssetConst::www_localCacheURI;
std::string AssetConst::localStreamURI;
std::string AssetConst::www_localStreamURI;
std::string AssetConst::procedureExtension;
std::string AssetConst::bundleDir;
std::string AssetConst::updateDir;
std::string AssetConst::appSplitFileDirWithNoSeparator;
std::string AssetConst::appSplitFileDir;
std::string AssetConst::RandomBundelPathAndNameStrFile;
std::string AssetConst::RandomBundelMapFileName;
std::string AssetConst::app_game_build_config;
// Reset() assigns the switches again at program start, so a new default only takes effect when it
// is changed there too.
bool AssetConst::appSplit = true;
bool AssetConst::usePCAssets = false;
bool AssetConst::app_stream_lz4 = true;
bool AssetConst::is_use_cdn_in_aab = false;
std::string AssetConst::update_upk_compress_mode;
std::string AssetConst::app_splite_compress_mode;
int AssetConst::SPLIT_NUM = 2;
bool AssetConst::isNeedAppConfig = false;
bool AssetConst::isChangeBundlePathAndName = false;
bool AssetConst::isRandomBundelFilePathAndName = false;
std::string AssetConst::breakAppUpkName;
std::string AssetConst::isLoadedAppBreakKey;
std::string AssetConst::loadConstRecord;
bool AssetConst::IOS_Assets_ChangeSize = false;
bool AssetConst::IOS_Assets_ChangeName = false;
bool AssetConst::IOS_Assets_UseXXtea = false;
bool AssetConst::IOS_Assets_MaJiaBao = false;
std::string AssetConst::XXTeaKeyStr;
bool AssetConst::isUseNewAPI = false;
int AssetConst::PHY_LAYER = 0;
// Exact paths that IsAppSources() accepts besides its built-in prefixes.
std::vector<std::string> AssetConst::preloadFiles;
std::vector<std::string> AssetConst::stayMemery;
std::string AssetConst::wordListTxt;
// An unset optional means "not loaded yet"; a file without lines still counts as loaded.
std::optional<std::vector<std::string>> AssetConst::wordList;
// One less than the number of loaded lines, and the exclusive upper bound of the index
// GetOneWord() draws.
int AssetConst::wordLength = 0;

namespace {

// Computes the start values from the default application paths when the program starts.
const bool kInitialised = (AssetConst::Reset(Core::AppPaths::Get()), true);

// Created and seeded on the first draw, then shared by all the name makers.
std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

// Bounds-checked access for the text readers. The result refers into the caller's vector, so with
// a temporary from Split() it must be used or copied within the same expression.
const std::string& Field(const std::vector<std::string>& fields, size_t i) {
    if (i >= fields.size())
        throw std::out_of_range("Index was outside the bounds of the array: field " +
                                std::to_string(i));
    return fields[i];
}

// Reversed by Split() except for the empty list, which gives the same empty text as a list holding
// one empty string.
std::string Join(const std::vector<std::string>& list, char sep) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += sep;
        out += list[i];
    }
    return out;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    // When s is shorter than the prefix, compare() looks at what is there and reports a
    // difference, so no length check is needed.
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string CutBeforeLastSlash(const std::string& path) {
    size_t p = path.rfind('/');
    return p == std::string::npos ? path : path.substr(0, p);
}

// Capitalises the first letter and each letter right after white space, and lowers the rest.
// Digits and punctuation do not start a new word: "HELLO wide-open" becomes "Hello Wide-open".
std::string TitleCase(const std::string& word) {
    std::string out = word;
    bool start = true;
    for (char& c : out) {
        // The character functions are undefined for negative values, which a plain char may hold
        // for bytes above 127.
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
            start = false;
        } else {
            start = std::isspace(u) != 0;
        }
    }
    return out;
}

std::string LowerCase(const std::string& word) {
    std::string out = word;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Safe to repeat: each field is assigned from the arguments, never appended to. An already loaded
// word list stays in use even if wordListTxt changes here.
void AssetConst::Init(const Core::AppPaths& paths, int phyLayerNumber) {
    (void)kInitialised;
    const std::string& data = paths.dataPath;
    localCacheURI = paths.persistentDataPath + "/assets/";
    www_localCacheURI = std::string(ABSOLUTE_LOCAL_FILE) + localCacheURI;
    localStreamURI = paths.streamingAssetsPath + PLATFROM_DIR;
    // The streaming-files folder is already a URL where the platform needs one (Android).
    www_localStreamURI = paths.streamingAssetsPath + PLATFROM_DIR;
    // With a data path of "/app/Assets" this gives "/app/Bundle/and/", a sibling of the data
    // folder.
    bundleDir = CutBeforeLastSlash(data) + BUNDLEED + PLATFROM_DIR;
    updateDir = CutBeforeLastSlash(data) + "/Update/and/";
    appSplitFileDirWithNoSeparator = data + "/../app_file_dir";
    appSplitFileDir = appSplitFileDirWithNoSeparator + "/";
    RandomBundelPathAndNameStrFile = data + "/Editor/ChangeClassTool/wordList.txt";
    wordListTxt = data + "/Editor/ChangeClassTool/wordList.txt";
    // Turns a layer number into a one-bit mask: 8 gives 256. Numbers outside 0 to 30 give 0, which
    // keeps the shift out of the sign bit.
    PHY_LAYER = (phyLayerNumber >= 0 && phyLayerNumber < 31) ? (1 << phyLayerNumber) : 0;
}

void AssetConst::Reset(const Core::AppPaths& paths, int phyLayerNumber) {
    procedureExtension = ".apk";
    RandomBundelMapFileName = "rbmf_data";
    app_game_build_config = "app_game_build_config";
    appSplit = true;
    usePCAssets = false;
    app_stream_lz4 = true;
    is_use_cdn_in_aab = false;
    update_upk_compress_mode = "lz4";
    app_splite_compress_mode = "lz4";
    SPLIT_NUM = 2;
    isNeedAppConfig = false;
    isChangeBundlePathAndName = false;
    isRandomBundelFilePathAndName = false;
    breakAppUpkName = "appSpliteUpk_Break";
    isLoadedAppBreakKey = "isLoadedAppBreak";
    loadConstRecord = "loadConstRecord";
    IOS_Assets_ChangeSize = IOS_Assets_ChangeName = IOS_Assets_UseXXtea = IOS_Assets_MaJiaBao =
        false;
    XXTeaKeyStr.clear();
    isUseNewAPI = false;
    preloadFiles.clear();
    stayMemery = {"roles/m_d_c_001", "roles/m_g_c_001", "roles/f_s_c_001", "roles/f_j_c_001"};
    // Makes the next InitWordList() read the file again, from the path that Init() sets below.
    wordList.reset();
    wordLength = 0;
    Init(paths, phyLayerNumber);
}

// Each kind except def has one row. The closing slash keeps prefixes apart, and no folder begins
// another, so a path matches at most one row and the row order does not affect lookups.
const std::vector<std::pair<AssetType, std::string>>& AssetConst::_assets() {
    static const std::vector<std::pair<AssetType, std::string>> table = {
        {AssetType::font, "font/"},
        {AssetType::appSources, "main/"},
        {AssetType::comUITexture, "comuitextures/"},
        {AssetType::comAtla, "comatlas/"},
        {AssetType::uiModule, "gui/"},
        {AssetType::shader, "shader/"},
        {AssetType::comTexture, "comtextures/"},
        {AssetType::common, "common/"},
        {AssetType::effect, "effect/"},
        {AssetType::equ, "equip/"},
        {AssetType::role, "roles/"},
        {AssetType::scene, "scenes/"},
        {AssetType::prefab, "prefabs/"},
        {AssetType::texture, "texture/"},
        {AssetType::terrain, "terrains/"},
        {AssetType::sound, "sound/"},
        {AssetType::lua, "lua/"},
        {AssetType::cfg, "config/"},
        {AssetType::anim, "animations/"},
        {AssetType::video, "video/"},
    };
    return table;
}

std::string AssetConst::GetAssetDir(AssetType t) {
    for (const auto& [type, folder] : _assets())
        if (type == t) return folder;
    throw std::out_of_range("The given key was not present in the dictionary: AssetType " +
                            std::to_string(static_cast<int>(t)));
}

// The match is case-sensitive and needs the slash: "font/a" is font, while "font" alone is def.
AssetType AssetConst::GetAssetType(const std::string& path) {
    for (const auto& [type, folder] : _assets())
        if (StartsWith(path, folder)) return type;
    return AssetType::def;
}

std::vector<AssetType> AssetConst::GetAllType() {
    std::vector<AssetType> all;
    // The bounds mirror the enum, so a kind numbered 21 would need a higher limit here as well as
    // a row in _assets().
    for (int v = 1; v <= 20; ++v) all.push_back(static_cast<AssetType>(v));
    return all;
}

// The same five kinds that CanUnLoadAsset() refuses to unload; keep the two lists in step.
const std::vector<AssetType>& AssetConst::GetPreloadType() {
    static const std::vector<AssetType> preload = {AssetType::shader, AssetType::comAtla,
                                                   AssetType::comUITexture, AssetType::comTexture,
                                                   AssetType::common};
    return preload;
}

// Together with GetComOutUI() this covers the preload kinds plus font, with no kind in both lists.
std::vector<AssetType> AssetConst::GetComUI() {
    return {AssetType::font, AssetType::comAtla, AssetType::comUITexture};
}

std::vector<AssetType> AssetConst::GetComOutUI() {
    return {AssetType::shader, AssetType::comTexture, AssetType::common};
}

bool AssetConst::IsPackBundle(AssetType t) {
    return t == AssetType::lua || t == AssetType::font || t == AssetType::shader ||
           t == AssetType::common;
}

// Decides by folder alone, so a path outside the known folders is def and may be unloaded.
bool AssetConst::CanUnLoadAsset(const std::string& path) {
    switch (GetAssetType(path)) {
        case AssetType::shader:
        case AssetType::comUITexture:
        case AssetType::comAtla:
        case AssetType::comTexture:
        case AssetType::common:
            return false;
        default:
            return true;
    }
}

bool AssetConst::HasReferBundle(AssetType t) {
    return !(t == AssetType::lua || t == AssetType::texture || t == AssetType::sound ||
             t == AssetType::terrain || t == AssetType::anim);
}

bool AssetConst::InResoures(AssetType t) {
    return t == AssetType::font || t == AssetType::appSources;
}

// Compares without the slash, so it accepts more than the kind-based overload: "fonts/a" passes
// here, though GetAssetType() calls it def.
bool AssetConst::InResoures(const std::string& path) {
    return StartsWith(path, "font") || StartsWith(path, "main");
}

// Built-in words match as prefixes, but entries of preloadFiles must equal the whole path.
bool AssetConst::IsAppSources(const std::string& path) {
    static const char* kWords[] = {"font",   "main", "comUITextures", "comAtlas", "comTextures",
                                   "shader", "lua",  "common",        "config"};
    for (const char* w : kWords)
        if (StartsWith(path, w)) return true;
    for (const std::string& p : preloadFiles)
        if (p == path) return true;
    return false;
}

// Cuts at the first underscore, so "city_01_a" gives "city"; a name without one is its own group.
std::string AssetConst::GetSceneGroup(const std::string& sceneName) {
    size_t p = sceneName.find('_');
    return p == std::string::npos ? sceneName : sceneName.substr(0, p);
}

std::string AssetConst::GetSceneCom(const std::string& group) {
    return group + "_com";
}

std::string AssetConst::GetAppSpliteUpkPath(int appVersion) {
    return "appSpliteUpk" + std::to_string(appVersion);
}

// The result is never empty: an empty text gives one empty piece, so field 0 can be read from any
// text.
std::vector<std::string> AssetConst::Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = text.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, p - start));
        start = p + 1;
    }
}

// Writes field 1 with its leading separator, ready to append to the app number. "3" followed by
// SetCurrentNumber(7) and SetUpdate({"a","b"}) reads "3;7;a,b".
std::string AssetConst::SetCurrentNumber(int n) {
    return ";" + std::to_string(n);
}

std::string AssetConst::SetUpdate(const std::vector<std::string>& list) {
    return ";" + Join(list, ',');
}

std::string AssetConst::GetCurrentAppNumer(const std::string& text) {
    return Field(Split(text, ';'), 0);
}

std::string AssetConst::GetCurrentNumber(const std::string& text) {
    return Field(Split(text, ';'), 1);
}

// Reads field 2 of that text: "3;7;a,b" gives "a" and "b". An empty field gives one empty string,
// not an empty list.
std::vector<std::string> AssetConst::GetUpdate(const std::string& text) {
    return Split(Field(Split(text, ';'), 2), ',');
}

std::string AssetConst::SetComFileList(const std::vector<std::string>& list) {
    return ";" + Join(list, ',');
}

std::vector<std::string> AssetConst::GetComFileList(const std::string& text) {
    // SetComFileList() writes an empty list as ";", which has to come back as no entries and not
    // as one empty name. Longer texts need a ';' or Field() throws.
    if (text.size() < 2) return {};
    return Split(Field(Split(text, ';'), 1), ',');
}

// Nothing is escaped, so keys and values must not contain ',' or ':' if VerToDic() is to read them
// back.
std::string AssetConst::DicToVer(const Dictionary& dic) {
    std::string out;
    for (size_t i = 0; i < dic.size(); ++i) {
        if (i) out += ',';
        out += dic[i].first;
        out += ':';
        out += dic[i].second;
    }
    return out;
}

AssetConst::Dictionary AssetConst::VerToDic(const std::string& text) {
    Dictionary dic;
    // Without this, Split() would yield one empty piece, and the missing value field would throw.
    if (text.empty()) return dic;
    std::unordered_set<std::string> seen;
    for (const std::string& piece : Split(text, ',')) {
        std::vector<std::string> fields = Split(piece, ':');
        const std::string& key = Field(fields, 0);
        // A piece without ':' throws, and so does the empty piece left by a trailing comma. Fields
        // after the second are ignored: "a:1:x" stores "1" under "a".
        const std::string& value = Field(fields, 1);
        if (!seen.insert(key).second) {
            Logger::Log("repeat path error : " + key);
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        key);
        }
        dic.emplace_back(key, value);
    }
    return dic;
}

void AssetConst::InitWordList() {
    if (wordList) return;
    std::ifstream in(wordListTxt);
    // wordList is still unset at this point, so a later call tries the file again.
    if (!in) throw std::runtime_error("Could not find file '" + wordListTxt + "'.");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Files with Windows line ends leave a '\r' that would otherwise end up inside the
        // generated names.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    wordLength = static_cast<int>(lines.size()) - 1;
    wordList = std::move(lines);
}

std::string AssetConst::GetOneWord(bool isToTitleCase) {
    InitWordList();
    if (wordLength < 1)
        throw std::out_of_range("The word list needs at least 2 lines: " + wordListTxt);
    // Both bounds are inclusive. Five lines give wordLength 4 and indexes 0 to 3, so the last line
    // is not drawn.
    std::uniform_int_distribution<int> dist(0, wordLength - 1);
    const std::string& word = (*wordList)[static_cast<size_t>(dist(Rng()))];
    return isToTitleCase ? TitleCase(word) : LowerCase(word);
}

// A negative num picks two to four words at random, and 0 gives an empty name.
std::string AssetConst::GetRandomWordName(int num) {
    if (num < 0) num = std::uniform_int_distribution<int>(2, 4)(Rng());
    std::string name;
    for (int i = 0; i < num; ++i) {
        name += GetOneWord(true);
        // Checked after appending, so the name may pass 30 characters by part of its last word.
        if (name.size() > 30) break;
    }
    return name;
}

// Puts one lower-case word before the num capitalised ones, so num 2 uses three words, as in
// "redBigTree".
std::string AssetConst::GetVarName(int num) {
    if (num < 0) num = std::uniform_int_distribution<int>(2, 4)(Rng());
    std::string name = GetOneWord(false);
    for (int i = 0; i < num; ++i) {
        name += GetOneWord(true);
        if (name.size() > 30) break;
    }
    return name;
}

// Returns "no list", which differs from an empty one: the Lua wrapper turns it into nil.
std::optional<std::vector<std::string>> AssetConst::GetAppFiles(const std::string&) {
    return std::nullopt;
}

std::optional<std::vector<std::string>> AssetConst::GetAppBreakFiles(const std::string&) {
    return std::nullopt;
}

std::optional<std::vector<std::string>> AssetConst::GetAppAsyncFiles(const std::string&) {
    return std::nullopt;
}

bool AssetConst::CheckIsHaveAppFilesBreak(const std::string&) {
    return false;
}

bool AssetConst::CheckIsHaveAppFilesAsync(const std::string&) {
    return false;
}

std::vector<std::string> AssetConst::GetAppBreakFilesList(const std::string&) {
    return {};
}

std::vector<std::string> AssetConst::GetAppAsyncFilesList(const std::string&) {
    return {};
}
