#pragma once

#include <curl/curl.h>

#include <string>

namespace kiln::engine {

/// The HTTP library, loaded when the first web request needs it rather than when the program
/// starts: a run that sends no request (a game started from its installed content) does not pay
/// for loading libcurl and the TLS, name-resolution and compression libraries it pulls in.
///
/// `Load` opens the library and runs its process-wide set-up once, on the first thread that
/// asks (the web service's creator, before any worker exists, as libcurl requires); later calls
/// return the same table. The library stays loaded until the process ends.
class CurlLib {
public:
    /// The library's functions, or nullptr when it cannot be loaded (`LoadError` says why).
    static const CurlLib* Load();
    /// The loaded library; only for code that runs after a successful `Load`.
    static const CurlLib& Get();
    static const std::string& LoadError();

    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_version_info) version_info = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_mime_init) mime_init = nullptr;
    decltype(&::curl_mime_addpart) mime_addpart = nullptr;
    decltype(&::curl_mime_name) mime_name = nullptr;
    decltype(&::curl_mime_data) mime_data = nullptr;
    decltype(&::curl_mime_filename) mime_filename = nullptr;
    decltype(&::curl_mime_type) mime_type = nullptr;
    decltype(&::curl_mime_free) mime_free = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_share_init) share_init = nullptr;
    decltype(&::curl_share_setopt) share_setopt = nullptr;
    decltype(&::curl_share_cleanup) share_cleanup = nullptr;
};

}  // namespace kiln::engine
