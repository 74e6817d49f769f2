# The two commands a fresh machine needs: `make play` and `make test`.
BUILD_DIR ?= build
COURSE ?=
PLAY_ARGS ?=

.PHONY: setup setup-web setup-test build build-tests test play clean fuzz sanitize web
WEB_DIR ?= build-web
WEB_JOBS ?= 4
# Debian's emscripten runs its JS optimizer with the node on the PATH, which finds
# Debian's acorn module there.
WEB_ENV = NODE_PATH=$${NODE_PATH:+$$NODE_PATH:}/usr/share/nodejs
FUZZ_SECONDS ?= 60
FUZZ_DIR ?= build-fuzz
SANITIZE_DIR ?= build-sanitize
SANITIZERS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer

JOBS ?= $(shell nproc)

# What building and playing need; what the tests need besides (scripts/setup.sh).
setup:
	./scripts/setup.sh play

setup-web:
	./scripts/setup.sh web

setup-test:
	./scripts/setup.sh test

# The player and the demo course.
build: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja
	cmake --build $(BUILD_DIR) --target demo_course

# Everything natively built, the tests too.
build-tests: setup-test
	cmake -S . -B $(BUILD_DIR) -G Ninja
	cmake --build $(BUILD_DIR)

# Every phase, each timed, and one line that counts what ran (scripts/run-tests.sh):
# the tests, the web tests, the tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a short time.
test: setup-test
	./scripts/run-tests.sh

# The native tests alone, in parallel.
.PHONY: native-test
native-test: build-tests
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure

# The browser's player in $(WEB_DIR)/player, with the demo course (see README).
web: build setup-web
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR) -G Ninja -DSALESCOURSE_WEB_COURSE=$(abspath $(BUILD_DIR))/courses/demo
	$(WEB_ENV) cmake --build $(WEB_DIR) -j $(WEB_JOBS)

# The web player in headless Chromium, then in headless Firefox (firefox-esr through
# WebDriver BiDi): the demo walkthrough against the native headless run. Both runs
# go to their end, and either failing fails the target. In Chromium only: the
# accessibility tests (puppeteer reads the accessibility tree and emulates
# prefers-contrast only through CDP) and the player's tests, one of which taps the
# Menu button on a touch screen (puppeteer's touch actions reach no headless Firefox
# on Linux: NS_ERROR_ILLEGAL_VALUE from its synthesized touch), and the full storage
# (it fills Chromium's own quota, a share of the profile's disk that Firefox counts otherwise),
# and the layout at each zoom (it zooms by the device pixel ratio, which Firefox's
# emulation changes before the window's size, as a move to another display would),
# and the phone's walkthrough (touch taps, and a phone keyboard's text through CDP).
WEB_TEST_ENV = SALESCOURSE_BUILD_DIR=$(abspath $(BUILD_DIR)) SALESCOURSE_PLAYER_DIR=$(abspath $(WEB_DIR))/player
CHROMIUM_ONLY_WEB_TESTS = access.test.js player.test.js storage.test.js layout.test.js touch.test.js
FIREFOX_WEB_TESTS = $(filter-out $(CHROMIUM_ONLY_WEB_TESTS),$(notdir $(wildcard tests/web/*.test.js)))
.PHONY: web-test
web-test: web setup-test
	cd tests/web && status=0; \
	  $(WEB_TEST_ENV) node --test || status=1; \
	  $(WEB_TEST_ENV) SALESCOURSE_BROWSER=firefox node --test $(FIREFOX_WEB_TESTS) || status=1; \
	  exit $$status

# The web player under a real screen reader: Orca over the page in Chromium on a
# private Xvfb, D-Bus session and speech-dispatcher, typed with real X key events
# (tests/access/run.sh, docs/accessibility.md). Not part of `make test`: it needs a
# desktop's accessibility stack and takes the X keyboard's focus.
.PHONY: access-test setup-access
setup-access:
	./scripts/setup.sh access

access-test: web setup-access
	./tests/access/run.sh $(BUILD_DIR) $(WEB_DIR)/player

# The web player's figures beside its own C++ built natively (bench/web_native, docs/performance.md).
.PHONY: web-bench
web-bench: web
	cmake --build $(BUILD_DIR) --target salescourse_web_native salescourse_window_per_key
	cd tests/web && SALESCOURSE_BUILD_DIR=$(abspath $(BUILD_DIR)) SALESCOURSE_PLAYER_DIR=$(abspath $(WEB_DIR))/player \
	  node bench.js

# The Debian package (packaging/): the program built for /usr with Debian's
# hardening flags, the demo, the web player of `make web`, the manual page, the
# desktop entry and its icons; $(DEB_DIR)/salescourse_VERSION_ARCH.deb.
.PHONY: deb deb-test
DEB_DIR ?= build-deb
deb: web
	test -f $(WEB_DIR)/player/index.html
	cmake -S . -B $(DEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DSALESCOURSE_WEB_PLAYER_DIR=$(abspath $(WEB_DIR))/player \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(DEB_DIR)
	rm -f $(DEB_DIR)/salescourse_*.deb
	cd $(DEB_DIR) && cpack -G DEB

# The package unpacked into a private root and run from there alone (scripts/test-deb.sh).
deb-test: deb setup-test
	./scripts/test-deb.sh $(DEB_DIR)/salescourse_*.deb

play: build
	$(BUILD_DIR)/salescourse play $(COURSE) $(PLAY_ARGS)

clean:
	rm -rf $(BUILD_DIR) $(WEB_DIR) $(DEB_DIR)

# Each fuzz target runs FUZZ_SECONDS seconds under AddressSanitizer and
# UndefinedBehaviorSanitizer, from a seed corpus of the demo course.
fuzz: setup-test
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DSALESCOURSE_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZERS) -fsanitize=fuzzer-no-link"
	cmake --build $(FUZZ_DIR) --target fuzz_lesson fuzz_loaders fuzz_suspend_data
	./scripts/fuzz-seeds.sh $(FUZZ_DIR)/seeds
	# The targets' working folders go into the build's own temporary folder, not the machine's.
	rm -rf $(FUZZ_DIR)/tmp && mkdir -p $(FUZZ_DIR)/tmp
	TMPDIR=$(abspath $(FUZZ_DIR))/tmp $(FUZZ_DIR)/fuzz_lesson -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  $(FUZZ_DIR)/corpus-lesson $(FUZZ_DIR)/seeds/lesson
	TMPDIR=$(abspath $(FUZZ_DIR))/tmp $(FUZZ_DIR)/fuzz_loaders -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  $(FUZZ_DIR)/corpus-loaders $(FUZZ_DIR)/seeds/loaders
	TMPDIR=$(abspath $(FUZZ_DIR))/tmp $(FUZZ_DIR)/fuzz_suspend_data -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  $(FUZZ_DIR)/corpus-suspend-data $(FUZZ_DIR)/seeds/suspend-data

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: setup-test
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="$(SANITIZERS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)"
	cmake --build $(SANITIZE_DIR)
	LSAN_OPTIONS=suppressions=$(abspath scripts/lsan-suppressions.txt) \
	  ctest --test-dir $(SANITIZE_DIR) -j $(JOBS) --output-on-failure -E '^Window'
	# The window tests' X11, D-Bus and driver libraries keep memory to the end: no leak check there.
	ASAN_OPTIONS=detect_leaks=0 ctest --test-dir $(SANITIZE_DIR) -j $(JOBS) --output-on-failure -R '^Window'

# The benchmarks (bench/) in a Release build of their own, with repetitions and
# their medians, as docs/performance.md reports them.
.PHONY: bench
BENCH_DIR ?= build-bench
BENCH_ARGS ?= --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
bench: setup-test
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) --target salescourse_bench
	$(BENCH_DIR)/salescourse_bench $(BENCH_ARGS)

# The pictures of docs/authoring.md, made by the program from docs/examples/.
.PHONY: doc-pictures
doc-pictures: build
	./scripts/doc-pictures.sh $(BUILD_DIR)/salescourse
