# The set-up commands of the README. Each installs what is missing (as root,
# through apt-get), builds, then starts the editor, runs every test or makes
# the Debian package fernmoss_<version>_<arch>.deb in this folder.
# `make bench` runs the large-file benchmark and draws its plot.
BUILD ?= build
PACKAGES = cmake make g++ qt6-base-dev libcups2-dev acl \
           xvfb xdotool xclip x11-utils xauth openbox dbus python3-dbus python3-gi \
           weston qt6-wayland dbus-daemon at-spi2-core python3-pyatspi \
           poppler-utils cups printer-driver-cups-pdf imagemagick fonts-dejavu-core \
           dpkg-dev file man-db appstream desktop-file-utils locales
# The package test checks the .deb with lintian.
PACKAGES += lintian
BENCH_PACKAGES = python3-matplotlib

.PHONY: run test build package deps bench

run: build
	./$(BUILD)/editor/fernmoss

test: deps
	cmake -S . -B $(BUILD) -DFERNMOSS_BUILD_TESTS=ON
	cmake --build $(BUILD) -j2
	cd $(BUILD) && ctest --output-on-failure

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j2

package: build
	rm -rf $(BUILD)/package
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package
	mv $(BUILD)/package/fernmoss_*.deb .

bench: PACKAGES += $(BENCH_PACKAGES)
bench: deps
	bench/run.sh

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
