# Thin wrapper over CMake: make, make run, make demo, make test, make bench,
# make install, make uninstall, make deb.
BUILD ?= build
JOBS ?= $(shell nproc)
# The operator's log lives with the user's data, never in this source tree.
DATA ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/veldora
DEMO ?= demo
# The program alone, without the tests and what only they need.
RUN_BUILD ?= $(BUILD)-run
# make install: where the program goes ($(DESTDIR)$(PREFIX)/bin, .../share).
PREFIX ?= /usr/local
DESTDIR ?=
INSTALL_BUILD ?= $(BUILD)-install
# make deb: where the package goes.
DEB_DIR ?= .

.PHONY: all program run demo test test-deps bench clean install uninstall deb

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

# The installed binary finds its prefix table in PREFIX/share/veldora beside
# its own bin/, not in this source tree.
install:
	cmake -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=Release -DVELDORA_TESTS=OFF -DVELDORA_SOURCE_DATA=OFF \
	  -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	cmake --build $(INSTALL_BUILD) -j $(JOBS) --target veldora
	DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_BUILD) --prefix "$(PREFIX)"

uninstall:
	cmake -DPREFIX="$(PREFIX)" -DDESTDIR="$(DESTDIR)" -P packaging/uninstall.cmake

# veldora_VERSION_ARCH.deb in $(DEB_DIR), built in $(BUILD)-deb.
deb:
	BUILD="$(BUILD)-deb" OUT="$(DEB_DIR)" JOBS="$(JOBS)" packaging/debian/build-deb.sh

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz $(INSTALL_BUILD) $(BUILD)-deb
	rm -f veldora_*.deb
