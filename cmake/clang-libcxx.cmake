# clang with LLVM's libc++ (libc++-14-dev, libc++abi-14-dev on Debian) instead
# of libstdc++: the C++ library of macOS and FreeBSD. Added to, never in place
# of, the flags in the environment.
set(CMAKE_CXX_COMPILER clang++)
string(APPEND CMAKE_CXX_FLAGS_INIT " -stdlib=libc++")
