/*
 * Splits a range into pieces and runs them on threads, the calling thread taking piece 0. The
 * threads are joined before a piece's exception is passed on, so what work refers to outlives
 * them.
 */
#include "base/parallel.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace veldora {

std::size_t piece_count(std::size_t n, std::size_t least) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // Rounds down so that pieces stay long enough: 2500 items with least 1000 make at most 2. No
  // items still make 1.
  return std::clamp<std::size_t>(n / std::max<std::size_t>(least, 1), 1, std::min<std::size_t>(cores, 8));
}

void run_pieces(std::size_t pieces, const std::function<void(std::size_t)>& work) {
  std::vector<std::exception_ptr> failed(pieces);
  auto run = [&](std::size_t i) {
    try {
      work(i);
    } catch (...) {
      // Each piece has its own slot, so no lock is needed.
      failed[i] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < pieces; ++i) {
    try {
      threads.emplace_back(run, i);
    } catch (const std::system_error&) {
      run(i);  // no thread to be had: this one does it
    }
  }
  if (pieces > 0) run(0);
  for (auto& t : threads) t.join();
  for (const auto& e : failed)
    if (e) std::rethrow_exception(e);
}

void for_each_piece(std::size_t n, std::size_t least, const std::function<void(std::size_t, std::size_t)>& work) {
  const std::size_t pieces = piece_count(n, least);
  run_pieces(pieces, [&](std::size_t i) { work(piece_start(n, pieces, i), piece_start(n, pieces, i + 1)); });
}

}  // namespace veldora
