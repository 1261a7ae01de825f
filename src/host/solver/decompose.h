// Splits a square system of constraints into blocks that can be solved one after the
// other, each block's unknowns depending only on its own equations and on blocks solved
// before it (a block-triangular ordering). Solving small blocks is much cheaper than one
// large system, and gives the same solution.
#pragma once

#include <vector>

namespace drawing {

struct Equations {
    int count = 1;             // equations of the constraint
    std::vector<int> unknowns; // the unknown parameters it touches
};

struct Block {
    std::vector<int> constraints;  // indices into the caller's list
    std::vector<int> unknowns;     // the unknowns this block determines
};

// Blocks in solving order. Empty when the system is not square or has no perfect matching
// of equations to unknowns (then it is solved whole).
std::vector<Block> decompose(const std::vector<Equations>& constraints, int unknownCount);

} // namespace drawing
