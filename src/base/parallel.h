// Work over a range split into pieces done side by side: for passes over a
// million records whose steps share nothing but what they read.
#pragma once

#include <cstddef>
#include <functional>

namespace veldora {

// How many pieces n items make, each at least `least` long (a thread costs
// more than a short piece saves), at most eight.
std::size_t piece_count(std::size_t n, std::size_t least);
// Piece i of `pieces` over 0 .. n: its first item, and the end is the next
// piece's first.
inline std::size_t piece_start(std::size_t n, std::size_t pieces, std::size_t i) { return n * i / pieces; }

// Runs work(i) for each piece i of `pieces`, on a thread each; piece 0 runs
// on this one. The first exception a piece throws is thrown here once
// every piece is done.
void run_pieces(std::size_t pieces, const std::function<void(std::size_t)>& work);

// work(begin, end) over the pieces of 0 .. n (piece_count(n, least)).
void for_each_piece(std::size_t n, std::size_t least, const std::function<void(std::size_t, std::size_t)>& work);

}  // namespace veldora
