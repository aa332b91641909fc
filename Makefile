# Two entry points for a fresh Debian machine (run as root, or with sudo available):
#   make play      installs what is needed, builds, and plays the game
#   make test      installs what is needed, builds, and runs every test
#   make package   builds the Debian package fieldcall_<version>_<arch>.deb
# The player's build (build-play/) needs no test framework and never treats warnings as errors;
# the test build (build/) does both.
PLAY_PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev console-setup-linux
PACKAGES := $(PLAY_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth nlohmann-json3-dev
PACKAGE_PACKAGES := $(PLAY_PACKAGES) dpkg-dev file
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
BUILD ?= build
PLAY_BUILD ?= build-play
PACKAGE_BUILD ?= build-package
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: play test deps play-deps package-deps build package clean bench calibration

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq || true; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The match is played in its own directory, so the saved game (GAM17.STS) and GAME.DAT
# survive a rebuild and `make clean`; the league files are copied in from the build.
PLAYDIR ?= play

play: play-deps
	cmake -S . -B $(PLAY_BUILD) -DFIELDCALL_TESTS=OFF -DFIELDCALL_WERROR=OFF $(CMAKE_FLAGS)
	cmake --build $(PLAY_BUILD) -j $(JOBS)
	mkdir -p $(PLAYDIR)
	cp $(PLAY_BUILD)/bin/TMDO.DAT $(PLAY_BUILD)/bin/TMDD.DAT $(PLAYDIR)/
	cd $(PLAYDIR) && $(abspath $(PLAY_BUILD))/bin/fieldcall

play-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PLAY_PACKAGES)"

package-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGE_PACKAGES)"

# The package is built without tests, for /usr, and stripped by cpack.
package: package-deps
	cmake -S . -B $(PACKAGE_BUILD) -DFIELDCALL_TESTS=OFF -DFIELDCALL_WERROR=OFF -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX=/usr $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	cp $(PACKAGE_BUILD)/fieldcall_*.deb .

test: deps
	cmake -S . -B $(BUILD) -DFIELDCALL_WERROR=ON -DFIELDCALL_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(PLAY_BUILD) $(PACKAGE_BUILD)

# Benchmarks (not part of test): whole matches in-process and a process each, plays, frames,
# image puts. Run them on a quiet machine.
bench: deps
	cmake -S . -B $(BUILD) -DFIELDCALL_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target fieldcall_batch_bench fieldcall_screen_bench
	FIELDCALL_BIN=$(abspath $(BUILD))/bin $(BUILD)/bench/fieldcall_batch_bench
	$(BUILD)/bench/fieldcall_screen_bench

# data/CALIBRATION.md from 10 000 league matches with home field (tools/calibration.py).
calibration: deps
	cmake -S . -B $(BUILD) -DFIELDCALL_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target fieldcall-batch
	$(BUILD)/bin/fieldcall-batch --games 10000 --league --home-field --csv $(BUILD)/calibration.csv > /dev/null
	python3 tools/calibration.py $(BUILD)/calibration.csv > data/CALIBRATION.md

# The browser build: $(WEB_BUILD)/web/site is a folder that any static web server can serve
# (for example `node web/test/serve.js $(WEB_BUILD)/web/site 8000`). Debian's emscripten finds
# Debian's node-acorn only through NODE_PATH.
WEB_BUILD ?= build-web
WEB_PACKAGES := cmake g++ make zlib1g-dev console-setup-linux emscripten node-acorn
WEB_NODE_PATH = $$(dirname "$$(dpkg -L node-acorn | grep -m1 '/nodejs/acorn$$')")

.PHONY: web web-deps web-test

web-deps:
	@missing=$$(for p in $(WEB_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq || true; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

web: web-deps
	export NODE_PATH=$(WEB_NODE_PATH); \
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release && \
	cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "The page: $(WEB_BUILD)/web/site/ (serve the folder and open index.html)"

# The page in Debian's chromium, headless, against the native headless programs.
web-test: web build
	@dpkg -s chromium >/dev/null 2>&1 || { $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium; }
	@command -v npm >/dev/null 2>&1 || { $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm; }
	cd web/test && npm ci --no-audit --no-fund
	cd web/test && node run.js $(abspath $(WEB_BUILD))/web/site $(abspath $(BUILD))/bin
