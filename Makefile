# The two commands of the README: `make run` and `make test`. Both install what is missing first.
# `make check` runs the format and include-direction checks that CI runs after the tests.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=
ifeq ($(CI),true)
CMAKE_ARGS += -DBROSK_WERROR=ON
endif

.PHONY: build run test check deps configure bench fuzz clean

deps:
	@bash scripts/install-deps

$(BUILD_DIR)/build.ninja: CMakeLists.txt
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

check: deps
	@status=0; scripts/check-format || status=1; scripts/check-layers || status=1; exit $$status

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD_DIR)/brosk $(ARGS); \
	else \
		xvfb-run -a $(BUILD_DIR)/brosk $(ARGS); \
	fi

bench: build
	$(BUILD_DIR)/bench/brosk_bench

# The fuzz targets, built with clang in build-fuzz/ and run FUZZ_SECONDS seconds each (scripts/fuzz).
fuzz:
	@bash scripts/fuzz

clean:
	rm -rf $(BUILD_DIR)
