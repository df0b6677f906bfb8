#include "platform/android/AndroidSDKParent.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "assets/AssetConst.h"
#include "core/Logger.h"
#include "core/SafeParse.h"
#include "engine/Application.h"
#include "engine/CrashReporter.h"
#include "hostsdk/GameActivity.h"
#include "hostsdk/JavaClass.h"
#include "platform/SDKHelper.h"

namespace fs = std::filesystem;
using kiln::engine::Application;
using kiln::hostsdk::JavaArray;
using kiln::hostsdk::JavaClass;
using kiln::hostsdk::JavaError;
using kiln::hostsdk::JavaObject;

namespace {

void EngineLog(const std::string& line) {
    Logger::WriteEngineLog(Logger::LogType::Log, line);
}
void EngineWarn(const std::string& line) {
    Logger::WriteEngineLog(Logger::LogType::Warning, line);
}

// The headless player reads no battery: the engine's level is "unknown" (-1).
constexpr float kEngineBatteryLevel = -1.0f;

kiln::hostsdk::JavaValue ToJava(const kiln::lua::Value& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    if (const double* d = std::get_if<double>(&v)) {
        if (std::isfinite(*d) && *d == std::trunc(*d) && *d >= INT32_MIN && *d <= INT32_MAX)
            return static_cast<int32_t>(*d);
        return *d;
    }
    if (const std::string* s = std::get_if<std::string>(&v)) return *s;
    return std::monostate{};
}

kiln::lua::Value ToLua(const kiln::hostsdk::JavaValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return kiln::lua::Nil{};
    if (const int32_t* i = std::get_if<int32_t>(&v)) return static_cast<double>(*i);
    if (const float* f = std::get_if<float>(&v)) return static_cast<double>(*f);
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    return kiln::hostsdk::ToText(v);
}

template <class T>
T As(const kiln::hostsdk::JavaValue& v, const std::string& method) {
    if (const T* t = std::get_if<T>(&v)) return *t;
    throw JavaError(method + " gave no result of the declared type");
}

void LogPack(const char* op, const std::string& name) {
    Logger::Log(std::string("AndriodSDKParent:") + op + "() asset_pack_name:" + name);
}
void LogSplit(const char* op, int32_t split) {
    Logger::Log(std::string("AndriodSDKParent:") + op + "() split_num:" + std::to_string(split));
}

}  // namespace

AndroidSDKParent::AndroidSDKParent() = default;
AndroidSDKParent::~AndroidSDKParent() = default;

// --- reaching the activity -------------------------------------------------------------------

std::shared_ptr<JavaObject> AndroidSDKParent::javaObject() {
    if (_javaObject) return _javaObject;
    // The class handle is released when it goes out of scope, also when the read fails.
    auto player = JavaClass::Open(JavaClass::PLAYER_CLASS);
    auto activity = player->GetStatic(JavaClass::CURRENT_ACTIVITY);
    auto* object = std::get_if<std::shared_ptr<JavaObject>>(&activity);
    if (!object || !*object) throw JavaError("AndriodSDKParent: no current activity");
    _javaObject = *object;
    return _javaObject;
}

AndroidSDKParent::JavaValue AndroidSDKParent::Call(const std::string& method,
                                                   std::vector<JavaValue> args, ResultType result) {
    return javaObject()->Call(method, args, result);
}

void AndroidSDKParent::CallVoid(const std::string& method, std::vector<JavaValue> args) {
    Call(method, std::move(args), ResultType::None);
}

int32_t AndroidSDKParent::CallInt(const std::string& method, std::vector<JavaValue> args) {
    return As<int32_t>(Call(method, std::move(args), ResultType::Int), method);
}

std::string AndroidSDKParent::CallText(const std::string& method, std::vector<JavaValue> args) {
    return As<std::string>(Call(method, std::move(args), ResultType::Text), method);
}

bool AndroidSDKParent::ReceiveActivityMessage(const std::string& method,
                                              const std::string& message) {
    if (method != "OnMessage") return false;
    _OnMessage(message);
    return true;
}

// --- operations -------------------------------------------------------------------------------

int32_t AndroidSDKParent::GetPlatformId() {
    Logger::Log("AndriodSDKParent:GetPlatformId()");
    if (!AssetConst::isUseNewAPI) return -1;
    return CallInt("GetPlatformId");
}

int32_t AndroidSDKParent::GetUseSdk() {
    Logger::Log("AndriodSDKParent:GetUseSdk()");
    if (!AssetConst::isUseNewAPI) return -1;
    return CallInt("GetUseSdk");
}

std::string AndroidSDKParent::GetHostUrl() {
    Logger::Log("AndriodSDKParent:GetHostUrl()");
    if (!AssetConst::isUseNewAPI) return {};
    return CallText("GetHostUrl");
}

std::string AndroidSDKParent::GetWebUrl() {
    Logger::Log("AndriodSDKParent:GetWebUrl()");
    if (!AssetConst::isUseNewAPI) return {};
    return CallText("GetWebUrl");
}

std::string AndroidSDKParent::GetVersionUrl() {
    if (!AssetConst::isUseNewAPI) return {};
    Logger::Log("AndriodSDKParent:GetVersionUrl()");
    return CallText("GetVersionUrl");
}

void AndroidSDKParent::Init(const std::string& callBackObjectName) {
    EngineWarn("AndriodSDKParent.Init() callBackObjectName:" + callBackObjectName);
    CallVoid("initCallBackGameObject", {callBackObjectName, std::string("OnMessage")});
}

void AndroidSDKParent::SetUserInfo(const std::string& data) {
    kiln::engine::CrashReporter::SetUserId(data);
}

void AndroidSDKParent::SetChannelVersion(const std::string& data) {
    CallVoid("SetChannelVersion", {data});
}

int32_t AndroidSDKParent::isSupportFunc(const std::string& data) {
    Logger::Log("AndriodSDKParent:isSupportFunc()");
    return CallInt("isSupportFunc", {data});
}

float AndroidSDKParent::GetBatteryLevel() {
    return kEngineBatteryLevel * 100.0f;
}

float AndroidSDKParent::GetSignalStrength() {
    switch (Application::InternetReachability()) {
        case kiln::engine::NetworkReachability::NotReachable:
            return 0.0f;
        case kiln::engine::NetworkReachability::ReachableViaLocalAreaNetwork:
            return static_cast<float>(_netStrength);
        case kiln::engine::NetworkReachability::ReachableViaCarrierDataNetwork:
            return As<float>(Call("GetSignalStrength", {}, ResultType::Float), "GetSignalStrength");
    }
    return -1.0f;
}

std::string AndroidSDKParent::GetCpuInfo() {
    try {
        return CallText("GetCpuInfo");
    } catch (const std::exception&) {
        return "error";
    }
}

void AndroidSDKParent::OnSignalStrengthsChanged(const std::string& s) {
    // A number (with an optional fraction); its integer part, truncated towards zero.
    try {
        std::size_t used = 0;
        const double level = std::stod(s, &used);
        if (used != s.size() || !std::isfinite(level) || level < INT32_MIN || level > INT32_MAX)
            return;
        _netStrength = static_cast<int32_t>(std::trunc(level));
    } catch (const std::exception&) {
    }
}

std::string AndroidSDKParent::CallStringMethod(const std::string& className,
                                               const std::string& methodName,
                                               const std::string& json) {
    return CallText("callStringMethod", {className, methodName, json});
}

void AndroidSDKParent::CopyTextToClipboard(const std::string& str) {
    CallVoid("CopyTextToClipboard", {str});
}

std::string AndroidSDKParent::GetNotchInfoStr() {
    return CallText("GetNotchInfoStr");
}

std::string AndroidSDKParent::reqCommonMsg(const std::string& key) {
    return CallText("reqCommonMsg", {key});
}

void AndroidSDKParent::SetPrivaryStatu(bool a) {
    CallVoid("SetPrivaryStatu", {a});
}

// --- asset packs -------------------------------------------------------------------------------

void AndroidSDKParent::queryAssetPackStatusByName(const std::string& asset_pack_name) {
    LogPack("queryAssetPackStatusByName", asset_pack_name);
    CallVoid("queryAssetPackStatusByName", {asset_pack_name});
}

void AndroidSDKParent::QueryAllAssetPackStates() {
    Logger::Log("AndriodSDKParent:QueryAllAssetPackStates()");
    CallVoid("QueryAllAssetPackStates");
}

void AndroidSDKParent::reqestDownLoadAssetPackByName(const std::string& asset_pack_name) {
    LogPack("reqestDownLoadAssetPackByName", asset_pack_name);
    CallVoid("reqestDownLoadAssetPackByName", {asset_pack_name});
}

std::string AndroidSDKParent::GetOnDemandAssetPackNameByNum(int32_t split_num) {
    LogSplit("GetOnDemandAssetPackNameByNum", split_num);
    return CallText("GetOnDemandAssetPackNameByNum", {split_num});
}

void AndroidSDKParent::reqestDownLoadAssetPackBySplitNum(int32_t splitNum) {
    LogSplit("reqestDownLoadAssetPackBySplitNum", splitNum);
    CallVoid("reqestDownLoadAssetPackBySplitNum", {splitNum});
}

void AndroidSDKParent::reqestDownLoadAllAssetPacks() {
    Logger::Log("AndriodSDKParent:reqestDownLoadAllAssetPacks()");
    CallVoid("reqestDownLoadAllAssetPacks");
}

std::string AndroidSDKParent::GetAssetPackStatus(const std::string& asset_pack_name) {
    LogPack("GetAssetPackStatus", asset_pack_name);
    return CallText("queryAssetPackStatusByName", {asset_pack_name});
}

std::string AndroidSDKParent::getAbsoluteAssetPath(const std::string& asset_pack_name) {
    LogPack("getAbsoluteAssetPath", asset_pack_name);
    return CallText("getAbsoluteAssetPath", {asset_pack_name});
}

std::string AndroidSDKParent::getAbsoluteAssetPathBySplitNum(int32_t splitNum) {
    LogSplit("getAbsoluteAssetPathBySplitNum", splitNum);
    return CallText("getAbsoluteAssetPathBySplitNum", {splitNum});
}

std::string AndroidSDKParent::getFastFollowAbsoluteAssetPath() {
    Logger::Log("AndriodSDKParent:getFastFollowAbsoluteAssetPath()");
    return CallText("getFastFollowAbsoluteAssetPath");
}

void AndroidSDKParent::registerListenerAAB() {
    Logger::Log("AndriodSDKParent:registerListenerAAB()");
    CallVoid("registerListenerAAB");
}

void AndroidSDKParent::unregisterListenerAAB() {
    Logger::Log("AndriodSDKParent:unregisterListenerAAB()");
    CallVoid("unregisterListenerAAB");
}

void AndroidSDKParent::clearListenersAAB() {
    Logger::Log("AndriodSDKParent:clearListenersAAB()");
    CallVoid("clearListenersAAB");
}

std::string AndroidSDKParent::cancelAAB(const std::string& asset_pack_name) {
    LogPack("cancelAAB", asset_pack_name);
    return CallText("cancelAAB", {asset_pack_name});
}

std::string AndroidSDKParent::cancelAABBySplitNum(int32_t split_num) {
    LogSplit("cancelAABBySplitNum", split_num);
    return CallText("cancelAABBySplitNum", {split_num});
}

void AndroidSDKParent::removePackAAB(const std::string& asset_pack_name) {
    LogPack("removePackAAB", asset_pack_name);
    CallVoid("removePackAAB", {asset_pack_name});
}

void AndroidSDKParent::removePackBySplitNum(int32_t splitNum) {
    LogSplit("removePackBySplitNum", splitNum);
    CallVoid("removePackBySplitNum", {splitNum});
}

bool AndroidSDKParent::isExistInAssetPackBySplitNumAndPath(int32_t splitNum,
                                                           const std::string& relativeAssetPath) {
    Logger::Log("AndriodSDKParent:isExistInAssetPackBySplitNumAndPath() split_num:" +
                std::to_string(splitNum) + ",relativeAssetPath:" + relativeAssetPath);
    return As<bool>(Call("isExistInAssetPackBySplitNumAndPath", {splitNum, relativeAssetPath},
                         ResultType::Bool),
                    "isExistInAssetPackBySplitNumAndPath");
}

bool AndroidSDKParent::isExistByAssetPackNameAndPath(const std::string& asset_pack_name,
                                                     const std::string& relativeAssetPath) {
    Logger::Log("AndriodSDKParent:isExistByAssetPackNameAndPath() asset_pack_name:" +
                asset_pack_name + ",relativeAssetPath:" + relativeAssetPath);
    return As<bool>(Call("isExistByAssetPackNameAndPath", {asset_pack_name, relativeAssetPath},
                         ResultType::Bool),
                    "isExistByAssetPackNameAndPath");
}

// --- generic gateways ---------------------------------------------------------------------------

kiln::lua::Value AndroidSDKParent::GetAndroidJavaClass(const std::string& full_class_name) {
    auto cls = JavaClass::Open(full_class_name);
    return cls->Name();
}

kiln::lua::Value AndroidSDKParent::CallStaticMethodInJava(
    const std::string& full_class_name, const std::string& method,
    const std::vector<std::string>& paraType, const std::vector<kiln::lua::Value>& paraValue) {
    auto cls = JavaClass::Open(full_class_name);
    auto values = std::make_shared<JavaArray>();
    for (const auto& v : paraValue) values->items.push_back(ToJava(v));
    // Always the two arrays, each as one argument.
    return ToLua(cls->CallStatic(method, {paraType, values}, ResultType::Object));
}

kiln::lua::Value AndroidSDKParent::GetStaticFieldInJava(const std::string& full_class_name,
                                                        const std::string& fieldName) {
    auto cls = JavaClass::Open(full_class_name);
    return kiln::hostsdk::ToText(cls->GetStatic(fieldName));
}

void AndroidSDKParent::SetStaticFieldInJava(const std::string& full_class_name,
                                            const std::string& fieldName,
                                            const kiln::lua::Value& fieldValue) {
    auto cls = JavaClass::Open(full_class_name);
    cls->SetStatic(fieldName, ToJava(fieldValue));
}

void AndroidSDKParent::common_fun_void(const std::string& method, const std::string& a,
                                       const std::string& b) {
    CallVoid(method, {a, b});
}

int32_t AndroidSDKParent::common_fun_int(const std::string& method, const std::string& a,
                                         const std::string& b) {
    return CallInt(method, {a, b});
}

float AndroidSDKParent::common_fun_float(const std::string& method, const std::string& a,
                                         const std::string& b) {
    return As<float>(Call(method, {a, b}, ResultType::Float), method);
}

double AndroidSDKParent::common_fun_double(const std::string& method, const std::string& a,
                                           const std::string& b) {
    return As<double>(Call(method, {a, b}, ResultType::Double), method);
}

std::string AndroidSDKParent::common_fun_string(const std::string& method, const std::string& a,
                                                const std::string& b) {
    return CallText(method, {a, b});
}

// --- storage folders ----------------------------------------------------------------------------

std::string AndroidSDKParent::bundleName() {
    if (!_bundleName.empty()) return _bundleName;
    auto player = JavaClass::Open(JavaClass::PLAYER_CLASS);
    auto activity = player->GetStatic(JavaClass::CURRENT_ACTIVITY);
    auto* object = std::get_if<std::shared_ptr<JavaObject>>(&activity);
    if (!object || !*object) throw JavaError("AndriodSDKParent: no current activity");
    auto context = (*object)->Call("getApplicationContext", {}, ResultType::Object);
    auto* ctx = std::get_if<std::shared_ptr<JavaObject>>(&context);
    if (!ctx || !*ctx) throw JavaError("AndriodSDKParent: no application context");
    _bundleName =
        As<std::string>((*ctx)->Call("getPackageName", {}, ResultType::Text), "getPackageName");
    return _bundleName;
}

bool AndroidSDKParent::IsDirectoryWritable(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) return false;
    std::random_device rd;
    const fs::path probe = fs::path(path) / ("kiln-probe-" + std::to_string(rd()) + ".tmp");
    {
        std::ofstream out(probe, std::ios::binary);
        if (!out) return false;
        out.put('\0');
        out.close();
        if (!out) {
            fs::remove(probe, ec);
            return false;
        }
    }
    return fs::remove(probe, ec) && !ec;
}

std::optional<std::string> AndroidSDKParent::GetPersistentDataPath(
    const std::vector<std::string>& components) {
    std::string path;
    for (const std::string& c : components) path += "/" + c;
    if (path.empty()) return std::nullopt;
    try {
        std::error_code ec;
        const fs::path dir(path);
        if (!fs::is_directory(dir.parent_path(), ec)) return std::nullopt;
        if (!fs::exists(dir, ec)) {
            EngineLog("AndriodSDKParent:GetPersistentDataPath() creating directory: " + path);
            fs::create_directories(dir, ec);
        }
        if (!IsDirectoryWritable(path)) {
            EngineWarn(
                "AndriodSDKParent:GetPersistentDataPath() persistent data path not writable: " +
                path);
            return std::nullopt;
        }
        return path;
    } catch (const std::exception& e) {
        Logger::WriteEngineLog(Logger::LogType::Exception, e.what());
        return std::nullopt;
    }
}

std::string AndroidSDKParent::persistentDataPathInternal() {
    if (Application::IsEditor() || !Application::IsPlaying())
        return Application::PersistentDataPath();
    const std::string p = bundleName();
    if (auto path =
            GetPersistentDataPath({"storage", "emulated", "0", "Android", "data", p, "files"}))
        return *path;
    if (auto path = GetPersistentDataPath({"data", "data", p, "files"})) return *path;
    return {};
}

std::optional<std::string> AndroidSDKParent::persistentDataPathExternal() {
    if (Application::IsEditor() || !Application::IsPlaying()) return std::nullopt;
    const std::string p = bundleName();
    for (const auto& root : {std::vector<std::string>{"storage", "sdcard0"},
                             std::vector<std::string>{"storage", "sdcard1"},
                             std::vector<std::string>{"mnt", "sdcard"}}) {
        std::vector<std::string> components = root;
        for (const char* c : {"Android", "data"}) components.emplace_back(c);
        components.push_back(p);
        components.emplace_back("files");
        if (auto path = GetPersistentDataPath(components)) return path;
    }
    return std::nullopt;
}

const std::vector<std::string>& AndroidSDKParent::persistentDataPaths() {
    if (!_persistentDataPaths.empty()) return _persistentDataPaths;
    std::vector<std::string> list;
    if (std::string internal = persistentDataPathInternal(); !internal.empty())
        list.push_back(internal);
    if (auto external = persistentDataPathExternal(); external && !external->empty())
        list.push_back(*external);
    const std::string& engine = Application::PersistentDataPath();
    if (!engine.empty() && std::find(list.begin(), list.end(), engine) == list.end())
        list.push_back(engine);
    _persistentDataPaths = std::move(list);
    return _persistentDataPaths;
}

std::optional<std::string> AndroidSDKParent::persistentDataPath() {
    const auto& paths = persistentDataPaths();
    if (paths.empty()) return std::nullopt;
    return paths.front();
}

bool AndroidSDKParent::FileExists(const std::string& path, const std::string& relativePath) {
    std::error_code ec;
    return fs::is_directory(path, ec) && fs::exists(fs::path(path) / relativePath, ec);
}

std::optional<std::string> AndroidSDKParent::GetPersistentFile(const std::string& relativePath) {
    if (relativePath.empty()) return std::nullopt;
    for (const std::string& folder : persistentDataPaths())
        if (FileExists(folder, relativePath)) return (fs::path(folder) / relativePath).string();
    return std::nullopt;
}

void AndroidSDKParent::ForgetStorage() {
    _bundleName.clear();
    _persistentDataPaths.clear();
}
