# Cross build for 64-bit ARM (the processors of phones) on a Debian machine of another processor,
# with Debian's cross compiler (crossbuild-essential-arm64) and the libraries' arm64 packages
# installed beside the host's (multiarch: /usr/lib/aarch64-linux-gnu). `scripts/setup arm64`
# installs them; `scripts/build arm64` configures build/arm64 with this file.
#
# The programs it builds run on this machine under qemu-user: CTest, the test discovery and any
# custom command that runs a built program prefix them with the emulator below.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})

# Libraries, headers and CMake packages come from the arm64 side of the multiarch tree (and from
# the architecture-independent packages, such as the JSON and maths headers); programs (pkg-config,
# the host's tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# qemu-user runs the arm64 programs. They find their loader and libraries where multiarch puts
# them (/lib/ld-linux-aarch64.so.1, /lib/aarch64-linux-gnu), as on an arm64 machine. Not with
# `-L /usr/aarch64-linux-gnu`: that takes the cross toolchain's loader, which need not match the
# C library of the arm64 packages, and then a program hangs in its first thread start.
find_program(VROMTUNE_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VROMTUNE_QEMU_AARCH64}")
