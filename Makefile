# The two entry points: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all bootstrap configure-release configure-asan configure-fuzz build build-fuzz test test-release test-asan fuzz fuzz-smoke play play-headless bench soak format clean
.PHONY: bootstrap-web web serve test-web web-test-deps sim

all: build

bootstrap:
	@bash scripts/bootstrap.sh

# Configured every time (quick when nothing changed), so the presets' settings win over an
# older build folder's cache.
configure-release: bootstrap
	@cmake --preset release >/dev/null

configure-asan: bootstrap
	@cmake --preset asan >/dev/null

configure-fuzz: bootstrap
	@cmake --preset fuzz >/dev/null

build: bootstrap configure-release
	cmake --build --preset release -j $(JOBS)

# ctest passes a run whose tests skipped; under CI=true (.ci/run sets it) a skip fails the
# stage, since the bootstrap installs all that every suite needs.
define run_ctest
ctest --preset $(1) -j $(JOBS) --output-log build/$(1)/ctest.log
@if [ "$$CI" = true ] && grep -q ' (Skipped)$$' build/$(1)/ctest.log; then \
  echo "$(1): under CI=true no test may skip (see above)"; exit 1; fi
endef

# The tests build grove_tests, what ctest runs; the release stage also compiles the benchmarks
# (never run there), so a change that breaks them fails it.
test-release: bootstrap configure-release
	cmake --build --preset release -j $(JOBS) --target grove_tests grove-bench grove-render-bench
	$(call run_ctest,release)

test-asan: bootstrap configure-asan
	cmake --build --preset asan -j $(JOBS) --target grove_tests
	$(call run_ctest,asan)

# The browser part (a few minutes: the Emscripten build, then the browser test) last.
test: test-release test-asan fuzz-smoke test-web

# libFuzzer targets for the readers of outside input (tests/fuzz). `make fuzz` fuzzes them all at
# once for FUZZ_SECONDS on FUZZ_JOBS cores and prints a table; `make fuzz-smoke` replays the seeds
# and regression cases and fuzzes each a few seconds, FUZZ_JOBS targets at a time.
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 3
FUZZ_JOBS ?= $(JOBS)

build-fuzz: bootstrap configure-fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: build-fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) bash tests/fuzz/run.sh fuzz

fuzz-smoke: build-fuzz
	FUZZ_SMOKE_SECONDS=$(FUZZ_SMOKE_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) bash tests/fuzz/run.sh smoke

# Opens the game window; without a display there is nothing to open, so the headless game
# plays a minute and reports instead.
play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./build/release/app/grove; \
	else echo "play: no display, running the headless game instead"; $(MAKE) --no-print-directory play-headless; fi

play-headless: build
	./build/release/app/grove-headless --seconds 60 --report

bench: bootstrap configure-release
	cmake --build --preset release -j $(JOBS) --target grove-bench grove-render-bench
	./build/release/bench/grove-bench
	@if [ -n "$$DISPLAY" ]; then ./build/release/bench/grove-render-bench; \
	else xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/bench/grove-render-bench; fi

# The balancing simulator: every strategy for SIM_HOURS of game time; rows, summary and plots
# in build/sim. The plots need Debian's python3-matplotlib (the bootstrap installs it).
SIM_HOURS ?= 8
SIM_SEED ?= 1
SIM_PYTHON ?= $(shell test -x /usr/bin/python3 && echo /usr/bin/python3 || echo python3)
sim: bootstrap configure-release
	cmake --build --preset release -j $(JOBS) --target grove-sim
	@mkdir -p build/sim
	./build/release/app/grove-sim --strategy all --hours $(SIM_HOURS) --seed $(SIM_SEED) \
	  --csv build/sim/rows.csv --summary build/sim/summary.json > build/sim/summary.txt
	@cat build/sim/summary.txt
	$(SIM_PYTHON) -B tools/balance/plot.py build/sim/rows.csv build/sim --summary build/sim/summary.json

# kill -9 1,000 times into the saves of a save-heavy game; `make test` runs 40.
SOAK_KILLS ?= 1000
soak: build
	GROVE_KILLS=$(SOAK_KILLS) python3 -B tests/e2e/durability_test.py build/release/app/grove-headless content

# The browser build (Emscripten): build/web holds the page, its .js, .wasm and .data.
HOST ?= 127.0.0.1
PORT ?= 8080
bootstrap-web:
	@bash scripts/bootstrap.sh --web

web: bootstrap-web
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)
	@/usr/bin/python3 -B scripts/web_sizes.py build/web

serve:
	@test -f build/web/index.html || $(MAKE) --no-print-directory web
	python3 -B scripts/serve.py --host $(HOST) --port $(PORT) --dir build/web

# The browser test: playwright-core (npm, pinned in tests/web) on the system's Chromium; no
# browser is downloaded. Screenshots go to build/web-test.
tests/web/node_modules/playwright-core/package.json: tests/web/package.json tests/web/package-lock.json
	cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent
	@touch $@

web-test-deps: tests/web/node_modules/playwright-core/package.json

# Then the figures: first drawn frame, and the browser's draw time against the native render
# bench's (scripts/web_figures.py). Natively it needs only the headless game and that bench.
test-web: web web-test-deps configure-release
	cmake --build --preset release -j $(JOBS) --target grove-headless grove-render-bench
	node tests/web/web_test.js build/web build/web-test
	python3 -B tests/web/wall_clock_test.py .
	python3 -B tests/web/same_game_test.py build/release/app/grove-headless \
	  build/web-cmake/app/web/grove-headless-node content
	@python3 -B scripts/web_figures.py build/web-test/figures.json build/release/bench/grove-render-bench

format:
	find app bench content engine game tests \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format -i

clean:
	rm -rf build
