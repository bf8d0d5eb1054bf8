# Quick start: `make run` builds and starts the standalone instrument; `make test` builds and runs every
# test. Both install what a fresh Debian machine is missing first.

BUILD      ?= build
BENCHBUILD ?= build-bench
TYPE       ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 4)

PACKAGES := build-essential cmake pkg-config ccache git \
	juce-modules-source juce-tools \
	libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev \
	libxinerama-dev libxrandr-dev libxtst-dev libxcursor-dev libxcomposite-dev libgl-dev libgl1-mesa-dev \
	libgtk-3-dev libcurl4-gnutls-dev libwebkit2gtk-4.0-dev \
	libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev \
	libsqlite3-dev sqlite3 libgtest-dev libgmock-dev googletest libbenchmark-dev libfftw3-dev \
	lilv-utils liblilv-dev xvfb xauth fonts-dejavu-core

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
XVFB := $(shell [ -n "$$DISPLAY" ] || echo xvfb-run -a)

.PHONY: all deps configure build test test-asan test-tsan check bench run install uninstall clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q "install ok installed" || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS)

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer (ASAN_EXCLUDE: a ctest regex of
# programs to leave out).
test-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=address > /dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 $(XVFB) ctest --output-on-failure -j $(JOBS) $(if $(ASAN_EXCLUDE),-E '$(ASAN_EXCLUDE)')

# The tests that race the audio thread against the message thread, under ThreadSanitizer: their
# names hold "Concurrent".
test-tsan: deps
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=thread > /dev/null
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && GTEST_FILTER='*Concurrent*' TSAN_OPTIONS=halt_on_error=1 $(XVFB) ctest --output-on-failure -j $(JOBS) -E 'lv2info|test_plugin'

# What CI runs: the tests, then the sanitizer passes.
check: test test-asan test-tsan

bench: deps
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DVRAKT_BUILD_TESTS=OFF -DVRAKT_BUILD_BENCH=ON > /dev/null
	cmake --build $(BENCHBUILD) -j $(JOBS) --target vrakt_bench
	$(BENCHBUILD)/bench/vrakt_bench

# The common maker folder defaults to one inside the build: the system-wide one needs root.
run: build
	@app=$$(find $(BUILD) -path '*Standalone*' -type f -perm -u+x -name 'TarnvelPro' | head -n 1); \
	if [ -z "$$app" ]; then echo "The standalone instrument is not built yet."; exit 0; fi; \
	common=$${VRAKT_COMMON_DIR:-$(CURDIR)/$(BUILD)/common}; \
	mkdir -p "$$common" && { [ ! -d resources/common ] || cp -rn resources/common/. "$$common/"; }; \
	VRAKT_COMMON_DIR="$$common" exec "$$app"

# `make install`: the plug-in's release build in its own folder, no test program. The VST3 and LV2
# bundles go where Linux hosts look: ~/.vst3 and ~/.lv2, or, as root, /usr/local/lib/vst3 and
# /usr/local/lib/lv2 with the shared data in the common maker folder the plug-in reads (the built
# vrakt_folders prints it). Each bundle carries the shared data too, so a user's install needs no root.
# `make uninstall` removes what the installs from $(RELEASE) recorded.
RELEASE ?= build-release

ifeq ($(shell id -u),0)
VST3_DIR ?= /usr/local/lib/vst3
LV2_DIR ?= /usr/local/lib/lv2
COMMON_DATA_DIR ?= $$($(RELEASE)/app/vrakt_folders)
else
VST3_DIR ?= $(HOME)/.vst3
LV2_DIR ?= $(HOME)/.lv2
COMMON_DATA_DIR ?=
endif

install: deps
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVRAKT_BUILD_TESTS=OFF -DVRAKT_BUILD_BENCH=OFF > /dev/null
	cmake --build $(RELEASE) -j $(JOBS) --target TarnvelPro_VST3 TarnvelPro_LV2 vrakt_folders
	@common="$(COMMON_DATA_DIR)" && \
	cmake -S . -B $(RELEASE) -DVRAKT_VST3_DIR="$(VST3_DIR)" -DVRAKT_LV2_DIR="$(LV2_DIR)" -DVRAKT_COMMON_DATA_DIR="$$common" > /dev/null
	cmake --install $(RELEASE)

uninstall:
	@cmake -DRECORD="$(abspath $(RELEASE))/install-record.txt" -P cmake/VraktInstallRecord.cmake

# The install record stays, for `make uninstall`.
clean:
	rm -rf $(BUILD) $(BENCHBUILD) build-asan build-tsan
	[ ! -d $(RELEASE) ] || find $(RELEASE) -mindepth 1 -maxdepth 1 ! -name install-record.txt -exec rm -rf {} +
