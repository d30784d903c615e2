# Thin wrapper over CMake: make, make run, make test, make bench.
BUILD ?= build
JOBS ?= $(shell nproc)
DATA ?= data

.PHONY: all run test bench clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: all
	mkdir -p $(DATA)
	./$(BUILD)/veldora --dir $(DATA)

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVELDORA_BENCH=ON -DVELDORA_TESTS=OFF >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	for b in $(BUILD)-bench/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz
