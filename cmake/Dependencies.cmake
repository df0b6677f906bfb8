# Every outside library comes from Debian packages (see scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# The small codec libraries are linked from their static archives when Debian ships them: fewer
# shared libraries to map at every start of the shell.
set(ZLIB_USE_STATIC_LIBS ON)
find_library(PNG_LIBRARY_RELEASE NAMES libpng16.a png16 png NAMES_PER_DIR)
find_library(JPEG_LIBRARY_RELEASE NAMES libjpeg.a jpeg NAMES_PER_DIR)
find_library(LIBLZMA_LIBRARY_RELEASE NAMES liblzma.a lzma NAMES_PER_DIR)
find_package(ZLIB REQUIRED)
find_package(LibLZMA REQUIRED)
find_package(LibArchive REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(OpenEXR CONFIG REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(msgpack REQUIRED CONFIG PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/msgpackc-cxx)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
# The scripts' protocol-buffer module: descriptor sets loaded at run time, dynamic messages.
pkg_check_modules(PROTOBUF REQUIRED IMPORTED_TARGET protobuf)
find_library(KILN_LZ4_STATIC NAMES liblz4.a)
if(KILN_LZ4_STATIC)
  set_property(TARGET PkgConfig::LZ4 PROPERTY INTERFACE_LINK_LIBRARIES ${KILN_LZ4_STATIC})
endif()

# Lua C modules shipped by Debian (opened by the Lua layer, not searched for). Their static
# archives are linked in when present: four shared libraries fewer to map at every start.
find_library(KILN_LUA_CJSON NAMES liblua5.1-cjson.a lua5.1-cjson REQUIRED)
find_library(KILN_LUA_LPEG NAMES liblua5.1-lpeg.a lua5.1-lpeg REQUIRED)
find_library(KILN_LUA_SOCKET NAMES liblua5.1-socket.a lua5.1-socket REQUIRED)
find_library(KILN_LUA_MIME NAMES liblua5.1-mime.a lua5.1-mime REQUIRED)

if(KILN_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KILN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
