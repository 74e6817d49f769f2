# The two commands a fresh machine needs: `make play` and `make test`.
BUILD_DIR ?= build
COURSE ?=
PLAY_ARGS ?=

.PHONY: setup build test play clean

setup:
	./scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja
	cmake --build $(BUILD_DIR)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

play: build
	$(BUILD_DIR)/salescourse play $(COURSE) $(PLAY_ARGS)

clean:
	rm -rf $(BUILD_DIR)
