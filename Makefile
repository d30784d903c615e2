# Thin wrapper over CMake: make, make run, make demo, make test, make bench.
BUILD ?= build
JOBS ?= $(shell nproc)
DATA ?= data
DEMO ?= demo

.PHONY: all run demo test bench clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# init makes what a fresh clone lacks (empty log and callbook) and changes nothing that is there.
run: all
	./$(BUILD)/veldora init $(DATA)
	./$(BUILD)/veldora --dir $(DATA)

# The demonstration station, generated once into $(DEMO), started with its own call and locator.
demo: all
	test -e $(DEMO)/CALLS.DAT || ./$(BUILD)/veldora demo $(DEMO)
	./$(BUILD)/veldora --dir $(DEMO) --call DL0VDA --locator JN58TD

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVELDORA_BENCH=ON -DVELDORA_TESTS=OFF >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	for b in $(BUILD)-bench/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz
