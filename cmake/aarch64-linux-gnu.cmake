# Cross-building for 64-bit ARM Linux with clang 14 and lld against a Debian arm64 sysroot
# (scripts/arm64-sysroot makes one), the programs run under qemu-aarch64 with that sysroot:
#
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DMARKETDAY_SYSROOT=DIR
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# try_compile projects read this file again: hand them the sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MARKETDAY_SYSROOT)
if(NOT MARKETDAY_SYSROOT OR NOT EXISTS "${MARKETDAY_SYSROOT}/usr/include")
  message(FATAL_ERROR "MARKETDAY_SYSROOT must name an arm64 sysroot (scripts/arm64-sysroot)")
endif()

set(CMAKE_SYSROOT ${MARKETDAY_SYSROOT})
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -fuse-ld=lld)

# Libraries, headers and packages come from the sysroot only, programs from the machine.
set(CMAKE_FIND_ROOT_PATH ${MARKETDAY_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${MARKETDAY_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${MARKETDAY_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${MARKETDAY_SYSROOT}/usr/share/pkgconfig")

# ctest, test discovery and build steps run the programs through qemu; -L makes qemu look up the dynamic
# loader and the libraries in the sysroot first.
find_program(QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64} -L ${MARKETDAY_SYSROOT})
