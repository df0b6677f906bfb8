/*
 * Loads libcurl at run time and fills one process-wide table of its functions. Load runs LoadOnce
 * a single time, and g_loaded is set only after every symbol is found and the global set-up
 * succeeds. A failure leaves it null with the reason in g_error, and later calls to Load do not
 * try again.
 */
#include "engine/web/CurlLib.h"

#include <dlfcn.h>

#include <cassert>
#include <mutex>

#ifndef KILN_CURL_LIBRARY
// A build can define its own library name or path; this is the fallback.
#define KILN_CURL_LIBRARY "libcurl.so.4"
#endif

namespace kiln::engine {

namespace {

CurlLib g_lib;
const CurlLib* g_loaded = nullptr;
std::string g_error;

// F is deduced from the table's member, so the symbol gets the type declared in the curl header.
// The string and the member must name the same function, as dlsym cannot check the type.
template <class F>
bool Resolve(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(::dlsym(library, name));
    if (slot == nullptr) g_error = std::string("libcurl has no ") + name;
    return slot != nullptr;
}

void LoadOnce() {
    // RTLD_NOW reports unresolved symbols here rather than at a later call, and RTLD_LOCAL keeps
    // the library's symbols from satisfying those of libraries loaded afterwards.
    void* library = ::dlopen(KILN_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Read once into a variable because dlerror clears its message when called; a second call
        // would return null.
        const char* why = ::dlerror();
        g_error = std::string("cannot load ") + KILN_CURL_LIBRARY + ": " + (why ? why : "unknown");
        return;
    }
    CurlLib& l = g_lib;
    // The chain stops at the first missing function, so g_error names that one.
    const bool all = Resolve(library, "curl_global_init", l.global_init) &&
                     Resolve(library, "curl_version_info", l.version_info) &&
                     Resolve(library, "curl_easy_init", l.easy_init) &&
                     Resolve(library, "curl_easy_setopt", l.easy_setopt) &&
                     Resolve(library, "curl_easy_getinfo", l.easy_getinfo) &&
                     Resolve(library, "curl_easy_cleanup", l.easy_cleanup) &&
                     Resolve(library, "curl_easy_strerror", l.easy_strerror) &&
                     Resolve(library, "curl_slist_append", l.slist_append) &&
                     Resolve(library, "curl_slist_free_all", l.slist_free_all) &&
                     Resolve(library, "curl_mime_init", l.mime_init) &&
                     Resolve(library, "curl_mime_addpart", l.mime_addpart) &&
                     Resolve(library, "curl_mime_name", l.mime_name) &&
                     Resolve(library, "curl_mime_data", l.mime_data) &&
                     Resolve(library, "curl_mime_filename", l.mime_filename) &&
                     Resolve(library, "curl_mime_type", l.mime_type) &&
                     Resolve(library, "curl_mime_free", l.mime_free) &&
                     Resolve(library, "curl_multi_init", l.multi_init) &&
                     Resolve(library, "curl_multi_add_handle", l.multi_add_handle) &&
                     Resolve(library, "curl_multi_remove_handle", l.multi_remove_handle) &&
                     Resolve(library, "curl_multi_perform", l.multi_perform) &&
                     Resolve(library, "curl_multi_poll", l.multi_poll) &&
                     Resolve(library, "curl_multi_wakeup", l.multi_wakeup) &&
                     Resolve(library, "curl_multi_info_read", l.multi_info_read) &&
                     Resolve(library, "curl_multi_cleanup", l.multi_cleanup) &&
                     Resolve(library, "curl_share_init", l.share_init) &&
                     Resolve(library, "curl_share_setopt", l.share_setopt) &&
                     Resolve(library, "curl_share_cleanup", l.share_cleanup);
    // g_lib may now hold addresses from the closed library, but g_loaded is still null, so neither
    // accessor hands out the table as loaded.
    if (!all) {
        ::dlclose(library);
        return;
    }
    // Runs after the symbols are resolved because both this call and the error text go through the
    // table.
    if (CURLcode code = l.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        g_error = std::string("libcurl set-up failed: ") + l.easy_strerror(code);
        return;
    }
    g_loaded = &g_lib;
}

}  // namespace

const CurlLib* CurlLib::Load() {
    static std::once_flag once;
    // Threads arriving during the first load wait for it to finish, so they see the final g_loaded
    // and g_error.
    std::call_once(once, LoadOnce);
    return g_loaded;
}

// Does not load anything itself. The assert disappears under NDEBUG, so callers must already have
// had a non-null result from Load.
const CurlLib& CurlLib::Get() {
    assert(g_loaded != nullptr && "CurlLib::Get before a successful Load");
    return *g_loaded;
}

// Empty until a load fails. Read it after Load has returned, since LoadOnce writes the string
// without a lock of its own.
const std::string& CurlLib::LoadError() {
    return g_error;
}

}  // namespace kiln::engine
