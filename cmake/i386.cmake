# 32-bit x86 build on an x86-64 Debian host (g++-multilib and the :i386 -dev packages):
#   cmake -S . -B build/i386 -DCMAKE_TOOLCHAIN_FILE=cmake/i386.cmake \
#         -DQUILL_RESOURCE_TABLES=<native build>/resources
# SSE2 arithmetic, not x87: the audio block's flush-to-zero, denormals-are-zero and rounding
# settings live in MXCSR, and x87's wider intermediates would drift from the 64-bit results.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-m32")
endforeach()

# Libraries and pkg-config files of the i386 packages only; the headers are shared.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(CMAKE_LIBRARY_PATH /usr/lib/i386-linux-gnu)

# Some kernels run no 32-bit programs (IA-32 emulation off): tests and test discovery then run
# them through qemu's user-mode i386 emulator, which scripts/setup.sh installs there.
execute_process(COMMAND /lib/ld-linux.so.2 --version RESULT_VARIABLE quill_i386_runs OUTPUT_QUIET ERROR_QUIET)
if(NOT quill_i386_runs EQUAL 0 AND EXISTS /usr/bin/qemu-i386)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-i386)
endif()
