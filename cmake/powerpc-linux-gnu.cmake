# Cross build for 32-bit big-endian PowerPC with AltiVec (G4, 7400), run under qemu-user.
# scripts/powerpc/prepare.sh fills the cache this file points at: the unpacked qemu-ppc and a prefix
# with the libraries Debian has no powerpc packages of.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)

set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++)

# Try-compile projects read this file again; they see the cache location through the environment.
if(NOT DEFINED KORVANE_PPC_CACHE)
  if(DEFINED ENV{KORVANE_PPC_CACHE})
    set(KORVANE_PPC_CACHE "$ENV{KORVANE_PPC_CACHE}")
  else()
    get_filename_component(KORVANE_PPC_CACHE "${CMAKE_CURRENT_LIST_DIR}/../.cache/powerpc" ABSOLUTE)
  endif()
endif()
set(KORVANE_PPC_CACHE "${KORVANE_PPC_CACHE}" CACHE PATH "Cache of scripts/powerpc/prepare.sh")
set(ENV{KORVANE_PPC_CACHE} "${KORVANE_PPC_CACHE}")
set(KORVANE_PPC_PREFIX "${KORVANE_PPC_CACHE}/prefix")

# Everything runs on a G3 (750), so that on a processor without AltiVec the plug-in refuses instead
# of the host crashing; the plug-in's vector routine alone is built for the G4 (7400), which turns
# AltiVec on. Without fused multiply-adds the floating point matches x86-64's.
set(CMAKE_C_FLAGS_INIT "-mcpu=750 -ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-mcpu=750 -ffp-contract=off")
set(KORVANE_VECTOR_FLAGS "-mcpu=7400" CACHE STRING "Compiler flags of the plug-in's vector routine")

# Debian's cross compiler finds its C library in /usr/powerpc-linux-gnu by itself: no --sysroot.
set(CMAKE_FIND_ROOT_PATH /usr/powerpc-linux-gnu "${KORVANE_PPC_PREFIX}" "${KORVANE_PPC_CACHE}/json")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_LIBDIR} "${KORVANE_PPC_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# Without -cpu 7400 qemu's default processor traps on AltiVec instructions.
set(KORVANE_QEMU "${KORVANE_PPC_CACHE}/qemu/usr/bin/qemu-ppc" CACHE FILEPATH "The user-mode emulator")
set(CMAKE_CROSSCOMPILING_EMULATOR "${KORVANE_QEMU};-cpu;7400;-L;/usr/powerpc-linux-gnu")
