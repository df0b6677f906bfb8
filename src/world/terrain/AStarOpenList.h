#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/terrain/AStarNode.h"

namespace Tovi::Scene {

// The path search's open list: entries ordered by f ascending, taken out at the front, with a
// fixed placement of a new entry among entries of equal f (see Add). The order of the entries
// is exactly that of a sorted array list with that insertion rule.
//
// Two forms give the same order. The sorted form is that array list itself. The bucket form
// (the default) keeps one sequence per whole f value, for the f values within a window of
// WINDOW above the lowest: the search's costs make every f whole and every new f at most 26
// above the one just taken out, so each insertion only has to work out where the array list's
// bisection would have placed it (from the counts of the buckets) and insert into one short
// sequence. An entry that does not fit (a fractional f, or one outside the window) moves the
// list to the sorted form for the rest of the search.
class AStarOpenList {
public:
    enum class Form { Buckets, Sorted };
    static constexpr int WINDOW = 64;

    explicit AStarOpenList(Form form = Form::Buckets) : _startForm(form), _form(form) {}

    // Inserts by f: an empty list appends; f ≤ the first f goes to the front; f above the last
    // appends; f equal to the last goes just before the last; otherwise a bisection places it
    // at the first probe whose f equals it, or before the first larger entry.
    void Add(AStarNode* entry);
    // Removes a given entry: a bisection on its f, then a scan over the entries of equal f;
    // false when it is not in the list.
    bool Remove(AStarNode* entry);
    // Takes out the first entry (lowest f); the list must not be empty.
    AStarNode* TakeFirst();
    bool Empty() const { return _count == 0; }
    size_t Size() const { return _count; }
    // Empties the list and returns to the form it was made with.
    void Clear();
    Form CurrentForm() const { return _form; }
    // The entries in order (for checks; the bucket form walks its buckets).
    std::vector<AStarNode*> Entries() const;

    // The position the sorted array list's insertion gives an entry of value f in a list of n
    // entries of which `less` have a smaller f and `equal` the same f.
    static size_t InsertPosition(float f, size_t n, size_t less, size_t equal, float firstF,
                                 float lastF);

private:
    void AddSorted(AStarNode* entry);
    bool FitsBuckets(float f) const;
    void ToSorted();
    // The entries of one f value in order: v[head..] (taken from the front by moving head).
    struct Bucket {
        std::vector<AStarNode*> v;
        size_t head = 0;
        size_t size() const { return v.size() - head; }
        bool empty() const { return v.size() == head; }
        void clear() {
            v.clear();
            head = 0;
        }
        void push_back(AStarNode* e) { v.push_back(e); }
        // Inserts at position i of the entries, moving the shorter side.
        void insert(size_t i, AStarNode* e);
        AStarNode* pop_front() {
            AStarNode* e = v[head++];
            if (head == v.size()) clear();
            return e;
        }
    };
    Bucket& BucketOf(int64_t key) { return _buckets[static_cast<size_t>(key & (WINDOW - 1))]; }

    Form _startForm;
    Form _form;
    size_t _count = 0;
    // Sorted form.
    std::vector<AStarNode*> _sorted;
    // Bucket form: f values _low .. _high are in use.
    std::array<Bucket, WINDOW> _buckets;
    int64_t _low = 0;
    int64_t _high = 0;
};

}  // namespace Tovi::Scene
