#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace kiln::uikit {

/// An ordered list of handlers for one event.
///
/// Handlers run in the order added. A handler may add or remove handlers (itself included)
/// while the list runs: a removed one that has not run yet is skipped, an added one runs from
/// the next call. A handler that throws is logged as an exception and the others still run.
/// Handlers can be removed by the id `Add` returns, or by an identity key given when adding
/// (a script function: two keys are the same handler when `==` says so).
template <class... Args>
class UIHandlerList {
public:
    using Fn = std::function<void(Args...)>;

    /// Adds a handler; returns its id (never 0). Empty functions are ignored (0).
    int Add(Fn fn) { return AddKeyed(std::move(fn), {}, nullptr); }
    /// Adds a handler with an identity key of type K (compared with `==`).
    template <class K>
    int Add(Fn fn, K key) {
        return AddKeyed(std::move(fn), std::any(std::move(key)),
                        [](const std::any& a, const std::any& b) {
                            const K* ka = std::any_cast<K>(&a);
                            const K* kb = std::any_cast<K>(&b);
                            return ka && kb && *ka == *kb;
                        });
    }
    /// Removes the handler with this id; false when there is none.
    bool Remove(int id) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->id == id) {
                m_entries.erase(it);
                return true;
            }
        return false;
    }
    /// Removes the first handler added with an equal key; false when there is none.
    template <class K>
    bool RemoveKey(const K& key) {
        const std::any probe(key);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->same && it->same(it->key, probe)) {
                m_entries.erase(it);
                return true;
            }
        return false;
    }
    template <class K>
    bool ContainsKey(const K& key) const {
        const std::any probe(key);
        for (const Entry& e : m_entries)
            if (e.same && e.same(e.key, probe)) return true;
        return false;
    }
    void Clear() { m_entries.clear(); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    bool Empty() const { return m_entries.empty(); }

    /// Runs every handler; `where` names the event in the log line of a handler that throws.
    void Invoke(const char* where, Args... args) {
        std::vector<int> ids;
        ids.reserve(m_entries.size());
        for (const Entry& e : m_entries) ids.push_back(e.id);
        for (int id : ids) {
            Fn fn;
            for (const Entry& e : m_entries)
                if (e.id == id) fn = e.fn;
            if (!fn) continue;  // removed meanwhile
            try {
                fn(args...);
            } catch (const std::exception& ex) {
                kiln::engine::Log::Exception(ex.what(), where);
            } catch (...) {
                kiln::engine::Log::Exception("unknown exception", where);
            }
        }
    }

private:
    using Same = bool (*)(const std::any&, const std::any&);
    struct Entry {
        int id;
        Fn fn;
        std::any key;
        Same same;
    };
    int AddKeyed(Fn fn, std::any key, Same same) {
        if (!fn) return 0;
        m_entries.push_back({++m_nextId, std::move(fn), std::move(key), same});
        return m_nextId;
    }
    std::vector<Entry> m_entries;
    int m_nextId = 0;
};

}  // namespace kiln::uikit
