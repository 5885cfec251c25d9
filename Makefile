# The two commands a new user types: `make run` and `make test`.
PRESET ?= default
BUILD := build/$(PRESET)
# One compiler per core, but no more than free memory holds at about 0.6 GB each.
JOBS ?= $(shell ./scripts/jobs.sh)

.PHONY: run test build configure deps asan fuzz install package clean

run: build
	@./examples/run-examples.sh $(BUILD)/bin/tarvo $(BUILD)/board.html

test: build
	ctest --preset $(PRESET) -j $(JOBS)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset $(PRESET)

deps:
	@./scripts/install-deps.sh

asan:
	$(MAKE) test PRESET=asan

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),$(BUILD)-install)

# The .deb and the .tar.gz, in $(PACKAGE_BUILD).
PACKAGE_BUILD ?= build/package
package: deps
	JOBS=$(JOBS) ./scripts/make-package.sh $(PACKAGE_BUILD)

clean:
	rm -rf build
