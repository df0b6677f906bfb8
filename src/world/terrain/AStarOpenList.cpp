/*
 * Keeps search entries ordered by f under one insertion rule in two interchangeable shapes. Add
 * files an entry into one of 64 sequences picked by the low bits of its f, with _low and _high
 * bounding the f values in use. The first f that does not suit this makes Add move everything into
 * one sorted vector, which stays in use until Clear. Both shapes share _count; _low and _high mean
 * something only in the bucket form while _count is above zero.
 */
#include "world/terrain/AStarOpenList.h"

#include <cmath>

namespace Tovi::Scene {

// Replays the vector's bisection from counts alone, so both forms place ties alike. For f values
// 10, 20, 20, 20, 30 and a new 20, less is 1 and equal is 3; the first probe, 2, falls in the
// equal run and is returned, which puts the entry between the first two twenties.
size_t AStarOpenList::InsertPosition(float f, size_t n, size_t less, size_t equal, float firstF,
                                     float lastF) {
    if (n == 0) return 0;
    if (f <= firstF) return 0;
    if (f > lastF) return n;
    if (f == lastF) return n - 1;
    // Entry i compares below f for i < less, equal for less <= i < less + equal, above after.
    size_t lo = 0;
    size_t hi = n;
    for (;;) {
        const size_t mid = lo + (hi - lo) / 2;
        if (mid < less) {
            lo = mid + 1;
            if (lo == hi) break;
        } else if (mid >= less + equal) {
            if (hi - lo >= 2) {
                hi = mid;
            } else {
                break;
            }
        } else {
            return mid;
        }
    }
    return lo >= less ? lo : lo + 1;
}

void AStarOpenList::AddSorted(AStarNode* entry) {
    const float f = entry->f;
    const size_t n = _sorted.size();
    auto insertAt = [&](size_t at) {
        _sorted.insert(_sorted.begin() + static_cast<std::ptrdiff_t>(at), entry);
    };
    if (n == 0) {
        _sorted.push_back(entry);
        return;
    }
    // These end checks also protect the last line of the bisection: once f is known to lie below
    // the last f, lo stays below n and _sorted[lo] exists.
    if (f <= _sorted.front()->f) return insertAt(0);
    if (f > _sorted.back()->f) {
        _sorted.push_back(entry);
        return;
    }
    if (f == _sorted.back()->f) return insertAt(n - 1);
    size_t lo = 0;
    size_t hi = n;
    for (;;) {
        const size_t mid = lo + (hi - lo) / 2;
        const float m = _sorted[mid]->f;
        if (f < m) {
            if (hi - lo >= 2) {
                hi = mid;
                continue;
            }
            break;
        }
        if (f == m) return insertAt(mid);
        lo = mid + 1;
        if (lo == hi) break;
    }
    insertAt(f <= _sorted[lo]->f ? lo : lo + 1);
}

void AStarOpenList::Bucket::insert(size_t i, AStarNode* e) {
    // Slots before head are left over from pop_front. With head 1, four entries and i 1, only the
    // first entry shifts into slot 0, and the new one takes slot 1.
    if (head > 0 && i < size() / 2) {
        // Room before the first entry: move the first i entries one place forward.
        for (size_t k = head - 1; k < head - 1 + i; ++k) v[k] = v[k + 1];
        --head;
        v[head + i] = e;
        return;
    }
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(head + i), e);
}

bool AStarOpenList::FitsBuckets(float f) const {
    // The negated comparison also turns away NaN, and the bound keeps the cast to int64_t below in
    // range.
    if (!(std::fabs(f) < 1.0e9f) || f != std::floor(f)) return false;
    if (_count == 0) return true;
    const int64_t key = static_cast<int64_t>(f);
    const int64_t low = std::min(_low, key);
    const int64_t high = std::max(_high, key);
    // A span under 64 keeps two f values from sharing a bucket: with _low 100, key 163 fits, but
    // 164 has the same low six bits as 100.
    return high - low < WINDOW;
}

void AStarOpenList::ToSorted() {
    // Entries reads the list according to _form, so it has to run before the buckets are emptied
    // and the form changes.
    _sorted = Entries();
    for (auto& b : _buckets) b.clear();
    _form = Form::Sorted;
}

void AStarOpenList::Add(AStarNode* entry) {
    if (_form == Form::Buckets && !FitsBuckets(entry->f)) ToSorted();
    if (_form == Form::Sorted) {
        AddSorted(entry);
        ++_count;
        return;
    }
    const int64_t key = static_cast<int64_t>(entry->f);
    if (_count == 0) {
        _low = _high = key;
        BucketOf(key).push_back(entry);
        ++_count;
        return;
    }
    Bucket& bucket = BucketOf(key);
    if (key < _low) {
        _low = key;
        bucket.push_back(entry);
    } else if (key > _high) {
        _high = key;
        bucket.push_back(entry);
    } else {
        size_t less = 0;
        // Counts the entries ahead of this bucket; taking that count off the overall position
        // gives the place inside the bucket.
        for (int64_t k = _low; k < key; ++k) less += BucketOf(k).size();
        const size_t at = InsertPosition(entry->f, _count, less, bucket.size(),
                                         static_cast<float>(_low), static_cast<float>(_high));
        bucket.insert(at - less, entry);
    }
    ++_count;
}

// Finds the entry by its f and then by pointer, so f must still be what it was when the entry was
// added.
bool AStarOpenList::Remove(AStarNode* entry) {
    if (_count == 0) return false;
    if (_form == Form::Buckets) {
        if (!FitsBuckets(entry->f)) return false;
        const int64_t key = static_cast<int64_t>(entry->f);
        if (key < _low || key > _high) return false;
        Bucket& b = BucketOf(key);
        for (size_t i = b.head; i < b.v.size(); ++i)
            if (b.v[i] == entry) {
                b.v.erase(b.v.begin() + static_cast<std::ptrdiff_t>(i));
                if (b.empty()) b.clear();
                --_count;
                // The bounds move inward only while entries remain; on an emptied list these loops
                // would find no filled bucket to stop at.
                if (_count > 0)
                    while (BucketOf(_low).empty()) ++_low;
                if (_count > 0)
                    while (BucketOf(_high).empty()) --_high;
                return true;
            }
        return false;
    }
    // The first entry whose f is not below the entry's, then the run of equal f.
    size_t lo = 0;
    size_t hi = _sorted.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (_sorted[mid]->f < entry->f)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (size_t i = lo; i < _sorted.size() && _sorted[i]->f == entry->f; ++i)
        if (_sorted[i] == entry) {
            _sorted.erase(_sorted.begin() + static_cast<std::ptrdiff_t>(i));
            --_count;
            return true;
        }
    return false;
}

AStarNode* AStarOpenList::TakeFirst() {
    --_count;
    if (_form == Form::Sorted) {
        AStarNode* first = _sorted.front();
        _sorted.erase(_sorted.begin());
        return first;
    }
    AStarNode* first = BucketOf(_low).pop_front();
    if (_count > 0)
        while (BucketOf(_low).empty()) ++_low;
    return first;
}

// Entries belong to the caller; only the pointers are dropped here.
void AStarOpenList::Clear() {
    _sorted.clear();
    for (auto& b : _buckets) b.clear();
    _count = 0;
    _form = _startForm;
}

std::vector<AStarNode*> AStarOpenList::Entries() const {
    if (_form == Form::Sorted) return _sorted;
    std::vector<AStarNode*> out;
    out.reserve(_count);
    if (_count == 0) return out;
    for (int64_t k = _low; k <= _high; ++k) {
        const Bucket& b = _buckets[static_cast<size_t>(k & (WINDOW - 1))];
        out.insert(out.end(), b.v.begin() + static_cast<std::ptrdiff_t>(b.head), b.v.end());
    }
    return out;
}

}  // namespace Tovi::Scene
