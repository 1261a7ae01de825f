/*
 * Orders a square system into blocks that can be solved in sequence. It first matches every
 * equation row to a distinct unknown by augmenting paths. It then runs Tarjan's algorithm on the
 * graph where a row points to the rows determining its unknowns, numbering components so that each
 * comes after those it needs. Finally it merges components that split one multi-equation
 * constraint. It returns empty for a non-square or empty system, or when no perfect matching
 * exists.
 */
#include "decompose.h"

#include <algorithm>
#include <functional>

namespace drawing {

std::vector<Block> decompose(const std::vector<Equations>& cons, int unknownCount)
{
    // One row per equation.
    std::vector<int> owner;
    for (size_t c = 0; c < cons.size(); ++c)
        for (int e = 0; e < cons[c].count; ++e) owner.push_back(int(c));
    const int n = int(owner.size());
    // Rows must equal unknowns; an empty system yields nothing.
    if (n != unknownCount || n == 0) return {};

    // Match every equation to an unknown it touches (augmenting paths).
    std::vector<int> eqOf(unknownCount, -1), varOf(n, -1);
    std::vector<int> seen(unknownCount, -1);
    // seen is stamped with the round number, so it needs no reset between equations. Recursion can
    // go as deep as n.
    std::function<bool(int, int)> augment = [&](int eq, int round) {
        for (int v : cons[owner[eq]].unknowns) {
            if (seen[v] == round) continue;
            seen[v] = round;
            if (eqOf[v] < 0 || augment(eqOf[v], round)) {
                eqOf[v] = eq;
                varOf[eq] = v;
                return true;
            }
        }
        return false;
    };
    // Any unmatched equation means no perfect matching, so the caller solves the system whole.
    for (int eq = 0; eq < n; ++eq)
        if (!augment(eq, eq)) return {};

    // Equation i needs the unknown that equation j determines: edge i -> j. Strongly
    // connected components come out of Tarjan's walk with what they need already out.
    std::vector<int> index(n, -1), low(n, 0), comp(n, -1), stack;
    std::vector<bool> onStack(n, false);
    int counter = 0, comps = 0;
    std::function<void(int)> strong = [&](int i) {
        index[i] = low[i] = counter++;
        stack.push_back(i);
        onStack[i] = true;
        for (int v : cons[owner[i]].unknowns) {
            // The matching is perfect, so every unknown has a row j.
            const int j = eqOf[v];
            if (index[j] < 0) {
                strong(j);
                low[i] = std::min(low[i], low[j]);
            } else if (onStack[j]) {
                low[i] = std::min(low[i], index[j]);
            }
        }
        // i roots a component; it is popped and numbered in finishing order, which puts needed
        // components first.
        if (low[i] == index[i]) {
            int j;
            do {
                j = stack.back();
                stack.pop_back();
                onStack[j] = false;
                comp[j] = comps;
            } while (j != i);
            ++comps;
        }
    };
    for (int i = 0; i < n; ++i)
        if (index[i] < 0) strong(i);

    // A constraint of several equations is solved as one: join the blocks between them.
    std::vector<int> blockOf(comps);
    for (int b = 0; b < comps; ++b) blockOf[b] = b;
    // A constraint whose rows span blocks lo..hi collapses the whole range into lo, since the
    // blocks between depend on both. This repeats until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        size_t row = 0;
        for (const auto& c : cons) {
            int lo = comps, hi = -1;
            for (int e = 0; e < c.count; ++e) {
                const int b = blockOf[comp[row + e]];
                lo = std::min(lo, b), hi = std::max(hi, b);
            }
            row += c.count;
            if (lo == hi) continue;
            for (int& b : blockOf)
                if (b >= lo && b <= hi) b = lo;
            changed = true;
        }
    }
    std::vector<Block> blocks(comps);
    size_t row = 0;
    for (size_t c = 0; c < cons.size(); ++c) {
        // After merging, all rows of a constraint share a block, so the first row decides.
        Block& b = blocks[blockOf[comp[row]]];
        b.constraints.push_back(int(c));
        for (int e = 0; e < cons[c].count; ++e) b.unknowns.push_back(varOf[row + e]);
        row += cons[c].count;
    }
    // Numbers merged away leave empty blocks; removing them keeps the order of the rest.
    std::erase_if(blocks, [](const Block& b) { return b.constraints.empty(); });
    return blocks;
}

} // namespace drawing
