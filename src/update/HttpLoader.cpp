/*
 * Sends web requests as routines on a scene component and hands the finished request to a
 * callback. The public methods build a request, Prepare attaches the certificate handler, and the
 * target starts either RequestRoutine or PictureRoutine. Each routine sends, suspends until the
 * request is done, calls the handler and then disposes of the request. The picture routine also
 * decodes the body, encodes it again in the wanted format and saves it before the handler runs.
 */
#include "update/HttpLoader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "core/Util.h"
#include "engine/Routine.h"
#include "engine/RoutineWaits.h"
#include "engine/bundle/TextureCodec.h"
#include "update/StandardCertificateHandler.h"
#include "update/PictureEncoder.h"

using kiln::engine::Component;
using kiln::engine::WebRequest;

namespace {

// Aborts the request when its routine ends before the request did (target destroyed).
struct AbortUnfinished {
    // Shared ownership keeps the request alive until the destructor has looked at it.
    std::shared_ptr<WebRequest> request;
    ~AbortUnfinished() {
        if (request && !request->IsDone()) request->Abort();
    }
};

// Both places that start a routine pass the request through here first, so the certificate handler
// is set before Send().
std::shared_ptr<WebRequest> Prepare(std::shared_ptr<WebRequest> request) {
    request->SetCertificateHandler(
        Core::Net::AcceptAllCertificatesSignedWithASpecificPublicKey::Shared());
    return request;
}

kiln::engine::Routine RequestRoutine(std::shared_ptr<WebRequest> request,
                                     HttpLoader::HttpCallback handler) {
    // The guard lives in the coroutine frame, so destroying the suspended routine runs its
    // destructor and aborts the transfer.
    AbortUnfinished guard{request};
    request->Send();
    co_await kiln::engine::WaitFor(request);
    HttpLoader::tryDisHandler(handler, *request);
    request->Dispose();
}

// Writes the whole file beside the target and renames it over, so an older picture is replaced
// only by a complete new one.
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string* error) {
    // The temporary file sits in the target's own directory, which keeps the rename within one
    // file system.
    const std::string temp = path + ".part";
    {
        // The inner block closes the stream before the rename, because some platforms refuse to
        // rename a file that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            *error = "cannot open " + path;
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Flushing first brings out buffered write errors, such as a full disk, while the older
        // picture is still untouched.
        out.flush();
        if (!out) {
            *error = "cannot write " + path;
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    // The error_code overload reports failure without throwing, so the temporary file can be
    // removed and the message returned.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        *error = "cannot replace " + path + ": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// The strings and the handler are taken by value because the coroutine frame must own them: the
// caller's references may be gone when the routine resumes.
kiln::engine::Routine PictureRoutine(std::shared_ptr<WebRequest> request, std::string url,
                                     std::string imgType, std::string path,
                                     HttpLoader::HttpCallback handler) {
    AbortUnfinished guard{request};
    Util::Log("httpDownloadPicture() url:" + url + ",imgType:" + imgType + ",savePath:" + path);
    request->Send();
    co_await kiln::engine::WaitFor(request);
    Util::Log("httpDownloadPicture() end");
    if (!request->IsSuccess()) {
        Util::LogError("httpDownloadPicture() www.error:" + request->GetError() + ",url:" + url);
    } else {
        const auto body = request->GetBytes();
        // A body that cannot be decoded is logged and saves nothing, yet control still reaches the
        // handler below. The handler then sees a request whose IsSuccess() is true, so that alone
        // does not prove a file was written.
        auto decoded = kiln::engine::TextureCodec::Decode(body.data(), body.size());
        if (!decoded) {
            Util::LogError("httpDownloadPicture() www.error:" + decoded.Error() + ",url:" + url);
        } else {
            std::string error;
            std::optional<std::vector<std::uint8_t>> bytes;
            if (imgType == "png")
                bytes = PictureEncoder::EncodePng(*decoded, &error);
            else if (imgType == "exr")
                bytes = PictureEncoder::EncodeExr(*decoded, &error);
            else
                bytes = PictureEncoder::EncodeJpeg(*decoded, 75, &error);
            // An empty optional means encoding failed; the short circuit then skips WriteWhole, so
            // bytes is dereferenced only when it holds a picture. Both steps report through the
            // same error string.
            if (!bytes || !WriteWhole(path, *bytes, &error)) {
                Util::LogError("httpDownloadPicture() save failed:" + error + ",path:" + path);
                // This early exit skips the common ending, so it has to dispose of the request
                // itself.
                request->Dispose();
                co_return;
            }
        }
    }
    HttpLoader::tryDisHandler(handler, *request);
    request->Dispose();
}

}  // namespace

HttpLoader::HttpLoader(Component* target) : m_target(target) {}

void HttpLoader::Run(Component* target, std::shared_ptr<WebRequest> request, HttpCallback handler) {
    // With no target there is nothing to run the routine on: the request is dropped unsent and the
    // handler is not called.
    if (!target) {
        Util::LogError("HttpLoader loader target is nil");
        return;
    }
    target->StartRoutine(RequestRoutine(Prepare(std::move(request)), std::move(handler)));
}

void HttpLoader::Loader(const std::string& url, HttpCallback handler) {
    // The handle is resolved on each call, since the component may have been destroyed after this
    // loader was built.
    Component* target = m_target.Get();
    if (!target) {
        Util::LogError("HttpLoader Loader m_target is nil");
        return;
    }
    loader(target, url, std::move(handler));
}

void HttpLoader::loader(Component* target, const std::string& url, HttpCallback handler) {
    Run(target, WebRequest::Get(url), std::move(handler));
}

void HttpLoader::loader(Component* target, const std::string& url,
                        const std::vector<std::uint8_t>& postData, HttpCallback handler) {
    // Building the string from an iterator range keeps zero bytes, so binary data is posted at its
    // full length.
    auto request = WebRequest::PostRaw(url, std::string(postData.begin(), postData.end()));
    request->SetDiscardBody(true);
    Run(target, std::move(request), std::move(handler));
}

void HttpLoader::loader(Component* target, const std::string& url, kiln::engine::WebForm form,
                        HttpCallback handler) {
    Run(target, WebRequest::Post(url, std::move(form)), std::move(handler));
}

void HttpLoader::downloadPicture(Component* target, const std::string& url,
                                 const std::string& imgType, const std::string& path,
                                 HttpCallback handler) {
    Util::Log("downloadPicture() url:" + url + ",imgType:" + imgType + ",path:" + path);
    if (!target) {
        Util::LogError("HttpLoader downloadPicture target is nil");
        return;
    }
    target->StartRoutine(
        PictureRoutine(Prepare(WebRequest::Get(url)), url, imgType, path, std::move(handler)));
}

void HttpLoader::tryDisHandler(const HttpCallback& handler, WebRequest& www) {
    // Calling an empty std::function would throw std::bad_function_call, so callers may pass no
    // handler.
    if (handler) handler(www);
}
