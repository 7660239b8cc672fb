# The set-up commands of the README. Each installs what is missing (as root,
# through apt-get), builds, then starts the editor, runs every test or makes
# the Debian package fernmoss_<version>_<arch>.deb in this folder.
# `make bench` runs the large-file benchmark and draws its plot.
BUILD ?= build

# Building and running: the compiler, Qt (with its Wayland platform, for a
# window of its own on a Wayland desktop) and the print system's library,
# which the print module uses.
PACKAGES = cmake make g++ qt6-base-dev qt6-wayland libcups2-dev
# The package: dpkg-shlibdeps reads the programs' library dependencies and
# needs `file` to find them.
PACKAGE_PACKAGES = dpkg-dev file
# The tests: X and Wayland servers of their own with the tools that drive
# and watch them, a session bus with a fake desktop portal, the
# accessibility bus, a print server with a PDF queue, the fonts the layout
# tests measure, the access-list tools, a KOI8-R locale made with
# localedef, and what the package test checks the package with (lintian
# among them).
TEST_PACKAGES = $(PACKAGE_PACKAGES) acl locales fonts-dejavu-core \
           xvfb xauth xdotool xclip x11-utils openbox imagemagick \
           dbus dbus-daemon python3-dbus python3-gi \
           weston at-spi2-core python3-pyatspi \
           cups printer-driver-cups-pdf poppler-utils \
           man-db appstream desktop-file-utils lintian
BENCH_PACKAGES = python3-matplotlib

.PHONY: run test build package deps bench

run: build
	./$(BUILD)/editor/fernmoss

test: PACKAGES += $(TEST_PACKAGES)
test: deps
	cmake -S . -B $(BUILD) -DFERNMOSS_BUILD_TESTS=ON
	cmake --build $(BUILD) -j2
	cd $(BUILD) && ctest --output-on-failure

build: deps
	cmake -S . -B $(BUILD) -DFERNMOSS_BUILD_TESTS=OFF
	cmake --build $(BUILD) -j2

package: PACKAGES += $(PACKAGE_PACKAGES)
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
