#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostsdk/JavaValue.h"
#include "hostsdk/MessageReceiver.h"
#include "platform/SDKParent.h"

// The channel bridge of the Android editions: it answers the bridge operations by calling
// methods of the game activity by name (through the engine's bridge to the Android side, here
// kiln::hostsdk) and reads their results in the declared types. An error of the activity (a
// missing method, an error inside it) reaches the operation's caller; only GetCpuInfo answers
// "error" instead.
//
// The activity's messages come back through ReceiveActivityMessage ("OnMessage" on the bridge's
// scene object, registered by Init) and go to the SDK front end.
//
// It also answers where the application's writable storage is on Android (persistentDataPaths
// and its relatives), computed once per process.
//
// Main thread only.
class AndroidSDKParent : public SDKParent, public kiln::hostsdk::MessageReceiver {
public:
    using JavaValue = kiln::hostsdk::JavaValue;
    using ResultType = kiln::hostsdk::ResultType;

    AndroidSDKParent();
    ~AndroidSDKParent() override;

    // --- SDKParent ---
    int32_t GetPlatformId() override;
    int32_t GetUseSdk() override;
    std::string GetHostUrl() override;
    std::string GetWebUrl() override;
    std::string GetVersionUrl() override;
    void Init(const std::string& callBackObjectName) override;
    void SetUserInfo(const std::string& data) override;
    void SetChannelVersion(const std::string& data) override;
    int32_t isSupportFunc(const std::string& data) override;
    float GetBatteryLevel() override;
    float GetSignalStrength() override;
    std::string GetCpuInfo() override;
    void OnSignalStrengthsChanged(const std::string& s) override;
    std::string CallStringMethod(const std::string& className, const std::string& methodName,
                                 const std::string& json) override;
    void CopyTextToClipboard(const std::string& str) override;
    std::string GetNotchInfoStr() override;
    std::string reqCommonMsg(const std::string& key) override;
    void queryAssetPackStatusByName(const std::string& asset_pack_name) override;
    void QueryAllAssetPackStates() override;
    void reqestDownLoadAssetPackByName(const std::string& asset_pack_name) override;
    std::string GetOnDemandAssetPackNameByNum(int32_t split_num) override;
    void reqestDownLoadAssetPackBySplitNum(int32_t splitNum) override;
    void reqestDownLoadAllAssetPacks() override;
    std::string GetAssetPackStatus(const std::string& asset_pack_name) override;
    std::string getAbsoluteAssetPath(const std::string& asset_pack_name) override;
    std::string getAbsoluteAssetPathBySplitNum(int32_t splitNum) override;
    std::string getFastFollowAbsoluteAssetPath() override;
    void registerListenerAAB() override;
    void unregisterListenerAAB() override;
    void clearListenersAAB() override;
    std::string cancelAAB(const std::string& asset_pack_name) override;
    std::string cancelAABBySplitNum(int32_t split_num) override;
    void removePackAAB(const std::string& asset_pack_name) override;
    void removePackBySplitNum(int32_t splitNum) override;
    bool isExistInAssetPackBySplitNumAndPath(int32_t splitNum,
                                             const std::string& relativeAssetPath) override;
    bool isExistByAssetPackNameAndPath(const std::string& asset_pack_name,
                                       const std::string& relativeAssetPath) override;
    // The scripts have no Java handle type: the class is checked and its name handed back, and
    // no handle stays open.
    kiln::lua::Value GetAndroidJavaClass(const std::string& full_class_name) override;
    kiln::lua::Value CallStaticMethodInJava(
        const std::string& full_class_name, const std::string& method,
        const std::vector<std::string>& paraType,
        const std::vector<kiln::lua::Value>& paraValue) override;
    kiln::lua::Value GetStaticFieldInJava(const std::string& full_class_name,
                                          const std::string& fieldName) override;
    void SetStaticFieldInJava(const std::string& full_class_name, const std::string& fieldName,
                              const kiln::lua::Value& fieldValue) override;
    void common_fun_void(const std::string& method, const std::string& a,
                         const std::string& b) override;
    int32_t common_fun_int(const std::string& method, const std::string& a,
                           const std::string& b) override;
    float common_fun_float(const std::string& method, const std::string& a,
                           const std::string& b) override;
    double common_fun_double(const std::string& method, const std::string& a,
                             const std::string& b) override;
    std::string common_fun_string(const std::string& method, const std::string& a,
                                  const std::string& b) override;
    void SetPrivaryStatu(bool a) override;

    // --- kiln::hostsdk::MessageReceiver: "OnMessage" hands the text to the SDK front end ---
    bool ReceiveActivityMessage(const std::string& method, const std::string& message) override;

    // --- not overridable ---
    // The game activity: fetched from the engine's player class on first use, then kept.
    std::shared_ptr<kiln::hostsdk::JavaObject> javaObject();
    // The last Wi-Fi level reported; -1 until one was.
    int32_t netStrength() const { return _netStrength; }

    static std::string bundleName();
    static std::string persistentDataPathInternal();
    static std::optional<std::string> persistentDataPathExternal();
    static const std::vector<std::string>& persistentDataPaths();
    static std::optional<std::string> persistentDataPath();
    // "/" + the components joined by "/", when its parent exists and the folder (created if
    // missing) is writable.
    static std::optional<std::string> GetPersistentDataPath(
        const std::vector<std::string>& components);
    static bool IsDirectoryWritable(const std::string& path);
    static std::optional<std::string> GetPersistentFile(const std::string& relativePath);
    static bool FileExists(const std::string& path, const std::string& relativePath);
    // Forgets the package name and the storage folders (a full restart of the shell's services).
    static void ForgetStorage();

protected:
    // Calls the activity method `method` with `args` and reads its result as `result`.
    JavaValue Call(const std::string& method, std::vector<JavaValue> args, ResultType result);
    void CallVoid(const std::string& method, std::vector<JavaValue> args = {});
    int32_t CallInt(const std::string& method, std::vector<JavaValue> args = {});
    std::string CallText(const std::string& method, std::vector<JavaValue> args = {});

private:
    std::shared_ptr<kiln::hostsdk::JavaObject> _javaObject;
    int32_t _netStrength = -1;
    static inline std::string _bundleName;
    static inline std::vector<std::string> _persistentDataPaths;
};
