// Key decoding throughput, and the cost of flushing the screen to a
// terminal when one cell changes and when all of them do.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal.h"

namespace {

using veldora::platform::KeyDecoder;

std::string mixed_input() {
  std::string one = "dl1abc jo31aa \xc3\xa4\xc3\xb6\xc3\xbc \x1b[A\x1b[1;5D\x1bOP\x1b[15~\x1b[5^\r\x7f";
  // The text is repeated whole, 44 bytes at a time, until it reaches 64 KiB: 1490 copies, 65560
  // bytes, so no escape sequence is cut off at the end.
  std::string all;
  while (all.size() < 64 * 1024) all += one;
  return all;
}

void decode_in_chunks(benchmark::State& state) {
  const std::string input = mixed_input();
  const auto chunk = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    KeyDecoder d;
    size_t keys = 0;
    for (size_t i = 0; i < input.size(); i += chunk) {
      // With a chunk of 1 every escape sequence and every two-byte UTF-8 letter is split across
      // feeds; substr shortens the last chunk.
      d.feed(std::string_view(input).substr(i, chunk));
      while (d.next()) ++keys;
    }
    benchmark::DoNotOptimize(keys);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(decode_in_chunks)->Arg(1)->Arg(16)->Arg(512);

// A pseudo-terminal of 80 x 25 whose output a thread throws away.
struct Sink {
  Sink() {
    winsize ws{25, 80, 0, 0};
    openpty(&master, &slave, nullptr, nullptr, &ws);
    // Without a reader the terminal's buffer would fill up and writes to the slave would block.
    reader = std::thread([this] {
      char buf[65536];
      while (!stop) {
        pollfd p{master, POLLIN, 0};
        // The wait ends after 10 ms, so an idle reader still gets to see stop.
        if (poll(&p, 1, 10) > 0 && read(master, buf, sizeof buf) <= 0) return;
      }
    });
  }
  ~Sink() {
    // The reader must have ended before its descriptor is closed.
    stop = true;
    reader.join();
    close(master);
    close(slave);
  }
  int master = -1, slave = -1;
  std::atomic<bool> stop{false};
  std::thread reader;
};

void flush_screen(benchmark::State& state) {
  const bool all_cells = state.range(0) != 0;
  Sink sink;
  std::string error;
  auto term = veldora::platform::Terminal::open_on(sink.slave, sink.slave, "xterm-256color", error);
  if (!term) {
    state.SkipWithError(error.c_str());
    return;
  }
  veldora::ui::Screen s;
  s.fill(0, 0, 24, 79, ' ', veldora::ui::make_attr(0, 3));
  // The first full paint happens here, outside the timed loop.
  term->show(s);
  int n = 0;
  for (auto _ : state) {
    ++n;
    if (all_cells)
      s.fill(0, 0, 24, 79, static_cast<uint8_t>('A' + n % 26), veldora::ui::make_attr(n % 16, (n / 16) % 8));
    else
      s.at(12, 40).ch = static_cast<uint8_t>('A' + n % 26);
    term->show(s);
  }
  term->close();
}
BENCHMARK(flush_screen)->ArgName("all_cells")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
