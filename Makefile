# Two entry points for a fresh Debian machine (run as root, or with sudo available):
#   make play   installs what is needed, builds, and plays the game
#   make test   installs what is needed, builds, and runs every test
PACKAGES := cmake g++ make pkg-config libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev \
            libpng-dev zlib1g-dev console-setup-linux xvfb xauth \
            nlohmann-json3-dev
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: play test deps build clean bench calibration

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

play: build
	mkdir -p $(PLAYDIR)
	cp $(BUILD)/bin/TMDO.DAT $(BUILD)/bin/TMDD.DAT $(PLAYDIR)/
	cd $(PLAYDIR) && $(abspath $(BUILD))/bin/fieldcall

test: deps
	cmake -S . -B $(BUILD) -DFIELDCALL_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# Benchmarks (not part of test): whole matches in-process and a process each, plays, frames,
# image puts. Run them on a quiet machine.
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target fieldcall_batch_bench fieldcall_screen_bench
	FIELDCALL_BIN=$(abspath $(BUILD))/bin $(BUILD)/bench/fieldcall_batch_bench
	$(BUILD)/bench/fieldcall_screen_bench

# data/CALIBRATION.md from 10 000 league matches with home field (tools/calibration.py).
calibration: build
	$(BUILD)/bin/fieldcall-batch --games 10000 --league --home-field --csv $(BUILD)/calibration.csv > /dev/null
	python3 tools/calibration.py $(BUILD)/calibration.csv > data/CALIBRATION.md
