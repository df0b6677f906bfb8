/*
 * Acts as the asset pack delivery of a game activity: it brings packs from a folder or a web
 * address into an install folder and posts their progress as messages. DefineMethods binds the
 * methods a caller can name; Request queues a Transfer, and each Advance moves the due transfers
 * one step, with StepWeb doing the downloads. Files gather in a staging folder that Install
 * renames at the end, so an existing pack folder means an installed pack. Status asks the
 * transfers first, then the disk, and m_status last.
 */
#include "hostsdk/AssetPackDelivery.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/web/WebRequest.h"
#include "hostsdk/GameActivity.h"

namespace kiln::hostsdk {

namespace fs = std::filesystem;

namespace {
using Args = std::vector<JavaValue>;
constexpr ResultType kNone = ResultType::None;
constexpr ResultType kText = ResultType::Text;
constexpr ResultType kBool = ResultType::Bool;

// A relative path inside a pack: a leading slash is allowed (the update asks "/<bundle>"), a
// ".." part or an empty path is not.
bool InsidePack(const std::string& relative, fs::path& out) {
    std::string rel = relative;
    while (!rel.empty() && (rel.front() == '/' || rel.front() == '\\')) rel.erase(0, 1);
    if (rel.empty()) return false;
    const fs::path p(rel);
    for (const auto& part : p)
        if (part == "..") return false;
    out = p;
    return true;
}

// A web catalogue's file list, "<size> <relative path>" a line; false when a line is malformed
// or a path would leave the pack.
bool ParseList(const std::string& text,
               std::vector<std::pair<std::filesystem::path, int64_t>>& files, int64_t& total) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Lists with Windows line ends are accepted: getline leaves the carriage return on the
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto space = line.find(' ');
        if (space == std::string::npos) return false;
        int64_t size = 0;
        const auto [end, err] = std::from_chars(line.data(), line.data() + space, size);
        // The digits must reach right up to the space: "12x a" stops early and is refused, as is a
        // line that begins with a space.
        if (err != std::errc() || end != line.data() + space || size < 0) return false;
        fs::path rel;
        if (!InsidePack(line.substr(space + 1), rel)) return false;
        files.emplace_back(rel, size);
        total += size;
    }
    return true;
}

}  // namespace

// Only a reference is kept, so the activity must outlive this object.
AssetPackDelivery::AssetPackDelivery(GameActivity& activity) : m_activity(activity) {}

// At process exit the web worker may be gone already: requests still running are only let go
// (the worker holds its own reference), never aborted from here.
AssetPackDelivery::~AssetPackDelivery() = default;

bool AssetPackDelivery::IsWebSource(const std::string& source) {
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

// Lies beside the final pack folder, so that finishing an install is a rename and not a second
// copy. The suffix keeps InstalledPath from taking a half-filled folder for the pack.
fs::path AssetPackDelivery::Staging(const std::string& pack) const {
    return InstallRoot() / (pack + ".part");
}

// Deletes what was staged, records the failure and posts both the state and the error text. The
// transfer itself stays in m_transfers, because Advance is iterating over it and erases it when
// StepWeb returns false.
void AssetPackDelivery::FailTransfer(const Transfer& t, const std::string& error) {
    std::error_code ec;
    fs::remove_all(Staging(t.pack), ec);
    m_status[t.pack] = "FAILED";
    Report("FAILED", t.pack, t.done, t.total);
    m_activity.Post("msg_common::assetpack_error::" + error);
}

// Moves a web transfer on without blocking: first the file list, then the files one after another,
// with IsDone polled on each call. Returns false once the transfer has failed and must be erased.
// When the last file is in, it sets t.transferring, which hands the transfer back to Advance for
// installing.
bool AssetPackDelivery::StepWeb(Transfer& t) {
    using kiln::engine::WebRequest;
    const ActivitySettings& s = m_activity.Settings();
    std::string base = s.packSource;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string packUrl = base + "/" + t.pack + "/";
    if (!t.listed) {
        if (!t.list) {
            t.list = WebRequest::Get(packUrl + "files.txt");
            t.list->Send();
            return true;
        }
        if (!t.list->IsDone()) return true;
        // IsSuccess accepts statuses below 400, so 200 is asked for as well: an answer such as 204
        // or 206 does not carry the whole list.
        const bool ok = t.list->IsSuccess() && t.list->GetResponseCode() == 200 &&
                        ParseList(t.list->GetText(), t.files, t.total);
        t.list.reset();
        if (!ok) {
            FailTransfer(t, "asset pack " + t.pack + " is not in the delivery's catalogue");
            return false;
        }
        t.listed = true;
        // Kept after the transfer ends, so that Exists can answer for a pack that is not
        // installed.
        m_listings[t.pack] = t.files;
        std::error_code ec;
        // Leftovers of an earlier attempt are removed, since Install renames the whole staging
        // folder and would take them along.
        fs::remove_all(Staging(t.pack), ec);
        fs::create_directories(Staging(t.pack), ec);
        if (ec) {
            FailTransfer(t, "installing " + t.pack + " failed: " + ec.message());
            return false;
        }
    }
    if (t.file && t.file->IsDone()) {
        const bool ok = t.file->IsSuccess() && t.file->GetResponseCode() == 200;
        // Read before the reset, which gives up this object's reference to the request.
        const std::string error = t.file->GetError();
        t.file.reset();
        if (!ok) {
            FailTransfer(t,
                         "downloading " + t.pack + " failed" + (error.empty() ? "" : ": " + error));
            return false;
        }
        // A finished file counts with its listed size, which keeps the sum in step with t.total.
        t.received += t.files[t.next].second;
        ++t.next;
    }
    // Also reached in the call that collected the previous file, so the next download starts
    // without losing a step.
    if (!t.file && t.next < t.files.size()) {
        const auto& [rel, size] = t.files[t.next];
        std::error_code ec;
        fs::create_directories((Staging(t.pack) / rel).parent_path(), ec);
        t.file = WebRequest::Get(packUrl + rel.generic_string());
        t.file->SetDownloadFile((Staging(t.pack) / rel).string());
        t.file->Send();
    }
    const int64_t now = t.received + (t.file ? t.file->GetBytesReceived() : 0);
    // Capped, because a file may turn out larger than the list said. With 100 bytes finished, 30
    // received of the current file and a total of 120, it reports 120.
    t.done = std::min(t.total, now);
    // A pack set to fail does so only once its list has been read, so the report carries the real
    // total.
    if (std::find(s.failPacks.begin(), s.failPacks.end(), t.pack) != s.failPacks.end()) {
        FailTransfer(t, "downloading " + t.pack + " failed");
        return false;
    }
    Report("DOWNLOADING", t.pack, t.done, t.total);
    // A list without files gets here in the same call that read it, as there is nothing to
    // download.
    if (!t.file && t.next >= t.files.size()) t.transferring = true;
    return true;
}

// Forgets transfers, listings and states but leaves the disk alone, so installed packs still count
// as installed afterwards.
void AssetPackDelivery::Reset() {
    for (Transfer& t : m_transfers) {
        if (t.list) t.list->Dispose();
        if (t.file) t.file->Dispose();
    }
    m_listings.clear();
    m_status.clear();
    m_transfers.clear();
    m_listeners = 0;
}

fs::path AssetPackDelivery::InstallRoot() const {
    std::string base = kiln::engine::Application::PersistentDataPath();
    if (base.empty()) base = kiln::engine::Application::TemporaryCachePath();
    return fs::path(base) / "assetpacks";
}

// Guards the calls that take a pack name from outside, so that only configured names become folder
// names below the install root.
bool AssetPackDelivery::Known(const std::string& pack) const {
    const ActivitySettings& s = m_activity.Settings();
    if (!pack.empty() && pack == s.fastFollowPack) return true;
    for (const auto& [n, name] : s.packNames)
        if (name == pack) return true;
    return false;
}

// An unknown split gives an empty name, which Known refuses, so callers can pass the result
// straight on.
std::string AssetPackDelivery::PackOf(int32_t split) const {
    const auto& names = m_activity.Settings().packNames;
    const auto it = names.find(split);
    return it == names.end() ? std::string() : it->second;
}

// An existing folder is proof enough, because Install creates it by renaming a complete staging
// folder. Empty when the pack is unknown or not installed.
std::string AssetPackDelivery::InstalledPath(const std::string& pack) const {
    if (!Known(pack)) return {};
    const fs::path dir = InstallRoot() / pack;
    std::error_code ec;
    return fs::is_directory(dir, ec) ? dir.string() : std::string();
}

// The order decides: a running transfer hides everything else, an installed folder hides an old
// record, and m_status is left to tell a failed or cancelled pack from one that was never
// requested.
std::string AssetPackDelivery::Status(const std::string& pack) const {
    if (!Known(pack)) return "UNKNOWN";
    for (const Transfer& t : m_transfers)
        if (t.pack == pack) return t.started ? "DOWNLOADING" : "PENDING";
    if (!InstalledPath(pack).empty()) return "COMPLETED";
    const auto it = m_status.find(pack);
    return it == m_status.end() ? "NOT_INSTALLED" : it->second;
}

void AssetPackDelivery::Report(const std::string& status, const std::string& pack, int64_t done,
                               int64_t total) {
    const nlohmann::json j = {{"status_name", status},
                              {"name", pack},
                              {"bytesDownloaded", done},
                              {"totalBytesToDownload", total}};
    m_activity.Post("msg_common::assetpack::" + j.dump());
}

// Queues a transfer and returns; the outcome arrives as messages. An installed pack is reported as
// completed at once, with zero byte counts. A folder source is scanned here, so its total is known
// from the start, while a web source learns its total from the list in StepWeb.
void AssetPackDelivery::Request(const std::string& pack) {
    if (!Known(pack)) {
        m_activity.Post("msg_common::assetpack_error::unknown asset pack " + pack);
        return;
    }
    // Keeps at most one transfer per pack, which Cancel and Status rely on when they stop at the
    // first match.
    for (const Transfer& t : m_transfers)
        if (t.pack == pack) return;  // already on its way
    const ActivitySettings& s = m_activity.Settings();
    if (!InstalledPath(pack).empty()) {
        Report("COMPLETED", pack, 0, 0);
        return;
    }
    if (IsWebSource(s.packSource)) {
        Transfer t;
        t.pack = pack;
        t.web = true;
        t.startAt = kiln::engine::Time::UnscaledTime() + s.delayPacks;
        m_status[pack] = "PENDING";
        m_transfers.push_back(std::move(t));
        m_activity.SchedulePump();
        return;
    }
    const fs::path source = fs::path(s.packSource) / pack;
    std::error_code ec;
    if (s.packSource.empty() || !fs::is_directory(source, ec)) {
        m_status[pack] = "FAILED";
        m_activity.Post("msg_common::assetpack_error::asset pack " + pack +
                        " is not in the delivery's catalogue");
        return;
    }
    Transfer t;
    t.pack = pack;
    for (auto it = fs::recursive_directory_iterator(source, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Only files are listed; their folders are made again during the install, so an empty
        // folder is not carried over.
        if (!it->is_regular_file(ec)) continue;
        const int64_t size = static_cast<int64_t>(it->file_size(ec));
        // Stored relative to the pack, so Install can join the same path to both the source and
        // the staging folder.
        t.files.emplace_back(fs::relative(it->path(), source, ec), size);
        t.total += size;
    }
    if (ec) {
        m_status[pack] = "FAILED";
        Report("FAILED", pack, 0, 0);
        return;
    }
    t.startAt = kiln::engine::Time::UnscaledTime() + s.delayPacks;
    m_status[pack] = "PENDING";
    m_transfers.push_back(std::move(t));
    // The pump moves it on from the next frame.
    m_activity.SchedulePump();
}

// Takes each due transfer one step further. A folder pack goes through DOWNLOADING steps, one
// TRANSFERRING step and then Install; a web pack leaves the first part to StepWeb. Every branch
// either advances the iterator or replaces it with the result of erase.
void AssetPackDelivery::Advance() {
    const ActivitySettings& s = m_activity.Settings();
    const double now = kiln::engine::Time::UnscaledTime();
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        Transfer& t = *it;
        if (now < t.startAt) {
            ++it;
            continue;
        }
        // Until its delay has passed a transfer is not started, and Status calls it PENDING.
        t.started = true;
        // A failing pack must show some progress first: with t.done still 0 it goes on to a
        // download step and fails on a later one.
        if (std::find(s.failPacks.begin(), s.failPacks.end(), t.pack) != s.failPacks.end() &&
            t.done > 0) {
            m_status[t.pack] = "FAILED";
            Report("FAILED", t.pack, t.done, t.total);
            it = m_transfers.erase(it);
            continue;
        }
        if (t.web && !t.transferring) {
            if (!StepWeb(t)) {
                it = m_transfers.erase(it);
                continue;
            }
            if (!t.transferring) {
                ++it;
                continue;
            }
            Report("TRANSFERRING", t.pack, t.total, t.total);
            ++it;
            continue;
        }
        if (!t.transferring) {
            // Rounded up, so that the default takes at most four steps: a total of 10 gives a
            // chunk of 3 and steps to 3, 6, 9 and 10. The minimum of 1 covers an empty pack.
            const int64_t chunk =
                s.chunkBytes > 0 ? s.chunkBytes : std::max<int64_t>(1, (t.total + 3) / 4);
            // Nothing is copied yet: these steps only count bytes, and Install does the copying
            // for a folder source.
            t.done = std::min(t.total, t.done + chunk);
            Report("DOWNLOADING", t.pack, t.done, t.total);
            const bool failing =
                std::find(s.failPacks.begin(), s.failPacks.end(), t.pack) != s.failPacks.end();
            // An empty pack has nothing left to load after its first step, so a failing one is
            // held back here; otherwise it would go on to TRANSFERRING.
            if (t.done < t.total || (failing && t.total == 0)) {
                if (t.total == 0) t.done = 1;  // a failing empty pack fails on the next step
                ++it;
                continue;
            }
        }
        // Downloaded: one step to move the files into place, then the completion.
        if (!t.transferring) {
            t.transferring = true;
            Report("TRANSFERRING", t.pack, t.total, t.total);
            ++it;
            continue;
        }
        Install(t);
        it = m_transfers.erase(it);
    }
}

// Fills the staging folder from a folder source, or takes it as StepWeb left it for a web source,
// then renames it to the final name. An error at any point removes the staging folder and posts
// the failure. The caller erases the transfer in either case.
void AssetPackDelivery::Install(const Transfer& t) {
    const fs::path source = fs::path(m_activity.Settings().packSource) / t.pack;
    const fs::path final = InstallRoot() / t.pack;
    const fs::path staging = Staging(t.pack);
    std::error_code ec;
    if (!t.web) {
        // Starts from an empty folder so that files of an interrupted install do not end up in the
        // pack. It must not run for a web pack, whose downloads are already there.
        fs::remove_all(staging, ec);
        fs::create_directories(staging, ec);
    }
    for (const auto& [rel, size] : t.files) {
        // Stops at the first error, so that a later successful call does not clear ec and hide it.
        if (ec || t.web) break;
        fs::create_directories((staging / rel).parent_path(), ec);
        if (!ec)
            fs::copy_file(source / rel, staging / rel, fs::copy_options::overwrite_existing, ec);
    }
    if (!ec) fs::rename(staging, final, ec);
    if (ec) {
        // A separate code, because ec is still needed for the message below.
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        m_status[t.pack] = "FAILED";
        Report("FAILED", t.pack, t.done, t.total);
        m_activity.Post("msg_common::assetpack_error::installing " + t.pack +
                        " failed: " + ec.message());
        return;
    }
    // The installed folder now tells the state, so the record is dropped.
    m_status.erase(t.pack);
    Report("COMPLETED", t.pack, t.total, t.total);
}

// Drops the pack's transfer and staged files and answers "CANCELED"; without a transfer it changes
// nothing and answers the current status. The name is used after the erase, so it must not refer
// to the transfer's own pack field.
std::string AssetPackDelivery::Cancel(const std::string& pack) {
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
        if (it->pack != pack) continue;
        // Copied for the report, since the erase below destroys the transfer.
        const int64_t done = it->done, total = it->total;
        // The requests are let go before the staging folder is deleted, as downloads write into
        // it.
        if (it->list) it->list->Dispose();
        if (it->file) it->file->Dispose();
        m_transfers.erase(it);
        std::error_code ec;
        fs::remove_all(Staging(pack), ec);
        m_status[pack] = "CANCELED";
        Report("CANCELED", pack, done, total);
        return "CANCELED";
    }
    return Status(pack);
}

void AssetPackDelivery::Remove(const std::string& pack) {
    // Needed before the deletion below: joined with an empty name, the path would be the install
    // root with all its packs.
    if (!Known(pack)) return;
    Cancel(pack);
    std::error_code ec;
    fs::remove_all(InstallRoot() / pack, ec);
    // Clears the record that Cancel may have left, so the pack reads NOT_INSTALLED and not
    // CANCELED.
    m_status.erase(pack);
}

// An installed pack is looked up on disk; otherwise the source answers. Before its list has been
// read, a web pack gives false for every path.
bool AssetPackDelivery::Exists(const std::string& pack, const std::string& relativePath) const {
    fs::path rel;
    if (!Known(pack) || !InsidePack(relativePath, rel)) return false;
    std::error_code ec;
    const std::string installed = InstalledPath(pack);
    if (!installed.empty()) return fs::exists(fs::path(installed) / rel, ec);
    // Not installed yet: the delivery knows its catalogue (a web catalogue once its file list
    // was read).
    const std::string& source = m_activity.Settings().packSource;
    if (IsWebSource(source)) {
        const auto listing = m_listings.find(pack);
        if (listing == m_listings.end()) return false;
        // Both sides went through InsidePack, so a query for "/a/b" matches the listed "a/b".
        for (const auto& [file, size] : listing->second)
            if (file == rel) return true;
        return false;
    }
    return !source.empty() && fs::exists(fs::path(source) / pack / rel, ec);
}

// Binds the method names to this object. The handlers capture this, so they must not be called
// once the delivery is destroyed.
void AssetPackDelivery::DefineMethods() {
    GameActivity& a = m_activity;
    // "queryAssetPackStatusByName" answers the status; a call without a result drops it.
    a.Define("queryAssetPackStatusByName", {kText}, [this](const Args& args) -> JavaValue {
        return Status(TextArg("queryAssetPackStatusByName", args, 0));
    });
    a.Define("QueryAllAssetPackStates", {kNone}, [this](const Args&) -> JavaValue {
        // Goes through the split packs only; the fast-follow pack is reported just when it is
        // named among them too. Byte counts are sent as zero, even for a running transfer.
        for (const auto& [n, pack] : m_activity.Settings().packNames)
            Report(Status(pack), pack, 0, 0);
        return {};
    });
    a.Define("reqestDownLoadAssetPackByName", {kNone}, [this](const Args& args) -> JavaValue {
        Request(TextArg("reqestDownLoadAssetPackByName", args, 0));
        return {};
    });
    a.Define("GetOnDemandAssetPackNameByNum", {kText}, [this](const Args& args) -> JavaValue {
        return PackOf(IntArg("GetOnDemandAssetPackNameByNum", args, 0));
    });
    a.Define("reqestDownLoadAssetPackBySplitNum", {kNone}, [this](const Args& args) -> JavaValue {
        const int32_t split = IntArg("reqestDownLoadAssetPackBySplitNum", args, 0);
        // Checked here so that the error can name the split number; Request would only see an
        // empty pack name.
        const std::string pack = PackOf(split);
        if (pack.empty())
            m_activity.Post("msg_common::assetpack_error::no asset pack for split " +
                            std::to_string(split));
        else
            Request(pack);
        return {};
    });
    a.Define("reqestDownLoadAllAssetPacks", {kNone}, [this](const Args&) -> JavaValue {
        for (const auto& [n, pack] : m_activity.Settings().packNames) Request(pack);
        return {};
    });
    a.Define("getAbsoluteAssetPath", {kText}, [this](const Args& args) -> JavaValue {
        return InstalledPath(TextArg("getAbsoluteAssetPath", args, 0));
    });
    a.Define("getAbsoluteAssetPathBySplitNum", {kText}, [this](const Args& args) -> JavaValue {
        return InstalledPath(PackOf(IntArg("getAbsoluteAssetPathBySplitNum", args, 0)));
    });
    a.Define("getFastFollowAbsoluteAssetPath", {kText}, [this](const Args&) -> JavaValue {
        return InstalledPath(m_activity.Settings().fastFollowPack);
    });
    a.Define("registerListenerAAB", {kNone}, [this](const Args&) -> JavaValue {
        ++m_listeners;
        return {};
    });
    a.Define("unregisterListenerAAB", {kNone}, [this](const Args&) -> JavaValue {
        // Extra calls stop at zero, since the count is not tied to particular listeners.
        if (m_listeners > 0) --m_listeners;
        return {};
    });
    a.Define("clearListenersAAB", {kNone}, [this](const Args&) -> JavaValue {
        m_listeners = 0;
        return {};
    });
    a.Define("cancelAAB", {kText}, [this](const Args& args) -> JavaValue {
        return Cancel(TextArg("cancelAAB", args, 0));
    });
    a.Define("cancelAABBySplitNum", {kText}, [this](const Args& args) -> JavaValue {
        return Cancel(PackOf(IntArg("cancelAABBySplitNum", args, 0)));
    });
    a.Define("removePackAAB", {kNone}, [this](const Args& args) -> JavaValue {
        Remove(TextArg("removePackAAB", args, 0));
        return {};
    });
    a.Define("removePackBySplitNum", {kNone}, [this](const Args& args) -> JavaValue {
        Remove(PackOf(IntArg("removePackBySplitNum", args, 0)));
        return {};
    });
    a.Define("isExistInAssetPackBySplitNumAndPath", {kBool}, [this](const Args& args) -> JavaValue {
        const int32_t split = IntArg("isExistInAssetPackBySplitNumAndPath", args, 0);
        return Exists(PackOf(split), TextArg("isExistInAssetPackBySplitNumAndPath", args, 1));
    });
    a.Define("isExistByAssetPackNameAndPath", {kBool}, [this](const Args& args) -> JavaValue {
        return Exists(TextArg("isExistByAssetPackNameAndPath", args, 0),
                      TextArg("isExistByAssetPackNameAndPath", args, 1));
    });
}

}  // namespace kiln::hostsdk
