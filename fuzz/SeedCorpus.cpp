/*
 * Builds the starting inputs for the fuzz targets. Each *Seeds function opens a Seeds writer on
 * folder/<target> and adds files that hold optional leading choice bytes followed by a body,
 * mostly made by the project's own packers and compressors. WriteSeeds runs these functions in
 * turn and lends the pack and archive ones a scratch folder, because their packers work on disk.
 * The byte layouts here have to agree with how each target reads its input, so the two change
 * together.
 */
#include "fuzz/SeedCorpus.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleWriter.h"
#include "luavm/Lua.h"
#include "support/Rar4Writer.h"
#include "update/GZIPHelper.h"
#include "update/LZ4Helper.h"
#include "update/LZMAHelper.h"
#include "update/PackFolder.h"
#include "core/UserConfig.h"
#include "update/VersionData.h"
#include "update/ZIPHelper.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace kiln::fuzz {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A file that cannot be opened gives empty Bytes, so the pack has to be on disk before this is
// called.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One seed: the target's choice bytes, then the body.
class Seeds {
public:
    Seeds(const fs::path& folder, const std::string& target) : m_folder(folder / target) {
        fs::create_directories(m_folder);
    }
    // Names count up from seed-0 within one Seeds object, and opening truncates. A second run over
    // the same folder therefore rewrites the same files, and two Seeds objects for one target
    // would overwrite each other.
    void Add(const Bytes& head, const Bytes& body) {
        Bytes seed = head;
        seed.insert(seed.end(), body.begin(), body.end());
        std::ofstream(m_folder / ("seed-" + std::to_string(m_count++)), std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.data()),
                   static_cast<std::streamsize>(seed.size()));
    }
    void Add(const Bytes& body) { Add({}, body); }
    // The view carries its length, so NUL bytes inside a std::string or an s literal reach the
    // file.
    void Add(std::string_view text) { Add({}, ToBytes(text)); }

private:
    fs::path m_folder;
    int m_count = 0;
};

// Low byte first, the order Input::U32 reads back: 99 becomes 63 00 00 00 in hex.
Bytes Le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// The repeated line and number run give the compressors matches to find. It is 99 bytes long;
// CodecSeeds writes that length into a single byte for gzip, so keep it below 256.
const Bytes kSample = ToBytes(
    "print('hello')\nreturn { name = 'terrain', size = 64, tiles = { 1, 2, 3, 1, 2, 3 } }\n"
    "print('hello')\n");

// A small source tree: files at the top, in a folder, one over an existing target file.
fs::path SourceTree(const fs::path& work) {
    // May run twice on one work folder: existing folders are accepted and each file is truncated,
    // so both callers get the same tree.
    const fs::path src = work / "src";
    fs::create_directories(src / "lua" / "deep");
    std::ofstream(src / "readme.txt") << "pack";
    // Sandbox lays a file of the same name in its target folder.
    std::ofstream(src / "keep.txt") << "replaced";
    std::ofstream(src / "lua" / "main.lua") << std::string(kSample.begin(), kSample.end());
    std::ofstream(src / "lua" / "deep" / "x.lua") << "return 1";
    // Opening the stream is enough to create a file of zero length.
    std::ofstream(src / "empty.bin");
    return src;
}

void UpkSeeds(const fs::path& folder, const fs::path& work) {
    Seeds seeds(folder, "upk");
    const fs::path src = SourceTree(work);
    const fs::path upk = work / "p.upk";
    // Reads p.upk at the moment of the call, so it must follow the Pack call it belongs to and
    // come before the next one reuses the path. Each pack is stored under two choice bytes, for
    // example 1 and 0x11.
    auto add = [&](std::uint8_t choice) {
        seeds.Add({choice}, ReadFile(upk));
        seeds.Add({static_cast<std::uint8_t>(choice | 0x10)}, ReadFile(upk));
    };
    PackFolder::Pack(src.string(), upk.string(), nullptr, nullptr);
    add(0);
    PackFolder::Pack(src.string(), upk.string(), nullptr,
                     [](std::span<const std::uint8_t> b) { return LZ4Helper::Compress(b); });
    add(1);
    PackFolder::Pack2(src.string(), upk.string(), nullptr,
                      [](const std::string& file) { return LZMAHelper::Compress(file); });
    add(2);
}

void ArchiveSeeds(const fs::path& folder, const fs::path& work) {
    const fs::path src = SourceTree(work);
    Seeds zip(folder, "zip");
    const fs::path archive = work / "a.zip";
    ZIPHelper::ZipCompress(src.string(), archive.string(), "*", 6);
    zip.Add({0}, ReadFile(archive));
    zip.Add({1}, ReadFile(archive));
    zip.Add({0}, ZIPHelper::Compress(kSample));

    Seeds rar(folder, "rar");
    // The folder entry comes before the file inside it.
    const std::vector<Rar4Writer::Entry> entries = {
        Rar4Writer::Entry{"lua", {}, true}, Rar4Writer::File("lua/main.lua", "print('hi')"),
        Rar4Writer::File("readme.txt", "rar pack"), Rar4Writer::File("keep.txt", "replaced")};
    rar.Add({0}, Rar4Writer::Build(entries));
    rar.Add({1}, Rar4Writer::Build(entries));
}

void CodecSeeds(const fs::path& folder) {
    Seeds lz4(folder, "lz4");
    lz4.Add(Le32(static_cast<std::uint32_t>(kSample.size())), LZ4Helper::Compress(kSample));
    // The head says 0 although the plain text is 5000 bytes, unlike the seed above, whose head is
    // the true length.
    lz4.Add(Le32(0), LZ4Helper::Compress(Bytes(5000, 'a')));
    Seeds lzma(folder, "lzma");
    lzma.Add(Le32(static_cast<std::uint32_t>(kSample.size())), LZMAHelper::Compress(kSample));
    lzma.Add(Le32(0), LZMAHelper::Compress(Bytes{}));
    Seeds gzip(folder, "gzip");
    // The length takes two bytes here, low byte first, with the high one fixed at 0.
    gzip.Add({static_cast<std::uint8_t>(kSample.size()), 0}, GZIPHelper::Compress(kSample));
    gzip.Add({0, 0}, GZIPHelper::Compress(Bytes{}));
}

void TextSeeds(const fs::path& folder) {
    Seeds range(folder, "content_range");
    // Covers a known total, an unknown total, no range at all, and offsets from 2^33 up that do
    // not fit in 32 bits.
    for (const char* text : {"bytes 0-99/1000", "bytes 100-199/*", "bytes */1000",
                             "Bytes 8589934592-8589934599/8589934600"})
        range.Add(text);

    Seeds format(folder, "format");
    // NUL separates the format from its arguments. Without the s suffix the text would end at the
    // first NUL.
    format.Add("VersionMgr:{0},{1}:{2}\0a\0b\0c"s);
    format.Add("{0}{1}{2}\0http://h//a/\0//and/\0x"s);
    format.Add("{{0}} {1:0.00} {2,5}\0a\0b\0c"s);

    Seeds version(folder, "version");
    VersionData record;
    record.SetData("and;3;1.2;5=0,6=10240,7=20480;1.2.7;30;;1.2.4=30000;");
    VersionData next;
    next.UpdateAppVersion(record);
    next.UpdateAppShowVersion(record);
    next.UpdateVersion(record, false, false);
    // Three fields split by NUL: a record, a middle part, and the original record. The first pass
    // pairs the record with itself, the second pairs the updated one with it.
    for (const VersionData* r : {&record, &next}) {
        version.Add(r->GetData() + std::string("\0", 1) + "3;5;lua,ui" + std::string("\0", 1) +
                    record.GetData());
    }
    version.Add("and;3;1.2;5=0;1.2.5\0;6;\0and;4;1.3;6=0;1.3.6"s);

    Seeds userConfig(folder, "user_config");
    // Keys and values hold the separators and a percent sign, so Join has something to escape. The
    // next seed is written by hand: a repeated key, an entry without a colon, one with two, and a
    // %zz that is not hex.
    userConfig.Add(UserConfig::Join({{"volume", "8"}, {"server:list", "a,b:c"}, {"p", "100%"}}));
    userConfig.Add("a:1,a:2,b,c:3:4,%2c:%3A%25%zz");
    userConfig.Add(R"({"l": [{"tob_id": 7, "tob_type": "1", "tob_route": "LoadBg/bg07"}]})");
}

void StructSeeds(const fs::path& folder) {
    Seeds seeds(folder, "struct");
    kiln::lua::LuaState vm;
    vm.OpenLibs();
    // Each pair is a pack format and its arguments as Lua source. Both are pasted into the script
    // below, so a format must not contain a single quote.
    const std::pair<std::string, std::string> packs[] = {
        {"<i2hbBd", "1, 2, 3, 4, 5, 5.5"},
        {">Ils", "1, 2, 'ab'"},
        {"!z", "'ab'"},
        {"3xb5s", "7, 'ab'"},
        {"<f=H", "1.5, 2"},
    };
    for (const auto& [format, args] : packs) {
        vm.DoString("seed = require('struct').pack('" + format + "', " + args + ")");
        // The script sets a global, which is why the result is read from _G. If no string is found
        // there, the seed is just the format and its NUL.
        const std::string packed = vm.GetTable("_G").GetString("seed").value_or("");
        seeds.Add(format + std::string("\0", 1) + packed);
    }
}

void ActivitySettingsSeeds(const fs::path& folder) {
    Seeds seeds(folder, "activity_settings");
    // The target parses its whole input as JSON, so these seeds have no choice bytes.
    seeds.Add(R"({"account": {"userId": "10001", "userName": "kiln", "token": "t"},
                 "purchase": "success", "exitDialog": "confirm", "delay": 0.5})");
    seeds.Add(R"({"login": "cancel", "delays": {"login": 1, "packs": 2}, "functions": []})");
    seeds.Add(R"({"packs": {"source": "/tmp/p", "names": {"1": "a", "2": "b"}, "chunkBytes": 9,
                 "fail": ["b"]}, "meta": {"K": "v"}, "subChannelId": 3})");
}

void BundleSeeds(const fs::path& folder) {
    Seeds seeds(folder, "bundle");
    kiln::engine::BundleWriter writer;
    writer.SetIdentity("ui/login");
    writer.AddDependency("ui/common");
    writer.AddText("readme", "a text asset");
    writer.AddText("config", R"({"width": 64})");
    writer.AddShader("standard");
    // A writer that returns nothing adds no seed, and the rest of the corpus is still written.
    if (auto bytes = writer.WriteToMemory()) seeds.Add(*bytes);
    kiln::engine::BundleWriter scenes;
    scenes.SetIdentity("scenes/start");
    scenes.SetSceneBundle(true);
    scenes.AddScene(nlohmann::json{{"name", "start"}});
    if (auto bytes = scenes.WriteToMemory()) seeds.Add(*bytes);
}

void DisguiseSeeds(const fs::path& folder) {
    Seeds disguised(folder, "disguised_bundle");
    kiln::engine::BundleWriter writer;
    writer.SetIdentity("lua/lua");
    writer.AddText("Main.lua", "function Main() end");
    if (auto bytes = writer.WriteToMemory()) {
        // The second byte is one less than the number of bytes that follow it in the head: 2
        // before k3Y, 0 before the lone k further down.
        disguised.Add({0, 2, 'k', '3', 'Y'}, *bytes);
        // Four digits give the count of filler bytes, here 5, and the bundle starts right after
        // them.
        Bytes headed = ToBytes("0005hhhhh");
        headed.insert(headed.end(), bytes->begin(), bytes->end());
        disguised.Add({1, 2, 'k', '3', 'Y'}, headed);
        disguised.Add({3, 2, 'k', '3', 'Y'}, headed);
    }
    // The x breaks the four-digit count.
    disguised.Add({1, 0, 'k'}, ToBytes("12x4"));
    Seeds map(folder, "random_map");
    map.Add(R"({"lua/lua":"Amber_Birch","effect/fire":"Cedar/Dune_Ember/Frost"})");
    map.Add("[]");
    Seeds record(folder, "disguise_record");
    // Choice 0 goes with the JSON form of the record, choice 1 with the plain old:new list.
    record.Add({0}, ToBytes(R"({"key":"k3Yab7Q","infos":[{"oldKey":"lua/lua.kiln3d",)"
                            R"("newKey":"Ab3dE9.kiln3d","newName":"Ab3dE9.kiln3d",)"
                            R"("changeSizeHeadNum":3,"randStr":"xyz"}]})"));
    record.Add({1}, ToBytes("lua/lua:Ab3dE9.kiln3d,config/config:Zx81kq.kiln3d"));
    Seeds older(folder, "older_version_files");
    older.Add({0}, ToBytes(R"({"version":"1.10.2","language":"en","os":"ios",)"
                           R"("other":[{"key":"a","value":"b"}]})"));
    // This crc is above the signed 32-bit maximum but still fits in an unsigned one.
    older.Add({1}, ToBytes(R"({"version":"1.2.0","bundles":[{"id":"ui","url":"b/ui.kiln3d",)"
                           R"("level":1,"crc":4000000001,"size":9,"isEncrypted":false}]})"));
}

// The road's requests as the fuzz target reads them: a selector byte (0 login, 1 role, 2 say,
// 3 map change; +0x80 the second connection), a length byte, the JSON body.
void GameRequestSeeds(const fs::path& folder) {
    Seeds seeds(folder, "game_requests");
    // The length is one byte, so a body must dump to at most 255 bytes. Map 1002 gives 3, 14, then
    // the 14 characters of {"map":"1002"}.
    const auto request = [](char selector, const nlohmann::json& body) {
        const std::string text = body.dump();
        return std::string(1, selector) + static_cast<char>(text.size()) + text;
    };
    // One seed holds a whole session in order: login, role, say, map change, then a login on the
    // second connection. The seed after it speaks without having logged in.
    seeds.Add(request(0, {{"account", "road-player"}, {"token", "t"}}) +
              request(1, nlohmann::json::object()) + request(2, {{"text", "hello"}}) +
              request(3, {{"map", "1002"}}) +
              request(static_cast<char>(0x80), {{"account", "second"}, {"token", "t"}}));
    seeds.Add(request(2, {{"text", "before the login"}}));
}

}  // namespace

void WriteSeeds(const fs::path& folder) {
    const fs::path work = folder / ".work";
    // Clears what a run stopped by an exception may have left, since the removal at the end is
    // then skipped. Seeds already in the target folders stay until a new one of the same name
    // replaces them.
    fs::remove_all(work);
    fs::create_directories(work);
    UpkSeeds(folder, work);
    ArchiveSeeds(folder, work);
    CodecSeeds(folder);
    TextSeeds(folder);
    StructSeeds(folder);
    ActivitySettingsSeeds(folder);
    BundleSeeds(folder);
    DisguiseSeeds(folder);
    GameRequestSeeds(folder);
    fs::remove_all(work);
}

}  // namespace kiln::fuzz
