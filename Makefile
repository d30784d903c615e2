# Thin wrapper over CMake: make, make run, make demo, make test, make bench.
BUILD ?= build
JOBS ?= $(shell nproc)
# The operator's log lives with the user's data, never in this source tree.
DATA ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/veldora
DEMO ?= demo
# The program alone, without the tests and what only they need.
RUN_BUILD ?= $(BUILD)-run

.PHONY: all program run demo test test-deps bench clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

program:
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=Release -DVELDORA_TESTS=OFF >/dev/null
	cmake --build $(RUN_BUILD) -j $(JOBS) --target veldora

# init makes what a new data directory lacks (empty log and callbook, the
# prefix table) and changes nothing that is there. The folder of the shipped
# prefix table is refused: a log there would go with every clean or clone.
run: program
	@shipped=$$(realpath -m data); here=$$(realpath -m "$(DATA)"); \
	if [ "$$here" = "$$shipped" ]; then \
	  echo "make run: $(DATA) holds the shipped prefix table, not a log; choose another DATA=..." >&2; exit 2; fi
	@echo "VELDORA data directory: $(DATA) (another one: make run DATA=DIR)"
	./$(RUN_BUILD)/veldora init "$(DATA)"
	./$(RUN_BUILD)/veldora --dir "$(DATA)"

# The demonstration station, generated once into $(DEMO), started with its own call and locator.
demo: program
	test -e $(DEMO)/CALLS.DAT || ./$(RUN_BUILD)/veldora demo $(DEMO)
	./$(RUN_BUILD)/veldora --dir $(DEMO) --call DL0VDA --locator JN58TD

test-deps:
	scripts/install-test-deps.sh

test: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVELDORA_BENCH=ON -DVELDORA_TESTS=OFF >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	for b in $(BUILD)-bench/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz
