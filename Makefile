# The two commands a person needs: `make run` and `make test`. Both install missing
# build dependencies first (Debian/Ubuntu), then configure and build.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Builds of the same sources give the same files: file dates inside them (the resource
# compiler's, the package's) are the release date unless the caller sets SOURCE_DATE_EPOCH.
RELEASE_DATE := $(shell sed -n 's|.*ProgCompilationDate = "\([0-9]*\)[/.-]\([0-9]*\)[/.-]\([0-9]*\)".*|\1-\2-\3|p' core/program/ProgramTexts.h)
SOURCE_DATE_EPOCH ?= $(shell date -u -d "$(RELEASE_DATE) 00:00:00" +%s)
export SOURCE_DATE_EPOCH

.PHONY: all setup configure build run test test-core test-sanitize package reproducible bench fuzz clean

all: build

setup:
	@scripts/setup.sh

configure: setup
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/quillarc

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-core

# The command line and every core test once more, built as if Qt were not installed
# (CMakePresets.json, preset "core"): a toolkit include that slips into core/ fails here.
CORE_DIR ?= build-core

test-core: setup
	@if [ ! -f $(CORE_DIR)/build.ninja ]; then cmake --preset core; fi
	cmake --build $(CORE_DIR) -j $(JOBS)
	ctest --preset core -j $(JOBS)

# The Debian package, $(BUILD_DIR)/quillarc_<version>_<architecture>.deb, with a stripped
# program (cmake/Packaging.cmake).
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Builds the package twice, in two fresh folders, and compares the two byte by byte.
reproducible: setup
	scripts/check-reproducible.sh

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (CMakePresets.json, preset "sanitize").
SANITIZE_DIR ?= build-sanitize

test-sanitize: setup
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then cmake --preset sanitize; fi
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: build
	$(BUILD_DIR)/bench/generator_bench
	$(BUILD_DIR)/bench/passphrase_bench
	$(BUILD_DIR)/bench/rules_bench
	$(BUILD_DIR)/bench/ini_bench
	$(BUILD_DIR)/bench/text_bench
	bench/compare-peers.sh
	bench/compare-decoders.sh
	bench/compare-startup.sh

# A fuzzing campaign: every fuzz target for FUZZ_SECONDS (default 600) in a clang build with
# sanitizers. Findings are written to build-fuzz/findings/; new inputs grow build-fuzz/corpus/.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= fuzz_ini fuzz_text_decode fuzz_detect_encoding fuzz_instance_params fuzz_markup fuzz_associations

fuzz:
	@scripts/setup.sh --fuzz
	@if [ ! -f $(FUZZ_DIR)/build.ninja ]; then \
		cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
			-DCMAKE_CXX_COMPILER=clang++ -DQUILLARC_FUZZ=ON; \
	fi
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@for target in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_DIR)/corpus/$$target $(FUZZ_DIR)/findings/$$target; \
		echo "== $$target for $(FUZZ_SECONDS) s"; \
		$(FUZZ_DIR)/tests/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_DIR)/findings/$$target/ \
			$(FUZZ_DIR)/corpus/$$target tests/fuzz/corpus/$$target || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR) $(CORE_DIR) $(FUZZ_DIR) $(SANITIZE_DIR)
