# Two entry points for a fresh Debian machine (run as root, or with sudo available):
#   make play      installs what is needed, builds, and plays the game
#   make test      installs what is needed, builds, and runs every test
#   make package   builds the Debian package fieldcall_<version>_<arch>.deb
# The player's build (build-play/) needs no test framework and never treats warnings as errors;
# the test build (build/) does both.
PLAY_PACKAGES := cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev console-setup-linux libssl-dev libboost-dev
PACKAGES := $(PLAY_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth nlohmann-json3-dev vde2 iproute2 \
            clang-14 llvm-14 libfuzzer-14-dev libclang-rt-14-dev
PACKAGE_PACKAGES := $(PLAY_PACKAGES) dpkg-dev file nlohmann-json3-dev
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
BUILD ?= build
PLAY_BUILD ?= build-play
PACKAGE_BUILD ?= build-package
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: play test deps play-deps package-deps build package clean bench calibration check asan test-asan fuzz readme-pictures \
        fuzz-smoke soak soak-short cross-build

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
	  -DCMAKE_INSTALL_PREFIX=/usr -DFIELDCALL_REQUIRE_BATCH=ON $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	cp $(PACKAGE_BUILD)/fieldcall_*.deb .

# The test command: every test of the build, then in the sanitizer build the fuzz smoke runs, a
# short soak, and the same matches byte for byte as this build's.
test: check fuzz-smoke soak-short cross-build

check: deps
	cmake -S . -B $(BUILD) -DFIELDCALL_WERROR=ON -DFIELDCALL_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(PLAY_BUILD) $(PACKAGE_BUILD) $(ASAN_BUILD)

# The README's pictures of a first match, remade from seeded runs into doc/pictures.
readme-pictures: deps
	cmake -S . -B $(BUILD) -DFIELDCALL_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target readme_pictures
	mkdir -p doc/pictures
	FIELDCALL_BIN=$(abspath $(BUILD))/bin $(BUILD)/tools/readme_pictures doc/pictures

# Benchmarks (not part of test): whole matches in-process and a process each, plays, frames,
# image puts, the relay's memory a room and messages a second. Run them on a quiet machine.
bench: deps
	cmake -S . -B $(BUILD) -DFIELDCALL_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target fieldcall_batch_bench fieldcall_screen_bench fieldcall_net_bench
	FIELDCALL_BIN=$(abspath $(BUILD))/bin $(BUILD)/bench/fieldcall_batch_bench
	$(BUILD)/bench/fieldcall_screen_bench
	$(BUILD)/bench/fieldcall_net_bench

# data/CALIBRATION.md from 100 seasons of the league (22 400 matches, home field): the batch
# computes the figures (--figures, JSON), tools/calibration.py sets them beside the real ones.
CALIBRATION_SEASONS ?= 100
calibration: deps
	cmake -S . -B $(BUILD) -DFIELDCALL_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target fieldcall-batch
	$(BUILD)/bin/fieldcall-batch --seasons $(CALIBRATION_SEASONS) --seed 1 --jobs $(JOBS) \
	  --csv $(BUILD)/calibration.csv --figures $(BUILD)/calibration.json > /dev/null
	python3 tools/calibration.py $(BUILD)/calibration.json > data/CALIBRATION.md

# ---------------------------------------------------------------- reliability
# The sanitizer build (clang, AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz
# targets) lives in its own directory. FUZZ_TIME: seconds per target of `make fuzz` (the targets
# run at the same time), FUZZ_FORKS: worker processes per target; SOAK_MATCHES and SOAK_SEED:
# the soak's size and first seed.
ASAN_BUILD ?= build-asan
ASAN_FLAGS := -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DFIELDCALL_SANITIZE=ON -DFIELDCALL_FUZZ=ON \
              -DFIELDCALL_WERROR=ON
# LeakSanitizer: the system's libdbus, which SDL loads, keeps memory to the end on purpose (the
# suppression file names only it). SDL draws with its own software renderer, as it ends up
# doing on a virtual display anyway, so that no OpenGL driver is loaded and unloaded (its
# leaks would be reported from a library no longer there to be named).
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                 LSAN_OPTIONS=suppressions=$(abspath .ci/lsan.supp) \
                 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
FUZZ_TIME ?= 600
FUZZ_FORKS ?= 1
SMOKE_TIME ?= 20
SOAK_MATCHES ?= 10000
SOAK_SHORT ?= 300
SOAK_SEED ?=
# The cross-build test of the sanitizer build compares its game with this build's.
COMPARE_BIN ?= $(abspath $(BUILD))/bin

asan: deps
	cmake -S . -B $(ASAN_BUILD) $(ASAN_FLAGS) -DFIELDCALL_TESTS=ON -DFIELDCALL_COMPARE_BIN=$(COMPARE_BIN) $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The whole suite under the sanitizers, then the fuzz smoke runs.
test-asan: asan
	cd $(ASAN_BUILD) && env $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-smoke

fuzz: asan
	env $(SANITIZER_ENV) FUZZ_FORKS=$(FUZZ_FORKS) fuzz/run.sh $(ASAN_BUILD) $(FUZZ_TIME) keep-going

fuzz-smoke: asan
	env $(SANITIZER_ENV) fuzz/run.sh $(ASAN_BUILD) $(SMOKE_TIME)

cross-build: asan
	cd $(ASAN_BUILD) && env $(SANITIZER_ENV) ctest --output-on-failure -R '^CrossBuild\.'

soak: asan
	env $(SANITIZER_ENV) $(ASAN_BUILD)/bin/fieldcall-soak --matches $(SOAK_MATCHES) --jobs $(JOBS) $(if $(SOAK_SEED),--seed $(SOAK_SEED))

soak-short: asan
	env $(SANITIZER_ENV) $(ASAN_BUILD)/bin/fieldcall-soak --matches $(SOAK_SHORT) --jobs $(JOBS) $(if $(SOAK_SEED),--seed $(SOAK_SEED))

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
	cd web/test && node replay.js $(abspath $(WEB_BUILD))/web/site $(abspath $(BUILD))/bin
	cd web/test && node online.js $(abspath $(WEB_BUILD))/web/site $(abspath $(BUILD))/bin
