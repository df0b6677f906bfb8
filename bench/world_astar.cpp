// Path search on a generated 1024 x 1024 map: the shell's search against a textbook A*
// (std::priority_queue, hash map of visited cells) with the same step costs, clearance
// penalty, estimate, area rule and expansion cap.
//
// Before timing, the bench picks 1,000 queries whose straight line is blocked (so both run a
// search) and that the shell's search answers within the cap, and reports how many candidates
// hit the cap. It checks that both searches agree on every query (a route or none, each route
// a chain of neighbouring walkable cells of the start's area), and that the shell's routes are
// exactly those of the search with the plain sorted open list. The pair benchmark reports the
// time per search of each and the speed-up (textbook time / shell time; goal: at least 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <queue>
#include <random>
#include <span>
#include <unordered_map>
#include <vector>

#include "support/TerrainMaps.h"
#include "world/terrain/AStar.h"
#include "world/terrain/Grid.h"

namespace {

using Tovi::Scene::AStar;
using Tovi::Scene::Grid;
using Tovi::Scene::GridNode;

constexpr int kSize = 1024;
constexpr size_t kQueries = 1000;
constexpr double kGoal = 2.0;

struct Query {
    float sx, sy, tx, ty;
};

// The textbook search over the same grid: the same start and end cells, the same straight-line
// shortcut, then A* with a binary heap and a hash map of the cells seen.
class TextbookAStar {
public:
    explicit TextbookAStar(const Grid& grid) : m_grid(grid) {}

    // The cell chain end to start, or nullopt.
    std::optional<std::vector<const GridNode*>> FindPath(float sx, float sy, float tx, float ty,
                                                         bool* hitCap = nullptr) {
        bool amended = false;
        const GridNode* start = m_grid.getAbleNodeBy(sx, sy, amended);
        const GridNode* end = m_grid.getAbleNodeBy(tx, ty, amended);
        if (!start || !end || start == end) return std::nullopt;
        if (amended) {
            tx = end->x();
            ty = end->y();
        }
        if (!m_grid.isBalkPath(sx, sy, tx, ty, start->areaid()))
            return std::vector<const GridNode*>{end, start};
        struct Seen {
            float g;
            const GridNode* parent;
            bool closed;
        };
        struct Open {
            float f;
            const GridNode* node;
            bool operator<(const Open& o) const { return f > o.f; }  // lowest f on top
        };
        std::unordered_map<const GridNode*, Seen> seen;
        std::priority_queue<Open> open;
        const int area = start->areaid();
        seen[start] = {0.0f, nullptr, false};
        open.push({0.0f, start});
        int expansions = 0;
        while (!open.empty() && expansions < AStar::COST_MAXVALUE) {
            const Open top = open.top();
            open.pop();
            Seen& cur = seen[top.node];
            if (cur.closed) continue;
            cur.closed = true;
            ++expansions;
            if (top.node == end) {
                std::vector<const GridNode*> chain;
                for (const GridNode* n = end; n; n = seen[n].parent) chain.push_back(n);
                return chain;
            }
            const float g0 = cur.g;
            for (int k = 0; k < 8; ++k) {
                const int nr = top.node->row() + AStar::NEARBY[3 * k];
                const int nc = top.node->col() + AStar::NEARBY[3 * k + 1];
                const GridNode* next = m_grid.getNodeBy(nr, nc);
                if (!next || !next->walkable() || next->areaid() != area) continue;
                const float g = (m_grid.balkRound(nr, nc, 1) ? 10.0f : 0.0f) +
                                (g0 + static_cast<float>(AStar::NEARBY[3 * k + 2]));
                auto [it, fresh] = seen.try_emplace(next, Seen{g, top.node, false});
                if (!fresh) {
                    if (it->second.closed || it->second.g <= g) continue;
                    it->second.g = g;
                    it->second.parent = top.node;
                }
                const float f =
                    g + static_cast<float>(std::abs(nr - end->row()) + std::abs(nc - end->col()));
                open.push({f, next});
            }
        }
        if (hitCap) *hitCap = !open.empty();
        return std::nullopt;
    }

private:
    const Grid& m_grid;
};

struct World {
    std::unique_ptr<Grid> grid;
    std::vector<Query> queries;
    size_t capped = 0;      // candidates the shell's search gave up on at the cap
    size_t candidates = 0;  // candidates tried
};

std::unique_ptr<Grid> MakeGrid() {
    std::mt19937 rng(2027);
    std::vector<std::string> rows(kSize, std::string(kSize, '.'));
    auto block = [&](int r0, int c0, int h, int w) {
        for (int r = std::max(0, r0); r < std::min(kSize, r0 + h); ++r)
            for (int c = std::max(0, c0); c < std::min(kSize, c0 + w); ++c) rows[r][c] = '#';
    };
    for (int i = 0; i < 2600; ++i)  // buildings
        block(static_cast<int>(rng() % kSize), static_cast<int>(rng() % kSize),
              3 + static_cast<int>(rng() % 14), 3 + static_cast<int>(rng() % 14));
    for (int i = 0; i < 500; ++i) {  // long walls
        const int r = static_cast<int>(rng() % kSize);
        const int c = static_cast<int>(rng() % kSize);
        const int len = 20 + static_cast<int>(rng() % 60);
        if (i % 2)
            block(r, c, 1, len);
        else
            block(r, c, len, 1);
    }
    for (int i = 0; i < 20000; ++i) rows[rng() % kSize][rng() % kSize] = '#';  // rubble
    const auto terrain = kiln::test::TerrainMap{rows}.TerrainBytes();
    return std::make_unique<Grid>(std::span<const uint8_t>(terrain), std::nullopt);
}

bool ChainIsARoute(const Grid& grid, const std::vector<const GridNode*>& chain) {
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        const GridNode* a = chain[i];
        const GridNode* b = chain[i + 1];
        if (std::abs(a->row() - b->row()) > 1 || std::abs(a->col() - b->col()) > 1) return false;
        if (!a->walkable() || a->areaid() != chain.back()->areaid()) return false;
    }
    (void)grid;
    return true;
}

World& Shared() {
    static World world = [] {
        World w;
        w.grid = MakeGrid();
        const Grid& g = *w.grid;
        AStar shell(w.grid.get());
        AStar sorted(w.grid.get(), Tovi::Scene::AStarOpenList::Form::Sorted);
        TextbookAStar textbook(g);
        std::mt19937 rng(99);
        const float side = g.SIDE_LENGTH;
        size_t mismatches = 0;
        while (w.queries.size() < kQueries) {
            const int r = static_cast<int>(rng() % kSize);
            const int c = static_cast<int>(rng() % kSize);
            const int dr = static_cast<int>(rng() % 161) - 80;
            const int dc = static_cast<int>(rng() % 161) - 80;
            const Query q{side * static_cast<float>(r), side * static_cast<float>(c),
                          side * static_cast<float>(r + dr), side * static_cast<float>(c + dc)};
            if (!g.IsWalkable(q.sx, q.sy) || !g.IsWalkable(q.tx, q.ty)) continue;
            if (!g.isBalkPath(q.sx, q.sy, q.tx, q.ty, g.getNode(q.sx, q.sy)->areaid())) continue;
            ++w.candidates;
            const auto route = shell.FindPath(q.sx, q.sy, q.tx, q.ty);
            if (shell.LastHitLimit()) {
                ++w.capped;
                continue;
            }
            bool textbookCapped = false;
            const auto chain = textbook.FindPath(q.sx, q.sy, q.tx, q.ty, &textbookCapped);
            const auto literal = sorted.FindPath(q.sx, q.sy, q.tx, q.ty);
            const bool same = route.has_value() == chain.has_value() && !textbookCapped &&
                              (!chain || ChainIsARoute(g, *chain)) &&
                              literal.has_value() == route.has_value() &&
                              (!route || *literal == *route);
            if (!same) ++mismatches;
            w.queries.push_back(q);
        }
        if (mismatches != 0) {
            std::fprintf(stderr, "MISMATCH: %zu of %zu queries differ between the searches\n",
                         mismatches, w.queries.size());
            std::exit(1);
        }
        std::fprintf(stderr,
                     "%zu queries on a %d x %d grid: all agree; %zu of %zu candidates hit the "
                     "cap of %d expansions and were left out\n",
                     w.queries.size(), kSize, kSize, w.capped, w.candidates, AStar::COST_MAXVALUE);
        return w;
    }();
    return world;
}

// The verdict of the last pair run, printed once at exit.
struct Verdict {
    double speedup = 0;
    ~Verdict() {
        if (speedup > 0 && speedup < kGoal)
            std::fprintf(stderr, "BELOW GOAL: path search speed-up %.2f < %.1f\n", speedup, kGoal);
    }
} g_verdict;

void BM_PathSearch_Shell(benchmark::State& state) {
    World& w = Shared();
    AStar shell(w.grid.get());
    for (auto _ : state)
        for (const Query& q : w.queries)
            benchmark::DoNotOptimize(shell.FindPath(q.sx, q.sy, q.tx, q.ty));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.queries.size()));
}

void BM_PathSearch_Textbook(benchmark::State& state) {
    World& w = Shared();
    TextbookAStar textbook(*w.grid);
    for (auto _ : state)
        for (const Query& q : w.queries)
            benchmark::DoNotOptimize(textbook.FindPath(q.sx, q.sy, q.tx, q.ty));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.queries.size()));
}

// Both searches alternately over the 1,000 queries; counters: microseconds per search of each,
// the speed-up, whether it meets the goal, and the capped candidates.
void BM_PathSearch_Ratio(benchmark::State& state) {
    World& w = Shared();
    AStar shell(w.grid.get());
    TextbookAStar textbook(*w.grid);
    using Clock = std::chrono::steady_clock;
    Clock::duration shellTime{}, bookTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const Query& q : w.queries)
            benchmark::DoNotOptimize(shell.FindPath(q.sx, q.sy, q.tx, q.ty));
        const auto t1 = Clock::now();
        for (const Query& q : w.queries)
            benchmark::DoNotOptimize(textbook.FindPath(q.sx, q.sy, q.tx, q.ty));
        const auto t2 = Clock::now();
        shellTime += t1 - t0;
        bookTime += t2 - t1;
    }
    const double searches = static_cast<double>(state.iterations()) * w.queries.size();
    const double shellUs = std::chrono::duration<double, std::micro>(shellTime).count() / searches;
    const double bookUs = std::chrono::duration<double, std::micro>(bookTime).count() / searches;
    const double speedup = bookUs / std::max(1e-9, shellUs);
    state.counters["shell_us_per_search"] = shellUs;
    state.counters["textbook_us_per_search"] = bookUs;
    state.counters["speedup"] = speedup;
    state.counters["goal_met"] = speedup >= kGoal ? 1 : 0;
    state.counters["capped"] = static_cast<double>(w.capped);
    g_verdict.speedup = speedup;
}

BENCHMARK(BM_PathSearch_Shell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathSearch_Textbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathSearch_Ratio)->Unit(benchmark::kMillisecond);

}  // namespace
