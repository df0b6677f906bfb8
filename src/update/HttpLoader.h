#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"

// The shell's small HTTP utility: a GET, a POST of raw bytes or of a form, or a picture saved as
// a JPEG, PNG or OpenEXR file. Each request runs as a routine on a scene component, its target,
// which resumes once per frame, so the handler runs on the main thread in a later frame with the
// finished request (succeeded or failed); the request is released after the handler returns.
// When the target is destroyed first the routine stops, the request is aborted and the handler
// is never called. Every request carries the shell's certificate handler; https requests are
// validated the standard way.
class HttpLoader {
public:
    using HttpCallback = std::function<void(kiln::engine::WebRequest&)>;

    explicit HttpLoader(kiln::engine::Component* target);

    // GET on this loader's target; without a living target logs
    // "HttpLoader Loader m_target is nil" and does nothing else.
    void Loader(const std::string& url, HttpCallback handler);
    // GET on the given target.
    void loader(kiln::engine::Component* target, const std::string& url, HttpCallback handler);
    // POST of the bytes as the raw body; the handler sees status and error but no body.
    void loader(kiln::engine::Component* target, const std::string& url,
                const std::vector<std::uint8_t>& postData, HttpCallback handler);
    // POST of a form.
    void loader(kiln::engine::Component* target, const std::string& url, kiln::engine::WebForm form,
                HttpCallback handler);
    // Downloads a picture and saves it at `path` (replacing an older file): "jpg" as JPEG of
    // quality 75, "png" as PNG, "exr" as OpenEXR (uncompressed half floats), anything else
    // (compared exactly) as JPEG of quality 75. A failed
    // request logs its error and writes nothing; the handler is called in both cases. A file that
    // cannot be written ends the routine with the failure logged and no handler call.
    void downloadPicture(kiln::engine::Component* target, const std::string& url,
                         const std::string& imgType, const std::string& path, HttpCallback handler);
    // Calls the handler with the request when there is a handler.
    static void tryDisHandler(const HttpCallback& handler, kiln::engine::WebRequest& www);

    kiln::engine::Component* target() const { return m_target.Get(); }

private:
    static void Run(kiln::engine::Component* target,
                    std::shared_ptr<kiln::engine::WebRequest> request, HttpCallback handler);

    kiln::engine::Handle<kiln::engine::Component> m_target;
};
